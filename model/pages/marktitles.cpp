/*
 * Sets or flips a Boolean mark on every row a MemTable shows, then works out which picture the
 * mark column's title button should show next.
 */
#include <model/pages/marktitles.h>

#include <model/table/memtable.h>

#include <functional>

namespace MarkTitles {

namespace {

// Each row is written and posted while the UpdateGuard lives. The guard's scope closes before
// list.first(), so the return to the first row comes after it is released.
void setMarks(MemTable &list, int field, const std::function<bool(bool)> &mark)
{
    {
        const MemTable::UpdateGuard suspended(list);
        for (list.first(); !list.eof(); list.next()) {
            list.setValue(field, mark(list.asBoolean(field)));
            list.post();
        }
    }
    list.first();
}

int flipped(int shownIcon)
{
    // Any picture other than Check turns into Check.
    return shownIcon == Check ? Cross : Check;
}

} // namespace

int markAll(MemTable &list, int markField, int shownIcon)
{
    const bool set = shownIcon == Check;
    setMarks(list, markField, [set](bool) { return set; });
    return flipped(shownIcon);
}

int invertAll(MemTable &list, int markField, int shownIcon)
{
    setMarks(list, markField, [](bool marked) { return !marked; });
    return flipped(shownIcon);
}

} // namespace MarkTitles
