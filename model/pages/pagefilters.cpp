/*
 * Builds the row filter of the zone, device and output tables from the current row of the list
 * that leads each, and applies it through the table. A number outside a setter's choices builds no
 * expression and re-applies the filter the table already has, so each setter also works as a
 * refresh. showPage and the three followed handlers only choose which setters run and in what
 * order. A setter that reads a leading table's cursor runs after that table's own filter is set.
 */
#include <model/pages/pagefilters.h>

#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>

namespace {

// An argument that names no expression re-applies the one the table has.
void apply(MemTable &table, const QString *expression)
{
    table.applyFilter(expression ? *expression : table.filter());
}

} // namespace

PageFilters::PageFilters(Configuration &configuration) : m_configuration(configuration) { }

void PageFilters::SetFilterArea(int num)
{
    // Stays empty for a number outside the choices; apply then gets a null pointer, so this empty
    // string is never applied.
    QString expression;
    if (num == 1)
        expression = FilterExpressions::allRows();
    else if (num == 2)
        expression = FilterExpressions::zonesHoldingOutput(
                m_configuration.mtReturn().asInteger(OutputField::id_return));
    apply(m_configuration.mtArea(), num == 1 || num == 2 ? &expression : nullptr);
}

void PageFilters::SetFilterSensor(int num)
{
    QString expression;
    if (num == 1)
        expression = FilterExpressions::devicesOfZone(m_configuration.mtArea().asInteger(ZoneField::id));
    else if (num == 2)
        expression = FilterExpressions::ofModule(m_configuration.mtDev().asInteger(ModuleField::addr));
    apply(m_configuration.mtSensor(), num == 1 || num == 2 ? &expression : nullptr);
}

void PageFilters::SetFilterReturn(int num)
{
    QString expression;
    if (num == 2) {
        expression = FilterExpressions::ofModule(m_configuration.mtDev().asInteger(ModuleField::addr));
    } else if (num == 3) {
        QVector<int> keys;
        const MemTable &zones = m_configuration.mtArea(); // no current zone reads as 0s
        // The slots r(1) .. r(OutputLinksPerZone) hold output keys, and an empty slot holds 0 and
        // is left out; a zone holding no outputs passes an empty key list.
        for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
            if (const int key = zones.asInteger(ZoneField::r(slot)))
                keys << key;
        }
        expression = FilterExpressions::outputsWithKeys(keys);
    } else if (num == 4) {
        expression = FilterExpressions::allRows();
    }
    // Only 2, 3 and 4 build an expression here; 1 and any other number re-apply the table's
    // filter.
    apply(m_configuration.mtReturn(), num >= 2 && num <= 4 ? &expression : nullptr);
}

void PageFilters::showPage(int tabIndex)
{
    switch (tabIndex) {
    case Zones:
        // The zone filter comes first, because the device and output filters after it read the
        // zone table's current id.
        SetFilterArea(1);
        SetFilterSensor(1);
        SetFilterReturn(3);
        break;
    case Modules:
        SetFilterSensor(2);
        SetFilterReturn(2);
        break;
    case Outputs:
        // All outputs are shown before the zone filter reads the output table's current id_return.
        SetFilterReturn(4);
        SetFilterArea(2);
        break;
    default:
        break;
    }
}

void PageFilters::zoneListFollowed()
{
    // The zone list's own filter is left alone; only the tables that depend on the current zone
    // change.
    SetFilterSensor(1);
    SetFilterReturn(3);
}

void PageFilters::moduleListFollowed()
{
    SetFilterSensor(2);
    SetFilterReturn(2);
}

void PageFilters::outputListFollowed()
{
    SetFilterArea(2);
}
