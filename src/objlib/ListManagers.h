/*
 * Gives some list kinds add calls with typed arguments on top of ListManager. The classes hold no
 * state of their own: pending records, query results and errors live in the base, so Find, Save
 * and the queries work on these records as on any other. An Add declared in a derived class hides
 * the base Add, and only AccountManager brings it back with a using declaration; ItemManager
 * declares none and still inherits it.
 */
#pragma once
// The list managers whose add calls take more than a name, an active flag and a parent.
#include "objlib/ListManager.h"
#include "objlib/records/TypeCodes.h"

namespace hvn::objlib {

// Both forms of Add can be called here: a number first picks the typed one, a text first the base
// one. Without the using declaration the typed form would hide the other.
class AccountManager : public ListManager {
public:
    using ListManager::Add;
    using ListManager::ListManager;
    // The parent has no default, so a top-level account passes an empty text. Empty texts and a
    // zero balance leave their members unset.
    RecordPtr Add(int accountType, const QString& name, const QString& parentFullName, const QString& bankNumber = {},
                  const QString& desc = {}, bool isActive = true, const QString& accountNumber = {}, double openBalance = 0,
                  double unused = 0);
};

// One add call per kind of item, all on one manager, so items of different kinds share the same
// pending list and are saved in the order they were added.
class ItemManager : public ListManager {
public:
    using ListManager::ListManager;
    RecordPtr AddServiceSalesOrPurchase(const QString& name, const QString& parent, const QString& desc, double price,
                                        const QString& account, const QString& taxCode, bool isActive = true);
    RecordPtr AddNonInventorySalesOrPurchase(const QString& name, const QString& parent, const QString& desc, double price,
                                             const QString& account, const QString& taxCode, bool isActive = true);
    // With isPercent the price is the percentage itself: 5 means 5 percent, not 0.05.
    RecordPtr AddOtherChargeSalesOrPurchase(const QString& name, const QString& parent, const QString& desc, double price,
                                            bool isPercent, const QString& account, const QString& taxCode,
                                            bool isActive = true);
    // Cost and its description come before price and its description; AddAssembly has them
    // reversed.
    RecordPtr AddInventory(const QString& name, const QString& incomeAccount, const QString& cogsAccount,
                           const QString& assetAccount, const QString& parent, double purchaseCost,
                           const QString& purchaseDesc, double salesPrice, const QString& salesDesc, double quantityOnHand,
                           const QString& taxCode, const QString& prefVendor = {}, const QString& unused = {},
                           bool isActive = true);
    RecordPtr AddDiscount(const QString& name, const QString& parent, const QString& account, const QString& desc,
                          double amount, bool isPercent, const QString& taxCode, bool isActive = true);
    // A taxRate of 0 is stored, unlike zero amounts in the other item calls.
    RecordPtr AddSalesTax(const QString& name, const QString& desc, double taxRate, const QString& taxVendor,
                          bool isActive = true);
    RecordPtr AddSalesTaxGroup(const QString& name, const QString& desc, bool isActive = true);
    RecordPtr AddGroup(const QString& name, const QString& desc, qint64 unused = 0, bool isActive = true);
    // Everything from salesPrice on may be left out, and a zero or empty value leaves its member
    // unset.
    RecordPtr AddAssembly(const QString& name, const QString& incomeAccount, const QString& cogsAccount,
                          const QString& assetAccount, const QString& parent, double salesPrice = 0,
                          const QString& salesDesc = {}, double purchaseCost = 0, const QString& purchaseDesc = {},
                          double buildPoint = 0, const QString& taxCode = {}, const QString& prefVendor = {},
                          bool isActive = true);
    RecordPtr AddFixedAsset(const QString& name, bool isActive = true);
    RecordPtr AddSubtotal(const QString& name, const QString& desc, bool isActive = true);

private:
    // Private, so callers go through a call that picks the type itself.
    RecordPtr addKind(int type, const QString& name, const QString& parent, bool isActive);
};

class TermsManager : public ListManager {
public:
    using ListManager::ListManager;
    // Standard terms: due days, discount days, discount percent.
    RecordPtr Add(const QString& name, bool isActive = true, qint64 dueDays = 0, qint64 discountDays = 0,
                  double discountPct = 0);

protected:
    // QueryAll's filter: 1 standard terms, 2 date-driven terms, 0 both.
    [[nodiscard]] bool keep(const Record& r, qint64 filter) const override;
};

// The code itself is the record's name, so Find takes the code.
class SalesTaxCodeManager : public ListManager {
public:
    using ListManager::ListManager;
    // isTaxable is a number and isActive a bool, and each converts silently to the other, so
    // swapped arguments still compile.
    RecordPtr Add(const QString& code, const QString& desc, qint64 isTaxable, bool isActive = true);
};

class SalesRepManager : public ListManager {
public:
    using ListManager::ListManager;
    // The rep's initials, and the vendor, employee or other name the rep stands for.
    RecordPtr Add(const QString& initials, bool isActive, const QString& entityName);
};

class PriceLevelManager : public ListManager {
public:
    using ListManager::ListManager;
    // An empty level type or a percentage of 0 leaves that member unset; a negative percentage is
    // stored.
    RecordPtr Add(const QString& name, bool isActive = true, const QString& levelType = {}, double fixedPercentage = 0);
};

class PayrollWageItemManager : public ListManager {
public:
    using ListManager::ListManager;
    // Has no active flag: a wage item is always added active, and can be changed on the returned
    // record before it is saved.
    RecordPtr Add(const QString& name, const QString& expenseAccount, qint64 wageType);
};

} // namespace hvn::objlib
