// Every kind of change a person makes, taken back and taken again: the image a build makes
// afterwards is byte for byte the one before, or after, the change.

#include "recordingnotifier.h"
#include "richconfiguration.h"

#include <model/configuration/configuration.h>
#include <model/configuration/edithistory.h>
#include <model/pages/outputassignment.h>
#include <model/configuration/unsavedchanges.h>
#include <model/pages/zonemembership.h>
#include <storage/csvlists.h>
#include <storage/filecommands.h>
#include <storage/imagebuilder.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Change = std::function<void(Configuration &)>;

// Renames zone row 7. setRecNo selects the row before setValue, and post writes the edit into the
// table so that commit can see it.
void typeZoneName(Configuration &config)
{
    config.mtArea().setRecNo(7);
    config.mtArea().setValue(ZoneField::name, u"склад готовой продукции"_s);
    config.mtArea().post();
}

// A lookup cell: the zone's verification chosen from its list.
void chooseVerification(Configuration &config)
{
    config.mtArea().setRecNo(12);
    config.mtArea().setValue(ZoneField::id_verif, 2);
    config.mtArea().post();
}

// Attaches devices to zone 3. prepare and showZone fill the copy table with the devices free for
// that zone, every row of it is marked through boolarea, and attachMarked moves the marked ones
// in. The data row calls this the rules cascade, and seen compares every table, so undo is checked
// against more than the sensor rows.
void attachDevices(Configuration &config)
{
    ZoneDevices devices(config);
    config.mtArea().setRecNo(3);
    devices.prepare();
    devices.showZone(3);
    MemTable &free = config.mtSensorCopy();
    for (free.first(); !free.eof(); free.next()) {
        free.setValue(SensorField::boolarea, true);
        free.post();
    }
    devices.attachMarked(3);
}

// Works like attachDevices in reverse for zone 7: the rows shown in the zone's own sensor table
// are marked, and detachMarked takes them out.
void detachDevices(Configuration &config)
{
    ZoneDevices devices(config);
    config.mtArea().setRecNo(7);
    devices.prepare();
    devices.showZone(7);
    MemTable &zone = config.mtSensor();
    for (zone.first(); !zone.eof(); zone.next()) {
        zone.setValue(SensorField::boolarea, true);
        zone.post();
    }
    devices.detachMarked(7);
}

// Gives zone 5 some of the outputs listed in the copy table.
void giveOutputs(Configuration &config)
{
    ZoneOutputs outputs(config);
    config.mtArea().setRecNo(5);
    outputs.prepare();
    outputs.showZone();
    MemTable &all = config.mtReturnCopy();
    int marked = 0;
    // The loop stops after three rows or at the end of the copy table, whichever comes first.
    // marked grows with each next, so a table of two rows marks both.
    for (all.first(); !all.eof() && marked < 3; all.next(), ++marked) {
        all.setValue(OutputField::boolarea, true);
        all.post();
    }
    outputs.attachMarked();
}

// The mark title of the outputs page's zone list: a slip there marks every zone.
void markAllZones(Configuration &config)
{
    OutputAssignment(config).toggleZoneMarks(OutputAssignment::TitleCheck);
}

void changeSettings(Configuration &config)
{
    // The image takes settings only when it is built, so undoAndRedo checks both the built image
    // and the stored one.
    config.changeSettings([](SystemSettings &settings) {
        settings.edAdminPass[0] = u"1234"_s;
        settings.edInfMessage = u"ОХРАНА"_s;
    });
}

void importNames(Configuration &config)
{
    // Three pairs: the first zone, a middle one and zone 500 with an empty name. The step
    // therefore covers a name emptied as well as names set.
    CsvLists::applyZoneNames(config, { { 1, u"ВХОД"_s }, { 250, u"ЭТАЖ 2"_s }, { 500, QString() } });
}

void appendDevice(Configuration &config)
{
    // appendBehind runs the callback on the new sensor row. The data row expects "Поиск: 1
    // устройство", which is the text searchStepName gives for one device.
    config.mtSensor().appendBehind([](MemTable &sensors) {
        sensors.setValue(SensorField::id_dev, 3);
        sensors.setValue(SensorField::addr, 17);
        sensors.setValue(SensorField::id_chan, 1);
        sensors.setValue(SensorField::saddrl, 0x34);
        sensors.setValue(SensorField::saddrh, 0x0A);
    });
}

// Everything undo puts back: the image a build makes, the image as it stands, the settings
// and every row of every table, marks and found devices included.
struct Seen
{
    // What a fresh build would give, taken without touching the configuration's own image.
    QByteArray built;
    // The bytes the configuration holds now. After a settings change they differ from built until
    // the next build.
    QByteArray image;
    SystemSettings settings;
    // One entry per data field of every table, in table order and field order.
    QVector<QVector<QVariant>> columns;
    bool operator==(const Seen &other) const
    {
        return built == other.built && image == other.image && settings == other.settings && columns == other.columns;
    }
};

Seen seen(Configuration &config)
{
    // builtAside keeps the snapshot from rewriting config.image(), which the snapshot records as
    // well.
    Seen s { ImageBuilder::builtAside(config), config.image().Bytes(), config.settings(), {} };
    for (const MemTable *table : config.tables()) {
        for (int field = 0; field < table->fields().size(); ++field) {
            // Only data fields enter the snapshot; other fields are left out of the comparison.
            if (table->fields().at(field).isData())
                s.columns << table->storedColumn(field);
        }
    }
    return s;
}

struct Fixture
{
    Configuration config;
    RecordingNotifier notifier;
    // Declared after config, so config is already constructed when history is given it.
    EditHistory history { config };

    Fixture()
    {
        fillRichConfiguration(config);
        // The build runs before clear, so its change to the image is part of the opened state and
        // every test starts with no undo or redo step.
        ImageBuilder::build(config);
        history.clear(); // the configuration as opened
    }

    QByteArray built() { return ImageBuilder::builtAside(config); }
};

} // namespace

class TestEditHistory : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedo_data();
    void undoAndRedo();
    void severalStepsUndoneAndRedoneInOrder();
    void nothingChanged_noStep();
    void navigationAlone_noStepButUndoPutsTheRowBack();
    void editAfterUndo_forgetsTheStepsUndone();
    void uncommittedChange_isWhatUndoTakes();
    void replacingTheConfiguration_clearsTheHistory_data();
    void replacingTheConfiguration_clearsTheHistory();
    void unsavedChanges_followTheHistory();
    void stepLimit();
    void buildForASave_isNoStep();
    void searchStepName_data();
    void searchStepName();
};

void TestEditHistory::undoAndRedo_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("name");

    QTest::newRow("typed zone name") << Change(typeZoneName) << u"Имя зоны 7"_s;
    QTest::newRow("lookup chosen") << Change(chooseVerification) << u"Тип верификации зоны 12"_s;
    QTest::newRow("devices attached (rules cascade)") << Change(attachDevices) << u"Устройства зоны 3"_s;
    QTest::newRow("devices detached") << Change(detachDevices) << u"Устройства зоны 7"_s;
    QTest::newRow("outputs given") << Change(giveOutputs) << u"Выходы зоны 5"_s;
    QTest::newRow("mark all") << Change(markAllZones) << u"Отметки"_s;
    QTest::newRow("settings boxes") << Change(changeSettings) << u"Коды доступа"_s;
    QTest::newRow("zone names imported") << Change(importNames) << u"Импорт имён зон"_s;
    QTest::newRow("device recorded") << Change(appendDevice) << u"Поиск: 1 устройство"_s;
}

void TestEditHistory::undoAndRedo()
{
    QFETCH(Change, change);
    QFETCH(QString, name);

    Fixture f;
    // The snapshot is taken before the step is named, so it is the state the undo must return to.
    const Seen before = seen(f.config);
    // The name applies only to the next committed step.
    f.history.nameNextStep(name);
    change(f.config);
    QVERIFY(f.history.commit());
    const Seen after = seen(f.config);
    // Guards against a Change that leaves everything as it was, which would let the undo checks
    // pass without proving anything.
    QVERIFY2(!(after == before), "the change changed nothing");
    QCOMPARE(f.history.undoCount(), 1);
    QCOMPARE(f.history.undoName(), name);

    QVERIFY(f.history.undo());
    // The image and the build are compared before the full snapshot, so a failure shows which part
    // differs.
    QCOMPARE(f.config.image().Bytes(), before.image);
    QCOMPARE(f.built(), before.built);
    QVERIFY(seen(f.config) == before);
    QVERIFY(!f.history.canUndo());
    QCOMPARE(f.history.redoName(), name);

    // Redo must give back the after state exactly, the built image included.
    QVERIFY(f.history.redo());
    QCOMPARE(f.config.image().Bytes(), after.image);
    QCOMPARE(f.built(), after.built);
    QVERIFY(seen(f.config) == after);
    QVERIFY(!f.history.canRedo());
    QCOMPARE(f.history.undoName(), name);
}

void TestEditHistory::severalStepsUndoneAndRedoneInOrder()
{
    Fixture f;
    const Change changes[] = { typeZoneName, attachDevices, giveOutputs, changeSettings, importNames, detachDevices };
    // images[0] is the opened state and images[k] is the state after k changes.
    QVector<QByteArray> images { f.built() };
    for (const Change &change : changes) {
        change(f.config);
        QVERIFY(f.history.commit());
        images << f.built();
    }
    // Six changes give seven images, so the first undo must land on images[5] and the last on
    // images[0].
    for (qsizetype step = images.size() - 2; step >= 0; --step) {
        QVERIFY(f.history.undo());
        QCOMPARE(f.built(), images.at(step));
    }
    QVERIFY(!f.history.undo());
    // Redo walks forward again, starting from images[1].
    for (qsizetype step = 1; step < images.size(); ++step) {
        QVERIFY(f.history.redo());
        QCOMPARE(f.built(), images.at(step));
    }
    QVERIFY(!f.history.redo());
}

void TestEditHistory::nothingChanged_noStep()
{
    Fixture f;
    QSignalSpy changed(&f.history, &EditHistory::changed);
    f.history.nameNextStep(u"Имя зоны 7"_s);
    f.config.mtArea().setRecNo(7);
    // Writes the row's own value back and posts it. Commit must find no difference, add no step
    // and emit no changed signal.
    f.config.mtArea().setValue(ZoneField::name, f.config.mtArea().value(ZoneField::name));
    f.config.mtArea().post();
    QVERIFY(!f.history.commit());
    QVERIFY(!f.history.canUndo());
    QCOMPARE(changed.count(), 0);

    // The name given for the action that changed nothing does not name the next one.
    typeZoneName(f.config);
    QVERIFY(f.history.commit());
    // "Изменение" is the name a step gets when no name was given for it; the name given above was
    // dropped along with the empty commit.
    QCOMPARE(f.history.undoName(), u"Изменение"_s);
}

void TestEditHistory::navigationAlone_noStepButUndoPutsTheRowBack()
{
    Fixture f;
    MemTable &zones = f.config.mtArea();
    // Moving to another row without editing commits nothing.
    zones.setRecNo(317);
    QVERIFY(!f.history.commit());
    zones.setValue(ZoneField::name, u"ЗОНА ТРИСТА СЕМНАДЦАТЬ"_s);
    zones.post();
    QVERIFY(f.history.commit());
    zones.setRecNo(2);
    QVERIFY(!f.history.commit());

    // Undo puts the current row back to 317, where the edit was made, not to 2, where the cursor
    // stood. Redo keeps it at 317 as well.
    QVERIFY(f.history.undo());
    QCOMPARE(zones.recNo(), 317);
    QVERIFY(f.history.redo());
    QCOMPARE(zones.recNo(), 317);
}

void TestEditHistory::editAfterUndo_forgetsTheStepsUndone()
{
    Fixture f;
    typeZoneName(f.config);
    QVERIFY(f.history.commit());
    QVERIFY(f.history.undo());
    QVERIFY(f.history.canRedo());
    // This edit is left uncommitted.
    chooseVerification(f.config);
    QVERIFY(!f.history.redo()); // the edit is committed and the redo forgotten
    QVERIFY(!f.history.canRedo());
    // The one remaining step is the new edit; the undone rename is gone for good.
    QCOMPARE(f.history.undoCount(), 1);
}

void TestEditHistory::uncommittedChange_isWhatUndoTakes()
{
    Fixture f;
    const QByteArray before = f.built();
    typeZoneName(f.config);
    // Undo with an uncommitted edit takes that edit back. The fixture cleared the history, so no
    // step is left afterwards.
    QVERIFY(f.history.undo());
    QCOMPARE(f.built(), before);
    QVERIFY(!f.history.canUndo());
}

void TestEditHistory::replacingTheConfiguration_clearsTheHistory_data()
{
    QTest::addColumn<QString>("how");
    // A read from the panel opens what it read as a file is opened.
    QTest::newRow("open") << u"open"_s;
    QTest::newRow("factory settings") << u"factory"_s;
    QTest::newRow("image opened from memory") << u"image"_s;
}

void TestEditHistory::replacingTheConfiguration_clearsTheHistory()
{
    QFETCH(QString, how);

    Fixture f;
    QTemporaryDir folder;
    FileCommands files(f.config, f.notifier);
    // Saves the fixture's configuration and copies it to the factory path under "adjustments", so
    // each of the three ways has something to load.
    files.buildImage();
    QVERIFY(files.saveFile(folder.filePath(u"saved.tab"_s)));
    QVERIFY(QDir(folder.path()).mkpath(u"adjustments"_s));
    QVERIFY(QFile::copy(folder.filePath(u"saved.tab"_s), FileCommands::factoryFilePath(folder.path())));

    typeZoneName(f.config);
    QVERIFY(f.history.commit());
    chooseVerification(f.config); // not yet committed
    // Taken after the uncommitted edit, so opening it as an image still replaces the configuration
    // the history was tracking.
    const SettingsImage inMemory = f.config.image();
    if (how == u"open")
        QVERIFY(files.openFile(folder.filePath(u"saved.tab"_s)));
    else if (how == u"factory")
        QVERIFY(files.restoreFactorySettings(folder.path()));
    else
        QVERIFY(files.openImage(inMemory, u"образ"_s));
    // The committed step and the uncommitted edit are both gone, and there is nothing to redo.
    QVERIFY(!f.history.canUndo());
    QVERIFY(!f.history.undo());
    QVERIFY(!f.history.canRedo());
    QVERIFY(f.notifier.errors.isEmpty());
}

void TestEditHistory::unsavedChanges_followTheHistory()
{
    Fixture f;
    UnsavedChanges unsaved(f.config);
    typeZoneName(f.config);
    QVERIFY(f.history.commit());
    unsaved.markKept(); // saved here
    chooseVerification(f.config);
    QVERIFY(f.history.commit());
    // exist compares against the kept point. After the second commit it is true, one undo back to
    // the kept point gives false, a second undo before it gives true, and redo to the kept point
    // gives false again.
    QVERIFY(unsaved.exist());
    QVERIFY(f.history.undo());
    QVERIFY(!unsaved.exist());
    QVERIFY(f.history.undo());
    QVERIFY(unsaved.exist());
    QVERIFY(f.history.redo());
    QVERIFY(!unsaved.exist());
}

void TestEditHistory::stepLimit()
{
    Fixture f;
    MemTable &zones = f.config.mtArea();
    // Five edits more than the history holds, one zone each, from zone 1 upward.
    const int steps = EditHistory::MaxSteps + 5;
    for (int step = 1; step <= steps; ++step) {
        zones.setRecNo(step);
        zones.setValue(ZoneField::name, u"ЗОНА %1"_s.arg(step));
        zones.post();
        QVERIFY(f.history.commit());
    }
    // The oldest five steps were dropped to stay within MaxSteps.
    QCOMPARE(f.history.undoCount(), EditHistory::MaxSteps);
    // Undoes until undo returns false, meaning no step is left.
    while (f.history.undo()) {
    }
    // The first five are kept: they fell out of the history.
    for (int zone = 1; zone <= 5; ++zone)
        QCOMPARE(zones.rowValue(zone - 1, ZoneField::name).toString().trimmed(), u"ЗОНА %1"_s.arg(zone));
    // Row index 5 is zone 6, whose rename is the oldest step still held. Undoing it brings back
    // the blank name.
    QCOMPARE(zones.rowValue(5, ZoneField::name).toString().trimmed(), QString());
}

void TestEditHistory::buildForASave_isNoStep()
{
    Fixture f;
    const SystemSettings before = f.config.settings();
    changeSettings(f.config); // the image takes settings only when it is built
    QVERIFY(f.history.commit());
    const QByteArray unbuilt = f.config.image().Bytes();
    // Only now are the settings written into the image.
    ImageBuilder::build(f.config);
    QVERIFY(f.config.image().Bytes() != unbuilt);
    // rebase takes the built image as the state the last step ends in, so the following commit
    // finds nothing new.
    f.history.rebase();
    QVERIFY(!f.history.commit());
    QCOMPARE(f.history.undoCount(), 1);
    QCOMPARE(f.history.undoName(), u"Коды доступа"_s);
    QVERIFY(f.history.undo());
    // Undo still restores the settings of the kept step.
    QVERIFY(f.config.settings() == before);
}

void TestEditHistory::searchStepName_data()
{
    QTest::addColumn<int>("devices");
    QTest::addColumn<QString>("name");
    // Worked forms: 1 and 21 end in 1 but not 11, giving "устройство"; 3 gives "устройства"; 5,
    // 11, 112 and 0 give "устройств".
    QTest::newRow("1") << 1 << u"Поиск: 1 устройство"_s;
    QTest::newRow("3") << 3 << u"Поиск: 3 устройства"_s;
    QTest::newRow("5") << 5 << u"Поиск: 5 устройств"_s;
    QTest::newRow("11") << 11 << u"Поиск: 11 устройств"_s;
    QTest::newRow("21") << 21 << u"Поиск: 21 устройство"_s;
    QTest::newRow("112") << 112 << u"Поиск: 112 устройств"_s;
    QTest::newRow("0") << 0 << u"Поиск: 0 устройств"_s;
}

void TestEditHistory::searchStepName()
{
    QFETCH(int, devices);
    QFETCH(QString, name);
    QCOMPARE(EditHistory::searchStepName(devices), name);
}

QTEST_GUILESS_MAIN(TestEditHistory)

#include "tst_edithistory.moc"
