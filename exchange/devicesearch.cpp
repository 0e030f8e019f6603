/*
 * Runs the search for new devices on a module's loop, sending module messages wrapped in relay
 * frames over a PacketChannel. start() checks the user's answer and the addresses, opens the
 * channel, resets the shared SearchState and sends the set-address frame; the echo of that frame
 * starts the poll timer. Each reply then either advances the command queue (queueStep), is handed
 * to report(), re-arms the poll or halts the exchange. report() acknowledges each report and
 * passes identities to FoundDeviceRecorder, which records devices and queues address messages in
 * the same SearchState that queueStep drains. Three single-shot timers pace polls, repeat status
 * requests and warn of silence; stop() stops them all and clears both queues.
 */
#include <exchange/devicesearch.h>

#include <exchange/searchmessages.h>
#include <link/frames.h>
#include <link/loopprotocol.h>
#include <link/portsettings.h>
#include <messages/messages.h>
#include <model/configuration/configuration.h>
#include <model/configuration/notifier.h>
#include <model/configuration/settingsinput.h>

using namespace LoopProtocol;
using namespace SearchMessages;

#include <QSet>

namespace {

// Offsets past the end read as 0, so a short frame yields zeros rather than an out-of-range read.
int byteAt(const QByteArray &bytes, int offset)
{
    return offset < bytes.size() ? quint8(bytes.at(offset)) : 0;
}

// The report kind at offsets 17–18; 0, a kind of no meaning, when the report ends before.
int reportKind(const QByteArray &frame)
{
    // Two bytes, high byte first: 0x01 at ReportKind and 0x02 after it give 0x0102.
    return frame.size() < ShortestKindedReport ? 0 : byteAt(frame, ReportKind) << 8 | byteAt(frame, ReportKind + 1);
}

// How long a report of each kind must be for every field the search reads of it.
int shortestReport(int kind)
{
    // Kinds not listed need only ShortestReport; report() acknowledges them and does nothing more.
    switch (kind) {
    case ReportAnswered:
    case ReportIdentity:
        return ShortestIdentityReport;
    case ReportStatus:
        return ShortestStatusReport;
    case ReportFollowUp:
        return ShortestFollowUpReport;
    default:
        return ShortestReport;
    }
}

} // namespace

DeviceSearch::DeviceSearch(PacketChannel &channel, Configuration &config, Notifier &notifier, QObject *parent)
    : QObject(parent), m_channel(channel), m_config(config), m_notifier(notifier), m_recorder(config, m_state)
{
    // All three are single-shot. A poll is armed again only by a reply that calls for one, so at
    // most one poll is pending.
    m_timer1.setSingleShot(true);
    m_timer1.setInterval(DefaultPollInterval);
    m_timer2.setSingleShot(true);
    m_timer2.setInterval(DefaultStatusRepeatInterval);
    m_silence.setSingleShot(true);
    m_silence.setInterval(DefaultSilenceInterval);
    connect(&m_timer1, &QTimer::timeout, this, &DeviceSearch::poll);
    // The exchange has no time-out of its own: a module that falls silent would leave the
    // window waiting without a word.
    connect(&m_silence, &QTimer::timeout, this, [this] {
        // Fires only while the search is active; halt() also stops this timer.
        if (m_active)
            emit fellSilent(message(MessageId::ModuleSilent));
    });
    connect(&m_timer2, &QTimer::timeout, this, &DeviceSearch::repeatStatusRequest);
}

QString DeviceSearch::warningText(const QString &moduleName, const QString &technologicalAddress)
{
    return message(MessageId::SearchWarning).arg(moduleName, technologicalAddress);
}

bool DeviceSearch::start(const PortSettings &settings, int module, const QString &technologicalAddress)
{
    // The name is used only in the question put to the user.
    const QString moduleName = m_config.mtDev().lookupValue(ModuleField::addr, module, ModuleField::mname).toString();
    // If the user declines, nothing has been changed yet.
    if (!m_notifier.question(warningText(moduleName, technologicalAddress)))
        return false;
    // An empty optional means the typed text was not accepted as an address.
    const std::optional<int> technological = SettingsInput::technologicalAddress(technologicalAddress);
    if (!technological) {
        m_notifier.warning(message(MessageId::TechnologicalAddressRange));
        return false;
    }
    if (!SettingsImage::isModule(module)) {
        m_notifier.warning(message(MessageId::ChooseModule));
        return false;
    }

    // Timers and queues of any earlier search stop before the found table is emptied.
    stop();
    m_config.mtSensorNew().emptyTable();
    // devicesRecorded counts only sensor rows from this index on, that is, rows added by this
    // search.
    m_sensorRowsBefore = m_config.mtSensor().rowCount();
    // The handler is set before the channel opens, so no reply can go elsewhere.
    m_channel.setHandler(this);
    QString error;
    if (!m_channel.open(settings, &error)) {
        m_notifier.warning(error);
        return false;
    }
    // Nothing of an earlier search may be sent in this one.
    m_state = SearchState();
    // The address byte goes into every module message, and the recorder gets it too for the
    // messages it queues.
    m_moduleAddress = Frames::moduleAddressByte(*technological);
    m_recorder.setModule(module, m_moduleAddress);
    QString sendError;
    // Only the echo of this frame, seen in handleReply, starts polling. If the send fails,
    // m_active stays false.
    if (!m_channel.send(Frames::SetAddress(Frames::RelayAddress), &sendError)) {
        m_notifier.warning(message(MessageId::SendFailed).arg(sendError));
        return false;
    }
    // The search counts as active only once the first frame has gone out.
    m_active = true;
    m_silence.start();
    return true;
}

void DeviceSearch::stop()
{
    m_timer1.stop();
    m_timer2.stop();
    m_silence.stop();
    m_state.CommandQueue.clear();
    m_state.ReportQueue.clear();
    m_active = false;
}

bool DeviceSearch::send(const QByteArray &message)
{
    QString error;
    // Every module message goes inside a WriteMemoryNew frame.
    if (m_channel.send(Frames::WriteMemoryNew(message), &error))
        return true;
    handleSendFailure(error);
    return false;
}

void DeviceSearch::handleSendFailure(const QString &reason)
{
    // A failure after stop() is ignored.
    if (!m_active)
        return;
    m_timer1.stop();
    m_timer2.stop();
    // m_active stays true, so a later reply is still handled; only stop() ends the search.
    halt(message(MessageId::SendFailed).arg(reason));
}

// Told once, in a message box and in the window alike.
void DeviceSearch::halt(const QString &reason)
{
    // Stopping the silence timer keeps a fellSilent note from following the halt message.
    m_silence.stop();
    m_notifier.warning(reason);
    emit halted(reason);
}

void DeviceSearch::poll()
{
    if (m_active)
        send(PollMessage(m_moduleAddress));
}

void DeviceSearch::repeatStatusRequest()
{
    if (m_active)
        m_state.CommandQueue << StatusRequestB(m_moduleAddress);
}

void DeviceSearch::handleReply(const QByteArray &frame)
{
    if (!m_active)
        return;
    // Any reply, even one ignored below, restarts the silence count.
    m_silence.start();
    // The panel did not answer: the user is told, but the search stays active.
    if (frame == noAnswerReply()) {
        const QString reason = message(MessageId::PanelSilent);
        m_silence.stop();
        m_notifier.information(reason);
        emit halted(reason);
        return;
    }
    // The set-address echo is what starts polling.
    if (frame == Frames::SetAddress(Frames::RelayAddress)) {
        m_timer1.start();
        return;
    }
    // Too short to hold a reply code: nothing is sent and no poll is armed, so only the silence
    // timer still runs.
    if (frame.size() < ShortestRelayReply)
        return;
    const int code = byteAt(frame, ReplyCode);
    switch (code) {
    case ReplyDone:
    case ReplyDoneToo:
        // The previous message was taken, so the next one can go.
        queueStep();
        return;
    case ReplyReport:
        report(frame);
        return;
    case ReplyBusy:
    case ReplyBusyToo:
    case ReplyBusyAlso:
        // The module is busy, so the poll is tried again after the poll interval.
        m_timer1.start();
        return;
    default: {
        // The code is shown as two upper-case hex digits; code 10 reads "0A".
        const QString reason = message(MessageId::UnknownCommand)
                                       .arg(QStringLiteral("%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
        m_silence.stop();
        m_notifier.information(reason);
        emit halted(reason);
        return;
    }
    }
}

void DeviceSearch::queueStep()
{
    QList<QByteArray> &commands = m_state.CommandQueue;
    if (!commands.isEmpty()) {
        // A status request at the front goes first. m_timer2 then re-queues one unless report()
        // stops it on a status report.
        if (isStatusRequest(commands.first())) {
            const QByteArray request = commands.takeFirst();
            if (send(request))
                m_timer2.start();
            return;
        }
        // The status report is stored from ReportCopyStart, so its offsets 14, 19 and 9 are
        // relative to that copy. The matched address message takes status byte 9 at its byte 9.
        // Both the message and the report are consumed; with no match, the code goes on below.
        if (!m_state.ReportQueue.isEmpty()) {
            const QByteArray &status = m_state.ReportQueue.first();
            for (int i = 0; i < commands.size(); ++i) {
                QByteArray message = commands.at(i);
                // Only an address message carries a device to match; anything else would be
                // read past its end.
                if (!isAddressMessage(message) || byteAt(message, 13) != byteAt(status, 14)
                    || byteAt(message, 18) != byteAt(status, 19))
                    continue;
                message[9] = char(byteAt(status, 9));
                commands.removeAt(i);
                m_state.ReportQueue.removeFirst();
                send(message);
                return;
            }
        }
    }
    // The start message goes once per search, the first time the queue yields nothing to send.
    if (!m_state.SearchStarted) {
        m_state.SearchStarted = true;
        send(StartMessage(m_moduleAddress));
        return;
    }
    // The follow-up query is cleared before sending, so it goes out once.
    if (!m_state.PendingQuery.isEmpty()) {
        const QByteArray query = m_state.PendingQuery;
        m_state.PendingQuery.clear();
        send(query);
        return;
    }
    // Nothing to send, so the module is polled again.
    m_timer1.start();
}

void DeviceSearch::report(const QByteArray &frame)
{
    // A report cut short is not acknowledged: the module reports it again whole.
    const int kind = reportKind(frame);
    // Length is checked against what this kind's fields need.
    if (frame.size() < shortestReport(kind))
        return;
    // If the acknowledgement fails, handleSendFailure has already halted and the report is
    // dropped.
    if (!send(AckMessage(m_moduleAddress, quint8(byteAt(frame, ReportNumber)))))
        return;
    switch (kind) {
    case ReportAnswered:
        m_recorder.markAnswerReceived(frame);
        return;
    case ReportStatus:
        // A status report is kept only while commands wait; its arrival stops the status repeat.
        if (!m_state.CommandQueue.isEmpty()) {
            m_timer2.stop();
            m_state.ReportQueue << frame.mid(ReportCopyStart);
        }
        return;
    case ReportIdentity:
        // The six identity bytes are held until the follow-up report, and recordSubDevice reads
        // them from PendingIdentity.
        if (isAddressTag(byteAt(frame, IdentityBytes))) {
            m_state.PendingQuery = FollowUpQuery(m_moduleAddress, quint8(byteAt(frame, ReferenceByte)));
            m_state.PendingIdentity = frame.mid(IdentityBytes, 6);
        } else {
            m_recorder.recordDevice(frame);
        }
        return;
    case ReportFollowUp:
        // Only a follow-up whose byte after the kind equals FollowUpSubDevice is recorded.
        if (byteAt(frame, ReportKind + 2) == FollowUpSubDevice)
            m_recorder.recordSubDevice(frame);
        return;
    default:
        return;
    }
}

void DeviceSearch::handleLinkFailure(const QString &reason)
{
    if (!m_active)
        return;
    m_timer1.stop();
    m_timer2.stop();
    // Handled as a send failure is, with the link-lost message.
    halt(message(MessageId::LinkLost).arg(reason));
}

// A device of many channels is a row a channel, all at its one loop address.
int DeviceSearch::devicesRecorded() const
{
    const MemTable &sensors = m_config.mtSensor();
    QSet<std::pair<int, int>> places;
    // Distinct (module, addr) pairs among rows added since start(): rows (1,5), (1,5), (1,6) count
    // as 2.
    for (int row = m_sensorRowsBefore; row < sensors.rowCount(); ++row)
        places.insert({ sensors.rowInteger(row, SensorField::id_dev), sensors.rowInteger(row, SensorField::addr) });
    return int(places.size());
}
