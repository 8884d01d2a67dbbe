#pragma once
// Find-or-create writers of the chart of accounts, and the checks that an import of invoices
// or bills has an accounts-receivable or accounts-payable account to post to.
#include "lists/ListContext.h"

namespace hvn::lists {

// Account type codes 1 to 15 as objlib::AccountTypeCode gives them.
void WriteBankAccount(ListContext& cx, const QString& fullName);
void WriteExpenseAccount(ListContext& cx, const QString& fullName);
// The whole text is one name, colons included.
void WriteCreditCardAccount(ListContext& cx, const QString& name);
// An existing account of another type gets the type-mismatch box; nothing is created.
void WriteARAccount(ListContext& cx, const QString& name);
void WriteAPAccount(ListContext& cx, const QString& name);
// Any type, levels made one by one; an inactive account is made active (library 3.0 on).
[[nodiscard]] bool WriteAccount(ListContext& cx, int accountType, const QString& fullName);

// "Accounts Receivable" / "Accounts Payable" made when the company has no account of the type.
[[nodiscard]] bool checkARAccount(ListContext& cx);
[[nodiscard]] bool checkAPAccount(ListContext& cx);

} // namespace hvn::lists
