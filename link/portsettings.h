#pragma once

#include <QSerialPort>
#include <QString>

// The serial line settings of "ComPort1". They become texts only in the settings store and
// the setup dialog (portsettingtexts.h).
struct PortSettings
{
    // What the four lines below amount to; Custom is any mix the other three do not name.
    enum class FlowControl { Hardware, Software, None, Custom };

    // In baudRate: the user's own rate, held in customBaudRate.
    static constexpr int CustomRate = 0;

    QString port; // empty until a port is chosen
    int baudRate = 9600; // bits per second, or CustomRate
    int customBaudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;

    bool rtsHandshake = false;
    bool ctsOutputFlow = false;
    bool xonXoffInput = false;
    bool xonXoffOutput = false;

    FlowControl flowControl() const;
    void setFlowControl(FlowControl flowControl); // Custom leaves the four as they are
    int effectiveBaudRate() const;

    bool operator==(const PortSettings &other) const;
    bool operator!=(const PortSettings &other) const { return !(*this == other); }
};
