/*
 * Writes PortSettings to a QSettings group and reads them back, each enumerated value kept as the
 * text its PortSettingTexts table offers, so both directions use one table. Each load or store
 * opens its own QSettings through openStore and checks that object's status. Loading fills the
 * fields one by one: a missing key keeps the start value, an unknown text keeps it too and adds a
 * line for the user, and only a Custom baud rate without a readable number makes the load fail.
 */
#include <link/portsettingsstore.h>

#include <link/portsettingtexts.h>

#include <messages/messages.h>

#include <QSettings>

namespace {

const QString Group = QStringLiteral("ComPort1");
const QString PortKey = QStringLiteral("Port");
const QString BaudRateKey = QStringLiteral("BaudRate");
const QString CustomBaudRateKey = QStringLiteral("CustomBaudRate");
const QString StopBitsKey = QStringLiteral("StopBits");
const QString DataBitsKey = QStringLiteral("DataBits");
const QString ParityKey = QStringLiteral("Parity");
const QString FlowControlKey = QStringLiteral("FlowControl");

// The value a stored text names, or `fallback` when there is none; a text that names none
// adds a line to `replaced`.
template <typename Value>
Value storedValue(const QSettings &store, const QString &key, const SettingTexts<Value> &texts,
                  Value fallback, QStringList &replaced)
{
    // A missing key is not reported: the fallback is taken silently.
    if (!store.contains(key))
        return fallback;
    const QString text = store.value(key).toString();
    if (const std::optional<Value> value = texts.valueOf(text))
        return *value;
    // Example: BaudRate stored as "9601" matches no text, so the line names BaudRate, "9601" and
    // "9600", and 9600 is used.
    replaced.append(message(MessageId::PortSettingReplaced).arg(key, text, texts.textOf(fallback)));
    return fallback;
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

PortSettingsStore::PortSettingsStore() = default;

PortSettingsStore::PortSettingsStore(const QString &iniFileName) : m_iniFileName(iniFileName) { }

std::unique_ptr<QSettings> PortSettingsStore::openStore() const
{
    // A fresh QSettings per call: its status then describes this load or store only.
    if (m_iniFileName.isEmpty())
        return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                           QStringLiteral("Quorvik"), QStringLiteral("ComPort"));
    return std::make_unique<QSettings>(m_iniFileName, QSettings::IniFormat);
}

bool PortSettingsStore::LoadSettings(PortSettings &settings, QString *error, QString *replaced) const
{
    // Cleared first, so a failed load leaves it empty.
    if (replaced)
        replaced->clear();
    const auto store = openStore();
    if (store->status() != QSettings::NoError) {
        setError(error, message(MessageId::PortSettingsNotLoaded));
        return false;
    }

    store->beginGroup(Group);
    settings.port = store->value(PortKey).toString();
    // A default-built PortSettings supplies the start values used as fallbacks.
    const PortSettings start;
    QStringList replacements;
    settings.baudRate =
            storedValue(*store, BaudRateKey, PortSettingTexts::baudRates(), start.baudRate, replacements);
    if (settings.baudRate == PortSettings::CustomRate) {
        // A custom rate cannot be guessed; what was read so far stays.
        bool ok = false;
        // ok stays false when the key is missing or holds no number.
        const int rate = store->value(CustomBaudRateKey).toInt(&ok);
        if (!ok) {
            setError(error, message(MessageId::PortSettingsNotLoaded));
            return false;
        }
        settings.customBaudRate = rate;
    }
    settings.dataBits =
            storedValue(*store, DataBitsKey, PortSettingTexts::dataBits(), start.dataBits, replacements);
    settings.stopBits =
            storedValue(*store, StopBitsKey, PortSettingTexts::stopBits(), start.stopBits, replacements);
    settings.parity = storedValue(*store, ParityKey, PortSettingTexts::parities(), start.parity, replacements);
    // What the four lines already make is the one flow control that leaves them alone, and
    // the one to name when it replaces a text.
    settings.setFlowControl(storedValue(*store, FlowControlKey, PortSettingTexts::flowControls(),
                                        settings.flowControl(), replacements));
    store->endGroup();
    if (replaced)
        *replaced = replacements.join(QLatin1Char('\n'));
    return true;
}

bool PortSettingsStore::StoreSettings(const PortSettings &settings, QString *error) const
{
    const auto store = openStore();
    if (store->status() != QSettings::NoError || !store->isWritable()) {
        setError(error, message(MessageId::PortSettingsNotStored));
        return false;
    }

    store->beginGroup(Group);
    store->setValue(PortKey, settings.port);
    // A baud rate outside the table is written as its number, e.g. "31250", which a later load
    // finds among no texts and replaces with 9600.
    store->setValue(BaudRateKey, PortSettingTexts::baudRates().textOf(settings.baudRate));
    // When the rate is not Custom, a CustomBaudRate written earlier is left in the store.
    if (settings.baudRate == PortSettings::CustomRate)
        store->setValue(CustomBaudRateKey, settings.customBaudRate);
    store->setValue(StopBitsKey, PortSettingTexts::stopBits().textOf(settings.stopBits));
    store->setValue(DataBitsKey, PortSettingTexts::dataBits().textOf(settings.dataBits));
    store->setValue(ParityKey, PortSettingTexts::parities().textOf(settings.parity));
    // The four flags themselves are not written, so a stored "Custom" makes a later load keep
    // whatever flags the passed settings already held.
    store->setValue(FlowControlKey, PortSettingTexts::flowControls().textOf(settings.flowControl()));
    store->endGroup();

    store->sync();
    // Status is checked again after sync, since that is when writing the store out can fail.
    if (store->status() != QSettings::NoError) {
        setError(error, message(MessageId::PortSettingsNotStored));
        return false;
    }
    return true;
}
