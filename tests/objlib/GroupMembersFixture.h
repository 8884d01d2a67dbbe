#pragma once
// The group work-out's fixture: a company file of one edition with a Kit of 2 Bolts (inventory,
// sold at 2.50, bought at 1.20), outside the US 1 Cable (inventory, 10.90, bought at 6.30) and 1
// hour of Labor (a service sold at 45.00, bought at no cost), each at the code the test gives;
// Baker, in the US taxable at Sales Tax 7.25%; Acme; a card account Visa.
#include "CompanyFixture.h"
#include "objlib/records/GroupParts.h"
#include "objlib/records/TxnKinds.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"

#include <functional>

namespace hvn::objlib::test {

namespace groupwork {

// Every kind whose item lines are priced from the item when they give no price: the program's own
// list of transaction kinds, not a list kept here.
inline std::vector<const TxnKindDef*> kindsTakingGroups()
{
    std::vector<const TxnKindDef*> out;
    for (const TxnKindDef& def : txnKinds())
        for (const auto& list : def.lines)
            if (list.member == u"ItemLines" && !def.priceMember.isEmpty())
                out.push_back(&def);
    return out;
}

inline bool isSale(const TxnKindDef& def)
{
    return def.entityMember == u"CustomerName";
}

inline core::Money unsignedOf(core::Money m)
{
    return m.units() < 0 ? -m : m;
}

inline QString text(const char* figure)
{
    return QString::fromLatin1(figure ? figure : "0.00");
}

} // namespace groupwork

using namespace groupwork;

class GroupMembers : public CompanyFixture {
protected:
    void SetUp() override {}

    // The kit in the edition, its members at the codes given (Bolt, Cable, Labor; no Cable when
    // its code is none); with `multiCurrency` a vendor Lyon in Euro at 1.5.
    void start(const char* country, const char* const (&codes)[3], bool multiCurrency = false)
    {
        CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(country);
        facts.prefs.MultiCurrencyOn = multiCurrency;
        open(facts);
        m_us = facts.Country == u"US";
        RecordPtr baker = app->Customers().Add(u"Baker"_qs);
        if (m_us) {
            baker->set(u"SalesTaxCodeName", u"Tax"_qs);
            baker->set(u"SalesTaxItemName", u"Sales Tax"_qs);
        }
        ASSERT_TRUE(app->Customers().Save(baker)) << app->Customers().Errors().messages().join(u';').toStdString();
        addList(app->Vendors(), u"Acme"_qs);
        if (multiCurrency) {
            addEuroVendor(QStringLiteral("Lyon"), 1.5);
        }
        RecordPtr visa = app->Accounts().Add(CreditCard, u"Visa"_qs, {}, {}, {}, true, {});
        ASSERT_TRUE(app->Accounts().Save(visa)) << app->Accounts().Errors().messages().join(u';').toStdString();
        inventory(u"Bolt"_qs, 1.20, 2.50, codes[0]);
        if (codes[1])
            inventory(u"Cable"_qs, 6.30, 10.90, codes[1]);
        RecordPtr labor = app->Items().AddServiceSalesOrPurchase(u"Labor"_qs, {}, {}, 45, u"Sales"_qs, {});
        labor->set(u"IsSalesAndPurchase", true);
        labor->set(u"PurchaseCost", 0.0);
        code(*labor, codes[2]);
        ASSERT_TRUE(app->Items().Save(labor)) << app->Items().Errors().messages().join(u';').toStdString();
        RecordPtr kit = app->Items().AddGroup(u"Kit"_qs, {});
        kit->ComponentLines().AddComponent(2, u"Bolt"_qs);
        if (codes[1])
            kit->ComponentLines().AddComponent(1, u"Cable"_qs);
        kit->ComponentLines().AddComponent(1, u"Labor"_qs);
        ASSERT_TRUE(app->Items().Save(kit)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    void code(Record& item, const char* c) { item.set(m_us ? u"SalesTaxCodeName" : u"TaxCodeName", QString::fromLatin1(c)); }

    void inventory(const QString& name, double cost, double price, const char* c)
    {
        RecordPtr r = app->Items().AddInventory(name, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {}, cost,
                                                {}, price, {}, 0, {});
        code(*r, c);
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    // A saved transaction of the kind with one line of kits at no price (or at `rate`), its first
    // tax total given or not, from Baker or Acme (or `party`); its stored copy.
    RecordPtr saveKits(const TxnKindDef& def, const QString& ref, double kits, const QString& lineCode = {},
                       bool included = false, std::optional<core::Money> tax1 = {}, std::optional<double> rate = {},
                       const QString& party = {})
    {
        TxnManager& m = *app->txnManager(def.kind);
        m.Clear();
        RecordPtr r = m.New();
        r->set(def.entityMember, !party.isEmpty() ? party : isSale(def) ? u"Baker"_qs : u"Acme"_qs);
        r->set(def.refMember, ref);
        for (const auto& [member, account] :
             {std::pair{u"BankAccountName", u"Checking"}, {u"CreditCardAccountName", u"Visa"}})
            if (def.shape.indexOf(member) >= 0)
                r->set(member, QString::fromUtf16(account));
        if (included)
            r->set(u"AmountIncludesVAT", true);
        if (tax1)
            r->set(u"Tax1Total", *tax1);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Kit"_qs);
        l.set(u"Quantity", kits);
        if (rate)
            l.set(u"Rate", *rate);
        if (!lineCode.isEmpty())
            l.set(m_us ? u"SalesTaxCodeName" : u"TaxCodeName", lineCode);
        EXPECT_TRUE(m.Save(r)) << def.kind.toStdString() << ": " << m.Errors().messages().join(u';').toStdString();
        return m.GetByTxnID(r->TxnID());
    }

    // The stored copy of a saved transaction damaged behind the library's back.
    void damage(const Record& saved, const std::function<void(Record&)>& how)
    {
        Db& db = app->companyFile()->db();
        const TxnKindDef& def = *saved.txnDef();
        RecordPtr back = TxnStore::load(db, def, *TxnStore::byId(db, def.kind, saved.rowId));
        how(*back);
        ASSERT_TRUE(TxnStore::update(db, *back));
    }

    // Subtotal, the tax totals and the total as saved.
    QStringList figures(const Record& r) const
    {
        return {r.money(u"Subtotal").toString(2), r.money(m_us ? u"SalesTaxTotal" : u"Tax1Total").toString(2),
                r.money(u"Tax2Total").toString(2), r.money(u"TotalAmount").toString(2)};
    }

    // What the stored line moved of each member, by the stock ledger's own rows.
    core::Money moved(const Record& r, int part)
    {
        const QString id = r.findLines(QStringLiteral("ItemLines"))->Item(1)->TxnLineID().mid(2);
        StmtUse s = app->companyFile()->db().prepare("SELECT value FROM stock_move WHERE line = ?1 AND part = ?2");
        if (!s)
            return core::Money::fromUnits(core::Money::OverflowUnits);
        s->bind(1, id.toLongLong()).bind(2, qint64(part));
        return s->step() ? core::Money::fromUnits(s->integer(0)) : core::Money();
    }

    bool m_us = false;
};

} // namespace hvn::objlib::test
