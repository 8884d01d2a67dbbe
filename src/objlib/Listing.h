#pragma once
// A list's records or a kind's transactions as CSV with a header line, for people and tests
// to see what an import wrote. Transactions give one line per item or expense line.
#include <QString>

namespace hvn::objlib {

class CompanyFile;

// kind: a list or transaction kind ("Account", "Invoice") or its manager's name ("Accounts"),
// in any letter case. False with an error text for an unknown kind.
[[nodiscard]] bool listingCsv(CompanyFile& file, const QString& kind, QString* csv, QString* error);

} // namespace hvn::objlib
