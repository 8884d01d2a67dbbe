#pragma once
// What a new company of each edition holds beside its chart of accounts: its everyday tax
// codes and, with units of measure on, the usual unit-of-measure sets.
#include "objlib/store/Db.h"
#include "objlib/Preferences.h"

namespace hvn::objlib {

// The edition's tax codes: "Tax" and "Non" in the US sales-tax-code list, the VAT, GST and
// HST codes with their rates in the tax-code list of the other editions; in a US file, also the
// everyday sales-tax item with its rate.
[[nodiscard]] bool seedTaxCodes(Db& db, const CompanyFileFacts& facts);
// Count, weight, length, volume, area and time, each a base unit with its related units.
[[nodiscard]] bool seedUnitSets(Db& db);

} // namespace hvn::objlib
