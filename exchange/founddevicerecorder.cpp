/*
 * Turns the search's identity and follow-up reports into table rows and settings-image records.
 * Every report gets a row in the found table (mtSensorNew) whose note tells what became of it. A
 * device not yet in the device table also gets a channel record, whose owner is set to its
 * address, and device-table rows. A plain device additionally gets a device record, and status
 * requests plus an address message are queued in the SearchState shared with DeviceSearch.
 * Duplicates are found by matching type, version, date and serial against device rows, and
 * markAnswerReceived later notes an answer on the matching found row. setModule must come before
 * any recording.
 */
#include <exchange/founddevicerecorder.h>

#include <exchange/searchmessages.h>
#include <image/devicecodes.h>
#include <image/records.h>
#include <link/frames.h>
#include <model/configuration/configuration.h>

#include <algorithm>

using Frames::fromBcd;

namespace {

// Past the end reads 0, so an empty PendingIdentity gives six zeros.
int byteAt(const QByteArray &bytes, int offset)
{
    return offset < bytes.size() ? quint8(bytes.at(offset)) : 0;
}

struct SubDeviceKind
{
    // kind is matched against the follow-up's SubDeviceKind byte, note becomes the found row's
    // note, and rows is how many device rows are appended.
    int kind;
    const char16_t *note;
    int rows;
    int deviceType; // of rows 2 onward; rows 0 and 1 are the tag's own outputs
    int firstChannel; // rows k >= 2 get firstChannel + k - 2, or this type when fixed
    bool fixedChannel;
};

// Kinds not listed are noted as undetermined and get no rows. Kind 0x21 gives 10 rows: two tag
// outputs, then eight of type 12, all with channel UnsupervisedOutput.
constexpr SubDeviceKind subDeviceKinds[] = {
    { 0x02, u"ППКП Ворсен-8П", 10, 9, 16, false },
    { 0x03, u"ППКП Ворсен-16П", 18, 10, 16, false },
    { 0x04, u"ППКП Ворсен-4П", 6, 11, 16, false },
    { 0x21, u"ЗНК-8", 10, 12, DeviceCodes::UnsupervisedOutput, true },
    { 0x31, u"ПУиЗ Ворсен-1", 3, 13, DeviceCodes::ControlOutput, true },
};

using DeviceCodes::TagDeviceType;

// Types not listed give a null QVariant, stored as id_chan as it is; type 3 gives 4.
QVariant channelTypeOf(int deviceType)
{
    switch (deviceType) {
    case 1: return 1;
    case 2: return 2;
    case 3: return 4;
    case 4: return 1;
    default: return {};
    }
}

} // namespace

FoundDeviceRecorder::FoundDeviceRecorder(Configuration &config, SearchState &state)
    : m_config(config), m_state(state)
{
}

void FoundDeviceRecorder::setModule(int module, quint8 moduleAddressByte)
{
    m_module = module;
    m_moduleAddressByte = moduleAddressByte;
}

// Appended behind the cursor, so the lists showing it keep their place while rows come.
int FoundDeviceRecorder::appendFoundRow(const Identity &identity, const QString &note)
{
    // Returns the new row's index, which recordDevice reads back. Type, version and month are
    // BCD-decoded, year is stored raw, and the serial is joined, so bytes 0x12 0x34 give 4660.
    return m_config.mtSensorNew().appendBehind([&](MemTable &found) {
        found.setValue(FoundField::id_dev, m_module);
        found.setValue(FoundField::id_sen, fromBcd(quint8(identity.type)));
        found.setValue(FoundField::ver, fromBcd(quint8(identity.version)));
        found.setValue(FoundField::year, identity.year);
        found.setValue(FoundField::month, fromBcd(quint8(identity.month)));
        found.setValue(FoundField::saddrh, identity.serialHigh * 256 + identity.serialLow);
        found.setValue(FoundField::note, note);
    });
}

// A device row at `address` of the module, in the table's form of the identity.
void FoundDeviceRecorder::appendSensorRow(int type, const QVariant &channelType, int address, const Identity &identity)
{
    // The type comes decoded from the caller; the other identity fields are the raw report bytes,
    // the form hasRowWithIdentity compares.
    m_config.mtSensor().appendBehind([&](MemTable &sensors) {
        sensors.setValue(SensorField::id_dev, m_module);
        sensors.setValue(SensorField::id_sen, type);
        sensors.setValue(SensorField::id_chan, channelType);
        sensors.setValue(SensorField::addr, address);
        sensors.setValue(SensorField::id_being, 0);
        sensors.setValue(SensorField::id_area, 0);
        sensors.setValue(SensorField::ver, identity.version);
        sensors.setValue(SensorField::year, identity.year);
        sensors.setValue(SensorField::month, identity.month);
        sensors.setValue(SensorField::saddrh, identity.serialHigh);
        sensors.setValue(SensorField::saddrl, identity.serialLow);
    });
}

// Whether a device row has the identity's version, date and serial and a type that passes.
bool FoundDeviceRecorder::hasRowWithIdentity(const Identity &identity,
                                         const std::function<bool(int type)> &typeMatches) const
{
    const MemTable &sensors = m_config.mtSensor();
    // Raw values, matching the columns appendSensorRow fills.
    const int expected[] = { identity.version, identity.year, identity.month, identity.serialHigh,
                             identity.serialLow };
    const int columns[] = { SensorField::ver, SensorField::year,
                            SensorField::month, SensorField::saddrh,
                            SensorField::saddrl };
    const int typeColumn = SensorField::id_sen;
    for (int row = 0; row < sensors.rowCount(); ++row) {
        // id_dev is not compared, so rows of every module count. The type predicate decides first,
        // then the five fields are compared until one differs.
        bool same = typeMatches(sensors.rowValue(row, typeColumn).toInt());
        for (int i = 0; i < 5 && same; ++i)
            same = sensors.rowValue(row, columns[i]).toInt() == expected[i];
        if (same)
            return true;
    }
    return false;
}

bool FoundDeviceRecorder::alreadyConfigured(const Identity &identity) const
{
    const int type = fromBcd(quint8(identity.type));
    // A plain device matches only rows of its own decoded type.
    return hasRowWithIdentity(identity, [type](int rowType) { return rowType == type; });
}

// A tag's rows carry its identity under their own types, and after a load every row of
// the address carries the type the image's one device record holds: any of them will do.
bool FoundDeviceRecorder::tagAlreadyConfigured(const Identity &identity) const
{
    const int type = fromBcd(quint8(identity.type));
    return hasRowWithIdentity(identity, [type](int rowType) {
        // A tag matches its own type, the tag type, or any sub-device row type.
        return rowType == type || rowType == TagDeviceType
                || std::any_of(std::begin(subDeviceKinds), std::end(subDeviceKinds),
                               [rowType](const SubDeviceKind &k) { return k.deviceType == rowType; });
    });
}

int FoundDeviceRecorder::firstFreeChannelRecord() const
{
    // The address given is record + 2; -1 means every record below FreeRecordLimit is taken.
    for (int record = 0; record < FreeRecordLimit; ++record) {
        if (ConstChannelRecord(std::as_const(m_config.image()).ChannelRecord(m_module, record)).isEmpty())
            return record;
    }
    return -1;
}

void FoundDeviceRecorder::writeDeviceRecord(const Identity &identity)
{
    SettingsImage &image = m_config.image();
    // The first empty device record takes the identity; if none is empty, nothing is written and
    // recordDevice goes on.
    for (int record = 0; record < SettingsImage::DeviceRecordsPerModule; ++record) {
        const DeviceRecord device(image.DeviceRecord(m_module, record));
        if (!device.isEmpty())
            continue;
        // Type and version are BCD-decoded here, the rest left raw.
        const int values[] = { fromBcd(quint8(identity.type)), fromBcd(quint8(identity.version)), identity.year,
                               identity.month, identity.serialHigh, identity.serialLow };
        for (int field = 0; field < DeviceRecord::IdentitySize; ++field)
            device.setIdentity(field, values[field]);
        return;
    }
}

void FoundDeviceRecorder::recordDevice(const QByteArray &identityReport)
{
    using namespace SearchMessages;
    const Identity identity { byteAt(identityReport, IdentityBytes), byteAt(identityReport, IdentityBytes + 1),
                              byteAt(identityReport, IdentityBytes + 2), byteAt(identityReport, IdentityBytes + 3),
                              byteAt(identityReport, IdentityBytes + 4), byteAt(identityReport, IdentityBytes + 5) };
    // Each row appears with its note, worked out before it is added.
    if (alreadyConfigured(identity)) {
        appendFoundRow(identity, QStringLiteral("дубликат;"));
        return;
    }
    // The device record is written before a free channel record is sought, so a device that finds
    // no room still has it.
    writeDeviceRecord(identity);
    const int record = firstFreeChannelRecord();
    if (record < 0) {
        appendFoundRow(identity, QStringLiteral("нет места в базе"));
        return;
    }
    // Record 0 gives address 2.
    const int address = record + 2;
    const int row = appendFoundRow(identity, QStringLiteral("записано в базу по адресу ") + QString::number(address));

    // Both status requests go in once per search, ahead of the first address message;
    // SearchState() resets the flag.
    if (!m_state.StatusQueued) {
        m_state.CommandQueue << StatusRequestA(m_moduleAddressByte) << StatusRequestB(m_moduleAddressByte);
        m_state.StatusQueued = true;
    }
    const MemTable &found = m_config.mtSensorNew();
    // The address message takes the found row's values, decoded and with the serial joined. Note
    // saddrl is passed before saddrh.
    const auto foundValue = [&found, row](int field) { return found.rowInteger(row, field); };
    m_state.CommandQueue << AddressMessage(m_moduleAddressByte, foundValue(FoundField::id_sen),
                                           foundValue(FoundField::ver), foundValue(FoundField::year),
                                           foundValue(FoundField::month), foundValue(FoundField::saddrl),
                                           foundValue(FoundField::saddrh), address);

    const int type = fromBcd(quint8(identity.type));
    // A type byte of 0x03 decodes to 3 and gets channel type 4.
    appendSensorRow(type, channelTypeOf(type), address, identity);
    // Owning the record makes the next firstFreeChannelRecord skip it.
    ChannelRecord(m_config.image().ChannelRecord(m_module, record)).setOwner(address);
}

void FoundDeviceRecorder::recordSubDevice(const QByteArray &followUpReport)
{
    // DeviceSearch fills this from an identity report that carried an address tag.
    const QByteArray &p = m_state.PendingIdentity; // empty reads as six zeros
    const Identity identity { byteAt(p, 0), byteAt(p, 1), byteAt(p, 2), byteAt(p, 3), byteAt(p, 4), byteAt(p, 5) };
    // An already configured tag gets only a found row.
    if (tagAlreadyConfigured(identity)) {
        appendFoundRow(identity, QStringLiteral("дубликат"));
        return;
    }
    const int kind = byteAt(followUpReport, SearchMessages::SubDeviceKind);
    const auto known = std::find_if(std::begin(subDeviceKinds), std::end(subDeviceKinds),
                                    [kind](const SubDeviceKind &k) { return k.kind == kind; });
    if (known == std::end(subDeviceKinds)) {
        appendFoundRow(identity, QStringLiteral("прибор неопределен"));
        return;
    }
    const QString name = QString::fromUtf16(known->note);
    // Unlike recordDevice, no device record is written and nothing is queued for a sub-device.
    const int record = firstFreeChannelRecord();
    if (record < 0) {
        appendFoundRow(identity, name + QStringLiteral("; нет места в базе"));
        return;
    }
    appendFoundRow(identity, name);
    const int address = record + 2;
    // All rows share one address. For kind 0x02 there are 10 rows: rows 0–1 are tag outputs, and
    // rows 2–9 get channels 16 to 23.
    for (int k = 0; k < known->rows; ++k) {
        const bool tagOutput = k < 2;
        // Each row carries the tag's identity, so that a later search, also after a reload, knows it.
        appendSensorRow(tagOutput ? TagDeviceType : known->deviceType,
                        tagOutput ? DeviceCodes::TagOutput
                                  : known->fixedChannel ? known->firstChannel : known->firstChannel + k - 2,
                        address, identity);
    }
    ChannelRecord(m_config.image().ChannelRecord(m_module, record)).setOwner(address);
}

void FoundDeviceRecorder::markAnswerReceived(const QByteArray &answerReport)
{
    using SearchMessages::IdentityBytes;
    // Decoded as appendFoundRow stored them: type, version and month from BCD, year raw, serial
    // joined high * 256 + low.
    const int expected[] = { fromBcd(quint8(byteAt(answerReport, IdentityBytes))),
                             fromBcd(quint8(byteAt(answerReport, IdentityBytes + 1))),
                             byteAt(answerReport, IdentityBytes + 2),
                             fromBcd(quint8(byteAt(answerReport, IdentityBytes + 3))),
                             byteAt(answerReport, IdentityBytes + 4) * 256 + byteAt(answerReport, IdentityBytes + 5) };
    const int fields[] = { FoundField::id_sen, FoundField::ver, FoundField::year, FoundField::month,
                           FoundField::saddrh };
    MemTable &found = m_config.mtSensorNew();
    // The scan moves the found table's cursor, which kept holds for the scan's length.
    const MemTable::CursorKept kept(found);
    for (found.first(); !found.eof(); found.next()) {
        bool same = true;
        for (int i = 0; i < 5 && same; ++i)
            same = found.asInteger(fields[i]) == expected[i];
        if (same) {
            // Only the first matching row is marked; the text is added to its note and posted.
            found.setValue(FoundField::note, found.asString(FoundField::note) + QStringLiteral(" ;получен ответ;"));
            found.post();
            return;
        }
    }
}
