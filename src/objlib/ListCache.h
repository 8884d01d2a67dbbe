#pragma once
// The list records one connection has read, by the key of the lookup that found them, with
// the record decoded once. A lookup that found nothing is kept too. The connection drops the
// whole cache when a list record may have changed (see Db::listGeneration), so nothing here
// outlives a write, a rollback or another program's commit.
#include "objlib/ListStore.h"

#include <QHash>
#include <optional>

namespace hvn::objlib {

class ListCache {
public:
    struct Entry {
        std::optional<ListRow> row;
        RecordPtr decoded; // made on first use; never handed out to be changed
    };

    [[nodiscard]] Entry* find(const QString& key)
    {
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : &*it;
    }
    Entry& put(const QString& key, std::optional<ListRow> row)
    {
        return *m_entries.insert(key, Entry{std::move(row), nullptr});
    }
    void clear() { m_entries.clear(); }
    [[nodiscard]] qsizetype size() const { return m_entries.size(); }

private:
    QHash<QString, Entry> m_entries;
};

} // namespace hvn::objlib
