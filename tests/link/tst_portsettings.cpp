/*
 * Tests PortSettings and the INI-file store PortSettingsStore. The value tests cover how four
 * flow-control flags sum up as one FlowControl, how setFlowControl sets those flags, the effective
 * baud rate, and that equality compares every field. The store tests write through StoreSettings
 * and read back through LoadSettings, always under the group ComPort1. They check round trips, the
 * exact file text and case-insensitive reading of stored texts. They also check that an unreadable
 * value takes its start value and is reported in the replaced text, that a missing value takes its
 * start value silently, and that an unwritable or unreadable path fails. init gives every test row
 * its own empty temporary directory. Load tests start from beforeLoad(), so any field the load
 * leaves alone stays visible.
 */
#include "portsettingstostring.h"
#include "unexpectedwarnings.h"

#include <link/portsettings.h>
#include <link/portsettingsstore.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Registers PortSettings and its FlowControl enum as metatypes so they can be QTest data columns
// and be read back with QFETCH.
Q_DECLARE_METATYPE(PortSettings)
Q_DECLARE_METATYPE(PortSettings::FlowControl)


namespace {

// The four flow-control lines as bits, so tables can list them compactly.
enum Line { Rts = 1, Cts = 2, XonIn = 4, XonOut = 8 };

// Packs the four flags into Line bits; for example, RTS and CTS on with both XON/XOFF flags off
// gives 1 | 2 = 3.
int linesOf(const PortSettings &settings)
{
    return (settings.rtsHandshake ? Rts : 0) | (settings.ctsOutputFlow ? Cts : 0)
            | (settings.xonXoffInput ? XonIn : 0) | (settings.xonXoffOutput ? XonOut : 0);
}

// Works on a copy and sets each of the four flags from its bit, leaving every other field as
// given; 0 clears all four. For example, Cts | XonIn = 6 gives rts false, cts true, xon in true
// and xon out false.
PortSettings withLines(PortSettings settings, int lines)
{
    settings.rtsHandshake = lines & Rts;
    settings.ctsOutputFlow = lines & Cts;
    settings.xonXoffInput = lines & XonIn;
    settings.xonXoffOutput = lines & XonOut;
    return settings;
}

using FlowControl = PortSettings::FlowControl;

// Starts from a default PortSettings and sets every field the tests compare, so a table row states
// a whole value in one call.
PortSettings make(const QString &port, int baudRate, int customBaudRate, QSerialPort::DataBits dataBits,
                  QSerialPort::StopBits stopBits, QSerialPort::Parity parity, int lines)
{
    PortSettings settings;
    settings.port = port;
    settings.baudRate = baudRate;
    settings.customBaudRate = customBaudRate;
    settings.dataBits = dataBits;
    settings.stopBits = stopBits;
    settings.parity = parity;
    return withLines(settings, lines);
}

// Loads start from values unlike every start value, so a value left alone shows.
PortSettings beforeLoad()
{
    // Port, rate, data bits, stop bits and parity all differ from the values a load falls back to.
    // A load that skips one of them therefore leaves a visible mismatch.
    return make(QStringLiteral("COM7"), 115200, 777, QSerialPort::Data5, QSerialPort::TwoStop,
                QSerialPort::OddParity, Rts);
}

// What a load gives when nothing is stored.
PortSettings loadedFromNothing()
{
    // Beside the reset fields, customBaudRate 777 and the Rts flag come straight from
    // beforeLoad(). A load with nothing stored keeps them, because the custom rate is read only
    // for BaudRate=Custom and the flags change only through a readable FlowControl.
    return make(QString(), 9600, 777, QSerialPort::Data8, QSerialPort::OneStop, QSerialPort::NoParity, Rts);
}

// Each offered value of each setting, the others at their start values, with the line of the
// settings file that stores it.
struct EveryValue
{
    // Row name used as the QTest row tag.
    QByteArray name;
    // PortSettings() with exactly one field changed.
    PortSettings settings;
    // The exact line, key=text, that storing these settings must put in the file.
    QByteArray line;
};

// Builds 32 rows, each from a default PortSettings: 15 offered rates, the custom rate, 4 data-bit
// sizes, 3 stop-bit settings, 5 parities and 4 flow controls. Each row changes only one setting.
QList<EveryValue> everyOfferedValue()
{
    QList<EveryValue> rows;
    const PortSettings base;
    for (const int rate : { 110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200,
                            128000, 256000 }) {
        PortSettings s = base;
        s.baudRate = rate;
        rows.append({ "baud rate " + QByteArray::number(rate), s, "BaudRate=" + QByteArray::number(rate) });
    }
    PortSettings s = base;
    // For the custom row only the BaudRate=Custom line is checked; the CustomBaudRate line is
    // checked in store_writesNamedTexts.
    s.baudRate = PortSettings::CustomRate;
    s.customBaudRate = 31250;
    rows.append({ "baud rate custom", s, "BaudRate=Custom" });
    const std::pair<QSerialPort::DataBits, QByteArray> dataBits[] {
        { QSerialPort::Data5, "5" }, { QSerialPort::Data6, "6" }, { QSerialPort::Data7, "7" }, { QSerialPort::Data8, "8" }
    };
    for (const auto &[bits, text] : dataBits) {
        s = base;
        s.dataBits = bits;
        rows.append({ "data bits " + text, s, "DataBits=" + text });
    }
    const std::pair<QSerialPort::StopBits, QByteArray> stopBits[] {
        { QSerialPort::OneStop, "1" }, { QSerialPort::OneAndHalfStop, "1.5" }, { QSerialPort::TwoStop, "2" }
    };
    for (const auto &[bits, text] : stopBits) {
        s = base;
        s.stopBits = bits;
        rows.append({ "stop bits " + text, s, "StopBits=" + text });
    }
    const std::pair<QSerialPort::Parity, QByteArray> parities[] {
        { QSerialPort::NoParity, "None" },   { QSerialPort::OddParity, "Odd" },
        { QSerialPort::EvenParity, "Even" }, { QSerialPort::MarkParity, "Mark" },
        { QSerialPort::SpaceParity, "Space" },
    };
    for (const auto &[parity, text] : parities) {
        s = base;
        s.parity = parity;
        rows.append({ "parity " + text, s, "Parity=" + text });
    }
    // Each flow row sets the four flags directly; Cts | XonIn matches neither Hardware nor
    // Software, so flowControl() reports Custom.
    rows.append({ "flow hardware", withLines(base, Rts | Cts), "FlowControl=Hardware" });
    rows.append({ "flow software", withLines(base, XonIn | XonOut), "FlowControl=Software" });
    rows.append({ "flow none", withLines(base, 0), "FlowControl=None" });
    rows.append({ "flow custom", withLines(base, Cts | XonIn), "FlowControl=Custom" });
    return rows;
}

// The one group the store reads and writes; store_writesNamedTexts also checks that the file holds
// no other group.
QString storedGroup()
{
    return QStringLiteral("ComPort1");
}

} // namespace

// Each test slot named X takes its rows from X_data; init runs before every row.
class TestPortSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void flowControl_summarisesFourLines_data();
    void flowControl_summarisesFourLines();
    void setFlowControl_setsFourLines_data();
    void setFlowControl_setsFourLines();
    void effectiveBaudRate_data();
    void effectiveBaudRate();
    void equality_seesEveryField_data();
    void equality_seesEveryField();

    void store_roundTrip_data();
    void store_roundTrip();
    void store_writesNamedTexts_data();
    void store_writesNamedTexts();
    void store_writesExactlyThisFile_data();
    void store_writesExactlyThisFile();
    void store_writesEachValueAsItsText_data();
    void store_writesEachValueAsItsText();
    void load_readsStoredTexts_data();
    void load_readsStoredTexts();
    void load_unreadableText_replacedAndReported_data();
    void load_unreadableText_replacedAndReported();
    void load_missingValue_startValueUntold_data();
    void load_missingValue_startValueUntold();
    void store_unwritable_fails_data();
    void store_unwritable_fails();
    void load_unreadable_failsAndKeepsSettings_data();
    void load_unreadable_failsAndKeepsSettings();

private:
    // The file sits in a subdirectory that the fresh temporary directory lacks. A store there
    // succeeds only if the directory gets created along the way.
    QString iniPath() const { return m_dir->filePath(QStringLiteral("sub/ComPort.ini")); }
    // Writes keys and values with QSettings directly, not through the store, so that load tests
    // can set up any text, including texts the store itself would never write.
    void storeRaw(const QVariantMap &stored) const;

    // Replaced in every init, so the previous row's directory and files go away with the old
    // QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestPortSettings::storeRaw(const QVariantMap &stored) const
{
    // QSettings writes to disk at the latest when it is destroyed at the end of this function, so
    // the file is complete before the test loads it.
    QSettings raw(iniPath(), QSettings::IniFormat);
    raw.beginGroup(storedGroup());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        raw.setValue(it.key(), it.value());
}

void TestPortSettings::init()
{
    failOnUnexpectedWarnings();
    // A new directory for every row keeps files from one row out of the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Only exactly RTS and CTS count as Hardware, only exactly both XON/XOFF flags as Software, and no
// flags as None. Every other mix, including a full set plus one extra flag, is Custom.
void TestPortSettings::flowControl_summarisesFourLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<FlowControl>("summary");

    QTest::newRow("all off") << 0 << FlowControl::None;
    QTest::newRow("rts and cts") << (Rts | Cts) << FlowControl::Hardware;
    QTest::newRow("xon in and out") << (XonIn | XonOut) << FlowControl::Software;
    QTest::newRow("rts only") << int(Rts) << FlowControl::Custom;
    QTest::newRow("cts only") << int(Cts) << FlowControl::Custom;
    QTest::newRow("xon in only") << int(XonIn) << FlowControl::Custom;
    QTest::newRow("xon out only") << int(XonOut) << FlowControl::Custom;
    QTest::newRow("hardware with xon in") << (Rts | Cts | XonIn) << FlowControl::Custom;
    QTest::newRow("software with rts") << (XonIn | XonOut | Rts) << FlowControl::Custom;
    QTest::newRow("software with cts") << (XonIn | XonOut | Cts) << FlowControl::Custom;
    QTest::newRow("all four") << (Rts | Cts | XonIn | XonOut) << FlowControl::Custom;
}

void TestPortSettings::flowControl_summarisesFourLines()
{
    QFETCH(int, lines);
    QFETCH(FlowControl, summary);
    // The other fields stay at their defaults, so only the four flags decide the summary.
    QCOMPARE(withLines(PortSettings(), lines).flowControl(), summary);
}

// Hardware, Software and None overwrite all four flags whatever they were. Custom leaves them
// exactly as found, even when they already form the Hardware pattern.
void TestPortSettings::setFlowControl_setsFourLines_data()
{
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<FlowControl>("flowControl");
    QTest::addColumn<int>("linesAfter");

    const int all = Rts | Cts | XonIn | XonOut;
    QTest::newRow("hardware from all") << all << FlowControl::Hardware << (Rts | Cts);
    QTest::newRow("hardware from none") << 0 << FlowControl::Hardware << (Rts | Cts);
    QTest::newRow("software from all") << all << FlowControl::Software << (XonIn | XonOut);
    QTest::newRow("software from hardware") << (Rts | Cts) << FlowControl::Software << (XonIn | XonOut);
    QTest::newRow("none from all") << all << FlowControl::None << 0;
    QTest::newRow("custom keeps a mix") << (Rts | XonOut) << FlowControl::Custom << (Rts | XonOut);
    QTest::newRow("custom keeps hardware") << (Rts | Cts) << FlowControl::Custom << (Rts | Cts);
}

void TestPortSettings::setFlowControl_setsFourLines()
{
    QFETCH(int, linesBefore);
    QFETCH(FlowControl, flowControl);
    QFETCH(int, linesAfter);

    PortSettings settings = withLines(PortSettings(), linesBefore);
    settings.setFlowControl(flowControl);
    QCOMPARE(linesOf(settings), linesAfter);
}

// For an offered rate the custom rate is ignored even when it is set; only CustomRate makes
// effectiveBaudRate return customBaudRate.
void TestPortSettings::effectiveBaudRate_data()
{
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("customBaudRate");
    QTest::addColumn<int>("effective");

    QTest::newRow("offered rate") << 9600 << 250000 << 9600;
    QTest::newRow("highest offered rate") << 256000 << 250000 << 256000;
    QTest::newRow("custom") << PortSettings::CustomRate << 250000 << 250000;
}

void TestPortSettings::effectiveBaudRate()
{
    QFETCH(int, baudRate);
    QFETCH(int, customBaudRate);
    QFETCH(int, effective);

    PortSettings settings;
    settings.baudRate = baudRate;
    settings.customBaudRate = customBaudRate;
    QCOMPARE(settings.effectiveBaudRate(), effective);
}

// Each row differs from PortSettings() in a single field, so a comparison that skipped any field
// would call some row equal. customBaudRate counts even while baudRate is an offered rate.
void TestPortSettings::equality_seesEveryField_data()
{
    QTest::addColumn<PortSettings>("changed");

    const PortSettings base;
    PortSettings s = base;
    s.port = QStringLiteral("COM2");
    QTest::newRow("port") << s;
    s = base;
    s.baudRate = 19200;
    QTest::newRow("baud rate") << s;
    s = base;
    s.customBaudRate = 1;
    QTest::newRow("custom baud rate") << s;
    s = base;
    s.dataBits = QSerialPort::Data7;
    QTest::newRow("data bits") << s;
    s = base;
    s.stopBits = QSerialPort::TwoStop;
    QTest::newRow("stop bits") << s;
    s = base;
    s.parity = QSerialPort::EvenParity;
    QTest::newRow("parity") << s;
    QTest::newRow("rts") << withLines(base, Rts);
    QTest::newRow("cts") << withLines(base, Cts);
    QTest::newRow("xon in") << withLines(base, XonIn);
    QTest::newRow("xon out") << withLines(base, XonOut);
}

void TestPortSettings::equality_seesEveryField()
{
    QFETCH(PortSettings, changed);
    const PortSettings base;
    // Checks the default against itself first; then both == and != are checked, so neither
    // operator can fall out of step with the other.
    QVERIFY(base == PortSettings());
    QVERIFY(!(changed == base));
    QVERIFY(changed != base);
}

void TestPortSettings::store_roundTrip_data()
{
    QTest::addColumn<PortSettings>("settings");

    // For rows with an offered rate, customBaudRate must match what PortSettings() holds.
    // CustomBaudRate is then neither written nor read, so the loaded value keeps the one it
    // started from.
    QTest::newRow("start values with a port")
            << make(QStringLiteral("COM1"), 9600, 9600, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::NoParity, 0);
    QTest::newRow("custom rate, hardware")
            << make(QStringLiteral("/dev/ttyUSB0"), PortSettings::CustomRate, 250000, QSerialPort::Data7,
                    QSerialPort::TwoStop, QSerialPort::EvenParity, Rts | Cts);
    QTest::newRow("software, one and a half stop bits")
            << make(QStringLiteral("COM12"), 115200, 9600, QSerialPort::Data5, QSerialPort::OneAndHalfStop,
                    QSerialPort::MarkParity, XonIn | XonOut);
    QTest::newRow("space parity, six bits")
            << make(QStringLiteral("ttyS3"), 110, 9600, QSerialPort::Data6, QSerialPort::OneStop,
                    QSerialPort::SpaceParity, 0);
    // A custom mix of the lines is not stored: a load keeps the lines it finds (load_readsStoredTexts).
    for (const EveryValue &row : everyOfferedValue()) {
        // A Custom row would load with all four flags still on, since Custom keeps the flags as
        // found, and would not equal what was stored.
        if (row.settings.flowControl() != FlowControl::Custom)
            QTest::addRow("%s", row.name.constData()) << row.settings;
    }
}

void TestPortSettings::store_roundTrip()
{
    QFETCH(PortSettings, settings);

    const PortSettingsStore store(iniPath());
    QString error;
    QVERIFY2(store.StoreSettings(settings, &error), qPrintable(error));

    // Every line on, so that a flow control that fails to clear one shows.
    PortSettings loaded = withLines(PortSettings(), Rts | Cts | XonIn | XonOut);
    QString replaced;
    // LoadSettings fills loaded in place and lists any replaced values in replaced; an empty text
    // means every stored value was read.
    QVERIFY2(store.LoadSettings(loaded, &error, &replaced), qPrintable(error));
    QCOMPARE(loaded, settings);
    QCOMPARE(replaced, QString());
}

void TestPortSettings::store_writesNamedTexts_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<QVariantMap>("stored");

    // customBaudRate is 250000 here, yet no CustomBaudRate key may appear, because the rate is an
    // offered one.
    QTest::newRow("offered rate writes no custom rate")
            << make(QStringLiteral("COM3"), 57600, 250000, QSerialPort::Data8, QSerialPort::OneStop,
                    QSerialPort::NoParity, Rts | Cts)
            << QVariantMap { { QStringLiteral("Port"), QStringLiteral("COM3") },
                             { QStringLiteral("BaudRate"), QStringLiteral("57600") },
                             { QStringLiteral("StopBits"), QStringLiteral("1") },
                             { QStringLiteral("DataBits"), QStringLiteral("8") },
                             { QStringLiteral("Parity"), QStringLiteral("None") },
                             { QStringLiteral("FlowControl"), QStringLiteral("Hardware") } };
    // An empty port is still written as a Port key with an empty value, so a later load finds the
    // key rather than a missing value.
    QTest::newRow("custom rate is written")
            << make(QString(), PortSettings::CustomRate, 250000, QSerialPort::Data7,
                    QSerialPort::OneAndHalfStop, QSerialPort::OddParity, Rts)
            << QVariantMap { { QStringLiteral("Port"), QString() },
                             { QStringLiteral("BaudRate"), QStringLiteral("Custom") },
                             { QStringLiteral("CustomBaudRate"), QStringLiteral("250000") },
                             { QStringLiteral("StopBits"), QStringLiteral("1.5") },
                             { QStringLiteral("DataBits"), QStringLiteral("7") },
                             { QStringLiteral("Parity"), QStringLiteral("Odd") },
                             { QStringLiteral("FlowControl"), QStringLiteral("Custom") } };
}

void TestPortSettings::store_writesNamedTexts()
{
    QFETCH(PortSettings, settings);
    QFETCH(QVariantMap, stored);

    QString error;
    QVERIFY2(PortSettingsStore(iniPath()).StoreSettings(settings, &error), qPrintable(error));

    QSettings raw(iniPath(), QSettings::IniFormat);
    // Any second group, or values written outside ComPort1, would show up here.
    QCOMPARE(raw.childGroups(), QStringList { storedGroup() });
    raw.beginGroup(storedGroup());
    QVariantMap written;
    for (const QString &key : raw.childKeys())
        written.insert(key, raw.value(key).toString());
    QCOMPARE(written, stored);
}

void TestPortSettings::store_writesExactlyThisFile_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<QByteArray>("file");

    // The expected texts list the keys in alphabetical order, one per line ending in \n, with the
    // group header first.
    QTest::newRow("start values")
            << PortSettings()
            << QByteArray("[ComPort1]\nBaudRate=9600\nDataBits=8\nFlowControl=None\nParity=None\nPort=\n"
                          "StopBits=1\n");
    QTest::newRow("custom rate, custom flow")
            << make(QStringLiteral("/dev/ttyUSB0"), PortSettings::CustomRate, 250000, QSerialPort::Data7,
                    QSerialPort::OneAndHalfStop, QSerialPort::MarkParity, Rts | XonOut)
            << QByteArray("[ComPort1]\nBaudRate=Custom\nCustomBaudRate=250000\nDataBits=7\nFlowControl=Custom\n"
                          "Parity=Mark\nPort=/dev/ttyUSB0\nStopBits=1.5\n");
    // customBaudRate 4321 must not appear because the rate is an offered one.
    QTest::newRow("software")
            << make(QStringLiteral("COM12"), 115200, 4321, QSerialPort::Data5, QSerialPort::TwoStop,
                    QSerialPort::SpaceParity, XonIn | XonOut)
            << QByteArray("[ComPort1]\nBaudRate=115200\nDataBits=5\nFlowControl=Software\nParity=Space\n"
                          "Port=COM12\nStopBits=2\n");
}

void TestPortSettings::store_writesExactlyThisFile()
{
    QFETCH(PortSettings, settings);
    QFETCH(QByteArray, file);

    QString error;
    QVERIFY2(PortSettingsStore(iniPath()).StoreSettings(settings, &error), qPrintable(error));
    QFile written(iniPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);
}

void TestPortSettings::store_writesEachValueAsItsText_data()
{
    QTest::addColumn<PortSettings>("settings");
    QTest::addColumn<QByteArray>("line");

    for (const EveryValue &row : everyOfferedValue())
        QTest::addRow("%s", row.name.constData()) << row.settings << row.line;
}

void TestPortSettings::store_writesEachValueAsItsText()
{
    QFETCH(PortSettings, settings);
    QFETCH(QByteArray, line);

    QString error;
    QVERIFY2(PortSettingsStore(iniPath()).StoreSettings(settings, &error), qPrintable(error));
    QFile written(iniPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The file is split on \n and one whole line must match; the failure message joins the lines
    // with | so the actual text is shown.
    const QList<QByteArray> lines = written.readAll().split('\n');
    QVERIFY2(lines.contains(line), lines.join('|').constData());
}

void TestPortSettings::load_readsStoredTexts_data()
{
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<PortSettings>("loaded");
    QTest::addColumn<QStringList>("reported");
    const QStringList none;

    const PortSettings nothing = loadedFromNothing();
    PortSettings s = nothing;

    // With no value stored, every read field takes its start value and the kept fields stay as
    // loadedFromNothing() shows.
    QTest::newRow("nothing stored") << QVariantMap() << nothing << none;

    s = nothing;
    s.port = QStringLiteral("COM4");
    QTest::newRow("port only") << QVariantMap { { QStringLiteral("Port"), QStringLiteral("COM4") } }
                               << s << none;

    // A stored 9600 equals the start value, so the result matches the empty-file row and nothing
    // is reported.
    QTest::newRow("9600") << QVariantMap { { QStringLiteral("BaudRate"), QStringLiteral("9600") } }
                          << nothing << none;

    // An unoffered rate falls back to 9600 and is reported by key, stored text and the value
    // taken.
    QTest::newRow("rate not offered")
            << QVariantMap { { QStringLiteral("BaudRate"), QStringLiteral("1234") } } << nothing
            << QStringList { QStringLiteral("Настройка порта BaudRate сохранена как «1234» и не читается; взято «9600».") };

    s = nothing;
    s.baudRate = PortSettings::CustomRate;
    s.customBaudRate = 250000;
    // BaudRate is matched regardless of letter case. CustomBaudRate is stored as an integer and is
    // read through its text.
    QTest::newRow("custom in small letters")
            << QVariantMap { { QStringLiteral("BaudRate"), QStringLiteral("custom") },
                             { QStringLiteral("CustomBaudRate"), 250000 } }
            << s << none;

    s = nothing;
    s.baudRate = 19200;
    // With an offered rate the stored CustomBaudRate is ignored, so customBaudRate stays 777 from
    // beforeLoad().
    QTest::newRow("custom rate ignored for an offered rate")
            << QVariantMap { { QStringLiteral("BaudRate"), QStringLiteral("19200") },
                             { QStringLiteral("CustomBaudRate"), 250000 } }
            << s << none;

    s = nothing;
    s.parity = QSerialPort::EvenParity;
    QTest::newRow("EVEN") << QVariantMap { { QStringLiteral("Parity"), QStringLiteral("EVEN") } }
                          << s << none;

    s = make(QStringLiteral("COM9"), 256000, 777, QSerialPort::Data6, QSerialPort::OneAndHalfStop,
             QSerialPort::SpaceParity, XonIn | XonOut);
    QTest::newRow("every value, any case")
            << QVariantMap { { QStringLiteral("Port"), QStringLiteral("COM9") },
                             { QStringLiteral("BaudRate"), QStringLiteral("256000") },
                             { QStringLiteral("DataBits"), QStringLiteral("6") },
                             { QStringLiteral("StopBits"), QStringLiteral("1.5") },
                             { QStringLiteral("Parity"), QStringLiteral("sPACE") },
                             { QStringLiteral("FlowControl"), QStringLiteral("software") } }
            << s << none;

    // An empty BaudRate counts as unreadable, not missing, so it is reported. The messages follow
    // the order BaudRate, DataBits, StopBits, Parity, FlowControl. The flags stay Rts alone from
    // beforeLoad(), which is why FlowControl reports «Custom».
    QTest::newRow("texts not offered")
            << QVariantMap { { QStringLiteral("BaudRate"), QStringLiteral("") },
                             { QStringLiteral("DataBits"), QStringLiteral("9") },
                             { QStringLiteral("StopBits"), QStringLiteral("3") },
                             { QStringLiteral("Parity"), QStringLiteral("Zero") },
                             { QStringLiteral("FlowControl"), QStringLiteral("Both") } }
            << nothing
            << QStringList { QStringLiteral("Настройка порта BaudRate сохранена как «» и не читается; взято «9600»."),
                             QStringLiteral("Настройка порта DataBits сохранена как «9» и не читается; взято «8»."),
                             QStringLiteral("Настройка порта StopBits сохранена как «3» и не читается; взято «1»."),
                             QStringLiteral("Настройка порта Parity сохранена как «Zero» и не читается; взято «None»."),
                             QStringLiteral("Настройка порта FlowControl сохранена как «Both» и не читается; "
                                            "взято «Custom».") };

    // Custom keeps the flags found, Rts only, so the result equals the empty-file case.
    QTest::newRow("custom flow keeps the lines")
            << QVariantMap { { QStringLiteral("FlowControl"), QStringLiteral("CUSTOM") } } << nothing << none;

    QTest::newRow("no flow control")
            << QVariantMap { { QStringLiteral("FlowControl"), QStringLiteral("none") } }
            << withLines(nothing, 0) << none;

    QTest::newRow("hardware flow control")
            << QVariantMap { { QStringLiteral("FlowControl"), QStringLiteral("Hardware") } }
            << withLines(nothing, Rts | Cts) << none;
}

void TestPortSettings::load_readsStoredTexts()
{
    QFETCH(QVariantMap, stored);
    QFETCH(PortSettings, loaded);
    QFETCH(QStringList, reported);

    storeRaw(stored);
    PortSettings settings = beforeLoad();
    QString error;
    QString replaced;
    QVERIFY2(PortSettingsStore(iniPath()).LoadSettings(settings, &error, &replaced), qPrintable(error));
    QCOMPARE(settings, loaded);
    // The reports are joined with \n in the table's order; no trailing newline follows the last
    // one.
    QCOMPARE(replaced, reported.join(u'\n'));
}

// Each row stores one unreadable value among readable ones that differ from the start values. The
// expected settings are the readable ones with just that field at its start value, and taken is
// the text named in the message.
void TestPortSettings::load_unreadableText_replacedAndReported_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("linesBefore");
    QTest::addColumn<PortSettings>("loaded");
    QTest::addColumn<QString>("taken");

    // The other values stored readable and unlike the start values, so only the named one changes.
    const PortSettings readable = make(QStringLiteral("COM9"), 19200, 777, QSerialPort::Data7, QSerialPort::TwoStop,
                                       QSerialPort::EvenParity, XonIn | XonOut);
    PortSettings s = readable;
    s.baudRate = 9600;
    // The values include 9600.0, a leading space and Customs, which show that a text must match
    // exactly, with no number parsing, trimming or prefix matching. %3 shows that a placeholder
    // inside the stored text appears literally in the message.
    for (const QString &text : { QStringLiteral("1234"), QStringLiteral(""), QStringLiteral("9600.0"),
                                 QStringLiteral(" 9600"), QStringLiteral("Customs"), QStringLiteral("%3") })
        QTest::addRow("BaudRate \"%s\"", qPrintable(text))
                << QStringLiteral("BaudRate") << text << 0 << s << QStringLiteral("9600");
    s = readable;
    s.dataBits = QSerialPort::Data8;
    // Data7 is an enum name, not one of the texts the store writes, so it is refused too.
    for (const QString &text : { QStringLiteral("9"), QStringLiteral("4"), QStringLiteral("0"), QStringLiteral("eight"),
                                 QStringLiteral("Data7") })
        QTest::addRow("DataBits \"%s\"", qPrintable(text))
                << QStringLiteral("DataBits") << text << 0 << s << QStringLiteral("8");
    s = readable;
    s.stopBits = QSerialPort::OneStop;
    // 1,5 with a comma and the enum name OneAndHalfStop are both refused; only the written text
    // 1.5 is read.
    for (const QString &text : { QStringLiteral("3"), QStringLiteral("1,5"), QStringLiteral("0"),
                                 QStringLiteral("OneAndHalfStop") })
        QTest::addRow("StopBits \"%s\"", qPrintable(text))
                << QStringLiteral("StopBits") << text << 0 << s << QStringLiteral("1");
    s = readable;
    s.parity = QSerialPort::NoParity;
    for (const QString &text : { QStringLiteral("Weird"), QStringLiteral("N"), QStringLiteral("0"),
                                 QStringLiteral("NoParity") })
        QTest::addRow("Parity \"%s\"", qPrintable(text))
                << QStringLiteral("Parity") << text << 0 << s << QStringLiteral("None");
    // Flow control takes what the four lines already make, and they stay as they were.
    const std::tuple<int, QString> lines[] { { 0, QStringLiteral("None") },
                                             { Rts | Cts, QStringLiteral("Hardware") },
                                             { XonIn | XonOut, QStringLiteral("Software") },
                                             { Rts | XonOut, QStringLiteral("Custom") } };
    // Every flow-control row is tried over four flag patterns. The flags must come out unchanged,
    // and the message names the summary of those flags: None, Hardware, Software or Custom.
    for (const auto &[before, taken] : lines) {
        for (const QString &text : { QStringLiteral("Both"), QStringLiteral("XonXoff") }) {
            QTest::addRow("FlowControl \"%s\" over %s", qPrintable(text), qPrintable(taken))
                    << QStringLiteral("FlowControl") << text << before << withLines(readable, before) << taken;
        }
    }
}

void TestPortSettings::load_unreadableText_replacedAndReported()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, linesBefore);
    QFETCH(PortSettings, loaded);
    QFETCH(QString, taken);

    QVariantMap stored { { QStringLiteral("Port"), QStringLiteral("COM9") },
                         { QStringLiteral("BaudRate"), QStringLiteral("19200") },
                         { QStringLiteral("DataBits"), QStringLiteral("7") },
                         { QStringLiteral("StopBits"), QStringLiteral("2") },
                         { QStringLiteral("Parity"), QStringLiteral("Even") },
                         { QStringLiteral("FlowControl"), QStringLiteral("Software") } };
    stored.insert(key, text);
    storeRaw(stored);

    // The flags are replaced by linesBefore so the flow-control rows can choose what the existing
    // flags sum up to. For other rows linesBefore is 0, and the stored Software value then turns
    // on both XON/XOFF flags.
    PortSettings settings = withLines(beforeLoad(), linesBefore);
    QString error;
    QString replaced;
    QVERIFY2(PortSettingsStore(iniPath()).LoadSettings(settings, &error, &replaced), qPrintable(error));
    QCOMPARE(settings, loaded);
    // QString::arg with three arguments substitutes in a single pass, so a placeholder inside text
    // is not replaced again.
    QCOMPARE(replaced, QStringLiteral("Настройка порта %1 сохранена как «%2» и не читается; взято «%3».")
                               .arg(key, text, taken));
}

// Each row removes one key. That field then takes its start value with no report, except for
// FlowControl: when it is missing, the flags from beforeLoad(), Rts only, stay as they were.
void TestPortSettings::load_missingValue_startValueUntold_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<PortSettings>("loaded");

    const PortSettings readable = make(QStringLiteral("COM9"), 19200, 777, QSerialPort::Data7, QSerialPort::TwoStop,
                                       QSerialPort::EvenParity, XonIn | XonOut);
    PortSettings s = readable;
    s.port.clear();
    QTest::newRow("Port") << QStringLiteral("Port") << s;
    s = readable;
    s.baudRate = 9600;
    QTest::newRow("BaudRate") << QStringLiteral("BaudRate") << s;
    s = readable;
    s.dataBits = QSerialPort::Data8;
    QTest::newRow("DataBits") << QStringLiteral("DataBits") << s;
    s = readable;
    s.stopBits = QSerialPort::OneStop;
    QTest::newRow("StopBits") << QStringLiteral("StopBits") << s;
    s = readable;
    s.parity = QSerialPort::NoParity;
    QTest::newRow("Parity") << QStringLiteral("Parity") << s;
    QTest::newRow("FlowControl") << QStringLiteral("FlowControl") << withLines(readable, linesOf(beforeLoad()));
}

void TestPortSettings::load_missingValue_startValueUntold()
{
    QFETCH(QString, key);
    QFETCH(PortSettings, loaded);

    QVariantMap stored { { QStringLiteral("Port"), QStringLiteral("COM9") },
                         { QStringLiteral("BaudRate"), QStringLiteral("19200") },
                         { QStringLiteral("DataBits"), QStringLiteral("7") },
                         { QStringLiteral("StopBits"), QStringLiteral("2") },
                         { QStringLiteral("Parity"), QStringLiteral("Even") },
                         { QStringLiteral("FlowControl"), QStringLiteral("Software") } };
    stored.remove(key);
    storeRaw(stored);

    PortSettings settings = beforeLoad();
    QString error;
    // Filled in beforehand, so the empty comparison below proves the load clears replaced rather
    // than leaving old text.
    QString replaced = QStringLiteral("left from before");
    QVERIFY2(PortSettingsStore(iniPath()).LoadSettings(settings, &error, &replaced), qPrintable(error));
    QCOMPARE(settings, loaded);
    QCOMPARE(replaced, QString());
}

void TestPortSettings::store_unwritable_fails_data()
{
    QTest::addColumn<QString>("iniName");
    // Both refuse root too, unlike file permissions.
    QTest::newRow("path under a regular file") << QStringLiteral("file/ComPort.ini");
    QTest::newRow("path is a directory") << QStringLiteral("directory");
}

void TestPortSettings::store_unwritable_fails()
{
    QFETCH(QString, iniName);

    // The regular file and the directory are both made in every row, so each row's path meets an
    // existing obstacle.
    QFile file(m_dir->filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("directory")));

    QString error;
    QVERIFY(!PortSettingsStore(m_dir->filePath(iniName)).StoreSettings(PortSettings(), &error));
    // The error text is fixed and does not depend on which of the two paths failed.
    QCOMPARE(error, QStringLiteral("Failed to store settings"));
}

void TestPortSettings::load_unreadable_failsAndKeepsSettings_data()
{
    // A real file needs content here, so an empty value can stand for the directory case.
    QTest::addColumn<QByteArray>("content"); // empty: the path is a directory
    QTest::addColumn<PortSettings>("kept");

    QTest::newRow("path is a directory") << QByteArray() << beforeLoad();
    QTest::newRow("group header never closed") << QByteArray("[ComPort1\nPort=COM3\n") << beforeLoad();

    // The values before the custom rate are read and stay; those after it are not reached.
    PortSettings custom = beforeLoad();
    custom.port = QStringLiteral("COM5");
    custom.baudRate = PortSettings::CustomRate;
    QTest::newRow("custom without a custom rate")
            << QByteArray("[ComPort1]\nPort=COM5\nBaudRate=custom\nDataBits=7\nParity=Even\n") << custom;
    QTest::newRow("custom rate not a number")
            << QByteArray("[ComPort1]\nPort=COM5\nBaudRate=Custom\nCustomBaudRate=fast\nStopBits=1\n") << custom;
}

void TestPortSettings::load_unreadable_failsAndKeepsSettings()
{
    QFETCH(QByteArray, content);
    QFETCH(PortSettings, kept);

    // This path lies directly in the temporary directory, not under sub, so a directory can be
    // created at exactly this name.
    const QString path = m_dir->filePath(QStringLiteral("ComPort.ini"));
    if (content.isEmpty()) {
        QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("ComPort.ini")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    PortSettings settings = beforeLoad();
    QString error;
    QString replaced = QStringLiteral("left from before");
    // On failure the load returns false, gives the fixed error text, and still leaves replaced
    // empty.
    QVERIFY(!PortSettingsStore(path).LoadSettings(settings, &error, &replaced));
    QCOMPARE(error, QStringLiteral("Failed to load settings"));
    QCOMPARE(settings, kept);
    QCOMPARE(replaced, QString());
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
