/*
 * Gives the current output to, or takes it from, the zones marked in the outputs page's zone
 * lists. It keeps two stores in step: the zone table's link fields r(slot) and the zone records of
 * the configuration image. giveToMarkedZones reads marks from the available-zones copy and writes
 * links into the zone table. takeFromMarkedZones reads and writes the zone table alone. Both clear
 * each mark they act on, call SetFilterArea(2) and return their tables to the first row, and the
 * mark-title helpers pass straight to MarkTitles.
 */
#include <model/pages/outputassignment.h>

#include <image/records.h>
#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/pages/marktitles.h>
#include <model/pages/pagefilters.h>

#include <optional>

namespace {

// Output number n of a module lives in image channel record FirstOutputRecord + n, so number 3 is
// record 251. Numbers run from 0 to OutputsPerModule - 1.
constexpr int FirstOutputRecord = 248;
constexpr int OutputsPerModule = 8;

// key is what the zone table's link fields store, while module and number (the output's offset)
// locate the same output in the image.
struct CurrentOutput
{
    int key; // id_return
    int module;
    int number;
};

// None when there is no output to give or take: an empty list would otherwise name
// output 0, which every free field holds.
std::optional<CurrentOutput> currentOutput(const MemTable &outputs)
{
    if (outputs.recNo() == 0 || outputs.asInteger(OutputField::id_return) == 0)
        return std::nullopt;
    return CurrentOutput { outputs.asInteger(OutputField::id_return), outputs.asInteger(OutputField::id_dev),
                           outputs.asInteger(OutputField::offset) };
}

// The ids of the visible rows whose mark is set, in order.
QVector<int> markedZones(MemTable &zones)
{
    QVector<int> ids;
    for (zones.first(); !zones.eof(); zones.next()) {
        if (zones.asBoolean(ZoneField::boolarea))
            ids << zones.asInteger(ZoneField::id);
    }
    return ids;
}

} // namespace

OutputAssignment::OutputAssignment(Configuration &configuration) : m_configuration(configuration) { }

void OutputAssignment::giveToMarkedZones()
{
    MemTable &zones = m_configuration.mtArea();
    MemTable &available = m_configuration.mtAreaCopy();
    // Read once before the walk, so every marked zone is given the same output.
    const std::optional<CurrentOutput> output = currentOutput(m_configuration.mtReturn());
    {
        const MemTable::UpdateGuard zonesSuspended(zones);
        const MemTable::UpdateGuard availableSuspended(available);
        for (available.first(); !available.eof(); available.next()) {
            if (!available.asBoolean(ZoneField::boolarea))
                continue;
            // The mark is cleared before any other check, so no mark survives the call, even when
            // there is no output or the zone cannot take it.
            available.setValue(ZoneField::boolarea, false);
            available.post();
            if (!output)
                continue;
            const int zone = available.asInteger(ZoneField::id);
            // Refiltering to the one zone makes it the zone table's current row. An id missing
            // from the table leaves it empty, and that zone is skipped.
            zones.applyFilter(FilterExpressions::zoneById(zone));
            if (zones.isEmpty())
                continue;
            int freeSlot = 0;
            bool holds = false;
            // Scans every slot even after finding a free one, because the key may sit in a later
            // slot. For example, with r1=0, r2=7 and key 7, freeSlot becomes 1 but holds is true,
            // so nothing is written.
            for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
                const int key = zones.asInteger(ZoneField::r(slot));
                holds = holds || key == output->key;
                if (key == 0 && freeSlot == 0)
                    freeSlot = slot;
            }
            if (holds || freeSlot == 0)
                continue;
            zones.setValue(ZoneField::r(freeSlot), output->key);
            zones.post();
            // The image is updated after the table slot is written. AddReturnToAreaRecord checks
            // bounds and duplicates on its own, apart from the table.
            AddReturnToAreaRecord(zone, output->module, output->number);
        }
        // Replaces the one-zone filter the loop leaves on the zone table.
        PageFilters(m_configuration).SetFilterArea(2);
        available.first();
        zones.first();
    }
}

void OutputAssignment::takeFromMarkedZones()
{
    MemTable &zones = m_configuration.mtArea();
    const std::optional<CurrentOutput> output = currentOutput(m_configuration.mtReturn());
    {
        const MemTable::UpdateGuard suspended(zones);
        // Taken first: a zone whose field is cleared leaves the list, which must not make
        // the walk skip the zone after it.
        for (const int zone : markedZones(zones)) {
            // Looked up by id, because the ids were gathered before any change. A zone no longer
            // found is skipped.
            if (!zones.locate(ZoneField::id, zone))
                continue;
            zones.setValue(ZoneField::boolarea, false);
            zones.post();
            if (!output)
                continue;
            // The loop carries on after clearing a slot, so a key held in several slots is cleared
            // from each, unless the zone has left the list.
            for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
                if (zones.recNo() == 0 || zones.asInteger(ZoneField::id) != zone)
                    break; // it left the list with its previous field
                if (zones.asInteger(ZoneField::r(slot)) != output->key)
                    continue;
                zones.setValue(ZoneField::r(slot), 0);
                zones.post();
                RemoveReturnFromAreaRecord(zone, output->module, output->number);
            }
        }
        PageFilters(m_configuration).SetFilterArea(2);
        zones.first();
    }
}

int OutputAssignment::toggleZoneMarks(int titleIcon)
{
    return MarkTitles::markAll(m_configuration.mtArea(), ZoneField::boolarea, titleIcon);
}

int OutputAssignment::invertAvailableZoneMarks(int titleIcon)
{
    return MarkTitles::invertAll(m_configuration.mtAreaCopy(), ZoneField::boolarea, titleIcon);
}

bool OutputAssignment::outputExists(int module, int number) const
{
    // Module must be from 1 to ModuleCount and number from 0 to 7. The output counts as existing
    // only if its channel record's owner is that module.
    if (module < 1 || module > Configuration::ModuleCount || number < 0 || number >= OutputsPerModule)
        return false;
    return ConstChannelRecord(m_configuration.image().ChannelRecord(module, FirstOutputRecord + number)).owner()
            == module;
}

void OutputAssignment::AddReturnToAreaRecord(int zone, int module, int number)
{
    // Out-of-range zones and outputs that do not exist are ignored without any report.
    if (zone < 1 || zone > Configuration::ZoneCount || !outputExists(module, number))
        return;
    const ZoneRecord record(m_configuration.image().ZoneRecord(zone));
    const int channel = FirstOutputRecord + number;
    int freeSlot = -1;
    // Image slots count from 0, while table slots count from 1. A link already naming this module
    // and record ends the call; otherwise the first slot with module 0 is used, and if there is
    // none, nothing is written.
    for (int slot = 0; slot < ZoneRecord::OutputLinkCount; ++slot) {
        const RecordLink link = record.outputLink(slot);
        if (link.module == module && link.record == channel)
            return;
        if (link.module == 0 && freeSlot < 0)
            freeSlot = slot;
    }
    if (freeSlot >= 0)
        record.setOutputLink(freeSlot, { module, channel });
}

void OutputAssignment::RemoveReturnFromAreaRecord(int zone, int module, int number)
{
    if (zone < 1 || zone > Configuration::ZoneCount || !outputExists(module, number))
        return;
    const ZoneRecord record(m_configuration.image().ZoneRecord(zone));
    const int channel = FirstOutputRecord + number;
    // Only the first matching link is cleared.
    for (int slot = 0; slot < ZoneRecord::OutputLinkCount; ++slot) {
        const RecordLink link = record.outputLink(slot);
        if (link.module == module && link.record == channel) {
            record.setOutputLink(slot, { 0, 0 });
            return;
        }
    }
}
