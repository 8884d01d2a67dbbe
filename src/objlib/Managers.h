/*
 * Maps kind names such as "Account" or "Invoice" to manager objects, with lists and transactions
 * in separate maps because their managers have different base types. ManagerAccess holds a pointer
 * to that shared set and turns each named accessor into a lookup by a fixed kind name. It keeps no
 * managers of its own, so all ManagerAccess objects built on one Managers see the same state. The
 * Managers object has to outlive them and the references they hand out.
 */
#pragma once
// The managers of one application object, and the accessors by which AppObject and Company
// both reach them: one manager per kind, whichever way it is fetched.
#include "objlib/ListManagers.h"
#include "objlib/TxnManager.h"
#include <QString>
#include <map>
#include <memory>

namespace hvn::objlib {

class ManagerHost;

// Sole owner of the managers: they die with this object, and the unique_ptr values mean it cannot
// be copied.
class Managers {
public:
    explicit Managers(ManagerHost& app);
    [[nodiscard]] ListManager& list(QStringView kind);
    [[nodiscard]] TxnManager& txn(QStringView kind);
    // The pointer form can answer null, which the reference returned by list() cannot, so lookups
    // by a kind name chosen at run time go through here and the caller tests the result.
    [[nodiscard]] ListManager* findList(QStringView kind);
    [[nodiscard]] TxnManager* findTxn(QStringView kind);
    // Empties every manager (a session closes or opens).
    void clearAll();

private:
    // std::less<> lets the map be searched with a QStringView directly, without building a QString
    // for each lookup. Keys compare case-sensitively, so "invoice" and "Invoice" would be
    // different kinds.
    std::map<QString, std::unique_ptr<ListManager>, std::less<>> m_lists;
    std::map<QString, std::unique_ptr<TxnManager>, std::less<>> m_txns;
};

class ManagerAccess {
public:
    // Borrows the pointer without checking it; every accessor dereferences it, so it must not be
    // null.
    explicit ManagerAccess(Managers* m) : m_m(m) {}

    // The downcast is unchecked: it holds only while the manager kept under "Account" really is an
    // AccountManager. The same goes for each accessor below that casts, so the kind name and the
    // class must change together.
    AccountManager& Accounts() { return static_cast<AccountManager&>(m_m->list(u"Account")); }
    ListManager& Classes() { return m_m->list(u"Class"); }
    ListManager& Customers() { return m_m->list(u"Customer"); }
    ListManager& Vendors() { return m_m->list(u"Vendor"); }
    ListManager& Employees() { return m_m->list(u"Employee"); }
    ListManager& OtherNames() { return m_m->list(u"OtherName"); }
    ItemManager& Items() { return static_cast<ItemManager&>(m_m->list(u"Item")); }
    TermsManager& Terms() { return static_cast<TermsManager&>(m_m->list(u"Terms")); }
    SalesRepManager& SalesReps() { return static_cast<SalesRepManager&>(m_m->list(u"SalesRep")); }
    ListManager& ShipMethods() { return m_m->list(u"ShipMethod"); }
    ListManager& PaymentMethods() { return m_m->list(u"PaymentMethod"); }
    ListManager& CustomerMsgs() { return m_m->list(u"CustomerMsg"); }
    ListManager& CustomerTypes() { return m_m->list(u"CustomerType"); }
    ListManager& VendorTypes() { return m_m->list(u"VendorType"); }
    ListManager& JobTypes() { return m_m->list(u"JobType"); }
    SalesTaxCodeManager& SalesTaxCodes() { return static_cast<SalesTaxCodeManager&>(m_m->list(u"SalesTaxCode")); }
    // Seeding puts the codes of the editions other than US in this list; a US file's go in the
    // SalesTaxCode list.
    ListManager& TaxCodes() { return m_m->list(u"TaxCode"); }
    PriceLevelManager& PriceLevels() { return static_cast<PriceLevelManager&>(m_m->list(u"PriceLevel")); }
    ListManager& InventorySites() { return m_m->list(u"InventorySite"); }
    ListManager& Currencies() { return m_m->list(u"Currency"); }
    ListManager& UnitOfMeasureSets() { return m_m->list(u"UnitOfMeasureSet"); }
    PayrollWageItemManager& PayrollWageItems()
    {
        return static_cast<PayrollWageItemManager&>(m_m->list(u"PayrollWageItem"));
    }

    TxnManager& Invoices() { return m_m->txn(u"Invoice"); }
    TxnManager& CreditMemos() { return m_m->txn(u"CreditMemo"); }
    TxnManager& Estimates() { return m_m->txn(u"Estimate"); }
    TxnManager& SalesOrders() { return m_m->txn(u"SalesOrder"); }
    TxnManager& SalesReceipts() { return m_m->txn(u"SalesReceipt"); }
    TxnManager& StatementCharges() { return m_m->txn(u"StatementCharge"); }
    TxnManager& ReceivePayments() { return m_m->txn(u"ReceivePayment"); }
    TxnManager& Bills() { return m_m->txn(u"Bill"); }
    TxnManager& VendorCredits() { return m_m->txn(u"VendorCredit"); }
    TxnManager& ItemReceipts() { return m_m->txn(u"ItemReceipt"); }
    TxnManager& PurchaseOrders() { return m_m->txn(u"PurchaseOrder"); }
    TxnManager& Checks() { return m_m->txn(u"Check"); }
    TxnManager& CreditCardCharges() { return m_m->txn(u"CreditCardCharge"); }
    TxnManager& CreditCardCredits() { return m_m->txn(u"CreditCardCredit"); }
    TxnManager& BillPayments() { return m_m->txn(u"BillPayment"); }
    TxnManager& Deposits() { return m_m->txn(u"Deposit"); }
    TxnManager& JournalEntries() { return m_m->txn(u"JournalEntry"); }
    TxnManager& TimeTrackings() { return m_m->txn(u"TimeTracking"); }
    TxnManager& InventoryAdjustments() { return m_m->txn(u"InventoryAdjustment"); }

    // Any kind of the tables, by its kind name ("Invoice", "Customer").
    [[nodiscard]] ListManager* listManager(QStringView kind) { return m_m->findList(kind); }
    [[nodiscard]] TxnManager* txnManager(QStringView kind) { return m_m->findTxn(kind); }

private:
    Managers* m_m;
};

} // namespace hvn::objlib
