#pragma once
// The account, employee, customer and vendor cross-reference tables: loaded from the company
// file when the merge asks, then used to turn a file's description, account number or
// employee number into the name the company file uses (or, for "do not add" options, to
// confirm that a name exists and give it as the company file spells it).
//
//   CrossReference x(ctx, options);
//   if (switches.hasExact("SMALL_QUERY") ? x.GetCustNameAcctMap_A_Z() : x.GetCustNameAcctMap())
//       name = x.GetCustNameFromArray(cell, 1);
//
// Tables: accounts (0 full name, 1 description, 2 account number), employees (0 full name,
// 1 account number), customers and vendors (0 full name, 1 account number). Accounts and
// employees compare in lower case, customers and vendors in upper case; the first match wins.
#include "session/SessionContext.h"
#include "session/XRefTable.h"

namespace hvn::settings {
struct Options;
}

namespace hvn::session {

class CrossReference {
public:
    CrossReference(SessionContext ctx, const settings::Options& options);

    // Each load replaces its table; False after an error it has reported, with the rows
    // stored before it kept.
    [[nodiscard]] bool GetAccountXRefFieldMap();
    [[nodiscard]] bool GetAccountXRefFieldMap_A_Z();
    [[nodiscard]] bool GetEmployeeXRefFieldMap();
    [[nodiscard]] bool GetCustNameAcctMap();
    [[nodiscard]] bool GetCustNameAcctMap_A_Z();
    [[nodiscard]] bool GetVendNameAcctMap();
    [[nodiscard]] bool GetVendNameAcctMap_A_Z();

    // The full name (accounts: the account number when returnNumber) of the first row whose
    // column field matches; empty text when none does. field is text for accounts ("0".."3").
    [[nodiscard]] QString GetAccountFieldFromArray(const QString& value, const QString& field, bool returnNumber);
    [[nodiscard]] QString GetEmployeeFieldFromArray(const QString& value, int field);
    [[nodiscard]] QString GetCustNameFromArray(const QString& value, int field);
    [[nodiscard]] QString GetVendNameFromArray(const QString& value, int field);

    // The tables themselves, for other loaders (the alias lists) and for adapters.
    XRefTable& accounts() { return m_accounts; }
    XRefTable& employees() { return m_employees; }
    XRefTable& customers() { return m_customers; }
    XRefTable& vendors() { return m_vendors; }

private:
    struct NameList;
    [[nodiscard]] bool loadNames(const NameList& list);
    [[nodiscard]] bool loadNamesByRanges(const NameList& list);
    [[nodiscard]] QString lookup(const XRefTable& table, const QString& value, int field, int resultColumn,
                                 const QString& function);

    SessionContext m_ctx;
    const settings::Options& m_options;
    XRefTable m_accounts{4};
    XRefTable m_employees{4};
    XRefTable m_customers{2};
    XRefTable m_vendors{2};
};

} // namespace hvn::session
