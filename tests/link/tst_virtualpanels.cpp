/*
 * Tests how the serial port list combines the system's ports with virtual panel terminals that
 * announce themselves through files in a runtime folder. The data-driven cases give
 * PortChoices::choices lists of system ports and panels plus the current port, and compare the
 * ordered choices it returns. One test holds a VirtualPanelAnnouncement in a temporary folder and
 * checks that runningPorts, available and systemPortDetails see the terminal only while that
 * object lives. Other cases check how PortDetails is described, and which hand-written
 * announcement files are offered, deleted or left alone. init runs before every test, so any
 * warning a test did not expect fails it.
 */
#include "testfiles.h"
#include "unexpectedwarnings.h"

#include <link/portchoices.h>
#include <link/virtualpanels.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(PortChoice)
Q_DECLARE_METATYPE(PortDetails)

namespace {

// Builds the expected choice for an ordinary port, whose shown text is the port name itself.
PortChoice plain(const QString &name)
{
    return { name, name };
}

// Builds the expected choice for a panel terminal: the path as its name, and a label that puts the
// path in parentheses as the shown text.
PortChoice panel(const QString &path)
{
    return { path, u"виртуальный прибор ("_s + path + u')' };
}

// The number of a process that has ended and been reaped.
qint64 endedProcess()
{
    // Starts a shell that exits at once and returns its process number. If the shell does not
    // start within five seconds it returns 0, which the caller rejects with its check for a value
    // above zero.
    QProcess process;
    process.start(u"sh"_s, { u"-c"_s, u"exit 0"_s });
    if (!process.waitForStarted(5000))
        return 0;
    const qint64 pid = process.processId();
    // The wait's result is not checked; only the number taken while the process ran is used.
    process.waitForFinished(5000);
    return pid;
}

} // namespace

class tst_VirtualPanels : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so every test fails on a warning it did not expect.
    void init() { failOnUnexpectedWarnings(); }

    void choices_panelsAmongTheSystemsPorts_data();
    void choices_panelsAmongTheSystemsPorts();
    void announcement_foundWhileItLives();
    void describe_namesWhatIsKnown_data();
    void describe_namesWhatIsKnown();
    void staleOrUnreadable_notOffered();
};

void tst_VirtualPanels::choices_panelsAmongTheSystemsPorts_data()
{
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QStringList>("panels");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QList<PortChoice>>("offered");
    // System ports are sorted, so ttyS0 comes before ttyUSB0, and the panel comes before both.
    QTest::newRow("one panel") << QStringList { u"ttyUSB0"_s, u"ttyS0"_s } << QStringList { u"/dev/pts/3"_s }
                               << QString()
                               << QList<PortChoice> { panel(u"/dev/pts/3"_s), plain(u"ttyS0"_s), plain(u"ttyUSB0"_s) };
    // Panels are ordered by number, not as text: /dev/pts/2 comes before /dev/pts/10, although "1"
    // sorts before "2" as a character.
    QTest::newRow("panels by number") << QStringList { u"COM1"_s } << QStringList { u"/dev/pts/10"_s, u"/dev/pts/2"_s }
                                      << u"COM1"_s
                                      << QList<PortChoice> { panel(u"/dev/pts/2"_s), panel(u"/dev/pts/10"_s),
                                                             plain(u"COM1"_s) };
    QTest::newRow("current is a panel") << QStringList { u"COM1"_s } << QStringList { u"/dev/pts/4"_s }
                                        << u"/dev/pts/4"_s
                                        << QList<PortChoice> { panel(u"/dev/pts/4"_s), plain(u"COM1"_s) };
    // A current port that is no longer announced as a panel is still offered, but as a plain port
    // under its path.
    QTest::newRow("current panel has ended") << QStringList { u"COM1"_s } << QStringList() << u"/dev/pts/4"_s
                                             << QList<PortChoice> { plain(u"/dev/pts/4"_s), plain(u"COM1"_s) };
    // A current port missing from the system list is added, and the order is by number: COM2,
    // COM3, COM10.
    QTest::newRow("no panels") << QStringList { u"COM10"_s, u"COM2"_s } << QStringList() << u"COM3"_s
                               << QList<PortChoice> { plain(u"COM2"_s), plain(u"COM3"_s), plain(u"COM10"_s) };
}

void tst_VirtualPanels::choices_panelsAmongTheSystemsPorts()
{
    QFETCH(QStringList, system);
    QFETCH(QStringList, panels);
    QFETCH(QString, current);
    QFETCH(QList<PortChoice>, offered);
    QCOMPARE(PortChoices::choices(system, panels, current), offered);
}

void tst_VirtualPanels::announcement_foundWhileItLives()
{
    const QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    const QString folder = runtime.filePath(u"mirvane-panel"_s); // made by the first announcement
    const QString terminal = runtime.filePath(u"pts-7"_s);
    QVERIFY(writeFile(terminal, {}));
    // The announcement folder does not exist yet, so nothing is running.
    QCOMPARE(VirtualPanels::runningPorts(folder), QStringList());
    {
        // The announcement lives only inside this block; when it is destroyed at the closing
        // brace, its file must be gone.
        const VirtualPanelAnnouncement announcement(terminal, folder);
        QCOMPARE(announcement.error(), QString());
        QCOMPARE(VirtualPanels::runningPorts(folder), QStringList { terminal });
        // A second read still finds the live announcement, so reading removes nothing that belongs
        // to a running process.
        QCOMPARE(VirtualPanels::runningPorts(folder), QStringList { terminal }); // a live one stays
        // The panel must appear exactly once among the available ports, with no current port
        // given.
        QCOMPARE(PortChoices::available(QString(), folder).count(panel(terminal)), 1);
        const QList<PortDetails> listed = PortChoices::systemPortDetails(folder);
        // The detailed list of system ports also carries the panel, and its description is the
        // path, two spaces, then the panel label.
        QCOMPARE(std::count_if(listed.begin(), listed.end(),
                               [&](const PortDetails &port) {
                                   return PortChoices::describe(port) == terminal + u"  виртуальный прибор"_s;
                               }),
                 1);
    }
    // After destruction, the terminal is no longer listed and the folder holds no files.
    QCOMPARE(VirtualPanels::runningPorts(folder), QStringList());
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());

    // The folder path passes through pts-7, which is a regular file, so the folder cannot be made
    // and the announcement must report an error.
    const VirtualPanelAnnouncement nowhere(terminal, runtime.filePath(u"pts-7/mirvane-panel"_s));
    QVERIFY(!nowhere.error().isEmpty());
}

void tst_VirtualPanels::describe_namesWhatIsKnown_data()
{
    QTest::addColumn<PortDetails>("port");
    QTest::addColumn<QString>("line");
    QTest::newRow("nothing but the name") << PortDetails { u"ttyS0"_s, {}, {}, {}, {}, {} } << u"ttyS0"_s;
    QTest::newRow("a USB adapter")
            << PortDetails { u"ttyUSB0"_s, u"USB-Serial Controller"_s, u"Prolific"_s, 0x067b, 0x2303, u"A1B2"_s }
            << u"ttyUSB0  USB-Serial Controller; изготовитель Prolific; USB 067b:2303; серийный номер A1B2"_s;
    QTest::newRow("no product, no serial number")
            << PortDetails { u"ttyACM0"_s, {}, u"FTDI"_s, 0x0403, std::nullopt, {} }
            << u"ttyACM0  изготовитель FTDI; USB 0403:?"_s;
}

void tst_VirtualPanels::describe_namesWhatIsKnown()
{
    QFETCH(PortDetails, port);
    QFETCH(QString, line);
    QCOMPARE(PortChoices::describe(port), line);
}

void tst_VirtualPanels::staleOrUnreadable_notOffered()
{
    const QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString terminal = folder.filePath(u"pts-1"_s);
    QVERIFY(writeFile(terminal, {}));
    // This process number belongs to a process that has already exited, so an announcement naming
    // it is stale.
    const qint64 ended = endedProcess();
    QVERIFY(ended > 0);
    // The test's own process is running, so announcements naming it count as alive.
    const QByteArray living = QByteArray::number(QCoreApplication::applicationPid());

    // Stale: names the ended process and an existing terminal; it is expected to be deleted.
    QVERIFY(writeFile(folder.filePath(u"1.pty"_s), QByteArray::number(ended) + '\n' + terminal.toLocal8Bit() + '\n'));
    // Alive, but its terminal pts-2 was never created, so it is not offered and the file stays.
    QVERIFY(writeFile(folder.filePath(u"2.pty"_s), living + "\n" + folder.filePath(u"pts-2"_s).toLocal8Bit() + '\n'));
    // The first line is not a process number, so the file cannot be read; it is not offered and
    // not deleted.
    QVERIFY(writeFile(folder.filePath(u"3.pty"_s), "not a number\n" + terminal.toLocal8Bit() + '\n'));
    // Only a process number and no terminal line, so it is treated as unreadable and kept.
    QVERIFY(writeFile(folder.filePath(u"4.pty"_s), living));
    // Valid content, but the .txt extension means it is not read as an announcement at all.
    QVERIFY(writeFile(folder.filePath(u"5.txt"_s), living + '\n' + terminal.toLocal8Bit() + '\n'));

    QCOMPARE(VirtualPanels::runningPorts(folder.path()), QStringList());
    // The stale one is gone; what cannot be read is left to whoever wrote it.
    QVERIFY(!QFile::exists(folder.filePath(u"1.pty"_s)));
    for (const QString &kept : { u"2.pty"_s, u"3.pty"_s, u"4.pty"_s, u"5.txt"_s })
        QVERIFY2(QFile::exists(folder.filePath(kept)), qPrintable(kept));
}

QTEST_GUILESS_MAIN(tst_VirtualPanels)
#include "tst_virtualpanels.moc"
