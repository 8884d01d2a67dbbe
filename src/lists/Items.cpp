/*
 * Finds items by full name and makes the missing ones. Each writer describes the new item in a
 * NewItem, from the settings page or from its arguments, and addItem picks the library's add call
 * for its kind. WriteItem and WriteItemService share writeLeveled, which uses the pass's memo and
 * builds ":" names level by level; WriteItemAcct and WriteItem2 do their own find, add and save
 * without the memo. In all of them a failed look-up ends the work before anything is added, since
 * the item may exist after all.
 */
#include "lists/Items.h"
#include "lists/Accounts.h"
#include "lists/Levels.h"
#include "lists/ListReports.h"
#include <algorithm>

namespace hvn::lists {

using objlib::ItemManager;
using objlib::RecordPtr;

namespace {

// Step numbers shown in the error reports. ParentStep covers both the look-up and the save of the
// parent in WriteItemAcct.
enum Step { FindStep = 2, ActivateStep = 3, AddStep = 4, SaveStep = 5, ParentStep = 6 };

// What a new item is made of.
struct NewItem {
    int kind = 0; // 0: nothing is added
    QString description;
    double value = 0;
    bool purchaseSide = false; // inventory parts: the value is the purchase cost
    bool nonUSEdition = false; // a CA, UK or AU file: taxCode names its tax-code list
    QString account, incomeAccount, cogsAccount, assetAccount, taxCode;
};

// The text must match exactly, letter case included. Other text gives 0, for which addOfKind makes
// no record.
int kindOfPageText(const QString& text)
{
    static const std::pair<const char16_t*, int> Kinds[] = {{u"Service", objlib::ServiceItem},
                                                            {u"Inventory Part", objlib::InventoryItem},
                                                            {u"Non-Inventory Part", objlib::NonInventoryItem},
                                                            {u"Other Charge", objlib::OtherChargeItem}};
    for (const auto& [t, kind] : Kinds)
        if (text == QStringView(t))
            return kind;
    return 0;
}

// The page's kind, accounts and tax code, with the caller's value and description.
NewItem fromPage(const ListContext& cx, double value, const QString& description)
{
    const settings::Options& o = cx.options;
    // purchaseSide stays false here; WriteItem sets it afterwards.
    NewItem n;
    n.nonUSEdition = cx.company.NonUSEdition;
    n.kind = kindOfPageText(o.cboQBItemType.text());
    n.value = value;
    n.description = description;
    n.account = o.cboQBAccount.text();
    n.incomeAccount = o.cboQBIncomeAccount.text();
    n.cogsAccount = o.cboQBCOGSAccount.text();
    n.assetAccount = o.cboQBAssetAccount.text();
    n.taxCode = o.cboQBTaxCode.text();
    return n;
}

RecordPtr addOfKind(ItemManager& m, const NewItem& n, const QString& name, const QString& parent,
                    const QString& salesTaxCode)
{
    switch (n.kind) {
    case objlib::ServiceItem:
        return m.AddServiceSalesOrPurchase(name, parent, n.description, n.value, n.account, salesTaxCode, true);
    case objlib::NonInventoryItem:
        return m.AddNonInventorySalesOrPurchase(name, parent, n.description, n.value, n.account, salesTaxCode, true);
    case objlib::OtherChargeItem:
        return m.AddOtherChargeSalesOrPurchase(name, parent, n.description, n.value, false, n.account, salesTaxCode, true);
    case objlib::InventoryItem:
        // An inventory part uses its three own accounts and not n.account. The value fills one of
        // two amounts: 12.5 with purchaseSide gives cost 12.5 and price 0, without it cost 0 and
        // price 12.5. The description goes to both sides.
        return m.AddInventory(name, n.incomeAccount, n.cogsAccount, n.assetAccount, parent, n.purchaseSide ? n.value : 0,
                              n.description, n.purchaseSide ? 0 : n.value, n.description, 0, salesTaxCode, {}, {}, true);
    // A discount takes no amount from n.value; 0 is passed whatever the caller gave.
    case objlib::DiscountItem: return m.AddDiscount(name, parent, n.account, n.description, 0, false, salesTaxCode, true);
    default: return nullptr;
    }
}

// Adds the item to the manager (not saved); nothing for a kind no add call serves. The add
// calls take a US sales-tax code; a CA, UK or AU file has none, so there the code is the
// item's tax code.
RecordPtr addItem(ItemManager& m, const NewItem& n, const QString& name, const QString& parent)
{
    RecordPtr r = addOfKind(m, n, name, parent, n.nonUSEdition ? QString() : n.taxCode);
    // An empty code is not written, so the item keeps what the add call gave it.
    if (r && n.nonUSEdition && !n.taxCode.isEmpty())
        r->set(u"TaxCodeName", n.taxCode);
    return r;
}


QString title(const char16_t* procedure)
{
    return QStringLiteral("Error in modMain: Function ") + QString::fromUtf16(procedure);
}

// The item writers' report: the library's errors one box each, else the standard report.
void reportItem(ListContext& cx, const char16_t* procedure, bool muted, const Failure& f, const QString& fullName)
{
    // Only callers that pass muted follow the user's wish to ignore errors; for the others the box
    // appears regardless.
    if (muted && cx.run.IgnoreErrors)
        return;
    const objlib::ErrorList errors = cx.app.Company().Items().Errors();
    if (errors.Count() > 0) {
        for (const objlib::Error& e : cx.app.Items().Errors())
            showLibraryError(cx, title(procedure), f.line, e, {}, fullName);
        return;
    }
    showStandard(cx, title(procedure), f, fullName);
}

// Find, re-activate when found, else create level by level; the steps WriteItem and
// WriteItemService share.
void writeLeveled(ListContext& cx, const char16_t* procedure, bool muted, const QString& fullName, const NewItem& leaf)
{
    if (ItemKnown(cx, fullName))
        return;
    ItemManager& m = cx.app.Items();
    Failure f;
    m.Clear();
    // An item on file is only made active; its price, description and accounts are not touched. It
    // is noted only when ItemSetActive succeeds, so a failed activation is tried again at the next
    // row that cites the item.
    if (RecordPtr found = m.Find(fullName)) {
        if (ItemSetActive(cx, fullName, found->ItemType()))
            cx.memo.note(cx.app, u"Item", fullName);
        return;
    }
    if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else if (!fullName.contains(QLatin1Char(':'))) {
        (void)addItem(m, leaf, fullName, {});
        if (m.Save()) {
            cx.memo.note(cx.app, u"Item", fullName);
            return;
        }
        f = failureAt(SaveStep, m);
    } else {
        // The leaf flag is not used: each missing level gets the same kind, accounts and
        // description. A null record, from a kind without an add call, counts as done and so
        // brings no box.
        const AddLevel add = [&](const QString& level, const QString& parent, bool, Failure* out) {
            RecordPtr rec = addItem(m, leaf, level, parent); // a level made on the way carries the item's price too
            if (!rec || m.Save(rec))
                return true;
            *out = failureAt(SaveStep, m);
            return false;
        };
        if (createLevels(m, fullName, FindStep, add, &f))
            return;
    }
    reportItem(cx, procedure, muted, f, fullName);
}

} // namespace

void WriteItem(ListContext& cx, const QString& fullName, double value, const QString& description, bool purchase)
{
    NewItem n = fromPage(cx, value, description);
    n.purchaseSide = purchase;
    writeLeveled(cx, u"WriteItem", true, fullName, n);
}

bool ItemKnown(ListContext& cx, const QString& fullName)
{
    return cx.memo.known(cx.app, u"Item", fullName);
}

void WriteItemService(ListContext& cx, const QString& fullName)
{
    // The page still supplies the account and the tax code; only its kind is overruled, and the
    // price is 0.
    NewItem n = fromPage(cx, 0, {});
    n.kind = objlib::ServiceItem;
    writeLeveled(cx, u"WriteItemService", false, fullName, n);
}

void WriteItemAcct(ListContext& cx, const QString& fullName, double value, const QString& description,
                   const QString& account)
{
    ItemManager& m = cx.app.Items();
    Failure f;
    m.Clear();
    // "A:B:C" gives parent "A" and child "B:C"; a name without ":" has an empty parent and is its
    // own child.
    const qsizetype colon = fullName.indexOf(QLatin1Char(':'));
    const QString parent = colon < 0 ? QString() : fullName.left(colon);
    const QString child = colon < 0 ? fullName : fullName.mid(colon + 1);
    // This return comes before WriteAccount, so the account is made only when an item is to be
    // added.
    if (m.Find(fullName))
        return;
    if (m.lastError().isSet()) {
        reportItem(cx, u"WriteItemAcct", true, failureAt(FindStep, m), fullName);
        return;
    }
    (void)WriteAccount(cx, objlib::Income, account);
    NewItem n = fromPage(cx, value, description);
    // An inventory part keeps the page's income, COGS and asset accounts, although the caller's
    // account has been made sure of above.
    if (n.kind != objlib::InventoryItem)
        n.account = account;
    // The parent has to be on file before the child is added under it. A missing one is made from
    // the same NewItem, so it carries the child's kind, value, description and account.
    if (!parent.isEmpty() && !m.Find(parent)) {
        if (m.lastError().isSet()) {
            reportItem(cx, u"WriteItemAcct", true, failureAt(ParentStep, m), fullName);
            return;
        }
        RecordPtr top = addItem(m, n, parent, {});
        if (top && !m.Save(top)) {
            reportItem(cx, u"WriteItemAcct", true, failureAt(ParentStep, m), fullName);
            return;
        }
    }
    (void)addItem(m, n, child, parent);
    if (!m.Save())
        reportItem(cx, u"WriteItemAcct", true, failureAt(SaveStep, m), fullName);
}

void WriteItem2(ListContext& cx, int kind, const QString& name, const QString& account, double value,
                const QString& description, const QString& incomeAccount, const QString& cogsAccount,
                const QString& assetAccount)
{
    ItemManager& m = cx.app.Items();
    m.Clear();
    // An item on file is made active at most; the other arguments serve only a new one.
    if (RecordPtr found = m.Find(name)) {
        (void)ItemSetActive(cx, name, found->ItemType());
        return;
    }
    if (m.lastError().isSet()) {
        reportItem(cx, u"WriteItem2", false, failureAt(FindStep, m), name);
        return;
    }
    NewItem n;
    n.kind = kind;
    n.account = account;
    n.value = value;
    n.description = description;
    n.incomeAccount = incomeAccount;
    n.cogsAccount = cogsAccount;
    n.assetAccount = assetAccount;
    n.nonUSEdition = cx.company.NonUSEdition;
    // Outside the US the code stays empty, and addItem then leaves TaxCodeName alone.
    n.taxCode = cx.company.NonUSEdition ? QString() : QStringLiteral("Non");
    (void)addItem(m, n, name, {});
    if (!m.Save())
        reportItem(cx, u"WriteItem2", false, failureAt(SaveStep, m), name);
}

bool ItemSetActive(ListContext& cx, const QString& fullName, qint64 kind)
{
    static const qint64 Served[] = {objlib::ServiceItem, objlib::InventoryItem, objlib::NonInventoryItem,
                                    objlib::OtherChargeItem, objlib::AssemblyItem};
    ItemManager& m = cx.app.Items();
    m.Clear();
    // Other kinds, such as a discount, are answered true without a look-up, so true does not prove
    // that the item is active.
    if (std::find(std::begin(Served), std::end(Served), kind) == std::end(Served))
        return true;
    RecordPtr found = m.Find(fullName);
    Failure f;
    // An item that is not on file is no failure: f stays unset and the answer is true.
    if (!found && m.lastError().isSet())
        f = failureAt(FindStep, m);
    else if (found && !found->IsActive()) {
        found->setIsActive(true);
        if (!m.Save(found))
            f = failureAt(ActivateStep, m);
    }
    if (!f.isSet())
        return true;
    showStandard(cx, title(u"ItemSetActive"), f);
    return false;
}

bool CheckItem(ListContext& cx, const QString& fullName)
{
    ItemManager& m = cx.app.Items();
    m.Clear();
    if (m.Find(fullName))
        return true;
    // False stands for a missing item and for a failed look-up alike; only the failure shows a
    // box.
    if (m.lastError().isSet())
        showStandard(cx, title(u"CheckItem"), failureAt(FindStep, m));
    return false;
}

} // namespace hvn::lists
