// Figures on the decimals, the tax worked out again when a stored transaction is rewritten, a
// tax rate changed after a save, and the books check on a tax damaged on purpose.
#include "CompanyFixture.h"
#include "core/Decimal.h"
#include "objlib/ListManagers.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"

#include <limits>

namespace hvn::objlib::test {

namespace {

using core::Money;
namespace Decimal = core::Decimal;
using namespace Qt::StringLiterals;

Money taxMoney(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

QString taxErrors(TxnManager& m)
{
    return m.Errors().messages().join(u';');
}

} // namespace

TEST(TaxDecimal, ProductsAreWorkedOnTheDecimalsAndRoundedHalfAwayFromZero)
{
    struct Case {
        double quantity, rate;
        std::optional<const char*> cents;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {1, 1.005, "1.01"},       {-1, 1.005, "-1.01"},
        {1.1, 1.15, "1.27"},      {-1.1, 1.15, "-1.27"},
        {0.5, 0.01, "0.01"},      {0.5, 0.009, "0"},
        {0, 12.34, "0"},          {1e-30, 1e-30, "0"},
        {3, 1.0 / 3, "1"},        {1e7, 9999999, "99999990000000"},
        {1e7, 1e7, std::nullopt}, {1e300, 1e300, std::nullopt},
        {inf, 1, std::nullopt},   {1, std::nan(""), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.quantity << " x " << c.rate);
        const std::optional<Money> got = Decimal::productAtCents(c.quantity, c.rate);
        ASSERT_EQ(got.has_value(), c.cents.has_value());
        if (got) {
            EXPECT_EQ(*got, taxMoney(*c.cents));
        }
    }
}

TEST(TaxDecimal, TaxIsOnTopOfTheAmountOrTakenOutOfIt)
{
    EXPECT_EQ(Decimal::microPercent(9.975), Decimal::MicroPercent(9975000));
    EXPECT_EQ(Decimal::microPercent(7.25), Decimal::MicroPercent(7250000));
    EXPECT_EQ(Decimal::microPercent(std::nan("")), std::nullopt);
    struct Case {
        const char* amount;
        double rate;
        std::optional<double> included;
        const char* tax;
    };
    const Case cases[] = {
        {"100.00", 9.975, std::nullopt, "9.98"}, {"-100.00", 9.975, std::nullopt, "-9.98"},
        {"0.03", 20, std::nullopt, "0.01"},      {"120.00", 20, 20.0, "20.00"},
        {"114.98", 5, 14.975, "5.00"},           {"114.98", 9.975, 14.975, "9.98"},
        {"0.30", 7.25, std::nullopt, "0.02"},    {"1200.00", 0, std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << " at " << c.rate);
        const auto included = c.included ? Decimal::microPercent(*c.included) : std::nullopt;
        EXPECT_EQ(Decimal::taxAt(taxMoney(c.amount), *Decimal::microPercent(c.rate), included), taxMoney(c.tax));
    }
}

class TaxRewrites : public CompanyFixture {
protected:
    void edition(const char* country)
    {
        CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(country);
        open(facts);
        addList(app->Customers(), u"Baker"_s);
        addItem(u"Widget"_s);
    }

    // A saved invoice of one line of 100.00 for Baker under the code, with the given tax total.
    RecordPtr saveInvoice(const QString& ref, const QString& code, const char* tax1 = nullptr)
    {
        RecordPtr inv = invoice(u"Baker"_s, {u"Widget"_s}, 100);
        inv->set(u"RefNumber", ref);
        inv->ItemLines().Item(1)->set(u"TaxCodeName", code);
        if (tax1)
            inv->set(u"Tax1Total", taxMoney(tax1));
        EXPECT_TRUE(app->Invoices().Save(inv)) << taxErrors(app->Invoices()).toStdString();
        return inv;
    }

    RecordPtr stored(const QString& ref)
    {
        TxnManager& m = app->Invoices();
        m.Clear();
        EXPECT_TRUE(m.Query(ref, ref));
        EXPECT_EQ(m.Count(), 1);
        return m.Count() == 1 ? m.Item(1) : nullptr;
    }

    QString figures(const QString& ref)
    {
        const RecordPtr r = stored(ref);
        return r ? QStringList{r->money(u"Tax1Total").toString(2), r->money(u"TotalAmount").toString(2),
                               r->flag(u"IsTaxComputed") ? u"worked"_s : u"given"_s}
                       .join(u' ')
                 : QString();
    }

    // A US customer taxed at the sales-tax item.
    void setCustomerTax(const QString& item)
    {
        RecordPtr c = app->Customers().Find(u"Baker"_s);
        ASSERT_NE(c, nullptr);
        c->set(u"SalesTaxItemName", item);
        c->set(u"SalesTaxCodeName", u"Tax"_s);
        ASSERT_TRUE(app->Customers().Save(c)) << app->Customers().Errors().messages().join(u';').toStdString();
    }

    Db& db() { return app->companyFile()->db(); }
};

// A rewrite that changes a line's code works the tax out again; one that gives a tax keeps it,
// and so does every later rewrite.
TEST_F(TaxRewrites, ARewriteWorksTheTaxOutAgainUnlessItGivesOne)
{
    edition("UK");
    saveInvoice(u"K1"_s, u"S"_s);
    EXPECT_EQ(figures(u"K1"_s), u"20.00 120.00 worked"_s);

    RecordPtr r = stored(u"K1"_s);
    r->ItemLines().Item(1)->set(u"TaxCodeName", u"R"_s);
    ASSERT_TRUE(app->Invoices().Save(r)) << taxErrors(app->Invoices()).toStdString();
    EXPECT_EQ(figures(u"K1"_s), u"5.00 105.00 worked"_s);

    r = stored(u"K1"_s);
    r->set(u"Tax1Total", taxMoney("3.00"));
    ASSERT_TRUE(app->Invoices().Save(r));
    EXPECT_EQ(figures(u"K1"_s), u"3.00 103.00 given"_s);

    r = stored(u"K1"_s);
    r->ItemLines().Item(1)->set(u"TaxCodeName", u"S"_s);
    ASSERT_TRUE(app->Invoices().Save(r));
    EXPECT_EQ(figures(u"K1"_s), u"3.00 103.00 given"_s);
    expectBooksAddUp();
}

// A total worked out beside a given one is worked out again on a rewrite that changes a line's
// code; the given one is kept.
TEST_F(TaxRewrites, ARewriteWorksAgainTheTotalsWorkedBesideAGivenOne)
{
    edition("CA");
    saveInvoice(u"K2"_s, u"GQ"_s, "5.00");
    RecordPtr r = stored(u"K2"_s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->money(u"Tax2Total"), taxMoney("9.98"));
    r->ItemLines().Item(1)->set(u"TaxCodeName", u"G"_s);
    ASSERT_TRUE(app->Invoices().Save(r)) << taxErrors(app->Invoices()).toStdString();
    r = stored(u"K2"_s);
    EXPECT_EQ(r->money(u"Tax1Total"), taxMoney("5.00"));
    EXPECT_EQ(r->money(u"Tax2Total"), taxMoney("0.00"));
    EXPECT_EQ(r->money(u"TotalAmount"), taxMoney("105.00"));
    expectBooksAddUp();
}

// Each taxed line keeps the code it was taxed at (its item's when it names none) and that code's
// rates as they were at save, on sales and purchases, item and expense lines, beside a given total
// too, so the totals worked out beside it are checked; a US transaction whose tax is given, or a
// US purchase, keeps none, and a US rewrite that gives a tax drops them.
TEST_F(TaxRewrites, EachLineKeepsTheCodeAndRatesItWasTaxedAt)
{
    struct Case {
        const char* country;
        const char* kind;
        const char* rowCode;  // on the line; else the item's
        const char* itemCode; // the item's
        const char* given;    // Tax1Total given at save
        const char* code;     // kept on the line; null for none
        double rate, rate2;   // kept; rate2 below 0 for unset
    };
    const Case cases[] = {
        {"UK", "Invoice", "S", "R", nullptr, "S", 20, -1},
        {"UK", "Bill", "", "R", nullptr, "R", 5, -1},
        {"UK", "Bill", "E", "S", nullptr, "E", 0, -1}, // not taxable
        {"UK", "Bill", "S", "", "3.00", "S", 20, -1},
        {"CA", "Invoice", "GQ", "", nullptr, "GQ", 14.975, 9.975},
        {"CA", "Bill", "", "G", nullptr, "G", 5, 0},
        {"AU", "Bill", "GST", "", nullptr, "GST", 10, -1},
        {"US", "Invoice", "Tax", "", nullptr, "Tax", 7.25, -1},
        {"US", "Invoice", "", "Non", nullptr, "Non", 0, -1},
        {"US", "Bill", "Tax", "Tax", nullptr, nullptr, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.kind << " " << c.rowCode << "/" << c.itemCode);
        edition(c.country);
        const bool us = std::string_view(c.country) == "US";
        const char16_t* codeMember = us ? u"SalesTaxCodeName" : u"TaxCodeName";
        addList(app->Vendors(), u"Acme"_s);
        if (*c.itemCode) {
            RecordPtr item = app->Items().Find(u"Widget"_s);
            ASSERT_NE(item, nullptr);
            item->set(codeMember, QString::fromLatin1(c.itemCode));
            ASSERT_TRUE(app->Items().Save(item)) << app->Items().Errors().messages().join(u';').toStdString();
        }

        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        m.Clear();
        RecordPtr r = m.New();
        const bool sale = m.def().entityMember == u"CustomerName";
        r->set(m.def().entityMember, sale ? u"Baker"_s : u"Acme"_s);
        r->set(u"RefNumber", u"L1"_s);
        if (us && sale)
            r->set(u"SalesTaxItemName", u"Sales Tax"_s);
        if (c.given)
            r->set(u"Tax1Total", taxMoney(c.given));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_s);
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", 100.0);
        if (!sale) {
            Line& e = r->ExpenseLines().Add();
            e.set(u"AccountName", u"Cost of Goods Sold"_s);
            e.set(u"Amount", taxMoney("10.00"));
            // An expense line has no item: the code is its own or none.
            e.set(codeMember, QString::fromLatin1(*c.rowCode ? c.rowCode : c.itemCode));
        }
        if (*c.rowCode)
            l.set(codeMember, QString::fromLatin1(c.rowCode));
        ASSERT_TRUE(m.Save(r)) << taxErrors(m).toStdString();
        expectBooksAddUp();

        const TxnKindDef& def = *r->txnDef();
        const RecordPtr back = TxnStore::load(db(), def, *TxnStore::byId(db(), def.kind, r->rowId));
        const std::vector<const Line*> kept = sale ? std::vector<const Line*>{back->ItemLines().Item(1)}
                                                   : std::vector<const Line*>{back->ItemLines().Item(1),
                                                                              back->ExpenseLines().Item(1)};
        for (const Line* k : kept) {
            EXPECT_EQ(k->text(u"LineTaxCodeName"), c.code ? QString::fromLatin1(c.code) : QString());
            EXPECT_EQ(k->isSet(u"LineTaxRate"), c.code != nullptr);
            EXPECT_EQ(k->number(u"LineTaxRate"), c.code ? c.rate : 0);
            EXPECT_EQ(k->isSet(u"LineTax2Rate"), c.rate2 >= 0);
            EXPECT_EQ(k->number(u"LineTax2Rate"), c.rate2 >= 0 ? c.rate2 : 0);
        }
        if (!c.code)
            continue;
        // Given a tax on a rewrite, US lines no longer say what they were taxed at; the others do,
        // for the totals worked out beside it.
        m.Clear();
        ASSERT_TRUE(m.Query(u"L1"_s, u"L1"_s));
        ASSERT_EQ(m.Count(), 1);
        RecordPtr again = m.Item(1);
        again->set(us ? u"SalesTaxTotal" : u"Tax1Total", taxMoney("1.00"));
        ASSERT_TRUE(m.Save(again)) << taxErrors(m).toStdString();
        const RecordPtr given = TxnStore::load(db(), def, *TxnStore::byId(db(), def.kind, r->rowId));
        EXPECT_EQ(given->ItemLines().Item(1)->isSet(u"LineTaxRate"), !us);
        EXPECT_EQ(given->ItemLines().Item(1)->text(u"LineTaxCodeName"), us ? QString() : QString::fromLatin1(c.code));
        expectBooksAddUp();
    }
}

// A save refused once the tax is worked out (its VAT takes the total past the money range)
// leaves the caller's record without it.
TEST_F(TaxRewrites, ARefusedSaveLeavesNoWorkedTaxOnTheRecord)
{
    edition("UK");
    RecordPtr inv = invoice(u"Baker"_s, {u"Widget"_s}, 99'999'999'999'999.0);
    inv->set(u"RefNumber", u"K9"_s);
    inv->ItemLines().Item(1)->set(u"TaxCodeName", u"S"_s);
    EXPECT_FALSE(app->Invoices().Save(inv));
    EXPECT_TRUE(taxErrors(app->Invoices()).contains(u"total is outside the money range"_s))
        << taxErrors(app->Invoices()).toStdString();
    EXPECT_FALSE(inv->isSet(u"Tax1Total"));
    EXPECT_FALSE(inv->flag(u"IsTaxComputed"));
}

// A job without a tax code of its own is taxed as its customer is, however deep it lies; one
// with a code of its own keeps it.
TEST_F(TaxRewrites, AJobTakesItsCustomersTaxUnlessItHasItsOwn)
{
    edition("US");
    setCustomerTax(u"Sales Tax"_s);
    addList(app->Customers(), u"Job 1"_s, u"Baker"_s);
    addList(app->Customers(), u"Phase 2"_s, u"Baker:Job 1"_s);
    RecordPtr own = addList(app->Customers(), u"Job 2"_s, u"Baker"_s);
    own->set(u"SalesTaxCodeName", u"Non"_s);
    ASSERT_TRUE(app->Customers().Save(own)) << app->Customers().Errors().messages().join(u';').toStdString();
    const struct {
        QString customer;
        const char* tax;
        QString code;
    } cases[] = {
        {u"Baker:Job 1"_s, "7.25", u"Tax"_s},
        {u"baker:job 1:PHASE 2"_s, "7.25", u"Tax"_s},
        {u"Baker:Job 2"_s, "0.00", u"Non"_s},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.customer.toStdString());
        RecordPtr inv = invoice(c.customer, {u"Widget"_s}, 100);
        const QString ref = u"J"_s + QString::number(++n);
        inv->set(u"RefNumber", ref);
        inv->ItemLines().Item(1)->set(u"SalesTaxCodeName", u"Tax"_s);
        ASSERT_TRUE(app->Invoices().Save(inv)) << taxErrors(app->Invoices()).toStdString();
        const RecordPtr r = stored(ref);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->money(u"SalesTaxTotal"), taxMoney(c.tax));
        EXPECT_EQ(r->text(u"CustomerSalesTaxCodeName"), c.code);
    }
    expectBooksAddUp();
}

// What is on file keeps the tax it was saved with when the item's rate changes later.
TEST_F(TaxRewrites, ARateChangedAfterASaveLeavesWhatIsOnFile)
{
    edition("US");
    RecordPtr c = app->Customers().Find(u"Baker"_s);
    ASSERT_NE(c, nullptr);
    c->set(u"SalesTaxItemName", u"Sales Tax"_s);
    c->set(u"SalesTaxCodeName", u"Tax"_s);
    ASSERT_TRUE(app->Customers().Save(c)) << app->Customers().Errors().messages().join(u';').toStdString();
    RecordPtr inv = invoice(u"Baker"_s, {u"Widget"_s}, 100);
    inv->set(u"RefNumber", u"U1"_s);
    inv->ItemLines().Item(1)->set(u"SalesTaxCodeName", u"Tax"_s);
    ASSERT_TRUE(app->Invoices().Save(inv)) << taxErrors(app->Invoices()).toStdString();

    QString error;
    ASSERT_TRUE(Tax::setItemRate(db(), u"sales tax"_s, 10, &error)) << error.toStdString();
    RecordPtr r = stored(u"U1"_s);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->money(u"SalesTaxTotal"), taxMoney("7.25"));
    EXPECT_EQ(r->number(u"SalesTaxPercentage"), 7.25);
    EXPECT_EQ(r->text(u"CustomerSalesTaxCodeName"), u"Tax"_s);
    expectBooksAddUp();

    // Saved again, it is worked out at the rate now in force.
    ASSERT_TRUE(app->Invoices().Save(r));
    EXPECT_EQ(stored(u"U1"_s)->money(u"SalesTaxTotal"), taxMoney("10.00"));

    for (const auto& [item, rate] :
         {std::pair{u"Widget"_s, 5.0}, {u"Nope"_s, 5.0}, {u"Sales Tax"_s, -1.0}, {u"Sales Tax"_s, 100.5}}) {
        SCOPED_TRACE(item.toStdString());
        EXPECT_FALSE(Tax::setItemRate(db(), item, rate, &error));
        EXPECT_FALSE(error.isEmpty());
    }
}

// A worked-out tax written over behind the library's back is reported; a given one is not.
TEST_F(TaxRewrites, TheBooksCheckWorksTheTaxOutAgain)
{
    struct Case {
        const char* country;
        const char* code;
        const char* given; // Tax1Total given at save
        const char* damaged;
        bool reported;
    };
    const Case cases[] = {
        {"UK", "S", nullptr, "19.00", true},
        {"CA", "GQ", nullptr, "5.01", true},
        {"AU", "GST", nullptr, "10.00", false}, // written over with what it was
        {"UK", "S", "7.77", "7.78", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.code << " " << c.damaged);
        edition(c.country);
        const RecordPtr inv = saveInvoice(u"D1"_s, QString::fromLatin1(c.code), c.given);
        expectBooksAddUp();
        const TxnKindDef& def = *inv->txnDef();
        RecordPtr back = TxnStore::load(db(), def, *TxnStore::byId(db(), def.kind, inv->rowId));
        const Money before = back->money(u"Tax1Total");
        back->put(u"Tax1Total", taxMoney(c.damaged));
        // The total and the balance follow, so only the tax is wrong.
        for (const char16_t* m : {u"TotalAmount", u"BalanceRemaining"})
            back->put(m, back->money(m) - before + taxMoney(c.damaged));
        ASSERT_TRUE(TxnStore::update(db(), *back));
        const QStringList problems = checkBooks(*app->companyFile());
        if (!c.reported) {
            EXPECT_EQ(problems, QStringList());
            continue;
        }
        ASSERT_EQ(problems.size(), 1) << problems.join(u'\n').toStdString();
        EXPECT_TRUE(problems.front().startsWith(u"Invoice \"D1\" ("_s + inv->TxnID()
                                                + u"): its tax (SalesTaxTotal 0.00, "
                                                  "Tax1Total "_s
                                                + QString::fromLatin1(c.damaged)))
            << problems.front().toStdString();
        EXPECT_TRUE(problems.front().contains(u"is not what its lines give at their rates"_s));
    }
}

// The check works the tax out on its own from what each line keeps of its save: stored figures
// that a wrong rule gives are reported, and so is one worked at a code's rate of today, a total
// worked out beside a given one, and a line's own code changed with its tax left; a code whose
// rate changed since is not, nor a given total. Each damage keeps the total and balance in step.
TEST_F(TaxRewrites, TheBooksCheckStatesTheRuleItself)
{
    struct Case {
        const char* what;
        const char* country;
        std::vector<std::pair<const char*, const char*>> lines; // amount, code
        bool included;
        const char* since;                                           // SQL run after the save
        std::vector<std::pair<const char16_t*, const char*>> stored; // tax totals written over
        bool reported;
        const char* given = nullptr;  // Tax1Total given at save
        const char* recode = nullptr; // the first line's own code written over
    };
    const char* none = "SELECT 1";
    const char* ukRate = "UPDATE list_record SET data = json_set(data, '$.m.TaxRate', 17.5) "
                         "WHERE kind = 'TaxCode' AND full_name = 'S'";
    const char* qstRate = "UPDATE list_record SET data = json_set(data, '$.m.TaxRate', 15, '$.m.Tax2Rate', 10) "
                          "WHERE kind = 'TaxCode' AND full_name = 'GQ'";
    const std::vector<Case> cases{
        {"as saved", "UK", {{"0.33", "S"}, {"0.33", "S"}, {"0.33", "S"}}, false, none, {}, false},
        {"UK rounded on the transaction",
         "UK",
         {{"0.33", "S"}, {"0.33", "S"}, {"0.33", "S"}},
         false,
         none,
         {{u"Tax1Total", "0.20"}},
         true},
        {"US rounded on each line",
         "US",
         {{"0.10", "Tax"}, {"0.10", "Tax"}, {"0.10", "Tax"}},
         false,
         none,
         {{u"SalesTaxTotal", "0.03"}},
         true},
        {"US as saved", "US", {{"0.10", "Tax"}, {"0.10", "Tax"}, {"0.10", "Non"}}, false, none, {}, false},
        {"a code's rate changed since, the tax as saved", "UK", {{"100.00", "S"}}, false, ukRate, {}, false},
        {"a code's rate changed since, the tax at it",
         "UK",
         {{"100.00", "S"}},
         false,
         ukRate,
         {{u"Tax1Total", "17.50"}},
         true},
        {"CA parts swapped", "CA", {{"100.00", "GQ"}}, false, none, {{u"Tax1Total", "9.98"}, {u"Tax2Total", "5.00"}}, true},
        {"CA as saved, the amount including tax", "CA", {{"114.98", "GQ"}}, true, none, {}, false},
        {"UK on top of an amount that includes it", "UK", {{"120.00", "S"}}, true, none, {{u"Tax1Total", "24.00"}}, true},
        {"US a line's own code changed to Non, its tax left",
         "US",
         {{"100.00", "Tax"}},
         false,
         none,
         {},
         true,
         nullptr,
         "Non"},
        {"CA a line's own code changed to GQ, its tax left", "CA", {{"100.00", "G"}}, false, none, {}, true, nullptr, "GQ"},
        {"UK a line's own code changed to E, its tax left", "UK", {{"100.00", "S"}}, false, none, {}, true, nullptr, "E"},
        {"CA a line's own code given again in another case",
         "CA",
         {{"100.00", "GQ"}},
         false,
         none,
         {},
         false,
         nullptr,
         "gq"},
        {"CA QST beside a given GST, as saved", "CA", {{"100.00", "GQ"}}, false, none, {}, false, "5.00"},
        {"CA QST beside a given GST, written over",
         "CA",
         {{"100.00", "GQ"}},
         false,
         none,
         {{u"Tax2Total", "9.99"}},
         true,
         "5.00"},
        {"CA the given GST written over", "CA", {{"100.00", "GQ"}}, false, none, {{u"Tax1Total", "5.55"}}, false, "5.00"},
        {"CA QST beside a given GST, the code's rates changed since",
         "CA",
         {{"100.00", "GQ"}},
         false,
         qstRate,
         {},
         false,
         "5.00"},
        {"CA QST beside a given GST at the code's rates of today",
         "CA",
         {{"100.00", "GQ"}},
         false,
         qstRate,
         {{u"Tax2Total", "10.00"}},
         true,
         "5.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        edition(c.country);
        if (c.country == std::string("US"))
            setCustomerTax(u"Sales Tax"_s);
        RecordPtr inv = app->Invoices().New();
        inv->set(u"CustomerName", u"Baker"_s);
        inv->set(u"RefNumber", u"T1"_s);
        if (c.given)
            inv->set(u"Tax1Total", taxMoney(c.given));
        if (c.included)
            inv->set(c.country == std::string("US") ? u"IsTaxIncluded" : u"AmountIncludesVAT", true);
        for (const auto& [amount, code] : c.lines) {
            Line& l = inv->ItemLines().Add();
            l.set(u"ItemName", u"Widget"_s);
            l.set(u"Amount", taxMoney(amount));
            l.set(c.country == std::string("US") ? u"SalesTaxCodeName" : u"TaxCodeName", QString::fromLatin1(code));
        }
        ASSERT_TRUE(app->Invoices().Save(inv)) << taxErrors(app->Invoices()).toStdString();
        expectBooksAddUp();
        ASSERT_TRUE(execSql(c.since));
        const TxnKindDef& def = *inv->txnDef();
        RecordPtr back = TxnStore::load(db(), def, *TxnStore::byId(db(), def.kind, inv->rowId));
        for (const auto& [member, amount] : c.stored) {
            const Money change = taxMoney(amount) - back->money(member);
            back->put(member, taxMoney(amount));
            if (!c.included)
                for (const char16_t* m : {u"TotalAmount", u"BalanceRemaining"})
                    back->put(m, back->money(m) + change);
        }
        if (c.recode)
            back->ItemLines().Item(1)->put(c.country == std::string("US") ? u"SalesTaxCodeName" : u"TaxCodeName",
                                           QString::fromLatin1(c.recode));
        ASSERT_TRUE(TxnStore::update(db(), *back));
        const QStringList problems = checkBooks(*app->companyFile());
        ASSERT_EQ(problems.size(), c.reported ? 1 : 0) << problems.join(u'\n').toStdString();
        if (c.reported) {
            const QString says = c.recode ? u"Invoice \"T1\" ("_s + inv->TxnID() + u") ItemLines 1: its tax code "_s
                                                + QString::fromLatin1(c.recode) + u" is not the "_s
                                                + QString::fromLatin1(c.lines.front().second) + u" its tax was worked at"_s
                                          : u"is not what its lines give at their rates"_s;
            EXPECT_TRUE(problems.front().contains(says)) << problems.front().toStdString();
        }
    }
}

// An item's tax code changed after a save (as an item list run changes it) leaves the invoice
// taxed as it was saved, in every edition, and one whose first tax total was given beside the
// others worked out.
TEST_F(TaxRewrites, AnItemsCodeChangedSinceTheSaveReportsNothing)
{
    struct Case {
        const char* country;
        const char16_t* member;
        const char* taxed;
        const char* untaxed;
    };
    const Case cases[] = {
        {"US", u"SalesTaxCodeName", "Tax", "Non"},
        {"CA", u"TaxCodeName", "GQ", "E"},
        {"UK", u"TaxCodeName", "S", "E"},
        {"AU", u"TaxCodeName", "GST", "FRE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        edition(c.country);
        if (c.member == std::u16string_view(u"SalesTaxCodeName"))
            setCustomerTax(u"Sales Tax"_s);
        const auto codeItem = [&](const char* code) {
            RecordPtr item = app->Items().Find(u"Widget"_s);
            ASSERT_NE(item, nullptr);
            item->set(c.member, QString::fromLatin1(code));
            ASSERT_TRUE(app->Items().Save(item)) << app->Items().Errors().messages().join(u';').toStdString();
        };
        codeItem(c.taxed);
        RecordPtr inv = invoice(u"Baker"_s, {u"Widget"_s}, 100);
        ASSERT_TRUE(app->Invoices().Save(inv)) << taxErrors(app->Invoices()).toStdString();
        ASSERT_NE(inv->money(u"TotalAmount"), taxMoney("100.00")); // taxed at the item's code
        if (c.member == std::u16string_view(u"TaxCodeName")) {
            RecordPtr given = invoice(u"Baker"_s, {u"Widget"_s}, 100);
            given->set(u"Tax1Total", taxMoney("4.00"));
            ASSERT_TRUE(app->Invoices().Save(given)) << taxErrors(app->Invoices()).toStdString();
            EXPECT_FALSE(given->text(u"TaxTotalsWorked").isEmpty());
        }
        codeItem(c.untaxed);
        expectBooksAddUp();
    }
}

} // namespace hvn::objlib::test
