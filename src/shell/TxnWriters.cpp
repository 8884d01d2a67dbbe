/*
 * Holds the table that ties each transaction writer's name to its pass function and its spec.
 * plugTxnWriters walks it to register a callback per row, and txnWriterSpec searches it for the
 * spec of one name. Because both read the same rows, a writer is added for both in one place. Each
 * callback makes its own environment, so a validate pass and an import pass do not share one.
 */
#include "shell/TxnWriters.h"

#include "shell/ImportDispatch.h"
#include "txn/banking/BankingWriters.h"
#include "txn/banking/InventoryAdjustmentWriter.h"
#include "txn/banking/ReceivePaymentWriters.h"
#include "txn/banking/ReceivePayment2Writer.h"
#include "txn/banking/TimeWriter.h"
#include "txn/invoices/InvoiceWriter.h"
#include "txn/sales/CreditMemoWriter.h"
#include "txn/sales/StatementChargeWriter.h"
#include "txn/purchases/PurchaseWriters.h"
#include "txn/purchases/ReceiptWriters.h"
#include "txn/purchases/VendorWriters.h"
#include "txn/sales/SalesTxnWriters.h"

namespace hvn::shell {

namespace {

using Pass = bool (*)(txn::WriterEnv&, bool);

struct Plug {
    const char16_t* name;
    Pass pass;
    // A function rather than the spec itself, so the table can be constexpr and a spec is fetched
    // only when asked for.
    const txn::WriterSpec& (*spec)();
};

// One row per transaction writer, in the order of the type list.
constexpr Plug kPlugs[] = {
    {u"WriteInvoice", &txn::WriteInvoice, &txn::invoiceSpec},
    {u"WriteInvoiceCreditMemo", &txn::WriteInvoiceCreditMemo, &txn::invoiceCreditMemoSpec},
    {u"WriteInvoiceLinkSalesOrder", &txn::WriteInvoiceLinkSalesOrder, &txn::invoiceLinkSalesOrderSpec},
    {u"WriteEstimate", &txn::WriteEstimate, &txn::estimateSpec},
    {u"WriteSalesOrder", &txn::WriteSalesOrder, &txn::salesOrderSpec},
    {u"WriteSalesReceipt", &txn::WriteSalesReceipt, &txn::salesReceiptSpec},
    {u"WriteCreditMemo", &txn::WriteCreditMemo, &txn::creditMemoSpec},
    {u"WriteStatementCharge", &txn::WriteStatementCharge, &txn::statementChargeSpec},
    {u"WriteJournalEntry", &txn::WriteJournalEntry, &txn::journalEntrySpec},
    {u"WriteDeposit", &txn::WriteDeposit, &txn::depositSpec},
    {u"WriteBankStatement", &txn::WriteBankStatement, &txn::bankStatementSpec},
    {u"WriteCheck", &txn::WriteCheck, &txn::checkSpec},
    {u"WriteCheckEmployee", &txn::WriteCheckEmployee, &txn::employeeCheckSpec},
    {u"WriteCreditCardCharge", &txn::WriteCreditCardCharge, &txn::creditCardChargeSpec},
    {u"WriteCreditCardCredit", &txn::WriteCreditCardCredit, &txn::creditCardCreditSpec},
    {u"WriteBill", &txn::WriteBill, &txn::billSpec},
    {u"WriteVendorCredit", &txn::WriteVendorCredit, &txn::vendorCreditSpec},
    {u"WritePurchaseOrder", &txn::WritePurchaseOrder, &txn::purchaseOrderSpec},
    {u"WritePurchaseOrderBill", &txn::WritePurchaseOrderBill, &txn::purchaseOrderBillSpec},
    {u"WriteItemReceipt", &txn::WriteItemReceipt, &txn::itemReceiptSpec},
    {u"WriteItemReceiptBill", &txn::WriteItemReceiptBill, &txn::itemReceiptBillSpec},
    {u"WriteBillPayment", &txn::WriteBillPayment, &txn::billPaymentSpec},
    {u"WriteTimeTracking", &txn::WriteTimeTracking, &txn::timeTrackingSpec},
    {u"WriteInventoryAdjustment", &txn::WriteInventoryAdjustment, &txn::inventoryAdjustmentSpec},
    {u"WriteReceivePayment", &txn::WriteReceivePayment, &txn::receivePaymentSpec},
    {u"WriteReceivePayment3", &txn::WriteReceivePayment3, &txn::receivePayment3Spec},
    {u"WriteReceivePayment2", &txn::WriteReceivePayment2, &txn::receivePayment2Spec},
};

} // namespace

void plugTxnWriters(ImportDispatch& dispatch, const MakeWriterEnv& makeEnv)
{
    // makeEnv is copied into each callback because the Wizard constructor passes a local that is
    // gone by the time the passes run.
    for (const Plug& p : kPlugs)
        (void)dispatch.setWriter(QString::fromUtf16(p.name), [makeEnv, pass = p.pass](bool validate) {
            // Lives for this one call, and the writer gets it by reference, so nothing may keep a
            // pointer to it afterwards.
            txn::WriterEnv env = makeEnv();
            return pass(env, validate);
        });
}

// The pointer is to the object the spec function refers to; the caller does not own it.
const txn::WriterSpec* txnWriterSpec(const QString& writerName)
{
    // Compares the whole name, with case, so "WriteBill" does not match "WriteBillPayment", and
    // "WriteItemList" falls through to null.
    for (const Plug& p : kPlugs)
        if (writerName == QStringView(p.name))
            return &p.spec();
    return nullptr;
}

} // namespace hvn::shell
