#pragma once
// What the company file asks of accounts: each account member takes accounts of the types the
// package allows there, an account number names one account, and a sub-account has its
// parent's type. Payments stay in the A/R or A/P account of what they pay.
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/Record.h"

namespace hvn::objlib::AccountRules {

// "Accounts Payable" for 1 ... "Other Income" for 15; the number as text for any other value.
[[nodiscard]] QString typeText(qint64 type);
// The types a member of that shape (a transaction kind, or a line's shape) may cite, one bit per
// type code; 0 when any type will do.
[[nodiscard]] unsigned allowedTypes(QStringView shape, QStringView member);
// Whether the member takes the account, by its type.
[[nodiscard]] bool takes(const ListRow& account, QStringView shape, QStringView member);
// Refuses the cited account when its type is not one the member takes; `owner` names what
// cites it in the message ("Bill", "Check ExpenseLine line 2").
void checkCited(const ListRow& account, QStringView shape, QStringView member, const QString& owner, ErrorList& out);
// An account about to be saved under that full name: its number used by no other account, its
// type that of its parent.
void checkAccount(Db& db, const Record& account, const QString& fullName, ErrorList& out);
// The account a member names, or the file's default account of the member's type (the first
// active one made) when it names none; empty for a member that is no A/R or A/P account.
[[nodiscard]] QString ledgerAccount(Db& db, const MemberSet& set, QStringView member);
// The file's default A/R or A/P account (by type code): the first active one made.
[[nodiscard]] QString defaultLedger(Db& db, int type);

} // namespace hvn::objlib::AccountRules
