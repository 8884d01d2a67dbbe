#pragma once
// The list records one connection has read, by the lookup that found them (by kind or by name
// space, and the folded name), with the record decoded once. A lookup that found nothing is
// kept too. The connection drops the whole cache when a list record may have changed (see
// Db::listGeneration), so nothing here outlives a write, a rollback or another program's
// commit. A write of one record that the list store made itself, with nothing else in between,
// drops only the entries it can have changed (see spareOnClear).
#include "objlib/store/ListRow.h"
#include "objlib/records/Record.h"

#include <QHash>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace hvn::objlib {

class ListCache {
public:
    struct Entry {
        std::optional<ListRow> row;
        RecordPtr decoded; // made on first use; never handed out to be changed
        // Members read from the row's text alone (index into the shape, value), for a reader
        // that asks for the same few of a record again and again. Held apart, as most entries
        // have none; a copy of the cache may share them, as they follow from the same text.
        std::shared_ptr<std::vector<std::pair<int, Value>>> picked;
    };
    // Where a lookup searched: a kind or a name space.
    struct Scope {
        bool bySpace = false;
        QString where;
    };
    struct Key {
        Scope scope;
        QString fold;
    };

    [[nodiscard]] Entry* find(const Scope& scope, const QString& fold)
    {
        QHash<QString, Entry>* in = entries(scope, false);
        if (!in)
            return nullptr;
        const auto it = in->find(fold);
        return it == in->end() ? nullptr : &*it;
    }
    Entry& put(const Scope& scope, const QString& fold, std::optional<ListRow> row)
    {
        return *entries(scope, true)->insert(fold, Entry{std::move(row), nullptr, {}});
    }
    [[nodiscard]] bool holds(const Key& key, qint64 id)
    {
        const Entry* e = find(key.scope, key.fold);
        return e && e->row && e->row->id == id;
    }
    // The next clear() drops only these entries and keeps the rest; an empty list restores
    // the whole clear.
    void spareOnClear(std::vector<Key> dropOnly) { m_dropOnly = std::move(dropOnly); }
    void clear()
    {
        if (m_dropOnly.empty()) {
            m_groups.clear();
            return;
        }
        for (const Key& k : m_dropOnly)
            if (QHash<QString, Entry>* in = entries(k.scope, false))
                in->remove(k.fold);
        m_dropOnly.clear();
    }
    [[nodiscard]] qsizetype size() const
    {
        qsizetype n = 0;
        for (const Group& g : m_groups)
            n += g.entries.size();
        return n;
    }

private:
    // The entries of one kind or name space: the few scopes are compared in turn, so a lookup
    // hashes only the folded name it was given, without building a key.
    struct Group {
        Scope scope;
        QHash<QString, Entry> entries;
    };
    QHash<QString, Entry>* entries(const Scope& scope, bool make)
    {
        for (Group& g : m_groups)
            if (g.scope.bySpace == scope.bySpace && g.scope.where == scope.where)
                return &g.entries;
        if (!make)
            return nullptr;
        m_groups.push_back(Group{scope, {}});
        return &m_groups.back().entries;
    }

    std::vector<Group> m_groups;
    std::vector<Key> m_dropOnly;
};

} // namespace hvn::objlib
