/*
 * Shows a MemTable's visible rows to Qt item views, with either one column per field or column
 * specs that each pick a field. The table's signals are passed on as the matching model begin and
 * end calls, so each visible position the table announces is a model row. Edits come back through
 * setData, which checks the field's InputCheck or finds a name among a lookup's choices, and then
 * writes through setVisibleValue, so the field's rules run and the row is posted. Columns whose
 * fields have a source table are repainted when that table changes.
 */
#include <model/table/memtablemodel.h>

#include <model/table/memtable.h>
#include <model/table/referencetable.h>

#include <QSet>

// Without column specs the model shows every field in field order, each titled by its name.
MemTableModel::MemTableModel(MemTable *table, QObject *parent) : MemTableModel(table, {}, parent) { }

MemTableModel::MemTableModel(MemTable *table, QVector<ColumnSpec> columns, QObject *parent)
    : QAbstractTableModel(parent), m_table(table), m_columns(std::move(columns))
{
    Q_ASSERT(table);
    connect(table, &MemTable::aboutToReset, this, &MemTableModel::beginResetModel);
    connect(table, &MemTable::reset, this, &MemTableModel::endResetModel);
    // rowChanged does not say which field changed, so every column of the row is repainted.
    connect(table, &MemTable::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(table, &MemTable::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(table, &MemTable::rowInserted, this, &MemTableModel::endInsertRows);
    connect(table, &MemTable::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(table, &MemTable::rowRemoved, this, &MemTableModel::endRemoveRows);
    // When the table is destroyed the model resets, so views drop what they show of it.
    connect(table, &QObject::destroyed, this, [this] {
        beginResetModel();
        endResetModel();
    });
    followLookupSources();
}

void MemTableModel::followLookupSources()
{
    QSet<const MemTable *> sources;
    // The set collects each source table once, so its signals are connected once however many
    // columns read from it.
    for (int column = 0; column < columnCount(); ++column) {
        if (const MemTable *source = m_table->fields().at(fieldOf(column)).source)
            sources.insert(source);
    }
    for (const MemTable *source : std::as_const(sources)) {
        const auto changed = [this, source] { sourceChanged(source); };
        // Only the signals sent after a change are followed, since a source change alters values
        // here but never the row count.
        connect(source, &MemTable::rowChanged, this, changed);
        connect(source, &MemTable::rowInserted, this, changed);
        connect(source, &MemTable::rowRemoved, this, changed);
        connect(source, &MemTable::reset, this, changed);
    }
}

void MemTableModel::sourceChanged(const MemTable *source)
{
    const int rows = rowCount();
    // With no rows there is no range to report.
    if (rows == 0)
        return;
    for (int column = 0; column < columnCount(); ++column) {
        if (m_table->fields().at(fieldOf(column)).source == source)
            emit dataChanged(index(0, column), index(rows - 1, column), { Qt::DisplayRole, Qt::EditRole });
    }
}

int MemTableModel::rowCount(const QModelIndex &parent) const
{
    return (parent.isValid() || !m_table) ? 0 : m_table->recordCount();
}

int MemTableModel::columnCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_table)
        return 0;
    // With specs, each spec is a column; otherwise there is one column for each field.
    return int(m_columns.isEmpty() ? m_table->fields().size() : m_columns.size());
}

int MemTableModel::fieldOf(int column) const
{
    return m_columns.isEmpty() ? column : m_columns.at(column).field;
}

ColumnSpec MemTableModel::columnSpec(int column) const
{
    // value() gives a default spec for a column number out of range.
    if (!m_columns.isEmpty())
        return m_columns.value(column);
    ColumnSpec spec;
    spec.field = column;
    if (m_table && column >= 0 && column < m_table->fields().size())
        spec.title = m_table->fields().at(column).name;
    return spec;
}

InputCheck MemTableModel::inputCheck(int column) const
{
    const int field = fieldOf(column);
    // Non-data fields and fields out of range get a default InputCheck, which takes anything.
    if (!m_table || field < 0 || field >= m_table->fields().size() || !m_table->fields().at(field).isData())
        return {};
    return m_table->fields().at(field).input;
}

QVariant MemTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int fieldNumber = fieldOf(index.column());
    const FieldDef &field = m_table->fields().at(fieldNumber);
    // Alignment comes only from column specs; without them views use their own default.
    if (role == Qt::TextAlignmentRole && !m_columns.isEmpty())
        return QVariant::fromValue(m_columns.at(index.column()).alignment);
    if (role == KeyRole) {
        // KeyRole gives a lookup's stored key, read from its key field, and gives the field's own
        // value for other kinds.
        const int key = field.kind == FieldKind::Lookup ? m_table->fieldIndex(field.keyField) : fieldNumber;
        return m_table->visibleValue(index.row(), key);
    }
    if (role == ChoicesRole) {
        if (field.kind != FieldKind::Lookup || !field.choices)
            return {};
        QVariantList choices;
        const ReferenceTable offered = field.choices();
        // Each choice is a two-item list, id then name, which stepToNextChoice reads back.
        for (const ReferenceTable::Row &row : offered.rows())
            choices.append(QVariant(QVariantList { row.id, row.name }));
        return choices;
    }
    const QVariant value = m_table->visibleValue(index.row(), fieldNumber);
    // A boolean data field shows only a check box: the display and edit roles give null, so no
    // text is drawn beside it.
    if (field.type == FieldType::Boolean && field.isData()) {
        if (role == Qt::CheckStateRole)
            return value.toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Times are displayed as HH:mm, while the edit role keeps the QTime itself.
    if (role == Qt::DisplayRole && field.type == FieldType::Time && !value.isNull())
        return value.toTime().toString(QStringLiteral("HH:mm"));
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return value;
    return {};
}

bool MemTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || !m_table || !checkIndex(index, CheckIndexOption::IndexIsValid)
        || !(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int fieldNumber = fieldOf(index.column());
    const FieldDef &field = m_table->fields().at(fieldNumber);
    // The step name goes out before the write, including for writes that the checks below then
    // refuse.
    emit aboutToEdit(stepName(index));
    if (field.isData() && field.type == FieldType::Boolean && role == Qt::CheckStateRole)
        return m_table->setVisibleValue(index.row(), fieldNumber, value.value<Qt::CheckState>() == Qt::Checked);
    const bool lookup = field.kind == FieldKind::Lookup && field.choices;
    if (field.isData() && (role == KeyRole || role == Qt::EditRole)) {
        // A value that the field's InputCheck does not take is refused, and nothing is written.
        const std::optional<QVariant> taken = field.input.taken(value);
        return taken && m_table->setVisibleValue(index.row(), fieldNumber, *taken);
    }
    if (role == KeyRole) {
        // A key must be the id of one of the current choices. It is written to the lookup's key
        // field, whose rule then runs.
        if (!lookup || !field.choices().name(value).isValid())
            return false;
        return m_table->setVisibleValue(index.row(), m_table->fieldIndex(field.keyField), value.toInt());
    }
    if (role != Qt::EditRole)
        return false;
    if (lookup) {
        // Typed text is turned into an id by its name; an unknown name writes nothing.
        const std::optional<int> code = field.choices().idOfName(value.toString());
        return code && m_table->setVisibleValue(index.row(), m_table->fieldIndex(field.keyField), *code);
    }
    return false;
}

Qt::ItemFlags MemTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || !m_table || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const FieldDef &field = m_table->fields().at(fieldOf(index.column()));
    // A read-only field or column stays selectable, but it cannot be edited or checked.
    if (field.readOnly || (!m_columns.isEmpty() && m_columns.at(index.column()).options.testFlag(ColumnSpec::ReadOnly)))
        return flags;
    // Boolean data fields are toggled by checking, not edited as text.
    if (field.isData() && field.type == FieldType::Boolean)
        return flags | Qt::ItemIsUserCheckable;
    // Calculated fields and lookups without choices get no edit flag.
    if (field.isData() || (field.kind == FieldKind::Lookup && field.choices))
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant MemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::ToolTipRole && orientation == Qt::Horizontal && section >= 0 && section < columnCount()) {
        const QString hint = columnSpec(section).titleHint;
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    if (role != Qt::DisplayRole || !m_table)
        return {};
    // Row headers number the visible rows from 1; they do not use the row label.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= columnCount())
        return {};
    return columnSpec(section).title;
}

bool MemTableModel::stepToNextChoice(const QModelIndex &index)
{
    if (!index.isValid() || !flags(index).testFlag(Qt::ItemIsEditable))
        return false;
    const QVariantList choices = data(index, ChoicesRole).toList();
    if (choices.isEmpty())
        return false;
    const QVariant key = data(index, KeyRole);
    const auto keyAt = [&choices](int position) { return choices.at(position).toList().value(0); };
    // With no key, or a key not among the choices, the first choice is taken; otherwise the next
    // one, wrapping around, so with three choices and the key at position 2 the next is position
    // 0.
    int next = 0;
    for (int position = 0; position < choices.size() && !key.isNull(); ++position) {
        if (keyAt(position).toInt() == key.toInt()) {
            next = (position + 1) % int(choices.size());
            break;
        }
    }
    // The write goes through setData, so the same checks and step name apply as for a choice
    // picked by hand.
    return setData(index, keyAt(next), KeyRole);
}

QString MemTableModel::stepName(const QModelIndex &index) const
{
    if (!index.isValid() || !m_table)
        return {};
    const ColumnSpec spec = columnSpec(index.column());
    // Only the part after the title's last '|' is used, with blanks collapsed: "Time | Start"
    // gives "Start".
    QString title = spec.title.section(QLatin1Char('|'), -1).simplified();
    // Mark columns and untitled columns use the fixed mark word instead.
    if (spec.options.testFlag(ColumnSpec::Mark) || title.isEmpty())
        title = QStringLiteral("Отметка");
    return title + QLatin1Char(' ') + m_table->rowLabel(index.row());
}
