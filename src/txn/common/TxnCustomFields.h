#pragma once
// Header and item-line custom fields of a saved transaction: the "cfc-" (purchase orders:
// "cfv-") columns of the transaction's rows go to the header, the "cfi-" columns of a row to the
// item line that row produced.
#include "txn/common/LineContext.h"

namespace hvn::txn {

inline constexpr int kCustomFieldLength = 30;

// A cell as stored: trimmed, then cut to its first 30 characters (never inside a character).
[[nodiscard]] QString customFieldValue(const QString& cell);

// For a transaction just saved (its record carries the TxnID): reloads it, sets the header
// fields from its rows (top to bottom; an empty cell never clears a value) and each row's item
// fields on the first item line that came from that row, then stores them all at once. The
// frame calls it in the import pass when the custom-field option is on. A row with item values
// but no line of its own, or a reload that does not match the draft, fails and stores nothing.
[[nodiscard]] LineResult writeCustomFields(const TxnDraft& draft, const core::Grid& fg3, const std::vector<int>& rows,
                                           LineContext& ctx);

} // namespace hvn::txn
