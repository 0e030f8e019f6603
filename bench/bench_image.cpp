// Load and build of the largest configuration the panel holds.

#include "maximalconfiguration.h"

#include <model/configuration/configuration.h>
#include <model/configuration/unsavedchanges.h>
#include <storage/filecommands.h>
#include <storage/imagebuilder.h>
#include <storage/tabfile.h>

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each measurement averages 50 runs after a single untimed warm-up run.
constexpr int repetitions = 50;

template<typename Work>
double millisecondsPerRun(Work work)
{
    work(); // warm-up
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < repetitions; ++i)
        work();
    // Nanoseconds per run divided by 1e6 give milliseconds.
    return double(timer.nsecsElapsed()) / repetitions / 1e6;
}

} // namespace

int main()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("maximal.tab"));
    BenchNotifier notifier;
    // The largest configuration is written to a temporary file that every later stage reads and
    // rewrites.
    if (!saveMaximalFile(path))
        return 1;

    Configuration config;
    FileCommands commands(config, notifier);
    // Every run reopens the same file. A failed open aborts the benchmark instead of being timed
    // as a quick run.
    const double load = millisecondsPerRun([&] {
        if (!commands.openFile(path))
            std::abort();
    });
    // The counts are those left by the last open.
    std::printf("detectors %d, outputs %d, zones %d\n", config.mtSensor().rowCount(),
                config.mtReturn().rowCount(), config.mtArea().rowCount());
    std::printf("%-42s %8.3f ms\n", "load (file, both filling stages)", load);
    std::printf("%-42s %8.3f ms\n", "build (both stages)", millisecondsPerRun([&] { commands.buildImage(); }));
    // Each run rebuilds, then saves over the file that was loaded.
    std::printf("%-42s %8.3f ms\n", "build and save", millisecondsPerRun([&] {
                    commands.buildImage();
                    commands.saveFile(path);
                }));
    // Created after the last save, so `exist()` is expected to be false; if it reports changes,
    // the benchmark aborts.
    UnsavedChanges unsaved(config);
    std::printf("%-42s %8.3f ms\n", "unsaved changes: the question", millisecondsPerRun([&] {
                    if (unsaved.exist())
                        std::abort();
                }));
    return 0;
}
