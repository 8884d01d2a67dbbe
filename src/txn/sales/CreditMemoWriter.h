#pragma once
// The credit-memo writer: the frame's table for credit memos, with its header step (the first
// row of each credit memo) and its line step (one item line per row, one layout only). The
// steps are public so that a writer of mixed invoices and credit memos fills its credit memos
// the same way.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& creditMemoSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteCreditMemo(WriterEnv& env, bool bValidate);

// The header of a new credit memo from the first row of its group.
[[nodiscard]] LineResult creditMemoHeader(WriterPass& pass, TxnDraft& draft, int row);
// The item line of a row.
[[nodiscard]] LineResult creditMemoLine(WriterPass& pass, TxnDraft& draft, int row);

} // namespace hvn::txn
