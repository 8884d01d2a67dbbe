// Amounts as the company file keeps them, read back after the save: totals of lines whose
// amounts include tax, sums that leave the money range, values that are no number, journal
// lines below zero and linked quantities.
#include "CompanyFixture.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/ListManagers.h"
#include "support/QStringPrint.h"

#include <cmath>
#include <limits>

namespace hvn::objlib::test {

namespace {

core::Money money(const char* text)
{
    return *core::Money::parse(QString::fromLatin1(text));
}

// The stored transaction of a kind and reference, read from the company file.
RecordPtr stored(AppObject& app, const QString& kind, const QString& ref)
{
    TxnManager& m = *app.txnManager(kind);
    m.Clear();
    EXPECT_TRUE(m.Query(ref, ref));
    EXPECT_EQ(m.Count(), 1) << kind.toStdString() << " " << ref.toStdString();
    RecordPtr r = m.Count() > 0 ? m.Item(1) : nullptr;
    m.Clear();
    return r;
}

class Amounts : public CompanyFixture {
protected:
    void edition(const char* country)
    {
        CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(country);
        open(facts);
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addItem(QStringLiteral("Widget"));
        RecordPtr card = app->Accounts().Add(CreditCard, QStringLiteral("Visa"), {});
        ASSERT_TRUE(app->Accounts().Save(card)) << app->Accounts().Errors().messages().join(u';').toStdString();
    }

    // A new transaction of the kind with its party, its account and one line of 120.00.
    RecordPtr oneLine(const TxnKindDef& def, const QString& ref)
    {
        TxnManager& m = *app->txnManager(def.kind);
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"RefNumber", ref);
        const bool sales = def.entityMember == u"CustomerName";
        r->set(def.entityMember, sales ? QStringLiteral("Baker") : QStringLiteral("Acme"));
        if (r->shape().indexOf(u"BankAccountName") >= 0)
            r->set(u"BankAccountName", QStringLiteral("Checking"));
        if (r->shape().indexOf(u"CreditCardAccountName") >= 0)
            r->set(u"CreditCardAccountName", QStringLiteral("Visa"));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", 120.0);
        return r;
    }
};

} // namespace

// Every kind that says whether its amounts include tax: when they do, the tax totals are part of
// the lines already and the total is the lines' sum; when not, the totals come on top.
TEST_F(Amounts, LinesThatIncludeTaxAreTheTotalInEveryKindAndEdition)
{
    QStringList kinds;
    for (const TxnKindDef& def : txnKinds())
        if (def.shape.indexOf(u"AmountIncludesVAT") >= 0 || def.shape.indexOf(u"IsTaxIncluded") >= 0)
            kinds << def.kind;
    EXPECT_EQ(kinds, (QStringList{u"Invoice"_qs, u"CreditMemo"_qs, u"Estimate"_qs, u"SalesOrder"_qs, u"SalesReceipt"_qs,
                                  u"Bill"_qs, u"VendorCredit"_qs, u"ItemReceipt"_qs, u"PurchaseOrder"_qs, u"Check"_qs,
                                  u"CreditCardCharge"_qs, u"CreditCardCredit"_qs}));

    for (const char* country : {"CA", "UK", "AU"}) {
        edition(country);
        int n = 0;
        for (const QString& kind : kinds) {
            const TxnKindDef& def = *txnKind(kind);
            for (const char16_t* flag : {u"AmountIncludesVAT", u"IsTaxIncluded"}) {
                if (def.shape.indexOf(flag) < 0)
                    continue;
                for (const bool included : {true, false}) {
                    const QString ref = QStringLiteral("T-%1").arg(++n);
                    SCOPED_TRACE(QStringLiteral("%1 %2 %3=%4")
                                     .arg(QString::fromLatin1(country), kind, QString::fromUtf16(flag))
                                     .arg(included)
                                     .toStdString());
                    RecordPtr r = oneLine(def, ref);
                    r->set(u"Tax1Total", money("20.00"));
                    r->set(flag, included);
                    ASSERT_TRUE(app->txnManager(kind)->Save(r))
                        << app->txnManager(kind)->Errors().messages().join(u';').toStdString();

                    const RecordPtr back = stored(*app, kind, ref);
                    ASSERT_NE(back, nullptr);
                    const core::Money total = money(included ? "120.00" : "140.00");
                    EXPECT_EQ(back->money(u"Subtotal"), money("120.00"));
                    EXPECT_EQ(back->money(u"TotalAmount"), total);
                    if (!def.balanceMember.isEmpty()) {
                        EXPECT_EQ(back->money(def.balanceMember), total);
                    }
                }
            }
        }
        EXPECT_EQ(checkBooks(*app->companyFile()), QStringList()) << country;
    }
}

// Infinity and NaN are no value of any number or money member of any kind, header or line.
TEST_F(Amounts, NoMemberTakesAValueThatIsNotFinite)
{
    const double notFinite[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN(), 1e300};
    int tried = 0;
    const auto tryAll = [&](MemberSet& set, const QString& where) {
        for (const MemberDef& d : set.shape().members()) {
            if ((d.type != MemberType::Number && d.type != MemberType::Money) || (d.flags & ReadOnly))
                continue;
            for (const double v : notFinite) {
                // A finite double beyond 64-bit ten-thousandths is no money either.
                if (std::isfinite(v) && d.type == MemberType::Number)
                    continue;
                SCOPED_TRACE((where + u'.' + d.name + u' ' + QString::number(v)).toStdString());
                EXPECT_FALSE(set.set(d.name, v));
                EXPECT_FALSE(set.isSet(d.name));
                ++tried;
            }
        }
    };
    for (const TxnKindDef& def : txnKinds()) {
        Record r(&def);
        tryAll(r, def.kind);
        for (auto& [name, list] : r.lineLists())
            tryAll(list.Add(), def.kind + u'.' + name);
    }
    for (const ListKindDef& def : listKinds()) {
        Record r(&def);
        tryAll(r, def.kind);
        for (auto& [name, list] : r.lineLists())
            tryAll(list.Add(), def.kind + u'.' + name);
    }
    EXPECT_GT(tried, 100);

    // A finite quantity is kept as the double it is, never narrowed.
    Record adjustment(txnKind(u"InventoryAdjustment"));
    Line& l = adjustment.AdjustmentLines().AddAdjustmentLine(QStringLiteral("Widget"));
    ASSERT_TRUE(l.set(u"NewQuantity", 0.1));
    EXPECT_EQ(l.number(u"NewQuantity"), 0.1);
}

struct JournalCase {
    const char* name;
    std::vector<std::pair<const char*, bool>> lines; // amount, debit
    bool saved;
    QString error; // the first words of the refusal
};

// Lines of a journal entry whose sums leave the money range, or that are below zero, are
// refused; the entry is not stored.
TEST_F(Amounts, JournalSumsBeyondTheMoneyRangeAndNegativeLinesAreRefused)
{
    RecordPtr cash = app->Accounts().Add(OtherCurrentAsset, QStringLiteral("Cash Box"), {});
    ASSERT_TRUE(app->Accounts().Save(cash)) << app->Accounts().Errors().messages().join(u';').toStdString();
    const char* top = "99999999999999.99";
    std::vector<std::pair<const char*, bool>> nineteenEach;
    for (int i = 0; i < 19; ++i) {
        nineteenEach.push_back({top, true});
        nineteenEach.push_back({top, false});
    }
    const std::vector<JournalCase> cases = {
        {"19 debits and 19 credits at the top of the range", nineteenEach, false,
         u"The total is outside the money range"_qs},
        {"two debits past the range",
         {{top, true}, {top, true}, {"1", false}},
         false,
         u"The total is outside the money range"_qs},
        {"a negative debit", {{"-10", true}, {"-10", false}}, false, u"Journal line 1 has a negative amount"_qs},
        {"the top of the range once", {{top, true}, {top, false}}, true, {}},
    };
    int n = 0;
    for (const JournalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString ref = QStringLiteral("J-%1").arg(++n);
        TxnManager& m = app->JournalEntries();
        m.Clear();
        RecordPtr je = m.New();
        je->set(u"RefNumber", ref);
        for (const auto& [amount, debit] : c.lines)
            je->JournalLines().AddJournalLine(QStringLiteral("Cash Box"), money(amount), debit);
        EXPECT_EQ(m.Validate(je), c.saved);
        EXPECT_EQ(m.Save(je), c.saved);
        if (!c.saved) {
            ASSERT_GE(m.Errors().Count(), 1);
            EXPECT_TRUE(m.Errors().Item(1).Message.startsWith(c.error)) << m.Errors().Item(1).Message.toStdString();
        }
        m.Clear();
        ASSERT_TRUE(m.Query(ref, ref));
        EXPECT_EQ(m.Count(), c.saved ? 1 : 0);
        if (c.saved) {
            EXPECT_EQ(m.Item(1)->money(u"TotalAmount"), money(top));
        }
        EXPECT_EQ(checkBooks(*app->companyFile()), QStringList());
    }
}

// A linked line takes what its quantity says of the order line; a line without a quantity is
// one unit, as its amount reads it; a negative quantity is refused.
TEST_F(Amounts, LinkedQuantitiesAreReadAsTheLinesAmountReadsThem)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    addItem(QStringLiteral("Widget"), 5);
    TxnManager& orders = app->PurchaseOrders();
    orders.Clear();
    RecordPtr po = orders.New();
    po->set(u"VendorName", QStringLiteral("Acme"));
    po->set(u"RefNumber", QStringLiteral("P-1"));
    Line& ordered = po->ItemLines().Add();
    ordered.set(u"ItemName", QStringLiteral("Widget"));
    ordered.set(u"Quantity", 3.0);
    ordered.set(u"Rate", 5.0);
    ASSERT_TRUE(orders.Save(po)) << orders.Errors().messages().join(u';').toStdString();
    const QString lineId = po->ItemLines().Item(1)->TxnLineID();

    struct Case {
        const char* name;
        std::optional<double> quantity;
        bool saved;
        double filled;      // the order line's filled quantity after the receipt
        const char* amount; // of the received line
    };
    const std::vector<Case> cases = {
        {"blank quantity", std::nullopt, true, 1, "5.00"},
        {"negative quantity", -1.0, false, 1, nullptr},
        {"two units", 2.0, true, 3, "10.00"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TxnManager& m = app->ItemReceipts();
        m.Clear();
        RecordPtr receipt = m.New();
        receipt->set(u"VendorName", QStringLiteral("Acme"));
        receipt->set(u"RefNumber", QStringLiteral("R-%1").arg(++n));
        Line& l = receipt->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Rate", 5.0);
        if (c.quantity)
            l.set(u"Quantity", *c.quantity);
        l.set(u"LinkTxnID", po->TxnID());
        l.set(u"LinkTxnLineID", lineId);
        EXPECT_EQ(m.Save(receipt), c.saved) << m.Errors().messages().join(u';').toStdString();
        const RecordPtr order = stored(*app, u"PurchaseOrder"_qs, u"P-1"_qs);
        ASSERT_NE(order, nullptr);
        EXPECT_EQ(order->ItemLines().Item(1)->number(u"FilledQuantity"), c.filled);
        if (c.amount) {
            EXPECT_EQ(stored(*app, u"ItemReceipt"_qs, receipt->text(u"RefNumber"))->ItemLines().Item(1)->money(u"Amount"),
                      money(c.amount));
        }
        EXPECT_EQ(checkBooks(*app->companyFile()), QStringList());
    }
}

} // namespace hvn::objlib::test
