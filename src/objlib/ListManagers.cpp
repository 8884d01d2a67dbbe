/*
 * Fills new list records for the kinds whose add calls carry more than a name. Each call starts
 * from ListManager::Add, directly or through another call here, sets members by name on the record
 * it gets back and returns it; the record stays pending until a Save writes it. Optional arguments
 * go through setIf, so an empty text or a zero leaves the member unset, while members for which
 * zero is a real answer are set directly. Several item calls build on a simpler one and then
 * overwrite ItemType, so that step has to come after the inner call.
 */
#include "objlib/ListManagers.h"

namespace hvn::objlib {

namespace {

// A null text counts as empty too, so a defaulted argument never touches the member.
void setIf(Record& r, QStringView member, const QString& v)
{
    if (!v.isEmpty())
        r.set(member, v);
}

// Zero means not given, so a caller cannot store an explicit 0 through this; negative numbers
// pass. Where 0 has to be kept, call set directly, as AddSalesTax does for TaxRate.
void setIf(Record& r, QStringView member, double v)
{
    if (v != 0)
        r.set(member, v);
}

} // namespace

// The type comes before the name, and it is set whatever its value. The last number is ignored.
RecordPtr AccountManager::Add(int accountType, const QString& name, const QString& parentFullName, const QString& bankNumber,
                              const QString& desc, bool isActive, const QString& accountNumber, double openBalance, double)
{
    RecordPtr r = ListManager::Add(name, isActive, parentFullName);
    r->set(u"AccountType", accountType);
    setIf(*r, u"BankNumber", bankNumber);
    setIf(*r, u"Desc", desc);
    setIf(*r, u"AccountNumber", accountNumber);
    // The balance is stored as Money, not as the plain double setIf would pass on, so the test for
    // zero is written out here.
    if (openBalance != 0)
        r->set(u"OpenBalance", core::Money::fromDouble(openBalance));
    return r;
}

// The item add calls all reach this one, directly or through another, so each of their records has
// an ItemType. Kinds that take no parent pass an empty one.
RecordPtr ItemManager::addKind(int type, const QString& name, const QString& parent, bool isActive)
{
    RecordPtr r = ListManager::Add(name, isActive, parent);
    r->set(u"ItemType", type);
    return r;
}

// One description, one price and one account serve the item, and they land in the sales members.
// The non-inventory and other-charge calls start from this record, so a member added here shows up
// on those kinds as well.
RecordPtr ItemManager::AddServiceSalesOrPurchase(const QString& name, const QString& parent, const QString& desc,
                                                 double price, const QString& account, const QString& taxCode, bool isActive)
{
    RecordPtr r = addKind(ServiceItem, name, parent, isActive);
    setIf(*r, u"SalesDesc", desc);
    setIf(*r, u"SalesPrice", price);
    setIf(*r, u"AccountName", account);
    setIf(*r, u"SalesTaxCodeName", taxCode);
    return r;
}

RecordPtr ItemManager::AddNonInventorySalesOrPurchase(const QString& name, const QString& parent, const QString& desc,
                                                      double price, const QString& account, const QString& taxCode,
                                                      bool isActive)
{
    RecordPtr r = AddServiceSalesOrPurchase(name, parent, desc, price, account, taxCode, isActive);
    // Replaces the ServiceItem type on the same pending record; no second record is made.
    r->set(u"ItemType", int(NonInventoryItem));
    return r;
}

RecordPtr ItemManager::AddOtherChargeSalesOrPurchase(const QString& name, const QString& parent, const QString& desc,
                                                     double price, bool isPercent, const QString& account,
                                                     const QString& taxCode, bool isActive)
{
    RecordPtr r = AddServiceSalesOrPurchase(name, parent, desc, price, account, taxCode, isActive);
    r->set(u"ItemType", int(OtherChargeItem));
    // Set without setIf, so a charge of 0 percent still carries DiscountRatePercent.
    if (isPercent)
        r->set(u"DiscountRatePercent", price);
    return r;
}

// The cost pair comes before the sales pair here, while AddAssembly takes them the other way
// round. Arguments copied by position from one call to the other compile and swap cost with price.
RecordPtr ItemManager::AddInventory(const QString& name, const QString& incomeAccount, const QString& cogsAccount,
                                    const QString& assetAccount, const QString& parent, double purchaseCost,
                                    const QString& purchaseDesc, double salesPrice, const QString& salesDesc,
                                    double quantityOnHand, const QString& taxCode, const QString& prefVendor, const QString&,
                                    bool isActive)
{
    RecordPtr r = addKind(InventoryItem, name, parent, isActive);
    setIf(*r, u"IncomeAccountName", incomeAccount);
    setIf(*r, u"COGSAccountName", cogsAccount);
    setIf(*r, u"AssetAccountName", assetAccount);
    setIf(*r, u"PurchaseCost", purchaseCost);
    setIf(*r, u"PurchaseDesc", purchaseDesc);
    setIf(*r, u"SalesPrice", salesPrice);
    setIf(*r, u"SalesDesc", salesDesc);
    setIf(*r, u"QuantityOnHand", quantityOnHand);
    setIf(*r, u"SalesTaxCodeName", taxCode);
    setIf(*r, u"PrefVendorName", prefVendor);
    return r;
}

RecordPtr ItemManager::AddDiscount(const QString& name, const QString& parent, const QString& account, const QString& desc,
                                   double amount, bool isPercent, const QString& taxCode, bool isActive)
{
    RecordPtr r = addKind(DiscountItem, name, parent, isActive);
    setIf(*r, u"AccountName", account);
    setIf(*r, u"Desc", desc);
    // The amount goes to one member only: 10 with isPercent sets DiscountRatePercent to 10,
    // without it DiscountRate to 10. An amount of 0 sets neither.
    setIf(*r, isPercent ? u"DiscountRatePercent" : u"DiscountRate", amount);
    setIf(*r, u"SalesTaxCodeName", taxCode);
    return r;
}

RecordPtr ItemManager::AddSalesTax(const QString& name, const QString& desc, double taxRate, const QString& taxVendor,
                                   bool isActive)
{
    RecordPtr r = addKind(SalesTaxItem, name, {}, isActive);
    setIf(*r, u"Desc", desc);
    // A rate of 0 is a rate: the item charges nothing until the user gives it one.
    r->set(u"TaxRate", taxRate);
    setIf(*r, u"TaxVendorName", taxVendor);
    return r;
}

RecordPtr ItemManager::AddSalesTaxGroup(const QString& name, const QString& desc, bool isActive)
{
    RecordPtr r = addKind(SalesTaxGroupItem, name, {}, isActive);
    setIf(*r, u"Desc", desc);
    return r;
}

// The number before the active flag is ignored, but a caller who wants an inactive group has to
// pass it to reach the flag.
RecordPtr ItemManager::AddGroup(const QString& name, const QString& desc, qint64, bool isActive)
{
    RecordPtr r = addKind(GroupItem, name, {}, isActive);
    setIf(*r, u"Desc", desc);
    return r;
}

RecordPtr ItemManager::AddAssembly(const QString& name, const QString& incomeAccount, const QString& cogsAccount,
                                   const QString& assetAccount, const QString& parent, double salesPrice,
                                   const QString& salesDesc, double purchaseCost, const QString& purchaseDesc,
                                   double buildPoint, const QString& taxCode, const QString& prefVendor, bool isActive)
{
    // Puts this call's sales-first arguments into AddInventory's cost-first order. The 0 is the
    // quantity on hand, which setIf drops, so QuantityOnHand stays unset on an assembly.
    RecordPtr r = AddInventory(name, incomeAccount, cogsAccount, assetAccount, parent, purchaseCost, purchaseDesc,
                               salesPrice, salesDesc, 0, taxCode, prefVendor, {}, isActive);
    // Has to follow AddInventory, which has just set InventoryItem.
    r->set(u"ItemType", int(AssemblyItem));
    setIf(*r, u"BuildPoint", buildPoint);
    return r;
}

RecordPtr ItemManager::AddFixedAsset(const QString& name, bool isActive)
{
    return addKind(FixedAssetItem, name, {}, isActive);
}

RecordPtr ItemManager::AddSubtotal(const QString& name, const QString& desc, bool isActive)
{
    RecordPtr r = addKind(SubtotalItem, name, {}, isActive);
    setIf(*r, u"Desc", desc);
    return r;
}

// Marks the record as standard terms and stores all three figures even when they are 0.
RecordPtr TermsManager::Add(const QString& name, bool isActive, qint64 dueDays, qint64 discountDays, double discountPct)
{
    RecordPtr r = ListManager::Add(name, isActive);
    r->set(u"TermsKind", 1);
    r->set(u"StdDueDays", dueDays);
    r->set(u"StdDiscountDays", discountDays);
    r->set(u"DiscountPct", discountPct);
    return r;
}

bool TermsManager::keep(const Record& r, qint64 filter) const
{
    // A record without a TermsKind counts as standard: filter 1 keeps it and filter 2 drops it.
    const qint64 kind = r.isSet(u"TermsKind") ? r.integer(u"TermsKind") : 1;
    return filter == 0 || kind == filter;
}

RecordPtr SalesTaxCodeManager::Add(const QString& code, const QString& desc, qint64 isTaxable, bool isActive)
{
    RecordPtr r = ListManager::Add(code, isActive);
    setIf(*r, u"Desc", desc);
    // The number becomes a flag: 1 and -1 both store true, only 0 stores false.
    r->set(u"IsTaxable", isTaxable != 0);
    return r;
}

RecordPtr SalesRepManager::Add(const QString& initials, bool isActive, const QString& entityName)
{
    RecordPtr r = ListManager::Add(initials, isActive);
    // The initials are both the record's name, by which Find looks it up, and a member of their
    // own.
    r->set(u"Initial", initials);
    setIf(*r, u"SalesRepEntityName", entityName);
    return r;
}

RecordPtr PriceLevelManager::Add(const QString& name, bool isActive, const QString& levelType, double fixedPercentage)
{
    RecordPtr r = ListManager::Add(name, isActive);
    setIf(*r, u"PriceLevelType", levelType);
    setIf(*r, u"FixedPercentage", fixedPercentage);
    return r;
}

// Takes no active flag or parent, so the base defaults apply: active, with no parent.
RecordPtr PayrollWageItemManager::Add(const QString& name, const QString& expenseAccount, qint64 wageType)
{
    RecordPtr r = ListManager::Add(name);
    setIf(*r, u"ExpenseAccountName", expenseAccount);
    // Stored even when 0, unlike the expense account, which is left unset when empty.
    r->set(u"WageType", wageType);
    return r;
}

} // namespace hvn::objlib
