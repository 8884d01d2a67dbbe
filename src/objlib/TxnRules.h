#pragma once
// What Save computes on a transaction: line amounts, totals, the open balance, the date and
// the auto-assigned reference number.
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"
#include <QSet>

namespace hvn::objlib {
class CompanyFile;
class LineItems;
} // namespace hvn::objlib

namespace hvn::objlib::TxnRules {

// Amount = Quantity x Rate (Rate alone counts once) when the amount is not given; a rate is
// derived from a given amount and quantity; the item's price or cost fills a missing rate, each
// line's item found through `items`.
// Amounts are stored in cents. Answers why a line's amount is outside the money range, or why a
// group line's members cannot take the amount it gives, else "".
[[nodiscard]] QString computeLines(Record& rec, Db& db, LineItems& items);
// Subtotal, TotalAmount and the kind's balance member; answers why a sum leaves the money
// range, else "".
[[nodiscard]] QString computeTotals(Record& rec);
// The IsDebit lines sum to the other lines (journal entries).
[[nodiscard]] bool balanced(const Record& rec);
// Why a journal entry's debits or credits leave the money range, else "".
[[nodiscard]] QString journalRange(const Record& rec);
// A transaction with an open balance; kinds without a balance count as open.
[[nodiscard]] bool isOpen(const Record& rec);
// The item of that full name as a line sees it; nothing when it is not on file.
[[nodiscard]] std::optional<LineItemInfo> itemInfo(Db& db, const QString& itemName);
// TxnDate today when unset.
void defaultDate(Record& rec);
// DueDate from the standard terms' days after TxnDate, when unset.
void defaultDueDate(Record& rec, Db& db);
// The account a kind's references are numbers within (a check number within its bank account,
// a card charge's within its card account); empty where the reference alone is the key.
[[nodiscard]] const QString& keyAccountMember(const TxnKindDef& def);
// The stored transaction is of the record's account where the kind keys its references by
// account (a check of the same bank account); a record without an account matches any.
[[nodiscard]] bool sameKeyAccount(const TxnKindDef& def, const Record& rec, const Record& stored);
// No transaction of the record's reference (and party, and account for a kind keyed so) is on
// file besides the ones named. A
// payment without a reference is new unless one of the same party, date, total and
// applications is on file.
[[nodiscard]] bool refIsNew(const Record& rec, Db& db, bool samePartyOnly, const QSet<QString>& besides = {});
// Numbers the transaction when its RefNumber is unset and auto-assign is on.
[[nodiscard]] bool assignRef(Record& rec, CompanyFile& cf, bool autoAssign);
// Moves the kind's next number past a numeric reference just saved.
[[nodiscard]] bool noteRef(const Record& rec, CompanyFile& cf);

} // namespace hvn::objlib::TxnRules
