// Stock in the home currency: a purchase in another currency goes into stock at its amount less
// its tax, times its rate, rounded once, and the sales after it take out at that; a file of the
// form before opened by this build is re-costed so. The books check reads what each line's stock
// value was worked from as the line kept it: a list record changed after the save leaves a sound
// file sound, and a damaged value or a wrong kept value fails it, as `companyfile check` runs it.
#include "CompanyFixture.h"
#include "objlib/CurrencyRules.h"
#include "support/QStringPrint.h"

#include <QFile>
#include <functional>

namespace hvn::objlib::test {

namespace {

using core::Money;

struct Held {
    double quantity = 0;
    QString value;
    bool operator==(const Held&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Held& h)
{
    return os << h.quantity << " valued at " << h.value.toStdString();
}

const char* const kHomeEditions[] = {"US", "UK", "CA", "AU"};

} // namespace

class HomeStock : public CompanyFixture {
protected:
    void SetUp() override {}

    void start(const char* country, bool multiCurrency = true)
    {
        CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(country);
        facts.prefs.MultiCurrencyOn = multiCurrency;
        open(facts);
        m_country = facts.Country;
        if (multiCurrency) {
            addEuroVendor(QStringLiteral("Lyon"), 1.5);
        }
        addList(app->Vendors(), u"Acme"_qs);
        addList(app->Customers(), u"Baker"_qs);
        RecordPtr tea = app->Items().AddInventory(u"Tea"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs,
                                                  {}, 0, {}, 20, {}, 0, {});
        if (m_country != u"US")
            tea->set(u"TaxCodeName", m_country == u"AU" ? u"GST"_qs : u"S"_qs);
        ASSERT_TRUE(app->Items().Save(tea)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    struct LineSpec {
        QString item;
        double quantity;
        double rate;
    };

    // A saved transaction of the kind; its stored copy.
    RecordPtr save(const char* kind, const QString& party, const QString& ref, const std::vector<LineSpec>& lines,
                   std::optional<double> exchangeRate = {}, bool included = false, const char* tax1 = nullptr)
    {
        TxnManager& m = *app->txnManager(QString::fromLatin1(kind));
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, party);
        r->set(m.def().refMember, ref);
        if (exchangeRate)
            r->set(u"ExchangeRate", *exchangeRate);
        if (included)
            r->set(u"AmountIncludesVAT", true);
        if (tax1)
            r->set(u"Tax1Total", *Money::parse(QString::fromLatin1(tax1)));
        for (const LineSpec& spec : lines) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", spec.item);
            l.set(u"Quantity", spec.quantity);
            l.set(u"Rate", spec.rate);
        }
        EXPECT_TRUE(m.Save(r)) << kind << ": " << m.Errors().messages().join(u';').toStdString();
        return m.GetByTxnID(r->TxnID());
    }

    Held held(const QString& item)
    {
        const RecordPtr r = app->Items().Find(item);
        return r ? Held{r->number(u"QuantityOnHand"), r->money(u"TotalValue").toString(2)} : Held{-1, {}};
    }

    static QString moved(const RecordPtr& r, int line = 1)
    {
        return r ? r->ItemLines().Item(line)->money(u"ValueDifference").toString(2) : QString();
    }

    QString m_country;
};

// 10 Tea at EUR 10.00, rate 1.5: 150.00 into stock (the foreign 100.00 before). 10 more at 15.00
// in the home currency: 20 held at 300.00, so a sale of 10 takes out 150.00 (125.00 before).
TEST_F(HomeStock, AForeignPurchaseGoesIntoStockAtItsHomeValueAndTheSalesAfterItAtThat)
{
    for (const char* country : kHomeEditions) {
        SCOPED_TRACE(country);
        start(country);
        const RecordPtr b1 = save("Bill", u"Lyon"_qs, u"B1"_qs, {{u"Tea"_qs, 10, 10}});
        EXPECT_EQ(moved(b1), u"150.00"_qs);
        EXPECT_EQ(b1->ItemLines().Item(1)->money(u"StockValue").toString(2), u"150.00"_qs);
        EXPECT_EQ(b1->ItemLines().Item(1)->number(u"StockRate"), 1.5);
        EXPECT_EQ(held(u"Tea"_qs), (Held{10, u"150.00"_qs}));
        const RecordPtr b2 = save("Bill", u"Acme"_qs, u"B2"_qs, {{u"Tea"_qs, 10, 15}});
        EXPECT_EQ(moved(b2), u"150.00"_qs);
        EXPECT_EQ(held(u"Tea"_qs), (Held{20, u"300.00"_qs}));
        const RecordPtr i1 = save("Invoice", u"Baker"_qs, u"I1"_qs, {{u"Tea"_qs, 10, 20}});
        EXPECT_EQ(moved(i1), u"-150.00"_qs);
        EXPECT_EQ(held(u"Tea"_qs), (Held{10, u"150.00"_qs}));
        expectBooksAddUp();
    }
}

// Each purchase kind in a foreign currency, then what follows it. Figures by hand: 3 at EUR 3.33 at
// 1.115 is 9.99 x 1.115 = 11.13885, 11.14 (11.13 had each unit been rounded); a UK bill of 10 at
// EUR 12.00 including VAT is 120.00 holding 20.00, so 100.00 at 1.5 is 150.00 (AU 110.00 holding
// 10.00 GST, CA 112.00 holding 5.00 GST and 7.00 PST); a vendor credit of
// 2 at EUR 10.00 takes out 30.00; a credit memo of 4 after 10 held at 150.00 puts back 60.00.
TEST_F(HomeStock, EveryPurchaseKindStocksAtHomeAndWhatFollowsIsCostedAtThat)
{
    struct Case {
        const char* country;
        const char* kind;
        double quantity, rate, exchange;
        bool included;
        const char* stock;
        Held after;
    };
    const Case cases[] = {
        {"US", "Bill", 3, 3.33, 1.115, false, "11.14", {3, u"11.14"_qs}},
        {"CA", "ItemReceipt", 3, 3.33, 1.115, false, "11.14", {3, u"11.14"_qs}},
        {"UK", "Bill", 10, 12, 1.5, true, "150.00", {10, u"150.00"_qs}},
        {"AU", "ItemReceipt", 10, 11, 1.5, true, "150.00", {10, u"150.00"_qs}},
        {"CA", "Bill", 10, 11.20, 1.5, true, "150.00", {10, u"150.00"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.kind);
        start(c.country);
        const RecordPtr r = save(c.kind, u"Lyon"_qs, u"P1"_qs, {{u"Tea"_qs, c.quantity, c.rate}}, c.exchange, c.included);
        EXPECT_EQ(moved(r), QString::fromLatin1(c.stock));
        EXPECT_EQ(held(u"Tea"_qs), c.after);
        expectBooksAddUp();
    }
    for (const char* country : kHomeEditions) {
        SCOPED_TRACE(country);
        start(country);
        (void)save("Bill", u"Lyon"_qs, u"B1"_qs, {{u"Tea"_qs, 10, 10}});
        EXPECT_EQ(moved(save("VendorCredit", u"Lyon"_qs, u"V1"_qs, {{u"Tea"_qs, 2, 10}})), u"-30.00"_qs);
        EXPECT_EQ(moved(save("CreditMemo", u"Baker"_qs, u"C1"_qs, {{u"Tea"_qs, 4, 20}})), u"60.00"_qs);
        EXPECT_EQ(moved(save("SalesReceipt", u"Baker"_qs, u"S1"_qs, {{u"Tea"_qs, 6, 20}})), u"-90.00"_qs);
        EXPECT_EQ(held(u"Tea"_qs), (Held{6, u"90.00"_qs}));
        expectBooksAddUp();
    }
}

// A file the build before wrote put the foreign amount into stock and kept nothing of what it was
// worked from; opened by this build it holds what the same transactions give anew.
TEST_F(HomeStock, AFileOfTheFormBeforeIsReCostedAtHomeWhenOpened)
{
    for (const char* country : kHomeEditions) {
        SCOPED_TRACE(country);
        start(country);
        (void)save("Bill", u"Lyon"_qs, u"B1"_qs, {{u"Tea"_qs, 10, 10}});
        (void)save("Bill", u"Acme"_qs, u"B2"_qs, {{u"Tea"_qs, 10, 15}});
        (void)save("Invoice", u"Baker"_qs, u"I1"_qs, {{u"Tea"_qs, 10, 20}});
        app.reset();
        // What that build wrote: B1 in at 100.00, the sale out at 125.00, no stock basis on a line.
        ASSERT_TRUE(execSql("UPDATE txn_line SET data = json_remove(data, '$.StockValue', '$.StockRate', '$.StockTaxRate', "
                            "'$.StockTax2Rate') WHERE list = 'ItemLines';"
                            "UPDATE txn_line SET data = json_set(data, '$.ValueDifference', 1000000) WHERE id = "
                            "(SELECT l.id FROM txn_line l JOIN txn t ON t.id = l.txn WHERE t.ref_number = 'B1');"
                            "UPDATE txn_line SET data = json_set(data, '$.ValueDifference', -1250000) WHERE id = "
                            "(SELECT l.id FROM txn_line l JOIN txn t ON t.id = l.txn WHERE t.ref_number = 'I1');"
                            "UPDATE stock SET value = 1250000;"
                            "UPDATE meta SET value = 'hvn-company-5' WHERE key = 'format';"));
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0));
        EXPECT_EQ(app->companyFile()->meta(u"format"_qs), u"hvn-company-7"_qs);
        EXPECT_EQ(held(u"Tea"_qs), (Held{10, u"150.00"_qs}));
        app->Bills().Clear();
        ASSERT_TRUE(app->Bills().Query(u"B1"_qs, u"B1"_qs));
        ASSERT_EQ(app->Bills().Count(), 1);
        const Line& line = *app->Bills().Item(1)->ItemLines().Item(1);
        EXPECT_EQ(line.money(u"ValueDifference").toString(2), u"150.00"_qs);
        EXPECT_EQ(line.money(u"StockValue").toString(2), u"150.00"_qs);
        app->Invoices().Clear();
        ASSERT_TRUE(app->Invoices().Query(u"I1"_qs, u"I1"_qs));
        ASSERT_EQ(app->Invoices().Count(), 1);
        EXPECT_EQ(moved(app->Invoices().Item(1)), u"-150.00"_qs);
        expectBooksAddUp();
    }
}

// The check's stock rows. Each sound file stays clean after a list record changes; each damaged
// one, and one whose kept tax-free value is wrong, fails with the line named.
TEST_F(HomeStock, TheCheckReadsWhatWasSavedAndFindsWhatIsDamaged)
{
    struct Row {
        const char* name;
        const char* sql;              // damage behind the library's back, or none
        std::function<void()> change; // a list record changed after the save, or none
        const char* found;            // a part of the check's sentence; none for a clean file
    };
    const Row rows[] = {
        {"UK bill of 120.00 with VAT 20.00 given, then S at 17.5%", nullptr,
         [this] { setRecord(app->TaxCodes(), u"S"_qs, u"TaxRate", 17.5); }, nullptr},
        {"the item's code changed from S to R", nullptr,
         [this] { setRecord(app->Items(), u"Tea"_qs, u"TaxCodeName", u"R"_qs); }, nullptr},
        {"a member of a group bought without a cost costs more now", nullptr,
         [this] { setRecord(app->Items(), u"Bolt"_qs, u"PurchaseCost", 2.0); }, nullptr},
        {"the stock value of a group member", "UPDATE stock_move SET value = value + 10000 WHERE part = 1", nullptr,
         "valued at"},
        {"the stock value of a foreign line",
         "UPDATE stock_move SET value = value + 10000 WHERE line = (SELECT l.id FROM txn_line l JOIN txn t ON "
         "t.id = l.txn WHERE t.ref_number = 'F1')",
         nullptr, "valued at"},
        {"a wrong kept tax-free value",
         "UPDATE txn_line SET data = json_set(data, '$.StockValue', 1010000) WHERE id = (SELECT l.id FROM txn_line l "
         "JOIN txn t ON t.id = l.txn WHERE t.ref_number = 'B1')",
         nullptr, "keeps a stock value of 101.00"},
        {"a wrong kept value of a group member",
         "UPDATE txn_line SET data = json_set(data, '$.GroupParts', replace(json_extract(data, '$.GroupParts'), "
         "'\"value\":40000', '\"value\":50000')) WHERE json_extract(data, '$.GroupParts') IS NOT NULL",
         nullptr, "for its member \"Bolt\""},
        {"a wrong kept rate of a foreign line",
         "UPDATE txn_line SET data = json_set(data, '$.StockRate', 1.6) WHERE id = (SELECT l.id FROM txn_line l "
         "JOIN txn t ON t.id = l.txn WHERE t.ref_number = 'F1')",
         nullptr, "keeps the rate 1.6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start("UK");
        RecordPtr bolt = app->Items().AddInventory(u"Bolt"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs,
                                                   {}, 1.20, {}, 2.50, {}, 0, {});
        bolt->set(u"TaxCodeName", u"S"_qs);
        ASSERT_TRUE(app->Items().Save(bolt));
        RecordPtr kit = app->Items().AddGroup(u"Kit"_qs, {});
        kit->ComponentLines().AddComponent(2, u"Bolt"_qs);
        ASSERT_TRUE(app->Items().Save(kit));
        // 120.00 including VAT, 20.00 given: 100.00 into stock.
        (void)save("Bill", u"Acme"_qs, u"B1"_qs, {{u"Tea"_qs, 10, 12}}, std::nullopt, true, "20.00");
        // 2 kits bought without a cost: 4 Bolts at 1.20, 4.80 including VAT, 4.00 into stock.
        TxnManager& bills = app->Bills();
        bills.Clear();
        RecordPtr k = bills.New();
        k->set(u"VendorName", u"Acme"_qs);
        k->set(u"RefNumber", u"K1"_qs);
        k->set(u"AmountIncludesVAT", true);
        Line& l = k->ItemLines().Add();
        l.set(u"ItemName", u"Kit"_qs);
        l.set(u"Quantity", 2.0);
        ASSERT_TRUE(bills.Save(k)) << bills.Errors().messages().join(u';').toStdString();
        EXPECT_EQ(held(u"Bolt"_qs), (Held{4, u"4.00"_qs}));
        // Bought in euros at 1.5: 150.00.
        (void)save("Bill", u"Lyon"_qs, u"F1"_qs, {{u"Tea"_qs, 10, 10}});
        (void)save("Invoice", u"Baker"_qs, u"I1"_qs, {{u"Tea"_qs, 5, 20}, {u"Kit"_qs, 1, 0}});
        if (row.change)
            row.change();
        expectBooksAddUp();
        app.reset();
        if (row.sql) {
            ASSERT_TRUE(execSql(row.sql));
        }
        QStringList problems;
        const int exit = checkExit(&problems);
        if (!row.found) {
            EXPECT_EQ(exit, 0) << problems.join(u'\n').toStdString();
        } else {
            EXPECT_EQ(exit, 1);
            EXPECT_TRUE(problems.join(u'\n').contains(QString::fromLatin1(row.found))) << problems.join(u'\n').toStdString();
        }
    }
}

} // namespace hvn::objlib::test
