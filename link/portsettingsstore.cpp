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

// The value a stored text names, or `fallback` when it names none.
template <typename Value>
Value storedValue(const QSettings &store, const QString &key, const SettingTexts<Value> &texts,
                  Value fallback)
{
    return texts.valueOf(store.value(key).toString()).value_or(fallback);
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

bool PortSettingsStore::LoadSettings(PortSettings &settings, QString *error) const
{
    const auto store = openStore();
    if (store->status() != QSettings::NoError) {
        setError(error, message(MessageId::PortSettingsNotLoaded));
        return false;
    }

    store->beginGroup(Group);
    settings.port = store->value(PortKey).toString();
    const PortSettings start;
    settings.baudRate = storedValue(*store, BaudRateKey, PortSettingTexts::baudRates(), start.baudRate);
    if (settings.baudRate == PortSettings::CustomRate) {
        // A custom rate cannot be guessed; what was read so far stays.
        bool ok = false;
        const int rate = store->value(CustomBaudRateKey).toInt(&ok);
        if (!ok) {
            setError(error, message(MessageId::PortSettingsNotLoaded));
            return false;
        }
        settings.customBaudRate = rate;
    }
    settings.stopBits = storedValue(*store, StopBitsKey, PortSettingTexts::stopBits(), start.stopBits);
    settings.dataBits = storedValue(*store, DataBitsKey, PortSettingTexts::dataBits(), start.dataBits);
    settings.parity = storedValue(*store, ParityKey, PortSettingTexts::parities(), start.parity);
    settings.setFlowControl(storedValue(*store, FlowControlKey, PortSettingTexts::flowControls(),
                                        PortSettings::FlowControl::Custom));
    store->endGroup();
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
    store->setValue(BaudRateKey, PortSettingTexts::baudRates().textOf(settings.baudRate));
    if (settings.baudRate == PortSettings::CustomRate)
        store->setValue(CustomBaudRateKey, settings.customBaudRate);
    store->setValue(StopBitsKey, PortSettingTexts::stopBits().textOf(settings.stopBits));
    store->setValue(DataBitsKey, PortSettingTexts::dataBits().textOf(settings.dataBits));
    store->setValue(ParityKey, PortSettingTexts::parities().textOf(settings.parity));
    store->setValue(FlowControlKey, PortSettingTexts::flowControls().textOf(settings.flowControl()));
    store->endGroup();

    store->sync();
    if (store->status() != QSettings::NoError) {
        setError(error, message(MessageId::PortSettingsNotStored));
        return false;
    }
    return true;
}
