#pragma once
// What Save computes on a transaction: line amounts, totals, the open balance, the date and
// the auto-assigned reference number.
#include "objlib/CompanyFile.h"
#include "objlib/Record.h"

namespace hvn::objlib::TxnRules {

// Amount = Quantity x Rate (Rate alone counts once) when the amount is not given; a rate is
// derived from a given amount and quantity; an item's own price fills a missing rate. Amounts
// are stored in cents. Answers why a line's amount is outside the money range, else "".
[[nodiscard]] QString computeLines(Record& rec, Db& db);
// Subtotal, TotalAmount and the kind's balance member; answers why a sum leaves the money
// range, else "".
[[nodiscard]] QString computeTotals(Record& rec);
// TxnDate today when unset.
void defaultDate(Record& rec);
// Numbers the transaction when its RefNumber is unset and auto-assign is on.
[[nodiscard]] bool assignRef(Record& rec, CompanyFile& cf, bool autoAssign);
// Moves the kind's next number past a numeric reference just saved.
[[nodiscard]] bool noteRef(const Record& rec, CompanyFile& cf);

} // namespace hvn::objlib::TxnRules
