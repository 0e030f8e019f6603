/*
 * Keeps a table's values column by column, with an ascending list of the row indices the filter
 * lets through (m_visible); every position, the cursor and every announcement are counted against
 * that list. Writes go through storeAt, which coerces the value to the field's type and size.
 * post() then checks the current row against the filter again, so a row enters or leaves the view
 * only when it is posted or appended, or when the whole view is rebuilt. Single-row changes go out
 * as insertions, removals and rowChanged; work wrapped in beginUpdate/endUpdate goes out as one
 * reset, after which the current row is told again.
 */
#include <model/table/memtable.h>

#include <algorithm>
#include <numeric>

MemTable::MemTable(const QString &tableName, QVector<FieldDef> fields, QObject *parent)
    : QObject(parent), m_tableName(tableName), m_fields(std::move(fields))
{
    // Rules, columns and lookup key indices are all indexed by field number, so each needs one
    // slot per field before anything reads it.
    m_rules.resize(m_fields.size());
    m_columns.resize(m_fields.size());
    m_keyFieldIndex.fill(-1, m_fields.size());
    // The name index is complete before lookups are resolved, so a lookup's key field may come
    // after the lookup; with duplicate names the later field wins the name.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fieldIndex.insert(m_fields.at(i).name, i);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).kind == FieldKind::Lookup) {
            m_keyFieldIndex[i] = fieldIndex(m_fields.at(i).keyField);
            Q_ASSERT_X(m_keyFieldIndex[i] >= 0, "MemTable", "lookup without a key field");
        }
    }
}

void MemTable::setRule(int field, Rule rule)
{
    // Only data fields are written, so a rule on a lookup or calculated field is refused with a
    // warning.
    if (isDataField(field, "setRule"))
        m_rules[field] = std::move(rule);
}

int MemTable::fieldOrWarn(const QString &name, const char *operation) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        qWarning("%s.%s: no field %s", qPrintable(m_tableName), operation, qPrintable(name));
    return index;
}

bool MemTable::isDataField(int field, const char *operation) const
{
    if (field >= 0 && field < m_fields.size() && m_fields.at(field).isData())
        return true;
    if (field >= 0 && field < m_fields.size())
        qWarning("%s.%s: %s is not a data field", qPrintable(m_tableName), operation,
                 qPrintable(m_fields.at(field).name));
    else if (field >= 0) // an unknown name has been reported already
        qWarning("%s.%s: no field number %d", qPrintable(m_tableName), operation, field);
    return false;
}

void MemTable::first()
{
    // Posting first lets the row being left join or drop out of the view before the first visible
    // row is chosen.
    post();
    m_current = m_visible.isEmpty() ? -1 : m_visible.first();
    m_eof = m_visible.isEmpty();
    announceCurrentRow();
}

void MemTable::next()
{
    post();
    // The current row may have just left the filter: step to the next visible one after it.
    const auto after = std::upper_bound(m_visible.cbegin(), m_visible.cend(), m_current);
    // For example, with visible rows {0, 5} after row 2 was filtered out, upper_bound(2) finds 5.
    // When nothing follows, the cursor stays where it was and only eof is set, with no
    // announcement.
    if (after == m_visible.cend()) {
        m_eof = true;
        return;
    }
    m_current = *after;
    m_eof = false;
    announceCurrentRow();
}

int MemTable::visiblePosition(int row) const
{
    // Binary search works because m_visible is ascending: with visible rows {1, 4, 7}, row 4 gives
    // position 1 and row 5 gives -1 because it is hidden.
    const auto it = std::lower_bound(m_visible.cbegin(), m_visible.cend(), row);
    return (it != m_visible.cend() && *it == row) ? int(it - m_visible.cbegin()) : -1;
}

int MemTable::recNo() const
{
    // A current row hidden by the filter also reads 0, since its visible position is -1.
    return m_current < 0 ? 0 : visiblePosition(m_current) + 1;
}

bool MemTable::setRecNo(int position)
{
    // An out-of-range position is refused before posting, so the pending row stays unposted and
    // the cursor does not move.
    if (position < 1 || position > m_visible.size())
        return false;
    post();
    m_current = m_visible.at(position - 1);
    m_eof = false;
    announceCurrentRow();
    return true;
}

bool MemTable::locate(int field, int value)
{
    if (field < 0 || field >= m_fields.size())
        return false;
    post();
    // Only visible rows are searched, in order, through rowValue, so lookup and calculated fields
    // can be located too; a null value reads 0 through toInt and so matches 0.
    for (const int row : std::as_const(m_visible)) {
        if (rowValue(row, field).toInt() == value) {
            m_current = row;
            m_eof = false;
            announceCurrentRow();
            return true;
        }
    }
    return false;
}

QVariant MemTable::value(int field) const
{
    return m_current < 0 ? QVariant() : rowValue(m_current, field);
}

QVariant MemTable::rowValue(int row, int field) const
{
    // An out-of-range row or field gives a null value rather than failing.
    if (row < 0 || row >= m_rowCount || field < 0 || field >= m_fields.size())
        return {};
    const FieldDef &def = m_fields.at(field);
    switch (def.kind) {
    case FieldKind::Data:
        return cell(row, field);
    case FieldKind::Lookup: {
        // The key comes from the field resolved in the constructor. A null key or a missing lookup
        // function gives null, and the looked-up text is cut to the field's size when it has one:
        // size 3 turns "Monday" into "Mon".
        const QVariant &key = cell(row, m_keyFieldIndex.at(field));
        if (key.isNull() || !def.lookup)
            return {};
        const QVariant text = def.lookup(key);
        if (text.isNull() || def.size <= 0)
            return text;
        return text.toString().left(def.size);
    }
    case FieldKind::Calculated:
        // A calculated field is computed again on each read from the table and the row index;
        // nothing is cached.
        return def.calculate ? def.calculate(*this, row) : QVariant();
    }
    return {};
}

int MemTable::rowInteger(int row, int field) const
{
    // For data fields, cell() returns a reference to the stored value, so only the integer is
    // produced; other kinds go through rowValue, which builds a new value.
    if (row >= 0 && row < m_rowCount && field >= 0 && field < m_fields.size() && m_fields.at(field).isData())
        return cell(row, field).toInt();
    return rowValue(row, field).toInt();
}

QVariant MemTable::lookupValue(int keyField, const QVariant &key, int resultField) const
{
    // Rows are scanned in storage order with the filter ignored, so the first match wins. Null
    // candidates never match, and key and candidate are compared as integers. rowValue checks
    // resultField's upper bound.
    if (keyField < 0 || keyField >= m_fields.size() || resultField < 0 || key.isNull())
        return {};
    const int wanted = key.toInt();
    for (int row = 0; row < m_rowCount; ++row) {
        const QVariant &candidate = cell(row, keyField);
        if (!candidate.isNull() && candidate.toInt() == wanted)
            return rowValue(row, resultField);
    }
    return {};
}

QVariant MemTable::coerced(const FieldDef &field, const QVariant &value) const
{
    // Null stays null whatever the type, so a cleared field reads as empty rather than as 0 or
    // false.
    if (value.isNull())
        return {};
    switch (field.type) {
    case FieldType::Integer:
        // Any other value is converted to int; a text that does not read as a number becomes 0
        // through toInt.
        return value.metaType().id() == QMetaType::Int ? value : QVariant(value.toInt());
    case FieldType::String:
        // Most texts fit already; cutting them would copy them for nothing.
        if (value.metaType().id() == QMetaType::QString
            && (field.size <= 0 || value.toString().size() <= field.size))
            return value;
        // A longer text is cut to the field's size, so size 4 turns "abcdef" into "abcd"; a size
        // of 0 or less means no limit.
        return field.size > 0 ? value.toString().left(field.size) : value.toString();
    case FieldType::Boolean:
        return value.toBool();
    case FieldType::Time:
        return value.toTime();
    }
    return {};
}

bool MemTable::storeAt(int field, const QVariant &value)
{
    // Callers have already checked the field number; only a missing current row is caught here.
    if (m_current < 0) {
        qWarning("%s: write of %s without a current row", qPrintable(m_tableName),
                 qPrintable(m_fields.at(field).name));
        return false;
    }
    cell(m_current, field) = coerced(m_fields.at(field), value);
    // Insert stays Insert, so an appended row that is being filled is still an insertion when it
    // is posted.
    if (m_state == State::Browse)
        m_state = State::Edit;
    announceRowChange(m_current);
    return true;
}

void MemTable::setValue(int field, const QVariant &value)
{
    if (!isDataField(field, "setValue"))
        return;
    if (!m_rules.at(field)) {
        storeAt(field, value);
        return;
    }
    // The previous value is copied before the store overwrites the cell, so the rule sees what the
    // field held; with no current row it sees null.
    const QVariant previous = m_current < 0 ? QVariant() : cell(m_current, field);
    // The rule runs only after a successful store. It may itself write other fields, whose rules
    // then run in turn.
    if (storeAt(field, value))
        m_rules.at(field)(*this, previous);
}

void MemTable::setValueSilently(int field, const QVariant &value)
{
    // No rule runs, but the state change to Edit and rowChanged still follow, as for any write.
    if (isDataField(field, "setValueSilently"))
        storeAt(field, value);
}

void MemTable::fillColumnSilently(int field, const QVariant &value)
{
    if (!isDataField(field, "fillColumnSilently"))
        return;
    // The fill is wrapped in an update, so views get one reset rather than a rowChanged for each
    // row.
    UpdateGuard guard(*this);
    m_columns[field].fill(coerced(m_fields.at(field), value));
    // New values may change which rows pass an active filter, so the view is rebuilt; an inactive
    // or accept-all filter leaves it as it is.
    if (m_filtered && !m_filter.acceptsAll())
        rebuildVisible();
}

void MemTable::announceRowChange(int row)
{
    if (m_updateDepth > 0)
        return;
    // Changes to rows the filter hides are not announced, since no view row shows them.
    const int position = visiblePosition(row);
    if (position >= 0)
        emit rowChanged(position);
}

void MemTable::reserve(int rows)
{
    for (QVector<QVariant> &column : m_columns)
        column.reserve(rows);
}

void MemTable::append()
{
    // The row being left is posted first, so its filter check and its state end before the new row
    // begins.
    post();
    for (QVector<QVariant> &column : m_columns)
        column.emplace_back();
    // The new row's index is the old row count, larger than every other index, so putting it at
    // the end of m_visible keeps the list ascending.
    const int row = m_rowCount++;
    // A row being inserted stays in view until it is posted.
    insertVisible(m_visible.end(), row);
    m_current = row;
    // Insert state makes the next post() check the new row against the filter.
    m_state = State::Insert;
    m_eof = false;
    announceCurrentRow();
}

void MemTable::edit()
{
    // Only a browsed current row enters Edit; a row being inserted stays Insert.
    if (m_current >= 0 && m_state == State::Browse)
        m_state = State::Edit;
}

void MemTable::post()
{
    if (m_state == State::Browse)
        return;
    m_state = State::Browse;
    // Only the current row is checked again, since ordinary writes go to it alone; a row that now
    // fails the filter leaves the view here.
    refreshVisibility(m_current);
}

MemTable::CursorKept::CursorKept(MemTable &table)
    : m_table(table), m_current(table.m_current), m_eof(table.m_eof), m_wasHeld(table.m_cursorHeld)
{
    // Anything pending is posted before the position is saved. The earlier held flag is kept so
    // that nested keepers each put it back in turn.
    m_table.post();
    m_table.m_cursorHeld = true;
}

MemTable::CursorKept::~CursorKept()
{
    // The last row appended in the meantime is posted before the cursor goes back.
    m_table.post();
    // Appended rows come last, so the row the cursor was on keeps its position.
    m_table.m_current = m_current;
    m_table.m_eof = m_eof;
    m_table.m_cursorHeld = m_wasHeld;
    // Lists kept their current row through the rows' own announcements.
    m_table.m_announcedPosition = m_current < 0 ? -1 : m_table.visiblePosition(m_current);
}

int MemTable::appendBehind(const std::function<void(MemTable &)> &fill)
{
    // The keeper is declared first so that it is destroyed last, posting the filled row after fill
    // has returned.
    const CursorKept kept(*this);
    append();
    // The index is taken right after append, before fill can move the cursor.
    const int row = m_current;
    fill(*this);
    return row;
}

void MemTable::emptyTable()
{
    // Clearing goes out as one reset, and endUpdate then tells the views that there is no current
    // row.
    UpdateGuard guard(*this);
    for (QVector<QVariant> &column : m_columns)
        column.clear();
    m_rowCount = 0;
    m_visible.clear();
    m_current = -1;
    m_eof = true;
    m_state = State::Browse;
    announceCurrentRow();
}

bool MemTable::Contents::sameRowsAs(const Contents &other) const
{
    // Different row or column counts mean different rows, without looking at any value.
    if (rowCount != other.rowCount || columns.size() != other.columns.size())
        return false;
    for (qsizetype field = 0; field < columns.size(); ++field) {
        const QVector<QVariant> &mine = columns.at(field);
        const QVector<QVariant> &theirs = other.columns.at(field);
        // Columns still shared from one contents() call hold the same data and need no element
        // comparison; the others are compared value by value.
        if (!mine.isSharedWith(theirs) && mine != theirs)
            return false;
    }
    return true;
}

bool MemTable::goToRow(int row)
{
    // A hidden row has no position, so it cannot become current; with visible rows {1, 4}, row 4
    // becomes recNo 2.
    const int position = visiblePosition(row);
    return position >= 0 && setRecNo(position + 1);
}

MemTable::Contents MemTable::contents() const
{
    // Copying the columns is cheap, because QVector's implicit sharing defers the real copy until
    // one side writes.
    return { m_columns, m_rowCount, m_filter, m_filtered, m_current };
}

void MemTable::restore(const Contents &contents)
{
    // Contents with a different number of columns are refused with a warning, and the table is not
    // changed.
    if (contents.columns.size() != m_columns.size()) {
        qWarning("%s: contents of another table not restored", qPrintable(m_tableName));
        return;
    }
    UpdateGuard guard(*this);
    // Setting Browse directly drops any pending insert or edit without the single-row check a post
    // would make; the rebuild below checks every row anyway.
    m_state = State::Browse;
    m_columns = contents.columns;
    m_rowCount = contents.rowCount;
    m_filter = contents.filter;
    m_filtered = contents.filtered;
    rebuildVisible();
    // The saved current row is kept only if the restored filter shows it. Otherwise the cursor
    // goes to the first visible row, or to none when nothing is shown; a saved -1 is never found
    // and so also leads to first().
    if (visiblePosition(contents.current) >= 0) {
        m_current = contents.current;
        m_eof = false;
    } else {
        first();
    }
}

bool MemTable::sameColumnsAs(const MemTable &other) const
{
    // std::equal with both ranges gives false when the field counts differ, so no separate length
    // check is needed.
    return std::equal(m_fields.cbegin(), m_fields.cend(), other.m_fields.cbegin(), other.m_fields.cend(),
                      [](const FieldDef &mine, const FieldDef &theirs) {
                          return mine.name == theirs.name && mine.kind == theirs.kind
                                  && mine.type == theirs.type && mine.size == theirs.size;
                      });
}

void MemTable::copyRowsFrom(const MemTable &source, Rows rows)
{
    UpdateGuard guard(*this);
    // Columns are shared when every source row would be copied anyway (all rows asked for, or a
    // source filter that hides none) and both tables have the same fields; every other case is
    // copied row by row.
    if ((rows == Rows::All || source.m_visible.size() == source.m_rowCount) && sameColumnsAs(source)) {
        // Every row of a table shaped like this one: its columns are shared, not copied.
        m_columns = source.m_columns;
        m_rowCount = source.m_rowCount;
    } else {
        copyConvertedRows(source, rows);
    }
    m_state = State::Browse;
    // The copied rows then pass through this table's own filter, and the cursor goes to its first
    // visible row.
    rebuildVisible();
    first();
}

void MemTable::copyConvertedRows(const MemTable &source, Rows rows)
{
    // The rows to copy, in order: the source's visible rows, or every row from 0 to n-1.
    QVector<int> sourceRows = source.m_visible;
    if (rows == Rows::All) {
        sourceRows.resize(source.m_rowCount);
        std::iota(sourceRows.begin(), sourceRows.end(), 0);
    }
    // Row i here takes source row sourceRows[i]: with source visible rows {2, 5}, the two rows
    // come from rows 2 and 5.
    m_rowCount = int(sourceRows.size());
    for (int i = 0; i < m_fields.size(); ++i) {
        QVector<QVariant> &column = m_columns[i];
        // Every column is emptied and refilled with nulls first, so a field with no data
        // counterpart in the source ends up null in every row.
        column.clear();
        column.resize(m_rowCount);
        // Fields are matched by name; a lookup or calculated field on either side gets no values.
        const int sourceField = m_fields.at(i).isData() ? source.fieldIndex(m_fields.at(i).name) : -1;
        if (sourceField < 0 || !source.m_fields.at(sourceField).isData())
            continue;
        for (int row = 0; row < m_rowCount; ++row)
            column[row] = coerced(m_fields.at(i), source.cell(sourceRows.at(row), sourceField));
    }
}

bool MemTable::rowAccepted(int row) const
{
    // The filter reads fields as integers, so a null cell reads 0.
    return m_filter.accepts([this, row](int field) { return cell(row, field).toInt(); });
}

void MemTable::rebuildVisible()
{
    m_visible.clear();
    m_visible.reserve(m_rowCount);
    // An inactive or accept-all filter skips the test for each row.
    const bool everyRow = !m_filtered || m_filter.acceptsAll();
    for (int row = 0; row < m_rowCount; ++row) {
        if (everyRow || rowAccepted(row))
            m_visible.append(row);
    }
}

void MemTable::refreshVisibility(int row)
{
    // Nothing is done without a current row or while every row is shown, since the view then
    // already holds each row.
    if (row < 0 || !m_filtered || m_filter.acceptsAll())
        return;
    const bool accepted = rowAccepted(row);
    const auto it = std::lower_bound(m_visible.begin(), m_visible.end(), row);
    const bool shown = it != m_visible.end() && *it == row;
    // A row whose membership did not change needs no signal.
    if (accepted == shown)
        return;
    if (accepted)
        insertVisible(it, row);
    else
        removeVisible(it);
    // Inserting or removing a row can shift the current row's position, so it is told again if it
    // moved.
    announceCurrentRow();
}

void MemTable::insertVisible(QVector<int>::iterator at, int row)
{
    // The position is computed before any signal, and the insert uses it rather than the iterator
    // after the slots have run.
    const int position = int(at - m_visible.begin());
    if (m_updateDepth > 0) {
        m_visible.insert(at, row);
        return;
    }
    // The two signals bracket the change so that a connected model can begin and end its row
    // insertion around it.
    emit rowAboutToBeInserted(position);
    m_visible.insert(m_visible.begin() + position, row);
    emit rowInserted();
}

void MemTable::removeVisible(QVector<int>::iterator at)
{
    // As for insertion, the position rather than the iterator is used after the slots have run.
    const int position = int(at - m_visible.begin());
    if (m_updateDepth > 0) {
        m_visible.erase(at);
        return;
    }
    emit rowAboutToBeRemoved(position);
    m_visible.erase(m_visible.begin() + position);
    emit rowRemoved();
}

void MemTable::announceCurrentRow()
{
    if (m_updateDepth > 0 || m_cursorHeld)
        return; // the reset at the end tells, or the cursor goes back where it was
    // A current row that the filter hides is told as -1, the same as no row.
    const int position = m_current < 0 ? -1 : visiblePosition(m_current);
    // An unchanged position is not told again.
    if (position == m_announcedPosition)
        return;
    m_announcedPosition = position;
    emit currentRowChanged(position);
}

std::optional<RowFilter> MemTable::parsedFilter(const QString &expression) const
{
    // Field names in the expression are resolved through this table's name index, so unknown names
    // give -1 to the parser.
    std::optional<RowFilter> parsed = RowFilter::parse(
            expression, [this](const QString &name) { return fieldIndex(name); });
    if (!parsed)
        qWarning("%s: filter not understood: %s", qPrintable(m_tableName), qPrintable(expression));
    return parsed;
}

bool MemTable::setFilter(const QString &expression)
{
    // The expression is parsed before anything is posted, so a rejected one leaves the table as it
    // was.
    std::optional<RowFilter> parsed = parsedFilter(expression);
    if (!parsed)
        return false;
    post();
    UpdateGuard guard(*this);
    m_filter = std::move(*parsed);
    // While filtering is off, the filter is only stored; it takes effect at setFiltered(true).
    if (m_filtered) {
        rebuildVisible();
        first();
    }
    return true;
}

void MemTable::setFiltered(bool filtered)
{
    post();
    UpdateGuard guard(*this);
    // The view is rebuilt and the cursor goes to the first row even when the flag does not change.
    m_filtered = filtered;
    rebuildVisible();
    first();
}

bool MemTable::applyFilter(const QString &expression)
{
    // Refused before anything moves: the rows shown, the current row and the filter stay.
    std::optional<RowFilter> parsed = parsedFilter(expression);
    if (!parsed)
        return false;
    post();
    // One guard covers both setting the filter and turning it on, so views see a single reset.
    UpdateGuard guard(*this);
    m_filter = std::move(*parsed);
    m_filtered = true;
    rebuildVisible();
    first();
    return true;
}

void MemTable::beginUpdate()
{
    // Only the outermost begin emits aboutToReset; nested begins only count.
    if (m_updateDepth++ == 0)
        emit aboutToReset();
}

void MemTable::endUpdate()
{
    Q_ASSERT(m_updateDepth > 0);
    // Only the outermost end emits reset.
    if (--m_updateDepth > 0)
        return;
    emit reset();
    // A view that was reset has lost its current row: tell it again.
    m_announcedPosition = -2;
    // No position is -2 (positions are -1 or more), so the current row is always told here, even
    // when there is none.
    announceCurrentRow();
}

QVariant MemTable::visibleValue(int visibleRow, int field) const
{
    // Positions outside the visible rows read null; an in-range position is mapped to a row index
    // through m_visible.
    if (visibleRow < 0 || visibleRow >= m_visible.size())
        return {};
    return rowValue(m_visible.at(visibleRow), field);
}

bool MemTable::setVisibleValue(int visibleRow, int field, const QVariant &value)
{
    // Making the row current posts the row being left. The value is then written with its rule and
    // posted at once, so a row that now fails the filter leaves the view before this returns.
    if (field < 0 || field >= m_fields.size() || !setRecNo(visibleRow + 1))
        return false;
    if (!m_fields.at(field).isData())
        return false;
    setValue(field, value);
    post();
    return true;
}
