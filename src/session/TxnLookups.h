#pragma once
// Lookups the transaction writers make while they assemble a transaction: is the reference
// number already in the company file, which A/R account goes with a customer's currency, and
// what price a customer's price level gives an item. Nothing is kept between calls.
#include "objlib/records/ErrorList.h"
#include <QSet>
#include <QString>
#include <optional>

namespace hvn::session {

struct SessionContext;

// True when the company file holds a transaction of the type with that reference number (for
// bills of that vendor, case counting; for received payments and statement charges of that
// customer, case ignored; for bill payments of that payee when one is given, case ignored);
// every other type matches by the reference alone. The type is txnType unless it is blank, then
// the import type. A blank reference number is never looked up. A failed query answers False
// with *error set, for the writer to report. The transactions named in `besides` do not count
// (what this import saved). A check number is a number within its bank account (a card
// charge's within its card account): given an account, only its transactions count.
[[nodiscard]] bool IsExistingTxn(SessionContext& ctx, const QString& refNum, const QString& entity, const QString& txnType,
                                 const QString& importType, objlib::Error* error = nullptr,
                                 const QSet<QString>& besides = {}, const QString& account = {});

// The type's duplicates are told apart by their party as well as their reference.
[[nodiscard]] bool existingTxnByParty(const QString& txnType, const QString& importType);

// Full name of the first accounts-receivable account in the customer's currency; empty when
// the customer or its currency is missing or nothing matches.
[[nodiscard]] QString GetARAccount(SessionContext& ctx, const QString& customer);

// The price the customer's price level gives the item, as text ("90", "22.48875"); empty
// when the customer, its level or the item's entry is missing.
[[nodiscard]] QString RetrievePriceLevelPrice(SessionContext& ctx, const QString& customer, const QString& item,
                                              double basePrice);

} // namespace hvn::session
