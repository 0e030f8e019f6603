/*
 * Runs the command-line tool's export and import-names commands as a separate process and checks
 * its exit code, standard output, standard error and the files it leaves. initTestCase must run
 * first. It makes factory.tab with the tool and named.tab, the same file with two zones renamed
 * through FileCommands. Every test then reads these two files from the one temporary folder kept
 * for the whole run. Failing commands are also checked to leave that folder's listing unchanged.
 */
#include "clirun.h"
#include "recordingnotifier.h"
#include "testfiles.h"

#include <model/configuration/configuration.h>
#include <storage/filecommands.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file as the program writes it after the user named a few zones.
bool writeWithZoneNames(const QString &source, const QMap<int, QString> &names, const QString &target)
{
    // Opens `source`, renames each zone in `names` and saves to `target`. It returns false if the
    // file does not open, a zone number is not in the zone table, the save fails or the notifier
    // recorded any message.
    Configuration config;
    RecordingNotifier notifier;
    FileCommands commands(config, notifier);
    if (!commands.openFile(source))
        return false;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (!config.mtArea().locate(ZoneField::id, it.key()))
            return false;
        config.mtArea().setValue(ZoneField::name, it.value());
        config.mtArea().post();
    }
    // The image is built from the edited tables before the save.
    commands.buildImage();
    return commands.saveFile(target) && notifier.messages.isEmpty();
}

QStringList entries(const QString &folder)
{
    // Names in the folder without . and .., sorted by name; the failing commands are checked
    // against this listing to show they created nothing.
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

} // namespace

class TestCliCsv : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void export_writesTheThreeLists();
    void importNames_roundTrip();
    void importNames_badLine_writesNothing();
    void failed_data();
    void failed();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One temporary folder serves the whole test case, so the files made in initTestCase are still
    // there for the later tests.
    QTemporaryDir m_dir;
};

void TestCliCsv::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QCOMPARE(runCli({ "factory", path("factory.tab") }).exitCode, 0);
    // The first name holds a semicolon and quotes, which the CSV output has to escape. The second
    // holds a letter outside the Russian alphabet, which must survive the round trip.
    QVERIFY(writeWithZoneNames(path("factory.tab"), { { 12, u"склад; \"сухой\""_s }, { 300, u"ґанок"_s } },
                               path("named.tab")));
}

void TestCliCsv::export_writesTheThreeLists()
{
    const CliRun run = runCli({ "export", path("named.tab"), path("lists") });
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    const QStringList files { u"зоны.csv"_s, u"устройства.csv"_s, u"выходы.csv"_s };
    QStringList written;
    for (const QString &file : files)
        written << QDir::toNativeSeparators(path("lists/" + file));
    // The tool prints each written path on its own line, with native separators, in the order
    // zones, devices, outputs. The directory listing below is sorted by name instead.
    QCOMPARE(run.out, written.join(u'\n') + u'\n');
    QCOMPARE(entries(path("lists")), QStringList({ u"выходы.csv"_s, u"зоны.csv"_s, u"устройства.csv"_s }));
    const QString zones = QString::fromUtf8(readFile(path(u"lists/зоны.csv"_s)));
    // Names come back upper-cased. The field that holds ; and quotes is wrapped in quotes with its
    // inner quotes doubled, and the \r\n before it shows CRLF line ends.
    QVERIFY2(zones.contains(u"\r\n12;\"СКЛАД; \"\"СУХОЙ\"\"\";"_s), qPrintable(zones.left(200)));
}

void TestCliCsv::importNames_roundTrip()
{
    QCOMPARE(runCli({ "export", path("named.tab"), path("round") }).exitCode, 0);
    const CliRun run = runCli({ "import-names", path("factory.tab"), path(u"round/зоны.csv"_s), path("renamed.tab") });
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // All 500 zones get a name from the exported list, not just the two that were changed.
    QCOMPARE(run.out, u"Заданы имена зон: 500.\n"_s);
    // Byte equality shows that importing the exported names reproduces the file written through
    // FileCommands.
    QVERIFY(readFile(path("renamed.tab")) == readFile(path("named.tab")));
}

void TestCliCsv::importNames_badLine_writesNothing()
{
    QVERIFY(writeFile(path(u"неверные.csv"_s), u"Зона;Имя\r\n5;офис\r\n50х;склад\r\n"_s.toUtf8()));
    const QStringList before = entries(m_dir.path());
    const CliRun run = runCli({ "import-names", path("factory.tab"), path(u"неверные.csv"_s), path("out.tab") });
    // Bad data in the names file gives exit code 1, while the failures in failed() give 2.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, u"Строка 3: номер зоны «50х» — не число от 1 до 500\n"
                      u"Имена зон не изменены, файл «%1» не записан.\n"_s
                              .arg(QDir::toNativeSeparators(path("out.tab"))));
    // No out.tab may appear: when any line is bad, nothing is written.
    QCOMPARE(entries(m_dir.path()), before);
}

void TestCliCsv::failed_data()
{
    QTest::addColumn<QStringList>("arguments"); // "{dir}" stands for the test directory
    QTest::addColumn<QString>("mentions");

    QTest::newRow("names file missing")
            << QStringList { "import-names", "{dir}/factory.tab", "{dir}/нет.csv", "{dir}/out.tab" }
            << u"нет.csv»: Файл не найден"_s;
    QTest::newRow("settings file missing")
            << QStringList { "import-names", "{dir}/нет.tab", "{dir}/нет.csv", "{dir}/out.tab" } << u"нет.tab"_s;
    // factory.tab is a file, so no folder can be made beneath it.
    QTest::newRow("export beneath a file") << QStringList { "export", "{dir}/factory.tab", "{dir}/factory.tab/lists" }
                                           << u"factory.tab/lists»: Путь не найден"_s;
    // With the folder argument missing, the error only has to mention the command.
    QTest::newRow("export without a folder") << QStringList { "export", "{dir}/factory.tab" } << u"export"_s;
}

void TestCliCsv::failed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);

    // replaceInStrings swaps {dir} inside every argument, including where it is only part of the
    // string.
    arguments.replaceInStrings("{dir}", m_dir.path());
    const QStringList before = entries(m_dir.path());
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(mentions), qPrintable(run.err));
    QCOMPARE(entries(m_dir.path()), before);
}

QTEST_GUILESS_MAIN(TestCliCsv)
#include "tst_clicsv.moc"
