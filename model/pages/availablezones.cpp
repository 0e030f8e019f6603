/*
 * Keeps the outputs page's zone copy in step with the zone table: a changed row updates that
 * zone's copy row, and a reset recopies every zone. Both paths hand copyZone a function that gives
 * the zone's value by field. Copy rows are matched to zones by zone number; a zone absent from the
 * copy is skipped, and none is added.
 */
#include <model/pages/availablezones.h>

#include <model/configuration/configuration.h>

#include <QHash>

#include <optional>

AvailableZones::AvailableZones(Configuration &config, QObject *parent) : QObject(parent), m_config(config)
{
    MemTable &zones = m_config.mtArea();
    connect(&zones, &MemTable::rowChanged, this, &AvailableZones::refreshZoneAt);
    // A reset also ends a batch of edits (the import of names) announced as one.
    connect(&zones, &MemTable::reset, this, &AvailableZones::refresh);
}

void AvailableZones::refresh()
{
    const MemTable &zones = m_config.mtArea();
    QHash<int, int> rowOfZone;
    rowOfZone.reserve(zones.rowCount());
    // Maps each zone number to its row in the whole table, so each copy row finds its zone with
    // one lookup; copy rows whose zone is gone are left as they are.
    for (int row = 0; row < zones.rowCount(); ++row)
        rowOfZone.insert(zones.rowInteger(row, ZoneField::id), row);
    const MemTable &copy = m_config.mtAreaCopy();
    for (int copyRow = 0; copyRow < copy.recordCount(); ++copyRow) {
        const auto zoneRow = rowOfZone.constFind(copy.visibleValue(copyRow, ZoneField::id).toInt());
        if (zoneRow != rowOfZone.cend())
            copyZone([&zones, row = *zoneRow](int field) { return zones.rowValue(row, field); }, copyRow);
    }
}

void AvailableZones::refreshZoneAt(int visibleZoneRow)
{
    const MemTable &zones = m_config.mtArea();
    const int zone = zones.visibleValue(visibleZoneRow, ZoneField::id).toInt();
    const MemTable &copy = m_config.mtAreaCopy();
    // The copy holds every zone in order, so zone n is nearly always its row n - 1.
    int copyRow = zone - 1;
    // When the guess misses, because zones are missing or out of order, the copy is scanned for
    // the zone; if it is absent, nothing is copied.
    if (copyRow < 0 || copyRow >= copy.recordCount() || copy.visibleValue(copyRow, ZoneField::id).toInt() != zone) {
        for (copyRow = 0; copyRow < copy.recordCount(); ++copyRow) {
            if (copy.visibleValue(copyRow, ZoneField::id).toInt() == zone)
                break;
        }
        if (copyRow == copy.recordCount())
            return;
    }
    copyZone([&zones, visibleZoneRow](int field) { return zones.visibleValue(visibleZoneRow, field); }, copyRow);
}

void AvailableZones::copyZone(const std::function<QVariant(int field)> &zoneValue, int copyRow)
{
    MemTable &copy = m_config.mtAreaCopy();
    const QVector<FieldDef> &fields = copy.fields();
    // The guard is built only at the first field that differs, so an unchanged zone leaves the
    // copy untouched; boolarea, the page's own marks, is never overwritten.
    std::optional<MemTable::CursorKept> kept; // only once something changes
    for (int field = 0; field < fields.size(); ++field) {
        if (!fields.at(field).isData() || field == ZoneField::boolarea)
            continue;
        const QVariant now = zoneValue(field);
        if (copy.visibleValue(copyRow, field) == now)
            continue;
        if (!kept)
            kept.emplace(copy);
        copy.setVisibleValue(copyRow, field, now);
    }
}
