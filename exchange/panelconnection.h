#pragma once

#include <exchange/devicesearch.h>
#include <exchange/memorytransfer.h>
#include <link/packetchannel.h>
#include <link/portsettings.h>
#include <link/portsettingsstore.h>
#include <storage/backupstore.h>

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ConfigurationDocument;
class FrameTrace;
class SerialLink;
class Notifier;

// Where a connection keeps what lies outside it.
struct ConnectionPlaces
{
    QString portSettingsFile; // an INI file instead of the user's store when not empty
    QString backupFolder; // copies of every image read and written; none kept when empty
    QString traceFile; // every frame, for a fault report; none when empty
};

// The program's one way to the panel: the port settings and their store, the port, the
// channel on it with its trace, the memory transfers with their backups, and the device
// search. Every command takes the port settings from here.
class PanelConnection : public QObject
{
    Q_OBJECT

public:
    // The line is the serial port named in the port settings, or `line` where given (a
    // stand-in that outlives the connection).
    PanelConnection(ConfigurationDocument &document, Notifier &notifier, const ConnectionPlaces &places,
                    SerialLink *line = nullptr, QObject *parent = nullptr);
    ~PanelConnection() override;

    const PortSettings &portSettings() const { return m_portSettings; }
    // In force for the next command; the store is not touched.
    void setPortSettings(const PortSettings &settings) { m_portSettings = settings; }
    // From the store. A store that cannot be read is told each time, and what could be read
    // stays in force; a value replaced by its default is told once a run.
    void loadPortSettings();
    // As the setup dialog chose them: an open port takes them at once, and the store keeps them.
    void applyPortSettings(const PortSettings &settings);

    // Why the trace asked for is not written; empty when it is, or none was asked for.
    QString traceFailure() const { return m_traceFailure; }

    // Each returns false, having told the user why, when it could not start.
    bool read();
    bool write();
    bool compare();
    bool switchToWorkingMode();
    // The search of `module`'s loop, asking the user first; it runs until stopSearch().
    bool startSearch(int module, const QString &technologicalAddress);
    void stopSearch();

    // A transfer (a working-mode command too) or a search runs: from exchangeStarted()
    // to exchangeFinished().
    bool isExchanging() const { return m_exchanging; }
    // As Esc: a transfer stops at the next reply and the panel still goes back to work.
    void cancel();
    // Ends whatever runs as Esc would (a search is stopped and the panel sent back to work)
    // and waits for it, messages on the way included, while the panel keeps answering.
    // True when nothing ran or the panel confirmed it is back at work.
    bool endExchange();
    // What runs, as a person names it ("запись", "чтение" …); empty when nothing does.
    QString exchangeName() const;
    void close();

    MemoryTransfer &transfer() { return m_transfer; }
    const MemoryTransfer &transfer() const { return m_transfer; }
    DeviceSearch &search() { return m_search; }
    const BackupStore *backups() const { return m_backups ? &*m_backups : nullptr; }

signals:
    void exchangeStarted();
    void exchangeFinished();

private:
    bool started(bool started);
    void setExchanging(bool exchanging);
    void transferFinished(bool success);

    ConfigurationDocument &m_document;
    Notifier &m_notifier;
    PortSettingsStore m_portStore;
    PortSettings m_portSettings;
    QSet<QString> m_told; // what the store could not give, said once
    std::unique_ptr<SerialLink> m_port; // when no stand-in was given
    PacketChannel m_channel;
    std::unique_ptr<FrameTrace> m_trace;
    QString m_traceFailure;
    std::optional<BackupStore> m_backups;
    MemoryTransfer m_transfer;
    DeviceSearch m_search;
    bool m_exchanging = false;
};
