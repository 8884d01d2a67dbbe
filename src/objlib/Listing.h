#pragma once
// A list's records or a kind's transactions as CSV with a header line, for people and tests
// to see what an import wrote.
#include <QString>

namespace hvn::objlib {

class CompanyFile;

// kind: a list or transaction kind ("Account", "Invoice") or its manager's name ("Accounts"),
// in any letter case. False with an error text for an unknown kind.
// Records with line lists (price levels, units, invoices...) give one line per line.
[[nodiscard]] bool listingCsv(CompanyFile& file, const QString& kind, QString* csv, QString* error);
// Every list and transaction kind with its display name, manager and number of records.
[[nodiscard]] QString kindsCsv(CompanyFile& file);

} // namespace hvn::objlib
