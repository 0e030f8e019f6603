/*
 * Runs the command-line tool through runCli on settings files that initTestCase builds once in a
 * temporary directory. Each test checks exit codes, standard output, standard error and the files
 * left behind. The factory image is written by the tool itself, and every other file is derived
 * from it. Variants come either from byte patches or from the FileCommands open, edit and save
 * path in writeWithZoneName. Exit code 0 means success, 1 means diff or check found something and
 * printed one line per finding, and 2 means refusal, with the reason on stderr and no file
 * written.
 */
#include "clirun.h"
#include "recordingnotifier.h"
#include "testfiles.h"

#include <model/configuration/configuration.h>
#include <model/configuration/notifier.h>
#include <storage/filecommands.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file as the program writes it after the user renamed one zone.
bool writeWithZoneName(const QString &source, int zone, const QString &name, const QString &target)
{
    // Returns false if the source cannot be opened, zone `zone` is not found by id, saving fails,
    // or the notifier recorded any message. buildImage is called after the edit and before
    // saveFile, as the program does.
    Configuration config;
    RecordingNotifier notifier;
    FileCommands commands(config, notifier);
    if (!commands.openFile(source) || !config.mtArea().locate("id", zone))
        return false;
    config.mtArea().setValue("name", name);
    config.mtArea().post();
    commands.buildImage();
    return commands.saveFile(target) && notifier.messages.isEmpty();
}

} // namespace

class TestMirvaneCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void factory_writesAWholeImage();
    void dump_data();
    void dump();
    void rebuild_isAFixedPoint_data();
    void rebuild_isAFixedPoint();
    void diff_data();
    void diff();
    void check_data();
    void check();
    void report_data();
    void report();
    void refused_data();
    void refused();
    void refused_leavesAnExistingOutputAlone();
    void save_ontoAFullDisk_keepsTheOldFile();

private:
    // Every file of the test case lives in m_dir, so tests read what initTestCase wrote there.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Shared by all tests for the whole run and removed with the object, since QTemporaryDir
    // removes its directory on destruction by default.
    QTemporaryDir m_dir;
};

void TestMirvaneCli::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const CliRun factory = runCli({ "factory", path("factory.tab") });
    QCOMPARE(factory.exitCode, 0);
    const QByteArray image = readFile(path("factory.tab"));
    // The image must be exactly SettingsImage::Size bytes, which factory_writesAWholeImage shows
    // is 204800; short.tab below is refused as 204799 bytes.
    QCOMPARE(image.size(), SettingsImage::Size);

    // The byte at offset 202 is set to 200, which rebuild and diff refuse, naming offset 202, as a
    // day start past 23:50.
    QByteArray badDayStart = image;
    badDayStart[202] = char(200);
    // empty.tab has zero bytes and short.tab is one byte short of a whole image; both must be
    // refused.
    QVERIFY(writeFile(path("empty.tab"), {}));
    QVERIFY(writeFile(path("short.tab"), image.left(SettingsImage::Size - 1)));
    QVERIFY(writeFile(path("daystart.tab"), badDayStart));
    // The two files differ only in zone 12's name, so diff between them reports that single
    // change, with the names upper-cased.
    QVERIFY(writeWithZoneName(path("factory.tab"), 12, "склад", path("sklad.tab")));
    QVERIFY(writeWithZoneName(path("factory.tab"), 12, "офис", path("ofis.tab")));
    // Zone 12 drives output 6 of module 1, which the file does not hold.
    QByteArray dangling = image;
    // Zone records count from one, so zone 12's record starts (12 - 1) record sizes past
    // ZoneRecordOffset. check must report the two bytes patched in it as module 1 output 6, which
    // does not exist.
    dangling[SettingsImage::ZoneRecordOffset + (12 - 1) * SettingsImage::ZoneRecordSize + 120] = char(1);
    dangling[SettingsImage::ZoneRecordOffset + (12 - 1) * SettingsImage::ZoneRecordSize + 121] = char(253);
    QVERIFY(writeFile(path("dangling.tab"), dangling));
    // Module 3 is a КВ-8 whose output 7, "Пожар", takes the record of its input 1.
    QByteArray eightChannel = image;
    // These three module bytes, together with the channel record written below, make diff report
    // module 3's type, circuit, caption and state as changed. They also make check report output 7
    // sitting in input 1's record.
    eightChannel[34 + 2] = char(3);
    eightChannel[50 + 2] = char(3);
    eightChannel[66 + 2] = char(2);
    const QByteArray output7 = QByteArray::fromHex("03c300050000000606");
    // The replaced length equals the inserted length, so the image keeps SettingsImage::Size bytes
    // and is still accepted.
    eightChannel.replace(SettingsImage::ChannelTableOffset + 2 * 3072 + SettingsImage::ChannelRecordSize * 254,
                         output7.size(), output7);
    QVERIFY(writeFile(path("kv8.tab"), eightChannel));
}

void TestMirvaneCli::factory_writesAWholeImage()
{
    // factory succeeds silently on both streams and writes a whole 204800-byte image.
    const CliRun run = runCli({ "factory", path("again.tab") });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QString());
    QCOMPARE(QFileInfo(path("again.tab")).size(), 204800);
}

void TestMirvaneCli::dump_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("zone12Name");

    QTest::newRow("factory") << "factory.tab" << "";
    QTest::newRow("zone renamed") << "sklad.tab" << "СКЛАД";
}

void TestMirvaneCli::dump()
{
    QFETCH(QString, file);
    QFETCH(QString, zone12Name);

    // dump writes the JSON to standard output, which must parse with no error.
    const CliRun run = runCli({ "dump", path(file) });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    const QJsonObject root = document.object();

    // Exactly these nine sections, no more.
    QStringList keys { "zones", "modules", "sensors", "outputs", "inputs", "profiles",
                       "event_codes", "messages", "settings" };
    keys.sort();
    QCOMPARE(root.keys(), keys);

    const QJsonArray zones = root["zones"].toArray();
    QCOMPARE(zones.size(), 500);
    const QJsonObject zone12 = zones.at(11).toObject();
    QCOMPARE(zone12["id"], QJsonValue(12));
    // toString gives an empty string for a null name, so the factory row compares as empty;
    // trimming also drops any padding around a set name.
    QCOMPARE(zone12["name"].toString().trimmed(), zone12Name);
    QCOMPARE(zone12["boolarea"], QJsonValue(false));
    // bname and tname are lookups, not stored data, so dump leaves them out.
    QVERIFY2(!zone12.contains("bname") && !zone12.contains("tname"), "lookup fields are not data");

    const QJsonArray modules = root["modules"].toArray();
    QCOMPARE(modules.size(), 16);
    QCOMPARE(modules.at(0).toObject()["mname"], QJsonValue("КЛМ № 1"));
    // An unset module caption is written as null.
    QVERIFY(modules.at(1).toObject()["mname"].isNull());

    QCOMPARE(root["profiles"].toArray().at(0).toObject()["begin_day"], QJsonValue("00:00"));
    QCOMPARE(root["event_codes"].toArray().size(), 27);
    const QJsonObject settings = root["settings"].toObject();
    QVERIFY(settings["edInfMessage"].isString());
    QVERIFY(settings["ckbFire"].isBool());
    QVERIFY(settings["edTelNum1_raw"].isString());
    QVERIFY(settings["edAdminPass8"].isString());
    // JSON numbers are doubles, so an integer setting such as ud8 passes isDouble.
    QVERIFY(settings["ud8"].isDouble());
}

void TestMirvaneCli::rebuild_isAFixedPoint_data()
{
    QTest::addColumn<QString>("file");

    QTest::newRow("factory") << "factory.tab";
    QTest::newRow("zone renamed") << "sklad.tab";
}

void TestMirvaneCli::rebuild_isAFixedPoint()
{
    QFETCH(QString, file);

    // The output name is prefixed with "rebuilt-" so each data row writes its own file beside its
    // source.
    const QString rebuilt = path("rebuilt-" + file);
    const CliRun run = runCli({ "rebuild", path(file), rebuilt });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QString());
    // An unchanged file, factory or program-saved, must come out of rebuild byte for byte as it
    // went in.
    QVERIFY(readFile(rebuilt) == readFile(path(file)));
}

void TestMirvaneCli::diff_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // Identical files give exit code 0 and no output. Any difference gives 1 and one line per
    // change, in the order listed.
    QTest::newRow("file with itself") << "factory.tab" << "factory.tab" << 0 << "";
    QTest::newRow("renamed zone") << "sklad.tab" << "ofis.tab" << 1 << "Зона 12: имя «СКЛАД» → «ОФИС»\n";
    QTest::newRow("renamed back") << "ofis.tab" << "sklad.tab" << 1 << "Зона 12: имя «ОФИС» → «СКЛАД»\n";
    QTest::newRow("named zone") << "factory.tab" << "sklad.tab" << 1 << "Зона 12: имя пусто → «СКЛАД»\n";
    // One added module yields its four field changes, then its output, then its inputs.
    QTest::newRow("eight-channel module added") << "factory.tab" << "kv8.tab" << 1
                                                << "Модуль 3: тип нет → «КВ-8»\n"
                                                   "Модуль 3: цепь «кольцевая цепь» → нет\n"
                                                   "Модуль 3: название пусто → «КВ-8 № 3»\n"
                                                   "Модуль 3: состояние «Откл.» → «Подкл.»\n"
                                                   "Выход 3.7: добавлен\n"
                                                   "Вход 1 модуля 3: добавлен\n"
                                                   "Вход 2 модуля 3: добавлен\n";
}

void TestMirvaneCli::diff()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const CliRun run = runCli({ "diff", path(before), path(after) });
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, output);
    QCOMPARE(run.err, QString());
}

void TestMirvaneCli::check_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    // A clean file passes check with exit code 0 and nothing printed.
    QTest::newRow("factory settings fit") << "factory.tab" << 0 << "";
    QTest::newRow("a zone's output is gone")
            << "dangling.tab" << 1
            << "Зона 12: назначенный выход (модуль 1 выход 6) не существует; зона не будет его включать.\n";
    QTest::newRow("an output in an input's record")
            << "kv8.tab" << 1 << "КВ-8 № 3: выход 7 занимает запись входа 1; настройки входа 1 не будут записаны.\n";
}

void TestMirvaneCli::check()
{
    QFETCH(QString, file);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    const CliRun run = runCli({ "check", path(file) });
    QCOMPARE(run.out, output);
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.err, QString());
}

void TestMirvaneCli::report_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("starts");
    QTest::addColumn<QString>("told"); // a line on stderr, besides what Qt may say there

    QTest::newRow("html") << "отчёт.html" << QByteArray("<!DOCTYPE html>") << QString();
    // For PDF, the page count goes to stderr. MultilineOption lets ^ and $ match at any line, so
    // other messages on stderr do not matter.
    QTest::newRow("pdf") << "отчёт.pdf" << QByteArray("%PDF-") << "^Страниц: \\d+$";
}

// The report names the file and gives the SHA-256 that sha256sum gives for it.
void TestMirvaneCli::report()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, starts);
    QFETCH(QString, told);

    const CliRun run = runCli({ "report", path("sklad.tab"), path(name) });
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString());
    // An empty pattern means stderr is not checked.
    if (!told.isEmpty())
        QVERIFY2(QRegularExpression(told, QRegularExpression::MultilineOption).match(run.err).hasMatch(),
                 qPrintable(run.err));
    const QByteArray report = readFile(path(name));
    QVERIFY(report.startsWith(starts));
    // Only the HTML report is searched for content; the PDF is checked by its header alone.
    if (starts.startsWith('<')) {
        const QString html = QString::fromUtf8(report);
        // The file is named with native separators, for example backslashes on Windows.
        QVERIFY(html.contains(QDir::toNativeSeparators(path("sklad.tab"))));
        // toHex gives lower-case hex, the form sha256sum prints.
        QVERIFY(html.contains(QString::fromLatin1(
                QCryptographicHash::hash(readFile(path("sklad.tab")), QCryptographicHash::Sha256).toHex())));
        // Zone 12's renamed row appears as adjacent table cells.
        QVERIFY(html.contains(QStringLiteral("<td>12</td><td>СКЛАД</td>")));
    }
}

void TestMirvaneCli::refused_data()
{
    QTest::addColumn<QStringList>("arguments"); // "{dir}" stands for the test directory
    QTest::addColumn<QString>("mentions");

    // Each row must end with exit code 2, nothing on stdout, the given text on stderr, and no new
    // file in the directory.
    QTest::newRow("no arguments") << QStringList() << "Не указана команда";
    QTest::newRow("unknown command") << QStringList { "bogus", "{dir}/factory.tab" } << "bogus";
    QTest::newRow("unknown option") << QStringList { "--bogus", "factory", "{dir}/out.tab" } << "bogus";
    QTest::newRow("output missing") << QStringList { "rebuild", "{dir}/factory.tab" } << "rebuild";
    QTest::newRow("file too many") << QStringList { "factory", "{dir}/out.tab", "{dir}/other.tab" } << "factory";
    QTest::newRow("missing file") << QStringList { "rebuild", "{dir}/missing.tab", "{dir}/out.tab" }
                                  << "missing.tab";
    // The leading space keeps this from matching a size that merely ends in 0, such as 204800.
    QTest::newRow("empty file") << QStringList { "rebuild", "{dir}/empty.tab", "{dir}/out.tab" } << " 0 байт";
    QTest::newRow("one byte short") << QStringList { "rebuild", "{dir}/short.tab", "{dir}/out.tab" } << "204799";
    QTest::newRow("day start past 23:50") << QStringList { "rebuild", "{dir}/daystart.tab", "{dir}/out.tab" }
                                          << "смещению 202";
    QTest::newRow("dump of a short file") << QStringList { "dump", "{dir}/short.tab" } << "204799";
    QTest::newRow("diff with a bad second file") << QStringList { "diff", "{dir}/factory.tab", "{dir}/daystart.tab" }
                                                 << "смещению 202";
    // The "none" directory does not exist, so the output cannot be created there.
    QTest::newRow("factory into no directory") << QStringList { "factory", "{dir}/none/out.tab" } << "out.tab";
    QTest::newRow("report into no directory") << QStringList { "report", "{dir}/sklad.tab", "{dir}/none/out.pdf" }
                                              << "Не удалось записать отчёт";
    QTest::newRow("report of a short file") << QStringList { "report", "{dir}/short.tab", "{dir}/out.html" } << "204799";
}

void TestMirvaneCli::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mentions);

    // Each "{dir}" placeholder becomes the real temporary directory before the run.
    arguments.replaceInStrings("{dir}", m_dir.path());
    // The listing before and after must match, so a refused run leaves no output or other file
    // behind.
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    const CliRun run = runCli(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QString());
    QVERIFY2(run.err.contains(mentions), qPrintable(run.err));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
}

void TestMirvaneCli::refused_leavesAnExistingOutputAlone()
{
    // A refused run must neither overwrite nor truncate an output file that is already there.
    QVERIFY(writeFile(path("kept.tab"), "earlier contents"));
    const CliRun run = runCli({ "rebuild", path("daystart.tab"), path("kept.tab") });
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(readFile(path("kept.tab")), QByteArray("earlier contents"));
}

void TestMirvaneCli::save_ontoAFullDisk_keepsTheOldFile()
{
#ifndef Q_OS_LINUX
    // Skips on every system but Linux; everything below relies on unshare and mount.
    QSKIP("mounts a small disk the Linux way");
#endif
    const QString unshare = QStandardPaths::findExecutable("unshare");
    if (unshare.isEmpty())
        QSKIP("needs unshare to mount a small disk");
    QVERIFY(QDir(m_dir.path()).mkdir("disk"));

    // A disk smaller than a settings file, mounted in a namespace of the test's own, where
    // no administrator is needed; what is on it can only be seen from inside.
    const QString script = QStringLiteral("mount -t tmpfs -o size=128k tmpfs \"$1\" || exit 77\n"
                                          "printf 'earlier contents' > \"$1/kept.tab\"\n"
                                          "\"$2\" factory \"$1/kept.tab\"\n"
                                          "echo \"exit $?\"\n"
                                          "ls -A \"$1\"\n"
                                          "cat \"$1/kept.tab\"\n");
    QProcess process;
    // After -c and the script, "sh" becomes $0, the disk directory $1, and the tool's path from
    // MIRVANE_CLI $2.
    process.start(unshare, { "--user", "--map-root-user", "--mount", "sh", "-c", script, "sh", path("disk"),
                             QStringLiteral(MIRVANE_CLI) });
    QVERIFY(process.waitForFinished(-1));
    // Any failure to set up the namespace or the mount makes the test skip, not fail, quoting the
    // stderr of that attempt.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        QSKIP(qPrintable("no disk of its own here: " + process.readAllStandardError()));
    // printf and cat end without a newline, so the split gives exactly three items. The tool exits
    // with 2, leaves only kept.tab on the disk, and the old contents are intact.
    QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).split('\n'),
             QStringList({ "exit 2", "kept.tab", "earlier contents" }));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    // The error names the file inside the mounted directory and gives the system's out-of-space
    // reason.
    QVERIFY2(errors.contains(QStringLiteral("Не удалось записать файл «%1/kept.tab»: Нет места на диске\n")
                                     .arg(path("disk"))),
             qPrintable(errors));
}

QTEST_GUILESS_MAIN(TestMirvaneCli)
#include "tst_mirvanecli.moc"
