/*
 * Tests OutputAssignment, which writes an output's key into a zone's r fields and a matching
 * output link into that zone's image record. Every test works on one Configuration, through the
 * OutputsPage fixture. The fixture fills the image and the output table, takes the available-zone
 * snapshot and makes output 3001 current. Tests then mark rows in the available copy (mtAreaCopy)
 * or in the listed zones (mtArea) and call giveToMarkedZones or takeFromMarkedZones. Table fields,
 * read by fieldsOf, and image links, read by linksOf, are checked separately because either can
 * change without the other.
 */
#include <image/records.h>
#include <model/pages/availablezones.h>
#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/pages/outputassignment.h>
#include <model/pages/pagefilters.h>

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Image channel record of a module's output 0; output n sits at 248 + n, so output 3001 (module 3,
// number 1) links to record 249.
constexpr int FirstOutputRecord = 248;

// Module 3 has outputs 0 and 1 in the image and in the output table (keys 3000, 3001);
// module 4's output 2 is in the table only. The output page is shown, output 3001 current.
struct OutputsPage
{
    // Declared before filters and assignment, which take it in their initializers, so it is
    // constructed first.
    Configuration config;
    PageFilters filters { config };
    OutputAssignment assignment { config };

    OutputsPage()
    {
        // Owning the channel records of module 3's outputs 0 and 1 puts them in the image; module
        // 4 gets none, so key 4002 never yields a link.
        for (const int number : { 0, 1 })
            ChannelRecord(config.image().ChannelRecord(3, FirstOutputRecord + number)).setOwner(3);
        MemTable &outputs = config.mtReturn();
        for (const auto &[module, number] : { std::pair { 3, 0 }, { 3, 1 }, { 4, 2 } }) {
            outputs.append();
            outputs.setValueSilently(OutputField::id_dev, module);
            outputs.setValueSilently(OutputField::offset, number);
            // The key is module * 1000 + number: module 3, number 1 gives 3001.
            outputs.setValueSilently(OutputField::id_return, module * 1000 + number);
            outputs.post();
        }
        // The available zones are the snapshot a load takes.
        config.mtAreaCopy().copyRowsFrom(config.mtArea(), MemTable::Rows::All);
        showOutput(3001);
    }

    void showOutput(int key)
    {
        // Order matters: show the outputs page, move to the key's row, then tell the filters that
        // the output list moved.
        filters.showPage(PageFilters::Outputs);
        config.mtReturn().locate(OutputField::id_return, key);
        filters.outputListFollowed();
    }

    void markAvailable(std::initializer_list<int> zones)
    {
        for (const int zone : zones) {
            // On failure QVERIFY returns from this helper only; the failure is still recorded
            // against the running test.
            QVERIFY(config.mtAreaCopy().locate(ZoneField::id, zone));
            config.mtAreaCopy().setValue(ZoneField::boolarea, true);
            config.mtAreaCopy().post();
        }
    }

    void markListed(std::initializer_list<int> zones)
    {
        for (const int zone : zones) {
            // The zone must be found under mtArea's current filter, so this marks only zones
            // already listed.
            QVERIFY(config.mtArea().locate(ZoneField::id, zone));
            config.mtArea().setValue(ZoneField::boolarea, true);
            config.mtArea().post();
        }
    }

    // The zone's r1 .. r16 as one list, whatever the zone table's filter.
    QVector<int> fieldsOf(int zone)
    {
        MemTable &zones = config.mtArea();
        const QString filter = zones.filter();
        zones.applyFilter(FilterExpressions::zoneById(zone));
        QVector<int> keys;
        for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot)
            keys << zones.asInteger(ZoneField::r(slot));
        // Restoring the saved filter keeps later checks of listedZones and of the filter itself
        // unaffected.
        zones.applyFilter(filter);
        return keys;
    }

    void setFields(int zone, const QVector<int> &keys)
    {
        MemTable &zones = config.mtArea();
        const QString filter = zones.filter();
        zones.applyFilter(FilterExpressions::zoneById(zone));
        // Only the first keys.size() fields are written and the rest keep their values, so
        // setFields(4, {3001, 3000, 3001}) changes r1 to r3 only.
        for (int slot = 1; slot <= keys.size(); ++slot)
            zones.setValue(ZoneField::r(slot), keys.at(slot - 1));
        zones.post();
        zones.applyFilter(filter);
    }

    QVector<RecordLink> linksOf(int zone) const
    {
        // Links whose module is 0 count as empty slots and are skipped, so the result holds only
        // occupied slots, in slot order.
        const ConstZoneRecord record(std::as_const(config).image().ZoneRecord(zone));
        QVector<RecordLink> links;
        for (int slot = 0; slot < ZoneRecord::OutputLinkCount; ++slot) {
            const RecordLink link = record.outputLink(slot);
            if (link.module != 0)
                links << link;
        }
        return links;
    }

    QVector<int> listedZones()
    {
        QVector<int> ids;
        MemTable &zones = config.mtArea();
        // Walks every row under the current filter, then returns to the first row, so calling this
        // moves the table's current row.
        for (zones.first(); !zones.eof(); zones.next())
            ids << zones.asInteger(ZoneField::id);
        zones.first();
        return ids;
    }
};

QVector<int> keys(std::initializer_list<int> first)
{
    // Pads with zeros to OutputLinksPerZone entries, so keys({3001}) is 3001 followed by zeros,
    // the same shape fieldsOf returns.
    QVector<int> all(first);
    all.resize(Configuration::OutputLinksPerZone);
    return all;
}

} // namespace

// Found beside RecordLink, where the comparisons of QTest look.
static bool operator==(const RecordLink &a, const RecordLink &b)
{
    // Only module and record take part in the comparison.
    return a.module == b.module && a.record == b.record;
}

namespace QTest {
template<>
char *toString(const RecordLink &link)
{
    // QTest prints this on a failed comparison, for example (3, 249), and frees the qstrdup buffer
    // itself.
    return qstrdup(qPrintable(u"(%1, %2)"_s.arg(link.module).arg(link.record)));
}
} // namespace QTest

// Each slot builds its own OutputsPage, so no state carries over between tests; each _data slot
// feeds the slot of the same name, one row at a time.
class TestOutputAssignment : public QObject
{
    Q_OBJECT

private slots:
    void give_toMarkedZones();
    void give_passesOverZonesThatCannotTakeIt_data();
    void give_passesOverZonesThatCannotTakeIt();
    void give_withNothingLoaded_changesNothing();
    void give_withNoOutput_onlyClearsMarks();
    void take_fromEveryMarkedZoneAlthoughTheyLeaveTheList();
    void titleButtons_data();
    void titleButtons();
    void availableZones_showTheZonesAsTheyAreNow_data();
    void availableZones_showTheZonesAsTheyAreNow();
    void recordLinks_onlyForOutputsInTheImage_data();
    void recordLinks_onlyForOutputsInTheImage();
};

void TestOutputAssignment::give_toMarkedZones()
{
    OutputsPage page;
    // Zone 9 already uses r1 for 4002, so 3001 has to go into its next free field, r2.
    page.setFields(9, { 4002 });
    page.markAvailable({ 5, 9 });

    page.assignment.giveToMarkedZones();

    QCOMPARE(page.fieldsOf(5), keys({ 3001 }));
    QCOMPARE(page.fieldsOf(9), keys({ 4002, 3001 }));
    // 3001 is module 3, number 1, hence record 248 + 1; zone 9's 4002 adds no link because module
    // 4's outputs are not in the image.
    QCOMPARE(page.linksOf(5), (QVector<RecordLink> { { 3, 249 } }));
    QCOMPARE(page.linksOf(9), (QVector<RecordLink> { { 3, 249 } }));
    // Zone 6 was never marked and stays without links.
    QCOMPARE(page.linksOf(6), QVector<RecordLink>());
    // The zones of the output are listed again, marks gone, both lists on their first row.
    QCOMPARE(page.config.mtArea().filter(), FilterExpressions::zonesHoldingOutput(3001));
    QCOMPARE(page.listedZones(), (QVector<int> { 5, 9 }));
    QCOMPARE(page.config.mtAreaCopy().recNo(), 1);
    MemTable &available = page.config.mtAreaCopy();
    for (available.first(); !available.eof(); available.next())
        QVERIFY(!available.asBoolean(ZoneField::boolarea));
}

void TestOutputAssignment::give_passesOverZonesThatCannotTakeIt_data()
{
    QTest::addColumn<QVector<int>>("before");

    // r1 is free but r2 already holds 3001; the zone has room yet must not take the key a second
    // time.
    QTest::newRow("holds it already") << keys({ 0, 3001 });
    QVector<int> full;
    for (int slot = 1; slot <= 16; ++slot)
        full << 5000 + slot;
    // Keys 5001 to 5016 leave no free field.
    QTest::newRow("all sixteen fields used") << full;
}

void TestOutputAssignment::give_passesOverZonesThatCannotTakeIt()
{
    QFETCH(QVector<int>, before);
    OutputsPage page;
    page.setFields(12, before);
    page.markAvailable({ 12 });

    page.assignment.giveToMarkedZones();

    // Neither case writes a field or a link, yet the zone's available mark is still cleared.
    QCOMPARE(page.fieldsOf(12), before);
    QCOMPARE(page.linksOf(12), QVector<RecordLink>());
    QVERIFY(page.config.mtAreaCopy().locate(ZoneField::id, 12));
    QVERIFY(!page.config.mtAreaCopy().asBoolean(ZoneField::boolarea));
}

void TestOutputAssignment::give_withNothingLoaded_changesNothing()
{
    Configuration config; // no load yet: the available list is empty
    OutputAssignment(config).giveToMarkedZones();
    QVERIFY(config.mtAreaCopy().isEmpty());
    // Samples zones 1, 100, 199 and onward in steps of 99; the first link slot of each must stay
    // empty.
    for (int zone = 1; zone <= Configuration::ZoneCount; zone += 99)
        QCOMPARE(ConstZoneRecord(std::as_const(config).image().ZoneRecord(zone)).outputLink(0).module, 0);
}

void TestOutputAssignment::give_withNoOutput_onlyClearsMarks()
{
    OutputsPage page;
    // An empty key list leaves no output row, so there is no current output to give or take.
    page.config.mtReturn().applyFilter(FilterExpressions::outputsWithKeys({})); // no output current
    page.markAvailable({ 5 });
    MemTable &zones = page.config.mtArea();
    // The empty filter lists every zone, so zone 5 can be located and marked in mtArea too, which
    // gives takeFromMarkedZones a marked row.
    zones.applyFilter(u""_s);
    QVERIFY(zones.locate(ZoneField::id, 5));
    zones.setValue(ZoneField::boolarea, true);
    zones.post();
    // Listing zone 5 alone keeps it as the current row for the take.
    zones.applyFilter(FilterExpressions::zoneById(5));

    page.assignment.giveToMarkedZones();
    page.assignment.takeFromMarkedZones();

    // Both calls leave fields and links empty; the only change is the cleared available mark.
    QCOMPARE(page.fieldsOf(5), keys({}));
    QCOMPARE(page.linksOf(5), QVector<RecordLink>());
    QVERIFY(page.config.mtAreaCopy().locate(ZoneField::id, 5));
    QVERIFY(!page.config.mtAreaCopy().asBoolean(ZoneField::boolarea));
}

void TestOutputAssignment::take_fromEveryMarkedZoneAlthoughTheyLeaveTheList()
{
    OutputsPage page;
    page.markAvailable({ 2, 3, 4, 8 });
    page.assignment.giveToMarkedZones();
    // Giving lists every zone that now holds 3001.
    QCOMPARE(page.listedZones(), (QVector<int> { 2, 3, 4, 8 }));
    page.setFields(4, { 3001, 3000, 3001 }); // held twice: both go

    // Zone 8 is left unmarked and must keep the output.
    page.markListed({ 2, 3, 4 });
    page.assignment.takeFromMarkedZones();

    // Zones 2, 3 and 4 no longer hold 3001, so each drops out of the list once emptied, yet all
    // three are processed.
    QCOMPARE(page.listedZones(), (QVector<int> { 8 }));
    for (const int zone : { 2, 3 }) {
        QCOMPARE(page.fieldsOf(zone), keys({}));
        QCOMPARE(page.linksOf(zone), QVector<RecordLink>());
    }
    // Both copies of 3001 are cleared in place; 3000 stays in r2 and nothing is shifted.
    QCOMPARE(page.fieldsOf(4), keys({ 0, 3000, 0 }));
    QCOMPARE(page.fieldsOf(8), keys({ 3001 }));
    QCOMPARE(page.linksOf(8), (QVector<RecordLink> { { 3, 249 } }));
    // The current row, zone 8, carries no mark after the take.
    QVERIFY(!page.config.mtArea().asBoolean(ZoneField::boolarea));
}

void TestOutputAssignment::titleButtons_data()
{
    QTest::addColumn<bool>("availableList");
    QTest::addColumn<QVector<bool>>("afterFirst");
    QTest::addColumn<QVector<bool>>("afterSecond");

    // Zones 2, 3 and 4 listed (holding the output), zone 3 marked before.
    QTest::newRow("zones of the output: set all, then clear all")
            << false << QVector<bool> { true, true, true } << QVector<bool> { false, false, false };
    // Only zone 3 starts marked, so inverting turns {false, true, false} into {true, false, true}
    // and then back again.
    QTest::newRow("available zones: invert each, twice")
            << true << QVector<bool> { true, false, true } << QVector<bool> { false, true, false };
}

void TestOutputAssignment::titleButtons()
{
    QFETCH(bool, availableList);
    QFETCH(QVector<bool>, afterFirst);
    QFETCH(QVector<bool>, afterSecond);

    OutputsPage page;
    page.markAvailable({ 2, 3, 4 });
    // Giving first lists zones 2, 3 and 4 as holders of the output and clears the available marks,
    // so the marking below starts from a known state.
    page.assignment.giveToMarkedZones();
    MemTable &list = availableList ? page.config.mtAreaCopy() : page.config.mtArea();
    if (availableList)
        list.applyFilter(u"id=2 or id=3 or id=4"_s); // the three rows the rows below name
    QVERIFY(list.locate(ZoneField::id, 3));
    list.setValue(ZoneField::boolarea, true);
    list.post();

    // Each click passes the icon now shown and returns the icon to show next.
    const auto click = [&](int icon) {
        return availableList ? page.assignment.invertAvailableZoneMarks(icon)
                             : page.assignment.toggleZoneMarks(icon);
    };
    const auto marks = [&] {
        QVector<bool> marked;
        for (list.first(); !list.eof(); list.next())
            marked << list.asBoolean(ZoneField::boolarea);
        return marked;
    };
    // TitleCheck comes back as TitleCross and TitleCross as TitleCheck, and the list is left on
    // its first row.
    const int first = click(OutputAssignment::TitleCheck);
    QCOMPARE(first, OutputAssignment::TitleCross);
    QCOMPARE(list.recNo(), 1);
    QCOMPARE(marks(), afterFirst);
    QCOMPARE(click(first), OutputAssignment::TitleCheck);
    QCOMPARE(marks(), afterSecond);
}

using ZoneEdit = std::function<void(MemTable &zones)>;

void TestOutputAssignment::availableZones_showTheZonesAsTheyAreNow_data()
{
    QTest::addColumn<ZoneEdit>("edit");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("state");

    // Shared step that makes zone 5 the current row of the zone table.
    const auto zone5 = [](MemTable &zones) { QVERIFY(zones.locate(ZoneField::id, 5)); };
    QTest::newRow("a name typed") << ZoneEdit([zone5](MemTable &zones) {
        zone5(zones);
        zones.setValue(ZoneField::name, u"СКЛАД"_s);
        zones.post();
    }) << u"СКЛАД"_s << u"Подкл."_s;
    QTest::newRow("a state chosen") << ZoneEdit([zone5](MemTable &zones) {
        zone5(zones);
        // With id_being 1 the copy's bname is expected to read Откл.; with 0 it reads Подкл.
        zones.setValue(ZoneField::id_being, 1);
        zones.post();
    }) << QString() << u"Откл."_s;
    // As an import of names: many rows, one reset.
    QTest::newRow("names set in one batch") << ZoneEdit([](MemTable &zones) {
        // The guard spans all three posts, and zone 5's new name must still reach the copy.
        const MemTable::UpdateGuard update(zones);
        for (const int zone : { 4, 5, 6 }) {
            QVERIFY(zones.locate(ZoneField::id, zone));
            zones.setValue(ZoneField::name, u"ЦЕХ %1"_s.arg(zone));
            zones.post();
        }
    }) << u"ЦЕХ 5"_s << u"Подкл."_s;
}

// Zones are picked there by name: a stale copy would give the output to the wrong zone.
void TestOutputAssignment::availableZones_showTheZonesAsTheyAreNow()
{
    QFETCH(ZoneEdit, edit);
    QFETCH(QString, name);
    QFETCH(QString, state);

    OutputsPage page;
    MemTable &zones = page.config.mtArea();
    // Zeroing every zone's state and taking the snapshot again gives each copied row the same
    // starting bname, Подкл., until an edit changes it.
    zones.fillColumnSilently(ZoneField::id_being, 0);
    page.config.mtAreaCopy().copyRowsFrom(zones, MemTable::Rows::All);
    // Constructed after the snapshot and before any edit, so it exists for every zone edit checked
    // below.
    AvailableZones available(page.config);
    page.markAvailable({ 5, 7 });
    MemTable &copy = page.config.mtAreaCopy();
    // Zone 7 is the copy's current row before the edit.
    QVERIFY(copy.locate(ZoneField::id, 7));

    page.filters.showPage(PageFilters::Zones);
    edit(zones);

    QCOMPARE(copy.asInteger(ZoneField::id), 7); // the list keeps its current row
    // visibleValue counts visible rows from zero here: row 4 is zone 5, row 5 is zone 6 and row 6
    // is zone 7.
    QCOMPARE(copy.visibleValue(4, ZoneField::id).toInt(), 5);
    QCOMPARE(copy.visibleValue(4, ZoneField::name).toString(), name);
    QCOMPARE(copy.visibleValue(4, ZoneField::bname).toString(), state);
    // The marks on zones 5 and 7 survive the refresh, while zone 6 stays unmarked.
    QVERIFY(copy.visibleValue(4, ZoneField::boolarea).toBool());
    QVERIFY(copy.visibleValue(6, ZoneField::boolarea).toBool());
    QVERIFY(!copy.visibleValue(5, ZoneField::boolarea).toBool());
    // The zones' own marks are not the copy's.
    page.filters.showPage(PageFilters::Zones);
    QVERIFY(zones.locate(ZoneField::id, 6));
    zones.setValue(ZoneField::boolarea, true);
    zones.post();
    // Marking zone 6 in mtArea leaves the copy's row 5 unmarked.
    QVERIFY(!copy.visibleValue(5, ZoneField::boolarea).toBool());
}

void TestOutputAssignment::recordLinks_onlyForOutputsInTheImage_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("linked");

    QTest::newRow("in the image") << 3 << 1 << true;
    QTest::newRow("in the table only") << 4 << 2 << false;
    // Only module 3, number 1 has a channel record owned by the fixture; every other row names a
    // number or module the fixture did not put in the image.
    QTest::newRow("number past the outputs") << 3 << 8 << false;
    QTest::newRow("negative number") << 3 << -1 << false;
    QTest::newRow("no module") << 0 << 0 << false;
    QTest::newRow("module past the last") << 17 << 0 << false;
}

void TestOutputAssignment::recordLinks_onlyForOutputsInTheImage()
{
    QFETCH(int, module);
    QFETCH(int, number);
    QFETCH(bool, linked);

    OutputsPage page;
    // The fixture never touches zone 300, so it starts with no links.
    page.assignment.AddReturnToAreaRecord(300, module, number);
    page.assignment.AddReturnToAreaRecord(300, module, number); // once only
    // The record is 248 + number, the same offset as FirstOutputRecord.
    const QVector<RecordLink> expected = linked ? QVector<RecordLink> { { module, 248 + number } }
                                                : QVector<RecordLink>();
    QCOMPARE(page.linksOf(300), expected);

    // Out of zone range: nothing is touched.
    page.assignment.AddReturnToAreaRecord(0, module, number);
    page.assignment.AddReturnToAreaRecord(501, module, number);

    page.assignment.RemoveReturnFromAreaRecord(300, module, number);
    // Removing leaves zone 300 without links whether or not the adds made one.
    QCOMPARE(page.linksOf(300), QVector<RecordLink>());
}

// Runs the slots under a QCoreApplication; the moc include below is needed because the Q_OBJECT
// class is declared in this file.
QTEST_GUILESS_MAIN(TestOutputAssignment)
#include "tst_outputassignment.moc"
