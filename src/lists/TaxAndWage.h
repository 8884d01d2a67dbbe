#pragma once
// Find-or-create of the two item kinds the general item writers do not make: sales-tax items
// and payroll wage items.
#include "lists/ListContext.h"

namespace hvn::lists {

// True when the name is a sales-tax item or group, or was made one; False when an item of
// another kind has the name (the conflict box) or after a reported error.
[[nodiscard]] bool WriteSalesTaxItem(ListContext& cx, const QString& name);

// The library's wage-type code of a wage-type text: exact words, anything else 1.
[[nodiscard]] qint64 wageTypeCode(const QString& wageType);

// True when the wage item exists (names compared trimmed, letter case aside) or was made; an
// empty expense account becomes "Payroll Expenses", in the caller's variable too.
[[nodiscard]] bool WritePayrollItemWage(ListContext& cx, const QString& name, QString& expenseAccount,
                                        const QString& wageType);

} // namespace hvn::lists
