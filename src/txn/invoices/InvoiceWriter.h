#pragma once
// The invoice writer: the frame's table for invoices, its header step (the first row of each
// invoice) and its line step (one item line per row).
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

// The frame's table for "Invoice".
[[nodiscard]] const WriterSpec& invoiceSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteInvoice(WriterEnv& env, bool bValidate);

// The header of a new invoice from the first row of its group.
[[nodiscard]] LineResult invoiceHeader(WriterPass& pass, TxnDraft& draft, int row);
// The item line of a row (and, with the e-commerce column layout, its numbered item lines).
[[nodiscard]] LineResult invoiceLine(WriterPass& pass, TxnDraft& draft, int row);

} // namespace hvn::txn
