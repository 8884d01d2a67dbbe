#pragma once
// The records an e-commerce import needs before its first row: the non-taxable tax code "Non"
// (US editions) and the discount, sales-tax, shipping and handling accounts and items named on
// the e-commerce page, whose names are copied into the shared values the sales writers read.
#include "lists/ListContext.h"

namespace hvn::lists {

void WriteSetupData(ListContext& cx);

} // namespace hvn::lists
