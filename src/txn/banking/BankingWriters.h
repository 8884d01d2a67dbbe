#pragma once
// The banking writers on the one writer frame: deposits (one per reference, a line per row),
// journal entries (a line per row, balanced to the offset account when they must be) and bank
// statements (a deposit or a check per row, by the sign of its amount).
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& depositSpec();
[[nodiscard]] const WriterSpec& journalEntrySpec();
[[nodiscard]] const WriterSpec& bankStatementSpec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteDeposit(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteJournalEntry(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteBankStatement(WriterEnv& env, bool bValidate);

// What the journal writer reads of an amount cell: no amount, an amount, or a text that does
// not convert. "$" signs are dropped; "", "0", "0.00", "0.0" and ".00" are no amount.
struct JournalAmount {
    enum class Kind { None, Amount, NotANumber } kind = Kind::None;
    core::Money value;
};
[[nodiscard]] JournalAmount journalAmount(const QString& cell);

// The text of the balancing row's amount: plain decimals, no grouping, no trailing zeros.
[[nodiscard]] QString offsetAmountText(core::Money amount);

} // namespace hvn::txn
