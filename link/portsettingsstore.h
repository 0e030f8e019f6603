#pragma once

#include <link/portsettings.h>

#include <QString>

#include <memory>

class QSettings;

// Keeps the port settings per user: group "ComPort1" of organisation "Quorvik",
// application "ComPort" (HKEY_CURRENT_USER\Software\Quorvik\ComPort\ComPort1 on Windows).
class PortSettingsStore
{
public:
    // The user's native store.
    PortSettingsStore();
    // An INI file instead, so tests never touch the user's store.
    explicit PortSettingsStore(const QString &iniFileName);

    // Texts match the offered ones regardless of letter case. A missing text gives the start
    // value, except flow control, which then leaves the four lines alone. A stored text that
    // names no value is replaced the same way and told: `replaced` gets a line for the user per
    // such text, naming it and what was taken, and is empty when there was none; the settings
    // are then usable and the load succeeds.
    // Fails, with `error` set and `replaced` empty, when the store cannot be read, or when a
    // "Custom" baud rate has no readable "CustomBaudRate", the values read before it staying.
    bool LoadSettings(PortSettings &settings, QString *error, QString *replaced) const;
    // "CustomBaudRate" is written only when the baud rate is "Custom".
    bool StoreSettings(const PortSettings &settings, QString *error) const;

private:
    std::unique_ptr<QSettings> openStore() const;

    QString m_iniFileName; // empty for the native store
};
