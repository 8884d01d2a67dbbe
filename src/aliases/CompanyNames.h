#pragma once
// The company's payees (customers, employees, other names, vendors, in that order) and
// accounts that the alias window offers. They live in tables of their own, so a load leaves
// the merge's cross-reference tables alone. "/SMALL_QUERY" reads every list in name slices.
#include "session/SessionContext.h"

#include <QString>
#include <vector>

namespace hvn::aliases {

struct AliasPayee {
    QString name;
    QString kind; // "Customer", "Employee", "OtherName" or "Vendor"
};
struct AliasAccount {
    QString name;
    QString type; // the library's display text of the account type
};

struct CompanyNames {
    std::vector<AliasPayee> AliasPayees;
    std::vector<AliasAccount> AliasAccounts;
};

// Reads the five lists and replaces names whole. False after an error it has reported;
// names then keep what the previous load gave.
[[nodiscard]] bool LoadAliasLists(const session::SessionContext& cx, bool smallQuery, CompanyNames& names);

} // namespace hvn::aliases
