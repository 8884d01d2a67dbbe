#pragma once
// Which name list (vendors, customers, other names, employees) already holds a name. Only
// reads; lists are asked in a fixed order and the first that holds the name answers.
#include "lists/ListContext.h"

namespace hvn::lists {

[[nodiscard]] bool CheckEntity(ListContext& cx, const QString& name);
// Vendors, other names and employees only.
[[nodiscard]] bool CheckEntityNoCustomer(ListContext& cx, const QString& name);
// "Vendor", "Customer", "OtherName" or "Employee"; empty when no list holds the name.
[[nodiscard]] QString CheckEntityRetType(ListContext& cx, const QString& name);

} // namespace hvn::lists
