#pragma once
// The invoice writers: the frame's table for invoices, its header step (the first row of each
// invoice) and its line step (one item line per row); the mixed invoice and credit-memo writer
// and the writer of invoices linked to sales orders, whose tables are the invoice's, changed
// where those kinds differ.
#include "txn/common/SalesHeader.h"
#include "txn/common/SalesLines.h"

#include <span>
#include <vector>

namespace hvn::txn {

// The frame's table for "Invoice".
[[nodiscard]] const WriterSpec& invoiceSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteInvoice(WriterEnv& env, bool bValidate);

// The header of a new invoice from the first row of its group.
[[nodiscard]] LineResult invoiceHeader(WriterPass& pass, TxnDraft& draft, int row);
// The item line of a row (and, with the e-commerce column layout, its numbered item lines).
[[nodiscard]] LineResult invoiceLine(WriterPass& pass, TxnDraft& draft, int row);
// The invoice's header and line steps, in order, for the writers built on them.
[[nodiscard]] std::span<const HeaderStep> invoiceHeaderSteps();
[[nodiscard]] std::span<const LineStep> invoiceLineSteps();
// The invoice's line steps less the one numbered `step`.
[[nodiscard]] std::vector<LineStep> invoiceLineStepsWithout(int step);

// "Invoice Credit Memo": a row's "Transaction Type (I/C)" makes it a credit-memo row (first
// letter C) or an invoice row; the reference and that letter group the rows.
[[nodiscard]] const WriterSpec& invoiceCreditMemoSpec();
[[nodiscard]] bool WriteInvoiceCreditMemo(WriterEnv& env, bool bValidate);

// "Invoice Link Sales Order": every row's line is tied to the line of its item on the sales
// order the row names, or taken out again with the reason as the row's status.
[[nodiscard]] const WriterSpec& invoiceLinkSalesOrderSpec();
[[nodiscard]] bool WriteInvoiceLinkSalesOrder(WriterEnv& env, bool bValidate);

// The reasons a row's line is not linked.
inline const QString kSalesOrderNotFound = QStringLiteral("Sales Order Not Found");
inline const QString kCustomerMismatch = QStringLiteral("Invoice customer doesn't match sales order customer");
inline const QString kMatchingItemNotFound = QStringLiteral("Sales Order Matching Item Not Found");
inline const QString kQuantityExceeds = QStringLiteral("Quantity Exceeds Sales Order");
// Linked, a negative quantity would unbalance the order's filled quantity.
inline const QString kNegativeQuantity = QStringLiteral("Negative Quantity Cannot Draw On Sales Order");

} // namespace hvn::txn
