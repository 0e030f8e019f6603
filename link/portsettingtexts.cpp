/*
 * Builds the fixed value-and-text tables of each port setting. Each is a function-local static,
 * built on its first call and returned by reference, so every caller shares one table; entries
 * keep the order written here.
 */
#include <link/portsettingtexts.h>

namespace PortSettingTexts {

const SettingTexts<int> &baudRates()
{
    // CustomRate (0) comes first as "Custom"; every other rate's text is its own number, so textOf
    // of an unlisted rate looks like these texts without being one.
    static const SettingTexts<int> texts {
        { PortSettings::CustomRate, QStringLiteral("Custom") },
        { 110, QStringLiteral("110") },
        { 300, QStringLiteral("300") },
        { 600, QStringLiteral("600") },
        { 1200, QStringLiteral("1200") },
        { 2400, QStringLiteral("2400") },
        { 4800, QStringLiteral("4800") },
        { 9600, QStringLiteral("9600") },
        { 14400, QStringLiteral("14400") },
        { 19200, QStringLiteral("19200") },
        { 38400, QStringLiteral("38400") },
        { 56000, QStringLiteral("56000") },
        { 57600, QStringLiteral("57600") },
        { 115200, QStringLiteral("115200") },
        { 128000, QStringLiteral("128000") },
        { 256000, QStringLiteral("256000") },
    };
    return texts;
}

const SettingTexts<QSerialPort::DataBits> &dataBits()
{
    static const SettingTexts<QSerialPort::DataBits> texts {
        { QSerialPort::Data5, QStringLiteral("5") },
        { QSerialPort::Data6, QStringLiteral("6") },
        { QSerialPort::Data7, QStringLiteral("7") },
        { QSerialPort::Data8, QStringLiteral("8") },
    };
    return texts;
}

const SettingTexts<QSerialPort::StopBits> &stopBits()
{
    static const SettingTexts<QSerialPort::StopBits> texts {
        { QSerialPort::OneStop, QStringLiteral("1") },
        { QSerialPort::OneAndHalfStop, QStringLiteral("1.5") },
        { QSerialPort::TwoStop, QStringLiteral("2") },
    };
    return texts;
}

const SettingTexts<QSerialPort::Parity> &parities()
{
    // "None" is also a flow-control text; the tables are separate, so the same text maps to
    // different values.
    static const SettingTexts<QSerialPort::Parity> texts {
        { QSerialPort::NoParity, QStringLiteral("None") },
        { QSerialPort::OddParity, QStringLiteral("Odd") },
        { QSerialPort::EvenParity, QStringLiteral("Even") },
        { QSerialPort::MarkParity, QStringLiteral("Mark") },
        { QSerialPort::SpaceParity, QStringLiteral("Space") },
    };
    return texts;
}

const SettingTexts<PortSettings::FlowControl> &flowControls()
{
    using FlowControl = PortSettings::FlowControl;
    // "Custom" reads back as FlowControl::Custom, which setFlowControl takes as leaving the four
    // flags unchanged.
    static const SettingTexts<FlowControl> texts {
        { FlowControl::Hardware, QStringLiteral("Hardware") },
        { FlowControl::Software, QStringLiteral("Software") },
        { FlowControl::None, QStringLiteral("None") },
        { FlowControl::Custom, QStringLiteral("Custom") },
    };
    return texts;
}

} // namespace PortSettingTexts
