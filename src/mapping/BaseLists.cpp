// The field lists as LoadQBFields leaves them, one table per import type.
#include "mapping/CatalogueSteps.h"

// The field tables keep their rows as the lists read, a few fields to a line.
// clang-format off
namespace hvn::mapping::detail {

namespace {

// With no text on the step, runSteps asks itemBlock for the layout without an item account, so
// in.itemAcct has no effect on the lists that use it.
constexpr Step kItemBlock = op(Op::ItemBlock);
// The text is a flag, not a caption: because it is not null, runSteps asks itemBlock for "Item
// Account *" as well, which still appears only when in.itemAcct is set. The word "acct" never
// reaches a list.
constexpr Step kItemBlockAcct = op(Op::ItemBlock, Cond::Always, "acct");
// Adds nothing unless the file layout is Columns. Then it gives numbered items 1 to 15 a class and
// a sales tax code each, 30 captions in all.
constexpr Step kLineClasses = op(Op::LineClasses);

// Steps run from first to last and append as they go, so their order here is the order of the
// finished list. A run is spliced in at its own place, and the asterisk is stored as part of the
// caption.
constexpr Step kSalesReceipt[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("Payment Method"),
    cap("Check Number"), cap("Class"), cap("Template Name"), cap("To Be Printed"), cap("Ship Date"),
    run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),
    cap("First Name"), cap("Last Name"), cap("Rep"), cap("Due Date"), cap("Ship Method"),
    cap("Customer Message"), cap("Memo"),
    cap("Is Tax Included", Cond::NonUSTax),
    run(Run::CustCompany, Cond::CustCompany), run(Run::Card, Cond::CardFields),
    kItemBlock,
    run(Run::Ecom, Cond::Ecom),
    cap("Deposit To"), cap("Is Pending"), cap("Item Line Class"), cap("Service Date"), cap("FOB"),
    cap("Customer Acct No"),
    kLineClasses,
    run(Run::TaxTail)};

// Expands to a bare piece of an initializer, with no comma at its end, so that each table can put
// its own head before it. A change here reaches both invoice tables. It uses the item block with
// the account flag, so in.itemAcct adds "Item Account *" right after "Item *".
#define HVN_INVOICE_BODY                                                                              \
    cap("Class"), cap("Template Name"), cap("To Be Printed"), cap("Ship Date"),                       \
        run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),                                        \
        cap("First Name"), cap("Last Name"), cap("Rep"), cap("Due Date"), cap("Ship Method"),         \
        cap("Customer Message"), cap("Memo"),                                                         \
        cap("Is Tax Included", Cond::NonUSTax),                                                       \
        run(Run::CustCompany, Cond::CustCompany), run(Run::Card, Cond::CardFields),                   \
        kItemBlockAcct,                                                                               \
        run(Run::Ecom, Cond::Ecom),                                                                   \
        cap("Is Pending"), cap("Item Line Class"), cap("Service Date"), cap("FOB"),                   \
        cap("Customer Acct No"),                                                                      \
        kLineClasses,                                                                                 \
        run(Run::TaxTail)

constexpr Step kInvoice[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("PO Number"), cap("Terms"),
    HVN_INVOICE_BODY};

// Differs from kInvoice by one caption, "SO RefNumber *" after the invoice's own number. The rest
// comes from the shared body, which is why the macro is undefined only after this table.
constexpr Step kInvoiceLinkSalesOrder[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("SO RefNumber *"),
    cap("PO Number"), cap("Terms"), HVN_INVOICE_BODY};

#undef HVN_INVOICE_BODY

// Takes the item block without the account flag, unlike the invoices, and puts "Terms" near the
// end instead of beside "PO Number".
constexpr Step kSalesOrder[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("PO Number"), cap("Class"),
    cap("Template Name"), cap("To Be Printed"), cap("Ship Date"),
    run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),
    cap("First Name"), cap("Last Name"), cap("Rep"), cap("Due Date"), cap("Ship Method"),
    cap("Customer Message"), cap("Memo"),
    cap("Is Tax Included", Cond::NonUSTax),
    run(Run::CustCompany, Cond::CustCompany), run(Run::Card, Cond::CardFields),
    kItemBlock,
    run(Run::Ecom, Cond::Ecom),
    cap("Item Line Class"), cap("Service Date"), cap("FOB"), cap("Customer Acct No"), cap("Terms"),
    kLineClasses,
    run(Run::TaxTail)};

// Has no card run, so in.creditCardFields changes nothing here, while in.custCompany and
// in.ecommerce still do.
constexpr Step kEstimate[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("PO Number"), cap("Class"),
    cap("Template Name"), cap("To Be Printed"),
    run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),
    cap("First Name"), cap("Last Name"), cap("Rep"), cap("Terms"), cap("Due Date"),
    cap("Customer Message"), cap("Memo"),
    cap("Is Tax Included", Cond::NonUSTax),
    run(Run::CustCompany, Cond::CustCompany),
    kItemBlock,
    run(Run::Ecom, Cond::Ecom),
    cap("Item Line Class"), cap("FOB"), cap("Customer Acct No"), cap("Markup"), cap("Markup Is Percent"),
    kLineClasses,
    run(Run::TaxTail)};

// Spells out its four item captions instead of using the item block, so the Columns layout adds no
// numbered items here. For the same reason it needs its own RenamePrice step, which must stay
// after cap("Price"): with in.useAmount set, that caption becomes "Amount".
constexpr Step kCreditMemo[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("PO Number"), cap("Terms"),
    cap("Class"), cap("Template Name"), cap("To Be Printed"), cap("Ship Date"),
    run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),
    run(Run::CustCompany, Cond::CustCompany),
    cap("First Name"), cap("Last Name"), cap("Rep"), cap("Due Date"), cap("Ship Method"),
    cap("Customer Message"), cap("Memo"),
    cap("Is Tax Included", Cond::NonUSTax),
    cap("Item *"), cap("Quantity"), cap("Description"), cap("Price"),
    cap("Is Pending"), cap("Item Line Class"), cap("Service Date"), cap("Customer Acct No"),
    run(Run::Ecom, Cond::Ecom),
    run(Run::TaxTail),
    op(Op::RenamePrice, Cond::UseAmount)};

// Uses the account form of the item block, like the invoices, but has no "Is Tax Included" caption
// in any edition.
constexpr Step kInvoiceCreditMemo[] = {
    cap("Transaction Type (I/C) *"), cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"),
    cap("PO Number"), cap("Terms"), cap("Class"), cap("Template Name"), cap("To Be Printed"),
    cap("Ship Date"),
    run(Run::BillTo), run(Run::ShipTo), run(Run::Contact),
    cap("First Name"), cap("Last Name"), cap("Rep"), cap("Due Date"), cap("Ship Method"),
    cap("Customer Message"), cap("Memo"),
    run(Run::CustCompany, Cond::CustCompany), run(Run::Card, Cond::CardFields),
    kItemBlockAcct,
    run(Run::Ecom, Cond::Ecom),
    cap("Is Pending"), cap("Item Line Class"), cap("Service Date"), cap("FOB"), cap("Customer Acct No"),
    kLineClasses,
    run(Run::TaxTail)};

// Every step is unconditional and there is no rename, so "Price" keeps its name even when
// in.useAmount is set.
constexpr Step kStatementCharge[] = {
    cap("Customer *"), cap("Transaction Date"), cap("RefNumber *"), cap("Item *"), cap("Description"),
    cap("Quantity"), cap("Price"), cap("Bill Date"), cap("Due Date"), cap("Class"), cap("AR Account")};

// The debit and credit conditions are opposites, so a list gets either the single signed caption
// or the separate "Debit" and "Credit", never both. That makes 8 captions with in.jeDebitCredit
// and 9 without; in.jeName adds 10 more, giving 18 or 19.
constexpr Step kJournalEntry[] = {
    cap("RefNumber *"), cap("Transaction Date"), cap("Account *"),
    cap("Debit (+) or Credit(-) *", Cond::JEDebitCredit), cap("Debit", Cond::NotJEDebitCredit),
    cap("Credit", Cond::NotJEDebitCredit),
    cap("Memo"), cap("Name"), cap("Class"),
    cap("JE Name Type *", Cond::JEName), cap("JE Name Address1", Cond::JEName),
    cap("JE Name Address2", Cond::JEName), cap("JE Name Address3", Cond::JEName),
    cap("JE Name Address4", Cond::JEName), cap("JE Name City", Cond::JEName),
    cap("JE Name State", Cond::JEName), cap("JE Name Postal Code", Cond::JEName),
    cap("JE Name Phone", Cond::JEName), cap("JE Name Account Number", Cond::JEName),
    cap("Billable")};

// The plain expense captions come first. When in.checkColRow is set, numbered groups of the same
// six fields follow them, and the item captions come after both. The item run offers "Items
// Amount" or "Items Cost", depending on in.useAmount.
constexpr Step kCheck[] = {
    cap("Bank Account *"), cap("Payee *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"),
    run(Run::VendorAddress), cap("Vendor Acct No"), cap("Is Tax Included", Cond::NonUSTax),
    run(Run::ExpenseRunTax), op(Op::ExpenseGroups, Cond::CheckColRow), run(Run::ItemsByAmountTax)};

// Unlike kCheck, it takes the item run that has "Items Cost" whatever in.useAmount says.
constexpr Step kCreditCardCharge[] = {
    cap("Credit Card Account *"), cap("Payee *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"),
    run(Run::VendorAddress), cap("Is Tax Included", Cond::NonUSTax),
    run(Run::ExpenseRunTax), op(Op::ExpenseGroups, Cond::CreditCardColRow), run(Run::ItemsCostTax)};

// Uses the shortened expense and item runs, which leave off the sales tax code at their end, so
// this list holds no tax caption in any edition. It shares its column-group condition with
// kCreditCardCharge.
constexpr Step kCreditCardCredit[] = {
    cap("Credit Card Account *"), cap("Payee *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"),
    run(Run::VendorAddress), run(Run::ExpenseRun), op(Op::ExpenseGroups, Cond::CreditCardColRow),
    run(Run::ItemsCost)};

// The head shared by both purchase order tables. It ends without a comma, so the table that uses
// it must write one before its next step.
#define HVN_PURCHASE_ORDER_HEAD                                                                      \
    cap("Vendor *"), cap("Transaction Date"), cap("PO Number *"), cap("Class"), cap("ShipTo Entity"), \
        run(Run::BillTo), run(Run::ShipTo),                                                          \
        cap("Terms"), cap("Due Date"), cap("Expected"), cap("Ship Method"), cap("FOB"),              \
        cap("Vendor Message"), cap("Memo"), cap("Vendor Acct No"), run(Run::PurchaseLine)

// The last table built before kBill, so its two NonUSTax steps see ctx.sdkAtLeast6 as it stood
// before the Bill version step could set it.
constexpr Step kPurchaseOrder[] = {
    HVN_PURCHASE_ORDER_HEAD,
    cap("Service Date"), cap("To Be Printed"), cap("Template Name"), cap("Items Class"), cap("Vendor Email"),
    cap("Is Tax Included", Cond::NonUSTax), cap("Items Sales Tax Code", Cond::NonUSTax)};

constexpr Step kPurchaseOrderBill[] = {
    HVN_PURCHASE_ORDER_HEAD, cap("Billable"), cap("Is Bill Paid"), cap("Bill RefNumber")};

#undef HVN_PURCHASE_ORDER_HEAD

// BillVersionRead may set ctx.sdkAtLeast6, so its place matters: the NonUSTax steps above it are
// tested with the old value, those in the item run below it with the new one. The flag stays set
// for every list built later. It is step 11, the number an error report carries when the version
// is absent.
constexpr Step kBill[] = {
    cap("Vendor *"), cap("Transaction Date"), cap("RefNumber *"), cap("Bill Due"), cap("Terms"), cap("Memo"),
    run(Run::VendorAddress), cap("Vendor Acct No"), cap("Is Tax Included", Cond::NonUSTax),
    run(Run::ExpenseRunTax), op(Op::BillVersionRead), op(Op::ExpenseGroups, Cond::BillColRow),
    run(Run::ItemsByAmountTax), cap("AP Account")};

constexpr Step kTimeTracking[] = {
    cap("Name *"), cap("Transaction Date"), cap("Customer *"), cap("Service Item *"), cap("Payroll Item"),
    cap("Duration"), cap("Class"), cap("Billable"), cap("Notes"),
    cap("Rate", Cond::TimeRate), cap("WageExpenseAccount", Cond::TimeRate), cap("WageType", Cond::TimeRate)};

constexpr Step kDeposit[] = {
    cap("RefNumber *"), cap("Deposit to Account *"), cap("Transaction Date"), cap("Deposit Memo"),
    cap("Received From"), cap("From Account *"), cap("Memo"), cap("Chk No."), cap("Payment Method"),
    cap("Class"), cap("Amount *")};

// Built after kBill, so the tax code captions in both runs are tested with the flag the Bill
// version step may have set.
constexpr Step kVendorCredit[] = {
    cap("Vendor *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"), run(Run::VendorAddress),
    cap("Vendor Acct No"), run(Run::ExpenseRunTax), run(Run::ItemsCostTax), cap("AP Account")};

// in.recPay3 swaps the key captions: when set, there is no customer and the invoice caption
// carries the asterisk; when clear, "Customer *" leads and the invoice may be left blank. That
// gives 10 or 11 captions, plus one with in.recPayAutoApply.
constexpr Step kReceivePayment[] = {
    cap("Customer *", Cond::NotRecPay3), cap("Check Number *"), cap("Transaction Date"),
    cap("Payment Method"), cap("Memo"), cap("Apply to Invoice *", Cond::RecPay3),
    cap("Apply to Invoice (blank auto-applies)", Cond::NotRecPay3),
    cap("Amount *"), cap("Deposit To"), cap("Discount Amount"), cap("Discount Account"), cap("AR Account"),
    cap("Auto Apply", Cond::RecPayAutoApply)};

// The same as kItemReceiptBill except for the item run, which here stops before "Items Sales Tax
// Code".
constexpr Step kItemReceipt[] = {
    cap("Vendor *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"), cap("Vendor Acct No"),
    cap("Receive Against PO #"), run(Run::ItemsCost), cap("AP Account")};

constexpr Step kItemReceiptBill[] = {
    cap("Vendor *"), cap("Transaction Date"), cap("RefNumber *"), cap("Memo"), cap("Vendor Acct No"),
    cap("Receive Against PO #"), run(Run::ItemsCostTax), cap("AP Account")};

constexpr Step kBillPayment[] = {
    cap("Payee *"), cap("Transaction Date"), cap("Apply to Bill RefNumber"), cap("Payment Method *"),
    cap("Bank Account"), cap("Credit Card Account"), cap("RefNumber *"), cap("Amount *"), cap("Memo"),
    cap("Discount Amount"), cap("Discount Account"), cap("To Be Printed")};

// AdjValue appends "Adj Value" between "Adj Qty" and "Customer" only when the version rounds to 10
// or more. It is step 9, and like the Bill version step it fails when the version is absent.
constexpr Step kInventoryAdjustment[] = {
    cap("RefNumber *"), cap("Account *"), cap("Transaction Date"), cap("Memo"), cap("Item *"),
    cap("New Qty"), cap("New Value"), cap("Adj Qty"), op(Op::AdjValue), cap("Customer"), cap("Class")};

constexpr Step kBankStatement[] = {
    cap("Bank Account *"), cap("Transaction Date"), cap("Payee *"), cap("Chk No."), cap("Account *"),
    cap("Amount *"), cap("Memo"), cap("Is Tax Included", Cond::NonUSTax)};

constexpr Step kCustomerList[] = {
    cap("Customer Name *"), cap("Is Active"), cap("Company Name"), cap("Salutation"), cap("First Name"),
    cap("M.I."), cap("Last Name"), cap("Contact"), cap("Phone"), cap("Fax"), cap("Alt. Phone"),
    cap("Alt. Contact"), cap("Email"), cap("BillTo Line1"), cap("BillTo Line2"), cap("BillTo Line3"),
    cap("BillTo Line4"), cap("BillTo City"), cap("BillTo State"), cap("BillTo PostalCode"),
    cap("BillTo Country"), cap("ShipTo Line1"), cap("ShipTo Line2"), cap("ShipTo Line3"),
    cap("ShipTo Line4"), cap("ShipTo City"), cap("ShipTo State"), cap("ShipTo PostalCode"),
    cap("ShipTo Country"), cap("Customer Type"), cap("Terms"), cap("Sales Rep"), cap("Resale No."),
    cap("Price Level"), cap("Account Number"), cap("Credit Limit"), cap("Payment Method"), cap("Notes"),
    cap("Sales Tax Code"), cap("Sales Tax Item"), cap("Job Status"), cap("Job Start Date"),
    cap("Job Projected End"), cap("Job End Date"), cap("Job Description"), cap("Job Type"),
    cap("Tax Registration No.", Cond::TaxRegistration),
    cap("Credit Card Number", Cond::CardFields), cap("Credit Card Exp. Month", Cond::CardFields),
    cap("Credit Card Exp. Year", Cond::CardFields), cap("Credit Card Name on Card", Cond::CardFields),
    cap("Credit Card Address", Cond::CardFields), cap("Credit Card Postal Code", Cond::CardFields)};

// Four address lines whatever in.addrLine5 says, since the VendorAddress run is not used.
constexpr Step kVendorList[] = {
    cap("Vendor Name *"), cap("Is Active"), cap("Company Name"), cap("Salutation"), cap("First Name"),
    cap("M.I."), cap("Last Name"), cap("Contact"), cap("Phone"), cap("Fax"), cap("Alt. Phone"),
    cap("Alt. Contact"), cap("Email"), cap("Print on Check"), cap("Address Line1"), cap("Address Line2"),
    cap("Address Line3"), cap("Address Line4"), cap("Address City"), cap("Address State"),
    cap("Address PostalCode"), cap("Address Country"), cap("Vendor Type"), cap("Terms"), cap("Tax ID"),
    cap("Eligible for 1099"), cap("Account Number"), cap("Credit Limit"), cap("Notes")};

constexpr Step kEmployeeList[] = {
    cap("First Name *"), cap("Last Name *"), cap("Middle Name"), cap("Is Active"), cap("Salutation"),
    cap("Print on Check"), cap("SS No"), cap("Gender"), cap("Date of Birth"), cap("Date Hired"),
    cap("Date Released"), cap("Address Line1"), cap("Address Line2"), cap("Address City"),
    cap("Address State"), cap("Address PostalCode"), cap("Phone"), cap("Cellular"), cap("Alt. Phone"),
    cap("Fax"), cap("Email"), cap("Pager"), cap("PIN (Pager)"), cap("Account Number"), cap("Notes")};

constexpr Step kItemList[] = {
    cap("Item Name *"), cap("Item Type *"), cap("Is Active"), cap("Sales Description"),
    cap("Purchase Description"), cap("Tax Code"), cap("Account/Income Account"),
    cap("Expense/COGS Account"), cap("Asset Account"), cap("Cost"), cap("Preferred Vendor"),
    cap("Price or %"), cap("Reorder Point")};

constexpr Step kOtherNameList[] = {
    cap("Other Name *"), cap("Is Active"), cap("Company Name"), cap("Salutation"), cap("First Name"),
    cap("M.I."), cap("Last Name"), cap("Address Line1"), cap("Address Line2"), cap("Address Line3"),
    cap("Address Line4"), cap("Address City"), cap("Address State"), cap("Address PostalCode"),
    cap("Address Country"), cap("Contact"), cap("Phone"), cap("Fax"), cap("Alt. Phone"),
    cap("Alt. Contact"), cap("Email"), cap("Account Number"), cap("Notes")};

constexpr Step kAccountList[] = {
    cap("Account Name *"), cap("Account Type *"), cap("Description"), cap("Number"),
    cap("Bank Account Number"), cap("Is Active")};

constexpr Step kClassList[] = {cap("Class Name *")};

// "Sales Price" is a caption of its own and no rename step follows, so in.useAmount leaves this
// list alone.
constexpr Step kItemAssembly[] = {
    cap("Assembly Item Name *"), cap("Parent Item Name"), cap("Income Account *"), cap("COGS Account *"),
    cap("Asset Account *"), cap("Purchase Cost"), cap("Purchase Description"), cap("Sales Price"),
    cap("Sales Description"), cap("Build Point"), cap("Component Item Name"), cap("Component Item Qty"),
    cap("Sales Tax Code")};

constexpr Step kPriceLevelList[] = {
    cap("Name *"), cap("Is Active"), cap("Type *"), cap("Fixed Percentage"), cap("Item"),
    cap("Custom Price"), cap("Adjust Relative To")};

constexpr Step kItemGroup[] = {
    cap("Group Name *"), cap("Description"), cap("Print Items in Group"), cap("Group Line Item Name *"),
    cap("Group Line Item Qty *")};

constexpr Step kItemFixedAsset[] = {
    cap("Asset Name *"), cap("Asset Account"), cap("Acquired as New"), cap("Purchase Description"),
    cap("Purchase Date"), cap("Purchase Cost"), cap("Vendor or Payee"), cap("Sales Description"),
    cap("Sales Date"), cap("Sales Price"), cap("Sales Expense"), cap("Asset Description"), cap("Location"),
    cap("PO Number"), cap("Serial Number"), cap("Warranty Expires"), cap("Notes")};

// Indexed by ListId, which follows the build order.
constexpr std::span<const Step> kBaseLists[kListCount] = {
    kSalesReceipt, kInvoice, kInvoiceLinkSalesOrder, kSalesOrder, kJournalEntry, kEstimate, kCheck,
    kCreditCardCharge, kCreditCardCredit, kPurchaseOrder, kBill, kTimeTracking, kDeposit, kVendorCredit,
    kCreditMemo, kReceivePayment, kPurchaseOrderBill, kItemReceipt, kItemReceiptBill, kInvoiceCreditMemo,
    kBillPayment, kInventoryAdjustment, kCustomerList, kVendorList, kEmployeeList, kItemList,
    kOtherNameList, kAccountList, kStatementCharge, kClassList, kItemAssembly, kPriceLevelList,
    kItemGroup, kBankStatement, kItemFixedAsset};

} // namespace

// Rebuilds the lists in ListId order with one ctx for all of them, so what a step stores there
// (the version flag, the expense group count) carries into later lists. It stops at the first
// failure. With no version that is kBill: the ten lists before it are complete, Bill holds the
// captions of its first ten steps, and the later lists keep whatever they held before the call.
bool buildBaseLists(FieldLists& lists, Context& ctx)
{
    // Heads any error report a step records; the step's position in its table goes with it.
    const QString title = QStringLiteral("Error in frmVizad: Sub LoadQBFields");
    for (int i = 0; i < kListCount; ++i) {
        // The same number picks the list and its table, so kBaseLists and ListId must change
        // together. A table in the wrong place still compiles and fills another type's list.
        FieldList& list = lists[ListId(i)];
        list.clear();
        // The error is already in ctx.errors at this point, so the caller only has to see the
        // false.
        if (!runSteps(list, kBaseLists[i], ctx, title))
            return false;
    }
    return true;
}

} // namespace hvn::mapping::detail
// clang-format on
