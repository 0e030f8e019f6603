/*
 * Checks the bytes ImageBuilder writes into a configuration's settings image. Each test makes a
 * Configuration, adds detector or output rows, changes settings or pre-fills image bytes, builds,
 * then reads bytes at fixed offsets. The channel and device helpers compute where a module's
 * records sit in the image. init runs before each test function, so any warning not expected fails
 * that test. The data-driven tests pair an offset with the exact bytes expected there and compare
 * them as spaced hex, so a mismatch shows byte by byte.
 */
#include "unexpectedwarnings.h"

#include <image/cp1251.h>
#include <model/configuration/configuration.h>
#include <storage/imagebuilder.h>

#include <QTest>

namespace {

// Byte offsets in the image where the channel table and the device table begin.
constexpr int channelTable = 53248;
constexpr int deviceTable = 36864;

// Each module has 3072 bytes of channel records, 256 records of 12 bytes. For example,
// channelOffset(1, 248) = 53248 + 0 + 2976 = 56224.
int channelOffset(int module, int record)
{
    return channelTable + 3072 * (module - 1) + 12 * record;
}

// Each module has 1024 bytes of device records, 128 records of 8 bytes. For example,
// deviceOffset(4, 0) = 36864 + 3072 = 39936.
int deviceOffset(int module, int record)
{
    return deviceTable + 1024 * (module - 1) + 8 * record;
}

// Builds into config.image() itself, so a second call builds over the first result.
QByteArray built(Configuration &config)
{
    ImageBuilder::build(config);
    return config.image().Bytes();
}

// Fills a detector row by field name. zone defaults to 0. The values come back as the bytes
// checked in detectorsAndOutputs.
void appendDetector(Configuration &config, int module, int address, int zone = 0)
{
    MemTable &sensors = config.mtSensor();
    sensors.append();
    sensors.setValueSilently("id_dev", module);
    sensors.setValueSilently("addr", address);
    sensors.setValueSilently("id_sen", 1);
    sensors.setValueSilently("ver", 2);
    sensors.setValueSilently("year", 23);
    sensors.setValueSilently("month", 7);
    sensors.setValueSilently("saddrh", 0x12);
    sensors.setValueSilently("saddrl", 0x34);
    sensors.setValueSilently("id_chan", 1);
    sensors.setValueSilently("id_being", 1);
    sensors.setValueSilently("time", 9);
    sensors.setValueSilently("offset", 5);
    sensors.setValueSilently("id_area", zone);
    sensors.post();
}

// id_return is module * 1000 + number; for example, module 3, output 2 gives 3002.
void appendOutput(Configuration &config, int module, int number, int zone = 0)
{
    MemTable &outputs = config.mtReturn();
    outputs.append();
    outputs.setValueSilently("id_dev", module);
    outputs.setValueSilently("offset", number);
    outputs.setValueSilently("id_chan", 195);
    outputs.setValueSilently("id_mode", 1);
    outputs.setValueSilently("time", 4);
    outputs.setValueSilently("id_being", 0);
    outputs.setValueSilently("index", 6);
    outputs.setValueSilently("id_area", zone);
    outputs.setValueSilently("id_return", module * 1000 + number);
    outputs.post();
}

QByteArray bytesAt(const QByteArray &image, int offset, int size)
{
    // mid stops at the end of the image, so a read past it returns fewer bytes and the comparison
    // fails.
    return image.mid(offset, size);
}

} // namespace

class TestImageBuild : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    void startContents_data();
    void startContents();
    void buildTwice_givesTheSameImage();
    void builtAside_leavesTheImageAsItWas();
    void detectorsAndOutputs_data();
    void detectorsAndOutputs();
    void absentModule_recordsStayCleared();
    void outputsKeepTheirOwnRecord();
    void detectorsKeepTheirOwnRecord_data();
    void detectorsKeepTheirOwnRecord();
    void detectorsOnEveryRecord_noMoreThanTheModuleHolds();
    void eightChannelInputs_reachTheirRecords();
    void channelBytesSevenToEleven_areKept();
    void settings_data();
    void settings();
    void secondApk_setsAndClearsOnlyItsBits();
    void filteredGrids_doNotHideRows();
};

void TestImageBuild::startContents_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // In a new configuration only module 1 is present. Offsets 34, 50 and 66 start 16-byte tables
    // of module type, number and chain, one byte per module.
    QTest::newRow("module 1 type, number, chain") << 34 << QByteArray::fromHex("02");
    QTest::newRow("module 1 number") << 50 << QByteArray::fromHex("01");
    QTest::newRow("module 1 chain") << 66 << QByteArray::fromHex("01");
    QTest::newRow("modules 2..16 absent") << 35 << QByteArray(15, '\0');
    QTest::newRow("modules 2..16 unnumbered") << 51 << QByteArray(15, '\0');
    QTest::newRow("modules 2..16 no chain") << 67 << QByteArray(15, '\0');
    // Zone names are 64-byte slots from offset 4096. Zones 1 to 500 start blank, while the slots
    // for 501 to 512 hold " ЗОНА n" padded with spaces.
    QTest::newRow("zone 1 name blank") << 4096 << QByteArray(64, ' ');
    QTest::newRow("zone 500 name blank") << 4096 + 499 * 64 << QByteArray(64, ' ');
    QTest::newRow("zone slot 501") << 4096 + 500 * 64
                                   << Cp1251::encode(QStringLiteral(" ЗОНА 501")) + QByteArray(55, ' ');
    QTest::newRow("zone slot 512") << 4096 + 511 * 64
                                   << Cp1251::encode(QStringLiteral(" ЗОНА 512")) + QByteArray(55, ' ');
    QTest::newRow("repeated notification off") << 210 << QByteArray::fromHex("0100");
    QTest::newRow("fire relay off") << 202610 << QByteArray::fromHex("01");
    QTest::newRow("fault relay off") << 202814 << QByteArray::fromHex("01");
    QTest::newRow("communicator off") << 203006 << QByteArray::fromHex("01");
    // Event codes are two bytes each from offset 212, with the decimal digits written as hex
    // digits, low byte first: 329 becomes 29 03 and 634 becomes 34 06.
    QTest::newRow("event codes 329, 571") << 212 << QByteArray::fromHex("29037105");
    QTest::newRow("event code 110") << 212 + 2 * 8 << QByteArray::fromHex("1001");
    QTest::newRow("event code 634 last") << 212 + 2 * 26 << QByteArray::fromHex("3406");
    // Input messages are 41-byte slots from offset 344: 40 characters padded with spaces, then a
    // zero.
    QTest::newRow("input message 1") << 344
            << Cp1251::encode(QStringLiteral("ВХІД 0 СПРАЦЮВАВ")) + QByteArray(24, ' ') + QByteArray(1, '\0');
    QTest::newRow("input message 4") << 344 + 3 * 41
            << Cp1251::encode(QStringLiteral("ВХІД 3 СПРАЦЮВАВ")) + QByteArray(24, ' ') + QByteArray(1, '\0');
    // Slot index 4 is the information message.
    QTest::newRow("information message blank") << 344 + 4 * 41 << QByteArray(40, ' ') + QByteArray(1, '\0');
    QTest::newRow("access codes empty") << 82 << QByteArray(120, '\0');
    QTest::newRow("registration and telephone numbers empty") << 4 << QByteArray(22, '\0');
    QTest::newRow("dialling, attempts, tests") << 28 << QByteArray(6, '\0');
    QTest::newRow("day and night at midnight") << 202 << QByteArray(8, '\0');
}

void TestImageBuild::startContents()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    Configuration config;
    QCOMPARE(bytesAt(built(config), offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestImageBuild::buildTwice_givesTheSameImage()
{
    Configuration config;
    appendDetector(config, 1, 3, 7);
    appendOutput(config, 1, 2, 7);
    // Setting a telephone number also takes the settings path through both builds.
    config.changeSettings([&](SystemSettings &s) { s.edTelNum1Raw = QStringLiteral("12B34D0000000000"); });
    const QByteArray first = built(config);
    QCOMPARE(built(config), first);
}

void TestImageBuild::builtAside_leavesTheImageAsItWas()
{
    Configuration config;
    const QByteArray before = config.image().Bytes();
    appendDetector(config, 1, 3, 7);
    config.changeSettings([&](SystemSettings &s) { s.edNumReg1 = QStringLiteral("4321"); });
    // builtAside must leave the stored bytes as they were, differ from them, and equal a real
    // build made afterwards.
    const QByteArray aside = ImageBuilder::builtAside(config);
    QCOMPARE(config.image().Bytes(), before);
    QVERIFY(aside != before);
    QCOMPARE(aside, built(config));
}

void TestImageBuild::detectorsAndOutputs_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QByteArray>("detectorZoneBytes");
    QTest::addColumn<QByteArray>("outputZoneBytes");

    // Zone numbers are two bytes, high byte first: 300 is 01 2c. Zone 501 gives 0000 in the
    // detector record but 01f5 in the output record.
    QTest::newRow("zone 7") << 7 << QByteArray::fromHex("0007") << QByteArray::fromHex("0007");
    QTest::newRow("zone 300") << 300 << QByteArray::fromHex("012c") << QByteArray::fromHex("012c");
    QTest::newRow("zone 500") << 500 << QByteArray::fromHex("01f4") << QByteArray::fromHex("01f4");
    QTest::newRow("zone 501") << 501 << QByteArray::fromHex("0000") << QByteArray::fromHex("01f5");
}

void TestImageBuild::detectorsAndOutputs()
{
    QFETCH(int, zone);
    QFETCH(QByteArray, detectorZoneBytes);
    QFETCH(QByteArray, outputZoneBytes);

    Configuration config;
    appendDetector(config, 1, 3, zone);
    appendOutput(config, 1, 0, zone);
    const QByteArray image = built(config);

    // The only device, at address 3, is device record 1 and channel record 0.
    QCOMPARE(bytesAt(image, deviceOffset(1, 0), 8), QByteArray(8, '\0'));
    // The bytes 17 07 12 34 match year 23, month 7, saddrh 0x12 and saddrl 0x34 from
    // appendDetector.
    QCOMPARE(bytesAt(image, deviceOffset(1, 1), 8).toHex(' '), QByteArray::fromHex("0102170712340000").toHex(' '));
    // The detector's channel record begins with address 3, and the zone's two bytes start at byte
    // 5.
    QCOMPARE(bytesAt(image, channelOffset(1, 0), 9).toHex(' '),
             (QByteArray::fromHex("0301000901") + detectorZoneBytes + QByteArray::fromHex("0005")).toHex(' '));
    QCOMPARE(bytesAt(image, channelOffset(1, 1), 9), QByteArray(9, '\0'));
    // Output 0 lands in record 248, the first record after the 248 detector records. c3 is id_chan
    // 195.
    QCOMPARE(bytesAt(image, channelOffset(1, 248), 9).toHex(' '),
             (QByteArray::fromHex("01c3010400") + outputZoneBytes + QByteArray::fromHex("0600")).toHex(' '));
}

void TestImageBuild::absentModule_recordsStayCleared()
{
    Configuration config;
    for (int record : { 0, 5, 248 }) {
        // Module 4 is absent. Its records are pre-filled with 0x33, and 248 % 128 gives device
        // record 120.
        config.image().ChannelRecord(4, record).write(0, QByteArray(7, '\x33'));
        config.image().DeviceRecord(4, record % 128).write(0, QByteArray(8, '\x33'));
    }
    // Module 4 still has rows, yet the build clears its whole device area and the first seven
    // bytes of each of its 256 channel records.
    appendDetector(config, 4, 2, 1);
    appendOutput(config, 4, 0, 1);
    const QByteArray image = built(config);
    QCOMPARE(bytesAt(image, deviceOffset(4, 0), 1024), QByteArray(1024, '\0'));
    for (int record = 0; record < 256; ++record)
        QCOMPARE(bytesAt(image, channelOffset(4, record), 7), QByteArray(7, '\0'));
}

void TestImageBuild::outputsKeepTheirOwnRecord()
{
    // Output 2 alone: it must stay in record 250, where the zone link slots look for it.
    Configuration config;
    // Puts the cursor on the device row with address 3. Giving it id_being 0 gets module 3's
    // output records written, as the checks below show.
    QVERIFY(config.mtDev().locate("addr", 3));
    config.mtDev().setValue("id_being", 0);
    appendOutput(config, 3, 2);
    appendOutput(config, 3, 8); // no such output: not written anywhere
    const QByteArray image = built(config);
    QCOMPARE(image.at(channelOffset(3, 248)), '\0');
    QCOMPARE(image.at(channelOffset(3, 249)), '\0');
    // 248 + 2 = 250. Byte 8 holds the output's number 2, and records 248, 249 and 251 to 255 stay
    // zero. Output 8 would need record 256, which a module does not have.
    QCOMPARE(image.at(channelOffset(3, 250)), '\3');
    QCOMPARE(image.at(channelOffset(3, 250) + 8), '\2');
    for (int record = 251; record < 256; ++record)
        QCOMPARE(image.at(channelOffset(3, record)), '\0');
}

void TestImageBuild::detectorsKeepTheirOwnRecord_data()
{
    QTest::addColumn<QList<int>>("claims"); // per row in table order: the record it was loaded from, -1 none
    QTest::addColumn<QList<int>>("records"); // where each row lands

    QTest::newRow("none claimed: table order") << QList<int> { -1, -1, -1 } << QList<int> { 0, 1, 2 };
    QTest::newRow("loaded out of address order") << QList<int> { 3, 0, 1, 2 } << QList<int> { 3, 0, 1, 2 };
    // Claims 2 and 0 are kept. Unclaimed rows take the lowest free records in table order: row 0
    // gets 1, row 2 gets 3 and row 4 gets 4.
    QTest::newRow("new rows fill the gaps") << QList<int> { -1, 2, -1, 0, -1 } << QList<int> { 1, 2, 3, 0, 4 };
    // Both rows claim 5. The first keeps it, and the second is treated as new and takes record 0.
    QTest::newRow("a second claim of a record is a new row") << QList<int> { 5, 5 } << QList<int> { 5, 0 };
    // 248 is past the last detector record, 247, so 248, 300 and -5 all act as no claim.
    QTest::newRow("claims beyond the detector records are new rows") << QList<int> { 248, 300, -5 }
                                                                     << QList<int> { 0, 1, 2 };
    QTest::newRow("the last record") << QList<int> { 247, -1 } << QList<int> { 247, 0 };
}

void TestImageBuild::detectorsKeepTheirOwnRecord()
{
    QFETCH(QList<int>, claims);
    QFETCH(QList<int>, records);

    Configuration config;
    for (int row = 0; row < claims.size(); ++row) {
        appendDetector(config, 1, 2 + row);
        // -1 means no claim. The record is set on the row just appended and then posted.
        if (claims.at(row) != -1) {
            config.mtSensor().setValueSilently("record", claims.at(row));
            config.mtSensor().post();
        }
    }
    const QByteArray image = built(config);
    for (int row = 0; row < records.size(); ++row)
        QCOMPARE(quint8(image.at(channelOffset(1, records.at(row)))), 2 + row);
}

void TestImageBuild::detectorsOnEveryRecord_noMoreThanTheModuleHolds()
{
    // 248 claimed records and one new row: the new row has nowhere to go.
    Configuration config;
    // Row r claims record 247 - r with address 2 + r % 128, so every record from 0 to 247 is
    // taken. For example, row 130 claims 117 with address 4.
    for (int record = 0; record < 248; ++record) {
        appendDetector(config, 1, 2 + record % 128);
        config.mtSensor().setValueSilently("record", 247 - record);
        config.mtSensor().post();
    }
    appendDetector(config, 1, 9);
    const QByteArray image = built(config);
    for (int record = 0; record < 248; ++record)
        QCOMPARE(quint8(image.at(channelOffset(1, record))), 2 + (247 - record) % 128);
    // The extra row with address 9 finds no free detector record and is not put into record 248,
    // where outputs begin.
    QCOMPARE(image.at(channelOffset(1, 248)), '\0');
}

void TestImageBuild::eightChannelInputs_reachTheirRecords()
{
    Configuration config;
    QVERIFY(config.mtDev().locate("addr", 6));
    // The device at address 6 gets id_being 0 and id_name 3. The check below finds 3 in module 6's
    // type byte at 34 + 5.
    config.mtDev().setValue("id_being", 0);
    config.mtDev().setValue("id_name", 3);
    MemTable &inputs = config.mtEntrance();
    // The filter leaves the input with num 2 as the current row, and the values are written to it.
    QVERIFY(inputs.applyFilter("num=2"));
    inputs.setValue("id_repent", 4);
    inputs.setValue("level", 1);
    inputs.setValue("id_being", 1);
    const QByteArray image = built(config);
    // Record 254 holds 01 00 00 in bytes 2 to 4, and record 255 holds 04 01 01, matching id_repent
    // 4, level 1 and id_being 1.
    QCOMPARE(bytesAt(image, channelOffset(6, 254) + 2, 3).toHex(' '), QByteArray::fromHex("010000").toHex(' '));
    QCOMPARE(bytesAt(image, channelOffset(6, 255) + 2, 3).toHex(' '), QByteArray::fromHex("040101").toHex(' '));
    QCOMPARE(image.at(34 + 5), '\3');
}

void TestImageBuild::channelBytesSevenToEleven_areKept()
{
    Configuration config;
    // Bytes 7 to 11 are written first, then bytes 0 to 6. The build clears 0 to 6 for absent
    // module 2 and leaves 7 to 11 as they were.
    config.image().ChannelRecord(2, 10).write(7, QByteArray::fromHex("0a0b0c0d0e"));
    config.image().ChannelRecord(2, 10).write(0, QByteArray::fromHex("01020304050607"));
    const QByteArray image = built(config);
    QCOMPARE(bytesAt(image, channelOffset(2, 10), 12).toHex(' '),
             QByteArray::fromHex("000000000000000a0b0c0d0e").toHex(' '));
}

void TestImageBuild::settings_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // Registration numbers are two bytes of decimal digits read as hex digits, low byte first:
    // 1234 gives 34 12.
    QTest::newRow("registration 1234") << "edNumReg1" << QVariant("1234") << 4 << QByteArray::fromHex("3412");
    QTest::newRow("registration not a number") << "edNumReg2" << QVariant("12x") << 6 << QByteArray::fromHex("0000");
    // Anything but plain ASCII digits gives zero: spaces, a sign, a hex prefix or digits from
    // another script.
    for (const char *text : { " 12", "12 ", "+12", "-12", "0x12", "١٢" }) {
        QTest::addRow("registration \"%s\" is no number", text)
                << "edNumReg1" << QVariant(QString::fromUtf8(text)) << 4 << QByteArray::fromHex("0000");
        QTest::addRow("attempts \"%s\" is no number", text)
                << "edCount" << QVariant(QString::fromUtf8(text)) << 29 << QByteArray::fromHex("00");
    }
    // Telephone numbers are 9 bytes at offsets 8 and 17. Symbols are taken two at a time as hex
    // bytes, and the rest is zero-filled.
    QTest::newRow("pulse number") << "edTelNum1Raw" << QVariant("12B34C5D00000000") << 8
                                  << QByteArray::fromHex("12b34c5d0000000000");
    QTest::newRow("tone number") << "edTelNum2Raw" << QVariant("E12D000000000000") << 17
                                 << QByteArray::fromHex("e12d00000000000000");
    // A pair holding a symbol that is not hex zeroes the whole number.
    QTest::newRow("bad symbol pair") << "edTelNum1Raw" << QVariant("1G3") << 8
                                     << QByteArray::fromHex("000000000000000000");
    // Traced pairs: "-3", "+3" and " 3" each give 00, and "12" gives 12, so the result is 00 00 00
    // 12.
    QTest::newRow("signed or blank pairs give 0") << "edTelNum1Raw" << QVariant("-3+3 312") << 8
                                                  << QByteArray::fromHex("000000120000000000");
    // With -1 the build leaves the 0x77 pre-fill in place.
    QTest::newRow("no item chosen keeps the stored mode") << "cbModeAndOr" << QVariant(-1) << 28
                                                          << QByteArray::fromHex("77");
    QTest::newRow("mode И") << "cbModeAndOr" << QVariant(1) << 28 << QByteArray::fromHex("01");
    // 123 is read as 0x0123, and only the low byte 23 is stored at 29.
    QTest::newRow("attempts 123 low byte") << "edCount" << QVariant("123") << 29 << QByteArray::fromHex("23");
    // 300 is 0x12c, and only the low byte 2c is stored.
    QTest::newRow("first test hour 300") << "ud6" << QVariant(300) << 30 << QByteArray::fromHex("2c");
    QTest::newRow("first test minute") << "ud7" << QVariant(45) << 31 << QByteArray::fromHex("2d");
    // 24 hours gives 1440 = 0x05a0, stored low byte first.
    QTest::newRow("interval 24 hours") << "ud8" << QVariant(24) << 32 << QByteArray::fromHex("a005");
    // Access codes are 10-byte slots from offset 82, so admin code 3 sits at 82 + 2 * 10 = 102.
    // The digits are ASCII, and the rest of the slot is zero.
    QTest::newRow("admin code 3") << "edAdminPass3" << QVariant("12345") << 102
                                  << QByteArray::fromHex("31323334350000000000");
    QTest::newRow("master code 4, ten digits") << "edMasterPass4" << QVariant("0123456789") << 192
                                               << QByteArray("0123456789");
    // The message gets a leading space, is uppercased and is padded with spaces to 40 characters,
    // then a zero.
    QTest::newRow("information message") << "edInfMessage" << QVariant("Тест") << 344 + 4 * 41
            << Cp1251::encode(QStringLiteral(" ТЕСТ")) + QByteArray(35, ' ') + QByteArray(1, '\0');
    // Forty characters come out as the leading space plus the first 39.
    QTest::newRow("information message keeps 39") << "edInfMessage" << QVariant(QString(40, u'a'))
            << 344 + 4 * 41 << QByteArray(" ") + QByteArray(39, 'A') + QByteArray(1, '\0');
    // A box that is on writes 00; off writes 01, as in startContents.
    QTest::newRow("repeated notification on") << "ckbNotiv" << QVariant(true) << 210 << QByteArray::fromHex("00");
    QTest::newRow("fire relay on") << "ckbFire" << QVariant(true) << 202610 << QByteArray::fromHex("00");
    QTest::newRow("fault relay on") << "ckbNeisp" << QVariant(true) << 202814 << QByteArray::fromHex("00");
    QTest::newRow("communicator on") << "ckbComm" << QVariant(true) << 203006 << QByteArray::fromHex("00");
}

void TestImageBuild::settings()
{
    QFETCH(QString, control);
    QFETCH(QVariant, value);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);

    Configuration config;
    const QHash<QString, std::function<void(SystemSettings &)>> setters {
        { "edNumReg1", [&](SystemSettings &s) { s.edNumReg1 = value.toString(); } },
        { "edNumReg2", [&](SystemSettings &s) { s.edNumReg2 = value.toString(); } },
        { "edTelNum1Raw", [&](SystemSettings &s) { s.edTelNum1Raw = value.toString(); } },
        { "edTelNum2Raw", [&](SystemSettings &s) { s.edTelNum2Raw = value.toString(); } },
        { "cbModeAndOr", [&](SystemSettings &s) { s.cbModeAndOr = value.toInt(); } },
        { "edCount", [&](SystemSettings &s) { s.edCount = value.toString(); } },
        { "ud6", [&](SystemSettings &s) { s.ud6 = value.toInt(); } },
        { "ud7", [&](SystemSettings &s) { s.ud7 = value.toInt(); } },
        { "ud8", [&](SystemSettings &s) { s.ud8 = value.toInt(); } },
        { "edAdminPass3", [&](SystemSettings &s) { s.edAdminPass[2] = value.toString(); } },
        { "edMasterPass4", [&](SystemSettings &s) { s.edMasterPass[3] = value.toString(); } },
        { "edInfMessage", [&](SystemSettings &s) { s.edInfMessage = value.toString(); } },
        { "ckbNotiv", [&](SystemSettings &s) { s.ckbNotiv = value.toBool(); } },
        { "ckbFire", [&](SystemSettings &s) { s.ckbFire = value.toBool(); } },
        { "ckbNeisp", [&](SystemSettings &s) { s.ckbNeisp = value.toBool(); } },
        { "ckbComm", [&](SystemSettings &s) { s.ckbComm = value.toBool(); } },
    };
    QVERIFY(setters.contains(control));
    // The bytes are pre-filled with 0x77, so a build that skips them fails the comparison.
    config.image().Whole().write(offset, QByteArray(bytes.size(), '\x77')); // must be overwritten
    config.changeSettings(setters.value(control));
    QCOMPARE(bytesAt(built(config), offset, bytes.size()).toHex(' '), bytes.toHex(' '));
}

void TestImageBuild::secondApk_setsAndClearsOnlyItsBits()
{
    Configuration config;
    // Writes 00 80 00 00 40 c0 at system block offset 332 before either build.
    config.image().SystemBlock().write(332, QByteArray::fromHex("0080000040c0"));
    config.changeSettings([&](SystemSettings &s) { s.ckbAPK = true; });
    // With the box on, bytes 0, 1 and 4 become 01, 81 and 02, and bit 0 of byte 5 is set, turning
    // c0 into c1.
    QCOMPARE(bytesAt(built(config), 332, 6).toHex(' '), QByteArray::fromHex("0181000002c1").toHex(' '));
    config.changeSettings([&](SystemSettings &s) { s.ckbAPK = false; });
    // With the box off, only that bit clears; every other byte stays as the first build left it.
    QCOMPARE(bytesAt(built(config), 332, 6).toHex(' '), QByteArray::fromHex("0181000002c0").toHex(' '));
}

void TestImageBuild::filteredGrids_doNotHideRows()
{
    Configuration config;
    appendDetector(config, 1, 2, 5);
    appendDetector(config, 1, 3, 6);
    // The sensor filter hides the detector of zone 5, and the zone filter shows only zone 6, so
    // record 1 of the zones is zone 6.
    QVERIFY(config.mtSensor().applyFilter("id_area =6"));
    QVERIFY(config.mtArea().applyFilter("id=6"));
    QVERIFY(config.mtArea().setRecNo(1));
    config.mtArea().setValue("name", "склад");
    const QByteArray image = built(config);
    // Both detectors are still written, and the name goes uppercased into slot 5, at offset 4096 +
    // 5 * 64.
    QCOMPARE(image.at(channelOffset(1, 0)), '\2');
    QCOMPARE(image.at(channelOffset(1, 1)), '\3');
    QCOMPARE(bytesAt(image, 4096 + 5 * 64, 5), Cp1251::encode(QStringLiteral("СКЛАД")));
}

QTEST_GUILESS_MAIN(TestImageBuild)
#include "tst_imagebuild.moc"
