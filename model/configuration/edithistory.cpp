/*
 * Records the configuration's edits as steps that can be undone and redone, found by comparing
 * snapshots. current() snapshots every table's contents, the settings and the image bytes, and
 * m_base holds the snapshot that the last commit, undo, redo, rebase or clear left. commit()
 * compares m_base with a fresh snapshot through tableChange and differences, names the result
 * through nameNextStep or unnamedStepName, and pushes it on the undo deque. undo and redo replay
 * one side of a step through apply, move the step to the other deque and take a new snapshot, so
 * the writes apply made never count as a new step.
 */
#include <model/configuration/edithistory.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

const QString UnnamedStep = QStringLiteral("Изменение");

// Only the text of the two filters is compared. Any difference here makes commit keep the table's
// view in the step even when no cell changed.
bool sameView(const MemTable::Contents &a, const MemTable::Contents &b)
{
    return a.current == b.current && a.filtered == b.filtered && a.filter.text() == b.filter.text();
}

// Few changed cells are kept as cells; beyond this share of the rows, the column whole.
constexpr int CellsPerWholeColumn = 3;

// The runs of bytes that differ, runs closer than a few bytes taken as one.
template<typename Change>
QVector<Change> differences(const QByteArray &before, const QByteArray &after)
{
    // Arrays that share their data cannot differ. Arrays of different sizes yield no runs, so each
    // run found has the same length on both sides.
    QVector<Change> changes;
    if (before.isSharedWith(after) || before.size() != after.size())
        return changes;
    // Each 4096-byte block is compared with memcmp first, and only a block that differs is walked
    // byte by byte.
    constexpr qsizetype Block = 4096;
    constexpr qsizetype Gap = 8;
    const char *const a = before.constData();
    const char *const b = after.constData();
    const qsizetype size = before.size();
    qsizetype runStart = -1;
    qsizetype runEnd = -1; // one past the last differing byte
    // Emits the open run as its offset plus its bytes from both sides, then marks no run open.
    // With no run open it adds nothing.
    auto closeRun = [&] {
        if (runStart >= 0)
            changes.append({ int(runStart), before.mid(runStart, runEnd - runStart),
                             after.mid(runStart, runEnd - runStart) });
        runStart = -1;
    };
    // A run still open at a block's end stays open, so one run can cross a block boundary.
    for (qsizetype block = 0; block < size; block += Block) {
        const qsizetype length = std::min(Block, size - block);
        if (std::memcmp(a + block, b + block, size_t(length)) == 0)
            continue;
        for (qsizetype i = block; i < block + length; ++i) {
            if (a[i] == b[i])
                continue;
            // Differing bytes more than Gap apart start a new run, and nearer ones extend the
            // current run together with the equal bytes between them. Example: differences at 10
            // and 15 give one run from 10 to 15, six bytes. Differences at 10 and 20 give two
            // runs, since 20 − 11 = 9 > 8.
            if (runStart >= 0 && i - runEnd > Gap)
                closeRun();
            if (runStart < 0)
                runStart = i;
            runEnd = i + 1;
        }
    }
    // The last run has no later difference to close it.
    closeRun();
    return changes;
}

// A step no action named is called after what it changed.
QString settingsStepName(const SystemSettings &before, const SystemSettings &after)
{
    // The checks run in this order, so a step that changes both the access codes and a telephone
    // number is named after the codes.
    if (before.edAdminPass != after.edAdminPass || before.edMasterPass != after.edMasterPass)
        return QStringLiteral("Коды доступа");
    if (before.edAddrKLM != after.edAddrKLM)
        return QStringLiteral("Адрес технологического модуля");
    if (before.edInfMessage != after.edInfMessage)
        return QStringLiteral("Информационное сообщение");
    if (before.edTelNum1 != after.edTelNum1 || before.edTelNum2 != after.edTelNum2
        || before.sbTonePulse1 != after.sbTonePulse1 || before.sbTonePulse2 != after.sbTonePulse2)
        return QStringLiteral("Телефонные номера");
    return QStringLiteral("Настройки");
}

} // namespace

EditHistory::EditHistory(Configuration &config, QObject *parent) : QObject(parent), m_config(config)
{
    // The first commit measures changes from the configuration as it stands when the history is
    // made.
    m_base = current();
    // After the configuration is replaced, every stored step was taken against the old contents,
    // so clear drops them all.
    connect(&m_config.notices(), &ConfigurationNotices::replaced, this, &EditHistory::clear);
}

EditHistory::State EditHistory::current() const
{
    State state;
    const auto all = m_config.tables();
    for (int i = 0; i < Configuration::TableCount; ++i)
        state.tables[i] = all[i]->contents();
    state.settings = m_config.settings();
    state.image = m_config.image().Bytes();
    return state;
}

void EditHistory::nameNextStep(const QString &name)
{
    // Later names are ignored until commit empties m_nextName.
    if (m_nextName.isEmpty())
        m_nextName = name;
}

EditHistory::TableChange EditHistory::tableChange(int table, const MemTable::Contents &before,
                                                   const MemTable::Contents &after)
{
    // The views of both sides are kept whatever changed, so undo and redo also restore the filter
    // and the current row.
    TableChange change { table, before.rowCount, after.rowCount, {}, { before.filter, before.filtered, before.current },
                         { after.filter, after.filtered, after.current } };
    const bool sameRowCount = before.rowCount == after.rowCount;
    for (qsizetype field = 0; field < after.columns.size(); ++field) {
        const QVector<QVariant> &a = before.columns.at(field);
        const QVector<QVariant> &b = after.columns.at(field);
        // A column whose data is still shared cannot differ, so it is skipped without reading a
        // cell.
        if (a.isSharedWith(b))
            continue;
        // Cells are compared one by one only when the row count is unchanged. When rows came or
        // went, each column that is not shared is stored whole.
        if (sameRowCount && a.size() == b.size()) {
            QVector<int> rows;
            for (qsizetype row = 0; row < a.size(); ++row) {
                if (a.at(row) != b.at(row))
                    rows.append(int(row));
            }
            // A column that was copied but holds equal values adds nothing.
            if (rows.isEmpty())
                continue;
            // Cells are kept when at most a third of the rows changed. Example: with 100 rows, 33
            // changes give 99 ≤ 100, so 33 cells are kept. 34 changes give 102 > 100, so the whole
            // column is kept.
            if (rows.size() * CellsPerWholeColumn <= a.size()) {
                ColumnChange cells { int(field), false, rows, {}, {} };
                cells.before.reserve(rows.size());
                cells.after.reserve(rows.size());
                for (const int row : std::as_const(rows)) {
                    cells.before.append(a.at(row));
                    cells.after.append(b.at(row));
                }
                change.columns.append(std::move(cells));
                continue;
            }
        }
        change.columns.append({ int(field), true, {}, a, b });
    }
    return change;
}

bool EditHistory::commit()
{
    State now = current();
    Step step;
    bool changed = false;
    for (int i = 0; i < Configuration::TableCount; ++i) {
        const MemTable::Contents &before = m_base.tables[i];
        const MemTable::Contents &after = now.tables[i];
        TableChange change = tableChange(i, before, after);
        // Cells or the row count make the step a change. A view that moved is recorded only
        // alongside such a change.
        const bool rowsChanged = !change.columns.isEmpty() || change.rowsBefore != change.rowsAfter;
        changed = changed || rowsChanged;
        if (rowsChanged || !sameView(before, after))
            step.tables.push_back(std::move(change));
    }
    if (!(now.settings == m_base.settings)) {
        changed = true;
        step.settingsChanged = true;
        step.settingsBefore = m_base.settings;
        step.settingsAfter = now.settings;
    }
    step.image = differences<ImageChange>(m_base.image, now.image);
    changed = changed || !step.image.isEmpty();

    // m_base moves forward even when nothing changed, so a moved view becomes where the next step
    // starts.
    m_base = std::move(now);
    // A name given for an action that changed nothing must not name the next one.
    const QString name = std::exchange(m_nextName, QString());
    if (!changed)
        return false;
    step.name = name.isEmpty() ? unnamedStepName(step) : name;
    m_undo.push_back(std::move(step));
    // Past MaxSteps the oldest step is dropped.
    if (m_undo.size() > size_t(MaxSteps))
        m_undo.pop_front();
    // A new step forgets every step that was undone.
    m_redo.clear();
    emit this->changed();
    return true;
}

void EditHistory::rebase()
{
    m_base = current();
}

QString EditHistory::unnamedStepName(const Step &step) const
{
    const auto all = m_config.tables();
    // The name is "Отметки" only when no settings or image changed, no row count changed, and
    // every changed column of every table is boolarea. Tables that only moved their view do not
    // prevent it.
    bool marksOnly = !step.settingsChanged && step.image.isEmpty() && !step.tables.empty();
    for (const TableChange &change : step.tables) {
        marksOnly = marksOnly && change.rowsBefore == change.rowsAfter;
        for (const ColumnChange &column : change.columns)
            marksOnly = marksOnly && all[change.table]->fields().at(column.field).name == QLatin1String("boolarea");
    }
    if (marksOnly)
        return QStringLiteral("Отметки");
    if (step.settingsChanged)
        return settingsStepName(step.settingsBefore, step.settingsAfter);
    return UnnamedStep;
}

QString EditHistory::searchStepName(int devices)
{
    // The word agrees with the last two digits. 11 to 14 take "устройств". Otherwise a last digit
    // of 1 takes "устройство", and 2 to 4 take "устройства". Example: 21 gives "устройство", 12
    // gives "устройств", 103 gives "устройства".
    const int lastTwo = std::abs(devices) % 100;
    const int last = lastTwo % 10;
    const char *word = (lastTwo >= 11 && lastTwo <= 14) ? "устройств"
            : last == 1                                  ? "устройство"
            : (last >= 2 && last <= 4)                   ? "устройства"
                                                         : "устройств";
    return QStringLiteral("Поиск: %1 %2").arg(devices).arg(QString::fromUtf8(word));
}

QString EditHistory::undoName() const
{
    return m_undo.empty() ? QString() : m_undo.back().name;
}

QString EditHistory::redoName() const
{
    return m_redo.empty() ? QString() : m_redo.back().name;
}

bool EditHistory::undo()
{
    // Uncommitted changes become a step first, so undo takes them back rather than the step before
    // them.
    commit();
    if (m_undo.empty())
        return false;
    Step step = std::move(m_undo.back());
    m_undo.pop_back();
    apply(step, Side::Before);
    m_redo.push_back(std::move(step));
    // A new snapshot after apply keeps the next commit from seeing the restored values as a
    // change.
    m_base = current();
    emit changed();
    return true;
}

bool EditHistory::redo()
{
    // An edit made after an undo has already forgotten the steps undone.
    if (commit() || m_redo.empty())
        return false;
    Step step = std::move(m_redo.back());
    m_redo.pop_back();
    apply(step, Side::After);
    m_undo.push_back(std::move(step));
    m_base = current();
    emit changed();
    return true;
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_nextName.clear();
    m_base = current();
    emit changed();
}

void EditHistory::apply(const Step &step, Side side)
{
    const bool before = side == Side::Before;
    // Bytes are written back at each run's offset. Both sides of a run have the same length, so no
    // other bytes move.
    const ImageBytes image = m_config.image().Whole();
    for (const ImageChange &change : step.image)
        image.write(change.offset, before ? change.before : change.after);
    const auto all = m_config.tables();
    for (const TableChange &change : step.tables) {
        MemTable &table = *all[change.table];
        // The table's present contents are the starting point. Only the recorded row count,
        // columns, cells and view are replaced, and then restore writes it all back in one call.
        MemTable::Contents target = table.contents();
        target.rowCount = before ? change.rowsBefore : change.rowsAfter;
        for (const ColumnChange &column : change.columns) {
            const QVector<QVariant> &values = before ? column.before : column.after;
            if (column.whole) {
                target.columns[column.field] = values;
                continue;
            }
            QVector<QVariant> &cells = target.columns[column.field];
            for (qsizetype i = 0; i < column.rows.size(); ++i)
                cells[column.rows.at(i)] = values.at(i);
        }
        const View &view = before ? change.before : change.after;
        target.filter = view.filter;
        target.filtered = view.filtered;
        target.current = view.current;
        table.restore(target);
    }
    if (step.settingsChanged)
        m_config.setSettings(before ? step.settingsBefore : step.settingsAfter);
}
