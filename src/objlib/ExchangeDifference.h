#pragma once
// The exchange difference of a payment in another currency than the home one, at another rate than
// what it pays: booked to the exchange account, so the home-currency A/R or A/P clears.
#include "core/Numbers.h"
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"

namespace hvn::objlib::CurrencyRules {

// What each application clears at the rate of what it pays, and the difference from what the
// payment brought (`received`) or cost at its own rate, `paidHome`; false when a figure is out of
// range or the exchange account cannot be made.
[[nodiscard]] bool settleExchange(Db& db, bool received, core::Money paidHome, Record& rec);
// For a file of a form whose payments in another currency kept no home amount: each such payment,
// in the order saved, settled as its save settles it now against what it paid as that stood
// before it, and what it paid clearing those home amounts. `home` is the home currency.
[[nodiscard]] bool settleOlderPayments(Db& db, const QString& home);

} // namespace hvn::objlib::CurrencyRules
