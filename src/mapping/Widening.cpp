// The steps that widen the freshly built lists: library version 6 and later, the edition's
// tax and currency fields or the US A/R account, multiple currencies, inventory sites, serial
// or lot numbers, and the company's custom fields.
#include "mapping/CatalogueSteps.h"

// The field tables keep their rows as the lists read, a few fields to a line.
// clang-format off
namespace hvn::mapping::detail {

namespace {

using L = ListId;

// Ties one list to the steps that widen it. `when` gates the whole row, while a step may also
// carry a condition of its own. A removal and the step that puts the same caption back need
// matching conditions, or the caption is lost from the list.
struct Row {
    ListId list;
    std::span<const Step> steps;
    Cond when = Cond::Always;
};

// Rows run in table order, so a list named twice is widened by the later row as the earlier one
// left it. A row whose condition fails leaves its list untouched. Conditions are judged against
// ctx as it stands, so a caller sets its flags there before the call. The result of runSteps() is
// dropped, and the next row runs whatever it was.
void runTable(FieldLists& lists, std::span<const Row> rows, Context& ctx, const QString& title)
{
    for (const Row& r : rows)
        if (holds(r.when, ctx))
            (void)runSteps(lists[r.list], r.steps, ctx, title);
}

// ---- version 6 and later ----
constexpr Step kSdk6Sales[] = {
    del("Sales Tax Code"), cap("To Be E-Mailed"), cap("Other"), cap("Other1"), cap("Other2"),
    cap("Unit of Measure", Cond::UseUom), cap("Sales Tax Code")};
// "Items Class" is taken out and put back in the middle, so that it follows "To Be E-Mailed" and
// stands before the header fields. addCustomFields() later moves it to the end of the list.
constexpr Step kSdk6PurchaseOrder[] = {
    del("Items Class"), cap("To Be E-Mailed"), cap("Items Class"), cap("Other1_Header"),
    cap("Other2_Header"), cap("Other1"), cap("Other2"), cap("Unit of Measure", Cond::UseUom),
    cap("Manuf Part Number", Cond::SdkAtLeast7)};
constexpr Step kSdk6InvoiceCreditMemo[] = {
    del("Sales Tax Code"), cap("To Be E-Mailed"), cap("Other"), cap("Other1"), cap("Other2"),
    cap("Sales Tax Code")};
constexpr Step kSdk6ItemListPart[] = {cap("Manuf Part Number", Cond::SdkAtLeast7)};
constexpr Step kSdk6Journal[] = {cap("Sales Tax Item", Cond::NonUSCountry)};
// Two groups of three, each placing "Unit of Measure" directly before the caption it takes out and
// restores: "Items Sales Tax Code" in the first, "Items Billable" in the second. The removals are
// written out in full because they need a condition; an unconditional one would drop the caption
// even where its group does not apply.
constexpr Step kSdk6Check[] = {
    {Op::Remove, "Items Sales Tax Code", Cond::UomNonUSTax}, cap("Unit of Measure", Cond::UomNonUSTax),
    cap("Items Sales Tax Code", Cond::UomNonUSTax),
    {Op::Remove, "Items Billable", Cond::UomNotNonUSTax}, cap("Unit of Measure", Cond::UomNotNonUSTax),
    cap("Items Billable", Cond::UomNotNonUSTax)};
// These steps have no conditions of their own; the Bill and ItemReceipt rows carry UseUom instead.
// Without units of measure "AP Account" is therefore not moved at all.
constexpr Step kSdk6BeforeAP[] = {del("AP Account"), cap("Unit of Measure"), cap("AP Account")};
constexpr Step kSdk6Uom[] = {cap("Unit of Measure")};
// With units of measure the assembly list ends with "Unit of Measure", without "Sales Tax Code".
constexpr Step kSdk6Assembly[] = {del("Sales Tax Code"), cap("Unit of Measure")};

// ItemList has two rows, and their order shows in the list: "Manuf Part Number" comes before "Unit
// of Measure".
constexpr Row kSdk6[] = {
    {L::Estimate, kSdk6Sales}, {L::CreditMemo, kSdk6Sales}, {L::SalesOrder, kSdk6Sales},
    {L::Invoice, kSdk6Sales}, {L::InvoiceLinkSalesOrder, kSdk6Sales}, {L::SalesReceipt, kSdk6Sales},
    {L::PurchaseOrder, kSdk6PurchaseOrder}, {L::InvoiceCreditMemo, kSdk6InvoiceCreditMemo},
    {L::ItemList, kSdk6ItemListPart}, {L::JournalEntry, kSdk6Journal}, {L::Check, kSdk6Check},
    {L::Bill, kSdk6BeforeAP, Cond::UseUom}, {L::ItemList, kSdk6Uom, Cond::UseUom},
    {L::ItemAssembly, kSdk6Assembly, Cond::UseUom}, {L::ItemReceipt, kSdk6BeforeAP, Cond::UseUom}};

// ---- CA, UK and AU editions ----
constexpr Step kGstEstimate[] = {
    del("Sales Tax Code"), cap("Tax1Total"), cap("Tax2Total"), cap("Currency", Cond::IsMC),
    cap("Exchange Rate", Cond::IsMC), cap("Sales Tax Code")};
constexpr Step kGstSalesReceipt[] = {
    del("Sales Tax Code"), cap("Tax1Total"), cap("Tax2Total"), cap("AmountIncludesVAT"),
    cap("Currency", Cond::IsMC), cap("Exchange Rate", Cond::IsMC), cap("Sales Tax Code")};
// "AR Account" has to be added here, under its own condition, because widenEdition() runs either
// this group of tables or kAr, not both.
constexpr Step kGstInvoice[] = {
    del("Sales Tax Code"), cap("AR Account", Cond::NonUSARAccount), cap("Tax1Total"), cap("Tax2Total"),
    cap("AmountIncludesVAT"), cap("Currency", Cond::IsMC), cap("Exchange Rate", Cond::IsMC),
    cap("Sales Tax Code")};
constexpr Step kGstInvoiceLink[] = {
    del("Sales Tax Code"), cap("AR Account", Cond::NonUSARAccount), cap("Tax1Total"), cap("Tax2Total"),
    cap("AmountIncludesVAT"), cap("Currency", Cond::IsMC), cap("Sales Tax Code")};
constexpr Step kGstCreditMemo[] = {
    del("Sales Tax Code"), cap("AR Account", Cond::NonUSARAccount), cap("Currency", Cond::IsMC),
    cap("Exchange Rate", Cond::IsMC), cap("Sales Tax Code")};
// Unlike the sales steps, nothing is taken out first: "Sales Tax Code" is simply added behind the
// tax and currency fields.
constexpr Step kGstPurchase[] = {
    cap("Tax1Total"), cap("Tax2Total"), cap("AmountIncludesVAT"), cap("Currency", Cond::IsMC),
    cap("Exchange Rate", Cond::IsMC), cap("Sales Tax Code")};
constexpr Step kGstVendorCredit[] = {
    cap("Tax1Total"), cap("Tax2Total"), cap("AmountIncludesVAT"), cap("Currency", Cond::IsMC),
    cap("Sales Tax Code")};
constexpr Step kGstItemReceiptBill[] = {cap("Tax1Total"), cap("Tax2Total"), cap("AmountIncludesVAT"), cap("Sales Tax Code")};
constexpr Step kGstInvoiceCreditMemo[] = {
    del("Sales Tax Code"), cap("Tax1Total"), cap("Tax2Total"), cap("AmountIncludesVAT"),
    cap("Currency", Cond::IsMC), cap("Exchange Rate", Cond::IsMC), cap("Sales Tax Code")};
constexpr Step kGstSalesOrder[] = {del("Sales Tax Code"), cap("Currency", Cond::IsMC), cap("Sales Tax Code")};
// A single conditional step, so the vendor and customer lists stay as they were unless IsMC holds.
constexpr Step kGstNameList[] = {cap("Currency", Cond::IsMC)};

constexpr Row kGst[] = {
    {L::Estimate, kGstEstimate}, {L::SalesReceipt, kGstSalesReceipt}, {L::Invoice, kGstInvoice},
    {L::InvoiceLinkSalesOrder, kGstInvoiceLink}, {L::CreditMemo, kGstCreditMemo}, {L::Bill, kGstPurchase},
    {L::PurchaseOrder, kGstPurchase}, {L::Check, kGstPurchase}, {L::CreditCardCharge, kGstPurchase},
    {L::CreditCardCredit, kGstPurchase}, {L::VendorCredit, kGstVendorCredit},
    {L::ItemReceiptBill, kGstItemReceiptBill}, {L::InvoiceCreditMemo, kGstInvoiceCreditMemo},
    {L::SalesOrder, kGstSalesOrder}, {L::VendorList, kGstNameList}, {L::CustomerList, kGstNameList}};

// ---- US edition ----
constexpr Step kArAccount[] = {del("Sales Tax Code"), cap("AR Account"), cap("Sales Tax Code")};
constexpr Row kAr[] = {
    {L::Invoice, kArAccount}, {L::InvoiceLinkSalesOrder, kArAccount}, {L::CreditMemo, kArAccount},
    {L::InvoiceCreditMemo, kArAccount}};

// ---- multiple currencies ----
constexpr Step kMcSales[] = {
    del("Sales Tax Code"), cap("Currency"), cap("Exchange Rate"), cap("Sales Tax Country", Cond::UKTest),
    cap("Sales Tax Code")};
constexpr Step kMcBoth[] = {cap("Currency"), cap("Exchange Rate")};
constexpr Step kMcRate[] = {cap("Exchange Rate")};
constexpr Step kMcCurrency[] = {cap("Currency")};
// The rows are unconditional; the one condition inside is UKTest in kMcSales, which is why
// ctx.ukTest must be set before this table runs. Payments take only the rate, and the customer and
// vendor lists only the currency.
constexpr Row kMc[] = {
    {L::Estimate, kMcSales}, {L::CreditMemo, kMcSales}, {L::Invoice, kMcSales},
    {L::InvoiceLinkSalesOrder, kMcSales}, {L::InvoiceCreditMemo, kMcSales}, {L::SalesOrder, kMcSales},
    {L::SalesReceipt, kMcSales}, {L::PurchaseOrder, kMcBoth}, {L::PurchaseOrderBill, kMcBoth},
    {L::Bill, kMcBoth}, {L::BillPayment, kMcRate}, {L::VendorCredit, kMcBoth}, {L::Check, kMcBoth},
    {L::CreditCardCharge, kMcBoth}, {L::CreditCardCredit, kMcBoth}, {L::ReceivePayment, kMcRate},
    {L::ItemReceipt, kMcBoth}, {L::Deposit, kMcBoth}, {L::CustomerList, kMcCurrency},
    {L::VendorList, kMcCurrency}, {L::JournalEntry, kMcBoth}};

// ---- inventory sites ----
constexpr Step kSiteSales[] = {del("Sales Tax Code"), cap("Inventory Site"), cap("Sales Tax Code")};
constexpr Step kSite[] = {cap("Inventory Site")};
// Sales lists get the site in front of "Sales Tax Code", the others at their end.
constexpr Row kSites[] = {
    {L::SalesOrder, kSiteSales}, {L::Invoice, kSiteSales}, {L::CreditMemo, kSiteSales},
    {L::InvoiceCreditMemo, kSiteSales}, {L::SalesReceipt, kSiteSales}, {L::Bill, kSite}, {L::Check, kSite},
    {L::CreditCardCharge, kSite}, {L::ItemReceipt, kSite}, {L::PurchaseOrder, kSite},
    {L::InventoryAdjustment, kSite}};

// ---- serial or lot numbers ----
constexpr Step kSerialSales[] = {del("Sales Tax Code"), cap("Serial/Lot Number"), cap("Sales Tax Code")};
constexpr Step kSerial[] = {cap("Serial/Lot Number")};
// The condition sits on the row, so a list that takes no serial numbers is not reordered either.
// Where the sites were added first, an invoice list ending in "Inventory Site", "Sales Tax Code"
// comes to end in "Inventory Site", "Serial/Lot Number", "Sales Tax Code".
constexpr Row kSerialLot[] = {
    {L::SalesOrder, kSerialSales, Cond::SalesSerialLot}, {L::CreditMemo, kSerialSales, Cond::SalesSerialLot},
    {L::Invoice, kSerialSales, Cond::SalesSerialLot}, {L::InvoiceCreditMemo, kSerialSales, Cond::SalesSerialLot},
    {L::SalesReceipt, kSerialSales, Cond::SalesSerialLot}, {L::Bill, kSerial, Cond::PurchaseSerialLot},
    {L::Check, kSerial, Cond::PurchaseSerialLot}, {L::ItemReceipt, kSerial, Cond::PurchaseSerialLot},
    {L::CreditCardCharge, kSerial, Cond::PurchaseSerialLot}};

// ---- custom fields ----
constexpr ListId kCustomerTargets[] = {L::Invoice, L::Estimate, L::SalesOrder, L::SalesReceipt, L::CreditMemo, L::CustomerList};
constexpr ListId kVendorTargets[] = {L::PurchaseOrder, L::VendorList};
// Overlaps the customer and vendor targets: an invoice takes customer and item fields, a purchase
// order vendor and item fields.
constexpr ListId kItemTargets[] = {L::Invoice, L::Estimate, L::SalesOrder, L::SalesReceipt, L::CreditMemo,
                                   L::PurchaseOrder, L::ItemList, L::ItemAssembly, L::ItemGroup};
constexpr ListId kEmployeeTargets[] = {L::EmployeeList};
// Lists in which "Sales Tax Code" must stay behind the custom fields. A list added to the targets
// above needs an entry here too if it is to end with that caption; PurchaseOrder is handled apart,
// since it ends with "Items Class".
constexpr ListId kTaxCodeLast[] = {L::SalesReceipt, L::Estimate, L::SalesOrder, L::Invoice, L::CreditMemo, L::ItemAssembly};

// The spans view the constant arrays above, so they stay valid after the return. A kind outside
// the four gives an empty span, and its fields go to no list.
std::span<const ListId> targetsOf(CustomFieldDef::Kind k)
{
    switch (k) {
    case CustomFieldDef::Kind::Customer: return kCustomerTargets;
    case CustomFieldDef::Kind::Vendor: return kVendorTargets;
    case CustomFieldDef::Kind::Item: return kItemTargets;
    case CustomFieldDef::Kind::Employee: return kEmployeeTargets;
    }
    return {};
}

// Builds the caption of an error report, such as "Error in frmVizad: Sub LoadQBFields_10" for
// widenSites().
QString title(const char* procedure) { return QStringLiteral("Error in frmVizad: Sub ") + QLatin1String(procedure); }

} // namespace

void widenSdk6(FieldLists& lists, Context& ctx) { runTable(lists, kSdk6, ctx, title("LoadQBFields_7")); }

void widenEdition(FieldLists& lists, Context& ctx)
{
    if (ctx.in.facts.NonUSEdition) {
        // Set before the table runs, since the IsMC steps in kGst depend on it. The other branch
        // leaves the flag as it was, and kAr has no step that asks for it.
        ctx.isMC = ctx.in.facts.NonUSMultiCurrency;
        runTable(lists, kGst, ctx, title("LoadQBFields_GST_PST"));
    } else {
        runTable(lists, kAr, ctx, title("LoadARAccountFields"));
    }
}

// Needs the session's version. Without one, the session's error is reported and the lists stay as
// they were; nothing is thrown or returned, so a caller learns of it from ctx.errors.
void widenMultiCurrency(FieldLists& lists, Context& ctx)
{
    const auto& version = ctx.in.qbxmlVersion;
    if (!version) {
        // This procedure's report carries no line number.
        core::Message m;
        m.text = ctx.in.sessionError + QStringLiteral("\r\r(Error #") + QString::number(ctx.in.sessionErrorNumber) +
                 QLatin1Char(')');
        m.title = title("LoadQBFields_8_MultiCurrency");
        ctx.errors.push_back(m);
        return;
    }
    // Both parts must hold: at version 10 the flag is false whatever the country, and "Sales Tax
    // Country" is not added.
    ctx.ukTest = *version >= 11.0f && app::CompanyFacts::ukCountry(ctx.in.sessionCountry);
    runTable(lists, kMc, ctx, title("LoadQBFields_8_MultiCurrency"));
}

void widenSites(FieldLists& lists, Context& ctx) { runTable(lists, kSites, ctx, title("LoadQBFields_10")); }

void widenSerialLot(FieldLists& lists, Context& ctx) { runTable(lists, kSerialLot, ctx, title("LoadQBFields_11")); }

// Takes the closing captions out, appends the custom fields and puts the captions back, so this
// step belongs after those that append ordinary fields. The captions move to the end even when the
// company has no custom fields.
void addCustomFields(FieldLists& lists, Context& ctx)
{
    const QString taxCode = QStringLiteral("Sales Tax Code");
    const QString itemsClass = QStringLiteral("Items Class");
    for (ListId id : kTaxCodeLast)
        lists[id].remove(taxCode);
    lists[L::PurchaseOrder].remove(itemsClass);
    // The outer loop runs over the kinds, so fields are grouped by kind and keep their defined
    // order within it. With item field A defined before customer field B, an invoice list still
    // gets B first, then A, then "Sales Tax Code".
    for (auto kind : {CustomFieldDef::Kind::Customer, CustomFieldDef::Kind::Vendor, CustomFieldDef::Kind::Item,
                      CustomFieldDef::Kind::Employee})
        for (const CustomFieldDef& d : ctx.in.customFieldDefs)
            if (d.kind == kind)
                for (ListId id : targetsOf(kind))
                    lists[id].append(Field{customFieldCaption(kind, d.name), false});
    for (ListId id : kTaxCodeLast)
        lists[id].append(taxCode);
    lists[L::PurchaseOrder].append(itemsClass);
}

} // namespace hvn::mapping::detail
// clang-format on
