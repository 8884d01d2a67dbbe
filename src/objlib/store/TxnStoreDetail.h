#pragma once
// What the rooms of the transaction store share inside the library: the ids it writes of lines,
// which references its lookups keep, and the reference folded that a charge keeps.
#include "core/Text.h"
#include "objlib/records/NameKey.h"

#include <QString>
#include <optional>

namespace hvn::objlib::TxnStore::detail {

inline QString lineId(qint64 id)
{
    return core::numberedText(u"TL", id);
}

// A reference whose text the file holds as it is: of two texts that are not valid UTF-16, each
// written as the same UTF-8, a write of one would not be seen to change the lookup of the other.
inline bool keepsLookups(const QString& kind, const QString& ref)
{
    return kind.isValidUtf16() && ref.isValidUtf16();
}

// The reference folded that a transaction of the kind keeps beside its reference (ref_fold), for
// the lookup that finds it by reference and party alone: a statement charge's; none for other
// kinds, which are not looked up so.
inline std::optional<QString> refFoldOf(const QString& kind, const QString& ref)
{
    if (kind != u"StatementCharge")
        return std::nullopt;
    return foldKey(ref);
}

} // namespace hvn::objlib::TxnStore::detail
