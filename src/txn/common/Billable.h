#pragma once
// The billable words: a billable cell becomes the code the object library takes for expense,
// item and journal lines.
#include <QString>

namespace hvn::txn {

enum BillableCode : int { NotSet = 0, Billable = 1, NotBillable = 2, HasBeenBilled = 3 };

// The code of a billable cell as core::billableWord reads it; any other text (NO, FALSE and F
// among them) gives 0. The validation refuses a word it does not read.
[[nodiscard]] int ReturnBillableStatus(const QString& text);

} // namespace hvn::txn
