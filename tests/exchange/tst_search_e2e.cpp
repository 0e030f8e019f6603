// The loop search end to end: the real serial port code against mirvane-panel playing
// the technological loop module.

#include "panelprocess.h"
#include "recordingnotifier.h"
#include "testfiles.h"
#include "unexpectedwarnings.h"

#include <exchange/devicesearch.h>
#include <link/packetchannel.h>
#include <link/qtseriallink.h>
#include <model/configuration/configuration.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds one device entry for the panel's scenario. The kind key is added only when kind is zero
// or greater, so the default of -1 leaves it out.
QJsonObject device(int type, int version, int year, int month, int serial, int kind = -1)
{
    QJsonObject object { { "type", type }, { "version", version }, { "year", year }, { "month", month },
                         { "serial", serial } };
    if (kind >= 0)
        object.insert("kind", kind);
    return object;
}

// Writes the scenario as JSON into scenario.json in the given directory. It returns that path, or
// an empty string if the write failed.
QString writeScenario(const QTemporaryDir &dir, const QJsonObject &scenario)
{
    const QString path = dir.filePath("scenario.json");
    return writeFile(path, QJsonDocument(scenario).toJson()) ? path : QString();
}

// Reads the file as Latin-1 and splits it into lines, skipping empty ones, so a trailing newline
// adds no line.
QStringList readLines(const QString &path)
{
    return QString::fromLatin1(readFile(path)).split('\n', Qt::SkipEmptyParts);
}

// The program's side of the search: the real serial link, a packet channel over it, the
// configuration, a notifier and the search. They are built in the order declared, so the channel
// and configuration exist before the search that takes them.
struct Program
{
    explicit Program(const QString &port, const QString &technological)
    {
        settings.port = port;
        // Every question the search asks is answered yes.
        notifier.answer = true;
        // The technological address given is stored as edAddrKLM in the system settings, and start
        // passes it to the search.
        config.changeSettings([&](SystemSettings &s) { s.edAddrKLM = technological; });
        // Both intervals are set before any start.
        search.setPollInterval(5);
        search.setStatusRepeatInterval(300);
    }

    QtSerialLink link;
    PacketChannel channel { link };
    Configuration config;
    RecordingNotifier notifier;
    DeviceSearch search { channel, config, notifier };
    // The search of module 1's loop, or of the module given, as the modules page starts it.
    bool start(int module = 1) { return search.start(settings, module, config.settings().edAddrKLM); }

    PortSettings settings;
};

} // namespace

class TestSearchEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void threeDetectorsAndATag();
    void searchingAgain_findsOnlyDuplicates();
    void moduleFaults_data();
    void moduleFaults();

private:
    // A single directory serves the test object as a whole, so each case writes its scenario.json
    // and its logs into the same folder, replacing the earlier ones.
    QTemporaryDir m_dir;
};

void TestSearchEndToEnd::init()
{
    failOnUnexpectedWarnings();
#ifndef Q_OS_LINUX
    // The skip comes after failOnUnexpectedWarnings, so on other systems every case is skipped
    // before the directory is checked.
    QSKIP("mirvane-panel serves pseudo-terminals on Linux only");
#endif
    QVERIFY(m_dir.isValid());
}

// Four devices are found, and the three detectors end up answering. Each detector gets one sensor
// row under device 3 at an address the panel was told. The tag gets eighteen rows at an address of
// its own, and together the four addresses are exactly 2, 3, 4 and 5.
void TestSearchEndToEnd::threeDetectorsAndATag()
{
    const QJsonObject scenario {
        { "klm", 12 },
        { "busyPolls", 2 },
        { "devices", QJsonArray { device(0x01, 0x12, 0x0D, 0x0C, 0x1234), device(0x06, 0x01, 20, 0x03, 0x0201, 0x03),
                                  device(0x02, 0x7E, 21, 0x05, 0x7D7F), device(0x04, 0x01, 22, 0x11, 0x00C6) } },
    };
    const QString log = m_dir.filePath("panel.log");
    // The panel plays the scenario and logs its lines. port() is empty when no pseudo-terminal was
    // served.
    PanelProcess panel({ "--scenario", writeScenario(m_dir, scenario), "--log", log });
    QVERIFY(!panel.port().isEmpty());

    // The technological address "12" matches the klm value of the scenario.
    Program program(panel.port(), QStringLiteral("12"));
    QVERIFY(program.config.mtDev().locate("addr", 3));
    program.config.mtDev().setValue("id_being", 0); // a КЛМ to add the devices to
    // The search is started for the module at address 3, the row located just above.
    QVERIFY(program.start(3));

    const MemTable &found = program.config.mtSensorNew();
    // Returns the first found row whose id_sen equals the type, or -1 when there is none.
    const auto rowOfType = [&found](int type) {
        for (int row = 0; row < found.rowCount(); ++row) {
            if (found.rowValue(row, "id_sen").toInt() == type)
                return row;
        }
        return -1;
    };
    // True only for a found row whose note ends with the answered marker.
    const auto answered = [&](int type) {
        const int row = rowOfType(type);
        return row >= 0 && found.rowValue(row, "note").toString().endsWith(";получен ответ;");
    };
    // Polls for up to 30000 ms until all four devices are listed and all three detectors have
    // answered.
    QTRY_VERIFY_WITH_TIMEOUT(found.rowCount() == 4 && answered(1) && answered(2) && answered(4), 30000);
    program.search.stop();
    // The only message is the first question the search asked, which was answered yes. So no
    // warning or information came.
    QVERIFY2(program.notifier.messages == QStringList { program.notifier.questions.value(0) },
             qPrintable(program.notifier.messages.join('\n')));
    QVERIFY(panel.terminate());
    const QStringList lines = readLines(log);
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith("bad-") && !line.startsWith("ack-mismatch"), qPrintable(line));

    // Each detector: listed, added at the address its note names, and told that address.
    const MemTable &sensors = program.config.mtSensor();
    // Collects every address given out, so that the final check sees distinct addresses and
    // exactly the expected set.
    QSet<int> addresses;
    // Each detector type paired with its identity as the panel writes it in its address lines.
    const std::pair<int, const char *> detectors[] = { { 1, "01 1234" }, { 2, "02 7D7F" }, { 4, "04 00C6" } };
    for (const auto &[type, identity] : detectors) {
        const QString note = found.rowValue(rowOfType(type), "note").toString();
        static const QRegularExpression placed(QStringLiteral("^записано в базу по адресу (\\d+) ;получен ответ;$"));
        const QRegularExpressionMatch match = placed.match(note);
        QVERIFY2(match.hasMatch(), qPrintable(note));
        const int address = match.captured(1).toInt();
        addresses << address;
        // The panel's log shows that it was sent this address for this identity.
        QVERIFY(lines.contains(QStringLiteral("address %1 %2").arg(QLatin1String(identity)).arg(address)));
        int rows = 0;
        for (int row = 0; row < sensors.rowCount(); ++row) {
            if (sensors.rowValue(row, "id_sen").toInt() == type) {
                ++rows;
                QCOMPARE(sensors.rowValue(row, "addr").toInt(), address);
                QCOMPARE(sensors.rowValue(row, "id_dev").toInt(), 3);
            }
        }
        // Each detector type has exactly one sensor row.
        QCOMPARE(rows, 1);
    }
    QCOMPARE(found.rowValue(rowOfType(1), "snum").toString(), QStringLiteral("1234"));
    QCOMPARE(found.rowValue(rowOfType(1), "ver").toInt(), 12);
    // Identity bytes equal to the relay flags arrive where they lie.
    QCOMPARE(found.rowValue(rowOfType(2), "snum").toString(), QStringLiteral("7D7F"));
    for (int row = 0; row < sensors.rowCount(); ++row) {
        if (sensors.rowValue(row, "id_sen").toInt() == 2)
            QCOMPARE(sensors.rowValue(row, "ver").toInt(), 0x7E);
    }

    // The address tag: eighteen rows at one address of its own.
    QCOMPARE(found.rowValue(rowOfType(6), "note").toString(), QStringLiteral("ППКП Ворсен-16П"));
    // Three detector rows plus the eighteen rows of the tag.
    QCOMPARE(sensors.rowCount(), 3 + 18);
    int tagAddress = 0;
    int k = 0;
    for (int row = 0; row < sensors.rowCount(); ++row) {
        const int type = sensors.rowValue(row, "id_sen").toInt();
        if (type != 7 && type != 10)
            continue;
        if (k == 0)
            tagAddress = sensors.rowValue(row, "addr").toInt();
        QCOMPARE(sensors.rowValue(row, "addr").toInt(), tagAddress);
        QCOMPARE(type, k < 2 ? 7 : 10);
        // The first two tag rows are type 7 with channel 195. The rest are type 10 with channel k
        // + 14, so k = 2 gives 16 and k = 17 gives 31.
        QCOMPARE(sensors.rowValue(row, "id_chan").toInt(), k < 2 ? 195 : k + 14);
        ++k;
    }
    QCOMPARE(k, 18);
    addresses << tagAddress;
    // The set sits in parentheses because its braces hold commas that the macro would otherwise
    // split.
    QCOMPARE(addresses, (QSet<int> { 2, 3, 4, 5 }));
}

// The first search adds the detector at address 2 and lists the other device as ЗНК-8, making 1 +
// 10 sensor rows. A second search over the same configuration marks both as duplicates and leaves
// the row count as it was.
void TestSearchEndToEnd::searchingAgain_findsOnlyDuplicates()
{
    const QJsonObject scenario {
        { "devices", QJsonArray { device(0x01, 0x12, 0x0D, 0x0C, 0x1234), device(0x07, 0x02, 22, 0x05, 0x0301, 0x21) } },
    };
    PanelProcess panel({ "--scenario", writeScenario(m_dir, scenario) });
    QVERIFY(!panel.port().isEmpty());
    Program program(panel.port(), QStringLiteral("1"));
    const MemTable &found = program.config.mtSensorNew();
    const auto notes = [&found] {
        QStringList list;
        for (int row = 0; row < found.rowCount(); ++row)
            list << found.rowValue(row, "note").toString();
        return list;
    };
    QVERIFY(program.start());
    // The expected list sits in parentheses because its commas would otherwise split the macro
    // arguments.
    QTRY_COMPARE_WITH_TIMEOUT(notes(), (QStringList { "записано в базу по адресу 2 ;получен ответ;", "ЗНК-8" }), 30000);
    program.search.stop();
    QCOMPARE(program.config.mtSensor().rowCount(), 1 + 10);

    QVERIFY(program.start());
    QTRY_COMPARE_WITH_TIMEOUT(notes(), (QStringList { "дубликат;", "дубликат" }), 30000);
    program.search.stop();
    QCOMPARE(program.config.mtSensor().rowCount(), 1 + 10);
    QVERIFY(panel.terminate());
}

// The faults object goes into the scenario as it stands, and message is the one information
// expected.
void TestSearchEndToEnd::moduleFaults_data()
{
    QTest::addColumn<QJsonObject>("faults");
    QTest::addColumn<QString>("message");
    QTest::newRow("module does not answer") << QJsonObject { { "noAnswer", true } } << "Прибор не отвечает!";
    QTest::newRow("unknown reply code") << QJsonObject { { "unknownCodeAt", 3 } } << "Непонятная команда =05";
}

// Each fault halts the search, and the halted signal is awaited for up to ten seconds. Exactly one
// information, with the expected text, is reported, and the search is then stopped.
void TestSearchEndToEnd::moduleFaults()
{
    QFETCH(QJsonObject, faults);
    QFETCH(QString, message);
    const QJsonObject scenario { { "devices", QJsonArray { device(0x01, 0x01, 20, 0x01, 0x0101) } },
                                 { "faults", faults } };
    PanelProcess panel({ "--scenario", writeScenario(m_dir, scenario) });
    Program program(panel.port(), QStringLiteral("1"));
    QSignalSpy halted(&program.search, &DeviceSearch::halted);
    QVERIFY(program.start());
    QVERIFY(halted.wait(10000));
    QCOMPARE(program.notifier.informations, QStringList { message });
    program.search.stop();
}

QTEST_GUILESS_MAIN(TestSearchEndToEnd)
#include "tst_search_e2e.moc"
