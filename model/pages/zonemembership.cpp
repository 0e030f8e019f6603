/*
 * Moves devices and outputs into and out of one zone for the zone dialogs, and writes each move to
 * both the tables and the settings image. Devices use two tables: mtSensor shows the zone's
 * devices, and mtSensorCopy holds the free devices that prepare copies aside, so attaching walks
 * the copy and finds the matching row in mtSensor. Outputs are attached from mtReturnCopy, filled
 * by ZoneOutputs::prepare, and detached from mtReturn. In the image a device's channel record
 * takes the zone, and the zone record's link slot of the same number points back. Outputs go
 * through OutputAssignment and the zone row's r slots.
 */
#include <model/pages/zonemembership.h>

#include <image/records.h>
#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/pages/outputassignment.h>
#include <model/pages/pagefilters.h>

namespace {

constexpr int DeviceRecords = 248; // channel records 0 .. 247 hold detector channels

// The first channel record of `module` that `address` owns; -1 for none.
int channelOf(const SettingsImage &image, int module, int address)
{
    // A module outside 1 .. ModuleCount, or address 0, owns no channel. The scan returns the
    // lowest record whose owner matches, so when two records of one module name the same address,
    // the first one wins.
    if (module < 1 || module > Configuration::ModuleCount || address == 0)
        return -1;
    for (int record = 0; record < DeviceRecords; ++record) {
        if (ConstChannelRecord(image.ChannelRecord(module, record)).owner() == address)
            return record;
    }
    return -1;
}

bool validZone(int zone)
{
    return zone >= 1 && zone <= Configuration::ZoneCount;
}

} // namespace

QString zoneDialogCaption(const MemTable &zones)
{
    return zones.asString(ZoneField::num) + QLatin1Char(' ') + zones.asString(ZoneField::name);
}

ZoneDevices::ZoneDevices(Configuration &configuration) : m_configuration(configuration) { }

void ZoneDevices::copyFreeDevices()
{
    // Leaves mtSensor filtered to the free devices, so the copy takes exactly those rows; callers
    // re-filter mtSensor afterwards.
    m_configuration.mtSensor().applyFilter(FilterExpressions::devicesInNoZone());
    m_configuration.mtSensorCopy().copyRowsFrom(m_configuration.mtSensor());
}

void ZoneDevices::prepare()
{
    copyFreeDevices();
}

void ZoneDevices::showZone(int zone)
{
    m_configuration.mtSensor().applyFilter(FilterExpressions::devicesOfZoneInDialog(zone));
    m_configuration.mtSensorCopy().applyFilter(FilterExpressions::devicesInNoZone());
}

void ZoneDevices::attachMarked(int zone)
{
    MemTable &devices = m_configuration.mtSensor();
    MemTable &free = m_configuration.mtSensorCopy();
    {
        // The guards cover the whole loop and are released as the block closes, after the final
        // cursor and filter are set.
        const MemTable::UpdateGuard devicesSuspended(devices);
        const MemTable::UpdateGuard freeSuspended(free);
        free.setFiltered(false); // every copied row is visited, also those attached meanwhile
        for (free.first(); !free.eof(); free.next()) {
            if (!free.asBoolean(SensorField::boolarea))
                continue;
            // The module belongs to a device's identity: the same channel, address and
            // serial on another module is another device, maybe in another zone.
            devices.applyFilter(FilterExpressions::deviceChannel(free.asInteger(SensorField::id_chan),
                                                                 free.asInteger(SensorField::addr),
                                                                 free.asInteger(SensorField::saddrl))
                                + QStringLiteral(" and (id_dev = %1)").arg(free.asInteger(SensorField::id_dev)));
            // A marked copy row with no match in mtSensor still takes the zone in the copy and
            // loses its mark, but nothing is written to the image.
            if (!devices.isEmpty()) {
                devices.first();
                devices.setValue(SensorField::id_area, zone);
                devices.post();
                // id_dev goes in as the module and addr as the loop address, the pair channelOf
                // searches for.
                AddSensorToAreaRecord(devices.asInteger(SensorField::id_dev), devices.asInteger(SensorField::addr),
                                      zone);
            }
            free.setValue(SensorField::id_area, zone);
            free.setValue(SensorField::boolarea, false);
            free.post();
        }
        free.first();
        free.setFiltered(true); // still "id_area = 0": the attached rows leave the list
        // The loop left mtSensor filtered on the last device matched; this shows the zone's
        // devices again.
        devices.applyFilter(FilterExpressions::devicesOfZoneInDialog(zone));
    }
}

void ZoneDevices::detachMarked(int zone)
{
    MemTable &devices = m_configuration.mtSensor();
    {
        const MemTable::UpdateGuard suspended(devices);
        devices.setFiltered(false); // a device left marked in another zone's dialog goes too
        for (devices.first(); !devices.eof(); devices.next()) {
            if (!devices.asBoolean(SensorField::boolarea))
                continue;
            // Read before it is cleared, since the image side must find the zone record the device
            // is leaving.
            const int previous = devices.asInteger(SensorField::id_area);
            devices.setValue(SensorField::id_area, 0);
            devices.setValue(SensorField::boolarea, false);
            devices.post();
            RemoveSensorFromAreaRecord(devices.asInteger(SensorField::id_dev), devices.asInteger(SensorField::addr),
                                       previous);
        }
        // Copies the free devices again so the ones just freed appear below. This re-filters
        // mtSensor, which is why the zone filter is applied only after it.
        copyFreeDevices();
        devices.applyFilter(FilterExpressions::devicesOfZoneInDialog(zone));
        devices.first();
    }
}

void ZoneDevices::AddSensorToAreaRecord(int module, int address, int zone)
{
    SettingsImage &image = m_configuration.image();
    // Nothing happens for a device with no channel record or a zone outside 1 .. ZoneCount. The
    // slot is filled only when empty: channel record 5 fills slot 5 if that slot's module is 0. A
    // record at or beyond DeviceLinkCount gets no slot, although its channel still names the zone.
    const int record = channelOf(image, module, address);
    if (record < 0 || !validZone(zone))
        return;
    const ChannelRecord channel(image.ChannelRecord(module, record));
    channel.setZone(zone);
    channel.setIndex(record);
    // A device's link slot is the one numbered as its channel record, if there is one.
    const ZoneRecord zoneRecord(image.ZoneRecord(zone));
    if (record < ZoneRecord::DeviceLinkCount && zoneRecord.deviceLink(record).module == 0)
        zoneRecord.setDeviceLink(record, { module, record });
}

void ZoneDevices::RemoveSensorFromAreaRecord(int module, int address, int zone)
{
    SettingsImage &image = m_configuration.image();
    const int record = channelOf(image, module, address);
    // The channel record is freed even when the zone is out of range. All slots are searched, not
    // only the one numbered as the record, and only the first that points at this module and
    // record is cleared.
    if (record < 0)
        return;
    const ChannelRecord channel(image.ChannelRecord(module, record));
    channel.setZone(0);
    channel.setIndex(0);
    if (!validZone(zone))
        return;
    const ZoneRecord zoneRecord(image.ZoneRecord(zone));
    for (int slot = 0; slot < ZoneRecord::DeviceLinkCount; ++slot) {
        const RecordLink link = zoneRecord.deviceLink(slot);
        if (link.module == module && link.record == record) {
            zoneRecord.setDeviceLink(slot, { 0, 0 });
            return;
        }
    }
}

ZoneOutputs::ZoneOutputs(Configuration &configuration) : m_configuration(configuration) { }

void ZoneOutputs::prepare()
{
    // Shows all outputs before the copy, so the copy holds every output whatever filter the page
    // left; showZone narrows mtReturn again.
    m_configuration.mtReturn().applyFilter(FilterExpressions::allRows());
    m_configuration.mtReturnCopy().copyRowsFrom(m_configuration.mtReturn());
}

void ZoneOutputs::showZone()
{
    // A temporary PageFilters is enough, since the filter is kept by the table and not by this
    // object.
    PageFilters(m_configuration).SetFilterReturn(3);
}

void ZoneOutputs::attachMarked()
{
    MemTable &zones = m_configuration.mtArea();
    MemTable &copy = m_configuration.mtReturnCopy();
    // recNo 0 means the zone table has no current row, so there is no zone to attach to.
    if (zones.recNo() == 0)
        return;
    const int zone = zones.asInteger(ZoneField::id);
    OutputAssignment assignment(m_configuration);
    {
        const MemTable::UpdateGuard copySuspended(copy);
        const MemTable::UpdateGuard outputsSuspended(m_configuration.mtReturn());
        for (copy.first(); !copy.eof(); copy.next()) {
            if (!copy.asBoolean(OutputField::boolarea))
                continue;
            const int key = copy.asInteger(OutputField::id_return);
            // One pass finds the first empty slot and whether the zone already holds the key. With
            // r1 = 7, r2 = 0, r3 = 0 and key 7, freeSlot is 2 and holds is true: the mark clears
            // and nothing is written.
            int freeSlot = 0;
            bool holds = false;
            for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
                const int held = zones.asInteger(ZoneField::r(slot));
                holds = holds || held == key;
                if (held == 0 && freeSlot == 0)
                    freeSlot = slot;
            }
            if (freeSlot == 0)
                continue; // a full zone: the output keeps its mark
            copy.setValue(OutputField::boolarea, false);
            copy.post();
            if (holds)
                continue;
            // The image is written first, with id_dev as the module and offset as the output
            // number; then the zone row's free slot takes the key.
            assignment.AddReturnToAreaRecord(zone, copy.asInteger(OutputField::id_dev),
                                             copy.asInteger(OutputField::offset));
            zones.setValue(ZoneField::r(freeSlot), key);
            zones.post();
        }
        copy.first();
        // Rebuilds the zone's output list from the r slots just written.
        PageFilters(m_configuration).SetFilterReturn(3);
    }
}

void ZoneOutputs::detachMarked()
{
    MemTable &zones = m_configuration.mtArea();
    MemTable &outputs = m_configuration.mtReturn();
    if (zones.recNo() == 0)
        return;
    const int zone = zones.asInteger(ZoneField::id);
    OutputAssignment assignment(m_configuration);
    {
        const MemTable::UpdateGuard suspended(outputs);
        // Walks mtReturn as it is filtered, normally the zone's own outputs, and visits only
        // marked rows.
        for (outputs.first(); !outputs.eof(); outputs.next()) {
            if (!outputs.asBoolean(OutputField::boolarea))
                continue;
            const int key = outputs.asInteger(OutputField::id_return);
            // Every slot holding the key is emptied, so a key held twice leaves the zone
            // completely; the image is told once per slot.
            for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
                if (zones.asInteger(ZoneField::r(slot)) != key)
                    continue;
                outputs.setValue(OutputField::boolarea, false);
                outputs.post();
                assignment.RemoveReturnFromAreaRecord(zone, outputs.asInteger(OutputField::id_dev),
                                                      outputs.asInteger(OutputField::offset));
                zones.setValue(ZoneField::r(slot), 0);
                zones.post();
            }
        }
        // Re-filters on the emptied slots so that taken outputs drop out of the list, and then
        // puts the cursor on the first row.
        PageFilters(m_configuration).SetFilterReturn(3);
        outputs.first();
    }
}
