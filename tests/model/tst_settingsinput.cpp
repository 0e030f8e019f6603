/*
 * Checks the SettingsInput helpers that act on SystemSettings. FormatNumberPhone turns a telephone
 * text and its tone flag into a raw code: '+' becomes B, '*' becomes C, a D ends the number, zeros
 * pad it to 16 characters, and tone mode puts an E first. Three key filters accept or refuse one
 * typed character and report refusals through a Notifier, which RecordingNotifier collects here.
 * TelephoneEntry edits one of the two numbers in place, inserting marks, switching tone and
 * recomputing that number's Raw field; it allows 16 characters in pulse and 15 in tone. The
 * remaining cases cover the technological address, the AND/OR mode lookup and clamped stepping of
 * the test interval.
 */
#include "recordingnotifier.h"
#include "unexpectedwarnings.h"

#include <model/configuration/notifier.h>
#include <model/configuration/settingsinput.h>

#include <QTest>

using namespace SettingsInput;
using Colour = SystemSettings::ToneCaptionColour;

namespace {

// This is the message the access-code filter raises for a refused key, compared character for
// character.
const QString digitsOnlyText = QStringLiteral("Потрібно вводити цифри");
// Built from its three lines so the carriage returns and the leading space are checked.
const QString telephoneKeysText = QStringLiteral("Потрібно вводити цифри або") + QChar(0x0D)
        + QStringLiteral(" \"+\" для встановлення паузи") + QChar(0x0D)
        + QStringLiteral("чи \"*\" для встановлення пошуку сигналу.");

} // namespace

class TestSettingsInput : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function, so any Qt warning a case does not expect fails it.
    void init() { failOnUnexpectedWarnings(); }
    void formatNumberPhone_data();
    void formatNumberPhone();
    void upDownStep_data();
    void upDownStep();

    void keyFilters_data();
    void keyFilters();

    void keyRelease_recomputesRawFromTextAndTone();
    void insertMark_data();
    void insertMark();
    void insertMark_fullBox_doesNothing_data();
    void insertMark_fullBox_doesNothing();
    void insertMark_inTone_onlyTheOwnNumbersLimitCounts();
    void tone_pressed_dropsSixteenthAndMovesCaretToEnd_data();
    void tone_pressed_dropsSixteenthAndMovesCaretToEnd();
    void tone_released_restoresPulse();
    void tone_eachNumberAlone();

    void technologicalAddress_data();
    void technologicalAddress();

    void modeAndOrIndex_data();
    void modeAndOrIndex();
};

void TestSettingsInput::formatNumberPhone_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("tone");
    QTest::addColumn<QString>("raw");

    // In pulse, 1 2 B 3 4 C 5 is seven characters, the D makes eight, and eight zeros fill 16. In
    // tone the E takes one place, leaving seven zeros.
    QTest::newRow("marks, pulse") << "12+34*5" << false << "12B34C5D00000000";
    QTest::newRow("marks, tone") << "12+34*5" << true << "E12B34C5D0000000";
    // Sixteen digits fill every place, so no D is written.
    QTest::newRow("16 digits, pulse") << "1234567890123456" << false << "1234567890123456";
    QTest::newRow("15 digits, pulse") << "123456789012345" << false << "123456789012345D";
    // In tone, 15 digits plus the E fill the code, again without a D.
    QTest::newRow("15 digits, tone") << "123456789012345" << true << "E123456789012345";
    QTest::newRow("15 with marks, tone") << "+*+*+*+*+*+*+*+" << true << "EBCBCBCBCBCBCBCB";
    // An empty number still gets its D, followed by 15 zeros.
    QTest::newRow("empty, pulse") << "" << false << "D000000000000000";
    QTest::newRow("empty, tone") << "" << true << "ED00000000000000";
    // Text longer than 16 characters is neither cut nor padded.
    QTest::newRow("over 16 kept whole") << "12345678901234567" << false << "12345678901234567";
    // A pasted text is not filtered; only the two marks are rewritten.
    QTest::newRow("other characters kept") << "1-2 B" << false << "1-2 BD0000000000";
}

void TestSettingsInput::formatNumberPhone()
{
    QFETCH(QString, number);
    QFETCH(bool, tone);
    QFETCH(QString, raw);

    QCOMPARE(FormatNumberPhone(number, tone), raw);
}

void TestSettingsInput::keyFilters_data()
{
    // One key a row, with what each of the three filters makes of it.
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("accessCode"); // edAdminPass*, edMasterPass*, edNumReg1/2, edCount
    QTest::addColumn<bool>("telephone"); // edTelNum1/2
    QTest::addColumn<bool>("technologicalAddress"); // edAddrKLM, silently

    QTest::newRow("0") << QChar(u'0') << true << true << true;
    QTest::newRow("9") << QChar(u'9') << true << true << true;
    // Backspace passes all three filters. Of the control keys, only Ctrl+C also passes the
    // access-code filter.
    QTest::newRow("Backspace") << QChar(8) << true << true << true;
    QTest::newRow("Ctrl+C") << QChar(3) << true << true << false;
    // Paste, cut and the two marks pass only the telephone filter.
    QTest::newRow("Ctrl+V") << QChar(22) << false << true << false;
    QTest::newRow("Ctrl+X") << QChar(24) << false << true << false;
    QTest::newRow("plus") << QChar(u'+') << false << true << false;
    QTest::newRow("star") << QChar(u'*') << false << true << false;
    QTest::newRow("Latin letter") << QChar(u'B') << false << false << false;
    QTest::newRow("Cyrillic letter") << QChar(u'ж') << false << false << false;
    QTest::newRow("hash") << QChar(u'#') << false << false << false;
    QTest::newRow("minus") << QChar(u'-') << false << false << false;
    QTest::newRow("space") << QChar(u' ') << false << false << false;
    QTest::newRow("Enter") << QChar(13) << false << false << false;
    QTest::newRow("Escape") << QChar(27) << false << false << false;
    QTest::newRow("Ctrl+A") << QChar(1) << false << false << false;
    // Only ASCII 0 to 9 count as digits; all three filters refuse other Unicode digits.
    QTest::newRow("superscript two") << QChar(0x00B2) << false << false << false;
    QTest::newRow("Arabic-Indic digit") << QChar(0x0663) << false << false << false;
    // Each of these shares its low byte with an accepted key, so accepting one would mean a filter
    // compares eight bits instead of the whole character.
    QTest::newRow("U+0131, low byte '1'") << QChar(0x0131) << false << false << false;
    QTest::newRow("U+0135, low byte '5'") << QChar(0x0135) << false << false << false;
    QTest::newRow("U+012B, low byte '+'") << QChar(0x012B) << false << false << false;
    QTest::newRow("U+0108, low byte Backspace") << QChar(0x0108) << false << false << false;
    QTest::newRow("U+0416 Ж, low byte Ctrl+V") << QChar(0x0416) << false << false << false;
}

void TestSettingsInput::keyFilters()
{
    QFETCH(QChar, key);
    QFETCH(bool, accessCode);
    QFETCH(bool, telephone);
    QFETCH(bool, technologicalAddress);

    RecordingNotifier notifier;
    // Each filter runs against a cleared list, so a refusal must raise exactly its own message and
    // an acceptance none.
    QCOMPARE(acceptAccessCodeKey(key, notifier), accessCode);
    QCOMPARE(notifier.informations, accessCode ? QStringList() : QStringList{digitsOnlyText});
    notifier.informations.clear();
    QCOMPARE(acceptTelephoneKey(key, notifier), telephone);
    QCOMPARE(notifier.informations, telephone ? QStringList() : QStringList{telephoneKeysText});
    notifier.informations.clear();
    // The technological address filter takes no notifier, and the checks below confirm that
    // nothing was raised for it.
    QCOMPARE(acceptTechnologicalAddressKey(key), technologicalAddress);
    QVERIFY(notifier.informations.isEmpty());
    QVERIFY(notifier.warnings.isEmpty());
    QVERIFY(notifier.questions.isEmpty());
}

void TestSettingsInput::keyRelease_recomputesRawFromTextAndTone()
{
    SystemSettings settings;
    settings.edTelNum1 = QStringLiteral("1+2");
    settings.edTelNum2 = QStringLiteral("3*4");
    settings.sbTonePulse2 = true;

    // Entry 1 writes only edTelNum1Raw, in pulse because number 1's tone flag is not set. Number
    // 2's Raw stays empty until its own entry runs.
    TelephoneEntry(settings, 1).keyReleased();
    QCOMPARE(settings.edTelNum1Raw, QStringLiteral("1B2D000000000000"));
    QVERIFY(settings.edTelNum2Raw.isEmpty());

    // Number 2 is in tone, so its raw starts with E. This second entry leaves number 1's Raw as it
    // was.
    TelephoneEntry(settings, 2).keyReleased();
    QCOMPARE(settings.edTelNum2Raw, QStringLiteral("E3C4D00000000000"));
    QCOMPARE(settings.edTelNum1Raw, QStringLiteral("1B2D000000000000"));
}

void TestSettingsInput::insertMark_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("tone");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<int>("newCaret");
    QTest::addColumn<QString>("raw");

    // The mark goes in at the caret, and the returned caret sits just after it, so 2 becomes 3.
    QTest::newRow("pause in the middle")
            << 1 << false << true << "1234" << 2 << "12+34" << 3 << "12B34D0000000000";
    QTest::newRow("search at the start")
            << 1 << false << false << "1234" << 0 << "*1234" << 1 << "C1234D0000000000";
    QTest::newRow("pause at the end")
            << 2 << false << true << "1234" << 4 << "1234+" << 5 << "1234BD0000000000";
    QTest::newRow("search into empty, tone")
            << 2 << true << false << "" << 0 << "*" << 1 << "ECD0000000000000";
    // Pulse allows 16 characters, so 15 still take a mark and the raw has no room for a D.
    QTest::newRow("15 of 16, pulse")
            << 1 << false << true << "123456789012345" << 15 << "123456789012345+" << 16
            << "123456789012345B";
    // Tone allows 15, so 14 take a mark; the raw is the E, the 15 characters and no D.
    QTest::newRow("14 of 15, tone")
            << 1 << true << false << "12345678901234" << 7 << "1234567*8901234" << 8
            << "E1234567C8901234";
    // The caret is clamped to the text: 9 on a two-character text acts as 2, and -1 acts as 0.
    QTest::newRow("caret past the end goes to the end")
            << 1 << false << true << "12" << 9 << "12+" << 3 << "12BD000000000000";
    QTest::newRow("negative caret goes to the start")
            << 1 << false << true << "12" << -1 << "+12" << 1 << "B12D000000000000";
    // Only a text exactly at the limit counts as full. Sixteen characters in tone, one past its
    // 15, still take a mark, and the raw grows to 18 characters.
    QTest::newRow("16 in tone (loaded over the limit) still takes a mark")
            << 1 << true << true << "1234567890123456" << 3 << "123+4567890123456" << 4
            << "E123B4567890123456";
}

void TestSettingsInput::insertMark()
{
    QFETCH(int, number);
    QFETCH(bool, tone);
    QFETCH(bool, pause);
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(QString, newText);
    QFETCH(int, newCaret);
    QFETCH(QString, raw);

    SystemSettings settings;
    (number == 1 ? settings.edTelNum1 : settings.edTelNum2) = text;
    (number == 1 ? settings.sbTonePulse1 : settings.sbTonePulse2) = tone;
    // Copied after the setup, so comparing whole structs shows that only this number's text and
    // Raw change.
    SystemSettings expected = settings;
    (number == 1 ? expected.edTelNum1 : expected.edTelNum2) = newText;
    (number == 1 ? expected.edTelNum1Raw : expected.edTelNum2Raw) = raw;

    TelephoneEntry entry(settings, number);
    // A pause inserts '+' and a search inserts '*'; both return the new caret.
    const std::optional<int> result = pause ? entry.insertPause(caret) : entry.insertFindSignal(caret);

    QCOMPARE(result, std::optional<int>(newCaret));
    QCOMPARE(settings, expected); // the other number and every other field untouched
}

void TestSettingsInput::insertMark_fullBox_doesNothing_data()
{
    QTest::addColumn<bool>("tone");
    QTest::addColumn<QString>("text");

    QTest::newRow("16, pulse") << false << "1234567890123456";
    QTest::newRow("15, tone") << true << "123456789012345";
}

void TestSettingsInput::insertMark_fullBox_doesNothing()
{
    QFETCH(bool, tone);
    QFETCH(QString, text);

    SystemSettings settings;
    settings.edTelNum1 = text;
    settings.sbTonePulse1 = tone;
    // No formatting would produce this raw value, so the whole-struct comparison shows that a full
    // box leaves Raw alone as well.
    settings.edTelNum1Raw = QStringLiteral("loaded");
    const SystemSettings before = settings;

    TelephoneEntry entry(settings, 1);
    // Both kinds of mark are refused without a caret.
    QCOMPARE(entry.insertPause(3), std::nullopt);
    QCOMPARE(entry.insertFindSignal(3), std::nullopt);
    QCOMPARE(settings, before);
}

void TestSettingsInput::insertMark_inTone_onlyTheOwnNumbersLimitCounts()
{
    // Number 2's full tone box refuses a mark whatever number 1's tone state is.
    for (const bool firstTone : {false, true}) {
        SystemSettings settings;
        settings.sbTonePulse1 = firstTone;
        settings.edTelNum2 = QStringLiteral("123456789012345");
        settings.sbTonePulse2 = true;
        const SystemSettings before = settings;

        QCOMPARE(TelephoneEntry(settings, 2).insertFindSignal(5), std::nullopt);
        QCOMPARE(settings, before);
    }

    // And the other way round: number 1 in tone mode leaves number 2 its 16.
    SystemSettings settings;
    settings.sbTonePulse1 = true;
    settings.edTelNum2 = QStringLiteral("123456789012345");
    // Number 2 in pulse with 15 characters takes a 16th, even though number 1 is in tone.
    QCOMPARE(TelephoneEntry(settings, 2).insertFindSignal(15), std::optional<int>(16));
    QCOMPARE(settings.edTelNum2, QStringLiteral("123456789012345*"));
}

void TestSettingsInput::tone_pressed_dropsSixteenthAndMovesCaretToEnd_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<QString>("raw");

    // A 16-character number loses its last character when tone starts, so it fits the 15-place
    // tone limit.
    QTest::newRow("16 characters") << "123456789012345+" << "123456789012345"
                                   << "E123456789012345";
    QTest::newRow("15 characters") << "12345678901234*" << "12345678901234*"
                                   << "E12345678901234C";
    QTest::newRow("short") << "12" << "12" << "E12D000000000000";
    QTest::newRow("empty") << "" << "" << "ED00000000000000";
    // With seventeen loaded characters, only the one in place 16, the '6', is removed, leaving 16
    // characters and a 17-character raw.
    QTest::newRow("over 16 (loaded): only the 16th goes") << "12345678901234567" << "1234567890123457"
                                                          << "E1234567890123457";
}

void TestSettingsInput::tone_pressed_dropsSixteenthAndMovesCaretToEnd()
{
    QFETCH(QString, text);
    QFETCH(QString, newText);
    QFETCH(QString, raw);

    SystemSettings settings;
    settings.edTelNum1 = text;
    TelephoneEntry entry(settings, 1);
    // A fresh entry starts in pulse, with a 16-character limit and the pulse caption.
    QCOMPARE(entry.maxLength(), 16);
    QCOMPARE(entry.caption(), PulseCaption);

    // Switching tone on returns a caret at the end of the text, shortened or not.
    QCOMPARE(entry.setTone(true), std::optional<int>(newText.size()));
    QCOMPARE(settings.edTelNum1, newText);
    QCOMPARE(settings.edTelNum1Raw, raw);
    QVERIFY(settings.sbTonePulse1);
    QCOMPARE(settings.sbTonePulse1Colour, Colour::Blue);
    QCOMPARE(entry.maxLength(), 15);
    QCOMPARE(entry.caption(), ToneCaption);
}

void TestSettingsInput::tone_released_restoresPulse()
{
    SystemSettings settings;
    settings.edTelNum2 = QStringLiteral("12345678901234*");
    settings.sbTonePulse2 = true;
    settings.sbTonePulse2Colour = Colour::Grey;
    TelephoneEntry entry(settings, 2);

    // Switching tone off keeps the text, so no caret is returned. The colour becomes Black
    // whatever it was before, Grey here.
    QCOMPARE(entry.setTone(false), std::nullopt);
    QVERIFY(!settings.sbTonePulse2);
    QCOMPARE(settings.sbTonePulse2Colour, Colour::Black);
    QCOMPARE(entry.maxLength(), 16);
    QCOMPARE(entry.caption(), PulseCaption);
    QCOMPARE(settings.edTelNum2, QStringLiteral("12345678901234*"));
    // Recomputed without the E: the 15 characters followed by the D.
    QCOMPARE(settings.edTelNum2Raw, QStringLiteral("12345678901234CD"));

    // Pulse gives back the sixteenth place.
    QCOMPARE(entry.insertPause(15), std::optional<int>(16));
    // The new '+' becomes B in place 16, and the D no longer fits.
    QCOMPARE(settings.edTelNum2Raw, QStringLiteral("12345678901234CB"));
}

void TestSettingsInput::tone_eachNumberAlone()
{
    SystemSettings settings;
    settings.edTelNum1 = QStringLiteral("1234567890123456");
    settings.edTelNum2 = QStringLiteral("6543210987654321");
    SystemSettings expected = settings;

    // Only number 2's text, Raw, flag and colour change.
    TelephoneEntry(settings, 2).setTone(true);
    expected.edTelNum2 = QStringLiteral("654321098765432");
    expected.edTelNum2Raw = QStringLiteral("E654321098765432");
    expected.sbTonePulse2 = true;
    expected.sbTonePulse2Colour = Colour::Blue;
    QCOMPARE(settings, expected);

    TelephoneEntry(settings, 1).setTone(false);
    // Setting pulse on a number already in pulse still writes its Raw: 16 digits and no D.
    expected.edTelNum1Raw = QStringLiteral("1234567890123456");
    QCOMPARE(settings, expected);
}

void TestSettingsInput::technologicalAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("newText");
    QTest::addColumn<std::optional<int>>("address");
    QTest::addColumn<QString>("error");

    // Outside the range 1 to 16, including 0 and 00, the text becomes 1 and one information
    // message is raised.
    QTest::newRow("17") << "17" << true << "1" << std::optional<int>(1) << "";
    QTest::newRow("0") << "0" << true << "1" << std::optional<int>(1) << "";
    QTest::newRow("00") << "00" << true << "1" << std::optional<int>(1) << "";
    QTest::newRow("99") << "99" << true << "1" << std::optional<int>(1) << "";
    // A leading zero is kept in the text, and the text still reads as 5.
    QTest::newRow("05") << "05" << false << "05" << std::optional<int>(5) << "";
    QTest::newRow("1") << "1" << false << "1" << std::optional<int>(1) << "";
    QTest::newRow("16") << "16" << false << "16" << std::optional<int>(16) << "";
    // Text that is not a number stays as typed, reads as no address and raises one error message
    // quoting it.
    QTest::newRow("empty") << "" << false << "" << std::optional<int>() << "«» не является целым числом";
    QTest::newRow("pasted letters")
            << "ab" << false << "ab" << std::optional<int>() << "«ab» не является целым числом";
}

void TestSettingsInput::technologicalAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, replaced);
    QFETCH(QString, newText);
    QFETCH(std::optional<int>, address);
    QFETCH(QString, error);

    SystemSettings settings;
    settings.edAddrKLM = text;
    RecordingNotifier notifier;

    // Returns whether the text was replaced. The address is then read from the text as the edit
    // left it.
    QCOMPARE(technologicalAddressEdited(settings, notifier), replaced);
    QCOMPARE(settings.edAddrKLM, newText);
    QCOMPARE(notifier.informations,
             replaced ? QStringList{QStringLiteral("Диапазон технологического адреса 1..16")}
                      : QStringList());
    QVERIFY(notifier.warnings.isEmpty());
    QCOMPARE(notifier.errors, error.isEmpty() ? QStringList() : QStringList{error});
    QCOMPARE(SettingsInput::technologicalAddress(settings.edAddrKLM), address);
}

void TestSettingsInput::modeAndOrIndex_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("index");

    // Only the exact texts match, ИЛИ at index 0 and И at index 1. Trimming, prefixes and Latin
    // words all give -1.
    QTest::newRow("ИЛИ") << "ИЛИ" << 0;
    QTest::newRow("И") << "И" << 1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("prefix") << "ИЛ" << -1;
    QTest::newRow("trailing space") << "И " << -1;
    QTest::newRow("Latin OR") << "OR" << -1;
}

void TestSettingsInput::modeAndOrIndex()
{
    QFETCH(QString, text);
    QFETCH(int, index);

    QCOMPARE(SettingsInput::modeAndOrIndex(text), index);
}

void TestSettingsInput::upDownStep_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("stepped");

    // The test interval, 0 .. 24 hours.
    QTest::newRow("up") << 5 << 1 << 6;
    QTest::newRow("down") << 5 << -1 << 4;
    QTest::newRow("up at the top stays") << 24 << 1 << 24;
    QTest::newRow("down at the bottom stays") << 0 << -1 << 0;
    // A stored value out of range moves to the nearest bound whatever the direction, so 48
    // stepping down gives 24, not 47.
    QTest::newRow("stored above, down: to the top") << 48 << -1 << 24;
    QTest::newRow("stored above, up: to the top") << 48 << 1 << 24;
    // -3 stepping up gives 0, not -2.
    QTest::newRow("stored below, up: to the bottom") << -3 << 1 << 0;
}

void TestSettingsInput::upDownStep()
{
    QFETCH(int, value);
    QFETCH(int, direction);
    QFETCH(int, stepped);
    QCOMPARE(SettingsInput::TestIntervalHoursRange.stepped(value, direction), stepped);
}

QTEST_GUILESS_MAIN(TestSettingsInput)
#include "tst_settingsinput.moc"
