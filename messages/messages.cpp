/*
 * Gives catalogue texts by id, and trims long lists: five lines with most 3 become three plus a
 * line counting 2.
 */
#include <messages/messages.h>

QString message(MessageId id)
{
    return Messages::Catalogue[std::size_t(id)].text.toString();
}

QStringList shownLines(const QStringList &lines, int most)
{
    if (lines.size() <= most)
        return lines;
    QStringList shown = lines.mid(0, most);
    shown << message(MessageId::MoreLines).arg(lines.size() - most);
    return shown;
}
