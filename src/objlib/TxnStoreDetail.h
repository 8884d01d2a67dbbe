#pragma once
// What the rooms of the transaction store share inside the library: the ids it writes of lines,
// which references its lookups keep, and the decoding of a stored header.
#include "objlib/TxnStore.h"
#include <memory>

namespace hvn::objlib::TxnStore::detail {

inline QString lineId(qint64 id)
{
    return QStringLiteral("TL") + QString::number(id);
}

// A reference whose text the file holds as it is: of two texts that are not valid UTF-16, each
// written as the same UTF-8, a write of one would not be seen to change the lookup of the other.
inline bool keepsLookups(const QString& kind, const QString& ref)
{
    return kind.isValidUtf16() && ref.isValidUtf16();
}

// The record of a stored header, without its lines; a header not as written now is read whole.
[[nodiscard]] std::shared_ptr<Record> decodeHeader(const TxnKindDef& def, const TxnRow& row);

} // namespace hvn::objlib::TxnStore::detail
