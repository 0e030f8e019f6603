/*
 * Decides what a field's editor may hold and what a stored value may be: text of a given length
 * and character set, a whole number in a range, or an HH:mm time in ten-minute steps. validate
 * answers while the user types, and gives Intermediate for text that can still become valid. taken
 * checks a whole value before it is written and returns nothing to refuse it. reopened gives text
 * as it will read back from the image.
 */
#include <model/table/inputcheck.h>

#include <image/cp1251.h>

#include <algorithm>

namespace {

constexpr int MinutesStep = 10; // the image keeps times in tens of minutes

bool isDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isDigit);
}

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isDigit(c) || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// Every printable character the code page has a byte for. The code page's gaps decode to
// the replacement character, and control characters are nothing a panel can show.
const QString &printableCp1251()
{
    // Built on the first call and reused after that.
    static const QString characters = [] {
        QByteArray bytes;
        for (int byte = 0x20; byte <= 0xFF; ++byte)
            bytes.append(char(byte));
        QString decoded = Cp1251::decode(bytes);
        decoded.removeIf([](QChar c) {
            return c == QChar::ReplacementCharacter || c.category() == QChar::Other_Control;
        });
        return decoded;
    }();
    return characters;
}

} // namespace

InputCheck InputCheck::text(int maxLength, Characters characters, Reopened reopened)
{
    InputCheck check;
    check.m_kind = Kind::Text;
    check.m_maxLength = maxLength;
    check.m_characters = characters;
    check.m_reopened = reopened;
    return check;
}

InputCheck InputCheck::digitCoded(int bytes, Reopened reopened)
{
    // Two digits for each byte: 3 bytes take up to 6 digits.
    return text(2 * bytes, Characters::Digits, reopened);
}

InputCheck InputCheck::number(int minimum, int maximum)
{
    InputCheck check;
    check.m_kind = Kind::Number;
    check.m_minimum = minimum;
    check.m_maximum = maximum;
    // The length limit is the maximum's digit count: a maximum of 255 allows 3 characters.
    check.m_maxLength = int(QString::number(maximum).size());
    return check;
}

InputCheck InputCheck::tenMinuteTime()
{
    InputCheck check;
    check.m_kind = Kind::Time;
    check.m_maxLength = 5; // HH:mm
    return check;
}

bool InputCheck::takes(QChar c) const
{
    switch (m_characters) {
    case Characters::Any:
        return true;
    case Characters::Cp1251:
        return printableCp1251().contains(c);
    case Characters::Cp1251Capitals:
        // Its capital is what the slot keeps and what a reload shows.
        return printableCp1251().contains(Cp1251::upperCased(QString(c)).front());
    case Characters::Digits:
        return isDigit(c);
    case Characters::Telephone:
        return isDigit(c) || c == u'+' || c == u'*';
    }
    return false;
}

InputCheck::State InputCheck::validate(QString &text) const
{
    switch (m_kind) {
    case Kind::None:
        return State::Acceptable;
    case Kind::Text:
        // The capitals are written back into the editor's text before any check, so a typed small
        // letter shows as its capital.
        if (m_characters == Characters::Cp1251Capitals)
            text = Cp1251::upperCased(text);
        // A length of 0 or less sets no limit.
        if (m_maxLength > 0 && text.size() > m_maxLength)
            return State::Invalid;
        return std::all_of(text.cbegin(), text.cend(), [this](QChar c) { return takes(c); }) ? State::Acceptable
                                                                                            : State::Invalid;
    case Kind::Number:
        return validateNumber(text);
    case Kind::Time:
        return validateTime(text);
    }
    return State::Invalid;
}

InputCheck::State InputCheck::validateNumber(const QString &text) const
{
    // A minus sign is refused outright when the range has no negatives; otherwise a lone "-" is
    // Intermediate.
    const bool negative = text.startsWith(u'-');
    const QStringView digits = QStringView(text).mid(negative ? 1 : 0);
    if (negative && m_minimum >= 0)
        return State::Invalid;
    if (digits.isEmpty())
        return State::Intermediate;
    if (!allDigits(digits))
        return State::Invalid;
    bool ok = false;
    // Digits too many for a 64-bit integer fail to parse and are Invalid.
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value > m_maximum)
        return State::Invalid;
    // A value below the minimum is Intermediate, because more digits may reach it: with 10 .. 99,
    // "5" is Intermediate and "50" is Acceptable.
    return value < m_minimum ? State::Intermediate : State::Acceptable;
}

// H, HH, HH:, HH:m on the way; HH:m0 or H:m0 a time the image keeps.
InputCheck::State InputCheck::validateTime(const QString &text) const
{
    // Traces: "9:3" is Intermediate, "9:30" Acceptable, "9:35" Invalid (not a ten-minute step),
    // "9:7" Invalid (minute tens above 5), "24" Invalid.
    if (text.count(u':') > 1)
        return State::Invalid;
    const qsizetype colon = text.indexOf(u':');
    const QStringView hours = QStringView(text).left(colon < 0 ? text.size() : colon);
    if (hours.size() > 2 || !allDigits(hours) || (!hours.isEmpty() && hours.toInt() > 23))
        return State::Invalid;
    // Hours with no colon yet, even empty text, wait for more input.
    if (colon < 0)
        return State::Intermediate;
    const QStringView minutes = QStringView(text).mid(colon + 1);
    // A colon with no hours in front of it is refused.
    if (hours.isEmpty() || minutes.size() > 2 || !allDigits(minutes))
        return State::Invalid;
    if (!minutes.isEmpty() && minutes.at(0) > u'5')
        return State::Invalid;
    if (minutes.size() < 2)
        return State::Intermediate;
    return minutes.at(1) == u'0' ? State::Acceptable : State::Invalid;
}

std::optional<QVariant> InputCheck::taken(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::None:
        return value;
    case Kind::Text:
        // A null text is taken as it stands, with no length or character check.
        if (value.isNull())
            return value;
        if (validated(value.toString()) != State::Acceptable)
            return std::nullopt;
        return value; // the field's rule makes the capitals
    case Kind::Number:
        // Uses the same check as typing, so a value below the minimum, Intermediate while typing,
        // is refused here. The value is stored as an int.
        if (value.isNull() || validateNumber(value.toString()) != State::Acceptable)
            return std::nullopt;
        return QVariant(value.toInt());
    case Kind::Time:
        // A QTime is checked directly: 08:20:00 is kept, while 08:25 or a time with seconds is
        // refused.
        if (value.metaType().id() == QMetaType::QTime) {
            const QTime time = value.toTime();
            if (!time.isValid() || time.second() != 0 || time.msec() != 0 || time.minute() % MinutesStep != 0)
                return std::nullopt;
            return value;
        }
        if (value.isNull() || validateTime(value.toString()) != State::Acceptable)
            return std::nullopt;
        // Text such as "9:30" parses with H:mm into 09:30.
        return QVariant(QTime::fromString(value.toString(), QStringLiteral("H:mm")));
    }
    return std::nullopt;
}

QString InputCheck::editText(const QVariant &value) const
{
    // A time is shown zero-padded, for example 09:30, in the form the time check accepts.
    if (m_kind == Kind::Time)
        return value.isNull() ? QString() : timeText(value.toTime());
    return value.toString();
}

QString InputCheck::timeText(const QTime &time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString InputCheck::reopened(const QString &text) const
{
    QString shown = m_characters == Characters::Cp1251Capitals ? Cp1251::upperCased(text) : text;
    switch (m_reopened) {
    case Reopened::AsTyped:
        return shown;
    case Reopened::Trimmed:
        return Cp1251::trimmedOfBlanks(shown);
    case Reopened::ZeroPadded:
    case Reopened::ZeroPaddedOrEmpty:
        break;
    }
    // The build reads what is not a hexadecimal number as 0 and keeps the lowest digits.
    if (shown.isEmpty() || !std::all_of(shown.cbegin(), shown.cend(), isHexDigit))
        shown = QStringLiteral("0");
    // The text is upper-cased, cut to its last m_maxLength digits and padded with leading zeros:
    // with length 4, "abc" becomes "0ABC" and "12345" becomes "2345".
    shown = shown.toUpper().right(m_maxLength).rightJustified(m_maxLength, u'0');
    // All zeros, as "0000", reads as no value and gives an empty string.
    if (m_reopened == Reopened::ZeroPaddedOrEmpty && shown.count(u'0') == shown.size())
        return {};
    return shown;
}
