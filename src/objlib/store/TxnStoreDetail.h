#pragma once
// What the rooms of the transaction store share inside the library: the ids it writes of lines,
// and which references its lookups keep.
#include "core/Text.h"

#include <QString>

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

} // namespace hvn::objlib::TxnStore::detail
