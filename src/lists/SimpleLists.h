#pragma once
// Find-or-create writers of the small lists an import row cites. Each takes one name (the
// caller's trimmed, non-empty cell) and reports its own failures; only WritePriceLevel answers.
#include "lists/ListContext.h"

namespace hvn::lists {

void WritePaymentMethod(ListContext& cx, const QString& name);
void WriteShipMethod(ListContext& cx, const QString& name);
// Takes every ":" out of the caller's variable first; the caller cites the changed text.
void WriteCustomerMessages(ListContext& cx, QString& name);
void WriteSalesTaxCode(ListContext& cx, const QString& code);
void WriteCustomerType(ListContext& cx, const QString& name);
void WriteVendorType(ListContext& cx, const QString& name);
void WriteCustomerJobType(ListContext& cx, const QString& name);
void WriteInventorySite(ListContext& cx, const QString& name);
// Full name with ":" levels, any depth.
void WriteClass(ListContext& cx, const QString& fullName);
// Terms match without regard to letter case, over both kinds of terms.
void WriteTerms(ListContext& cx, const QString& name);
// True when the price level exists; nothing is ever added.
[[nodiscard]] bool WritePriceLevel(ListContext& cx, const QString& name);

} // namespace hvn::lists
