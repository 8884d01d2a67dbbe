#pragma once
// Currencies in a multicurrency company file. A customer or vendor in a currency has an A/R or
// A/P account in that currency, made when none is on file. Every transaction of a kind that keeps
// a currency is in the currency one rule gives: a check's, card charge's or credit's or
// deposit's account's, a journal entry's own or its first line's in another, a customer's or
// vendor's own, else the home currency. It keeps that currency, its exchange rate (home currency
// per unit) and its total in the home currency, whatever the row said; its A/R or A/P account is
// in the same currency, its bank or deposit account in it or in the home one.
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/Preferences.h"
#include "objlib/records/Record.h"
#include <QStringList>
#include <optional>

namespace hvn::objlib::CurrencyRules {

// "US Dollar", "Canadian Dollar", "British Pound Sterling" or "Australian Dollar".
[[nodiscard]] QString homeCurrency(const QString& country);
// The exchange rate on file of a currency (by name); nothing when it has none.
[[nodiscard]] std::optional<double> rateOnFile(Db& db, const QString& currency);
// The refusal of a transaction that gives no exchange rate, in another than the home currency,
// whose currency has no rate on file; empty otherwise, and outside multicurrency files.
[[nodiscard]] QString missingRate(Db& db, const CompanyFileFacts& facts, const Record& rec);
// Inside the save of a customer or vendor: its A/R or A/P account in its currency, found or
// made. Nothing to do outside multicurrency files or for a party without a currency.
[[nodiscard]] bool ensureLedger(Db& db, const CompanyFileFacts& facts, const Record& party);
// The currency a customer or vendor deals in: its own, a job's customer's when the job has none,
// else the home currency. Empty outside multicurrency files.
[[nodiscard]] QString partyCurrency(Db& db, const CompanyFileFacts& facts, const QString& kind, const QString& fullName);
// The currency the rule gives a transaction as it stands; empty outside multicurrency files, for a
// kind that keeps none, and while the account that decides it is not on file.
[[nodiscard]] QString txnCurrency(Db& db, const CompanyFileFacts& facts, const Record& rec);
// The currency of an account: its own, else the home currency. Empty outside multicurrency files
// and for an account not on file.
[[nodiscard]] QString accountCurrency(Db& db, const CompanyFileFacts& facts, const QString& account);
// Refusals of a transaction whose currency, exchange rate or A/R or A/P account does not agree
// with its party's currency; a party without a currency of its own is in the home currency.
// Checks, card charges and credits and deposits are in their account's currency, their payee
// too; the A/R and A/P lines of a journal entry, deposit or expense lines, their names, and
// their accounts in another than the home currency are in the transaction's; a bank or deposit
// account in a third currency is refused by name. Writes nothing.
void vet(Db& db, const CompanyFileFacts& facts, const Record& rec, ErrorList& out);
// The transaction as its links and payments are checked: with its A/R or A/P account in its
// currency when it names none and one is on file; nothing when it reads as it is.
[[nodiscard]] RecordPtr withLedger(Db& db, const CompanyFileFacts& facts, const Record& rec);
// Inside the save, before a payment applies itself: the same account given to the payment, so
// it chooses among what is open in its own currency's A/R or A/P account.
void takeLedger(Db& db, const CompanyFileFacts& facts, Record& rec);
// Inside the save, once the totals are known: the currency, the exchange rate, the total in the
// home currency, a payment's exchange difference and the A/R or A/P account in the currency (made
// when none is on file). Outside it (`saving` false: a form's update) the first three alone.
[[nodiscard]] bool settle(Db& db, const CompanyFileFacts& facts, Record& rec, bool saving = true);
// For a file of a form whose transactions kept no currency, rate or home total, or not each: every
// stored transaction of a kind that keeps a currency given them as its save gives them now, a
// payment's exchange difference apart (settleOlderPayments). One whose currency cannot be told
// (its account not on file, its rule refused, a foreign one without a rate of its own or on file)
// is left as it was and named in `untold` with why.
[[nodiscard]] bool settleOlderTransactions(Db& db, const CompanyFileFacts& facts, QStringList* untold);

} // namespace hvn::objlib::CurrencyRules
