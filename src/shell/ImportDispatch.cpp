/*
 * Maps an import type text to its writer and number of passes. The constructor copies the fixed
 * table into entries without functions, setWriter fills them in by writer name, and find picks an
 * entry by type text and the two payment flags. An entry can be found while its writer is still
 * empty, so a caller has to test the writer before running it.
 */
#include "shell/ImportDispatch.h"

namespace hvn::shell {
namespace {

// The writer name is the key setWriter looks for. It stops at the first match, so a name used in
// two rows would leave the second without a function.
struct Row {
    const char16_t* type;
    const char16_t* writer;
    Passes passes;
    PaymentVariant variant;
};

constexpr Passes T = Passes::Two;
constexpr Passes O = Passes::One;
constexpr PaymentVariant A = PaymentVariant::Any;

// The four one-pass writers that take the flag get it as false; to the table they are one pass.
constexpr Row kRows[] = {
    {u"Invoice", u"WriteInvoice", T, A},
    {u"Invoice Credit Memo", u"WriteInvoiceCreditMemo", T, A},
    {u"Invoice Link Sales Order", u"WriteInvoiceLinkSalesOrder", T, A},
    {u"Estimate", u"WriteEstimate", T, A},
    {u"Sales Order", u"WriteSalesOrder", T, A},
    {u"Sales Receipt", u"WriteSalesReceipt", T, A},
    {u"Credit Memo", u"WriteCreditMemo", T, A},
    {u"Statement Charge", u"WriteStatementCharge", T, A},
    {u"Check", u"WriteCheck", T, A},
    {u"Check (Employee)", u"WriteCheckEmployee", T, A},
    {u"Credit Card Charge", u"WriteCreditCardCharge", T, A},
    {u"Credit Card Credit", u"WriteCreditCardCredit", T, A},
    {u"Bill", u"WriteBill", T, A},
    {u"Vendor Credit", u"WriteVendorCredit", T, A},
    {u"Purchase Order", u"WritePurchaseOrder", T, A},
    {u"Purchase Order with Bill", u"WritePurchaseOrderBill", T, A},
    {u"Item Receipt", u"WriteItemReceipt", T, A},
    {u"Item Receipt w/Bill", u"WriteItemReceiptBill", T, A},
    {u"Bill Payment", u"WriteBillPayment", T, A},
    {u"Journal Entry", u"WriteJournalEntry", T, A},
    {u"Deposit", u"WriteDeposit", T, A},
    {u"Receive Payment", u"WriteReceivePayment2", O, PaymentVariant::RecPay2},
    {u"Receive Payment", u"WriteReceivePayment3", T, PaymentVariant::RecPay3},
    {u"Receive Payment", u"WriteReceivePayment", T, PaymentVariant::Plain},
    {u"Time Tracking", u"WriteTimeTracking", T, A},
    {u"Inventory Adjustment", u"WriteInventoryAdjustment", T, A},
    {u"Bank Statement", u"WriteBankStatement", T, A},
    {u"Account List", u"WriteAccountList", O, A},
    {u"Class List", u"WriteClassList", O, A},
    {u"Customer List", u"WriteCustomerList", O, A},
    {u"Employee List", u"WriteEmployeeList", O, A},
    {u"Item List", u"WriteItemList", O, A},
    {u"Other Name List", u"WriteOtherNameList", O, A},
    {u"Price Level List", u"WritePriceLevelList", O, A},
    {u"Vendor List", u"WriteVendorList", O, A},
    {u"Item Assembly", u"WriteItemAssy", O, A},
    {u"Item Group", u"WriteItemGroup", O, A},
    {u"Item Fixed Asset", u"WriteItemFixedAsset", O, A},
};

// For each pair of flags exactly one of the three payment variants fits, with recPay2 winning when
// both are set. The order of the "Receive Payment" rows in the table therefore doesn't matter.
bool variantFits(PaymentVariant v, bool recPay2, bool recPay3)
{
    switch (v) {
    case PaymentVariant::Any: return true;
    case PaymentVariant::RecPay2: return recPay2;
    case PaymentVariant::RecPay3: return recPay3 && !recPay2;
    case PaymentVariant::Plain: return !recPay2 && !recPay3;
    }
    return false;
}

} // namespace

ImportDispatch::ImportDispatch()
{
    for (const Row& r : kRows)
        m_entries.push_back(
            DispatchEntry{QString::fromUtf16(r.type), QString::fromUtf16(r.writer), r.passes, r.variant, {}});
}

bool ImportDispatch::setWriter(const QString& writerName, Writer writer)
{
    for (DispatchEntry& e : m_entries)
        if (e.writerName == writerName) {
            // Registering the same name again replaces the earlier function.
            e.writer = std::move(writer);
            return true;
        }
    return false;
}

const DispatchEntry* ImportDispatch::find(const QString& typeText, bool recPay2, bool recPay3) const
{
    // "Receive Payment" with only recPay3 set gives WriteReceivePayment3 with two passes; with
    // recPay2 set it gives WriteReceivePayment2 with one. Rows marked Any ignore the flags.
    for (const DispatchEntry& e : m_entries)
        if (e.typeText == typeText && variantFits(e.variant, recPay2, recPay3))
            return &e;
    return nullptr;
}

QString notAvailableText(const QString& typeText)
{
    return QStringLiteral("Importing %1 is not available in this version.").arg(typeText);
}

} // namespace hvn::shell
