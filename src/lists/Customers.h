#pragma once
// Find-or-create writers of customers and jobs ("A:B:C", every missing level made under the
// one above). Both answer a clash with another name list with NameClashText; the callers then
// retry with writeWithClashRetries.
#include "lists/ListContext.h"
#include "lists/RowValues.h"
#include "objlib/records/Record.h"

namespace hvn::lists {

// The customer of a sales row, with its details: a new customer is filled from the row, an
// existing one too unless "Do not update addresses on existing QuickBooks List Items" is
// ticked. Answers the full name; after a failure an empty text or NameClashText.
[[nodiscard]] QString WriteCustomer(ListContext& cx, const QString& name, const CustomerValues& v);
// Fills a level WriteCustomer has just added (CUSTOMER_FILL_PARENT); the caller saves it.
void WriteCustomerFillParent(ListContext& cx, objlib::Record& customer, const CustomerValues& v);
// A customer named without details: made when missing, made active when inactive.
[[nodiscard]] QString WriteCustomerName(ListContext& cx, const QString& name);

} // namespace hvn::lists
