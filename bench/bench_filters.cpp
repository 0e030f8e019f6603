// Cost of one filter change on the zone and device grids, model reset included.

#include <model/configuration/configuration.h>
#include <model/pages/filterexpressions.h>
#include <model/table/memtablemodel.h>

#include <QElapsedTimer>

#include <cstdio>
#include <utility>

namespace {

// The first 200 applications are left out of the timing, so the timed loop excludes whatever the
// first applications of a filter cost.
constexpr int warmUps = 200;
constexpr int repetitions = 2000;

// Cycles through `filters`; returns microseconds per application.
double timeFilters(MemTable &table, const QStringList &filters)
{
    // `i % filters.size()` walks the list in order and wraps around, so `filters` must not be
    // empty. With the single zone filter, every application uses the same expression.
    for (int i = 0; i < warmUps; ++i)
        table.applyFilter(filters.at(i % filters.size()));
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i)
        table.applyFilter(filters.at(i % filters.size()));
    // Nanoseconds over all repetitions become microseconds per application: 4,000,000 ns over 2000
    // repetitions gives 2 µs.
    return double(timer.nsecsElapsed()) / repetitions / 1000.0;
}

void report(const char *name, const MemTableModel &model, double microseconds)
{
    // "rows" is the table's own row count; "visible" is the model's count, read after the last
    // filter was applied.
    std::printf("%-46s rows %5d  visible %5d  %10.3f us\n", name, model.table()->rowCount(),
                model.rowCount(), microseconds);
}

void fillSensors(MemTable &sensors)
{
    sensors.beginUpdate();
    // Each module gets 248 rows. `addr` climbs once every two rows, and `id_area` cycles through
    // the zones. For example, k = 5 gives addr 4 and saddrl 5.
    for (int module = 1; module <= Configuration::ModuleCount; ++module) {
        for (int k = 0; k < 248; ++k) {
            sensors.append();
            sensors.setValue(QStringLiteral("id_dev"), module);
            sensors.setValue(QStringLiteral("addr"), 2 + k / 2);
            sensors.setValue(QStringLiteral("id_chan"), 1);
            sensors.setValue(QStringLiteral("id_area"), k % Configuration::ZoneCount + 1);
            sensors.setValue(QStringLiteral("saddrl"), k);
            sensors.post();
        }
    }
    sensors.endUpdate();
}

} // namespace

int main()
{
    QElapsedTimer startUp;
    startUp.start();
    // The clock starts before the constructor runs, so the seeding it does is what gets timed.
    Configuration config;
    std::printf("%-46s %10.3f us\n", "Configuration() start-up seeding",
                double(startUp.nsecsElapsed()) / 1000.0);

    {
        MemTable &zones = config.mtArea();
        const MemTableModel model(&zones);
        // A few zones link output 5003 (zone, link slot), so the filter keeps some rows.
        const std::pair<int, int> links[] = { { 3, 1 }, { 77, 8 }, { 250, 16 }, { 500, 5 } };
        for (const auto &[zone, slot] : links) {
            // The record number is taken to be the zone number. Each edit is posted before the
            // next record is selected.
            zones.setRecNo(zone);
            zones.setValue(Configuration::outputLinkField(slot), 5003);
            zones.post();
        }
        report("mtArea zonesHoldingOutput(5003)", model,
               timeFilters(zones, { FilterExpressions::zonesHoldingOutput(5003) }));
    }

    {
        MemTable &sensors = config.mtSensor();
        // The table is filled before the model is built on it.
        fillSensors(sensors);
        const MemTableModel model(&sensors);
        QStringList filters;
        for (int i = 0; i < 64; ++i) {
            // Each pass adds two expressions, giving 128 filters that alternate between a module
            // and a zone. The `%` binds before `+`, so i = 9 gives 333 % 300 = 33, that is, zone
            // 34.
            filters << FilterExpressions::ofModule(i % Configuration::ModuleCount + 1)
                    << FilterExpressions::devicesOfZone(1 + i * 37 % 300);
        }
        report("mtSensor ofModule / devicesOfZone alternating", model, timeFilters(sensors, filters));
    }
    return 0;
}
