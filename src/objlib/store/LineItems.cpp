/*
 * Looks a line's item up by its folded name at the first request and answers later ones from
 * memory, by the line's address. The first sixteen lines go into a vector, the rest into a hash.
 */
#include "objlib/store/LineItems.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/NameKey.h"

namespace hvn::objlib {

const Record* LineItems::of(const MemberSet& line)
{
    for (const Found& f : m_few)
        if (f.first == &line)
            return f.second.get();
    if (const auto found = m_many.constFind(&line); found != m_many.cend())
        return found->get();
    static const ListKindDef* const items = listKind(u"Item");
    const QString name = line.text(u"ItemName");
    std::shared_ptr<const Record> item;
    // Stays null for a blank name, and that answer is kept too, so the line is not looked up
    // again.
    if (!name.trimmed().isEmpty()) {
        foldKeyInto(m_fold, name);
        item = ListStore::holdRecord(m_db, *items, m_fold);
    }
    if (m_few.size() < kFew) {
        if (m_few.empty())
            m_few.reserve(kFew);
        return m_few.emplace_back(&line, std::move(item)).second.get();
    }
    return m_many.insert(&line, std::move(item))->get();
}

} // namespace hvn::objlib
