#pragma once
// The billable words: a billable cell becomes the code the object library takes for expense,
// item and journal lines.
#include <QString>

namespace hvn::txn {

enum BillableCode : int { NotSet = 0, Billable = 1, NotBillable = 2, HasBeenBilled = 3 };

// The whole text, upper-cased and not trimmed, against the words of each code; any other text
// (NO, FALSE and F among them) gives 0.
[[nodiscard]] int ReturnBillableStatus(const QString& text);

} // namespace hvn::txn
