// A full read and a full write against mirvane-panel over a pseudo-terminal, unpaced:
// what the program itself adds to the line time.

#include <exchange/panelconnection.h>
#include <model/configuration/notifier.h>
#include <storage/configurationdocument.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Messages go to stderr, so stdout carries only timings, and every question is answered no.
class PrintingNotifier : public Notifier
{
public:
    void information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void warning(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    bool question(const QString &) override { return false; }
};

// Runs the given member command and waits in a local event loop for the transfer's `finished`
// signal; the time covers the command and the wait. If the command returns false, the loop is
// skipped and `ok` stays false, so the result is -1.
double secondsFor(PanelConnection &panel, bool (PanelConnection::*command)())
{
    MemoryTransfer &transfer = panel.transfer();
    QEventLoop loop;
    bool ok = false;
    const auto connection = QObject::connect(&transfer, &MemoryTransfer::finished, &loop, [&](bool success) {
        ok = success;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    if ((panel.*command)())
        loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // Disconnects the lambda, which refers to this call's locals, before they go out of scope.
    QObject::disconnect(connection);
    return ok ? seconds : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess panel;
    // The panel program prints the name of its port on its first output line; the benchmark waits
    // up to 5 s for that line and gives up with 1 otherwise.
    panel.start(QStringLiteral(MIRVANE_PANEL), {});
    if (!panel.waitForStarted() || !panel.waitForReadyRead(5000))
        return 1;
    PortSettings settings;
    // `trimmed()` drops the line ending from the port name.
    settings.port = QString::fromLocal8Bit(panel.readLine()).trimmed();

    QTemporaryDir dir;
    PrintingNotifier notifier;
    ConfigurationDocument document(notifier);
    PanelConnection connection(document, notifier, {});
    connection.setPortSettings(settings);
    // The transfer file is kept in the temporary directory.
    connection.transfer().setTransferFile(dir.filePath(QStringLiteral("temp.tab")));

    constexpr int runs = 3;
    for (int run = 0; run < runs; ++run) {
        // Each run writes and then reads. The per-block figure divides by 1600 blocks: 0.8 s gives
        // 500 µs per block. A failed transfer prints as -1 s.
        const double write = secondsFor(connection, &PanelConnection::write);
        const double read = secondsFor(connection, &PanelConnection::read);
        std::printf("run %d: full write %.3f s (%.1f us/block), full read %.3f s (%.1f us/block)\n", run + 1,
                    write, write / 1600 * 1e6, read, read / 1600 * 1e6);
    }
    // A write read back and compared: the line time roughly doubles, the program's share must not.
    connection.transfer().setVerifyAfterWrite(true);
    for (int run = 0; run < runs; ++run) {
        const double verified = secondsFor(connection, &PanelConnection::write);
        std::printf("run %d: verified write %.3f s\n", run + 1, verified);
    }
    // The panel process is stopped and waited for before exiting.
    panel.terminate();
    panel.waitForFinished();
    return 0;
}
