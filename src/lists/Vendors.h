#pragma once
// Find-or-create writers of vendors and other names. Names are taken whole: a ":" is no level.
#include "lists/ListContext.h"
#include "lists/RowValues.h"

namespace hvn::lists {

// Answers the vendor's full name; after a failure an empty text or NameClashText.
[[nodiscard]] QString WriteVendor(ListContext& cx, const QString& name, const VendorValues& v);
// Answers the other name's full name, an empty text after a failure (a clash is reported, not
// answered). The currency and address line 5 are not used.
[[nodiscard]] QString WriteOtherName(ListContext& cx, const QString& name, const VendorValues& v);

} // namespace hvn::lists
