/*
 * Builds the fixed frames of the device search and recognises two kinds of them. Each frame is a
 * 0x02 byte, the module address, then fixed bytes written in hex, plus a trailing value where one
 * is taken. QByteArray::fromHex skips characters that are not hex digits, so the spaces in the
 * strings add no bytes.
 */
#include <exchange/searchmessages.h>

namespace SearchMessages {

namespace {

QByteArray message(quint8 moduleAddress, const char *hexAfterAddress)
{
    return QByteArray(1, '\x02') + char(moduleAddress) + QByteArray::fromHex(hexAfterAddress);
}

} // namespace

QByteArray PollMessage(quint8 moduleAddress)
{
    return message(moduleAddress, "0101020000");
}

QByteArray StartMessage(quint8 moduleAddress)
{
    return message(moduleAddress, "010109 01067e000001021f00");
}

QByteArray AckMessage(quint8 moduleAddress, quint8 reportNumber)
{
    return message(moduleAddress, "01010282") + char(reportNumber);
}

QByteArray StatusRequestA(quint8 moduleAddress)
{
    return message(moduleAddress, "01010a0100600000 00032e0000");
}

QByteArray StatusRequestB(quint8 moduleAddress)
{
    return message(moduleAddress, "01010a0100600000 00032e0300");
}

QByteArray FollowUpQuery(quint8 moduleAddress, quint8 reference)
{
    return message(moduleAddress, "01010b01006000") + char(reference) + QByteArray::fromHex("ee0406070000");
}

QByteArray AddressMessage(quint8 moduleAddress, int deviceType, int version, int year, int month,
                          int serialLow, int serialWhole, int loopAddress)
{
    QByteArray bytes = message(moduleAddress, "01010f010060 00e87e082b");
    // Only the low byte of each value is sent, so 300 goes out as 44. The frame is 2 + 11 + 7 = 20
    // bytes long.
    for (const int value : { deviceType, version, year, month, serialLow, serialWhole, loopAddress })
        bytes.append(char(value & 0xFF));
    return bytes;
}

bool isStatusRequest(const QByteArray &message)
{
    // In StatusRequestA and StatusRequestB, 0x03 and 0x2E sit at indices 11 and 12 after the two
    // leading bytes.
    return message.size() > 12 && quint8(message.at(11)) == 0x03 && quint8(message.at(12)) == 0x2E;
}

bool isAddressMessage(const QByteArray &message)
{
    // This matches the length of an AddressMessage frame, whose fixed bytes 7e 08 2b sit at
    // indices 10 to 12.
    return message.size() == 20 && message.mid(10, 3) == QByteArray::fromHex("7e082b");
}

} // namespace SearchMessages
