#pragma once
// The item each line of one transaction names, found when a step of its save first asks for it
// and kept for the steps after: the line's price, its tax code or tax item, what it moves of
// stock. Inside the save's write lock no other program changes an item, so every step reads the
// item the first one found; a record held, should the list cache drop its entry meanwhile.
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"
#include <QHash>
#include <memory>
#include <utility>
#include <vector>

namespace hvn::objlib {

class LineItems {
public:
    explicit LineItems(Db& db) : m_db(db) {}
    LineItems(const LineItems&) = delete;
    LineItems& operator=(const LineItems&) = delete;

    // The item a line (or a header of one item) names, inactive ones too; nothing when it names
    // none or none of that name is on file. Kept by the line's place in memory: asked of the
    // lines of one record, which outlives this.
    [[nodiscard]] const Record* of(const MemberSet& line);

private:
    using Found = std::pair<const MemberSet*, std::shared_ptr<const Record>>;
    // Most transactions have a few lines: those are searched in turn, in the order asked, and a
    // hash of the lines past them made only for a long one.
    static constexpr std::size_t kFew = 16;
    Db& m_db;
    std::vector<Found> m_few;
    QHash<const MemberSet*, std::shared_ptr<const Record>> m_many;
    QString m_fold; // the key of the item of() looks up
};

} // namespace hvn::objlib
