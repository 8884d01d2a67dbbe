#pragma once
// The row's "Currency" against the currency of the transaction's party or account in a
// multicurrency file. The cell reaches only a new party; a party on file keeps its own, and a
// transaction is in its party's currency, a check or card charge in its account's. A row naming
// another currency would be booked in that one at the row's rate: it is refused instead, naming
// both.
#include "txn/common/HeaderWork.h"

namespace hvn::txn {

// Success when the cell is blank, names the party's currency (by name or by code), or the party
// is not on file; a party without a currency of its own is in the home currency. `kind` is
// "Customer" or "Vendor".
[[nodiscard]] LineResult rowCurrencyOfParty(const HeaderWork& h, const QString& kind, const QString& party,
                                            const QString& cell);
// The same against an account: an account without a currency of its own is in the home one.
[[nodiscard]] LineResult rowCurrencyOfAccount(const HeaderWork& h, const QString& account, const QString& cell);

} // namespace hvn::txn

namespace hvn::objlib {
class CompanyFile;
class Record;
} // namespace hvn::objlib

namespace hvn::txn {

// The remark on a transaction the company file saved in another than the home currency at a rate
// its row did not give (the currency's rate on file, said so, else 1): the rate taken and the home total,
// in the user's number form. Empty when the row gave the rate or the transaction is in the home
// currency.
[[nodiscard]] QString unstatedRateRemark(objlib::CompanyFile& file, const objlib::Record& saved, bool rateGiven);

} // namespace hvn::txn
