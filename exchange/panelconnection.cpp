/*
 * Owns the whole route to the panel and runs every command through it: the port settings and their
 * store, the serial line (owned here unless one is passed in), the packet channel, its optional
 * trace, the memory transfer with its optional backups, and the device search. read(), write(),
 * compare(), switchToWorkingMode() and startSearch() pass the current port settings to the
 * transfer or the search, and started() marks an exchange only when the command began.
 * m_exchanging moves through setExchanging(), which emits exchangeStarted() or exchangeFinished()
 * only on a change. transferFinished() ends the exchange unless a search is still active, and
 * endExchange() waits for that end in a local event loop.
 */
#include <exchange/panelconnection.h>

#include <link/frametrace.h>
#include <link/qtseriallink.h>
#include <model/configuration/notifier.h>
#include <storage/configurationdocument.h>

#include <QEventLoop>
#include <QTimer>

// The header declares m_port before m_channel, so the owned line exists before the channel binds
// to it; the channel uses `line` when given, otherwise *m_port. The transfer and the search are
// built on that channel.
PanelConnection::PanelConnection(ConfigurationDocument &document, Notifier &notifier,
                                 const ConnectionPlaces &places, SerialLink *line, QObject *parent)
    : QObject(parent),
      m_document(document),
      m_notifier(notifier),
      m_portStore(places.portSettingsFile.isEmpty() ? PortSettingsStore() : PortSettingsStore(places.portSettingsFile)),
      m_port(line ? nullptr : std::make_unique<QtSerialLink>()),
      m_channel(line ? *line : *m_port),
      m_transfer(m_channel, document, notifier),
      m_search(m_channel, document.configuration(), notifier)
{
    // A trace that cannot be opened is dropped and its reason is kept for traceFailure(); the
    // exchange goes on without it.
    if (!places.traceFile.isEmpty()) {
        m_trace = std::make_unique<FrameTrace>(m_channel, places.traceFile);
        if (!m_trace->isOpen()) {
            m_traceFailure = m_trace->errorString();
            m_trace.reset(); // it must not stop the work it would describe
        }
    }
    if (!places.backupFolder.isEmpty()) {
        m_backups.emplace(places.backupFolder);
        // m_backups is declared before m_transfer, so the store outlives the pointer the transfer
        // keeps.
        m_transfer.setBackups(&*m_backups);
    }
    // Only the transfer's end is followed here; a search ends the exchange through stopSearch() or
    // endExchange().
    connect(&m_transfer, &MemoryTransfer::finished, this, &PanelConnection::transferFinished);
}

PanelConnection::~PanelConnection()
{
    m_channel.close();
}

void PanelConnection::loadPortSettings()
{
    QString error;
    QString replaced;
    // On a failed load the error is shown on every call, and the list of replaced values is not
    // looked at.
    if (!m_portStore.LoadSettings(m_portSettings, &error, &replaced)) {
        m_notifier.error(error);
        return;
    }
    // The setup dialog shows what was taken instead, and closing it stores that: once told is enough.
    QStringList untold;
    // `replaced` holds one line per value taken from defaults. With lines "a" and "b" where "a"
    // was already shown, only "b" is warned about and added to m_told.
    for (const QString &line : replaced.split(u'\n', Qt::SkipEmptyParts)) {
        if (!m_told.contains(line))
            untold << line;
    }
    if (untold.isEmpty())
        return;
    m_told.unite(QSet<QString>(untold.cbegin(), untold.cend()));
    m_notifier.warning(untold.join(u'\n'));
}

void PanelConnection::applyPortSettings(const PortSettings &settings)
{
    // The port is reopened only when it is open and the settings really change. A failed reopen
    // gives a warning, and the settings are still stored.
    const bool reopen = m_channel.isOpen() && settings != m_portSettings;
    m_portSettings = settings;
    QString error;
    if (reopen) {
        m_channel.close();
        if (!m_channel.open(m_portSettings, &error))
            m_notifier.warning(error);
    }
    if (!m_portStore.StoreSettings(m_portSettings, &error))
        m_notifier.error(error);
}

bool PanelConnection::read()
{
    return started(m_transfer.readFromPanel(m_portSettings));
}

bool PanelConnection::write()
{
    return started(m_transfer.writeToPanel(m_portSettings));
}

bool PanelConnection::compare()
{
    return started(m_transfer.compareWithPanel(m_portSettings));
}

bool PanelConnection::switchToWorkingMode()
{
    return started(m_transfer.switchToWorkingMode(m_portSettings));
}

bool PanelConnection::startSearch(int module, const QString &technologicalAddress)
{
    return started(m_search.start(m_portSettings, module, technologicalAddress));
}

void PanelConnection::stopSearch()
{
    m_search.stop();
    // The exchange stays marked while a transfer is still running; that transfer's finished() ends
    // it.
    if (!m_transfer.isTransferring())
        setExchanging(false);
}

void PanelConnection::cancel()
{
    m_transfer.cancel();
}

bool PanelConnection::endExchange()
{
    if (!m_exchanging)
        return true;
    if (m_search.isActive()) {
        m_search.stop();
        switchToWorkingMode();
    } else {
        cancel();
    }
    // The reply in flight, then the working-mode command's echo; the time runs anew with
    // every frame, so that a message shown on the way does not count against the panel.
    QEventLoop loop;
    QTimer patience;
    patience.setSingleShot(true);
    // With the default reply timeout of 2000 ms the wait is 5000 ms, and it restarts on every
    // frame sent or received.
    patience.setInterval(2 * m_transfer.replyTimeout() + 1000);
    connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&m_channel, &PacketChannel::frameSent, &patience, qOverload<>(&QTimer::start));
    connect(&m_channel, &PacketChannel::frameReceived, &patience, qOverload<>(&QTimer::start));
    connect(this, &PanelConnection::exchangeFinished, &loop, &QEventLoop::quit);
    patience.start();
    // Cancelling or sending the working-mode command may already have ended the exchange before
    // the loop runs, and then there is nothing to wait for.
    if (m_exchanging)
        loop.exec();
    if (!m_exchanging)
        return m_transfer.workingModeConfirmed();
    // The panel went silent: the transfer is dropped without emitting finished(), the search is
    // stopped, and the exchange is marked ended here.
    m_transfer.endQuietly();
    m_search.stop();
    setExchanging(false);
    return false;
}

QString PanelConnection::exchangeName() const
{
    if (!m_exchanging)
        return QString();
    if (m_search.isActive())
        return QStringLiteral("поиск новых устройств");
    switch (m_transfer.mode()) {
    case MemoryTransfer::Mode::Writing:
        return QStringLiteral("запись");
    case MemoryTransfer::Mode::Verifying:
        return QStringLiteral("проверка записи");
    case MemoryTransfer::Mode::Reading:
        return QStringLiteral("чтение");
    case MemoryTransfer::Mode::Comparing:
        return QStringLiteral("сравнение");
    // Both modes fall through to the working-mode name below.
    case MemoryTransfer::Mode::AwaitingWorkingMode:
    case MemoryTransfer::Mode::Idle:
        break;
    }
    return QStringLiteral("переход в рабочий режим");
}

void PanelConnection::close()
{
    m_channel.close();
}

bool PanelConnection::started(bool started)
{
    // A command that did not start leaves the exchange state untouched.
    if (started)
        setExchanging(true);
    return started;
}

void PanelConnection::setExchanging(bool exchanging)
{
    // std::exchange returns the old value, so a call that does not change the state emits nothing.
    if (exchanging == std::exchange(m_exchanging, exchanging))
        return;
    if (exchanging)
        emit exchangeStarted();
    else
        emit exchangeFinished();
}

void PanelConnection::transferFinished(bool success)
{
    // What the panel now holds is kept, like a saved file; a read is kept by its load. Only
    // the transfer that just ended counts: a write that never started, or one that a
    // working-mode command cut short, left the panel without the edits.
    if (success && m_transfer.outcome().kind == TransferOutcome::Kind::Write)
        m_document.markKept();
    // A search that is still active keeps the exchange going after the transfer ends.
    setExchanging(m_search.isActive());
}
