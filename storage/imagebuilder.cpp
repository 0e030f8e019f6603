/*
 * Writes the configuration's tables and settings into its settings image, the bytes that are saved
 * to a file and sent to the panel. SaveToArray clears the device records and the rebuilt channel
 * bytes, then writes zone names and, for each present module, its detector, output and input
 * channels. FillArrayByDataForMemory then writes the system block from the settings and from the
 * profile, event code and message tables. build runs both in that order. builtAside does the same
 * but restores the previous image afterwards and returns only the built bytes.
 */
#include <storage/imagebuilder.h>

#include <image/cp1251.h>
#include <image/devicecodes.h>
#include <image/imagelayout.h>
#include <image/records.h>
#include <model/configuration/configuration.h>

#include <algorithm>
#include <array>

using namespace ImageLayout;

namespace {

// Reads the fields of every row of a table by column, whatever its filter.
class Rows
{
public:
    explicit Rows(const MemTable &table) : m_table(table) { }
    int count() const { return m_table.rowCount(); }
    int integer(int row, int column) const { return m_table.rowInteger(row, column); }
    QVariant value(int row, int column) const { return m_table.rowValue(row, column); }

private:
    const MemTable &m_table;
};

// The digits a user typed, read as the hexadecimal value they spell (1234 → 0x1234).
// Only hexadecimal digits make a number: signs, blanks and a "0x" give 0, as the panel
// would otherwise get a value nobody typed.
uint digitCoded(QStringView digits)
{
    const auto isHexDigit = [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
    };
    // An empty string or any non-hex character gives 0. For example, "12" gives 0x12 (18), "1g"
    // gives 0, and "0x12" gives 0.
    const bool allHex = !digits.isEmpty() && std::all_of(digits.begin(), digits.end(), isHexDigit);
    bool ok = false;
    const uint value = allHex ? digits.toUInt(&ok, 16) : 0;
    // More hex digits than a uint holds makes toUInt fail, and that also gives 0.
    return ok ? value : 0;
}

void clearDeviceAndChannelTables(SettingsImage &image)
{
    for (int module = 1; module <= SettingsImage::ModuleCount; ++module) {
        for (int record = 0; record < SettingsImage::DeviceRecordsPerModule; ++record)
            image.DeviceRecord(module, record).fill(0);
        for (int record = 0; record < SettingsImage::ChannelRecordsPerModule; ++record)
            ChannelRecord(image.ChannelRecord(module, record)).clearRebuiltBytes();
    }
}

void writeZoneNames(Configuration &config)
{
    SettingsImage &image = config.image();
    const Rows zones(config.mtArea());
    for (int row = 0; row < zones.count(); ++row) {
        const int zone = zones.integer(row, ZoneField::id);
        // Rows whose zone number is outside 1 to ZoneCount write nothing.
        if (zone < 1 || zone > ZoneCount)
            continue;
        Cp1251::writeSlotText(image.ZoneName(zone), zones.value(row, ZoneField::name).toString());
    }
    // Slots above ZoneCount get a generated name: a space, the word, and the slot number.
    for (int zone = ZoneCount + 1; zone <= SettingsImage::ZoneSlotCount; ++zone) {
        const QString text = QStringLiteral(" ЗОНА ") + QString::number(zone);
        Cp1251::writeSlotText(image.ZoneName(zone), text);
    }
}

// The channel record of each of a module's detector rows, -1 for none left. A row goes
// back to the record it was loaded from, since zone records name detectors by record;
// the others, and a second claim of one record, take the lowest free ones in table order.
QVector<int> detectorRecords(const Rows &sensors, const QVector<int> &rows)
{
    QVector<int> records(rows.size(), -1);
    std::array<bool, DetectorRecordCount> taken {};
    for (int i = 0; i < rows.size(); ++i) {
        const QVariant claim = sensors.value(rows.at(i), SensorField::record);
        const int record = claim.toInt();
        // The first pass keeps each valid claim in table order. Rows claiming 2, 2 and none end up
        // with 2, 0 and 1.
        if (claim.isNull() || record < 0 || record >= DetectorRecordCount || taken.at(record))
            continue;
        taken.at(record) = true;
        records[i] = record;
    }
    int next = 0;
    for (int &record : records) {
        if (record >= 0)
            continue;
        while (next < DetectorRecordCount && taken.at(next))
            ++next;
        // Once the module's detector records run out, the remaining rows keep -1.
        if (next == DetectorRecordCount)
            break;
        taken.at(next) = true;
        record = next;
    }
    return records;
}

void writeDetectors(Configuration &config, int module)
{
    namespace F = SensorField;
    SettingsImage &image = config.image();
    const Rows sensors(config.mtSensor());
    // setIdentity takes these fields by index in this order.
    const int identityFields[] = { F::id_sen, F::ver, F::year, F::month, F::saddrh, F::saddrl };

    QVector<int> rows;
    for (int row = 0; row < sensors.count(); ++row) {
        // A module's rows are gathered in table order, and detectorRecords gives the free records
        // out in that order.
        if (sensors.integer(row, F::id_dev) == module)
            rows.append(row);
    }
    const QVector<int> records = detectorRecords(sensors, rows);
    for (int i = 0; i < rows.size(); ++i) {
        const int row = rows.at(i);
        const int address = sensors.integer(row, F::addr);
        // Only loop addresses map to a device record, indexed by address minus FirstLoopAddress.
        // Other addresses still get a channel record.
        if (address >= FirstLoopAddress && address <= LastLoopAddress) {
            const DeviceRecord device(image.DeviceRecord(module, address - FirstLoopAddress));
            for (int field = 0; field < DeviceRecord::IdentitySize; ++field)
                device.setIdentity(field, sensors.integer(row, identityFields[field]));
        }
        if (records.at(i) < 0)
            continue; // a module has no more detector channels
        const ChannelRecord channel(image.ChannelRecord(module, records.at(i)));
        channel.setOwner(address);
        channel.setChannelType(sensors.integer(row, F::id_chan));
        channel.setMode(sensors.integer(row, F::id_mode));
        channel.setTime(sensors.integer(row, F::time));
        channel.setState(sensors.integer(row, F::id_being));
        const int zone = sensors.integer(row, F::id_area);
        // A zone outside 0 to ZoneCount is stored as 0.
        channel.setZone((zone >= 0 && zone <= ZoneCount) ? zone : 0);
        channel.setOffset(sensors.integer(row, F::offset));
    }
}

// The output records a module's rows take, by output number.
using TakenOutputs = std::array<bool, OutputCount>;

TakenOutputs writeOutputs(Configuration &config, int module)
{
    namespace F = OutputField;
    SettingsImage &image = config.image();
    const Rows outputs(config.mtReturn());
    TakenOutputs taken {};
    for (int row = 0; row < outputs.count(); ++row) {
        if (outputs.integer(row, F::id_dev) != module)
            continue;
        // Each output goes back to its own record: zone link slots name outputs by record.
        const int number = outputs.integer(row, F::offset);
        if (number < 0 || number >= OutputCount)
            continue;
        const ChannelRecord channel(image.ChannelRecord(module, FirstOutputRecord + number));
        // An output's owner is its module, while a detector channel is owned by its loop address.
        channel.setOwner(module);
        channel.setChannelType(outputs.integer(row, F::id_chan));
        channel.setMode(outputs.integer(row, F::id_mode));
        channel.setTime(outputs.integer(row, F::time));
        channel.setState(outputs.integer(row, F::id_being));
        channel.setZone(outputs.integer(row, F::id_area));
        channel.setIndex(outputs.integer(row, F::index));
        channel.setOffset(number);
        // Marks the record taken so that writeInputs leaves an input sharing this record alone.
        taken.at(number) = true;
    }
    return taken;
}

// The inputs' own settings, so that they reach the file and the panel. An output row in
// an input's record wins: the grid shows that output, and the check names the input.
void writeInputs(Configuration &config, int module, const TakenOutputs &outputs)
{
    namespace F = InputField;
    SettingsImage &image = config.image();
    const Rows inputs(config.mtEntrance());
    for (int row = 0; row < inputs.count(); ++row) {
        const int number = inputs.integer(row, F::num);
        // Only inputs numbered 1 and 2 of this module are written.
        if (inputs.integer(row, F::addr) != module || (number != 1 && number != 2))
            continue;
        const int record = number == 1 ? FirstInputRecord : SecondInputRecord;
        // Input records lie among the output records. A set entry means an output row already
        // filled that record.
        if (outputs.at(record - FirstOutputRecord))
            continue;
        const ChannelRecord channel(image.ChannelRecord(module, record));
        channel.setMode(inputs.integer(row, F::id_repent));
        channel.setTime(inputs.integer(row, F::level));
        channel.setState(inputs.integer(row, F::id_being));
    }
}

void writeModules(Configuration &config)
{
    const ImageBytes system = config.image().SystemBlock();
    const Rows modules(config.mtDev());
    // The row index is the module's slot in the system block. Rows beyond ModuleCount are ignored.
    for (int row = 0; row < qMin(modules.count(), SettingsImage::ModuleCount); ++row) {
        const int type = modules.integer(row, ModuleField::id_name);
        system.set(ModuleTypes + row, type);
        if (type == 0) {
            system.set(ModuleNumbers + row, 0);
            system.set(ModuleChains + row, 0);
            continue; // an absent module's records stay cleared
        }
        const int module = modules.integer(row, ModuleField::addr);
        system.set(ModuleNumbers + row, module);
        system.set(ModuleChains + row, modules.integer(row, ModuleField::id_tname));
        // A module number outside the valid range is still recorded in the system block, but no
        // channels are written for it.
        if (!SettingsImage::isModule(module))
            continue;
        writeDetectors(config, module);
        const TakenOutputs outputs = writeOutputs(config, module);
        // Only an eight-channel module has input rows written.
        if (type == DeviceCodes::EightChannelModule)
            writeInputs(config, module, outputs);
    }
}

void writeTelephoneNumber(const ImageBytes &system, int offset, const QString &raw)
{
    if (raw.isEmpty())
        return; // never set: the stored number stays
    for (int pair = 0; pair < TelephoneNumberSize; ++pair) {
        // Two characters make one byte. "12345" gives 0x12, then 0x34, then 0 for the lone "5",
        // and 0 for every pair past the end.
        const QStringView symbols = QStringView(raw).mid(2 * pair, 2);
        system.set(offset + pair, symbols.size() == 2 ? int(digitCoded(symbols)) : 0);
    }
}

void writeAccessCode(const ImageBytes &system, int offset, const QString &code)
{
    // The code is padded with zero bytes, or cut, to AccessCodeSize.
    system.write(offset, Cp1251::encodeFixed(code, AccessCodeSize, '\0'));
}

void writeMessage(const ImageBytes &system, int slot, const QString &text)
{
    const int offset = MessageSlots + MessageSlotSize * slot;
    system.write(offset, Cp1251::encodeSlotText(text, MessageTextSize));
    // The byte after the text in each slot is always set to 0.
    system.set(offset + MessageTextSize, 0);
}

int tenMinutes(const QVariant &time)
{
    const QTime value = time.toTime();
    // Counts ten-minute units since midnight. 07:35 gives (420 + 35) / 10 = 45, and an invalid
    // time gives 0.
    return value.isValid() ? (value.hour() * 60 + value.minute()) / 10 : 0;
}

} // namespace

namespace ImageBuilder {

void SaveToArray(Configuration &config)
{
    // Clearing first stops records of removed rows from surviving in the image.
    clearDeviceAndChannelTables(config.image());
    writeZoneNames(config);
    writeModules(config);
}

void FillArrayByDataForMemory(Configuration &config)
{
    const SystemSettings &settings = config.settings();
    const ImageBytes system = config.image().SystemBlock();

    const uint registration1 = digitCoded(settings.edNumReg1);
    // Low byte first. For example, "1234" gives 0x1234, stored as 0x34 then 0x12.
    system.set(RegistrationNumber1, int(registration1 & 0xFF));
    system.set(RegistrationNumber1 + 1, int((registration1 >> 8) & 0xFF));
    const uint registration2 = digitCoded(settings.edNumReg2);
    system.set(RegistrationNumber2, int(registration2 & 0xFF));
    system.set(RegistrationNumber2 + 1, int((registration2 >> 8) & 0xFF));

    writeTelephoneNumber(system, TelephoneNumber1, settings.edTelNum1Raw);
    writeTelephoneNumber(system, TelephoneNumber2, settings.edTelNum2Raw);

    if (settings.cbModeAndOr >= 0)
        system.set(DiallingMode, settings.cbModeAndOr); // no item chosen: the stored mode stays
    // Only the low byte of the coded count is stored.
    system.set(DiallingAttempts, int(digitCoded(settings.edCount) & 0xFF));
    system.set(FirstTestHour, settings.ud6);
    system.set(FirstTestMinute, settings.ud7);
    // Stored low byte first. For example, ud8 = 24 gives 1440 = 0x05A0, written as 0xA0 then 0x05.
    const int interval = settings.ud8 * 60;
    system.set(TestInterval, interval & 0xFF);
    system.set(TestInterval + 1, (interval >> 8) & 0xFF);

    for (int i = 0; i < SystemSettings::AdminCodeCount; ++i)
        writeAccessCode(system, AdminCodes + AccessCodeSize * i, settings.edAdminPass.at(i));
    for (int i = 0; i < SystemSettings::MasterCodeCount; ++i)
        writeAccessCode(system, MasterCodes + AccessCodeSize * i, settings.edMasterPass.at(i));

    const Rows profiles(config.mtTempType());
    for (int row = 0; row < qMin(profiles.count(), TimeProfileCount); ++row) {
        system.set(DayStarts + row, tenMinutes(profiles.value(row, ProfileField::begin_day)));
        system.set(NightStarts + row, tenMinutes(profiles.value(row, ProfileField::begin_night)));
    }

    const ImageBytes whole = config.image().Whole();
    // These switches are inverted: a checked box stores 0, an unchecked one stores 1.
    system.set(RepeatedNotification, settings.ckbNotiv ? 0 : 1);
    whole.set(FireRelaySwitch, settings.ckbFire ? 0 : 1);
    whole.set(FaultRelaySwitch, settings.ckbNeisp ? 0 : 1);
    whole.set(CommunicatorSwitch, settings.ckbComm ? 0 : 1);
    // Checked sets the markers and bit 0 of the switch. Unchecked clears only that bit and leaves
    // the markers as they were.
    if (settings.ckbAPK) {
        system.set(SecondApkMarker1, 1);
        system.set(SecondApkMarker2, system.at(SecondApkMarker2) | 1);
        system.set(SecondApkMarker3, 2);
        system.set(SecondApkSwitch, system.at(SecondApkSwitch) | 1);
    } else {
        system.set(SecondApkSwitch, system.at(SecondApkSwitch) & ~1);
    }

    const Rows codes(config.mtRepComm());
    for (int row = 0; row < qMin(codes.count(), EventCodeCount); ++row) {
        // The code's decimal digits are read as hex. Code 123 becomes 0x123 and is stored as 0x23
        // then 0x01, while a negative code gives 0.
        const uint value = digitCoded(QString::number(codes.integer(row, EventCodeField::code)));
        system.set(EventCodes + 2 * row, int(value & 0xFF));
        system.set(EventCodes + 2 * row + 1, int((value >> 8) & 0xFF));
    }

    const Rows messages(config.mtRepEnt());
    for (int row = 0; row < qMin(messages.count(), InputMessageCount); ++row)
        writeMessage(system, row, messages.value(row, MessageField::name).toString());
    // The slot keeps 39 characters after its space; blanks the cut leaves at the end are
    // stored as spaces, since the next load drops them and the next save would differ.
    writeMessage(system, InformationMessageSlot,
                 QLatin1Char(' ') + Cp1251::withoutTrailingBlanks(settings.edInfMessage.left(MessageTextSize - 1)));
}

void build(Configuration &config)
{
    // SaveToArray must run first, because it clears records before rewriting them; the system
    // settings are then written over the same image.
    SaveToArray(config);
    FillArrayByDataForMemory(config);
}

QByteArray builtAside(Configuration &config)
{
    // A copy of the image is taken before building and put back afterwards. The caller gets the
    // built bytes while the configuration's image stays as it was.
    const SettingsImage kept = config.image();
    build(config);
    QByteArray built = config.image().Bytes();
    config.image() = kept;
    return built;
}

} // namespace ImageBuilder
