#include "objlib/store/LineItems.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/NameKey.h"

namespace hvn::objlib {

const Record* LineItems::of(const MemberSet& line)
{
    if (const auto found = m_found.constFind(&line); found != m_found.cend())
        return found->get();
    static const ListKindDef* const items = listKind(u"Item");
    const QString name = line.text(u"ItemName");
    std::shared_ptr<const Record> item;
    if (!name.trimmed().isEmpty()) {
        foldKeyInto(m_fold, name);
        item = ListStore::holdRecord(m_db, *items, m_fold);
    }
    return m_found.insert(&line, std::move(item))->get();
}

} // namespace hvn::objlib
