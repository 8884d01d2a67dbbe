#include "objlib/store/LineItems.h"
#include "objlib/store/ListStore.h"

namespace hvn::objlib {

const Record* LineItems::of(const MemberSet& line)
{
    if (const auto found = m_found.constFind(&line); found != m_found.cend())
        return found->get();
    static const ListKindDef* const items = listKind(u"Item");
    const QString name = line.text(u"ItemName");
    std::shared_ptr<const Record> item =
        name.trimmed().isEmpty() ? nullptr : ListStore::holdRecord(m_db, *items, ListStore::foldedForLookup(name));
    return m_found.insert(&line, std::move(item))->get();
}

} // namespace hvn::objlib
