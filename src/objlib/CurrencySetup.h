#pragma once
// What a user gives the currencies of a multicurrency company file before importing into it: an
// account's currency and a currency's exchange rate on file (`companyfile currency` and
// `companyfile exchange-rate`).
#include "objlib/Preferences.h"
#include "objlib/store/Db.h"
#include <QString>

namespace hvn::objlib::CurrencyRules {

// Gives a bank, credit card, A/R or A/P account on file a currency on file (its name or code, any
// letter case), as a user does before anything is on file in the account: one that transactions
// cite keeps its own, the file's default A/R and A/P accounts keep the home currency, and an
// account of another type takes none. False with the reason otherwise.
[[nodiscard]] bool setAccountCurrency(Db& db, const CompanyFileFacts& facts, const QString& account, const QString& currency,
                                      QString* error);
// Gives a currency on file (its name or code, any letter case) the exchange rate a transaction in
// it takes when it gives none, in the home currency per unit. Refused outside multicurrency files,
// for the home currency and for a rate that is no number above 0; false with the reason.
[[nodiscard]] bool setCurrencyRate(Db& db, const CompanyFileFacts& facts, const QString& currency, double rate,
                                   QString* error);

} // namespace hvn::objlib::CurrencyRules
