// The outputs dialog of a zone, driven through its own buttons, marks and titles.

#include "zonedialogchecks.h"

#include <ui/font/programfont.h>
#include <ui/return/returnform.h>

#include <image/records.h>
#include <model/configuration/configuration.h>
#include <model/pages/marktitles.h>
#include <model/pages/zonemembership.h>

#include <memory>

using namespace Qt::StringLiterals;
using namespace ZoneDialogChecks;

// Outside any namespace: the macro declares the resource library's function where it stands.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

// Record number of module 3's first output channel in the image; offset 0 (output 3000) sits here,
// and 3001 sits at 249.
constexpr int FirstOutputRecord = 248;

// Outputs 3000 and 3001 exist in the image, 4002 in the table only; zone 4's dialog opened
// as the zones page opens it.
class Rig
{
public:
    // The zone every dialog in these tests opens for.
    static constexpr int Zone = 4;

    Rig()
    {
        // Only records 248 and 249 of module 3 get an owner in the image; 4002 has no image
        // record.
        for (const int number : { 0, 1 })
            ChannelRecord(config.image().ChannelRecord(3, FirstOutputRecord + number)).setOwner(3);
        MemTable &outputs = config.mtReturn();
        // Each key is split into module and offset, e.g. 4002 gives module 4, offset 2. All three
        // start unmarked.
        for (const int key : { 3000, 3001, 4002 }) {
            outputs.append();
            outputs.setValue(OutputField::id_dev, key / 1000);
            outputs.setValue(OutputField::offset, key % 1000);
            outputs.setValue(OutputField::id_return, key);
            outputs.setValue(OutputField::boolarea, false);
            outputs.post();
        }
    }

    // Writes the given values into the zone's fields r(1) onward, then prepares the outputs and
    // shows the dialog. Returns false if zone 4 can't be found, or if the window is not exposed.
    bool open(const QVector<int> &fields = {})
    {
        MemTable &zones = config.mtArea();
        if (!zones.locate(ZoneField::id, Zone))
            return false;
        for (int slot = 1; slot <= fields.size(); ++slot)
            zones.setValue(ZoneField::r(slot), fields.at(slot - 1));
        zones.post();
        // prepare runs on the posted zone before the form is built from the outputs.
        outputs.prepare();
        form = std::make_unique<TReturnForm>(config, outputs);
        form->show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    DataGrid *zoneList() const { return form->findChild<DataGrid *>(u"dbgeReturnZone"_s); }
    DataGrid *allList() const { return form->findChild<DataGrid *>(u"dbgeReturnAcc"_s); }

    // A failed check here returns only from this helper; the calling test carries on, and it fails
    // anyway later.
    static void mark(DataGrid *list, int key)
    {
        const int row = rowWith(list, OutputField::id_return, key);
        QVERIFY2(row >= 0, qPrintable(QString::number(key)));
        clickMark(list, row);
        QVERIFY(list->table().visibleValue(row, OutputField::boolarea).toBool());
    }

    // Marks each key in the list of every output, then presses BitBtn1.
    void give(const QList<int> &keys)
    {
        for (const int key : keys)
            mark(allList(), key);
        press(*form, "BitBtn1");
    }

    // Keys in row order; with markedOnly set, only rows whose mark is on.
    static QList<int> keys(const DataGrid *list, bool markedOnly = false)
    {
        QList<int> shown;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (!markedOnly || list->table().visibleValue(row, OutputField::boolarea).toBool())
                shown << list->table().visibleValue(row, OutputField::id_return).toInt();
        }
        return shown;
    }

    // The zone's fields r(1) to r(OutputLinksPerZone), in slot order, zeros included.
    QVector<int> fields()
    {
        QVector<int> keys;
        for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot)
            keys << config.mtArea().asInteger(ZoneField::r(slot));
        return keys;
    }

    // Slots are zero-based here and one-based in fields(); slot 0 is field r(1).
    RecordLink link(int slot) const
    {
        return ConstZoneRecord(std::as_const(config).image().ZoneRecord(Zone)).outputLink(slot);
    }

    Configuration config;
    // Built from config, so it has to come after it.
    ZoneOutputs outputs { config };
    std::unique_ptr<TReturnForm> form;
};

QVector<int> padded(QVector<int> keys)
{
    // Fills the rest with zeros, e.g. {3000, 4002} becomes 3000, 4002 and then zeros up to
    // OutputLinksPerZone.
    keys.resize(Configuration::OutputLinksPerZone);
    return keys;
}

} // namespace

class tst_ReturnForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        installProgramFont();
        initResources();
    }

    void give_data();
    void give();
    void take_theMarkedOutputLeavesTheZone();
    void caption_setAsShown();
    void removeQuestion_changesNothing_data();
    void removeQuestion_changesNothing();
    void markTitle_setsThenClearsEveryMark_data();
    void markTitle_setsThenClearsEveryMark();
    void markTitles_showTheCheckAgain_data();
    void markTitles_showTheCheckAgain();
    void marks_leaveTheListWhereItStandsSideways_data();
    void marks_leaveTheListWhereItStandsSideways();
    void markTitle_draggedBackToItsPlace_changesNoMark_data();
    void markTitle_draggedBackToItsPlace_changesNoMark();
    void frame();
    void layout_data();
    void layout();
    void hints_data();
    void hints();
    void runModal_preparesEveryOutputAndGoesWhenClosed();
};

void tst_ReturnForm::give_data()
{
    QTest::addColumn<QVector<int>>("preset"); // the zone's fields as the dialog opens
    QTest::addColumn<QList<int>>("givenBefore");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QVector<int>>("fields");
    QTest::addColumn<QList<int>>("stillMarked");
    QTest::addColumn<QVector<int>>("linkedModules"); // of the record's first two link slots

    // 4002 still takes a field, but only 3000 gets an image link; it sits at module 3, record 248.
    QTest::newRow("two outputs") << QVector<int>() << QList<int>() << QList<int> { 3000, 4002 }
                                 << padded({ 3000, 4002 }) << QList<int>() << QVector<int> { 3, 0 };
    // Giving an output the zone already has again adds no second field.
    QTest::newRow("an output the zone has") << QVector<int>() << QList<int> { 3000 } << QList<int> { 3000 }
                                            << padded({ 3000 }) << QList<int>() << QVector<int> { 3, 0 };
    // A full zone: every field holds 5000 + slot.
    QVector<int> full;
    for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot)
        full << 5000 + slot;
    // Nothing fits, so the fields stay as they were, 3000 keeps its mark, and no link is written.
    QTest::newRow("a zone with 16 outputs") << full << QList<int>() << QList<int> { 3000 } << full
                                            << QList<int> { 3000 } << QVector<int> { 0, 0 };
}

void tst_ReturnForm::give()
{
    QFETCH(QVector<int>, preset);
    QFETCH(QList<int>, givenBefore);
    QFETCH(QList<int>, marked);
    QFETCH(QVector<int>, fields);
    QFETCH(QList<int>, stillMarked);
    QFETCH(QVector<int>, linkedModules);
    Rig rig;
    QVERIFY(rig.open(preset));
    if (!givenBefore.isEmpty())
        rig.give(givenBefore);

    rig.give(marked);

    QCOMPARE(rig.fields(), fields);
    QCOMPARE(Rig::keys(rig.allList(), true), stillMarked);
    QCOMPARE(Rig::keys(rig.allList()), (QList<int> { 3000, 3001, 4002 }));
    QList<int> listed; // the zone's outputs the table has
    // The zone's list shows only the fields that are in the table, in field order; the 500x values
    // are left out.
    for (const int key : fields) {
        if (key == 3000 || key == 3001 || key == 4002)
            listed << key;
    }
    QCOMPARE(Rig::keys(rig.zoneList()), listed);
    for (int slot = 0; slot < linkedModules.size(); ++slot)
        QCOMPARE(rig.link(slot).module, linkedModules.at(slot));
    // The record is checked only when a link was written.
    if (linkedModules.first() != 0)
        QCOMPARE(rig.link(0).record, FirstOutputRecord);
}

void tst_ReturnForm::take_theMarkedOutputLeavesTheZone()
{
    Rig rig;
    QVERIFY(rig.open());
    rig.give({ 3000, 3001 });
    // 3001 went to the second slot, so its link points to record 249.
    QCOMPARE(rig.link(1).record, FirstOutputRecord + 1);
    Rig::mark(rig.zoneList(), 3000);

    press(*rig.form, "BitBtn2");

    // The emptied slot becomes 0, and 3001 keeps its slot, so the fields aren't closed up.
    QCOMPARE(rig.fields(), padded({ 0, 3001 }));
    QCOMPARE(Rig::keys(rig.zoneList()), QList<int> { 3001 });
    QCOMPARE(Rig::keys(rig.zoneList(), true), QList<int>());
    // Taking an output from the zone leaves it in the list of every output.
    QCOMPARE(Rig::keys(rig.allList()), (QList<int> { 3000, 3001, 4002 }));
    QCOMPARE(rig.link(0).module, 0);
    QCOMPARE(rig.link(1).module, 3);
    QCOMPARE(rig.link(1).record, FirstOutputRecord + 1);
}

void tst_ReturnForm::caption_setAsShown()
{
    Configuration config;
    ZoneOutputs outputs(config);
    // Zone 5 is made current without a Rig, so the table has no outputs.
    QVERIFY(config.mtArea().locate(ZoneField::id, 5));
    TReturnForm form(config, outputs);
    // The caption is empty until the form is shown and is set from the current zone.
    QCOMPARE(form.windowTitle(), QString());
    form.show();
    QCOMPARE(form.windowTitle(), u"Зона 5 "_s);
}

void tst_ReturnForm::removeQuestion_changesNothing_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << u"&Yes"_s;
    QTest::newRow("no") << u"&No"_s;
}

void tst_ReturnForm::removeQuestion_changesNothing()
{
    QFETCH(QString, answer);
    Rig rig;
    QVERIFY(rig.open());
    rig.give({ 3000, 3001 });
    Rig::mark(rig.zoneList(), 3001);
    Rig::mark(rig.allList(), 4002);
    // The image bytes from before the question; the checks below show neither answer changes
    // anything.
    const QByteArray image = rig.config.image().Bytes();

    SeenBox seen;
    answerNextBox(answer, &seen);
    press(*rig.form, "BitBtn3");

    QCOMPARE(seen.className, u"QMessageBox"_s);
    QCOMPARE(seen.title, u"Warning"_s);
    QCOMPARE(seen.icon, QMessageBox::Warning);
    QCOMPARE(seen.text, u"Вы действительно хотите удалить выделенные выходы ???"_s);
    QCOMPARE(seen.buttons, (QStringList { u"&No"_s, u"&Yes"_s }));
    // The dialog stays open after either answer.
    QVERIFY(rig.form->isVisible());
    QCOMPARE(rig.config.image().Bytes(), image);
    QCOMPARE(rig.fields(), padded({ 3000, 3001 }));
    QCOMPARE(Rig::keys(rig.zoneList(), true), QList<int> { 3001 });
    QCOMPARE(Rig::keys(rig.allList()), (QList<int> { 3000, 3001, 4002 }));
    QCOMPARE(Rig::keys(rig.allList(), true), QList<int> { 4002 });
}

void tst_ReturnForm::markTitle_setsThenClearsEveryMark_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("the zone's outputs") << u"dbgeReturnZone"_s;
    QTest::newRow("every output") << u"dbgeReturnAcc"_s;
}

void tst_ReturnForm::markTitle_setsThenClearsEveryMark()
{
    QFETCH(QString, list);
    Rig rig;
    QVERIFY(rig.open());
    rig.give({ 3000, 3001 });
    DataGrid *grid = rig.form->findChild<DataGrid *>(list);
    // The list whose marks must not change.
    DataGrid *other = grid == rig.zoneList() ? rig.allList() : rig.zoneList();
    clickMark(grid, 0);
    clickMark(other, 1);
    const QVector<bool> untouched = marks(other, OutputField::boolarea);
    const int rows = grid->model()->rowCount();

    clickMarkTitle(grid);
    // After setting every mark the title shows a cross; after clearing them it shows the check
    // again.
    QCOMPARE(markTitleIcon(grid), MarkTitles::Cross);
    QCOMPARE(marks(grid, OutputField::boolarea), QVector<bool>(rows, true));
    clickMarkTitle(grid);
    QCOMPARE(markTitleIcon(grid), MarkTitles::Check);
    QCOMPARE(marks(grid, OutputField::boolarea), QVector<bool>(rows, false));

    QCOMPARE(markTitleIcon(other), MarkTitles::Check);
    QCOMPARE(marks(other, OutputField::boolarea), untouched);
}

void tst_ReturnForm::markTitles_showTheCheckAgain_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("given") << u"BitBtn1"_s;
    QTest::newRow("taken") << u"BitBtn2"_s;
    QTest::newRow("closed") << u"close"_s;
}

void tst_ReturnForm::markTitles_showTheCheckAgain()
{
    QFETCH(QString, how);
    Rig rig;
    QVERIFY(rig.open());
    // Both titles are switched to the cross before the action.
    for (DataGrid *grid : { rig.zoneList(), rig.allList() }) {
        clickMarkTitle(grid);
        QCOMPARE(markTitleIcon(grid), MarkTitles::Cross);
    }
    // Giving, taking or closing each puts the check back on both titles.
    if (how == u"close")
        rig.form->close();
    else
        press(*rig.form, qPrintable(how));
    QCOMPARE(markTitleIcon(rig.zoneList()), MarkTitles::Check);
    QCOMPARE(markTitleIcon(rig.allList()), MarkTitles::Check);
}

void tst_ReturnForm::marks_leaveTheListWhereItStandsSideways_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<bool>("title"); // the mark title, or one row's mark

    // One row with a row mark and one with the title, for each list: four rows in all.
    for (const QString &list : { u"dbgeReturnZone"_s, u"dbgeReturnAcc"_s }) {
        QTest::addRow("%s: a mark", qPrintable(list)) << list << false;
        QTest::addRow("%s: the mark title", qPrintable(list)) << list << true;
    }
}

// Narrowed until it scrolls sideways, a list stays where it stands when a mark is set.
void tst_ReturnForm::marks_leaveTheListWhereItStandsSideways()
{
    QFETCH(QString, list);
    QFETCH(bool, title);
    Rig rig;
    QVERIFY(rig.open());
    rig.give({ 3000, 3001 });
    DataGrid *grid = rig.form->findChild<DataGrid *>(list);
    // Halving the width makes the list scroll sideways.
    grid->resize(grid->width() / 2, grid->height());
    QScrollBar *across = grid->horizontalScrollBar();
    QVERIFY(across->maximum() > 0);
    across->setValue(across->maximum());
    // The last row is not the current row, so the mark can't be set by moving the current row
    // there.
    const int row = grid->model()->rowCount() - 1; // not the current row
    QVERIFY(row > 0);

    if (title)
        clickMarkTitle(grid);
    else
        clickMarkInSight(grid, row);

    QVERIFY(grid->table().visibleValue(row, OutputField::boolarea).toBool());
    // The list must stay scrolled fully to the right.
    QCOMPARE(across->value(), across->maximum());
}

void tst_ReturnForm::markTitle_draggedBackToItsPlace_changesNoMark_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("the zone's outputs") << u"dbgeReturnZone"_s;
    QTest::newRow("every output") << u"dbgeReturnAcc"_s;
}

void tst_ReturnForm::markTitle_draggedBackToItsPlace_changesNoMark()
{
    QFETCH(QString, list);
    Rig rig;
    QVERIFY(rig.open());
    rig.give({ 3000, 3001 });
    DataGrid *grid = rig.form->findChild<DataGrid *>(list);
    clickMark(grid, 0);
    const QVector<bool> before = marks(grid, OutputField::boolarea);

    // The title is dragged and dropped back where it started, which counts as no click.
    dragMarkTitleBack(grid);
    QCOMPARE(markTitleIcon(grid), MarkTitles::Check);
    QCOMPARE(marks(grid, OutputField::boolarea), before);
}

void tst_ReturnForm::frame()
{
    Rig rig;
    // Zone 4 is located without posting or preparing anything, because only the window frame is
    // checked.
    QVERIFY(rig.config.mtArea().locate(ZoneField::id, 4));
    TReturnForm form(rig.config, rig.outputs);
    QCOMPARE(form.objectName(), u"ReturnForm"_s);
    checkFrame(form, QSize(754, 631));
}

void tst_ReturnForm::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("dbgeReturnZone") << u"dbgeReturnZone"_s << QRect(3, 10, 744, 273);
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << QRect(7, 289, 56, 53);
    QTest::newRow("BitBtn2") << u"BitBtn2"_s << QRect(69, 291, 56, 53);
    QTest::newRow("BitBtn3") << u"BitBtn3"_s << QRect(694, 289, 53, 53);
    QTest::newRow("dbgeReturnAcc") << u"dbgeReturnAcc"_s << QRect(7, 350, 740, 273);
}

void tst_ReturnForm::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    Rig rig;
    // Placement is checked on a form that is never shown.
    const TReturnForm form(rig.config, rig.outputs);
    checkPlace(form, name, geometry);
}

void tst_ReturnForm::hints_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("hint");
    QTest::newRow("BitBtn1") << u"BitBtn1"_s << u"Приписать отмеченые выходы к зоне"_s;
    QTest::newRow("BitBtn2") << u"BitBtn2"_s << u"Удалить отмеченые выходы из зоны"_s;
    QTest::newRow("BitBtn3") << u"BitBtn3"_s << u"Удалить выделеные устройства из списка доступных "_s;
}

void tst_ReturnForm::hints()
{
    QFETCH(QString, name);
    QFETCH(QString, hint);
    Rig rig;
    QWidget opener;
    // The opener is the parent, so checkHint can check the hint as the form shows it.
    const TReturnForm form(rig.config, rig.outputs, &opener);
    checkHint(opener, form, qPrintable(name), hint);
}

void tst_ReturnForm::runModal_preparesEveryOutputAndGoesWhenClosed()
{
    Rig rig;
    // The outputs table starts filtered to one output, yet the dialog must list all three.
    QVERIFY(rig.config.mtReturn().applyFilter(u"id_return=3001"_s)); // as another page left it
    MemTable &zones = rig.config.mtArea();
    QVERIFY(zones.locate(ZoneField::id, 4));
    // Field r(1) gets 4002, so that output is the only one in the zone's list.
    zones.setValue(ZoneField::r(1), 4002);
    zones.post();
    QWidget opener;
    QList<int> inZone;
    QList<int> all;
    QString caption;
    // Records what the window shows while it is open, then closes it, so runModal returns.
    whenModalOpens([&inZone, &all, &caption](QWidget *modal) {
        caption = modal->windowTitle();
        if (const auto *list = modal->findChild<DataGrid *>(u"dbgeReturnZone"_s))
            inZone = Rig::keys(list);
        if (const auto *list = modal->findChild<DataGrid *>(u"dbgeReturnAcc"_s))
            all = Rig::keys(list);
        modal->close();
    });
    TReturnForm::runModal(rig.config, rig.outputs, &opener);
    QCOMPARE(caption, u"Зона 4 "_s);
    QCOMPARE(inZone, QList<int> { 4002 });
    QCOMPARE(all, (QList<int> { 3000, 3001, 4002 }));
    // By the time runModal returns, the window has been removed from the opener.
    QVERIFY(opener.findChildren<TReturnForm *>().isEmpty());
}

QTEST_MAIN(tst_ReturnForm)
#include "tst_returnform.moc"
