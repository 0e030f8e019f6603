// The document: what comes in replaces the configuration with its source, its unsaved
// state and its history together; what goes out is built first; steps are what a person did.

#include "recordingnotifier.h"
#include "testfiles.h"
#include "testimages.h"
#include "unexpectedwarnings.h"

#include <model/configuration/configuration.h>
#include <storage/configurationdocument.h>
#include <storage/filecommands.h>
#include <storage/imagebuilder.h>

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

void nameZone(Configuration &config, int zone, const QString &name)
{
    config.mtArea().locate(u"id"_s, zone);
    config.mtArea().setValue(ZoneField::name, name);
    config.mtArea().post();
}

QString zoneName(const Configuration &config, int zone)
{
    return config.mtArea().rowValue(zone - 1, ZoneField::name).toString().trimmed();
}

// A document with one step taken on it, and a folder that holds a file, the factory
// settings and a transfer file, each naming zone 5 after where it came from.
struct Fixture
{
    Fixture()
    {
        QDir(dir.path()).mkpath(u"adjustments"_s);
        writeFile(dir.filePath(u"site.tab"_s), imageWithZoneName(5, u"ФАЙЛ"_s));
        writeFile(FileCommands::factoryFilePath(dir.path()), imageWithZoneName(5, u"ЗАВОД"_s));
        writeFile(dir.filePath(u"temp.tab"_s), imageWithZoneName(5, u"ПРИБОР"_s));
        nameZone(document.configuration(), 2, u"ДО"_s);
        document.commitStep();
    }

    // Loads `how` from the folder; `broken` takes it from where nothing sound is.
    bool load(const QString &how, bool broken = false)
    {
        if (broken) {
            writeFile(dir.filePath(u"short.tab"_s), QByteArray(100, '\0'));
            if (how == u"factory")
                return document.openFactorySettings(dir.filePath(u"nowhere"_s));
            if (how == u"panel")
                return document.loadFromPanel(dir.filePath(u"short.tab"_s), readAt);
            return document.open(dir.filePath(u"short.tab"_s));
        }
        if (how == u"factory")
            return document.openFactorySettings(dir.path());
        if (how == u"panel")
            return document.loadFromPanel(dir.filePath(u"temp.tab"_s), readAt);
        return document.open(dir.filePath(u"site.tab"_s));
    }

    QTemporaryDir dir;
    RecordingNotifier notifier;
    ConfigurationDocument document { notifier };
    const QDateTime readAt { QDate(2026, 12, 1), QTime(9, 5) };
};

} // namespace

class TestConfigurationDocument : public QObject
{
    Q_OBJECT

private slots:
    void init() { failOnUnexpectedWarnings(); }
    void load_replacesAllTogether_data();
    void load_replacesAllTogether();
    void loadFailure_changesNothing_data();
    void loadFailure_changesNothing();
    void save_data();
    void save();
    void markKept_afterAWrite();
    void steps_data();
    void steps();
    void commit_waitsForTheEventLoop();
    void deferredCommit_waitsForTheNextChange();
    void signals_followTheDocument();
};

void TestConfigurationDocument::load_replacesAllTogether_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QString>("name");
    QTest::newRow("file") << u"file"_s << int(DocumentSource::Kind::File) << u"ФАЙЛ"_s << u"site.tab"_s;
    QTest::newRow("factory settings") << u"factory"_s << int(DocumentSource::Kind::Factory) << u"ЗАВОД"_s
                                      << u"Заводские настройки"_s;
    QTest::newRow("read from the panel") << u"panel"_s << int(DocumentSource::Kind::Panel) << u"ПРИБОР"_s
                                         << u"Прочитано из прибора 01.12.2026 09:05"_s;
}

void TestConfigurationDocument::load_replacesAllTogether()
{
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(QString, zone);
    QFETCH(QString, name);

    Fixture f;
    nameZone(f.document.configuration(), 3, u"НЕ ВЗЯТО"_s); // pending, not yet a step
    QVERIFY(f.document.isModified());
    QSignalSpy replaced(&f.document, &ConfigurationDocument::replaced);
    // Whoever hears of the new configuration finds it named already.
    QString nameWhenReplaced;
    connect(&f.document, &ConfigurationDocument::replaced, this, [&] { nameWhenReplaced = f.document.name(); });

    QVERIFY(f.load(how));
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(int(f.document.source().kind), kind);
    QVERIFY2(f.document.name().endsWith(QDir::toNativeSeparators(name)), qPrintable(f.document.name()));
    QCOMPARE(nameWhenReplaced, f.document.name());
    QCOMPARE(zoneName(f.document.configuration(), 5), zone);
    QVERIFY(!f.document.isModified());
    QVERIFY(!f.document.canUndo());
    QVERIFY(!f.document.canRedo());
    // The step pending before the load does not come after it.
    QCoreApplication::processEvents();
    QVERIFY(!f.document.canUndo());
    QVERIFY(f.notifier.messages.isEmpty());
}

void TestConfigurationDocument::loadFailure_changesNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("told");
    QTest::newRow("short file") << u"file"_s << u"short.tab"_s;
    QTest::newRow("no factory settings") << u"factory"_s << u"Не найдено файла заводских настроек!"_s;
    QTest::newRow("short transfer file") << u"panel"_s << u"short.tab"_s;
}

void TestConfigurationDocument::loadFailure_changesNothing()
{
    QFETCH(QString, how);
    QFETCH(QString, told);

    Fixture f;
    QSignalSpy replaced(&f.document, &ConfigurationDocument::replaced);
    QVERIFY(!f.load(how, true));
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(f.notifier.messages.size(), 1);
    QVERIFY2(f.notifier.messages.first().contains(told), qPrintable(f.notifier.messages.first()));
    QCOMPARE(int(f.document.source().kind), int(DocumentSource::Kind::Start));
    QCOMPARE(f.document.name(), QString());
    QCOMPARE(zoneName(f.document.configuration(), 2), u"ДО"_s);
    QVERIFY(f.document.isModified());
    QVERIFY(f.document.canUndo());
}

void TestConfigurationDocument::save_data()
{
    QTest::addColumn<QString>("file"); // empty: the user gave no name
    QTest::addColumn<bool>("saved");
    QTest::newRow("saved") << u"saved.tab"_s << true;
    QTest::newRow("no name given") << QString() << false;
    QTest::newRow("cannot be written") << u"no such folder/saved.tab"_s << false;
}

void TestConfigurationDocument::save()
{
    QFETCH(QString, file);
    QFETCH(bool, saved);

    Fixture f;
    Configuration &config = f.document.configuration();
    config.changeSettings([](SystemSettings &settings) { settings.edNumReg1 = u"1234"_s; }); // pending
    const QByteArray unbuilt = config.image().Bytes();
    const QString path = file.isEmpty() ? QString() : f.dir.filePath(file);
    bool asked = false;
    QCOMPARE(f.document.save([&] {
        // The image is built before the name is asked for, and stands when none is given.
        asked = config.image().Bytes() != unbuilt;
        return path;
    }),
             saved);
    QVERIFY(asked);
    QCOMPARE(f.document.history().undoCount(), 2); // the pending change is a step; the build is none
    QCOMPARE(f.document.isModified(), !saved);
    QCOMPARE(f.notifier.warnings.size(), !saved && !file.isEmpty() ? 1 : 0);
    if (!saved) {
        QCOMPARE(int(f.document.source().kind), int(DocumentSource::Kind::Start));
        return;
    }
    QCOMPARE(readFile(path), config.image().Bytes());
    QCOMPARE(f.document.name(), QDir::toNativeSeparators(path));
    // What the file holds comes back as it was saved.
    ConfigurationDocument reopened(f.notifier);
    QVERIFY(reopened.open(path));
    QCOMPARE(ImageBuilder::builtAside(reopened.configuration()), ImageBuilder::builtAside(config));
}

void TestConfigurationDocument::markKept_afterAWrite()
{
    Fixture f;
    QVERIFY(f.document.isModified());
    f.document.build();
    f.document.markKept();
    QVERIFY(!f.document.isModified());
    QVERIFY(f.document.canUndo()); // the panel took it; the steps stay
    QVERIFY(f.document.undo());
    QVERIFY(f.document.isModified());
}

void TestConfigurationDocument::steps_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("names"); // the steps, last first
    // A dialog: all it did is one step named before it opened.
    QTest::newRow("one step named first") << u"named"_s << QStringList { u"Устройства зоны 3"_s, u"Изменение"_s };
    // A search: named by what it found, once it has ended.
    QTest::newRow("named at the end") << u"named later"_s << QStringList { u"Поиск: 2 устройства"_s, u"Изменение"_s };
    // A step within a step belongs to the outer one, whose name holds.
    QTest::newRow("nested") << u"nested"_s << QStringList { u"Внешний"_s, u"Изменение"_s };
    // What came before the step opened is a step of its own.
    QTest::newRow("pending before") << u"pending"_s
                                    << QStringList { u"Внешний"_s, u"Информационное сообщение"_s, u"Изменение"_s };
}

void TestConfigurationDocument::steps()
{
    QFETCH(QString, how);
    QFETCH(QStringList, names);

    Fixture f;
    Configuration &config = f.document.configuration();
    if (how == u"pending")
        config.changeSettings([](SystemSettings &settings) { settings.edInfMessage = u"ПРИВЕТ"_s; });
    const QString outer = how == u"named" ? u"Устройства зоны 3"_s : how == u"named later" ? QString() : u"Внешний"_s;
    f.document.beginStep(outer);
    nameZone(config, 7, u"СКЛАД"_s);
    f.document.commitStep(); // held while the step is open
    QCoreApplication::processEvents();
    if (how == u"nested") {
        f.document.beginStep(u"Внутренний"_s);
        nameZone(config, 8, u"ЦЕХ"_s);
        f.document.endStep();
    }
    config.changeSettings([](SystemSettings &settings) { settings.edAddrKLM = u"7"_s; });
    QCoreApplication::processEvents();
    if (how == u"named later")
        f.document.nameNextStep(EditHistory::searchStepName(2));
    f.document.endStep();

    QStringList taken;
    while (f.document.canUndo()) {
        taken << f.document.undoName();
        QVERIFY(f.document.undo());
    }
    QCOMPARE(taken, names);
    QCOMPARE(zoneName(config, 7), QString());
    QCOMPARE(config.settings().edAddrKLM, SystemSettings().edAddrKLM);
    // Taken again in order, all of it.
    while (f.document.canRedo())
        QVERIFY(f.document.redo());
    QCOMPARE(zoneName(config, 7), u"СКЛАД"_s);
    QCOMPARE(config.settings().edAddrKLM, u"7"_s);
}

void TestConfigurationDocument::commit_waitsForTheEventLoop()
{
    Fixture f;
    Configuration &config = f.document.configuration();
    // An action's rules touch many rows; it is one step once it is over.
    nameZone(config, 7, u"СКЛАД"_s);
    nameZone(config, 8, u"ЦЕХ"_s);
    QCOMPARE(f.document.history().undoCount(), 1);
    QCoreApplication::processEvents();
    QCOMPARE(f.document.history().undoCount(), 2);
    QVERIFY(f.document.undo());
    QCOMPARE(zoneName(config, 7), QString());
    QCOMPARE(zoneName(config, 8), QString());
}

void TestConfigurationDocument::deferredCommit_waitsForTheNextChange()
{
    Fixture f;
    bool typing = true;
    f.document.setCommitDeferred([&typing] { return typing; });
    Configuration &config = f.document.configuration();
    config.changeSettings([](SystemSettings &settings) { settings.edInfMessage = u"П"_s; });
    QCoreApplication::processEvents();
    config.changeSettings([](SystemSettings &settings) { settings.edInfMessage = u"ПР"_s; });
    QCoreApplication::processEvents();
    QCOMPARE(f.document.history().undoCount(), 1);
    typing = false; // the box lost the focus
    f.document.scheduleCommit();
    QCoreApplication::processEvents();
    QCOMPARE(f.document.history().undoCount(), 2);
    // An undo takes what is still being typed first.
    typing = true;
    config.changeSettings([](SystemSettings &settings) { settings.edInfMessage = u"ПРИ"_s; });
    QVERIFY(f.document.undo());
    QCOMPARE(config.settings().edInfMessage, u"ПР"_s);
}

void TestConfigurationDocument::signals_followTheDocument()
{
    Fixture f;
    QVERIFY(f.load(u"file"_s));
    QSignalSpy modified(&f.document, &ConfigurationDocument::modifiedChanged);
    QSignalSpy history(&f.document, &ConfigurationDocument::historyChanged);
    nameZone(f.document.configuration(), 7, u"СКЛАД"_s);
    f.document.commitStep();
    QCOMPARE(history.size(), 1);
    QCOMPARE(modified.size(), 1);
    QCOMPARE(modified.last().first().toBool(), true);
    QVERIFY(f.document.undo());
    QCOMPARE(history.size(), 2);
    QCOMPARE(modified.last().first().toBool(), false);
    QVERIFY(f.document.redo());
    QVERIFY(f.document.save([&] { return f.dir.filePath(u"saved.tab"_s); }));
    QCOMPARE(modified.size(), 4);
    QCOMPARE(modified.last().first().toBool(), false);
}

QTEST_GUILESS_MAIN(TestConfigurationDocument)
#include "tst_configurationdocument.moc"
