// The checks behind every box and grid editor: what each takes of a text, of a value
// and what a reload shows of it.

#include <image/cp1251.h>
#include <model/table/inputcheck.h>
#include <model/configuration/settingsinput.h>

#include <QTest>

using namespace Qt::StringLiterals;
using State = InputCheck::State;
using Characters = InputCheck::Characters;
using Reopened = InputCheck::Reopened;

// Registers InputCheck as a metatype so that QTest::addColumn<InputCheck> and QFETCH can carry
// whole checks through the data tables of every data-driven test below.
Q_DECLARE_METATYPE(InputCheck)

class TestInputCheck : public QObject
{
    Q_OBJECT

private slots:
    void validate_data();
    void validate();
    void cp1251_takesWhatTheCodePageKeepsAndNothingElse();
    void taken_data();
    void taken();
    void reopened_data();
    void reopened();
};

// Each row gives a check, the text handed to validate, the state it must return and the text as it
// must stand after the call. Because validate may rewrite its argument (a lower-case name comes
// back in capitals), the text is compared again afterwards.
void TestInputCheck::validate_data()
{
    QTest::addColumn<InputCheck>("check");
    QTest::addColumn<QString>("text");
    QTest::addColumn<State>("state");
    QTest::addColumn<QString>("made"); // the text as the check leaves it

    // The rows show that capitalising does not depend on the verdict: "é" is refused yet still
    // comes back as "É". A 41-letter text is refused while 40 is accepted. An empty name is
    // Acceptable here, but an empty number below is only Intermediate.
    const InputCheck name = InputCheck::text(40, Characters::Cp1251Capitals);
    QTest::newRow("name: capitals made") << name << u"склад №1 ґ"_s << State::Acceptable << u"СКЛАД №1 Ґ"_s;
    QTest::newRow("name: 40") << name << QString(40, u'я') << State::Acceptable << QString(40, u'Я');
    QTest::newRow("name: 41") << name << QString(41, u'Я') << State::Invalid << QString(41, u'Я');
    QTest::newRow("name: snowman") << name << u"A☃"_s << State::Invalid << u"A☃"_s;
    QTest::newRow("name: outside the code page") << name << u"é"_s << State::Invalid << u"É"_s;
    QTest::newRow("name: tab") << name << u"a\tb"_s << State::Invalid << u"A\tB"_s;
    QTest::newRow("name: emoji") << name << u"😀"_s << State::Invalid << u"😀"_s;
    QTest::newRow("name: empty") << name << QString() << State::Acceptable << QString();

    // The access code keeps lower-case letters as typed. An 11-character code is refused.
    const InputCheck code = SettingsInput::accessCodeCheck();
    QTest::newRow("code: case kept") << code << u"ab12"_s << State::Acceptable << u"ab12"_s;
    QTest::newRow("code: 11") << code << u"12345678901"_s << State::Invalid << u"12345678901"_s;

    // Only digits are allowed, and a fifth digit is refused.
    const InputCheck registration = SettingsInput::registrationNumberCheck();
    QTest::newRow("registration: 4 digits") << registration << u"9999"_s << State::Acceptable << u"9999"_s;
    QTest::newRow("registration: 5 digits") << registration << u"12345"_s << State::Invalid << u"12345"_s;
    QTest::newRow("registration: letter") << registration << u"12a"_s << State::Invalid << u"12a"_s;
    // 99 passes and 250 is refused. The telephone check below allows "+" and "*" among digits and
    // refuses letters.
    const InputCheck attempts = SettingsInput::attemptsCheck();
    QTest::newRow("attempts: 99") << attempts << u"99"_s << State::Acceptable << u"99"_s;
    QTest::newRow("attempts: 250") << attempts << u"250"_s << State::Invalid << u"250"_s;
    const InputCheck telephone = SettingsInput::telephoneCheck();
    QTest::newRow("telephone: marks") << telephone << u"+12*3"_s << State::Acceptable << u"+12*3"_s;
    QTest::newRow("telephone: letter") << telephone << u"12B"_s << State::Invalid << u"12B"_s;
    // This message check accepts 39 letters, capitalising them, and refuses 40, so its limit sits
    // below the 40 of the name check.
    const InputCheck message = SettingsInput::informationMessageCheck();
    QTest::newRow("message: 39") << message << QString(39, u'ж') << State::Acceptable << QString(39, u'Ж');
    QTest::newRow("message: 40") << message << QString(40, u'Ж') << State::Invalid << QString(40, u'Ж');

    // Both ends of number(0, 255) are tested from above: 255 passes and 256 fails. A minus sign or
    // a leading blank makes the text Invalid rather than being stripped. Empty is Intermediate, so
    // a cleared box is treated as unfinished.
    const InputCheck level = InputCheck::number(0, 255);
    QTest::newRow("level: 255") << level << u"255"_s << State::Acceptable << u"255"_s;
    QTest::newRow("level: 256") << level << u"256"_s << State::Invalid << u"256"_s;
    QTest::newRow("level: minus") << level << u"-1"_s << State::Invalid << u"-1"_s;
    QTest::newRow("level: empty") << level << QString() << State::Intermediate << QString();
    QTest::newRow("level: letter") << level << u"1x"_s << State::Invalid << u"1x"_s;
    QTest::newRow("level: blank") << level << u" 1"_s << State::Invalid << u" 1"_s;

    // timeRow passes the text as both input and expected result, because the time rows never
    // expect a rewrite. Only times on a ten-minute step are Acceptable. "22:3" is Intermediate
    // because a further digit can make it 22:30. "20:7" is Invalid because any second digit would
    // give 70 or more minutes. The hour may have one digit ("9:10"), and 24:00 is refused.
    const InputCheck time = InputCheck::tenMinuteTime();
    const auto timeRow = [&time](const char *name, const QString &text, State state) {
        QTest::newRow(name) << time << text << state << text;
    };
    timeRow("time: 23:50", u"23:50"_s, State::Acceptable);
    timeRow("time: 00:00", u"00:00"_s, State::Acceptable);
    timeRow("time: 9:10", u"9:10"_s, State::Acceptable);
    timeRow("time: 2", u"2"_s, State::Intermediate);
    timeRow("time: 22:", u"22:"_s, State::Intermediate);
    timeRow("time: 22:3", u"22:3"_s, State::Intermediate);
    timeRow("time: 22:35", u"22:35"_s, State::Invalid);
    timeRow("time: 25", u"25"_s, State::Invalid);
    timeRow("time: 20:7", u"20:7"_s, State::Invalid);
    timeRow("time: 24:00", u"24:00"_s, State::Invalid);
    timeRow("time: :10", u":10"_s, State::Invalid);
    timeRow("time: 12:300", u"12:300"_s, State::Invalid);
    timeRow("time: two colons", u"1:2:"_s, State::Invalid);
}

void TestInputCheck::validate()
{
    QFETCH(InputCheck, check);
    QFETCH(QString, text);
    QFETCH(State, state);
    QFETCH(QString, made);
    QCOMPARE(check.validate(text), state);
    QCOMPARE(text, made);
}

// Every byte but the code page's gaps and its control characters stands for a character
// a box takes, and that character comes back from the byte; no other character is taken.
void TestInputCheck::cp1251_takesWhatTheCodePageKeepsAndNothingElse()
{
    // Both checks are asked about single characters through takes, one built on the plain code
    // page and one on its capitals.
    const InputCheck kept = InputCheck::text(0, Characters::Cp1251);
    const InputCheck capitals = InputCheck::text(0, Characters::Cp1251Capitals);
    int taken = 0;
    // For each of the 256 bytes, the decoded character must be one QChar. If the plain check takes
    // it, it must encode back to the same byte and be taken by the capitals check too. Its upper
    // case must also survive encoding and decoding, so capitalising never leaves the code page.
    for (int byte = 0; byte <= 0xFF; ++byte) {
        const QString character = Cp1251::decode(QByteArray(1, char(byte)));
        QCOMPARE(character.size(), 1);
        const QChar c = character.front();
        if (!kept.takes(c))
            continue;
        ++taken;
        QCOMPARE(Cp1251::encode(character), QByteArray(1, char(byte)));
        QVERIFY2(capitals.takes(c), qPrintable(character));
        const QString capital = Cp1251::upperCased(character);
        QCOMPARE(Cp1251::decode(Cp1251::encode(capital)), capital);
    }
    // 256 - 32 - 1 - 1 = 222 taken characters.
    QCOMPARE(taken, 256 - 32 - 1 - 1); // less the control characters, DEL and the gap at 0x98
    // Going the other way, every 16-bit value below 0xFFFF that the check takes must survive a
    // round trip through the code page, so takes admits nothing the code page cannot store.
    for (char16_t u = 0; u < 0xFFFF; ++u) {
        const QChar c(u);
        if (kept.takes(c))
            QCOMPARE(Cp1251::decode(Cp1251::encode(QString(c))), QString(c));
    }
}

// value is what an editor hands over, either typed text or a native value. stored is what taken
// must return, and an invalid QVariant means taken must return no value at all.
void TestInputCheck::taken_data()
{
    QTest::addColumn<InputCheck>("check");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QVariant>("stored"); // invalid for not taken

    // Typed text is turned into a QTime. A half-typed time, an off-step minute, or a QTime
    // carrying seconds (22:30:05, though 22:30 is on a step) are all refused.
    const InputCheck time = InputCheck::tenMinuteTime();
    QTest::newRow("time typed") << time << QVariant(u"22:40"_s) << QVariant(QTime(22, 40));
    QTest::newRow("time typed short") << time << QVariant(u"7:00"_s) << QVariant(QTime(7, 0));
    QTest::newRow("time half typed") << time << QVariant(u"22:4"_s) << QVariant();
    QTest::newRow("time between steps") << time << QVariant(u"22:35"_s) << QVariant();
    QTest::newRow("time value") << time << QVariant(QTime(23, 50)) << QVariant(QTime(23, 50));
    QTest::newRow("time value between steps") << time << QVariant(QTime(22, 35)) << QVariant();
    QTest::newRow("time value with seconds") << time << QVariant(QTime(22, 30, 5)) << QVariant();
    QTest::newRow("time empty") << time << QVariant() << QVariant();

    // Typed "110" becomes the integer 110. A negative number, a fraction (5.5) and a value above
    // the top bound are refused.
    const InputCheck code = InputCheck::number(0, 9999);
    QTest::newRow("code 9999") << code << QVariant(9999) << QVariant(9999);
    QTest::newRow("code 99999") << code << QVariant(99999) << QVariant();
    QTest::newRow("code typed") << code << QVariant(u"110"_s) << QVariant(110);
    QTest::newRow("code negative") << code << QVariant(-5) << QVariant();
    QTest::newRow("code fraction") << code << QVariant(5.5) << QVariant();
    QTest::newRow("code empty") << code << QVariant() << QVariant();

    // Unlike validate, taken stores a name as written, so "склад" is not capitalised here. Length
    // and code-page limits still refuse the value.
    const InputCheck name = InputCheck::text(40, Characters::Cp1251Capitals);
    QTest::newRow("name kept as written") << name << QVariant(u"склад"_s) << QVariant(u"склад"_s);
    QTest::newRow("name too long") << name << QVariant(QString(41, u'a')) << QVariant();
    QTest::newRow("name foreign") << name << QVariant(u"☃"_s) << QVariant();

    // A default-constructed check takes any value unchanged, even a negative one.
    QTest::newRow("no check") << InputCheck() << QVariant(-7) << QVariant(-7);
}

// The presence of a result is compared first, so a missing result never reaches the value
// comparison.
void TestInputCheck::taken()
{
    QFETCH(InputCheck, check);
    QFETCH(QVariant, value);
    QFETCH(QVariant, stored);
    const std::optional<QVariant> taken = check.taken(value);
    QCOMPARE(taken.has_value(), stored.isValid());
    if (taken)
        QCOMPARE(*taken, stored);
}

// typed is the stored text and shown is what reopened gives back. A registration number is
// zero-padded to four digits ("12" → "0012"), and 0 or empty shows nothing. Text that is not a
// number ("12AB") is shown as loaded. Attempts pad to two digits, so empty shows "00". The message
// is trimmed and capitalised, while the access code keeps its blanks.
void TestInputCheck::reopened_data()
{
    QTest::addColumn<InputCheck>("check");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");

    const InputCheck registration = SettingsInput::registrationNumberCheck();
    QTest::newRow("registration 12") << registration << u"12"_s << u"0012"_s;
    QTest::newRow("registration 9999") << registration << u"9999"_s << u"9999"_s;
    QTest::newRow("registration 0") << registration << u"0"_s << QString();
    QTest::newRow("registration empty") << registration << QString() << QString();
    QTest::newRow("registration as loaded") << registration << u"12AB"_s << u"12AB"_s;
    const InputCheck attempts = SettingsInput::attemptsCheck();
    QTest::newRow("attempts 5") << attempts << u"5"_s << u"05"_s;
    QTest::newRow("attempts empty") << attempts << QString() << u"00"_s;
    QTest::newRow("attempts 99") << attempts << u"99"_s << u"99"_s;
    const InputCheck message = SettingsInput::informationMessageCheck();
    QTest::newRow("message") << message << u"  объект 5 "_s << u"ОБЪЕКТ 5"_s;
    QTest::newRow("code") << SettingsInput::accessCodeCheck() << u" ab "_s << u" ab "_s;
}

void TestInputCheck::reopened()
{
    QFETCH(InputCheck, check);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(check.reopened(typed), shown);
}

QTEST_GUILESS_MAIN(TestInputCheck)
#include "tst_inputcheck.moc"
