#include "shell/TxnWriters.h"

#include "shell/Wizard.h"
#include "shell/WizardWriterEnv.h"
#include "txn/banking/BankingWriters.h"
#include "txn/banking/InventoryAdjustmentWriter.h"
#include "txn/banking/ReceivePaymentWriters.h"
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

// One pass of a writer over the wizard's state and its transaction log.
bool runPass(Wizard& w, Pass pass, bool validate)
{
    txn::WriterEnv env = wizardWriterEnv(w);
    return pass(env, validate);
}

} // namespace

void plugTxnWriters(Wizard& wizard)
{
    struct Plug {
        const char16_t* name;
        Pass pass;
    };
    // One row per transaction writer, in the order of the type list.
    static constexpr Plug kPlugs[] = {
        {u"WriteInvoice", &txn::WriteInvoice},
        {u"WriteInvoiceCreditMemo", &txn::WriteInvoiceCreditMemo},
        {u"WriteInvoiceLinkSalesOrder", &txn::WriteInvoiceLinkSalesOrder},
        {u"WriteEstimate", &txn::WriteEstimate},
        {u"WriteSalesOrder", &txn::WriteSalesOrder},
        {u"WriteSalesReceipt", &txn::WriteSalesReceipt},
        {u"WriteCreditMemo", &txn::WriteCreditMemo},
        {u"WriteStatementCharge", &txn::WriteStatementCharge},
        {u"WriteJournalEntry", &txn::WriteJournalEntry},
        {u"WriteDeposit", &txn::WriteDeposit},
        {u"WriteBankStatement", &txn::WriteBankStatement},
        {u"WriteCheck", &txn::WriteCheck},
        {u"WriteCheckEmployee", &txn::WriteCheckEmployee},
        {u"WriteCreditCardCharge", &txn::WriteCreditCardCharge},
        {u"WriteCreditCardCredit", &txn::WriteCreditCardCredit},
        {u"WriteBill", &txn::WriteBill},
        {u"WriteVendorCredit", &txn::WriteVendorCredit},
        {u"WritePurchaseOrder", &txn::WritePurchaseOrder},
        {u"WritePurchaseOrderBill", &txn::WritePurchaseOrderBill},
        {u"WriteItemReceipt", &txn::WriteItemReceipt},
        {u"WriteItemReceiptBill", &txn::WriteItemReceiptBill},
        {u"WriteBillPayment", &txn::WriteBillPayment},
        {u"WriteTimeTracking", &txn::WriteTimeTracking},
        {u"WriteInventoryAdjustment", &txn::WriteInventoryAdjustment},
        {u"WriteReceivePayment", &txn::WriteReceivePayment},
        {u"WriteReceivePayment3", &txn::WriteReceivePayment3},
    };
    for (const Plug& p : kPlugs)
        (void)wizard.dispatch().setWriter(QString::fromUtf16(p.name), [&wizard, pass = p.pass](bool validate) {
            return runPass(wizard, pass, validate);
        });
}

} // namespace hvn::shell
