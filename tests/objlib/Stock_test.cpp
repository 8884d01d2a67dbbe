// Inventory kept as saves move it: purchases add at their cost, sales take out at the average
// cost, returns put back, adjustments move quantity and value; a rewrite or a delete takes back
// what the stored transaction moved, and the lines placed after it move again from there.
// Figures are read back from the saved file each time.
#include "CompanyFixture.h"
#include "objlib/Listing.h"
#include "support/QStringPrint.h"
#include <functional>

namespace hvn::objlib::test {

namespace {

using core::Money;

struct StockFigures {
    double quantity = 0;
    QString value;
};

// The item's on-hand figures as a new connection to the saved file reads them.
StockFigures stockOnHand(const QString& path, const QString& item)
{
    AppObject other;
    if (!other.Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path, 0))
        return {-999, QStringLiteral("cannot open")};
    const RecordPtr r = other.Items().Find(item);
    return r ? StockFigures{r->number(u"QuantityOnHand"), r->money(u"TotalValue").toString(2)}
             : StockFigures{-999, QStringLiteral("not found")};
}

} // namespace

class Stock : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFileFacts facts;
        facts.prefs.SerialLotOnSales = true;
        facts.prefs.SerialLotOnPurchases = true;
        open(facts);
        seed();
    }

    void seed()
    {
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addItem(QStringLiteral("Labour"), 40);
        RecordPtr visa = app->Accounts().Add(5, QStringLiteral("Visa"), {});
        ASSERT_TRUE(app->Accounts().Save(visa));
        RecordPtr part = app->Items().AddInventory(QStringLiteral("Widget"), QStringLiteral("Sales"),
                                                   QStringLiteral("Cost of Goods Sold"), QStringLiteral("Inventory Asset"),
                                                   {}, 2, {}, 10, {}, 0, {});
        ASSERT_TRUE(app->Items().Save(part)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    // A transaction of the kind with one line of the item; empty TxnID when refused.
    QString save(const char* kind, const QString& ref, double quantity, double rate, const QString& serial = {},
                 const QString& lot = {}, const QString& item = QStringLiteral("Widget"))
    {
        TxnManager& m = *app->txnManager(QString::fromLatin1(kind));
        m.Clear();
        RecordPtr r = m.New();
        if (m.def().kind == u"Check")
            r->set(u"BankAccountName", QStringLiteral("Checking"));
        else if (m.def().kind.startsWith(u"CreditCard"))
            r->set(u"CreditCardAccountName", QStringLiteral("Visa"));
        const QString party = m.def().entityMember == u"CustomerName" ? QStringLiteral("Baker") : QStringLiteral("Acme");
        r->set(m.def().entityMember, party);
        r->set(m.def().refMember, ref);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", item);
        l.set(u"Quantity", quantity);
        l.set(u"Rate", rate);
        if (!serial.isEmpty())
            l.set(u"SerialNumber", serial);
        if (!lot.isEmpty())
            l.set(u"LotNumber", lot);
        last = m.Save(r) ? QString() : m.Errors().messages().join(u';');
        return last.isEmpty() ? r->TxnID() : QString();
    }

    // An adjustment of one Widget line: members "NewQuantity", "QuantityDifference", "NewValue",
    // "ValueDifference" as given.
    QString adjust(const QString& ref, const std::vector<std::pair<const char16_t*, Value>>& members, const QDate& date = {})
    {
        TxnManager& m = app->InventoryAdjustments();
        m.Clear();
        RecordPtr r = m.New(QStringLiteral("Cost of Goods Sold"));
        r->set(u"RefNumber", ref);
        if (date.isValid())
            r->set(u"TxnDate", date);
        Line& l = r->AdjustmentLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        for (const auto& [member, value] : members)
            l.set(member, value);
        last = m.Save(r) ? QString() : m.Errors().messages().join(u';');
        return r->TxnID();
    }

    QString last; // the refusal of the last save, if any
};

TEST_F(Stock, OnHandFollowsEveryKindOfMove)
{
    std::map<QString, QString> ids;
    struct Step {
        const char* what;
        std::function<void()> run;
        double quantity;
        const char* value;
    };
    const std::vector<Step> steps{
        {"bill of 10 at 3", [&] { ids[u"B1"_qs] = save("Bill", u"B1"_qs, 10, 3); }, 10, "30.00"},
        {"check of 5 at 6", [&] { ids[u"C1"_qs] = save("Check", u"C1"_qs, 5, 6); }, 15, "60.00"},
        {"invoice of 3 at the average 4", [&] { ids[u"I1"_qs] = save("Invoice", u"I1"_qs, 3, 10); }, 12, "48.00"},
        {"sales receipt of 2", [&] { save("SalesReceipt", u"S1"_qs, 2, 10); }, 10, "40.00"},
        {"credit memo puts 1 back at the average", [&] { save("CreditMemo", u"CM1"_qs, 1, 10); }, 11, "44.00"},
        {"vendor credit takes 1 out at its cost", [&] { ids[u"VC1"_qs] = save("VendorCredit", u"VC1"_qs, 1, 3); }, 10,
         "41.00"},
        {"adjustment by quantity",
         [&] {
        ids[u"A1"_qs] = adjust(u"A1"_qs, {{u"QuantityDifference", -2.0}});
         },
         8, "32.80"},
        {"adjustment to a new quantity",
         [&] {
        adjust(u"A2"_qs, {{u"NewQuantity", 5.0}});
         },
         5, "20.50"},
        {"adjustment of value",
         [&] {
        adjust(u"A3"_qs, {{u"ValueDifference", Money::fromDouble(4.5)}});
         },
         5, "25.00"},
        {"adjustment to a new value",
         [&] {
        adjust(u"A4"_qs, {{u"NewValue", 30.0}});
         },
         5, "30.00"},
        {"invoice replaced by one of 4",
         [&] {
        TxnManager& m = app->Invoices();
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"CustomerName", u"Baker"_qs);
        r->set(u"RefNumber", u"I1"_qs);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        l.set(u"Quantity", 4.0);
        l.set(u"Rate", 10.0);
        ASSERT_TRUE(m.Replace(r, {ids[u"I1"_qs]})) << m.Errors().messages().join(u';').toStdString();
         },
         // Saved last on the day, after the count to 5, which the lines before it now reach at
         // other costs: 5 at 30.00 on the count's date, then 4 sold at 6.00.
         1, "6.00"},
        {"vendor credit deleted", [&] { ASSERT_TRUE(app->VendorCredits().Delete(ids[u"VC1"_qs], false)); }, 1, "6.00"},
        {"card charge of 5 at 4", [&] { save("CreditCardCharge", u"CC1"_qs, 5, 4); }, 6, "26.00"},
        {"item receipt of 2 at 5", [&] { save("ItemReceipt", u"R1"_qs, 2, 5); }, 8, "36.00"},
        {"a service line moves nothing", [&] { save("Invoice", u"I2"_qs, 3, 40, {}, {}, u"Labour"_qs); }, 8, "36.00"},
        {"invoice edited in place to sell 8",
         [&] {
        // The replaced invoice is gone; the one that replaced it is found by its reference.
        app->Invoices().Clear();
        ASSERT_TRUE(app->Invoices().Query(u"I1"_qs, u"I1"_qs));
        ASSERT_EQ(app->Invoices().Count(), 1);
        RecordPtr r = app->Invoices().Item(1);
        r->ItemLines().Item(1)->set(u"Quantity", 8.0);
        ASSERT_TRUE(app->Invoices().Save(r)) << app->Invoices().Errors().messages().join(u';').toStdString();
         },
         // It keeps its place, before the card charge and the receipt: 3 sold short at 6.00,
         // the charge covers them and leaves 2 at its own cost.
         4, "18.00"},
        };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_EQ(last, QString());
        const StockFigures f = stockOnHand(path(), u"Widget"_qs);
        EXPECT_NEAR(f.quantity, s.quantity, 1e-9);
        EXPECT_EQ(f.value, QString::fromLatin1(s.value));
        expectBooksAddUp();
    }
    // The adjustment is saved with what it moved, read back from the file: re-costed at 4.00 once
    // the vendor credit before it was deleted.
    RecordPtr a1 = app->InventoryAdjustments().GetByTxnID(ids[u"A1"_qs]);
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(a1->AdjustmentLines().Item(1)->money(u"ValueDifference").toString(2), u"-8.00"_qs);
    EXPECT_EQ(a1->AdjustmentLines().Item(1)->number(u"QuantityDifference"), -2.0);
    // The item listing shows them too.
    QString csv, error;
    ASSERT_TRUE(listingCsv(*app->companyFile(), u"Item"_qs, &csv, &error));
    EXPECT_TRUE(csv.contains(u",4.5,18.00"_qs)) << csv.toStdString();
}

TEST_F(Stock, OpeningQuantityIsValuedAtThePurchaseCost)
{
    RecordPtr part = app->Items().AddInventory(u"Bolt"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {},
                                               1.5, {}, 3, {}, 8, {});
    ASSERT_TRUE(app->Items().Save(part));
    const StockFigures f = stockOnHand(path(), u"Bolt"_qs);
    EXPECT_EQ(f.quantity, 8);
    EXPECT_EQ(f.value, u"12.00"_qs);
    ASSERT_FALSE(save("Invoice", u"I9"_qs, 2, 3, {}, {}, u"Bolt"_qs).isEmpty()) << last.toStdString();
    EXPECT_EQ(stockOnHand(path(), u"Bolt"_qs).value, u"9.00"_qs);
    // An item saved again with other members keeps what is on hand.
    RecordPtr again = app->Items().Find(u"Bolt"_qs);
    again->set(u"SalesPrice", 4.0);
    ASSERT_TRUE(app->Items().Save(again));
    EXPECT_EQ(stockOnHand(path(), u"Bolt"_qs).quantity, 6);
    expectBooksAddUp();
}

TEST_F(Stock, ASerialNumberIsSoldOnce)
{
    struct Case {
        const char* what;
        const char* kind;
        const char* ref;
        const char* serial;
        bool saved;
    };
    const Case cases[] = {
        {"received", "Bill", "B1", "SN-001", true},
        {"sold", "Invoice", "I1", "SN-001", true},
        {"sold again", "Invoice", "I2", "SN-001", false},
        {"sold again on a sales receipt", "SalesReceipt", "S1", "SN-001", false},
        {"returned", "CreditMemo", "CM1", "SN-001", true},
        {"sold after its return", "Invoice", "I3", "SN-001", true},
        {"never received, sold once", "Invoice", "I4", "SN-002", true},
        {"never received, sold twice", "Invoice", "I5", "SN-002", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString serial = QString::fromLatin1(c.serial);
        const QString id = save(c.kind, QString::fromLatin1(c.ref), 1, 10, serial);
        EXPECT_EQ(!id.isEmpty(), c.saved) << last.toStdString();
        if (!c.saved) {
            EXPECT_TRUE(
                last.contains(u"the serial number \"%1\" of the item \"Widget\" has been sold already"_qs.arg(serial)))
                << last.toStdString();
        }
    }
    expectBooksAddUp();
}

TEST_F(Stock, ALotNeverGoesBelowZero)
{
    ASSERT_FALSE(save("ItemReceipt", u"R1"_qs, 5, 2, {}, u"L-1"_qs).isEmpty()) << last.toStdString();
    ASSERT_FALSE(save("Invoice", u"I1"_qs, 3, 10, {}, u"L-1"_qs).isEmpty()) << last.toStdString();
    // Refused at Validate as at Save, naming the lot, the item and what is left.
    TxnManager& m = app->Invoices();
    m.Clear();
    RecordPtr r = m.New();
    r->set(u"CustomerName", u"Baker"_qs);
    Line& l = r->ItemLines().Add();
    l.set(u"ItemName", u"Widget"_qs);
    l.set(u"Quantity", 3.0);
    l.set(u"LotNumber", u"L-1"_qs);
    EXPECT_FALSE(m.Validate(r));
    EXPECT_TRUE(m.Save(r) == false);
    EXPECT_TRUE(m.Errors().messages().join(u';').contains(
        u"takes 3 of the lot \"L-1\" of the item \"Widget\", but only 2 of that lot is on hand"_qs))
        << m.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(stockOnHand(path(), u"Widget"_qs).quantity, 2);
    // Two lines of one invoice count together.
    m.Clear();
    RecordPtr two = m.New();
    two->set(u"CustomerName", u"Baker"_qs);
    for (int i = 0; i < 2; ++i) {
        Line& line = two->ItemLines().Add();
        line.set(u"ItemName", u"Widget"_qs);
        line.set(u"Quantity", 1.5);
        line.set(u"LotNumber", u"L-1"_qs);
    }
    EXPECT_FALSE(m.Save(two));
    ASSERT_FALSE(save("Invoice", u"I2"_qs, 2, 10, {}, u"L-1"_qs).isEmpty()) << last.toStdString();
    expectBooksAddUp();
}

TEST_F(Stock, AFileOfTheFormBeforeStockWorksItOutWhenOpened)
{
    save("Bill", u"B1"_qs, 10, 3);
    save("Invoice", u"I1"_qs, 4, 10);
    adjust(u"A1"_qs, {{u"QuantityDifference", -1.0}});
    adjust(u"A2"_qs, {{u"NewQuantity", 3.0}});
    ASSERT_EQ(last, QString());
    app.reset();
    // As the earlier program wrote it: no stock kept, lines without what they moved, except the
    // differences an adjustment was given.
    ASSERT_TRUE(execSql("DROP TABLE stock; DROP TABLE stock_number; "
                        "UPDATE txn_line SET data = json_remove(data, '$.QuantityDifference', '$.ValueDifference') "
                        "WHERE list = 'ItemLines'; "
                        "UPDATE txn_line SET data = json_remove(data, '$.ValueDifference') WHERE list = 'AdjustmentLines'; "
                        "UPDATE txn_line SET data = json_remove(data, '$.QuantityDifference') "
                        "WHERE list = 'AdjustmentLines' AND json_extract(data, '$.NewQuantity') IS NOT NULL; "
                        "UPDATE meta SET value = 'hvn-company-2' WHERE key = 'format'"));
    app = std::make_unique<AppObject>();
    ASSERT_TRUE(app->Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0));
    const StockFigures f = stockOnHand(path(), u"Widget"_qs);
    EXPECT_EQ(f.quantity, 3);
    EXPECT_EQ(f.value, u"9.00"_qs);
    expectBooksAddUp();
    // Deleting the bill then takes back what it moved, and the lines after it move again from
    // there: the adjustment to 3 still leaves 3, now at the purchase cost of the units sold short.
    app->Bills().Clear();
    ASSERT_TRUE(app->Bills().Query(u"B1"_qs, u"B1"_qs));
    ASSERT_TRUE(app->Bills().Delete(app->Bills().Item(1)->TxnID(), false));
    EXPECT_EQ(stockOnHand(path(), u"Widget"_qs).quantity, 3);
    EXPECT_EQ(stockOnHand(path(), u"Widget"_qs).value, u"6.00"_qs);
    expectBooksAddUp();
}

// A new quantity is the one on the adjustment's date: what later transactions moved of the item
// is left out, as read from the record of moves, whichever way the file or the later one came to be.
TEST_F(Stock, ANewQuantityLeavesOutWhatLaterTransactionsMoved)
{
    const QDate today = QDate::currentDate();
    struct Case {
        const char* what;
        std::function<void(const QString& later)> between; // after the later adjustment is saved
        double quantity;                                   // on hand at the end
        const char* value;
    };
    const std::vector<Case> cases{
        // 10 at 3 on hand by its date, then the later -2 (at 6.00): to 5 moves -5 (15.00).
        {"as saved", [](const QString&) {}, 3, "9.00"},
        {"in a file of the form before moves were kept by date",
         [&](const QString&) {
        app.reset();
        ASSERT_TRUE(execSql("DROP TABLE stock_move; UPDATE meta SET value = 'hvn-company-3' WHERE key = 'format'"));
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0))
            << app->Session().lastError().description.toStdString();
         },
         3, "9.00"},
        // Rewritten to a date before the new quantity's, the -2 is in what it adjusts from.
        {"the later one moved earlier",
         [&](const QString& later) {
        RecordPtr r = app->InventoryAdjustments().GetByTxnID(later);
        ASSERT_NE(r, nullptr);
        r->set(u"TxnDate", today.addDays(5));
        ASSERT_TRUE(app->InventoryAdjustments().Save(r))
            << app->InventoryAdjustments().Errors().messages().join(u';').toStdString();
         },
         5, "15.00"},
        {"the later one deleted",
         [&](const QString& later) { ASSERT_TRUE(app->InventoryAdjustments().Delete(later, false)); }, 5, "15.00"},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open({});
        seed();
        ASSERT_FALSE(save("Bill", u"B1"_qs, 10, 3).isEmpty()) << last.toStdString();
        const QString later = adjust(u"A2"_qs, {{u"QuantityDifference", -2.0}}, today.addDays(20));
        ASSERT_EQ(last, QString());
        c.between(later);
        adjust(u"A1"_qs, {{u"NewQuantity", 5.0}}, today.addDays(10));
        ASSERT_EQ(last, QString());
        const StockFigures f = stockOnHand(path(), u"Widget"_qs);
        EXPECT_NEAR(f.quantity, c.quantity, 1e-9);
        EXPECT_EQ(f.value, QString::fromLatin1(c.value));
        expectBooksAddUp();
    }
}

TEST_F(Stock, BooksCheckNamesAnItemWhoseFiguresDoNotAddUp)
{
    save("Bill", u"B1"_qs, 10, 3);
    ASSERT_TRUE(execSql("UPDATE stock SET quantity = quantity + 1"));
    const QStringList problems = checkBooks(*app->companyFile());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_EQ(problems[0], u"Item \"Widget\": 11 on hand valued at 30.00, but its opening and its transactions "
                           "come to 10 valued at 30.00"_qs);
}

// The last average cost is what the next sale with nothing on hand is costed at, so a damaged
// one is named whether the item's or a line's, and so is one lost.
TEST_F(Stock, BooksCheckNamesADamagedAverageCost)
{
    struct Case {
        const char* damage;
        QString expected;
    };
    const QString sold = u"at an average cost of %1, but in date order it is 0 valued at 0.00 at an average cost of 3"_qs;
    const std::vector<Case> cases{
        {"UPDATE stock SET average = 5", u"Item \"Widget\": kept as 0 valued at 0.00 "_qs + sold.arg(5)},
        {"UPDATE stock SET average = NULL", u"Item \"Widget\": kept as 0 valued at 0.00 "_qs + sold.arg(u"none"_qs)},
        {"UPDATE stock_move SET average = 4 WHERE quantity < 0",
         u"Invoice \"I1\" line 1: what the item \"Widget\" holds after it is kept as 0 valued at 0.00 "_qs + sold.arg(4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        open({});
        seed();
        ASSERT_FALSE(save("Bill", u"B1"_qs, 10, 3).isEmpty()) << last.toStdString();
        ASSERT_FALSE(save("Invoice", u"I1"_qs, 10, 5).isEmpty()) << last.toStdString();
        expectBooksAddUp();
        ASSERT_TRUE(execSql(c.damage));
        EXPECT_EQ(checkBooks(*app->companyFile()), QStringList{c.expected});
    }
}

} // namespace hvn::objlib::test
