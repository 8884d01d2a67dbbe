#pragma once
// Loading a list in 26 name slices ("/SMALL_QUERY"), for companies whose lists are too large
// for one query. The slices follow one another without overlap and without a gap: each keeps
// only the names that sort below the next slice's first letter, and the last has no upper
// bound, so every name is fetched exactly once, also one that sorts after "ZZZZZZZ".
#include <QString>
#include <functional>
#include <vector>

namespace hvn::objlib {
class ListManager;
class Record;
} // namespace hvn::objlib

namespace hvn::session {

struct NameRange {
    QString from; // bounds handed to QueryRange; an empty bound is open
    QString to;
    QString below; // names kept sort before this; empty: no upper limit
    QString label; // "A to B" ... "X to Y", "Y to Z"; empty for the first slice
};

[[nodiscard]] const std::vector<NameRange>& nameRanges();

// Whether the slice keeps the name, in the library's name order.
[[nodiscard]] bool keeps(const NameRange& range, const QString& fullName);

// Queries the manager slice by slice: Clear, announce (from the second slice on), QueryRange
// with the type code (0: every type), then each record the slice keeps goes to visit. False
// at the first failed query; the manager's errors say why.
[[nodiscard]] bool queryByRanges(objlib::ListManager& manager, qint64 typeCode,
                                 const std::function<void(const NameRange&)>& announce,
                                 const std::function<void(const objlib::Record&)>& visit);

} // namespace hvn::session
