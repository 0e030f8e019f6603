/*
 * Looks up a fixed code list by code or by shown text; both directions scan the rows in order, so
 * the first matching row wins when codes or names repeat.
 */
#include <model/table/referencetable.h>

ReferenceTable::ReferenceTable(const QString &tableName, QVector<Row> rows)
    : m_tableName(tableName), m_rows(std::move(rows))
{
}

const ReferenceTable::Row *ReferenceTable::find(const QVariant &code) const
{
    // A null code matches no row instead of reading as 0 through toInt.
    if (code.isNull())
        return nullptr;
    const int id = code.toInt();
    for (const Row &row : m_rows) {
        if (row.id == id)
            return &row;
    }
    return nullptr;
}

QVariant ReferenceTable::name(const QVariant &code) const
{
    const Row *row = find(code);
    return row ? QVariant(row->name) : QVariant();
}

QVariant ReferenceTable::dname(const QVariant &code) const
{
    const Row *row = find(code);
    return row ? QVariant(row->dname) : QVariant();
}

std::optional<int> ReferenceTable::idOfName(const QString &name) const
{
    for (const Row &row : m_rows) {
        // An empty dname is skipped, so only a real short label can match.
        if (row.name == name || (!row.dname.isEmpty() && row.dname == name))
            return row.id;
    }
    return std::nullopt;
}
