#pragma once

#include <link/portsettings.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <optional>

// A setting's offered values and their texts, in the order the setup dialog lists them. The
// settings store writes and reads the same texts, so the two never drift apart.
template <typename Value>
class SettingTexts
{
public:
    struct Entry
    {
        Value value;
        QString text;
    };

    SettingTexts(std::initializer_list<Entry> entries) : m_entries(entries) { }

    QStringList texts() const
    {
        QStringList list;
        for (const Entry &entry : m_entries)
            list.append(entry.text);
        return list;
    }

    qsizetype indexOf(Value value) const // -1 when not offered
    {
        for (qsizetype i = 0; i < m_entries.size(); ++i) {
            if (m_entries.at(i).value == value)
                return i;
        }
        return -1;
    }

    Value valueAt(qsizetype index) const { return m_entries.at(index).value; }

    // Stored texts have always been read regardless of letter case.
    std::optional<Value> valueOf(QStringView text) const
    {
        for (const Entry &entry : m_entries) {
            if (text.compare(entry.text, Qt::CaseInsensitive) == 0)
                return entry.value;
        }
        return std::nullopt;
    }

    // A value not offered gets its number, which no text of another value is.
    QString textOf(Value value) const
    {
        const qsizetype index = indexOf(value);
        return index >= 0 ? m_entries.at(index).text : QString::number(static_cast<int>(value));
    }

private:
    QList<Entry> m_entries;
};

namespace PortSettingTexts {

const SettingTexts<int> &baudRates(); // PortSettings::CustomRate is "Custom"
const SettingTexts<QSerialPort::DataBits> &dataBits();
const SettingTexts<QSerialPort::StopBits> &stopBits();
const SettingTexts<QSerialPort::Parity> &parities();
const SettingTexts<PortSettings::FlowControl> &flowControls();

} // namespace PortSettingTexts
