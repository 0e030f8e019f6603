#pragma once

#include <link/frames.h>

#include <QByteArray>
#include <QtGlobal>

// The codes the technological loop module answers the device search with, behind the
// panel's relay address; the program reads them and mirvane-panel plays them.
namespace LoopProtocol {

// The first byte of the module's reply.
constexpr quint8 ReplyDone = 0x00; // took the message: the next one may come
constexpr quint8 ReplyDoneToo = 0x80; // read as ReplyDone
constexpr quint8 ReplyReport = 0x02; // a report follows: reference, number, kind, fields
constexpr quint8 ReplyBusy = 0x03; // not ready: ask again at the next poll
constexpr quint8 ReplyBusyToo = 0x04; // read as ReplyBusy
constexpr quint8 ReplyBusyAlso = 0x81; // read as ReplyBusy
constexpr quint8 ReplyUnknown = 0x05; // none the search knows: it stops and names the code

// A report's kind, two bytes after its number.
constexpr int ReportIdentity = 0x071F; // a device on the loop: type, version, date, serial
constexpr int ReportStatus = 0x082E; // a device still without a loop address
constexpr int ReportAnswered = 0x082B; // a device took the loop address it was given
constexpr int ReportFollowUp = 0x0406; // what an address tag holds, asked for after its identity
constexpr quint8 FollowUpSubDevice = 0x07; // the follow-up's third kind byte when it tells a sub-device kind

// An address tag is asked for a follow-up instead of being recorded from its identity.
constexpr bool isAddressTag(int deviceType)
{
    return deviceType == 0x06 || deviceType == 0x07;
}

// The panel's reply to a relay frame when the module did not answer.
inline QByteArray noAnswerReply()
{
    return Frames::WriteMemory(2, QByteArray(2, '\0'));
}

} // namespace LoopProtocol
