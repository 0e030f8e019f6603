/*
 * Lets QCOMPARE print PortSettings in a failure message, turning each field into text and each
 * enum value into its meta-enum key.
 */
#pragma once

#include <link/portsettings.h>

#include <QMetaEnum>
#include <QString>

// A QSerialPort value by its name, or its number when it has none.
template <typename Value>
QString portValueName(Value value)
{
    // valueToKey gives null for a value the enum does not name, so the number is shown instead.
    const char *key = QMetaEnum::fromType<Value>().valueToKey(int(value));
    return key ? QString::fromLatin1(key) : QString::number(int(value));
}

// How QCOMPARE shows port settings that differ.
inline char *toString(const PortSettings &s)
{
    // The four line flags print as 0 or 1 run together, such as 1010. The buffer comes from
    // qstrdup, and QTest frees it after printing.
    return qstrdup(qPrintable(QStringLiteral("%1 rate %2 (custom %3) %4 %5 %6, lines %7%8%9%10")
                                      .arg(s.port)
                                      .arg(s.baudRate)
                                      .arg(s.customBaudRate)
                                      .arg(portValueName(s.dataBits), portValueName(s.stopBits),
                                           portValueName(s.parity))
                                      .arg(int(s.rtsHandshake))
                                      .arg(int(s.ctsOutputFlow))
                                      .arg(int(s.xonXoffInput))
                                      .arg(int(s.xonXoffOutput))));
}
