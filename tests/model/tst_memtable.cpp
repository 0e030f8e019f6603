/*
 * Tests MemTable, an in-memory table walked through a cursor with filter expressions, per-field
 * rules, and calculated and lookup fields, together with the Qt adapters MemTableModel and
 * CurrentRowLink built on it. Most tests build the same six-field schema, fill it through fill
 * (append, setValue, then one post) and read the visible rows back through visibleIds. Table
 * signals are watched through QSignalSpy or the Announcements recorder, and each model is checked
 * by QAbstractItemModelTester on every change. init calls failOnUnexpectedWarnings before each
 * test, and the tests that provoke a warning declare it first with QTest::ignoreMessage.
 */
#include "unexpectedwarnings.h"

#include <model/table/memtable.h>
#include <model/table/currentrowlink.h>
#include <model/table/memtablemodel.h>
#include <model/configuration/referencetables.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

namespace {

// A small table of numbered rows: id, zone, a name with a limit and a mark.
QVector<FieldDef> fixtureFields()
{
    // The field order matters to the model tests: with the default columns, name is column 2, mark
    // 3 and twice 5. twice is computed from id on each read, so it follows id and cannot be
    // written.
    return { FieldDef::integer(QStringLiteral("id")), FieldDef::integer(QStringLiteral("zone")),
             FieldDef::string(QStringLiteral("name"), 5), FieldDef::boolean(QStringLiteral("mark")),
             FieldDef::time(QStringLiteral("at")),
             FieldDef::calculated(QStringLiteral("twice"), 0,
                                  [](const MemTable &table, int row) -> QVariant {
                                      // An empty id reads as 0, so twice gives 0 on a fresh row.
                                      return table.rowValue(row, QStringLiteral("id")).toInt() * 2;
                                  }) };
}

// Ids run 1..n in the order of zones. The single post after the loop and the move to the first row
// leave each test in Browse state on record 1.
void fill(MemTable &table, const QVector<int> &zones)
{
    for (int i = 0; i < zones.size(); ++i) {
        table.append();
        table.setValue(QStringLiteral("id"), i + 1);
        table.setValue(QStringLiteral("zone"), zones.at(i));
    }
    table.post();
    table.first();
}

// The walk leaves the cursor on the last visible row, because next at the end sets eof without
// moving.
QVector<int> visibleIds(MemTable &table)
{
    QVector<int> ids;
    for (table.first(); !table.eof(); table.next())
        ids << table.asInteger(QStringLiteral("id"));
    return ids;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    void filter_showsMatchingRows_data();
    void filter_showsMatchingRows();
    void filter_notUnderstood_keepsPreviousFilter_data();
    void filter_notUnderstood_keepsPreviousFilter();
    void positions_countWithinVisibleRows();
    void next_afterCurrentRowLeavesFilter_visitsEveryRow();
    void appendedRow_leavesFilterOnPost();
    void emptyValues_readAsZeroAndEmptyText();
    void writes_ordinaryRunsRuleWithPreviousValue_silentRunsNone();
    void writes_toLookupOrCalculatedField_areRefused();
    void string_isCutToItsLength();
    void locate_findsFirstVisibleMatch();
    void copyRowsFrom_copiesOnlyVisibleRowsWithoutRules();
    void copyRowsFrom_copyAndSourceChangeApart();
    void fillColumnSilently_setsEveryRowWithoutRules();
    void emptyTable_leavesNoCurrentRow();
    void applyFilter_announcesOneReset();
    void model_followsTableThroughEditsAndFilters();
    void rowChanges_announcedAtTheirVisiblePositions_data();
    void rowChanges_announcedAtTheirVisiblePositions();
    void currentRow_announcedWhenItMoves();
    void model_keepsViewStateWhileRowsAreAppended();
    void appendBehindAndWalks_leaveTheCursorWhereItWas();
    void currentRowLink_keepsGridAndCursorInStep();
    void model_columnsFollowTheirSpecs();
    void model_lookupEditedByKey_keepsNamesakesApart();
};

// The sixth row is appended with an id but no zone. The accepted grammar is field=number with
// optional blanks, chains of "or", and bracketed terms joined by "and". A negative number is
// understood but matches no row here.
void TestMemTable::filter_showsMatchingRows_data()
{
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QVector<int>>("ids");

    // rows: id 1..6 with zones 5, 7, 0, 7, 5003, (empty)
    QTest::newRow("empty expression") << QString() << QVector<int> { 1, 2, 3, 4, 5, 6 };
    QTest::newRow("no spaces") << QStringLiteral("zone=7") << QVector<int> { 2, 4 };
    QTest::newRow("space before equals") << QStringLiteral("zone =7") << QVector<int> { 2, 4 };
    QTest::newRow("spaced") << QStringLiteral("zone = 7") << QVector<int> { 2, 4 };
    QTest::newRow("or chain") << QStringLiteral("zone=5 or zone=5003 or id=3")
                              << QVector<int> { 1, 3, 5 };
    QTest::newRow("bracketed and") << QStringLiteral("(zone = 7) and (id = 4)") << QVector<int> { 4 };
    QTest::newRow("and without match") << QStringLiteral("(zone = 7) and (id = 1)") << QVector<int> {};
    QTest::newRow("empty value reads as 0") << QStringLiteral("zone = 0") << QVector<int> { 3, 6 };
    QTest::newRow("negative number") << QStringLiteral("zone=-1") << QVector<int> {};
}

// recordCount counts only the rows that pass the filter. setFiltered(false) shows all six again
// while the stored expression stays.
void TestMemTable::filter_showsMatchingRows()
{
    QFETCH(QString, expression);
    QFETCH(QVector<int>, ids);

    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 5, 7, 0, 7, 5003 });
    table.append();
    table.setValue(QStringLiteral("id"), 6);
    table.post();

    // applyFilter must both accept the expression and store it, so filter() gives back the exact
    // text, blanks included.
    QVERIFY(table.applyFilter(expression));
    QCOMPARE(table.filter(), expression);
    QCOMPARE(table.recordCount(), ids.size());
    QCOMPARE(visibleIds(table), ids);

    table.setFiltered(false);
    QCOMPARE(table.recordCount(), 6);
}

// Each expression must be refused: an unknown field, "or" and "and" mixed without brackets, a
// value that is not a number, an unbalanced bracket, and a trailing "or".
void TestMemTable::filter_notUnderstood_keepsPreviousFilter_data()
{
    QTest::addColumn<QString>("expression");
    QTest::newRow("unknown field") << QStringLiteral("nosuch=1");
    QTest::newRow("mixed joins") << QStringLiteral("zone=1 or zone=2 and id=3");
    QTest::newRow("not a number") << QStringLiteral("zone=x");
    QTest::newRow("unbalanced bracket") << QStringLiteral("(zone=1");
    QTest::newRow("dangling or") << QStringLiteral("zone=1 or");
}

// fill gives zones 5, 7, 7, so "zone=7" shows ids 2 and 3. setFilter refuses a bad expression and
// keeps the old one.
void TestMemTable::filter_notUnderstood_keepsPreviousFilter()
{
    QFETCH(QString, expression);
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 5, 7, 7 });
    QVERIFY(table.applyFilter(QStringLiteral("zone=7")));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("filter not understood")));
    QVERIFY(!table.setFilter(expression));
    QCOMPARE(table.filter(), QStringLiteral("zone=7"));
    QCOMPARE(visibleIds(table), (QVector<int> { 2, 3 }));

    // Applied, filtered or not: the rows shown, the current row and the filter stay.
    for (const bool filtered : { true, false }) {
        // The loop repeats with the filter switched on and off. A refused applyFilter must leave
        // the filtered flag, the expression, record 2 and the shown rows as they were, and must
        // announce no reset. Each refused call warns once, so each warning is declared inside the
        // loop.
        table.setFiltered(filtered);
        const QVector<int> shown = visibleIds(table);
        QVERIFY(table.setRecNo(2));
        QSignalSpy resets(&table, &MemTable::aboutToReset);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("filter not understood")));
        QVERIFY(!table.applyFilter(expression));
        QCOMPARE(table.isFiltered(), filtered);
        QCOMPARE(table.filter(), QStringLiteral("zone=7"));
        QCOMPARE(table.recNo(), 2);
        QCOMPARE(resets.size(), 0);
        QCOMPARE(visibleIds(table), shown);
    }
}

// zone=1 shows ids 1, 3 and 5 at records 1, 2 and 3, since recNo is 1-based and counts visible
// rows only. Records 0 and 4 are refused, and the last next sets eof while staying on id 5.
void TestMemTable::positions_countWithinVisibleRows()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1, 2, 1, 2, 1 });
    QVERIFY(table.applyFilter(QStringLiteral("zone=1")));

    QCOMPARE(table.recNo(), 1);
    QCOMPARE(table.asInteger(QStringLiteral("id")), 1);
    table.next();
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.asInteger(QStringLiteral("id")), 3);
    QVERIFY(table.setRecNo(3));
    QCOMPARE(table.asInteger(QStringLiteral("id")), 5);
    QVERIFY(!table.setRecNo(4));
    QVERIFY(!table.setRecNo(0));
    table.next();
    QVERIFY(table.eof());
    QCOMPARE(table.asInteger(QStringLiteral("id")), 5);
}

void TestMemTable::next_afterCurrentRowLeavesFilter_visitsEveryRow()
{
    // Clearing the field a filter tests makes the row leave the view; the walk must
    // still reach every row that was listed.
    MemTable table(QStringLiteral("t"), fixtureFields());
    // zone=9 lists ids 1, 2 and 4. Each visited row is set to zone 0 with no post. The test
    // requires next to land on the next listed row even though the current one has just left the
    // view, and the table to be empty afterwards.
    fill(table, { 9, 9, 1, 9 });
    QVERIFY(table.applyFilter(QStringLiteral("zone=9")));

    QVector<int> visited;
    for (table.first(); !table.eof(); table.next()) {
        visited << table.asInteger(QStringLiteral("id"));
        table.setValue(QStringLiteral("zone"), 0);
    }
    QCOMPARE(visited, (QVector<int> { 1, 2, 4 }));
    QVERIFY(table.isEmpty());
}

// The row being inserted counts as visible: recordCount is 2 while in Insert. On post its zone 4
// fails zone=3, so recordCount drops to 1 while rowCount, which counts all stored rows, stays 2.
void TestMemTable::appendedRow_leavesFilterOnPost()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 3 });
    QVERIFY(table.applyFilter(QStringLiteral("zone=3")));

    table.append();
    QCOMPARE(table.state(), MemTable::State::Insert);
    QCOMPARE(table.recordCount(), 2); // shown while being inserted
    table.setValue(QStringLiteral("zone"), 4);
    table.post();
    QCOMPARE(table.state(), MemTable::State::Browse);
    QCOMPARE(table.recordCount(), 1);
    QCOMPARE(table.rowCount(), 2);
}

// On a fresh row every field is null, and the readers give 0, an empty string, false and an
// invalid QTime. Writing 0 makes the field non-null, so isNull separates an empty field from a
// zero, and clearValue makes it null again.
void TestMemTable::emptyValues_readAsZeroAndEmptyText()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    table.append();
    QVERIFY(table.isNull(QStringLiteral("zone")));
    QCOMPARE(table.asInteger(QStringLiteral("zone")), 0);
    QCOMPARE(table.asString(QStringLiteral("name")), QString());
    QCOMPARE(table.asBoolean(QStringLiteral("mark")), false);
    QVERIFY(!table.asTime(QStringLiteral("at")).isValid());

    table.setValue(QStringLiteral("zone"), 0);
    QVERIFY(!table.isNull(QStringLiteral("zone")));
    table.clearValue(QStringLiteral("zone"));
    QVERIFY(table.isNull(QStringLiteral("zone")));
    QCOMPARE(table.asInteger(QStringLiteral("twice")), 0);
}

// The rule reads the new value through the table passed in, so the value is stored before the rule
// runs, and it also gets the value before the write. The first call sees null then 4, the second 4
// then 6. setValueSilently(8) runs no rule, and writing id does not run the rule set on zone.
void TestMemTable::writes_ordinaryRunsRuleWithPreviousValue_silentRunsNone()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    QVector<QPair<QVariant, int>> calls; // previous value, value now
    table.setRule(QStringLiteral("zone"), [&calls](MemTable &t, const QVariant &previous) {
        calls.append({ previous, t.asInteger(QStringLiteral("zone")) });
    });
    table.append();
    table.setValue(QStringLiteral("zone"), 4);
    table.setValue(QStringLiteral("zone"), 6);
    table.setValueSilently(QStringLiteral("zone"), 8);
    table.setValue(QStringLiteral("id"), 1);

    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.at(0).first.isNull());
    QCOMPARE(calls.at(0).second, 4);
    QCOMPARE(calls.at(1).first.toInt(), 4);
    QCOMPARE(calls.at(1).second, 6);
    QCOMPARE(table.asInteger(QStringLiteral("zone")), 8);
}

// Writing a calculated field only warns: twice still reads 2 from id 1.
void TestMemTable::writes_toLookupOrCalculatedField_areRefused()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1 });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("twice is not a data field")));
    table.setValue(QStringLiteral("twice"), 99);
    QCOMPARE(table.asInteger(QStringLiteral("twice")), 2);
}

// name has length 5, so a seven-letter text is cut to its first five letters.
void TestMemTable::string_isCutToItsLength()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    table.append();
    table.setValue(QStringLiteral("name"), QStringLiteral("АБВГДЕЖ"));
    QCOMPARE(table.asString(QStringLiteral("name")), QStringLiteral("АБВГД"));
}

// Zones 4, 8, 8, 4: locate stops at the first match, id 2. A failed locate leaves the cursor where
// it was. Under id=4 only row 4 is visible, so zone 8 is not found although rows 2 and 3 hold it.
void TestMemTable::locate_findsFirstVisibleMatch()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 4, 8, 8, 4 });
    QVERIFY(table.locate(QStringLiteral("zone"), 8));
    QCOMPARE(table.asInteger(QStringLiteral("id")), 2);
    QVERIFY(!table.locate(QStringLiteral("zone"), 5));
    QCOMPARE(table.asInteger(QStringLiteral("id")), 2); // a failed search keeps the row

    QVERIFY(table.applyFilter(QStringLiteral("id=4")));
    QVERIFY(table.locate(QStringLiteral("zone"), 4));
    QCOMPARE(table.asInteger(QStringLiteral("id")), 4);
    QVERIFY(!table.locate(QStringLiteral("zone"), 8));
}

void TestMemTable::copyRowsFrom_copiesOnlyVisibleRowsWithoutRules()
{
    // Source zones 0, 3, 0, with name and mark set on row 3. zone = 0 then shows ids 1 and 3.
    MemTable source(QStringLiteral("source"), fixtureFields());
    fill(source, { 0, 3, 0 });
    source.setRecNo(3);
    source.setValue(QStringLiteral("name"), QStringLiteral("abc"));
    source.setValue(QStringLiteral("mark"), true);
    QVERIFY(source.applyFilter(QStringLiteral("zone = 0")));

    MemTable copy(QStringLiteral("copy"), fixtureFields());
    int ruleCalls = 0;
    copy.setRule(QStringLiteral("zone"), [&ruleCalls](MemTable &, const QVariant &) { ++ruleCalls; });
    fill(copy, { 1, 1, 1, 1 });
    // The counter is reset after fill, so only calls made by copyRowsFrom are counted.
    ruleCalls = 0;

    // The copy's own four rows are replaced, not added to: rowCount becomes 2. Only the source's
    // visible rows come across, with no rule calls, and the source keeps all three rows.
    copy.copyRowsFrom(source);
    QCOMPARE(ruleCalls, 0);
    QCOMPARE(copy.rowCount(), 2);
    QCOMPARE(visibleIds(copy), (QVector<int> { 1, 3 }));
    copy.setRecNo(2);
    QCOMPARE(copy.asString(QStringLiteral("name")), QStringLiteral("abc"));
    QCOMPARE(copy.asBoolean(QStringLiteral("mark")), true);
    QVERIFY(!copy.isNull(QStringLiteral("zone")));
    QCOMPARE(source.rowCount(), 3);

    // Rows::All ignores the source filter and copies all three rows.
    copy.copyRowsFrom(source, MemTable::Rows::All);
    QCOMPARE(visibleIds(copy), (QVector<int> { 1, 2, 3 }));
}

void TestMemTable::copyRowsFrom_copyAndSourceChangeApart()
{
    // A copy of a whole table shares its storage until either side writes.
    MemTable source(QStringLiteral("source"), fixtureFields());
    // After the whole-table copy, a write, an append or emptyTable on either side must not show on
    // the other.
    fill(source, { 5, 6 });
    MemTable copy(QStringLiteral("copy"), fixtureFields());
    copy.copyRowsFrom(source, MemTable::Rows::All);

    source.setRecNo(1);
    source.setValue(QStringLiteral("zone"), 50);
    copy.setRecNo(2);
    copy.setValue(QStringLiteral("name"), QStringLiteral("copy"));
    source.append();
    source.setValue(QStringLiteral("id"), 3);
    source.post();

    QCOMPARE(copy.rowCount(), 2);
    QCOMPARE(copy.rowValue(0, QStringLiteral("zone")).toInt(), 5);
    QCOMPARE(source.rowValue(0, QStringLiteral("zone")).toInt(), 50);
    QVERIFY(source.rowValue(1, QStringLiteral("name")).isNull());
    QCOMPARE(copy.rowValue(1, QStringLiteral("name")).toString(), QStringLiteral("copy"));

    source.emptyTable();
    QCOMPARE(copy.rowCount(), 2);
    QCOMPARE(visibleIds(copy), (QVector<int> { 1, 2 }));
}

// With zone = 1 hiding row 2, the fill still reaches every stored row, runs no rule and announces
// exactly one reset.
void TestMemTable::fillColumnSilently_setsEveryRowWithoutRules()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    int ruleCalls = 0;
    table.setRule(QStringLiteral("zone"), [&ruleCalls](MemTable &, const QVariant &) { ++ruleCalls; });
    fill(table, { 1, 2, 1 });
    QVERIFY(table.applyFilter(QStringLiteral("zone = 1")));
    ruleCalls = 0;
    QSignalSpy resets(&table, &MemTable::reset);

    table.fillColumnSilently(table.fieldIndex(QStringLiteral("zone")), 2);

    QCOMPARE(ruleCalls, 0);
    QCOMPARE(resets.size(), 1);
    for (int row = 0; row < table.rowCount(); ++row)
        QCOMPARE(table.rowValue(row, QStringLiteral("zone")).toInt(), 2);
    // The filter is applied again to the new values, so zone = 1 now matches nothing.
    QCOMPARE(visibleIds(table), QVector<int>()); // the filter follows the new values
    QVERIFY(table.applyFilter(QStringLiteral("zone = 2")));
    QCOMPARE(visibleIds(table), (QVector<int> { 1, 2, 3 }));
}

// After emptyTable there is no current row: recNo is 0, eof holds and value reads null. setValue
// only warns and does not create a row.
void TestMemTable::emptyTable_leavesNoCurrentRow()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1, 2 });
    table.emptyTable();
    QVERIFY(table.isEmpty());
    QVERIFY(table.eof());
    QCOMPARE(table.recNo(), 0);
    QVERIFY(table.value(QStringLiteral("id")).isNull());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("without a current row")));
    table.setValue(QStringLiteral("id"), 3);
    QCOMPARE(table.rowCount(), 0);
}

// One applyFilter gives one aboutToReset and one reset.
void TestMemTable::applyFilter_announcesOneReset()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1, 2, 1 });
    QSignalSpy aboutToReset(&table, &MemTable::aboutToReset);
    QSignalSpy reset(&table, &MemTable::reset);
    QVERIFY(table.applyFilter(QStringLiteral("zone=1")));
    QCOMPARE(aboutToReset.size(), 1);
    QCOMPARE(reset.size(), 1);

    // Between beginUpdate and endUpdate, two filter changes add only one reset in total, for a
    // count of 2.
    table.beginUpdate();
    table.applyFilter(QStringLiteral("zone=2"));
    table.applyFilter(QStringLiteral("zone=1"));
    table.endUpdate();
    QCOMPARE(reset.size(), 2);
}

// The default model shows one column per field in field order, with the field name as its header,
// and one row per visible table row. Under zone=2 the visible ids are 2 and 4, so model row 1
// shows id 4 and twice 8. The calculated column is not editable.
void TestMemTable::model_followsTableThroughEditsAndFilters()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    MemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(table, { 1, 2, 1, 2 });
    QCOMPARE(model.rowCount(), 4);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("name"));

    QVERIFY(table.applyFilter(QStringLiteral("zone=2")));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(1, 0).data().toInt(), 4);
    QCOMPARE(model.index(1, 5).data().toInt(), 8);
    QVERIFY(!(model.flags(model.index(0, 5)) & Qt::ItemIsEditable));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The edit reaches the table through the model and is announced by exactly one dataChanged.
    // The boolean field is edited through Qt::CheckStateRole.
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("x")));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(table.asString(QStringLiteral("name")), QStringLiteral("x"));
    QVERIFY(model.setData(model.index(0, 3), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.index(0, 3).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

    // An edit in the grid that takes the row out of the filter removes it from view.
    QVERIFY(model.setData(model.index(0, 1), 1));
    QCOMPARE(model.rowCount(), 1);
    // Row 0 is now id 4, and writing to its calculated column is refused.
    QVERIFY(!model.setData(model.index(0, 5), 1));

    table.emptyTable();
    QCOMPARE(model.rowCount(), 0);
}

// Everything a table announces, in order, as short words: "+2" a row inserted at visible
// position 2, "-0" one removed at 0, "reset", "at 1" the current row moved to 1.
class Announcements : public QObject
{
public:
    // Each handler appends one word to said in the order the signals arrive. Positions are 0-based
    // visible positions, while recNo is 1-based.
    explicit Announcements(MemTable &table)
    {
        connect(&table, &MemTable::rowAboutToBeInserted, this, [this](int row) { said << QStringLiteral("+%1").arg(row); });
        connect(&table, &MemTable::rowAboutToBeRemoved, this, [this](int row) { said << QStringLiteral("-%1").arg(row); });
        connect(&table, &MemTable::reset, this, [this] { said << QStringLiteral("reset"); });
        connect(&table, &MemTable::currentRowChanged, this, [this](int row) { said << QStringLiteral("at %1").arg(row); });
    }
    // Tests may clear this list to record only the steps after some setup.
    QStringList said;
};

void TestMemTable::rowChanges_announcedAtTheirVisiblePositions_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("said");

    // Rows with zones 1, 2, 1, 2 under "zone=2": rows 2 and 4 show, the cursor is on row 2.
    QTest::newRow("append") << "append" << QStringList { "+2", "at 2" };
    // zone=2 shows ids 2 and 4 at positions 0 and 1, so an appended row goes in at 2 and the
    // cursor follows it. Posting with zone 1 removes it at 2 and leaves no current row (-1).
    QTest::newRow("append, left out on post") << "append zone 1" << QStringList { "+2", "at 2", "-2", "at -1" };
    // Moving id 2 out of the filter removes it at position 0. Moving it back re-inserts it at 0,
    // and the cursor returns to it.
    QTest::newRow("edit out of the filter") << "edit out" << QStringList { "-0", "at -1" };
    QTest::newRow("edit back into the filter") << "edit out and back" << QStringList { "+0", "at 0" };
    QTest::newRow("new filter") << "filter" << QStringList { "reset", "at 0" };
    QTest::newRow("emptied") << "empty" << QStringList { "reset", "at -1" };
    // Appends inside one update are reported as a single reset, with the cursor on the second new
    // row at position 3.
    QTest::newRow("appends in one update") << "append twice in an update" << QStringList { "reset", "at 3" };
}

void TestMemTable::rowChanges_announcedAtTheirVisiblePositions()
{
    QFETCH(QString, change);
    QFETCH(QStringList, said);
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1, 2, 1, 2 });
    QVERIFY(table.applyFilter(QStringLiteral("zone=2")));
    Announcements announcements(table);

    if (change.startsWith("append")) {
        if (change.endsWith("update"))
            table.beginUpdate();
        table.append();
        table.setValue(QStringLiteral("zone"), change.endsWith("zone 1") ? 1 : 2);
        if (change.endsWith("update"))
            table.append(), table.setValue(QStringLiteral("zone"), 2), table.endUpdate();
        table.post();
    } else if (change.startsWith("edit")) {
        QVERIFY(table.setRecNo(1)); // the row with id 2
        announcements.said.clear();
        table.setValue(QStringLiteral("zone"), 1);
        table.post();
        if (change.endsWith("back")) {
            announcements.said.clear();
            table.setValue(QStringLiteral("zone"), 2);
            table.post();
        }
    } else if (change == "filter") {
        QVERIFY(table.applyFilter(QStringLiteral("zone=1")));
    } else {
        table.emptyTable();
    }
    QCOMPARE(announcements.said, said);
}

// Announced positions are 0-based: record 3 is reported as 2. A move that does not change the row
// (next at the end, or setRecNo onto the current record) is not announced, so three moves are
// counted.
void TestMemTable::currentRow_announcedWhenItMoves()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 5, 6, 7 });
    QSignalSpy moves(&table, &MemTable::currentRowChanged);
    QVERIFY(table.setRecNo(3));
    table.next(); // past the end: the row stays
    QVERIFY(table.locate(QStringLiteral("zone"), 6));
    QVERIFY(table.setRecNo(2)); // already there
    table.first();
    QCOMPARE(moves.size(), 3);
    QCOMPARE(moves.at(0).first().toInt(), 2);
    QCOMPARE(moves.at(1).first().toInt(), 1);
    QCOMPARE(moves.at(2).first().toInt(), 0);
}

void TestMemTable::model_keepsViewStateWhileRowsAreAppended()
{
    // A search appends found devices while the installer works in the grid: the row
    // they are on, and so their selection and open editor, must stay put.
    MemTable table(QStringLiteral("t"), fixtureFields());
    MemTableModel model(&table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(table, { 1, 2, 3 });
    // The persistent index stands for an open editor on row 1. A post that appends at the end must
    // be announced as one rowsInserted with no reset, so the index keeps pointing at row 1.
    const QPersistentModelIndex editing = model.index(1, 2);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    table.append();
    table.setValue(QStringLiteral("zone"), 4);
    table.post();

    QCOMPARE(resets.size(), 0);
    QCOMPARE(inserted.size(), 1);
    QVERIFY(editing.isValid());
    QCOMPARE(editing.row(), 1);
    QCOMPARE(model.rowCount(), 4);
}

void TestMemTable::appendBehindAndWalks_leaveTheCursorWhereItWas()
{
    // The search adds its rows and notes while the installer stays on the row they chose.
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 1, 2, 3 });
    QVERIFY(table.setRecNo(2));
    QSignalSpy moves(&table, &MemTable::currentRowChanged);
    QSignalSpy inserted(&table, &MemTable::rowInserted);
    QSignalSpy changed(&table, &MemTable::rowChanged);

    // appendBehind adds and fills a row without moving the cursor, and returns its storage index,
    // here 3 after three rows.
    const int row = table.appendBehind([](MemTable &t) { t.setValue(QStringLiteral("zone"), 4); });
    QCOMPARE(row, 3);
    QCOMPARE(table.rowValue(row, QStringLiteral("zone")).toInt(), 4);
    QCOMPARE(inserted.size(), 1);

    {
        // While kept is alive the walk moves the cursor without any currentRowChanged. When it is
        // destroyed the cursor is back on record 2, still without an announcement.
        const MemTable::CursorKept kept(table);
        for (table.first(); !table.eof(); table.next()) {
            table.setValue(QStringLiteral("name"), QStringLiteral("seen"));
            table.post();
        }
    }
    QCOMPARE(changed.count(), 4 + 1); // the appended row's fill, then the walk's four
    QCOMPARE(table.rowValue(0, QStringLiteral("name")).toString(), QStringLiteral("seen"));

    QCOMPARE(moves.size(), 0);
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.asInteger(QStringLiteral("zone")), 2);
    // Later moves are told as before.
    table.first();
    QCOMPARE(moves.size(), 1);
}

void TestMemTable::currentRowLink_keepsGridAndCursorInStep()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    // The link starts the grid on model row 0, record 1. Picking model row 2 moves the table to
    // record 3, because model rows are 0-based and records 1-based.
    fill(table, { 1, 2, 1, 2 });
    MemTableModel model(&table);
    QItemSelectionModel selection(&model);
    CurrentRowLink link(table, selection);
    QCOMPARE(selection.currentIndex().row(), 0);

    selection.setCurrentIndex(model.index(2, 3), QItemSelectionModel::ClearAndSelect);
    QCOMPARE(table.recNo(), 3);

    // locate finds zone 2 first at id 2, model row 1. The grid's current index follows it and
    // keeps column 3.
    QVERIFY(table.locate(QStringLiteral("zone"), 2));
    QCOMPARE(selection.currentIndex().row(), 1);
    QCOMPARE(selection.currentIndex().column(), 3); // the grid stays in its column

    // A new filter puts both sides on the first visible row, and emptying the table leaves the
    // grid with no current index.
    QVERIFY(table.applyFilter(QStringLiteral("zone=1")));
    QCOMPARE(selection.currentIndex().row(), 0);
    QCOMPARE(table.recNo(), 1);

    table.emptyTable();
    QVERIFY(!selection.currentIndex().isValid());
}

void TestMemTable::model_columnsFollowTheirSpecs()
{
    MemTable table(QStringLiteral("t"), fixtureFields());
    fill(table, { 7, 8 });
    // Each spec gives the field index, header text, width, alignment and flags, and the list alone
    // decides which columns appear and in what order. Header text is returned as given, "|"
    // included.
    const auto field = [&table](const char *name) { return table.fieldIndex(QLatin1String(name)); };
    MemTableModel model(&table,
                        { { field("twice"), QStringLiteral("Два|раза"), 40, Qt::AlignRight, {} },
                          { field("zone"), QStringLiteral("Зона"), 60, Qt::AlignCenter, ColumnSpec::ReadOnly },
                          { field("name"), QStringLiteral("Имя"), 120, Qt::AlignLeft, {} } });
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Два|раза"));
    QCOMPARE(model.columnSpec(2).width, 120);
    // Column 0 is twice of id 2, which is 4, and column 1 is zone 8. ReadOnly makes the zone
    // column uneditable and refuses setData even though zone is a data field.
    QCOMPARE(model.index(1, 0).data().toInt(), 4);
    QCOMPARE(model.index(1, 1).data().toInt(), 8);
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 1), 9));
    QVERIFY(model.setData(model.index(0, 2), QStringLiteral("ab")));
    QCOMPARE(table.rowValue(0, QStringLiteral("name")).toString(), QStringLiteral("ab"));
}

void TestMemTable::model_lookupEditedByKey_keepsNamesakesApart()
{
    // Two codes that share a name, as two device types do.
    const ReferenceTable kinds(QStringLiteral("kinds"), { { 5, QStringLiteral("ИП"), {} },
                                                         { 6, QStringLiteral("ИПР"), {} },
                                                         { 7, QStringLiteral("ИПР"), {} } });
    // kindName shows the name that kinds gives for the key in kind. The model offers the key
    // through KeyRole and the reference entries as [key, name] pairs through ChoicesRole.
    MemTable table(QStringLiteral("t"),
                   { FieldDef::integer(QStringLiteral("kind")),
                     FieldDef::lookupIn(QStringLiteral("kindName"), 20, QStringLiteral("kind"),
                                        [&kinds](const QVariant &key) { return kinds.name(key); }, &kinds) });
    table.append();
    table.setValue(QStringLiteral("kind"), 5);
    table.post();
    MemTableModel model(&table);
    const QModelIndex cell = model.index(0, 1);

    QCOMPARE(cell.data(MemTableModel::KeyRole).toInt(), 5);
    QCOMPARE(cell.data(MemTableModel::ChoicesRole).toList(),
             (QVariantList { QVariantList { 5, QStringLiteral("ИП") }, QVariantList { 6, QStringLiteral("ИПР") },
                             QVariantList { 7, QStringLiteral("ИПР") } }));
    // Writing by key picks code 7 rather than 6, though both show "ИПР". An unknown code is
    // refused and kind keeps 7.
    QVERIFY(model.setData(cell, 7, MemTableModel::KeyRole));
    QCOMPARE(table.rowValue(0, QStringLiteral("kind")).toInt(), 7);
    QCOMPARE(cell.data().toString(), QStringLiteral("ИПР"));
    QVERIFY(!model.setData(cell, 8, MemTableModel::KeyRole)); // no such code
    QCOMPARE(table.rowValue(0, QStringLiteral("kind")).toInt(), 7);
}

QTEST_GUILESS_MAIN(TestMemTable)
#include "tst_memtable.moc"
