/*
 * Runs the commands that talk to the panel over a serial line. Each command builds a Session,
 * which owns a configuration document, a stderr progress line and a PanelConnection configured
 * from the command line. The command then runs one transfer on a local event loop until
 * MemoryTransfer::finished or Ctrl+C. The file-based commands open their input file in the
 * session's document before the transfer starts. Exit codes are 0 on success, 1 when compare finds
 * differences, and 2 for any failure.
 */
#include "devicecommands.h"

#include "stderrnotifier.h"

#include <exchange/panelconnection.h>
#include <exchange/transferprogress.h>
#include <messages/messages.h>
#include <model/configuration/configuration.h>
#include <storage/configurationdocument.h>
#include <systemerror/systemerror.h>

#include <tools/common/terminationsignals.h>

#include <QEventLoop>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QTextStream>

#include <optional>

namespace {

constexpr int ExitSuccess = 0;
constexpr int ExitDifferent = 1;
constexpr int ExitFailure = 2;

// One line on stderr that counts the blocks.
class StderrProgress : public TransferProgress
{
public:
    // Starts the count again at 0 and prints 0/maximum at once, so a slow first block still shows
    // a line.
    void start(const QString &text, int maximum) override
    {
        m_text = text;
        m_maximum = maximum;
        m_position = 0;
        show();
    }
    void advance() override
    {
        ++m_position;
        // The line is redrawn only every 100 blocks; with a maximum of 250 it shows 0, 100 and
        // 200, and then 250 at finish.
        if (m_position % 100 == 0)
            show();
    }
    void finish() override
    {
        // Empty text means there was no start since the last finish, so a repeated finish prints
        // no second line.
        if (m_text.isEmpty())
            return;
        show();
        QTextStream(stderr) << '\n';
        m_text.clear();
    }

private:
    void show() const
    {
        // The carriage return moves back to the line start, so each report overwrites the previous
        // one instead of scrolling.
        QTextStream(stderr) << '\r' << m_text << ": " << m_position << '/' << m_maximum << Qt::flush;
    }

    QString m_text;
    int m_maximum = 0;
    int m_position = 0;
};

// A transfer run to its end on a local event loop.
class Session
{
public:
    Session(const DeviceCommands::Line &line, StderrNotifier &notifier)
        : m_notifier(notifier),
          m_document(notifier),
          m_connection(m_document, notifier, { {}, BackupStore::defaultFolder(), line.traceFile })
    {
        // A trace that cannot be written is told about and left out: it must not stop the work it would describe.
        if (!m_connection.traceFailure().isEmpty())
            notifier.information(message(MessageId::TraceNotOpened).arg(line.traceFile, m_connection.traceFailure()));
        m_connection.setPortSettings(line.settings);
        MemoryTransfer &transfer = m_connection.transfer();
        transfer.setProgress(&m_progress);
        transfer.setVerifyAfterWrite(line.verify);
        transfer.setReplyTimeout(line.replyTimeout);
        // The transfer file lives in the session's temporary directory, which QTemporaryDir
        // removes when the Session is destroyed; read therefore copies it out before returning.
        transfer.setTransferFile(m_dir.filePath(QStringLiteral("temp.tab")));
    }

    ConfigurationDocument &document() { return m_document; }
    PanelConnection &connection() { return m_connection; }

    // Returns false at once if start refuses; otherwise the result is the ok flag of finished, or
    // false after an interrupt.
    template<typename Start>
    bool run(Start start)
    {
        MemoryTransfer &transfer = m_connection.transfer();
        bool success = false;
        QEventLoop loop;
        // Connected before start() runs, so a finished signal emitted while start is still running
        // still ends the loop.
        QObject::connect(&transfer, &MemoryTransfer::finished, &loop, [&](bool ok) {
            success = ok;
            loop.quit();
        });
        // Ctrl+C ends the transfer as Esc does in the window; a second one does not wait
        // for the panel.
        TerminationSignals interrupts;
        QString error;
        bool cancelled = false;
        // When the handlers cannot be installed, the transfer runs without Ctrl+C handling and the
        // error is not reported.
        if (interrupts.install(&error)) {
            QObject::connect(&interrupts, &TerminationSignals::arrived, &loop, [&] {
                // The first interrupt during a transfer only asks for a cancel and keeps waiting
                // for finished; a second one, or one while nothing is transferring, ends at once
                // with a warning.
                if (transfer.isTransferring() && !std::exchange(cancelled, true)) {
                    m_connection.cancel();
                    return;
                }
                transfer.endQuietly();
                m_notifier.warning(message(MessageId::Interrupted));
                success = false;
                loop.quit();
            });
        }
        if (!start())
            return false;
        loop.exec();
        return success;
    }

private:
    // Declaration order sets construction order: m_dir exists before the constructor body takes a
    // path in it, and m_document and m_progress exist before m_connection, which uses them.
    StderrNotifier &m_notifier;
    QTemporaryDir m_dir;
    ConfigurationDocument m_document;
    StderrProgress m_progress;
    PanelConnection m_connection;
};

// Reads the whole source into memory, then writes through QSaveFile, which replaces the target
// only on commit; a failed write leaves any existing target as it was. Each failure is reported
// with the system code that SystemError::attempt captured.
bool copyFile(const QString &from, const QString &to, StderrNotifier &notifier)
{
    QFile source(from);
    QSaveFile target(to);
    int code = 0;
    QByteArray bytes;
    if (!SystemError::attempt(
                [&] {
                    if (!source.open(QIODevice::ReadOnly))
                        return false;
                    bytes = source.readAll();
                    return source.error() == QFileDevice::NoError;
                },
                code)) {
        notifier.warning(message(MessageId::CopyNotRead).arg(from, SystemError::describe(source, code)));
        return false;
    }
    if (!SystemError::attempt([&] { return target.open(QIODevice::WriteOnly); }, code)
        || !SystemError::attempt([&] { return target.write(bytes) == bytes.size(); }, code)
        || !SystemError::attempt([&] { return target.commit(); }, code)) {
        notifier.warning(message(MessageId::FileNotWritten).arg(to, SystemError::describe(target, code)));
        return false;
    }
    return true;
}

} // namespace

namespace DeviceCommands {

int read(const Line &line, const QString &outFile, StderrNotifier &notifier)
{
    Session session(line, notifier);
    bool loaded = false;
    // Set only once the configuration has fully loaded; without it there is nothing worth copying.
    QObject::connect(&session.connection().transfer(), &MemoryTransfer::configurationLoaded, [&loaded] { loaded = true; });
    const bool ok = session.run([&] { return session.connection().read(); });
    // The memory as read, byte for byte, once all of it came and could be shown.
    if (!loaded || !copyFile(session.connection().transfer().transferFile(), outFile, notifier))
        return ExitFailure;
    // The file can be written while the run still ends with 2, when the memory loaded but the
    // transfer finished with failure.
    return ok ? ExitSuccess : ExitFailure;
}

int write(const Line &line, const QString &inFile, StderrNotifier &notifier)
{
    Session session(line, notifier);
    if (!session.document().open(inFile))
        return ExitFailure;
    return session.run([&] { return session.connection().write(); }) ? ExitSuccess : ExitFailure;
}

int compare(const Line &line, const QString &inFile, StderrNotifier &notifier)
{
    Session session(line, notifier);
    if (!session.document().open(inFile))
        return ExitFailure;
    std::optional<QStringList> differences;
    QObject::connect(&session.connection().transfer(), &MemoryTransfer::compared,
                     [&differences](const QStringList &lines) { differences = lines; });
    const bool ok = session.run([&] { return session.connection().compare(); });
    // Unset means no comparison result arrived, whatever the transfer returned.
    if (!differences)
        return ExitFailure;
    QTextStream out(stdout);
    for (const QString &difference : std::as_const(*differences))
        out << difference << '\n';
    out.flush();
    // The differences are printed before this check, so they are shown even when the transfer then
    // fails.
    if (!ok)
        return ExitFailure; // the panel was not told to go back to work
    return differences->isEmpty() ? ExitSuccess : ExitDifferent;
}

int workingMode(const Line &line, StderrNotifier &notifier)
{
    Session session(line, notifier);
    return session.run([&] { return session.connection().switchToWorkingMode(); }) ? ExitSuccess : ExitFailure;
}

int search(const Line &line, const Search &search, StderrNotifier &notifier)
{
    Session session(line, notifier);
    ConfigurationDocument &document = session.document();
    if (!document.open(search.inFile))
        return ExitFailure;
    Configuration &config = document.configuration();
    // The module must already exist in the loaded file before the search starts.
    if (!config.mtDev().locate(ModuleField::addr, search.module)) {
        notifier.warning(message(MessageId::NoSuchModule).arg(search.module));
        return ExitFailure;
    }
    // The technological address goes into the document's settings, so it is saved with the found
    // devices.
    config.changeSettings([&](SystemSettings &settings) { settings.edAddrKLM = search.technologicalAddress; });

    PanelConnection &connection = session.connection();
    notifier.answerYes(); // the command line asked for the search
    bool halted = false;
    QEventLoop loop;
    QObject::connect(&connection.search(), &DeviceSearch::halted, &loop, [&] {
        halted = true;
        loop.quit();
    });
    // The loop ends on the first of three events: a halt, the time limit, or Ctrl+C; main has
    // already checked that seconds is positive.
    QTimer::singleShot(search.seconds * 1000, &loop, &QEventLoop::quit);
    // Ctrl+C ends the search as the time running out does: what was found is kept.
    TerminationSignals interrupts;
    QString error;
    if (interrupts.install(&error))
        QObject::connect(&interrupts, &TerminationSignals::arrived, &loop, &QEventLoop::quit);
    if (!connection.startSearch(search.module, search.technologicalAddress))
        return ExitFailure;
    loop.exec();
    // Called after every way out of the loop, so the panel is told to stop searching in each case.
    connection.stopSearch();

    QTextStream out(stdout);
    const MemTable &found = config.mtSensorNew();
    out << QStringLiteral("Обнаружены новые устройства модуля: %1").arg(found.rowCount()) << '\n';
    for (int row = 0; row < found.rowCount(); ++row) {
        out << QStringLiteral("%1 (%2), версия %3, %4 год, месяц %5, серийный номер %6: %7")
                        .arg(found.rowValue(row, FoundField::name).toString())
                        .arg(found.rowValue(row, FoundField::id_sen).toInt())
                        .arg(found.rowValue(row, FoundField::ver).toInt())
                        .arg(found.rowValue(row, FoundField::year).toInt())
                        .arg(found.rowValue(row, FoundField::month).toInt())
                        .arg(found.rowValue(row, FoundField::snum).toString(),
                             found.rowValue(row, FoundField::note).toString())
            << '\n';
    }
    out.flush();
    // The document is saved even after a halt, so the devices found so far are kept; the halt then
    // still gives exit code 2.
    if (!document.save([&search] { return search.outFile; }))
        return ExitFailure;
    return halted ? ExitFailure : ExitSuccess;
}

} // namespace DeviceCommands
