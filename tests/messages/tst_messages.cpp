/*
 * Checks the message catalogue and the manual's HTML table of messages against each other in both
 * directions. Both sides are reduced to one comparable form: in catalogue texts each %N becomes
 * the placeholder character, and in table cells each <i>…</i> becomes the same character, with
 * tags removed, entities decoded and whitespace collapsed. manualMessages collects the first cell
 * of every data row of each table of class "messages". One test checks the catalogue on its own,
 * one checks every entry against the manual, and one checks every manual row against the
 * catalogue.
 */
#include "testfiles.h"

#include <messages/messages.h>

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Where a placeholder or an <i>…</i> stands, once both sides are brought to one form.
constexpr QChar Placeholder = u'\uFFFC';

// A catalogue text as the manual writes it: placeholders marked, line breaks as spaces.
QString comparable(QStringView text)
{
    QString shown = text.toString();
    // For example, "Port %1 busy" and the cell "Port <i>name</i> busy" both reduce to "Port", the
    // placeholder character, "busy", so the two compare equal.
    shown.replace(QRegularExpression(u"%\\d+"_s), Placeholder);
    return shown.simplified();
}

// A first cell of the manual's table in the same form.
QString comparableCell(QString cell)
{
    // The match is lazy, so two italic spans in one cell each become their own placeholder instead
    // of one match swallowing the text between them; matching across line breaks lets a span wrap
    // in the HTML source.
    cell.replace(QRegularExpression(u"<i>.*?</i>"_s, QRegularExpression::DotMatchesEverythingOption), Placeholder);
    cell.replace(QRegularExpression(u"<br\\s*/?>"_s), u" "_s);
    // The remaining tags are stripped only after <br> has become a space, so words on either side
    // of a break do not run together.
    cell.remove(QRegularExpression(u"<[^>]*>"_s));
    cell.replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s).replace(u"&quot;"_s, u"\""_s).replace(u"&nbsp;"_s, u" "_s);
    // &amp; is decoded last, so a written "&amp;lt;" ends as the text "&lt;" rather than being
    // decoded a second time into "<".
    cell.replace(u"&amp;"_s, u"&"_s);
    return cell.simplified();
}

// The first cells of every row of every message table, header rows left out.
QStringList manualMessages()
{
    // The file is found through a compile-time macro for the source tree, so the test reads the
    // manual kept with the sources.
    const QString html = QString::fromUtf8(readFile(QStringLiteral(MIRVANE_SOURCE_DIR "/docs/manual/messages.html")));
    const auto dotAll = QRegularExpression::DotMatchesEverythingOption;
    const QRegularExpression table(u"<table class=\"messages\">(.*?)</table>"_s, dotAll);
    const QRegularExpression row(u"<tr>(.*?)</tr>"_s, dotAll);
    const QRegularExpression firstCell(u"<td>(.*?)</td>"_s, dotAll);
    QStringList cells;
    for (const QRegularExpressionMatch &t : table.globalMatch(html)) {
        for (const QRegularExpressionMatch &r : row.globalMatch(t.captured(1))) {
            // Header rows hold <th> cells and no <td>, so they do not match and are skipped. The
            // lazy match takes only the row's first data cell.
            const QRegularExpressionMatch cell = firstCell.match(r.captured(1));
            if (cell.hasMatch())
                cells << comparableCell(cell.captured(1));
        }
    }
    return cells;
}

} // namespace

class TestMessages : public QObject
{
    Q_OBJECT

private slots:
    void catalogueIsWellFormed();
    void everyMessageIsInTheManual_data();
    void everyMessageIsInTheManual();
    void everyRowOfTheManualIsAMessage();
};

// Ids in order is checked where the catalogue is compiled.
void TestMessages::catalogueIsWellFormed()
{
    // The views point into the catalogue's own texts, which this loop reads through the entries.
    QSet<QStringView> seen;
    const QRegularExpression placeholder(u"%(\\d+)"_s);
    for (const Messages::Entry &entry : Messages::Catalogue) {
        const QString text = entry.text.toString();
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(QString::number(int(entry.id))));
        QVERIFY2(!seen.contains(entry.text), qPrintable(text));
        seen.insert(entry.text);
        QSet<int> numbers;
        for (const QRegularExpressionMatch &match : placeholder.globalMatch(text))
            numbers.insert(match.captured(1).toInt());
        // Placeholder numbers must run from 1 with no gap: {1, 3} has two members, so 2 is
        // required and the text fails. Repeating %1 counts only once.
        for (int n = 1; n <= int(numbers.size()); ++n)
            QVERIFY2(numbers.contains(n), qPrintable(text));
        // The lookup by id must return exactly the catalogue text.
        QCOMPARE(message(entry.id), text);
    }
}

void TestMessages::everyMessageIsInTheManual_data()
{
    QTest::addColumn<QString>("text");
    for (const Messages::Entry &entry : Messages::Catalogue)
        QTest::addRow("%d", int(entry.id)) << entry.text.toString();
}

void TestMessages::everyMessageIsInTheManual()
{
    // Static, so the manual is parsed once and shared by every data row.
    static const QStringList cells = manualMessages();
    // An empty list means the file or its table was not found, and this reports that under its own
    // message instead of under each entry.
    QVERIFY2(!cells.isEmpty(), "the manual's table of messages is missing or empty");
    QFETCH(QString, text);
    QVERIFY2(cells.contains(comparable(text)), qPrintable(text));
}

void TestMessages::everyRowOfTheManualIsAMessage()
{
    QSet<QString> known;
    for (const Messages::Entry &entry : Messages::Catalogue)
        known.insert(comparable(entry.text));
    QStringList seen;
    for (const QString &cell : manualMessages()) {
        QVERIFY2(known.contains(cell), qPrintable(u"not a message of the program: "_s + cell));
        // The same message in two rows of the table fails, even when both rows match the
        // catalogue.
        QVERIFY2(!seen.contains(cell), qPrintable(u"twice in the table: "_s + cell));
        seen << cell;
    }
}

QTEST_GUILESS_MAIN(TestMessages)
#include "tst_messages.moc"
