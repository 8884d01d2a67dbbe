#pragma once
// Receiving a purchase line against an order line: "Receive Against PO #" names the order, the
// first order line of the same item is the match, and the line is linked to it when the order
// still has that much open. Every mismatch is a remark on the row; the line stays either way.
#include "txn/common/SalesLines.h"

namespace hvn::txn {

inline const QString kNoPoMatch = QStringLiteral("NO PO MATCH");
inline const QString kNoItemMatch = QStringLiteral("NO ITEM MATCH");

// The open quantity to seven significant digits, with the system's decimal mark.
[[nodiscard]] QString openQtyText(double open);

// The column step: nothing when the cell is blank.
[[nodiscard]] LineResult receiveAgainstOrderColumn(LineWork& w);

} // namespace hvn::txn
