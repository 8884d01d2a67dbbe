/*
 * Turns step tables into field lists: runSteps walks a table, tests each step's condition against
 * the context and appends, removes or renames captions, or hands a larger block to a helper. A run
 * is a shared table that runSteps plays by calling itself. The context is both input and state,
 * since the Bill version step and the expense groups write to it and later conditions and lists
 * read the result. Order therefore matters, within a table and between tables that share a
 * context. Only the two steps that need the version can fail, and they leave a report in the
 * context.
 */
#include "mapping/CatalogueSteps.h"

#include <cmath>

namespace hvn::mapping::detail {

namespace {

// Nine captions with in.addrLine5 and eight without; the fifth line falls between "BillTo Line4"
// and the city.
constexpr Step kBillTo[] = {cap("BillTo Line1"),
                            cap("BillTo Line2"),
                            cap("BillTo Line3"),
                            cap("BillTo Line4"),
                            cap("BillTo Line5", Cond::AddrLine5),
                            cap("BillTo City"),
                            cap("BillTo State"),
                            cap("BillTo PostalCode"),
                            cap("BillTo Country")};
constexpr Step kShipTo[] = {cap("ShipTo Line1"),
                            cap("ShipTo Line2"),
                            cap("ShipTo Line3"),
                            cap("ShipTo Line4"),
                            cap("ShipTo Line5", Cond::AddrLine5),
                            cap("ShipTo City"),
                            cap("ShipTo State"),
                            cap("ShipTo PostalCode"),
                            cap("ShipTo Country")};
constexpr Step kContact[] = {cap("Phone"), cap("Fax"), cap("Email"), cap("Contact Name")};
constexpr Step kCustCompany[] = {cap("Company Name"), cap("Customer Type"), cap("Customer Resale No")};
constexpr Step kCard[] = {cap("CC Payment Method"), cap("CC Number"),  cap("CC Expire Month"), cap("CC Expire Year"),
                          cap("CC Name on Card"),   cap("CC Address"), cap("CC Postal Code")};
constexpr Step kEcom[] = {cap("Shipping"), cap("Handling"), cap("Discount"), cap("SalesTax")};
constexpr Step kTaxTail[] = {cap("Sales Tax Item"), cap("Sales Tax Code")};
constexpr Step kVendorAddress[] = {cap("Address Line1"),
                                   cap("Address Line2"),
                                   cap("Address Line3"),
                                   cap("Address Line4"),
                                   cap("Address Line5", Cond::AddrLine5),
                                   cap("Address City"),
                                   cap("Address State"),
                                   cap("Address PostalCode"),
                                   cap("Address Country")};
// The sales tax code must stay last: runOf makes the ExpenseRun variant by taking the first six
// steps.
constexpr Step kExpenseRunTax[] = {cap("Expenses Account"),
                                   cap("Expenses Amount"),
                                   cap("Expenses Memo"),
                                   cap("Expenses Class"),
                                   cap("Expenses Customer"),
                                   cap("Expenses Billable"),
                                   cap("Expenses Sales Tax Code", Cond::NonUSTax)};
// The tax code is the eighth step and must stay last, because ItemsCost is the first seven of
// these.
constexpr Step kItemsCostTax[] = {
    cap("Items Item"),  cap("Items Qty"),      cap("Items Description"), cap("Items Cost"),
    cap("Items Class"), cap("Items Customer"), cap("Items Billable"),    cap("Items Sales Tax Code", Cond::NonUSTax)};
// The two opposite conditions put exactly one caption in fourth place, "Items Amount" or "Items
// Cost".
constexpr Step kItemsByAmountTax[] = {cap("Items Item"),
                                      cap("Items Qty"),
                                      cap("Items Description"),
                                      cap("Items Amount", Cond::UseAmount),
                                      cap("Items Cost", Cond::NotUseAmount),
                                      cap("Items Class"),
                                      cap("Items Customer"),
                                      cap("Items Billable"),
                                      cap("Items Sales Tax Code", Cond::NonUSTax)};
constexpr Step kPurchaseLine[] = {cap("Item *"), cap("Quantity"), cap("Description"), cap("Rate"), cap("Customer")};

// Shared by itemBlock and lineClasses, so every numbered item has a class and tax code with the
// same number.
constexpr int kItemColumns = 15;

// Returns a view of a static table with its conditions still untested; runSteps tests them when it
// plays the run.
std::span<const Step> runOf(Run r)
{
    switch (r) {
    case Run::None: return {};
    case Run::BillTo: return kBillTo;
    case Run::ShipTo: return kShipTo;
    case Run::Contact: return kContact;
    case Run::CustCompany: return kCustCompany;
    case Run::Card: return kCard;
    case Run::Ecom: return kEcom;
    case Run::TaxTail: return kTaxTail;
    case Run::VendorAddress: return kVendorAddress;
    case Run::ExpenseRun: return std::span<const Step>(kExpenseRunTax).first(6);
    case Run::ExpenseRunTax: return kExpenseRunTax;
    case Run::ItemsCost: return std::span<const Step>(kItemsCostTax).first(7);
    case Run::ItemsCostTax: return kItemsCostTax;
    case Run::ItemsByAmountTax: return kItemsByAmountTax;
    case Run::PurchaseLine: return kPurchaseLine;
    }
    // Reached only by a value outside the cases above; an empty run appends nothing.
    return {};
}

} // namespace

// Reads ctx at the moment of the call, so the same condition can give different answers before and
// after a step that changes ctx.
bool holds(Cond c, const Context& ctx)
{
    const CatalogueInput& in = ctx.in;
    switch (c) {
    case Cond::Always: return true;
    case Cond::AddrLine5: return in.addrLine5;
    case Cond::UseAmount: return in.useAmount;
    case Cond::NotUseAmount: return !in.useAmount;
    case Cond::ItemAcct: return in.itemAcct;
    case Cond::CustCompany: return in.custCompany;
    case Cond::CardFields: return in.creditCardFields;
    case Cond::Ecom: return in.ecommerce;
    case Cond::NonUSTax: return nonUSTax(ctx);
    case Cond::JEDebitCredit: return in.jeDebitCredit;
    case Cond::NotJEDebitCredit: return !in.jeDebitCredit;
    case Cond::JEName: return in.jeName;
    case Cond::TimeRate: return in.timeRate;
    case Cond::RecPay3: return in.recPay3;
    case Cond::NotRecPay3: return !in.recPay3;
    case Cond::RecPayAutoApply: return in.recPayAutoApply;
    case Cond::CheckColRow: return in.checkColRow;
    case Cond::BillColRow: return in.billColRow;
    case Cond::CreditCardColRow: return in.creditCardColRow;
    case Cond::TaxRegistration: return in.facts.taxRegistrationApplies();
    case Cond::UseUom: return in.facts.UseUOM;
    case Cond::SdkAtLeast7: return in.facts.SdkAtLeast7;
    // This and the next case split UseUom in two: with UseUOM on exactly one of them holds, with
    // it off neither does.
    case Cond::UomNonUSTax: return in.facts.UseUOM && nonUSTax(ctx);
    case Cond::UomNotNonUSTax: return in.facts.UseUOM && !nonUSTax(ctx);
    case Cond::NonUSCountry: return in.facts.nonUS();
    case Cond::IsMC: return ctx.isMC;
    case Cond::NonUSARAccount: return in.nonUSARAccount;
    case Cond::UKTest: return ctx.ukTest;
    case Cond::SalesSerialLot: return in.facts.SalesSerialLot;
    case Cond::PurchaseSerialLot: return in.facts.PurchaseSerialLot;
    }
    return false;
}

namespace {

// Puts no space before the number: "Item" and 3 give "Item3".
QString numbered(const char* base, int n)
{
    return QLatin1String(base) + QString::number(n);
}

// The Rows layout gives 4 captions. The other path adds 15 numbered sets of 4, making 64. The
// account caption adds one to either.
void itemBlock(FieldList& list, bool withAccount, const Context& ctx)
{
    const CatalogueInput& in = ctx.in;
    list.append(QStringLiteral("Item *"));
    // The invoice writers read "Item Account" for the first item in either layout.
    if (withAccount && in.itemAcct)
        list.append(QStringLiteral("Item Account *"));
    list.append(QStringLiteral("Quantity"));
    list.append(QStringLiteral("Description"));
    if (in.fileType == ItemLayout::Rows) {
        list.append(in.useAmount ? QStringLiteral("Amount") : QStringLiteral("Price"));
        return;
    }
    list.append(QStringLiteral("Price"));
    for (int n = 1; n <= kItemColumns; ++n) {
        list.append(numbered("Item", n));
        list.append(numbered("Quantity", n));
        list.append(numbered("Description", n));
        list.append(numbered("Price", n));
    }
    // The wide layout is written with "Price" first and renamed in one pass at the end, so this
    // must follow the loop.
    if (in.useAmount)
        list.renameAll(QStringLiteral("Price"), QStringLiteral("Amount"));
}

void lineClasses(FieldList& list, const Context& ctx)
{
    if (ctx.in.fileType != ItemLayout::Columns)
        return;
    for (int n = 1; n <= kItemColumns; ++n) {
        list.append(numbered("Item Line Class", n));
        list.append(numbered("Item Line Sales Tax Code", n));
    }
}

// Adds six captions per group after the unnumbered run: 15 groups make 90. They carry no sales tax
// code.
void expenseGroups(FieldList& list, Context& ctx)
{
    // Zero means no count was given. The default is written back to ctx, so later lists and other
    // readers of ctx get the same number.
    if (ctx.colRowCount == 0)
        ctx.colRowCount = 15;
    const int count = ctx.colRowCount;
    for (int n = 1; n <= count; ++n)
        for (const char* base : {"Expenses Account", "Expenses Amount", "Expenses Memo", "Expenses Class",
                                 "Expenses Customer", "Expenses Billable"})
            list.append(numbered(base, n));
}

// Always returns false, so a caller can record the report and stop in one statement.
bool versionFailed(Context& ctx, const QString& title, int line)
{
    ctx.errors.push_back(core::errorReport(title, line, ctx.in.sessionError, ctx.in.sessionErrorNumber));
    return false;
}

} // namespace

// Both parts are needed, and the second can change during a build when the Bill version step runs.
bool nonUSTax(const Context& ctx)
{
    return !ctx.in.facts.usEdition() && ctx.sdkAtLeast6;
}

// Returns false at the first version step that finds no version; captions appended before it stay
// in the list.
bool runSteps(FieldList& list, std::span<const Step> steps, Context& ctx, const QString& reportTitle)
{
    // Counts every step, also those whose condition is off, so a reported number matches the place
    // in the table whatever the settings.
    int line = 0;
    for (const Step& s : steps) {
        ++line;
        const bool on = holds(s.cond, ctx);
        switch (s.op) {
        case Op::Append:
            if (on)
                list.append(QString::fromLatin1(s.text));
            break;
        case Op::Remove:
            if (on)
                list.remove(QString::fromLatin1(s.text));
            break;
        case Op::AppendRun:
            // The result is dropped, which costs nothing while the runs hold only captions. A
            // version step put in a run would record its error without stopping the list.
            if (on)
                (void)runSteps(list, runOf(s.run), ctx, reportTitle);
            break;
        // This step, LineClasses and the two version steps do not look at `on`, so a condition
        // given to one of them in a table has no effect.
        case Op::ItemBlock: itemBlock(list, s.text != nullptr, ctx); break;
        case Op::LineClasses: lineClasses(list, ctx); break;
        case Op::ExpenseGroups:
            if (on)
                expenseGroups(list, ctx);
            break;
        case Op::BillVersionRead:
            if (!ctx.in.qbxmlVersion)
                return versionFailed(ctx, reportTitle, line);
            // Compared without rounding, unlike AdjValue: 5.9 does not pass here, while 9.6 passes
            // there as 10. The flag is only ever set, never cleared.
            if (*ctx.in.qbxmlVersion >= 6.0f)
                ctx.sdkAtLeast6 = true;
            break;
        case Op::AdjValue:
            if (!ctx.in.qbxmlVersion)
                return versionFailed(ctx, reportTitle, line);
            // The default rounding mode sends a tie to the even number: 9.5 and 10.5 give 10.
            if (std::nearbyint(*ctx.in.qbxmlVersion) >= 10.0f)
                list.append(QStringLiteral("Adj Value"));
            break;
        case Op::RenamePrice:
            if (on)
                list.renameAll(QStringLiteral("Price"), QStringLiteral("Amount"));
            break;
        }
    }
    return true;
}

} // namespace hvn::mapping::detail
