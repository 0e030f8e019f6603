/*
 * Builds the largest configuration the benchmarks use, saves it the way the program saves a file,
 * and can open that file back into a caller's configuration. fillMaximal sets id_being to 0 on
 * every module row and adds 248 detector rows and 8 output rows for each module. It names every
 * zone and links each zone to sixteen outputs, both in the zone table and in the image's zone
 * records. saveMaximalFile then builds the image through FileCommands before saving. BenchNotifier
 * prints messages to stderr and answers every question yes, so nothing waits on a person.
 */
#pragma once

#include <image/records.h>
#include <model/configuration/configuration.h>
#include <model/configuration/notifier.h>
#include <storage/filecommands.h>

#include <cstdio>

// Every module a КЛМ with 248 detector channels on 128 devices and 8 outputs; 500 named
// zones, each linked to 16 outputs.
inline void fillMaximal(Configuration &config)
{
    MemTable &modules = config.mtDev();
    for (modules.first(); !modules.eof(); modules.next())
        modules.setValue(QStringLiteral("id_being"), 0);

    MemTable &sensors = config.mtSensor();
    MemTable &outputs = config.mtReturn();
    for (int module = 1; module <= Configuration::ModuleCount; ++module) {
        // addr runs through 2..129 (record % 128 + 2), and id_chan is 1 for records 0–127 and 2
        // for 128–247. For example, record 130 gets addr 4 and id_chan 2.
        for (int record = 0; record < 248; ++record) {
            sensors.append();
            sensors.setValue(QStringLiteral("id_dev"), module);
            sensors.setValue(QStringLiteral("addr"), 2 + record % 128);
            sensors.setValue(QStringLiteral("id_sen"), 4);
            sensors.setValue(QStringLiteral("id_chan"), 1 + record / 128);
            sensors.setValue(QStringLiteral("saddrl"), record);
            // Detectors are spread over zones 1..500: module 1, record 0 gives 1 + 248 % 500 =
            // 249.
            sensors.setValue(QStringLiteral("id_area"), 1 + (module * 248 + record) % 500);
        }
        for (int number = 0; number < 8; ++number) {
            outputs.append();
            outputs.setValue(QStringLiteral("id_dev"), module);
            outputs.setValue(QStringLiteral("offset"), number);
            outputs.setValue(QStringLiteral("id_chan"), 195);
            // id_return holds module * 1000 + number, so module 3, output 5 gives 3005; the zone
            // links below are written in this same form.
            outputs.setValue(QStringLiteral("id_return"), module * 1000 + number);
        }
    }
    MemTable &zones = config.mtArea();
    for (zones.first(); !zones.eof(); zones.next()) {
        const int zone = zones.asInteger(QStringLiteral("id"));
        zones.setValue(QStringLiteral("name"), QStringLiteral("зона номер %1 склад").arg(zone));
        for (int slot = 0; slot < 16; ++slot) {
            // output cycles 0..127, giving module 1 + output / 8 and number output % 8. For zone
            // 125, slot 5: output 130 % 128 = 2, module 1, link 1002, and the image link is {1,
            // 250}.
            const int output = (zone + slot) % 128;
            const int module = 1 + output / 8;
            zones.setValue(Configuration::outputLinkField(slot + 1), module * 1000 + output % 8);
            ZoneRecord(config.image().ZoneRecord(zone)).setOutputLink(slot, { module, 248 + output % 8 });
        }
    }
    // The loop left the cursor at eof; this puts it back on the first zone.
    zones.first();
}

// What the program would tell, on stderr; every question answered yes.
class BenchNotifier : public Notifier
{
public:
    void information(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void warning(const QString &text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    // Any confirmation asked during save or open goes ahead unattended.
    bool question(const QString &) override { return true; }
};

// The largest configuration saved as the program saves it; false when it could not be.
inline bool saveMaximalFile(const QString &path)
{
    BenchNotifier notifier;
    Configuration config;
    fillMaximal(config);
    FileCommands commands(config, notifier);
    // The image is built from the filled tables before saveFile writes it.
    commands.buildImage();
    return commands.saveFile(path);
}

// The largest configuration as a file opens it, saved to `path` first.
inline bool openMaximalFile(Configuration &config, const QString &path)
{
    BenchNotifier notifier;
    // Short-circuit: openFile runs only when the save succeeded.
    return saveMaximalFile(path) && FileCommands(config, notifier).openFile(path);
}

// What the figures were taken on.
inline void printSize(const Configuration &config)
{
    std::printf("zones %d, modules %d, detectors %d, outputs %d\n", config.mtArea().rowCount(),
                config.mtDev().rowCount(), config.mtSensor().rowCount(), config.mtReturn().rowCount());
}
