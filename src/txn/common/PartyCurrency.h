#pragma once
// The row's "Currency" against the currency of the transaction's party or account in a
// multicurrency file. The cell reaches only a new party; a party on file keeps its own, and a
// transaction is in its party's currency, a check or card charge in its account's. A row naming
// another currency would be booked in that one at the row's rate: it is refused instead, naming
// both.
#include "txn/common/SalesHeader.h"

namespace hvn::txn {

// Success when the cell is blank, names the party's currency (by name or by code), or the party
// is not on file; a party without a currency of its own is in the home currency. `kind` is
// "Customer" or "Vendor".
[[nodiscard]] LineResult rowCurrencyOfParty(const HeaderWork& h, const QString& kind, const QString& party,
                                            const QString& cell);
// The same against an account: an account without a currency of its own is in the home one.
[[nodiscard]] LineResult rowCurrencyOfAccount(const HeaderWork& h, const QString& account, const QString& cell);

} // namespace hvn::txn
