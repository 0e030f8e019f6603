/*
 * Indexes a configuration once, in the constructor, and keeps a reference to it for later queries.
 * It maps each output key to its row, each output key to the sorted, distinct ids of the zones
 * that link to it, and each zone to the number of sensor rows that name it. outputsOf reads a
 * zone's link slots from the configuration each time it is called.
 */
#include <model/configuration/crossreferences.h>

#include <image/cp1251.h>
#include <model/configuration/configuration.h>

#include <algorithm>

CrossReferences::CrossReferences(const Configuration &config) : m_config(config)
{
    const MemTable &outputs = config.mtReturn();
    // Walking backwards lets earlier rows overwrite later ones for the same key, so the first row
    // is the one kept.
    for (int row = outputs.rowCount() - 1; row >= 0; --row) // the first row of a key wins
        m_outputRows.insert(outputs.rowInteger(row, OutputField::id_return), row);

    const MemTable &zones = config.mtArea();
    for (int row = 0; row < zones.rowCount(); ++row) {
        const int zone = zones.rowInteger(row, ZoneField::id);
        for (const int key : outputsOf(row))
            m_zonesByOutput[key] << zone;
    }
    // Two zone rows with the same id would list that zone twice for an output, so each list is
    // sorted and made distinct.
    for (QList<int> &driving : m_zonesByOutput) {
        std::sort(driving.begin(), driving.end());
        driving.erase(std::unique(driving.begin(), driving.end()), driving.end());
    }

    const MemTable &sensors = config.mtSensor();
    for (int row = 0; row < sensors.rowCount(); ++row)
        ++m_devicesByZone[sensors.rowInteger(row, SensorField::id_area)];
}

QList<int> CrossReferences::outputsOf(int zoneRow) const
{
    QList<int> keys;
    // Zero slots mean no link. The sort and unique steps make the result independent of slot order
    // and free of repeats.
    for (int slot = 1; slot <= Configuration::OutputLinksPerZone; ++slot) {
        const int key = m_config.mtArea().rowInteger(zoneRow, ZoneField::r(slot));
        if (key != 0)
            keys << key;
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

QString CrossReferences::moduleLabel(int module) const
{
    const QString label = Cp1251::withoutTrailingBlanks(
            m_config.mtDev().lookupValue(ModuleField::addr, module, ModuleField::mname).toString());
    // A module with no name, or only blanks for a name, is labelled by its address instead.
    return label.isEmpty() ? QStringLiteral("Модуль %1").arg(module) : label;
}

std::optional<int> CrossReferences::outputRow(int outputKey) const
{
    const auto row = m_outputRows.constFind(outputKey);
    // An output key that no row holds gives nullopt.
    if (row == m_outputRows.cend())
        return std::nullopt;
    return *row;
}
