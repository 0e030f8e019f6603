// What is typed into a grid cell or a settings box, as the window's editors take it
// through the core's checks, is what a saved and reopened file shows again: the largest,
// the longest and the wrong values of every editable field and box.

#include "recordingnotifier.h"

#include <model/configuration/configuration.h>
#include <model/table/memtablemodel.h>
#include <model/configuration/settingsinput.h>
#include <storage/filecommands.h>
#include <storage/writecheck.h>

#include <QTemporaryDir>

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using Table = MemTable &(Configuration::*)();
using KeyFilter = std::function<bool(QChar)>;

// Keys as a box takes them: one its filter drops, or one that would make a text longer
// than the box or one the check refuses, is not taken.
QString typed(const InputCheck &check, const QString &keys, const KeyFilter &filter = {})
{
    QString text;
    for (const QChar key : keys) {
        if (filter && !filter(key))
            continue;
        // The key is judged as part of the whole text it would make, and a dropped or refused key
        // does not stop the typing: later keys are still tried, so "1x2" in a registration box
        // gives "12" before padding.
        QString candidate = text + key;
        // A maximum length of zero or less sets no limit here, and the check alone decides.
        if (check.maxLength() > 0 && candidate.size() > check.maxLength())
            continue;
        // Any state other than Invalid keeps the key, so a value that is not yet complete can
        // still grow key by key.
        if (check.validate(candidate) != InputCheck::State::Invalid)
            text = candidate;
    }
    return text;
}

// A cell's text as the grid draws it: names padded to their slot end where the name does.
QString shownIn(MemTable &table, int row, int field)
{
    // A fresh model is built only to read the cell, so both the edited and the reopened table are
    // shown the same way.
    const MemTableModel model(&table);
    QString text = model.index(row, field).data().toString();
    // Only trailing blanks are cut: inner blanks stay, as in "ZONE   € №7".
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

// Returns a reference to the settings field behind a box, so the test writes the typed text and
// later reads the reopened one through the same name. For "edAdminPass3" the last character gives
// 3, which selects index 2.
QString &settingsText(SystemSettings &settings, const QString &box)
{
    const int number = box.right(1).toInt();
    if (box.startsWith(u"edAdminPass"))
        return settings.edAdminPass[number - 1];
    if (box.startsWith(u"edMasterPass"))
        return settings.edMasterPass[number - 1];
    if (box == u"edNumReg1")
        return settings.edNumReg1;
    if (box == u"edNumReg2")
        return settings.edNumReg2;
    if (box == u"edTelNum1")
        return settings.edTelNum1;
    if (box == u"edTelNum2")
        return settings.edTelNum2;
    if (box == u"edCount")
        return settings.edCount;
    if (box == u"edInfMessage")
        return settings.edInfMessage;
    // An unknown box name ends the test run here, so no value needs returning.
    qFatal("no settings text for %s", qPrintable(box));
}

// Picks the box's check from its name. Any name not matched above falls to the information message
// check.
InputCheck boxCheck(const QString &box)
{
    if (box.startsWith(u"edAdminPass") || box.startsWith(u"edMasterPass"))
        return SettingsInput::accessCodeCheck();
    if (box.startsWith(u"edNumReg"))
        return SettingsInput::registrationNumberCheck();
    if (box.startsWith(u"edTelNum"))
        return InputCheck::text(SettingsInput::TelephoneEntry::PulseMaxLength, InputCheck::Characters::Telephone);
    if (box == u"edCount")
        return SettingsInput::attemptsCheck();
    return SettingsInput::informationMessageCheck();
}

// Codes, registration numbers and attempts share the access code key filter. The message box has
// no filter, so every key reaches its check. The notifier is captured by reference and must
// outlive the filter.
KeyFilter boxKeys(const QString &box, Notifier &notifier)
{
    if (box.startsWith(u"edTelNum"))
        return [&notifier](QChar key) { return SettingsInput::acceptTelephoneKey(key, notifier); };
    if (box == u"edInfMessage")
        return {};
    return [&notifier](QChar key) { return SettingsInput::acceptAccessCodeKey(key, notifier); };
}

// The configuration saved to a file and opened again, as the menu's commands do it.
bool saveAndReopen(Configuration &config, Configuration &reopened)
{
    // The directory and the file in it are removed when this function returns, after the file has
    // been opened again.
    QTemporaryDir dir;
    RecordingNotifier notifier;
    FileCommands commands(config, notifier);
    // The image is built from the configuration before saving, in the same order the menu uses.
    commands.buildImage();
    const QString path = dir.filePath(u"typed.tab"_s);
    // Opening is tried only if saving succeeded. A message from either step fails the round trip,
    // because both commands report to the same notifier.
    return commands.saveFile(path) && FileCommands(reopened, notifier).openFile(path)
            && notifier.messages.isEmpty();
}

} // namespace

// Registering the member function pointer type lets a table getter be a data column.
Q_DECLARE_METATYPE(Table)

class TestTypedValues : public QObject
{
    Q_OBJECT

private slots:
    void gridCell_shownAsReopened_data();
    void gridCell_shownAsReopened();
    void settingsBox_shownAsReopened_data();
    void settingsBox_shownAsReopened();
};

void TestTypedValues::gridCell_shownAsReopened_data()
{
    QTest::addColumn<Table>("table");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // after the edit, and after the reload

    const Table zones = &Configuration::mtArea;
    const int name = ZoneField::name;
    // There are 41 keys, and 40 are shown in upper case, so the last letter is not taken.
    QTest::newRow("zone name: 41 letters") << zones << 0 << name << u"склад"_s + QString(36, u'ґ')
                                           << u"СКЛАД"_s + QString(35, u'Ґ');
    // ☃ and é vanish, leaving the blanks around them: "Zone ☃ é €" becomes "ZONE   €".
    QTest::newRow("zone name: foreign characters") << zones << 499 << name << u"Zone ☃ é € №7"_s
                                                   << u"ZONE   € №7"_s;

    const Table messages = &Configuration::mtRepEnt;
    const int text = MessageField::name;
    QTest::newRow("input message: 41 characters") << messages << 3 << text << QString(41, u'ї')
                                                  << QString(40, u'Ї');
    // The emoji is two QChars, and both are passed through the check. Neither shows.
    QTest::newRow("input message: emoji") << messages << 0 << text << u"вхід 😀1"_s << u"ВХІД 1"_s;

    const Table codes = &Configuration::mtRepComm;
    const int code = EventCodeField::code;
    QTest::newRow("event code: 9999") << codes << 0 << code << u"9999"_s << u"9999"_s;
    // The fifth digit is not taken.
    QTest::newRow("event code: 99999") << codes << 26 << code << u"99999"_s << u"9999"_s;
    // The minus is not taken, so only the digit remains.
    QTest::newRow("event code: minus") << codes << 1 << code << u"-5"_s << u"5"_s;
    // Nothing is typed, so the cell keeps 572, which row 2 already holds.
    QTest::newRow("event code: letters") << codes << 2 << code << u"abc"_s << u"572"_s; // not taken

    const Table inputs = &Configuration::mtEntrance;
    const int level = InputField::level;
    QTest::newRow("input level: 255") << inputs << 0 << level << u"255"_s << u"255"_s;
    // "256" is refused, but "25" was already taken and stays.
    QTest::newRow("input level: 256") << inputs << 1 << level << u"256"_s << u"25"_s;
    QTest::newRow("input level: 999") << inputs << 0 << level << u"999"_s << u"99"_s;

    const Table profiles = &Configuration::mtTempType;
    const int day = ProfileField::begin_day;
    const int night = ProfileField::begin_night;
    QTest::newRow("day start: 23:50") << profiles << 0 << day << u"23:50"_s << u"23:50"_s;
    // A one-digit hour is shown with a leading zero.
    QTest::newRow("night start: 9:10") << profiles << 3 << night << u"9:10"_s << u"09:10"_s;
    QTest::newRow("night start: 22:35") << profiles << 1 << night << u"22:35"_s << u"00:00"_s; // not taken
    // An impossible time leaves the cell at 00:00.
    QTest::newRow("day start: 25:70") << profiles << 2 << day << u"25:70"_s << u"00:00"_s;
    // The trailing letter is dropped, and the complete time stays.
    QTest::newRow("day start: 20:00x") << profiles << 2 << day << u"20:00x"_s << u"20:00"_s;
}

void TestTypedValues::gridCell_shownAsReopened()
{
    QFETCH(Table, table);
    QFETCH(int, row);
    QFETCH(int, field);
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    Configuration config;
    MemTable &modules = config.mtDev();
    // Positions the module table on its first row before the value is set and posted.
    modules.first();
    modules.setValue(ModuleField::id_name, 3); // an eight-channel module, for its inputs
    modules.post();

    // Calls the getter chosen for this row to reach the table being edited.
    MemTable &edited = (config.*table)();
    MemTableModel model(&edited);
    const QModelIndex cell = model.index(row, field);
    // The cell must be editable, or the row fails before any key is typed.
    QVERIFY(model.flags(cell).testFlag(Qt::ItemIsEditable));
    // Keys are typed against the model's own check for this field, and the result is stored as one
    // edit.
    model.setData(cell, typed(model.inputCheck(field), keys));
    QCOMPARE(shownIn(edited, row, field), shown);

    Configuration reopened;
    QVERIFY(saveAndReopen(config, reopened));
    QCOMPARE(shownIn((reopened.*table)(), row, field), shown);
}

void TestTypedValues::settingsBox_shownAsReopened_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("shown"); // after leaving the box, and after the reload

    // Forty keys give 39 upper-case letters.
    QTest::newRow("message: 40 letters") << u"edInfMessage"_s << QString(40, u'ж') << QString(39, u'Ж');
    QTest::newRow("message: foreign characters") << u"edInfMessage"_s << u"тест☃ é5"_s << u"ТЕСТ 5"_s;
    // Blanks at both ends are removed when the box is left.
    QTest::newRow("message: outer blanks") << u"edInfMessage"_s << u"  тест  "_s << u"ТЕСТ"_s;
    for (int i = 1; i <= SystemSettings::AdminCodeCount; ++i)
        QTest::addRow("admin code %d: 11 digits", i) << u"edAdminPass%1"_s.arg(i) << u"12345678901"_s
                                                     << u"1234567890"_s;
    for (int i = 1; i <= SystemSettings::MasterCodeCount; ++i)
        QTest::addRow("installer code %d: 11 digits", i) << u"edMasterPass%1"_s.arg(i) << u"98765432109"_s
                                                         << u"9876543210"_s;
    QTest::newRow("code: letter") << u"edAdminPass2"_s << u"12a3"_s << u"123"_s;
    QTest::newRow("registration 1: 5 digits") << u"edNumReg1"_s << u"99999"_s << u"9999"_s;
    // A short registration number is padded to four digits with zeros.
    QTest::newRow("registration 2: short") << u"edNumReg2"_s << u"42"_s << u"0042"_s;
    // Zero is shown as an empty box.
    QTest::newRow("registration 2: zero") << u"edNumReg2"_s << u"0"_s << QString();
    QTest::newRow("registration 1: letter") << u"edNumReg1"_s << u"1x2"_s << u"0012"_s;
    QTest::newRow("attempts: 250") << u"edCount"_s << u"250"_s << u"25"_s;
    QTest::newRow("attempts: 99") << u"edCount"_s << u"99"_s << u"99"_s;
    // The x is dropped, and the single digit is padded to "07".
    QTest::newRow("attempts: one digit") << u"edCount"_s << u"7x"_s << u"07"_s;
    QTest::newRow("telephone 1: 15 symbols") << u"edTelNum1"_s << u"+*0123456789012"_s << u"+*0123456789012"_s;
    QTest::newRow("telephone 2: letters") << u"edTelNum2"_s << u"12ab3"_s << u"123"_s;
    // Of 17 digits, 16 are taken.
    QTest::newRow("telephone 1: 16 digits") << u"edTelNum1"_s << u"12345678901234567"_s
                                            << u"1234567890123456"_s;
}

void TestTypedValues::settingsBox_shownAsReopened()
{
    QFETCH(QString, box);
    QFETCH(QString, keys);
    QFETCH(QString, shown);

    Configuration config;
    RecordingNotifier notifier;
    const InputCheck check = boxCheck(box);
    // reopened() gives the text the box shows after it is left, for example "42" becomes "0042".
    const QString text = check.reopened(typed(check, keys, boxKeys(box, notifier)));
    config.changeSettings([&](SystemSettings &settings) {
        settingsText(settings, box) = text;
        // Telephone boxes also run the entry's key release, given the box's number, on the
        // settings just written.
        if (box.startsWith(u"edTelNum"))
            SettingsInput::TelephoneEntry(settings, box.right(1).toInt()).keyReleased();
    });
    // The shown text is checked before the write check, so a row that expects a problem still
    // tests typing.
    QCOMPARE(text, shown);

    // The box takes 16 digits, which leave no room for the number's end mark: the check
    // before saving names it instead.
    const QStringList problems = WriteCheck::problems(config);
    // Only this row expects a problem, and it ends before saving.
    if (QTest::currentDataTag() == QByteArrayLiteral("telephone 1: 16 digits")) {
        QCOMPARE(problems.size(), 1);
        // The single problem must begin with the first telephone number's label. Its full text is
        // printed on failure.
        QVERIFY2(problems.constFirst().startsWith(u"Первый телефонный номер: "_s), qPrintable(problems.constFirst()));
        return;
    }
    QCOMPARE(problems, QStringList());

    Configuration reopened;
    QVERIFY(saveAndReopen(config, reopened));
    // A copy is taken because settingsText needs settings it can write.
    SystemSettings settings = reopened.settings();
    QCOMPARE(settingsText(settings, box), shown);
}

QTEST_GUILESS_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
