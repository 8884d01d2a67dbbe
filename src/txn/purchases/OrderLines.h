#pragma once
// The item line of one row of a purchase order: every row of an order adds one line, also a
// row whose line cells are blank. A writer's line is a table of these columns in its order.
#include "txn/common/PurchaseLines.h"

namespace hvn::txn {

// Adds the row's line and runs the columns on it.
[[nodiscard]] LineResult runOrderLine(WriterPass& pass, TxnDraft& draft, int row, std::span<const LineStep> steps);

// "Item": made on the purchase side, a new item costing the row's "Rate" (0 when that is no
// number).
[[nodiscard]] LineResult orderItemColumn(LineWork& w);
// "Rate": a rate other than 0 is the line's rate; 0 gives the amount 0 and no rate.
[[nodiscard]] LineResult orderRateOrZeroAmountColumn(LineWork& w);
// "Rate" as the line's rate, 0 included.
[[nodiscard]] LineResult orderRateColumn(LineWork& w);
// "Customer", made as a customer and renamed "_1", "_2"... on a clash with another name list.
[[nodiscard]] LineResult orderCustomerColumn(LineWork& w);
// "Billable" as the line's billable status.
[[nodiscard]] LineResult orderBillableColumn(LineWork& w);
// "Manuf Part Number", SDK 7 and later.
[[nodiscard]] LineResult manufacturerPartColumn(LineWork& w);

} // namespace hvn::txn
