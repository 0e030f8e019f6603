/*
 * Checks how PageFilters rewrites the filters of the zone, device and output tables when a page is
 * shown and when a leading list's current row moves. Each case seeds a Configuration through
 * prepare, then drives showPage, a ...ListFollowed call or a SetFilter... call. It then compares
 * the three tables' filter strings, filtered flags and record counts. The comparisons are exact
 * string matches, so the spacing inside each expression is part of what is checked.
 */
#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/pages/pagefilters.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// No page produces these expressions, so wherever a row still expects one of them, the page must
// have left that table's filter untouched.
const QString KeptZones = u"id=99"_s;
const QString KeptDevices = u"id_area =99"_s;
const QString KeptOutputs = u"id_return=99"_s;

// Zones 1 and 7 hold outputs (7 holds 3002 before 3001 in field order), module 3 is
// current, and every filter is one no page sets, so what a page leaves alone shows.
void prepare(Configuration &config)
{
    MemTable &zones = config.mtArea();
    zones.locate(ZoneField::id, 1);
    zones.setValue(ZoneField::r(3), 4001);
    zones.locate(ZoneField::id, 7);
    zones.setValue(ZoneField::r(2), 3002);
    zones.setValue(ZoneField::r(5), 3001);
    MemTable &outputs = config.mtReturn();
    // Each key carries its module in the thousands: 3001 and 3002 belong to module 3, and 4001 to
    // module 4. The modules page relies on this.
    for (const int key : { 3001, 3002, 4001 }) {
        outputs.append();
        outputs.setValue(OutputField::id_dev, key / 1000);
        outputs.setValue(OutputField::id_return, key);
    }
    // leadingLists_followTheirCurrentRow steps once from this row and expects to land on module 4.
    config.mtDev().locate(ModuleField::addr, 3);

    zones.applyFilter(KeptZones);
    config.mtSensor().applyFilter(KeptDevices);
    outputs.applyFilter(KeptOutputs);
}

} // namespace

class TestPageFilters : public QObject
{
    Q_OBJECT

private slots:
    void pageControlChange_data();
    void pageControlChange();
    void leadingLists_followTheirCurrentRow();
    void noCurrentRow_readsAsZero();
    void argumentNamingNoExpression_reappliesTheTablesOwn();
};

void TestPageFilters::pageControlChange_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("zones");
    QTest::addColumn<QString>("devices");
    QTest::addColumn<QString>("outputs");

    // Showing every zone makes zone 1 current; the lists below follow it.
    QTest::newRow("zones") << 0 << u""_s << u"id_area =1"_s << u"id_return=4001"_s;
    // The modules page filters devices and outputs alike on the current module and leaves the
    // zones alone.
    QTest::newRow("modules") << 1 << KeptZones << u"id_dev =3"_s << u"id_dev =3"_s;
    // Showing every output makes the first current; the zones follow it.
    QTest::newRow("outputs") << 2 << FilterExpressions::zonesHoldingOutput(3001) << KeptDevices << u""_s;
    // Pages 3 to 5 change none of the three filters.
    QTest::newRow("inputs") << 3 << KeptZones << KeptDevices << KeptOutputs;
    QTest::newRow("system") << 4 << KeptZones << KeptDevices << KeptOutputs;
    QTest::newRow("communicator") << 5 << KeptZones << KeptDevices << KeptOutputs;
}

void TestPageFilters::pageControlChange()
{
    QFETCH(int, page);
    QFETCH(QString, zones);
    QFETCH(QString, devices);
    QFETCH(QString, outputs);

    Configuration config;
    prepare(config);
    // A temporary PageFilters is enough here, because showPage leaves its result in the
    // configuration's tables.
    PageFilters(config).showPage(page);

    QCOMPARE(config.mtArea().filter(), zones);
    QCOMPARE(config.mtSensor().filter(), devices);
    QCOMPARE(config.mtReturn().filter(), outputs);
    // Each table must also end up filtered, including the empty expression the outputs page
    // writes.
    QVERIFY(config.mtArea().isFiltered() && config.mtSensor().isFiltered() && config.mtReturn().isFiltered());
}

void TestPageFilters::leadingLists_followTheirCurrentRow()
{
    Configuration config;
    prepare(config);
    PageFilters filters(config);

    filters.showPage(PageFilters::Zones);
    QVERIFY(config.mtArea().locate(ZoneField::id, 7));
    filters.zoneListFollowed();
    QCOMPARE(config.mtSensor().filter(), u"id_area =7"_s);
    // Zone 7's two outputs are joined with or. recordCount then confirms that both rows pass.
    QCOMPARE(config.mtReturn().filter(), u"id_return=3002 or id_return=3001"_s);
    QCOMPARE(config.mtReturn().recordCount(), 2);
    QCOMPARE(config.mtArea().asInteger(ZoneField::id), 7); // the leading list stays where it is

    filters.showPage(PageFilters::Modules);
    config.mtDev().next();
    filters.moduleListFollowed();
    QCOMPARE(config.mtSensor().filter(), u"id_dev =4"_s);
    QCOMPARE(config.mtReturn().filter(), u"id_dev =4"_s);
    QCOMPARE(config.mtReturn().recordCount(), 1);

    filters.showPage(PageFilters::Outputs);
    QCOMPARE(config.mtArea().recordCount(), 1); // zone 7 holds 3001
    config.mtReturn().locate(OutputField::id_return, 4001);
    filters.outputListFollowed();
    // Output 4001 is current, so the zones are narrowed to those holding it. Zone 1, which holds
    // it in r(3), becomes the current zone.
    QCOMPARE(config.mtArea().filter(), FilterExpressions::zonesHoldingOutput(4001));
    QCOMPARE(config.mtArea().asInteger(ZoneField::id), 1);
    QCOMPARE(config.mtReturn().asInteger(OutputField::id_return), 4001);
}

void TestPageFilters::noCurrentRow_readsAsZero()
{
    Configuration config; // no outputs at all
    PageFilters filters(config);
    filters.showPage(PageFilters::Outputs);
    // Output 0 is the empty field, so every zone with a free field is listed.
    QCOMPARE(config.mtArea().filter(), FilterExpressions::zonesHoldingOutput(0));
    // Each of the ZoneCount zones passes, so each fresh zone has at least one empty output field.
    QCOMPARE(config.mtArea().recordCount(), Configuration::ZoneCount);

    // No zone current: its outputs are none, and its devices those of zone 0.
    config.mtArea().applyFilter(FilterExpressions::zoneById(0));
    // Argument 1 of SetFilterSensor and argument 3 of SetFilterReturn pick the zone-based
    // expressions, built here from zone number 0.
    filters.SetFilterSensor(1);
    filters.SetFilterReturn(3);
    QCOMPARE(config.mtSensor().filter(), u"id_area =0"_s);
    QCOMPARE(config.mtReturn().filter(), u"id_return=0"_s);
}

void TestPageFilters::argumentNamingNoExpression_reappliesTheTablesOwn()
{
    Configuration config;
    prepare(config);
    // Filtering is switched off so the final check shows that the setters turn it back on.
    config.mtArea().setFiltered(false);
    config.mtSensor().setFiltered(false);
    config.mtReturn().setFiltered(false);

    PageFilters filters(config);
    filters.SetFilterArea(0);
    filters.SetFilterSensor(3);
    filters.SetFilterReturn(1);

    QCOMPARE(config.mtArea().filter(), KeptZones);
    QCOMPARE(config.mtSensor().filter(), KeptDevices);
    QCOMPARE(config.mtReturn().filter(), KeptOutputs);
    QVERIFY(config.mtArea().isFiltered() && config.mtSensor().isFiltered() && config.mtReturn().isFiltered());
    // Zone 99 exists but no output carries 99, so the re-applied filters really narrow the rows.
    QCOMPARE(config.mtArea().recordCount(), 1);
    QCOMPARE(config.mtReturn().recordCount(), 0);
}

QTEST_GUILESS_MAIN(TestPageFilters)
#include "tst_pagefilters.moc"
