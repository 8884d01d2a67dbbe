#pragma once
// Internal to the catalogue: the field lists are tables of steps, and one interpreter runs
// them. A step appends a caption or a shared run, removes a caption, or does one of the few
// things a table cannot say (numbered groups, the version reads, the rename).
#include "mapping/FieldCatalogue.h"

#include <span>

namespace hvn::mapping::detail {

enum class Cond : unsigned char {
    Always,
    AddrLine5,
    UseAmount,
    NotUseAmount,
    ItemAcct,
    CustCompany,
    CardFields,
    Ecom,
    NonUSTax,
    JEDebitCredit,
    NotJEDebitCredit,
    JEName,
    TimeRate,
    RecPay3,
    NotRecPay3,
    RecPayAutoApply,
    CheckColRow,
    BillColRow,
    CreditCardColRow,
    TaxRegistration,
    UseUom,
    SdkAtLeast7,
    UomNonUSTax,
    UomNotNonUSTax,
    NonUSCountry,
    IsMC,
    NonUSARAccount,
    UKTest,
    SalesSerialLot,
    PurchaseSerialLot,
};

enum class Run : unsigned char {
    None,
    BillTo,
    ShipTo,
    Contact,
    CustCompany,
    Card,
    Ecom,
    TaxTail,
    VendorAddress,
    ExpenseRun,
    ExpenseRunTax,
    ItemsCost,
    ItemsCostTax,
    ItemsByAmountTax,
    PurchaseLine,
};

enum class Op : unsigned char {
    Append,          // text, when cond holds
    Remove,          // every caption that is exactly text
    AppendRun,       // run, when cond holds
    ItemBlock,       // the sales item block; text "acct" adds "Item Account *" in the row layout
    LineClasses,     // the numbered line-class columns (column layout only)
    ExpenseGroups,   // numbered expense groups, when cond holds
    BillVersionRead, // may set SdkAtLeast6
    AdjValue,        // "Adj Value" when the version rounds to 10 or more
    RenamePrice,     // every "Price" becomes "Amount", when cond holds
};

struct Step {
    Op op;
    const char* text = nullptr;
    Cond cond = Cond::Always;
    Run run = Run::None;
};

constexpr Step cap(const char* t, Cond c = Cond::Always)
{
    return {Op::Append, t, c, Run::None};
}
constexpr Step del(const char* t)
{
    return {Op::Remove, t, Cond::Always, Run::None};
}
constexpr Step run(Run r, Cond c = Cond::Always)
{
    return {Op::AppendRun, nullptr, c, r};
}
constexpr Step op(Op o, Cond c = Cond::Always, const char* t = nullptr)
{
    return {o, t, c, Run::None};
}

struct Context {
    const CatalogueInput& in;
    bool sdkAtLeast6;
    int colRowCount;
    bool isMC = false;   // the currency argument of the edition step
    bool ukTest = false; // the multicurrency step's UK test
    std::vector<core::Message> errors;
};

// Runs the steps on one list; false when a version read failed (its report is in ctx).
[[nodiscard]] bool runSteps(FieldList& list, std::span<const Step> steps, Context& ctx, const QString& reportTitle);

// The base build; false when it stopped on an error.
bool buildBaseLists(FieldLists& lists, Context& ctx);

// The widening procedures.
void widenSdk6(FieldLists& lists, Context& ctx);
void widenEdition(FieldLists& lists, Context& ctx); // GST/PST for CA, UK, AU; else the A/R account
void widenMultiCurrency(FieldLists& lists, Context& ctx);
void widenSites(FieldLists& lists, Context& ctx);
void widenSerialLot(FieldLists& lists, Context& ctx);
void addCustomFields(FieldLists& lists, Context& ctx);

[[nodiscard]] bool nonUSTax(const Context& ctx);
[[nodiscard]] bool holds(Cond c, const Context& ctx);

} // namespace hvn::mapping::detail
