/*
 * Turns a configuration file into a handover report. writeReport loads the configuration, reads
 * the same file's raw bytes, and builds the report from them with the file's native path and the
 * current time. It then saves the report to outFile. Each failure goes to the notifier as a
 * warning and gives exit code 2; success gives 0.
 */
#include "reportcommand.h"

#include "fileloading.h"
#include "stderrnotifier.h"

#include <model/configuration/configuration.h>
#include <report/handoverreport.h>
#include <report/reportdocument.h>
#include <storage/filereading.h>

#include <QDateTime>
#include <QDir>
#include <QTextStream>

int writeReport(const QString &inFile, const QString &outFile, StderrNotifier &notifier)
{
    constexpr int ExitSuccess = 0;
    constexpr int ExitFailure = 2;

    Configuration config;
    if (!loadFile(config, inFile, notifier))
        return ExitFailure;
    // The file's own bytes, so that the SHA-256 is the one `sha256sum` gives: a load may
    // tidy the image it keeps.
    QString error;
    const std::optional<QByteArray> bytes = readFileBytes(inFile, -1, &error);
    if (!bytes) {
        notifier.warning(error);
        return ExitFailure;
    }
    const ReportContent report =
            handoverReport(config, { QDir::toNativeSeparators(inFile), *bytes, QDateTime::currentDateTime() });
    int pages = 0;
    if (!ReportDocument::save(report, outFile, &error, &pages)) {
        notifier.warning(error);
        return ExitFailure;
    }
    // Only PDF output gets its page count printed on stderr; other formats print nothing.
    if (ReportDocument::isPdf(outFile))
        QTextStream(stderr) << QStringLiteral("Страниц: %1").arg(pages) << '\n';
    return ExitSuccess;
}
