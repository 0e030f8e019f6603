/*
 * Checks describeDifferences, which compares two configurations and returns one Russian line per
 * difference an installer would notice. Each data row carries an Edit and the list of lines
 * expected, in order. The Edit brings two fresh default configurations into their states, mostly
 * through the helpers below that write one record or append detector and output rows. Both
 * data-driven slots run the same body, differences(): it builds the pair, applies the edit, stops
 * if a helper failed, then compares. A last slot checks that a configuration compared with itself
 * yields nothing.
 */
#include "unexpectedwarnings.h"

#include <model/configuration/configuration.h>
#include <model/configuration/configurationdiff.h>

#include <QTest>

#include <functional>

// Brings two fresh configurations into the states to compare.
using Edit = std::function<void(Configuration &before, Configuration &after)>;
// Registers Edit with Qt's meta-type system so it can be a QTest data column and be read back by
// QFETCH.
Q_DECLARE_METATYPE(Edit)

namespace {

// Writes one field of the record at position, counted from 1 as setRecNo counts it, then posts it
// so the change is committed.
void setRowValue(MemTable &table, int position, const QString &field, const QVariant &value)
{
    // On failure QVERIFY2 reports the table name and returns from this helper alone, so the caller
    // keeps running; this is why differences() checks currentTestFailed after the edit.
    QVERIFY2(table.setRecNo(position), qPrintable(table.tableName()));
    table.setValue(field, value);
    table.post();
}

// Zone numbers are passed straight as record positions, so in an unfiltered zone table zone 12 is
// the twelfth record.
void setZone(Configuration &config, int zone, const QString &field, const QVariant &value)
{
    setRowValue(config.mtArea(), zone, field, value);
}

// Appends and posts one detector row at module and address; type goes to id_sen, which the
// expected lines show as the device type (1 unless given). Channel type 1, state 0 and zone 0 are
// fixed, and the serial bytes 0x12 and 0x34 appear in the expected texts as «1234».
void appendDetector(Configuration &config, int module, int address, int type = 1)
{
    MemTable &sensors = config.mtSensor();
    sensors.append();
    sensors.setValue("id_dev", module);
    sensors.setValue("addr", address);
    sensors.setValue("id_sen", type);
    sensors.setValue("id_chan", 1);
    sensors.setValue("id_being", 0);
    sensors.setValue("id_area", 0);
    sensors.setValue("saddrh", 0x12);
    sensors.setValue("saddrl", 0x34);
    sensors.post();
}

// The expected lines name an output module.(offset+1), so offset 2 on module 1 is «Выход 1.3»;
// channel type is fixed at 195 and only the mode varies between rows.
void appendOutput(Configuration &config, int module, int offset, int mode)
{
    MemTable &outputs = config.mtReturn();
    outputs.append();
    outputs.setValue("id_dev", module);
    outputs.setValue("offset", offset);
    outputs.setValue("id_chan", 195);
    outputs.setValue("id_mode", mode);
    outputs.post();
}

// Applies one edit to both sides so a row exists in each and only the later one-sided edit
// differs; rows meant to be matched rather than added are set up this way.
void both(Configuration &before, Configuration &after, const std::function<void(Configuration &)> &edit)
{
    edit(before);
    edit(after);
}

} // namespace

class TestConfigurationDiff : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so a Qt warning the test does not expect fails it.
    void init() { failOnUnexpectedWarnings(); }
    void differences_data();
    void differences();
    void codesAndOutputs_namedAsTheInstallerSeesThem_data();
    void codesAndOutputs_namedAsTheInstallerSeesThem();
    void sameConfiguration_describesNothing();
};

void TestConfigurationDiff::differences_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");

    // Untouched defaults on both sides must give an empty list.
    QTest::newRow("unchanged") << Edit([](Configuration &, Configuration &) {}) << QStringList();

    // Names are stored upper-cased, so lower-case input appears as «СКЛАД» and «ОФИС» in the line.
    QTest::newRow("zone name") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 12, "name", "склад");
        setZone(after, 12, "name", "офис");
    }) << QStringList { "Зона 12: имя «СКЛАД» → «ОФИС»" };
    // Names that differ only by trailing blanks compare equal, so the padding stored in the image
    // produces no line.
    QTest::newRow("trailing blanks the image pads names with") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 12, "name", "СКЛАД");
        setZone(after, 12, "name", "СКЛАД   ");
    }) << QStringList();
    // The filter on the after side hides zone 12 from view, yet the change is still reported: the
    // comparison reads records, not visible rows.
    QTest::newRow("zone hidden by a filter") << Edit([](Configuration &, Configuration &after) {
        setZone(after, 12, "name", "ОФИС");
        QVERIFY(after.mtArea().applyFilter("id=1"));
    }) << QStringList { "Зона 12: имя пусто → «ОФИС»" };
    // State codes are shown by name: 0 reads «Подкл.» and 1 reads «Откл.».
    QTest::newRow("zone state shown as names") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 3, "id_being", 0);
        setZone(after, 3, "id_being", 1);
    }) << QStringList { "Зона 3: состояние «Подкл.» → «Откл.»" };
    // An output link is module*1000 + offset: 1002 is module 1, offset 2, shown «1.3», and 1005 is
    // «1.6». Both sides share r1; only the after side adds r2.
    QTest::newRow("zone output link added") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { setZone(c, 4, "r1", 1002); });
        setZone(after, 4, "r2", 1005);
    }) << QStringList { "Зона 4: выходы «1.3» → «1.3, 1.6»" };
    // The same two links, 1002 and 2003, sit in different r slots on each side; the set of linked
    // outputs is unchanged, so no line is expected.
    QTest::newRow("zone output links in other slots") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 4, "r1", 1002);
        setZone(before, 4, "r2", 2003);
        setZone(after, 4, "r1", 2003);
        setZone(after, 4, "r7", 1002);
    }) << QStringList();

    // Changing module 1's type to 3 drives dependent fields: the chain is cleared, the name
    // follows the type and two input rows are created, each reported on its own line after the
    // module lines.
    QTest::newRow("module type, with what its rules change") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtDev(), 1, "id_name", 3);
    }) << QStringList { "Модуль 1: тип «КЛМ» → «КВ-8»", "Модуль 1: цепь «радиальная цепь» → нет",
                        "Модуль 1: название «КЛМ № 1» → «КВ-8 № 1»", "Вход 1 модуля 1: добавлен",
                        "Вход 2 модуля 1: добавлен" };

    QTest::newRow("detector added") << Edit([](Configuration &, Configuration &after) {
        appendDetector(after, 1, 5);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: добавлен" };
    // Two rows at one module and address are told apart by their order, so the extra row on the
    // after side is channel 2.
    QTest::newRow("second channel of a detector added") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        appendDetector(after, 1, 5);
    }) << QStringList { "Модуль 1, адрес 5, канал 2: добавлен" };
    QTest::newRow("detector removed") << Edit([](Configuration &before, Configuration &) {
        appendDetector(before, 2, 7);
    }) << QStringList { "Модуль 2, адрес 7, канал 1: удалён" };
    // Each side appends the same detectors in opposite order; pairing them by module and address
    // rather than by row leaves nothing to report.
    QTest::newRow("detectors matched by address, not row") << Edit([](Configuration &before, Configuration &after) {
        appendDetector(before, 1, 5);
        appendDetector(before, 1, 6);
        appendDetector(after, 1, 6);
        appendDetector(after, 1, 5);
    }) << QStringList();
    // Only the after side's low serial byte changes, 0x34 to 0x35, read as «1234» → «1235».
    QTest::newRow("detector serial number") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        setRowValue(after.mtSensor(), 1, "saddrl", 0x35);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: серийный номер «1234» → «1235»" };
    // Device types 6 and 7 share the name «КВ-3», so their codes follow in parentheses to keep the
    // change visible.
    QTest::newRow("device types of one name told apart by code") << Edit([](Configuration &before, Configuration &after) {
        appendDetector(before, 1, 5, 6);
        appendDetector(after, 1, 5, 7);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: тип устройства «КВ-3» (6) → «КВ-3» (7)" };

    QTest::newRow("output mode") << Edit([](Configuration &before, Configuration &after) {
        appendOutput(before, 1, 2, 0);
        appendOutput(after, 1, 2, 1);
    }) << QStringList { "Выход 1.3: режим «Пожар» → «Пожаротушение»" };

    // Profile 2's day starts at 00:00 by default; times are printed as hh:mm without quotes.
    QTest::newRow("profile time") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtTempType(), 2, "begin_day", QTime(8, 0));
    }) << QStringList { "Профиль 2: начало дня 00:00 → 08:00" };
    // Row 3 of the event codes holds 572 by default, so writing 573 is one change of its code.
    QTest::newRow("event code") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtRepComm(), 3, "code", 573);
    }) << QStringList { "Код события 3: код 572 → 573" };
    QTest::newRow("input message") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtRepEnt(), 2, "name", "дверь");
    }) << QStringList { "Сообщение 2: текст «ВХІД 1 СПРАЦЮВАВ» → «ДВЕРЬ»" };

    QTest::newRow("registration number") << Edit([](Configuration &, Configuration &after) {
        // Settings change through changeSettings; an empty field reads «пусто» and a filled one is
        // quoted.
        after.changeSettings([&](SystemSettings &s) { s.edNumReg1 = "1234"; });
    }) << QStringList { "Первый регистрационный номер: пусто → «1234»" };
    QTest::newRow("check box") << Edit([](Configuration &, Configuration &after) {
        after.changeSettings([&](SystemSettings &s) { s.ckbFire = true; });
    }) << QStringList { "Реле «ПОЖАР»: нет → да" };
    QTest::newRow("access code") << Edit([](Configuration &, Configuration &after) {
        // Index 2 of the administrator codes is shown as code 3, counting from 1.
        after.changeSettings([&](SystemSettings &s) { s.edAdminPass[2] = "1111"; });
    }) << QStringList { "Код доступа администратора 3: пусто → «1111»" };
    QTest::newRow("dialling mode") << Edit([](Configuration &, Configuration &after) {
        after.changeSettings([&](SystemSettings &s) { s.cbModeAndOr = 1; });
    }) << QStringList { "Режим дозвона (И/ИЛИ): «ИЛИ» → «И»" };
    QTest::newRow("telephone number stored differently, shown alike") << Edit([](Configuration &, Configuration &after) {
        // Both sides display as empty, so the line adds each stored value in parentheses to make
        // the difference visible.
        after.changeSettings([&](SystemSettings &s) { s.edTelNum1Raw = "000000000000000000"; });
    }) << QStringList { "Первый телефонный номер: пусто (запись пусто) → пусто (запись «000000000000000000»)" };

    QTest::newRow("one image byte") << Edit([](Configuration &, Configuration &after) {
        // Bytes that no named field covers are counted in one summary line whose noun agrees with
        // the count: 1 байт, 3 байта.
        after.image().Whole().set(3000, 7);
    }) << QStringList { "Прочие байты образа: отличается 1 байт" };
    QTest::newRow("three image bytes") << Edit([](Configuration &, Configuration &after) {
        for (const int offset : { 3000, 3001, 200000 })
            after.image().Whole().set(offset, 7);
    }) << QStringList { "Прочие байты образа: отличаются 3 байта" };
    QTest::newRow("image bytes behind a named difference") << Edit([](Configuration &, Configuration &after) {
        // With a named setting also changed, the stray byte at 3000 gets no summary line; only the
        // relay change is listed.
        after.image().Whole().set(3000, 7);
        after.changeSettings([&](SystemSettings &s) { s.ckbFire = true; });
    }) << QStringList { "Реле «ПОЖАР»: нет → да" };
}

void TestConfigurationDiff::differences()
{
    QFETCH(Edit, edit);
    QFETCH(QStringList, expected);

    // Each row starts from two fresh default configurations, so the edit is the whole difference.
    Configuration before;
    Configuration after;
    edit(before, after);
    // A helper that failed inside the edit returned only from itself; stopping here keeps the
    // comparison from running on half-built configurations and adding a second, misleading
    // failure.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(describeDifferences(before, after), expected);
}

// Outputs are counted from 1 as the lists count them, and a code is shown by its name,
// or said to have none, never as a bare number.
void TestConfigurationDiff::codesAndOutputs_namedAsTheInstallerSeesThem_data()
{
    // Same column names and types as differences_data, so differences() can fetch them unchanged.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<QStringList>("expected");

    // Disconnecting module 1 clears its type to none and its chain to empty, each reported before
    // the state line.
    QTest::newRow("module switched off") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtDev(), 1, "id_being", 1);
    }) << QStringList { "Модуль 1: тип «КЛМ» → нет", "Модуль 1: цепь «радиальная цепь» → пусто",
                        "Модуль 1: состояние «Подкл.» → «Откл.»" };
    // Module 2 is connected and made type 3 on both sides; setting type 0 on the after side then
    // reports only the type line.
    QTest::newRow("eight-channel module gone") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) {
            setRowValue(c.mtDev(), 2, "id_being", 0);
            setRowValue(c.mtDev(), 2, "id_name", 3);
        });
        setRowValue(after.mtDev(), 2, "id_name", 0);
    }) << QStringList { "Модуль 2: тип «КВ-8» → нет" };
    // A chain code the lists do not name is shown as «без названия» with its code.
    QTest::newRow("chain the lists do not name") << Edit([](Configuration &, Configuration &after) {
        setRowValue(after.mtDev(), 1, "id_tname", 5);
    }) << QStringList { "Модуль 1: цепь «радиальная цепь» → без названия (код 5)" };
    QTest::newRow("zone verification") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 3, "id_verif", 0);
        setZone(after, 3, "id_verif", 2);
    }) << QStringList { "Зона 3: верификация «Без верификации» → «Два извещателя»" };
    QTest::newRow("zone profile") << Edit([](Configuration &before, Configuration &after) {
        setZone(before, 3, "id_temp", 0);
        setZone(after, 3, "id_temp", 2);
    }) << QStringList { "Зона 3: профиль «Отключен» → «Профиль 2»" };
    QTest::newRow("zone driving output 8") << Edit([](Configuration &, Configuration &after) {
        // Links 3007 and 3000 print as «3.8» and «3.1» and are listed in ascending order whichever
        // r slot holds each.
        setZone(after, 5, "r1", 3007);
        setZone(after, 5, "r2", 3000);
    }) << QStringList { "Зона 5: выходы нет → «3.1, 3.8»" };
    QTest::newRow("detector channel type") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        setRowValue(after.mtSensor(), 1, "id_chan", 2);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: тип канала «Дымовой оптический» → «Тепловой»" };
    QTest::newRow("channel type the lists do not name") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        setRowValue(after.mtSensor(), 1, "id_chan", 6);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: тип канала «Дымовой оптический» → без названия (код 6)" };
    QTest::newRow("device type") << Edit([](Configuration &before, Configuration &after) {
        appendDetector(before, 1, 5, 1);
        appendDetector(after, 1, 5, 2);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: тип устройства «ЛОР-1» → «ЛОР-2»" };
    // Heat class names are shown exactly as the lists hold them, inner spacing included.
    QTest::newRow("heat class") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) {
            appendDetector(c, 1, 5);
            setRowValue(c.mtSensor(), 1, "id_chan", 2);
            setRowValue(c.mtSensor(), 1, "id_mode", 0);
        });
        setRowValue(after.mtSensor(), 1, "id_mode", 5);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: режим «A1    ( 65 C )» → «BR   ( 85 C )»" };
    QTest::newRow("detector state") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        setRowValue(after.mtSensor(), 1, "id_being", 1);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: состояние «Подкл.» → «Откл.»" };
    QTest::newRow("detector offset") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendDetector(c, 1, 5); });
        // An appended detector's offset starts empty, so the before side reads «пусто».
        setRowValue(after.mtSensor(), 1, "offset", 3);
    }) << QStringList { "Модуль 1, адрес 5, канал 1: смещение пусто → 3" };
    // Offset 0 is the module's first output, here «2.1».
    QTest::newRow("first output") << Edit([](Configuration &before, Configuration &after) {
        appendOutput(before, 2, 0, 0);
        appendOutput(after, 2, 0, 2);
    }) << QStringList { "Выход 2.1: режим «Пожар» → «Оповещение»" };
    // Offset 7 is the eighth output, «2.8»; a row present only before is reported as removed.
    QTest::newRow("output 8 removed") << Edit([](Configuration &before, Configuration &) {
        appendOutput(before, 2, 7, 0);
    }) << QStringList { "Выход 2.8: удалён" };
    QTest::newRow("output channel type and state") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendOutput(c, 2, 4, 0); });
        setRowValue(after.mtReturn(), 1, "id_chan", 196);
        setRowValue(after.mtReturn(), 1, "id_being", 1);
    }) << QStringList { "Выход 2.5: тип канала «Выход с контролем» → «Выход пожаротушения»",
                        "Выход 2.5: состояние пусто → «Откл.»" };
    // id_return is printed in the same module.output form as the row's own label: 2004 → «2.5»,
    // 2005 → «2.6».
    QTest::newRow("output key") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) { appendOutput(c, 2, 4, 0); });
        setRowValue(before.mtReturn(), 1, "id_return", 2004);
        setRowValue(after.mtReturn(), 1, "id_return", 2005);
    }) << QStringList { "Выход 2.5: выход «2.5» → «2.6»" };
    // Module 4 is made type 3 on both sides, which creates its two inputs; the after side then
    // changes input 2's message and state, and the state line comes first.
    QTest::newRow("input message and state") << Edit([](Configuration &before, Configuration &after) {
        both(before, after, [](Configuration &c) {
            setRowValue(c.mtDev(), 4, "id_being", 0);
            setRowValue(c.mtDev(), 4, "id_name", 3);
        });
        setRowValue(after.mtEntrance(), 2, "id_repent", 3);
        setRowValue(after.mtEntrance(), 2, "id_being", 1);
    }) << QStringList { "Вход 2 модуля 4: состояние «Подкл.» → «Откл.»",
                        "Вход 2 модуля 4: сообщение «ВХІД 0 СПРАЦЮВАВ» → «ВХІД 2 СПРАЦЮВАВ»" };
}

void TestConfigurationDiff::codesAndOutputs_namedAsTheInstallerSeesThem()
{
    // QFETCH inside differences() reads the current row of this slot's data, whose columns share
    // names and types with differences_data.
    differences();
}

void TestConfigurationDiff::sameConfiguration_describesNothing()
{
    Configuration config;
    // Two identical rows at one address check that duplicates pair with themselves instead of
    // showing as a second channel added.
    appendDetector(config, 1, 5);
    appendDetector(config, 1, 5);
    setZone(config, 7, "name", "ОФИС");
    // The same object on both sides must yield no line at all.
    QCOMPARE(describeDifferences(config, config), QStringList());
}

QTEST_GUILESS_MAIN(TestConfigurationDiff)
#include "tst_configurationdiff.moc"
