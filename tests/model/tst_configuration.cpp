/*
 * Tests a Configuration as it stands after construction, along with what is built on it. Covered
 * are the contents of its start-up tables, the names in the reference tables, fields shown through
 * lookups and computed serial numbers, copy tables that mirror their source tables' fields,
 * notices of settings changes, UnsavedChanges tracking, and the FilterExpressions strings together
 * with the rows they select. Every test builds its own Configuration, so no state carries over
 * between tests. Table-driven cases pick a table from a small array by matching its tableName
 * against the data column.
 */
#include "unexpectedwarnings.h"

#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/configuration/unsavedchanges.h>

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

// Registers the edit callback type so it can be a QTest data column (the Edit alias below).
Q_DECLARE_METATYPE(std::function<void(Configuration &)>)

class TestConfiguration : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so any warning a test did not expect fails it.
    void init() { failOnUnexpectedWarnings(); }
    void referenceNames_data();
    void referenceNames();
    void startup_zones();
    void startup_modules_data();
    void startup_modules();
    void startup_fixedLists();
    void startup_imageIsAllZeros();
    void lookups_throughConfigurationTables_data();
    void lookups_throughConfigurationTables();
    void serialText_data();
    void serialText();
    void copyTables_shareTheFieldsOfTheirTable();
    void settingsChanges_areAnnouncedOnlyWhenSomethingChanged();
    void unsavedChanges_data();
    void unsavedChanges();
    void unsavedChanges_keptAfterASave();
    void filterExpressions_data();
    void filterExpressions();
    void filterExpressions_selectTheIntendedRows();
};

void TestConfiguration::referenceNames_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");

    // Expected names are exact, including trailing spaces and runs of spaces. An empty expected
    // name means the code has no row.
    QTest::newRow("state off") << "mtBeing" << 1 << "Откл.";
    QTest::newRow("verification 2") << "mtVeriff" << 2 << "Два извещателя";
    QTest::newRow("profile 4") << "mtTemp" << 4 << "Профиль 4";
    QTest::newRow("output mode 2") << "mtMode" << 2 << "Оповещение";
    QTest::newRow("module type 3") << "mtDevType" << 3 << "КВ-8";
    QTest::newRow("module type 0 has no row") << "mtDevType" << 0 << "";
    QTest::newRow("chain 0") << "mtTypeChain" << 0 << "кольцевая цепь";
    QTest::newRow("chain 2 has no row") << "mtTypeChain" << 2 << "";
    // "B", six spaces, then the temperature: the spacing of the stored name is kept as it is.
    QTest::newRow("heat class B") << "mtTypeMode" << 2 << "B      ( 85 C )";
    QTest::newRow("heat class A1R keeps trailing space") << "mtTypeMode" << 3 << "A1R ( 65 C ) ";
    QTest::newRow("heat channel keeps trailing space") << "mtChanType" << 2 << "Тепловой ";
    // Code 16 is loop 1 of the channel types, with two spaces; code 31 is loop 16. The device
    // table's loop name at 345 has only one space.
    QTest::newRow("channel loop with two spaces") << "mtChanType" << 16 << "Аналоговый  ШС1";
    QTest::newRow("channel loop 16") << "mtChanType" << 31 << "Аналоговый  ШС16";
    QTest::newRow("channel type 6 has no row") << "mtChanType" << 6 << "";
    QTest::newRow("channel 196") << "mtChanType" << 196 << "Выход пожаротушения";
    QTest::newRow("device loop with one space") << "mtSensorType" << 16 << "Аналоговый ШС1";
    QTest::newRow("device 10") << "mtSensorType" << 10 << "ППКП Ворсен - 16П";
}

void TestConfiguration::referenceNames()
{
    QFETCH(QString, table);
    QFETCH(int, code);
    QFETCH(QString, name);

    const ReferenceTables &references = ReferenceTables::instance();
    const ReferenceTable *tables[] = { &references.mtBeing, &references.mtVeriff,
                                       &references.mtTemp, &references.mtMode,
                                       &references.mtDevType, &references.mtTypeChain,
                                       &references.mtTypeMode, &references.mtChanType,
                                       &references.mtSensorType };
    const auto found = std::find_if(std::begin(tables), std::end(tables),
                                    [&](const ReferenceTable *t) { return t->tableName() == table; });
    QVERIFY(found != std::end(tables));
    // A code with no row gives a null QVariant, whose string is empty; the next check tells a
    // missing row apart from a stored empty name.
    QCOMPARE((*found)->name(code).toString(), name);
    QCOMPARE((*found)->name(code).isNull(), name.isEmpty());
    // A null key finds no name in any table.
    QVERIFY((*found)->name(QVariant()).isNull());
}

void TestConfiguration::startup_zones()
{
    Configuration config;
    MemTable &zones = config.mtArea();
    QCOMPARE(zones.rowCount(), 500);
    QCOMPARE(zones.fields().size(), 27);
    // The cursor starts on the first row, and record numbers count from 1.
    QCOMPARE(zones.recNo(), 1);
    QCOMPARE(zones.asInteger("id"), 1);

    QVERIFY(zones.locate("id", 500));
    QCOMPARE(zones.asString("num"), QStringLiteral("Зона 500")); // exactly the field's 8 characters
    QCOMPARE(zones.asInteger("id_return"), 0);
    // The marking flag starts with a value, while the name, state and every output slot start
    // null.
    QVERIFY(!zones.isNull("boolarea"));
    QVERIFY(zones.isNull("name"));
    QVERIFY(zones.isNull("id_being"));
    QVERIFY(zones.isNull("r1"));
    // The state name is shown through the state key, so a null id_being shows an empty string.
    QCOMPARE(zones.asString("bname"), QString());
}

void TestConfiguration::startup_modules_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("typeName");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("state");

    // Only module 1 starts typed and labelled, and connected: state 0 is shown as "Подкл.".
    // Modules 2 to 16 are untyped and disconnected, with state 1 shown as "Откл.".
    QTest::newRow("module 1") << 1 << 2 << "КЛМ" << "КЛМ № 1" << 0;
    QTest::newRow("module 2") << 2 << 0 << "" << "" << 1;
    QTest::newRow("module 7") << 7 << 0 << "" << "" << 1;
    QTest::newRow("module 16") << 16 << 0 << "" << "" << 1;
}

void TestConfiguration::startup_modules()
{
    QFETCH(int, module);
    QFETCH(int, type);
    QFETCH(QString, typeName);
    QFETCH(QString, label);
    QFETCH(int, state);

    Configuration config;
    MemTable &modules = config.mtDev();
    QCOMPARE(modules.rowCount(), 16);
    QCOMPARE(modules.recNo(), 1);
    QVERIFY(modules.setRecNo(module));
    QCOMPARE(modules.asInteger("addr"), module);
    QVERIFY(!modules.isNull("id_name")); // 0, not empty: a type the grid and the build can show
    QCOMPARE(modules.asInteger("id_name"), type);
    QCOMPARE(modules.asString("name"), typeName);
    QCOMPARE(modules.asInteger("id_tname"), 1);
    // Every module starts with chain type 1, shown through the chain reference table.
    QCOMPARE(modules.asString("tname"), QStringLiteral("радиальная цепь"));
    QCOMPARE(modules.asString("mname"), label);
    QCOMPARE(modules.asInteger("id_being"), state);
    QCOMPARE(modules.asString("bname"), state ? QStringLiteral("Откл.") : QStringLiteral("Подкл."));
    // Inputs start empty, even though modules exist.
    QCOMPARE(config.mtEntrance().rowCount(), 0);
}

void TestConfiguration::startup_fixedLists()
{
    Configuration config;
    MemTable &codes = config.mtRepComm();
    QCOMPARE(codes.rowCount(), 27);
    // Reading a field before any move gives the first row, here code 329.
    QCOMPARE(codes.asInteger("code"), 329);
    QCOMPARE(codes.asString("name"), QStringLiteral("Обнаружение совпадения"));
    codes.setRecNo(4);
    QCOMPARE(codes.asString("name"), QStringLiteral("Отключение реле \"НЕИСПРАВНОСТЬ\""));
    codes.setRecNo(7);
    // Rows 7 and 20 carry the same code 627, so codes in this list are not unique.
    QCOMPARE(codes.asInteger("code"), 627);
    codes.setRecNo(20);
    QCOMPARE(codes.asInteger("code"), 627);
    codes.setRecNo(27);
    QCOMPARE(codes.asInteger("code"), 634);
    QCOMPARE(codes.asString("name"), QStringLiteral("Отключение выхода комуникатора"));

    MemTable &messages = config.mtRepEnt();
    QCOMPARE(messages.rowCount(), 4);
    messages.setRecNo(4);
    QCOMPARE(messages.asInteger("id"), 4);
    QCOMPARE(messages.asString("name"), QStringLiteral("ВХІД 3 СПРАЦЮВАВ"));

    MemTable &profiles = config.mtTempType();
    QCOMPARE(profiles.rowCount(), 4);
    profiles.setRecNo(3);
    QCOMPARE(profiles.asInteger("id"), 3);
    // The day and night start times of the profiles start at midnight.
    QCOMPARE(profiles.asTime("begin_day"), QTime(0, 0));
    QCOMPARE(profiles.asTime("begin_night"), QTime(0, 0));

    // These tables hold no rows at start-up.
    for (MemTable *table : { &config.mtAreaCopy(), &config.mtSensor(), &config.mtSensorCopy(),
                             &config.mtReturn(), &config.mtReturnCopy(), &config.mtEntrance(),
                             &config.mtSensorNew() })
        QVERIFY2(table->rowCount() == 0, qPrintable(table->tableName()));
}

void TestConfiguration::startup_imageIsAllZeros()
{
    const Configuration config;
    // The settings image starts as SettingsImage::Size zero bytes.
    QCOMPARE(config.image().Bytes(), QByteArray(SettingsImage::Size, '\0'));
}

void TestConfiguration::lookups_throughConfigurationTables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("keyField");
    QTest::addColumn<QVariant>("key");
    QTest::addColumn<QString>("lookupField");
    QTest::addColumn<QString>("shown");

    // The name of a device is shown through its id_sen key. Keys 6 and 7 both show "КВ-3", and so
    // does key 195 in the found devices' list.
    QTest::newRow("device short label") << "mtSensor" << "id_sen" << QVariant(6) << "name" << "КВ-3";
    QTest::newRow("device 7 same label") << "mtSensor" << "id_sen" << QVariant(7) << "name" << "КВ-3";
    QTest::newRow("output 195 label") << "mtSensorNew" << "id_sen" << QVariant(195) << "name" << "КВ-3";
    QTest::newRow("device module label") << "mtSensor" << "id_dev" << QVariant(1) << "mname" << "КЛМ № 1";
    // Module 2 has no label, and key 40 names no module among the 16, so both show an empty
    // string.
    QTest::newRow("unlabelled module") << "mtSensor" << "id_dev" << QVariant(2) << "mname" << "";
    QTest::newRow("missing module") << "mtReturn" << "id_dev" << QVariant(40) << "mname" << "";
    // A null key shows an empty string rather than failing.
    QTest::newRow("empty key") << "mtSensor" << "id_chan" << QVariant() << "cname" << "";
    QTest::newRow("output mode") << "mtReturn" << "id_mode" << QVariant(1) << "mode" << "Пожаротушение";
    QTest::newRow("input message") << "mtEntrance" << "id_repent" << QVariant(2) << "rname"
                                   << "ВХІД 1 СПРАЦЮВАВ";
    // For an input, id 2 shows the type name "КЛМ" and id 3 shows nothing.
    QTest::newRow("input module type") << "mtEntrance" << "id" << QVariant(2) << "mname" << "КЛМ";
    QTest::newRow("input of absent type") << "mtEntrance" << "id" << QVariant(3) << "mname" << "";
}

void TestConfiguration::lookups_throughConfigurationTables()
{
    QFETCH(QString, table);
    QFETCH(QString, keyField);
    QFETCH(QVariant, key);
    QFETCH(QString, lookupField);
    QFETCH(QString, shown);

    Configuration config;
    MemTable *tables[] = { &config.mtSensor(), &config.mtSensorNew(), &config.mtReturn(),
                           &config.mtEntrance() };
    MemTable *target = *std::find_if(std::begin(tables), std::end(tables),
                                     [&](MemTable *t) { return t->tableName() == table; });
    // A fresh row is appended so the key has a row to be written into.
    target->append();
    target->setValueSilently(keyField, key);
    QCOMPARE(target->asString(lookupField), shown);
}

void TestConfiguration::serialText_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QVariant>("high");
    QTest::addColumn<QVariant>("low");
    QTest::addColumn<QString>("text");

    // Device tables show only the low byte saddrl, as four uppercase hex digits: high 0x12 and low
    // 0x34 give "0034", and the high byte is ignored.
    QTest::newRow("device shows low byte") << "mtSensor" << QVariant(0x12) << QVariant(0x34) << "0034";
    QTest::newRow("device low 10") << "mtSensor" << QVariant() << QVariant(10) << "000A";
    QTest::newRow("copy low 255") << "mtSensorCopy" << QVariant() << QVariant(255) << "00FF";
    // With both bytes null, the shown number is "0000".
    QTest::newRow("output empty") << "mtReturn" << QVariant() << QVariant() << "0000";
    // The found devices' list shows the whole saddrh value instead: 0x1234 gives "1234", and 0xab
    // with low 7 gives "00AB", so its low byte is ignored.
    QTest::newRow("found device shows whole number") << "mtSensorNew" << QVariant(0x1234)
                                                     << QVariant() << "1234";
    QTest::newRow("found device small") << "mtSensorNew" << QVariant(0xab) << QVariant(7) << "00AB";
}

void TestConfiguration::serialText()
{
    QFETCH(QString, table);
    QFETCH(QVariant, high);
    QFETCH(QVariant, low);
    QFETCH(QString, text);

    Configuration config;
    MemTable *tables[] = { &config.mtSensor(), &config.mtSensorCopy(), &config.mtReturn(),
                           &config.mtSensorNew() };
    MemTable *target = *std::find_if(std::begin(tables), std::end(tables),
                                     [&](MemTable *t) { return t->tableName() == table; });
    target->append();
    target->setValue("saddrh", high);
    target->setValue("saddrl", low);
    QCOMPARE(target->asString("snum"), text);
}

void TestConfiguration::copyTables_shareTheFieldsOfTheirTable()
{
    Configuration config;
    const auto names = [](const MemTable &table) {
        QStringList list;
        for (const FieldDef &field : table.fields())
            list << field.name;
        return list;
    };
    // Field names are compared as ordered lists, so each copy table must have the same fields in
    // the same order as its source.
    QCOMPARE(names(config.mtAreaCopy()), names(config.mtArea()));
    QCOMPARE(names(config.mtSensorCopy()), names(config.mtSensor()));
    QCOMPARE(names(config.mtReturnCopy()), names(config.mtReturn()));
    const auto shownFields = [](const MemTable &table) {
        // Fields marked internal are left out of this count. Device and output tables each have 22
        // fields that are not internal.
        return std::count_if(table.fields().cbegin(), table.fields().cend(),
                             [](const FieldDef &field) { return !field.internal; });
    };
    QCOMPARE(shownFields(config.mtSensor()), 22);
    QCOMPARE(shownFields(config.mtReturn()), 22);

    // The copy receives all 500 zones with their values, as shown by zone 500's label.
    config.mtAreaCopy().copyRowsFrom(config.mtArea());
    QCOMPARE(config.mtAreaCopy().rowCount(), 500);
    QVERIFY(config.mtAreaCopy().locate("id", 500));
    QCOMPARE(config.mtAreaCopy().asString("num"), QStringLiteral("Зона 500"));
}

void TestConfiguration::settingsChanges_areAnnouncedOnlyWhenSomethingChanged()
{
    Configuration config;
    QSignalSpy changed(&config.notices(), &ConfigurationNotices::settingsChanged);

    // changeSettings passes on whatever the callback returns (7 here) and announces the change
    // once.
    const int returned = config.changeSettings([](SystemSettings &s) {
        s.ud6 = 12;
        return 7;
    });
    QCOMPARE(returned, 7);
    QCOMPARE(config.settings().ud6, 12);
    QCOMPARE(changed.size(), 1);

    // A callback that returns nothing is accepted too. Writing the value the setting already
    // holds, or setting equal settings, announces nothing.
    config.changeSettings([](SystemSettings &s) { s.ud6 = 12; });
    config.setSettings(config.settings());
    QCOMPARE(changed.size(), 1);

    SystemSettings other = config.settings();
    // A different admin password makes the settings unequal, so exactly one more notice is sent.
    other.edAdminPass[7] = QStringLiteral("1234");
    config.setSettings(other);
    QCOMPARE(changed.size(), 2);
    QVERIFY(config.settings() == other);
}

using Edit = std::function<void(Configuration &)>;

void TestConfiguration::unsavedChanges_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<bool>("unsaved");

    QTest::newRow("nothing") << Edit([](Configuration &) { }) << false;
    QTest::newRow("a zone name") << Edit([](Configuration &c) {
        c.mtArea().setRecNo(3);
        c.mtArea().setValue(ZoneField::name, QStringLiteral("СКЛАД"));
    }) << true;
    // A change that is undone counts as no change, so what is compared is the content, not the
    // number of edits made.
    QTest::newRow("a profile changed and changed back") << Edit([](Configuration &c) {
        c.mtTempType().setRecNo(2);
        const QVariant before = c.mtTempType().value(ProfileField::begin_day);
        c.mtTempType().setValue(ProfileField::begin_day, QTime(7, 10));
        c.mtTempType().setValue(ProfileField::begin_day, before);
    }) << false;
    QTest::newRow("a module's state") << Edit([](Configuration &c) {
        c.mtDev().setRecNo(2);
        c.mtDev().setValue(ModuleField::id_being, 0);
    }) << true;
    QTest::newRow("a setting") << Edit([](Configuration &c) {
        c.changeSettings([](SystemSettings &s) { s.ckbFire = true; });
    }) << true;
    // A single byte of the image at offset 150000, with nothing else changed, counts as an unsaved
    // change.
    QTest::newRow("an image byte alone") << Edit([](Configuration &c) { c.image().Whole().set(150000, 1); }) << true;
    // Filtering and moving the cursor are not changes to the configuration.
    QTest::newRow("a filter and the cursor") << Edit([](Configuration &c) {
        c.mtArea().applyFilter(QStringLiteral("id = 7"));
        c.mtDev().setRecNo(5);
    }) << false;
    // Zone marks do not count, even after they are posted.
    QTest::newRow("zones marked") << Edit([](Configuration &c) {
        for (const int row : { 3, 40, 499 }) {
            c.mtArea().setRecNo(row);
            c.mtArea().setValue(ZoneField::boolarea, true);
        }
        c.mtArea().post();
    }) << false;
    // Adding a row to the found devices' list does not count.
    QTest::newRow("the found devices' list") << Edit([](Configuration &c) { c.mtSensorNew().append(); }) << false;
    // A replaced notice after an edit clears it: the loaded configuration becomes the new starting
    // point.
    QTest::newRow("an edit, then a replacing load") << Edit([](Configuration &c) {
        c.changeSettings([](SystemSettings &s) { s.ud6 = 3; });
        emit c.notices().replaced();
    }) << false;
}

void TestConfiguration::unsavedChanges()
{
    QFETCH(Edit, edit);
    QFETCH(bool, unsaved);

    Configuration config;
    // The tracker is made before the edit, so what it compares against is the fresh configuration.
    const UnsavedChanges changes(config);
    QVERIFY(!changes.exist());
    edit(config);
    QCOMPARE(changes.exist(), unsaved);
}

void TestConfiguration::unsavedChanges_keptAfterASave()
{
    Configuration config;
    UnsavedChanges changes(config);
    config.changeSettings([](SystemSettings &s) { s.ud7 = 30; });
    QVERIFY(changes.exist());
    // Marking what is kept makes the current state the new starting point, so the settings already
    // changed no longer count.
    changes.markKept();
    QVERIFY(!changes.exist());
    config.changeSettings([](SystemSettings &s) { s.ud7 = 0; });
    QVERIFY(changes.exist()); // back to the start is a change from what was saved
}

void TestConfiguration::filterExpressions_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("expected");

    // The zone filter ORs every output slot, r1 through r16, for the one key.
    QTest::newRow("zones holding an output") << FilterExpressions::zonesHoldingOutput(5003)
            << "r1=5003 or r2=5003 or r3=5003 or r4=5003 or r5=5003 or r6=5003 or r7=5003 or "
               "r8=5003 or r9=5003 or r10=5003 or r11=5003 or r12=5003 or r13=5003 or r14=5003 or "
               "r15=5003 or r16=5003";
    // The spacing differs between forms ("id_area =7" here, "id_area = 7" in the dialog form) and
    // is compared exactly.
    QTest::newRow("devices of a zone") << FilterExpressions::devicesOfZone(7) << "id_area =7";
    QTest::newRow("devices of a zone, dialog") << FilterExpressions::devicesOfZoneInDialog(7)
                                               << "id_area = 7";
    QTest::newRow("devices in no zone") << FilterExpressions::devicesInNoZone() << "id_area = 0";
    QTest::newRow("of a module") << FilterExpressions::ofModule(3) << "id_dev =3";
    QTest::newRow("zone by number") << FilterExpressions::zoneById(12) << "id=12";
    QTest::newRow("outputs of a zone") << FilterExpressions::outputsWithKeys({ 3002, 12007 })
                                       << "id_return=3002 or id_return=12007";
    // An empty key list gives a filter on key 0 instead of an empty expression, which would select
    // every row.
    QTest::newRow("zone without outputs") << FilterExpressions::outputsWithKeys({}) << "id_return=0";
    QTest::newRow("one device channel") << FilterExpressions::deviceChannel(1, 3, 52)
                                        << "(id_chan = 1) and (addr = 3) and (saddrl = 52)";
    // All rows is the empty expression.
    QTest::newRow("all") << FilterExpressions::allRows() << "";
}

void TestConfiguration::filterExpressions()
{
    QFETCH(QString, expression);
    QFETCH(QString, expected);
    QCOMPARE(expression, expected);
}

void TestConfiguration::filterExpressions_selectTheIntendedRows()
{
    Configuration config;
    MemTable &zones = config.mtArea();
    zones.locate("id", 3);
    // Zone 3 holds output 5003 in its last slot and zone 250 in its first; zone 251 holds 5004, so
    // only zones 3 and 250 should pass.
    zones.setValue("r16", 5003);
    zones.locate("id", 250);
    zones.setValue("r1", 5003);
    zones.locate("id", 251);
    zones.setValue("r2", 5004);
    QVERIFY(zones.applyFilter(FilterExpressions::zonesHoldingOutput(5003)));
    // The count and the cursor follow the filter. The cursor stands on the first matching row, and
    // recNo counts within the filtered rows, so zone 250 is number 2.
    QCOMPARE(zones.recordCount(), 2);
    QCOMPARE(zones.asInteger("id"), 3);
    zones.next();
    QCOMPARE(zones.asInteger("id"), 250);
    QCOMPARE(zones.recNo(), 2);

    MemTable &devices = config.mtSensor();
    // Each row is channel, module address, low byte, zone. Only the first row matches channel 1,
    // address 3, low byte 52.
    const int rows[][4] = { { 1, 3, 52, 7 }, { 1, 3, 53, 7 }, { 2, 3, 52, 0 }, { 1, 4, 52, 7 } };
    for (const auto &row : rows) {
        devices.append();
        devices.setValue("id_chan", row[0]);
        devices.setValue("addr", row[1]);
        devices.setValue("saddrl", row[2]);
        devices.setValue("id_area", row[3]);
    }
    QVERIFY(devices.applyFilter(FilterExpressions::deviceChannel(1, 3, 52)));
    QCOMPARE(devices.recordCount(), 1);
    QCOMPARE(devices.asInteger("saddrl"), 52);
    QVERIFY(devices.applyFilter(FilterExpressions::devicesOfZone(7)));
    // Rows 1, 2 and 4 are in zone 7. Row 3, in zone 0, is the only one in no zone, and it has
    // channel 2.
    QCOMPARE(devices.recordCount(), 3);
    QVERIFY(devices.applyFilter(FilterExpressions::devicesInNoZone()));
    QCOMPARE(devices.recordCount(), 1);
    QCOMPARE(devices.asInteger("id_chan"), 2);
}

QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
