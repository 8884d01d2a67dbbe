/*
 * Holds the fixed table behind the import-type combo and answers lookups on it. A start-up flag
 * set filters the table into the entries shown, and the text the user picks leads back through the
 * same table to the ListId of its field list. A second table turns a ListId into its name. Both
 * tables are constant, so the functions keep no state and may be called in any order.
 */
#include "mapping/ImportTypes.h"

namespace hvn::mapping {

namespace {

using L = ListId;
// The row order is the combo order, and the text is also the key listOf compares, so changing a
// text changes what callers must pass. Two rows may share a list: "Check" and "Check (Employee)"
// both use L::Check. With fewer than 37 rows the array would still compile, its last rows having a
// null text and Listed::Always.
constexpr std::array<ImportType, 37> kTypes{{
    {"Bank Statement", L::BankStatement, Listed::Always},
    {"Bill", L::Bill, Listed::Always},
    {"Bill Payment", L::BillPayment, Listed::Always},
    {"Check", L::Check, Listed::Always},
    {"Check (Employee)", L::Check, Listed::EmplCheck},
    {"Credit Card Charge", L::CreditCardCharge, Listed::Always},
    {"Credit Card Credit", L::CreditCardCredit, Listed::Always},
    {"Credit Memo", L::CreditMemo, Listed::Always},
    {"Deposit", L::Deposit, Listed::Always},
    {"Estimate", L::Estimate, Listed::Always},
    {"Inventory Adjustment", L::InventoryAdjustment, Listed::Always},
    {"Invoice", L::Invoice, Listed::Always},
    {"Invoice Credit Memo", L::InvoiceCreditMemo, Listed::InvoiceCreditMemo},
    {"Invoice Link Sales Order", L::InvoiceLinkSalesOrder, Listed::InvoiceSO},
    {"Item Receipt", L::ItemReceipt, Listed::Always},
    {"Item Receipt w/Bill", L::ItemReceiptBill, Listed::Always},
    {"Journal Entry", L::JournalEntry, Listed::Always},
    {"Purchase Order", L::PurchaseOrder, Listed::Always},
    {"Purchase Order with Bill", L::PurchaseOrderBill, Listed::POBill},
    {"Receive Payment", L::ReceivePayment, Listed::Always},
    {"Sales Order", L::SalesOrder, Listed::Always},
    {"Sales Receipt", L::SalesReceipt, Listed::Always},
    {"Statement Charge", L::StatementCharge, Listed::Always},
    {"Time Tracking", L::TimeTracking, Listed::Always},
    {"Vendor Credit", L::VendorCredit, Listed::Always},
    {"--------- Lists ---------", std::nullopt, Listed::Always},
    {"Account List", L::AccountList, Listed::Always},
    {"Class List", L::ClassList, Listed::Always},
    {"Customer List", L::CustomerList, Listed::Always},
    {"Employee List", L::EmployeeList, Listed::Always},
    {"Item Assembly", L::ItemAssembly, Listed::Always},
    {"Item Fixed Asset", L::ItemFixedAsset, Listed::Always},
    {"Item Group", L::ItemGroup, Listed::Always},
    {"Item List", L::ItemList, Listed::Always},
    {"Other Name List", L::OtherNameList, Listed::Always},
    {"Price Level List", L::PriceLevelList, Listed::Always},
    {"Vendor List", L::VendorList, Listed::Always},
}};

// Indexed by the number of the ListId, so the order must follow the enum, not the combo:
// SalesReceipt is 0 and names the first entry. A list inserted in the enum needs its name at the
// same place here, or the names after it shift.
constexpr std::array<const char*, kListCount> kListNames{
    "SalesReceiptFields",
    "InvoiceFields",
    "InvoiceLinkSalesOrderFields",
    "SalesOrderFields",
    "JournalEntryFields",
    "EstimateFields",
    "CheckFields",
    "CreditCardChargeFields",
    "CreditCardCreditFields",
    "PurchaseOrderFields",
    "BillFields",
    "TimeTrackingFields",
    "DepositFields",
    "VendorCreditFields",
    "CreditMemoFields",
    "ReceivePaymentFields",
    "PurchaseOrderBillFields",
    "ItemReceiptFields",
    "ItemReceiptBillFields",
    "InvoiceCreditMemoFields",
    "BillPaymentFields",
    "InventoryAdjustmentFields",
    "CustomerListFields",
    "VendorListFields",
    "EmployeeListFields",
    "ItemListFields",
    "OtherNameListFields",
    "AccountListFields",
    "StatementChargeFields",
    "ClassListFields",
    "ItemAssemblyFields",
    "PriceLevelListFields",
    "ItemGroupFields",
    "BankStatementFields",
    "ItemFixedAssetFields",
};

bool shown(Listed l, const ComboFlags& f)
{
    switch (l) {
    case Listed::Always: return true;
    case Listed::EmplCheck: return f.showEmplCheck;
    case Listed::InvoiceCreditMemo: return f.showInvoiceCreditMemo;
    case Listed::InvoiceSO: return f.showInvoiceSO;
    case Listed::POBill: return f.showPOBill;
    }
    // Reached only by a value outside the enum; such an entry stays hidden.
    return false;
}

} // namespace

QString listName(ListId id)
{
    return QString::fromLatin1(kListNames[std::size_t(id)]);
}

const std::array<ImportType, 37>& importTypeTable()
{
    return kTypes;
}

QStringList importTypeEntries(const ComboFlags& flags)
{
    QStringList out;
    for (const ImportType& t : kTypes)
        if (shown(t.listed, flags))
            out.append(QString::fromLatin1(t.text));
    return out;
}

std::optional<ListId> listOf(const QString& importType)
{
    // The flags play no part here: the text of a switch-only type finds its list even when the
    // combo does not show it. The separator row matches as well, but its list is nullopt, the same
    // answer as for an unknown text.
    for (const ImportType& t : kTypes)
        if (importType == QLatin1String(t.text))
            return t.list;
    return std::nullopt;
}

bool isSeparatorEntry(const QString& text)
{
    // Tests the prefix alone, without looking in the table.
    return text.startsWith(QLatin1String("---"));
}

} // namespace hvn::mapping
