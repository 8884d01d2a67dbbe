// The row's currency against its party's in a multicurrency file: a transaction is in its
// party's currency, so a row naming another is refused naming both, and a party without a
// currency of its own is in the home currency, where a rate other than 1 is refused.
#include "txn_invoices/InvoiceFixture.h"

#include "txn/purchases/VendorWriters.h"

namespace hvn::txn::test {

namespace {

class RowCurrencyTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        objlib::CompanyFileFacts facts;
        facts.prefs.MultiCurrencyOn = true;
        open(facts);
        addItem(u"Widget"_qs, 10);
        party(app->Customers(), u"Hometown"_qs, u"US Dollar"_qs);
        party(app->Customers(), u"Rhein"_qs, u"Euro"_qs);
        party(app->Customers(), u"Plain"_qs, {});
        party(app->Vendors(), u"Lyon"_qs, u"Euro"_qs);
    }

    void party(objlib::ListManager& m, const QString& name, const QString& currency)
    {
        objlib::RecordPtr r = m.Add(name);
        if (!currency.isEmpty())
            r->set(u"CurrencyName", currency);
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }
};

struct CurrencyCase {
    const char* what;
    QString customer, currency, rate;
    QString refusal;                  // in the row's status; empty: the invoice is saved
    QString status = kImportedStatus; // of a saved invoice
};

// A row in another currency that gives no rate, its currency none on file, is booked at no rate
// anyone gave: refused by name.
const QString kEuroWithoutRate = u"is in Euro and gives no exchange rate, and Euro has no exchange rate on file"_qs;

TEST_F(RowCurrencyTest, AnInvoiceRowsCurrencyAndRateAgreeWithItsCustomer)
{
    const CurrencyCase cases[] = {
        {"the customer's currency by code", u"Rhein"_qs, u"EUR"_qs, u"1.2"_qs, {}},
        {"the customer's currency by name", u"Rhein"_qs, u"euro"_qs, u"1.2"_qs, {}},
        {"the customer's currency by its code in another case", u"Rhein"_qs, u"Eur"_qs, u"1.2"_qs, {}},
        {"the customer's currency with no rate in the row or on file",
         u"Rhein"_qs,
         u"EUR"_qs,
         {},
         u"The Invoice "_qs + kEuroWithoutRate},
        {"the home currency of a customer without one", u"Plain"_qs, u"USD"_qs, u"1"_qs, {}},
        {"another currency than the customer's", u"Hometown"_qs, u"EUR"_qs, u"1.5"_qs,
         u"The row's currency \"EUR\" is not the currency of its customer \"Hometown\", US Dollar"_qs},
        {"a currency for a customer without one",
         u"Plain"_qs,
         u"EUR"_qs,
         {},
         u"The row's currency \"EUR\" is not the currency of its customer \"Plain\", US Dollar"_qs},
        {"a rate for a customer without a currency",
         u"Plain"_qs,
         {},
         u"1.5"_qs,
         u"The Invoice is in the home currency (US Dollar): its exchange rate is 1, not 1.5"_qs},
    };
    int n = 0;
    for (const CurrencyCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString ref = u"C-"_qs + QString::number(++n);
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Currency"_qs, u"Exchange Rate"_qs, u"Item"_qs},
                         {{ref, c.customer, c.currency, c.rate, u"Widget"_qs}});
        log.clear();
        ignoreErrors = true;
        (void)importAll();
        const auto saved = invoices(ref);
        if (c.refusal.isEmpty()) {
            ASSERT_EQ(saved.size(), 1u) << rowStatuses().join(u'|').toStdString();
            EXPECT_EQ(rowStatuses(), QStringList{c.status});
        } else {
            EXPECT_TRUE(saved.empty());
            ASSERT_EQ(rowStatuses().size(), 1);
            EXPECT_TRUE(rowStatuses()[0].contains(c.refusal)) << rowStatuses()[0].toStdString();
        }
    }
    const objlib::RecordPtr rhein = app->Customers().Find(u"Rhein"_qs);
    ASSERT_NE(rhein, nullptr);
    EXPECT_EQ(rhein->text(u"CurrencyName"), u"Euro"_qs) << "a refused row changes no customer";
}

// A bill's vendor alike; a bill is a type with a rate column, held to a rate as every type is.
TEST_F(RowCurrencyTest, ABillRowsCurrencyAgreesWithItsVendor)
{
    importType = u"Bill"_qs;
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Vendor"_qs, u"Currency"_qs, u"Exchange Rate"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
        {{u"B-1"_qs, u"Lyon"_qs, u"EUR"_qs, u"1.2"_qs, u"Fuel"_qs, u"10"_qs},
         {u"B-2"_qs, u"Lyon"_qs, u"CAD"_qs, u"1.2"_qs, u"Fuel"_qs, u"10"_qs},
         {u"B-3"_qs, u"Lyon"_qs, u"EUR"_qs, {}, u"Fuel"_qs, u"10"_qs}});
    ignoreErrors = true;
    (void)importAll(billSpec());
    EXPECT_EQ(saved(*app->txnManager(u"Bill"_qs), u"B-1"_qs).size(), 1u);
    EXPECT_TRUE(saved(*app->txnManager(u"Bill"_qs), u"B-2"_qs).empty());
    EXPECT_TRUE(saved(*app->txnManager(u"Bill"_qs), u"B-3"_qs).empty());
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], kImportedStatus);
    EXPECT_TRUE(s[1].contains(u"The row's currency \"CAD\" is not the currency of its vendor \"Lyon\", Euro"_qs))
        << s[1].toStdString();
    EXPECT_TRUE(s[2].contains(u"The Bill "_qs + kEuroWithoutRate)) << s[2].toStdString();
}

// The list writers and the transaction writers read one record of the company's facts: in a
// multicurrency file of each edition, an invoice row naming a new customer in a currency makes
// the customer in it and the invoice in it; where the edition does not deal in currencies (a CA
// file of version 7 whose product is not multicurrency, its preference on), neither reads it.
TEST_F(InvoiceFixture, ListAndTransactionWritersAgreeOnAMulticurrencyFile)
{
    struct Case {
        const char* country;
        const char* version;
        const char* product;
        const char* switches;
        QString currency; // of the new customer and the invoice
    };
    const Case cases[] = {
        {"US", "13.0", "23.0", "", u"Euro"_qs},
        {"CA", "13.0", "Premier Multicurrency 2023", "", u"Euro"_qs},
        {"UK", "13.0", "Pro", "/USE_MC", u"Euro"_qs},
        {"AU", "13.0", "Premier multicurrency", "", u"Euro"_qs},
        {"CA", "7.0", "Premier", "", u"Canadian Dollar"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.version << " " << c.product);
        objlib::CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(c.country);
        facts.VersionNumber = QString::fromLatin1(c.version);
        facts.QBVersion = QString::fromLatin1(c.product);
        facts.prefs.MultiCurrencyOn = true;
        open(facts);
        switches = app::Switches::parse({QString::fromLatin1(c.switches)});
        addItem(u"Widget"_qs, 10);
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Currency"_qs, u"Exchange Rate"_qs, u"Item"_qs},
                         {{u"M-1"_qs, u"Nouveau"_qs, u"EUR"_qs, u"1.5"_qs, u"Widget"_qs}});
        log.clear();
        ASSERT_TRUE(importAll()) << rowStatuses().join(u'|').toStdString();
        const objlib::RecordPtr customer = app->Customers().Find(u"Nouveau"_qs);
        ASSERT_NE(customer, nullptr);
        const auto saved = invoices(u"M-1"_qs);
        ASSERT_EQ(saved.size(), 1u) << rowStatuses().join(u'|').toStdString();
        EXPECT_EQ(saved.front()->text(u"CurrencyName"), c.currency);
        EXPECT_EQ(customer->text(u"CurrencyName").isEmpty() ? u"Canadian Dollar"_qs : customer->text(u"CurrencyName"),
                  c.currency);
    }
}

} // namespace

} // namespace hvn::txn::test
