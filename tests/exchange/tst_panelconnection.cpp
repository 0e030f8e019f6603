// The connection: every exchange is told as it starts and ends, a write the panel took is
// kept, Esc's cancel still sends the panel back to work, and the port settings are the
// ones its store keeps, replaced values told once.

#include "fakepanellink.h"
#include "recordingnotifier.h"
#include "unexpectedwarnings.h"

#include <exchange/panelconnection.h>
#include <link/frames.h>
#include <model/configuration/configuration.h>
#include <storage/configurationdocument.h>

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Every case builds its own rig. The members are constructed in the order they are declared, so
// the directory, link, notifier and document already exist when the connection, declared last, is
// given them.
struct Rig
{
    // The port settings file and the backups folder go inside the rig's temporary directory. The
    // trace path is passed through unchanged and is empty by default. Passing &link makes the
    // connection talk to the fake link.
    explicit Rig(const QString &trace = QString())
        : connection(document, notifier, { dir.filePath(u"port.ini"_s), dir.filePath(u"backups"_s), trace }, &link)
    {
        connection.transfer().setTransferFile(dir.filePath(u"temp.tab"_s));
        // A short reply timeout means that, once the fake link goes silent, the exchange ends soon
        // and stays within the ten-second waits the cases use.
        connection.transfer().setReplyTimeout(300);
    }

    // Starts the command and then waits up to ten seconds for exchangeFinished. The && skips the
    // wait when the command refuses to start, so false means either that it did not start or that
    // it did not finish in time. The spy exists before the call is made.
    bool runs(bool (PanelConnection::*command)())
    {
        QSignalSpy finished(&connection, &PanelConnection::exchangeFinished);
        return (connection.*command)() && finished.wait(10000);
    }

    QTemporaryDir dir;
    // The link the connection talks to. Cases set silentAt and openFails on it, and they read back
    // its sent frames and its reply count.
    FakePanelLink link;
    RecordingNotifier notifier;
    ConfigurationDocument document { notifier };
    PanelConnection connection;
};

// Leaves the document modified by one committed step: the name of the zone at record 4 is changed
// and posted, then the step is committed. The write case needs a document that has unsaved
// changes.
void editZone(ConfigurationDocument &document)
{
    MemTable &zones = document.configuration().mtArea();
    zones.setRecNo(4);
    zones.setValue(ZoneField::name, u"СКЛАД"_s);
    zones.post();
    document.commitStep();
}

} // namespace

class TestPanelConnection : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every case, so that any Qt warning the case does not expect makes it fail.
    void init() { failOnUnexpectedWarnings(); }
    void exchange_startsThenFinishes_data();
    void exchange_startsThenFinishes();
    void write_keptOnlyWhenThePanelTookIt_data();
    void write_keptOnlyWhenThePanelTookIt();
    void cancel_panelStillGoesBackToWork();
    void endExchange_data();
    void endExchange();
    void notStarted_nothingTold();
    void search_runsUntilStopped();
    void portSettings_appliedStoredAndReopened();
    void portSettings_replacedValueToldOnce();
    void trace_thatCannotBeWritten_stopsNothing();
};

// The value is an index into the commands array of the test below (0 read, 1 write, 2 compare, 3
// working mode), so the two lists must stay in the same order.
void TestPanelConnection::exchange_startsThenFinishes_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("read") << 0;
    QTest::newRow("write") << 1;
    QTest::newRow("compare") << 2;
    QTest::newRow("working mode") << 3;
}

void TestPanelConnection::exchange_startsThenFinishes()
{
    QFETCH(int, command);
    bool (PanelConnection::*const commands[])() = { &PanelConnection::read, &PanelConnection::write,
                                                    &PanelConnection::compare, &PanelConnection::switchToWorkingMode };
    Rig rig;
    QSignalSpy started(&rig.connection, &PanelConnection::exchangeStarted);
    QSignalSpy finished(&rig.connection, &PanelConnection::exchangeFinished);
    QVERIFY((rig.connection.*commands[command])());
    // The start is counted as soon as the command returns, without waiting. So each command
    // reports exchangeStarted before it returns, and it stays exchanging until exchangeFinished.
    QCOMPARE(started.size(), 1);
    QVERIFY(rig.connection.isExchanging());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QVERIFY(!rig.connection.isExchanging());
    // Whichever command ran, its last frame sends the panel back to work.
    QCOMPARE(rig.link.sent.last(), Frames::WriteModeWork());
    QVERIFY2(rig.notifier.messages.isEmpty(), qPrintable(rig.notifier.messages.join(u'\n')));
}

void TestPanelConnection::write_keptOnlyWhenThePanelTookIt_data()
{
    QTest::addColumn<int>("silentAt"); // 0: the panel answers everything
    QTest::addColumn<bool>("kept");
    QTest::newRow("written") << 0 << true;
    QTest::newRow("cut short at block 100") << 100 << false;
}

// When the panel answers every block, the write clears the modified flag, reports nothing and
// keeps exactly one backup. When the panel stops answering at block 100, the document stays
// modified, a message is reported and no backup is kept.
void TestPanelConnection::write_keptOnlyWhenThePanelTookIt()
{
    QFETCH(int, silentAt);
    QFETCH(bool, kept);
    Rig rig;
    rig.link.silentAt = silentAt;
    editZone(rig.document);
    QVERIFY(rig.document.isModified());
    QVERIFY(rig.runs(&PanelConnection::write));
    QCOMPARE(!rig.document.isModified(), kept);
    QCOMPARE(rig.notifier.messages.isEmpty(), kept);
    // A copy of what went is kept, and only of a whole image.
    QCOMPARE(rig.connection.backups()->entries().size(), kept ? 1 : 0);
}

// Cancels a read right after it starts. The exchange still finishes, the last frame is still the
// working-mode command, exactly one warning is given, and the document keeps its Start source, so
// nothing read was loaded.
void TestPanelConnection::cancel_panelStillGoesBackToWork()
{
    Rig rig;
    QSignalSpy finished(&rig.connection, &PanelConnection::exchangeFinished);
    QVERIFY(rig.connection.read());
    rig.connection.cancel(); // taken at the reply in flight, whenever it comes
    QVERIFY(finished.wait(10000));
    QCOMPARE(rig.link.sent.last(), Frames::WriteModeWork());
    QCOMPARE(rig.notifier.warnings.size(), 1);
    QCOMPARE(rig.document.source().kind, DocumentSource::Kind::Start);
}

// The command value 0 means read, 1 write and 2 search. Only the silent write is expected to end
// uncleanly, because its working-mode command is never confirmed.
void TestPanelConnection::endExchange_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("silentAt"); // 0: the panel answers everything
    QTest::addColumn<bool>("clean");
    QTest::newRow("read") << 0 << 0 << true;
    QTest::newRow("write") << 1 << 0 << true;
    QTest::newRow("search") << 2 << 0 << true;
    QTest::newRow("write, the panel silent") << 1 << 50 << false;
}

// Ended as the program ends: the panel's last word is the working-mode command, and only
// a panel that confirmed it counts as cleanly ended.
void TestPanelConnection::endExchange()
{
    QFETCH(int, command);
    QFETCH(int, silentAt);
    QFETCH(bool, clean);
    Rig rig;
    rig.notifier.answer = true; // to the search's warning
    rig.link.silentAt = silentAt;
    const bool started = command == 0 ? rig.connection.read()
                       : command == 1 ? rig.connection.write()
                                      : rig.connection.startSearch(1, u"1"_s);
    QVERIFY(started);
    // With a silent panel, waits until the link has given out at least silentAt replies, so that
    // endExchange is called after the panel has stopped answering and not before.
    if (silentAt)
        QTRY_VERIFY(rig.link.replies >= silentAt);
    QCOMPARE(rig.connection.exchangeName(), command == 0 ? u"чтение"_s : command == 1 ? u"запись"_s : u"поиск новых устройств"_s);
    // The return value tells whether the end was clean. Either way the exchange is over
    // afterwards, as the next check shows.
    QCOMPARE(rig.connection.endExchange(), clean);
    QVERIFY(!rig.connection.isExchanging());
    QCOMPARE(rig.link.sent.last() == Frames::WriteModeWork(), clean);
    // A second call with no exchange running returns true.
    QVERIFY(rig.connection.endExchange()); // nothing runs now
}

// When the port cannot be opened, read returns false, neither signal is emitted, and a single
// warning carrying the fake link's error code is the only thing reported.
void TestPanelConnection::notStarted_nothingTold()
{
    Rig rig;
    rig.link.openFails = true;
    QSignalSpy started(&rig.connection, &PanelConnection::exchangeStarted);
    QSignalSpy finished(&rig.connection, &PanelConnection::exchangeFinished);
    QVERIFY(!rig.connection.read());
    QVERIFY(!rig.connection.isExchanging());
    QCOMPARE(started.size(), 0);
    QCOMPARE(finished.size(), 0);
    QCOMPARE(rig.notifier.warnings, QStringList { u"Unable to open com port (Error: 1)"_s });
}

void TestPanelConnection::search_runsUntilStopped()
{
    Rig rig;
    rig.notifier.answer = true;
    QSignalSpy started(&rig.connection, &PanelConnection::exchangeStarted);
    QSignalSpy finished(&rig.connection, &PanelConnection::exchangeFinished);
    // Unlike the memory exchanges, the search is stopped by stopSearch. It ends at once: the
    // finished count is checked without any wait.
    QVERIFY(rig.connection.startSearch(1, u"1"_s));
    QVERIFY(rig.connection.isExchanging());
    QCOMPARE(started.size(), 1);
    rig.connection.stopSearch();
    QVERIFY(!rig.connection.isExchanging());
    QCOMPARE(finished.size(), 1);
}

void TestPanelConnection::portSettings_appliedStoredAndReopened()
{
    Rig rig;
    // Running a working-mode exchange first leaves the port open, so the new settings are applied
    // to an open port.
    QVERIFY(rig.runs(&PanelConnection::switchToWorkingMode)); // the port is open now
    PortSettings chosen = rig.connection.portSettings();
    chosen.port = u"COM7"_s;
    chosen.baudRate = 19200;
    rig.connection.applyPortSettings(chosen);
    QVERIFY(rig.link.isOpen()); // taken by the open port at once
    QCOMPARE(rig.connection.portSettings(), chosen);
    QSettings stored(rig.dir.filePath(u"port.ini"_s), QSettings::IniFormat);
    // The settings are stored under the ComPort1 group as INI text, so the baud rate reads back as
    // the string 19200.
    QCOMPARE(stored.value(u"ComPort1/Port"_s).toString(), u"COM7"_s);
    QCOMPARE(stored.value(u"ComPort1/BaudRate"_s).toString(), u"19200"_s);
    // And what the store keeps is what the next start takes.
    Rig next;
    // QFile::copy does not overwrite a file that already exists, so the next rig's own port.ini is
    // removed first.
    QFile::remove(next.dir.filePath(u"port.ini"_s));
    QVERIFY(QFile::copy(rig.dir.filePath(u"port.ini"_s), next.dir.filePath(u"port.ini"_s)));
    next.connection.loadPortSettings();
    QCOMPARE(next.connection.portSettings(), chosen);
    QVERIFY(rig.notifier.messages.isEmpty());
}

void TestPanelConnection::portSettings_replacedValueToldOnce()
{
    Rig rig;
    {
        QSettings stored(rig.dir.filePath(u"port.ini"_s), QSettings::IniFormat);
        stored.setValue(u"ComPort1/DataBits"_s, u"9"_s);
    }
    rig.connection.loadPortSettings();
    QCOMPARE(rig.notifier.warnings.size(), 1);
    QVERIFY2(rig.notifier.warnings.first().contains(u"DataBits"_s), qPrintable(rig.notifier.warnings.first()));
    // The stored DataBits value is not taken: Data8 is used in its place.
    QCOMPARE(rig.connection.portSettings().dataBits, QSerialPort::Data8);
    rig.connection.loadPortSettings(); // the setup dialog opened again
    QCOMPARE(rig.notifier.warnings.size(), 1);
    {
        QSettings stored(rig.dir.filePath(u"port.ini"_s), QSettings::IniFormat);
        stored.setValue(u"ComPort1/Parity"_s, u"Weird"_s);
    }
    rig.connection.loadPortSettings(); // only what was not told yet
    // DataBits is still wrong in the file but is not reported again, so the second warning names
    // only Parity.
    QCOMPARE(rig.notifier.warnings.size(), 2);
    QVERIFY(rig.notifier.warnings.last().contains(u"Parity"_s));
    QVERIFY(!rig.notifier.warnings.last().contains(u"DataBits"_s));
}

void TestPanelConnection::trace_thatCannotBeWritten_stopsNothing()
{
    // The trace path lies in a folder that does not exist. traceFailure reports this as soon as
    // the rig is built, yet the read still completes with no message and loads its result, which
    // the Panel source confirms.
    Rig rig(u"/nonexistent-folder/trace.txt"_s);
    QVERIFY(!rig.connection.traceFailure().isEmpty());
    QVERIFY(rig.runs(&PanelConnection::read));
    QVERIFY(rig.notifier.messages.isEmpty());
    QCOMPARE(rig.document.source().kind, DocumentSource::Kind::Panel);
}

QTEST_GUILESS_MAIN(TestPanelConnection)
#include "tst_panelconnection.moc"
