// The list kinds of the company file, one entry each.
#include "objlib/records/ListKinds.h"

namespace hvn::objlib {

namespace {

// The members' small notation: names parted by spaces, marks after a name for its type and flags,
// and ">" before the list it cites. simple() joins further members straight onto this text, so the
// space at its end must stay, or "Sublevel%!" would run into the name that follows.
const QString Common = QStringLiteral("ListID! Name FullName! IsActive? Sublevel%! ");
// Customer and Vendor join their own members straight onto this, so it too must end in a space;
// OtherName takes it as it is. Employee spells out its own members, so a name added here does not
// reach it.
const QString Person = QStringLiteral(
    "CompanyName Salutation FirstName MiddleName LastName Contact AltContact Phone AltPhone "
    "Fax Email Notes AccountNumber ");

// A SubDef or LineListDef holds its shape by address, so each shape function keeps one static
// object. These are all built while build() runs or earlier, hence before the table is finished,
// and so they outlive it at exit.
const ShapeDef& creditCardShape()
{
    static const ShapeDef s(QStringLiteral("CreditCardInfo"),
                            QStringLiteral("CreditCardNumber* ExpirationMonth% ExpirationYear% NameOnCard "
                                           "CreditCardAddress CreditCardPostalCode"));
    return s;
}

// Used by the Item kind itself: a component line cites the same list that its own record belongs
// to.
const ShapeDef& componentLineShape()
{
    static const ShapeDef s(QStringLiteral("ComponentLine"), QStringLiteral("ItemName>Item+ Quantity#"));
    return s;
}

const ShapeDef& priceLevelItemShape()
{
    static const ShapeDef s(QStringLiteral("PriceLevelItem"),
                            QStringLiteral("ItemName>Item+ CustomPrice# CustomPricePercent# Adjustment# AdjustRelativeTo%"));
    return s;
}

const ShapeDef& relatedUnitShape()
{
    static const ShapeDef s(QStringLiteral("RelatedUnit"), QStringLiteral("Name Abbreviation ConversionRatio#"));
    return s;
}

const ShapeDef& earningShape()
{
    static const ShapeDef s(QStringLiteral("Earning"),
                            QStringLiteral("PayrollItemName>PayrollWageItem+ Rate# RatePercent#"));
    return s;
}

// Builds an entry without sub-objects or line lists; a caller that needs them fills them in before
// adding the entry. The one kind name also becomes the name space, so by default names clash only
// within their own list.
ListKindDef simple(const char* kind, const char* display, const char* manager, bool levels, const QString& extra = {})
{
    const QString k = QString::fromLatin1(kind);
    QString spec = Common + extra;
    // A list with levels cites itself for the parent: "Class" gets "ParentName>Class" at the end
    // of its members. The space in front parts it from extra, which therefore needs none at its
    // own end.
    if (levels)
        spec += QStringLiteral(" ParentName>") + k;
    return {k, QString::fromLatin1(display), QString::fromLatin1(manager), k, levels, ShapeDef(k, spec), {}, {}};
}

// The kinds of the shared name space: customers, vendors, employees and other names.
void addNameKinds(std::vector<ListKindDef>& v)
{
    ListKindDef customer = simple(
        "Customer", "Customer", "Customers", true,
        Person
            + QStringLiteral("CustomerTypeName>CustomerType TermsName>Terms SalesRepName>SalesRep "
                             "SalesTaxCodeName>SalesTaxCode SalesTaxItemName>Item TaxCodeName>TaxCode "
                             "ResaleNumber PriceLevelName>PriceLevel PaymentMethodName>PaymentMethod "
                             "CurrencyName>Currency CreditLimit$ JobStatus% JobStartDate@ JobProjectedEndDate@ "
                             "JobEndDate@ JobDesc JobTypeName>JobType TaxRegistrationNumber SalesTaxCountry "
                             "OpenBalance$ OpenBalanceDate@ Balance$! CreateOption%"));
    // Replaces the name space "Customer" that simple() gave. Left as it was, a customer and a
    // vendor of the same name would not count as a clash; the other three entries below need the
    // same line for the same reason.
    customer.nameSpace = NameSpaceNames;
    // Customers carry two addresses under their own names, where the other three name lists have a
    // single "Address"; code that handles all four must ask for the right member.
    customer.subs = {{QStringLiteral("BillAddress"), &addressShape()},
                     {QStringLiteral("ShipAddress"), &addressShape()},
                     {QStringLiteral("CreditCardInfo"), &creditCardShape()}};
    v.push_back(std::move(customer));

    ListKindDef vendor = simple(
        "Vendor", "Vendor", "Vendors", false,
        Person
            + QStringLiteral("PrintOnCheckName VendorTypeName>VendorType TermsName>Terms CreditLimit$ "
                             "VendorTaxIdent* IsVendorEligibleFor1099? CurrencyName>Currency "
                             "OpenBalance$ OpenBalanceDate@ Balance$!"));
    vendor.nameSpace = NameSpaceNames;
    vendor.subs = {{QStringLiteral("Address"), &addressShape()}};
    v.push_back(std::move(vendor));

    // Person is not used here: an employee has no CompanyName, Contact or AltContact, and setting
    // one is reported as an unknown member.
    ListKindDef employee = simple("Employee", "Employee", "Employees", false,
                                  QStringLiteral("Salutation FirstName MiddleName LastName PrintOnCheckName Phone Mobile "
                                                 "Pager PagerPIN AltPhone Fax Email Notes AccountNumber SSN* Gender% "
                                                 "BirthDate@ HiredDate@ ReleasedDate@ TimeDataMode% EmployeeType%"));
    employee.nameSpace = NameSpaceNames;
    employee.subs = {{QStringLiteral("Address"), &addressShape()}};
    employee.lines = {{QStringLiteral("Earnings"), &earningShape()}};
    v.push_back(std::move(employee));

    ListKindDef other = simple("OtherName", "Other Name", "OtherNames", false, Person);
    other.nameSpace = NameSpaceNames;
    other.subs = {{QStringLiteral("Address"), &addressShape()}};
    v.push_back(std::move(other));
}

// The order of the entries is the order in which readers of listKinds() meet them. An entry must
// be complete, with its name space, sub-objects and lines, before it is moved into the vector.
std::vector<ListKindDef> build()
{
    std::vector<ListKindDef> v;
    v.push_back(simple("Account", "Account", "Accounts", true,
                       QStringLiteral("AccountType% AccountNumber BankNumber Desc CurrencyName>Currency "
                                      "OpenBalance$ OpenBalanceDate@ TaxLineID% Balance$!")));
    v.push_back(simple("Class", "Class", "Classes", true));

    addNameKinds(v);

    // AverageCost and TotalValue carry the read-only mark: set() refuses them, while put() and
    // loading still fill them.
    ListKindDef item = simple(
        "Item", "Item", "Items", true,
        QStringLiteral("ItemType% Desc SalesDesc SalesPrice# PurchaseDesc PurchaseCost# "
                       "AccountName>Account IncomeAccountName>Account COGSAccountName>Account "
                       "AssetAccountName>Account ExpenseAccountName>Account SalesTaxCodeName>SalesTaxCode "
                       "TaxCodeName>TaxCode PrefVendorName>Vendor ReorderPoint# BuildPoint# QuantityOnHand# "
                       "UnitOfMeasureSetName>UnitOfMeasureSet IsPrintItemsInGroup? IsPurchase? IsSalesAndPurchase? "
                       "TaxRate# TaxVendorName>Vendor DiscountRate# DiscountRatePercent# "
                       "ManufacturerPartNumber AssetDesc Location PONumber SerialNumber "
                       "WarrantyExpiresDate@ Notes IsAcquiredAsNew? PurchaseDate@ SalesDate@ "
                       "SalesExpense# SalesPrice# VendorOrPayeeName AverageCost#! TotalValue$!"));
    item.lines = {{QStringLiteral("ComponentLines"), &componentLineShape()}};
    v.push_back(std::move(item));

    ListKindDef terms = simple("Terms", "Terms", "Terms", false,
                               QStringLiteral("TermsKind% StdDueDays% StdDiscountDays% DayOfMonthDue% "
                                              "DueNextMonthDays% DiscountDayOfMonth% DiscountPct#"));
    v.push_back(std::move(terms));
    // The entity cites the shared name space, not one list, so a sales rep may stand for a name
    // from any of the four lists in it.
    v.push_back(simple("SalesRep", "Sales Rep", "SalesReps", false, QStringLiteral("Initial SalesRepEntityName>Name")));
    v.push_back(simple("ShipMethod", "Ship Method", "ShipMethods", false));
    v.push_back(simple("PaymentMethod", "Payment Method", "PaymentMethods", false, QStringLiteral("PaymentMethodType%")));
    v.push_back(simple("CustomerMsg", "Customer Message", "CustomerMsgs", false));
    v.push_back(simple("CustomerType", "Customer Type", "CustomerTypes", true));
    v.push_back(simple("VendorType", "Vendor Type", "VendorTypes", true));
    v.push_back(simple("JobType", "Job Type", "JobTypes", true));
    v.push_back(simple("SalesTaxCode", "Sales Tax Code", "SalesTaxCodes", false,
                       QStringLiteral("Desc IsTaxable? ItemSalesTaxName>Item")));
    v.push_back(simple("TaxCode", "Tax Code", "TaxCodes", false, QStringLiteral("Desc IsTaxable? TaxRate# Tax2Rate#")));

    ListKindDef priceLevel = simple("PriceLevel", "Price Level", "PriceLevels", false,
                                    QStringLiteral("PriceLevelType FixedPercentage# CurrencyName>Currency"));
    priceLevel.lines = {{QStringLiteral("PriceLevelItems"), &priceLevelItemShape()}};
    v.push_back(std::move(priceLevel));

    ListKindDef site = simple("InventorySite", "Inventory Site", "InventorySites", false,
                              QStringLiteral("SiteDesc Contact Phone Fax Email"));
    site.subs = {{QStringLiteral("SiteAddress"), &addressShape()}};
    v.push_back(std::move(site));

    v.push_back(
        simple("Currency", "Currency", "Currencies", false, QStringLiteral("CurrencyCode AltCurrencyCode ExchangeRate#")));

    ListKindDef uom = simple("UnitOfMeasureSet", "Unit of Measure Set", "UnitOfMeasureSets", false,
                             QStringLiteral("UnitOfMeasureType BaseUnitName BaseUnitAbbreviation"));
    uom.lines = {{QStringLiteral("RelatedUnits"), &relatedUnitShape()}};
    v.push_back(std::move(uom));

    v.push_back(simple("PayrollWageItem", "Payroll Item Wage", "PayrollWageItems", false,
                       QStringLiteral("WageType% ExpenseAccountName>Account")));
    return v;
}

} // namespace

const ShapeDef& addressShape()
{
    static const ShapeDef s(QStringLiteral("Address"),
                            QStringLiteral("Line1 Line2 Line3 Line4 Line5 City State PostalCode Country Note"));
    return s;
}

// Built at the first call and not changed afterwards, so pointers to its entries and their shapes
// stay good, which every Record relies on. That first call must not come from another file's
// static initialiser, where Common and Person may not be set up yet.
const std::vector<ListKindDef>& listKinds()
{
    static const std::vector<ListKindDef> kinds = build();
    return kinds;
}

// Compares exactly, case included, one entry after another. Gives null for a name that is no kind,
// which includes the references "Name" and "Unit".
const ListKindDef* listKind(QStringView kind)
{
    for (const auto& k : listKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// "SalesTaxCode" becomes "Sales Tax Code" through its entry. The shared name space and the units
// have no entry of their own, so they are answered before the search.
QString listDisplay(const QString& ref)
{
    if (ref == NameSpaceNames)
        return QStringLiteral("Name");
    if (ref == UnitRef)
        return QStringLiteral("Unit of Measure");
    if (const ListKindDef* k = listKind(ref))
        return k->display;
    // An unknown reference is shown as it stands, so a message still has something to print.
    return ref;
}

} // namespace hvn::objlib
