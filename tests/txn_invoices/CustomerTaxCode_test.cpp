// An invoice's "Sales Tax Code" and the customer's own code, by edition: in every edition the row's
// code is its lines' and never changes a customer on file; a new customer takes it. Codes typed in
// any case are saved as the list spells them.
#include "txn_invoices/InvoiceFixture.h"

namespace hvn::txn::test {

namespace {

struct EditionCase {
    const char* country;
    QString customerCode;      // the code of the customer on file
    QString rowTyped;          // the invoice row's "Sales Tax Code" as typed
    QString rowCode;           // the same code as the list spells it
    bool customerTakesRowCode; // the customer on file ends with the row's code
};

void PrintTo(const EditionCase& c, std::ostream* os)
{
    *os << c.country;
}

class CustomerTaxCodeTest : public InvoiceFixture, public ::testing::WithParamInterface<EditionCase> {
protected:
    QString codeMember() const
    {
        return GetParam().country == std::string_view("US") ? u"SalesTaxCodeName"_qs : u"TaxCodeName"_qs;
    }
};

TEST_P(CustomerTaxCodeTest, TheRowsCodeReachesTheLineAndOnlyANewCustomer)
{
    const EditionCase& c = GetParam();
    objlib::CompanyFileFacts facts;
    facts.Country = QString::fromLatin1(c.country);
    open(facts);
    addItem(u"Widget"_qs, 10);
    objlib::RecordPtr ann = app->Customers().Add(u"Ann"_qs, true, {});
    ann->set(codeMember(), c.customerCode);
    ASSERT_TRUE(app->Customers().Save(ann)) << app->Customers().Errors().messages().join(u';').toStdString();
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Sales Tax Code"_qs},
                     {{u"I-1"_qs, u"Ann"_qs, u"Widget"_qs, c.rowTyped}, {u"I-2"_qs, u"Bea"_qs, u"Widget"_qs, c.rowTyped}});

    ASSERT_TRUE(importAll());

    EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus)) << questions().join(u'|').toStdString();
    for (const QString& ref : {u"I-1"_qs, u"I-2"_qs}) {
        const auto saved = invoices(ref);
        ASSERT_EQ(saved.size(), 1u) << ref.toStdString();
        EXPECT_EQ(saved[0]->ItemLines().Item(1)->text(codeMember()), c.rowCode) << ref.toStdString();
    }
    const objlib::RecordPtr annNow = app->Customers().Find(u"Ann"_qs);
    ASSERT_NE(annNow, nullptr);
    EXPECT_EQ(annNow->text(codeMember()), c.customerTakesRowCode ? c.rowCode : c.customerCode);
    const objlib::RecordPtr bea = app->Customers().Find(u"Bea"_qs);
    ASSERT_NE(bea, nullptr);
    EXPECT_EQ(bea->text(codeMember()), c.rowCode) << "a new customer takes the row's code";
}

INSTANTIATE_TEST_SUITE_P(Editions, CustomerTaxCodeTest,
                         ::testing::Values(EditionCase{"CA", u"S"_qs, u"z"_qs, u"Z"_qs, false},
                                           EditionCase{"UK", u"S"_qs, u"z"_qs, u"Z"_qs, false},
                                           EditionCase{"AU", u"GST"_qs, u"fre"_qs, u"FRE"_qs, false},
                                           EditionCase{"US", u"Tax"_qs, u"non"_qs, u"Non"_qs, false}),
                         [](const ::testing::TestParamInfo<EditionCase>& i) { return std::string(i.param.country); });

// A row's code is its invoice's: a later row's "Non" leaves the earlier invoice of the same
// customer taxed, with the validate pass or without, for a customer on file and for one the import
// makes, and the customer keeps the code it had (one the import makes from a blank row: none).
// Each invoice is 10.00 of a taxable item at 7.25%.
using CustomerTaxCodeInRowOrder = InvoiceFixture;

TEST_F(CustomerTaxCodeInRowOrder, ALaterRowsCodeLeavesTheEarlierInvoiceAsItsOwnRowMadeIt)
{
    struct Case {
        const char* name;
        bool validate;
        bool onFile;       // Ann is on file with the code Tax before the import
        QString firstCode; // the first row's "Sales Tax Code"
        QString annAfter;  // Ann's code after the import
    };
    const std::vector<Case> cases = {
        {"validated, on file, blank first", true, true, u""_qs, u"Tax"_qs},
        {"validated, made by the import, blank first", true, false, u""_qs, u""_qs},
        {"validated, made by the import, Tax first", true, false, u"Tax"_qs, u"Tax"_qs},
        // Controls right before too: the first row names its code; no validate pass.
        {"validated, on file, Tax first", true, true, u"Tax"_qs, u"Tax"_qs},
        {"import pass alone, on file, blank first", false, true, u""_qs, u"Tax"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options = settings::Options();
        log.clear();
        prompter.reset();
        InvoiceFixture::SetUp();
        objlib::CompanyFileFacts facts;
        facts.Country = u"US"_qs;
        open(facts);
        objlib::RecordPtr widget = addItem(u"Widget"_qs, 10);
        widget->set(u"SalesTaxCodeName", u"Tax"_qs);
        ASSERT_TRUE(app->Items().Save(widget));
        if (c.onFile) {
            objlib::RecordPtr ann = app->Customers().Add(u"Ann"_qs, true, {});
            ann->set(u"SalesTaxCodeName", u"Tax"_qs);
            ASSERT_TRUE(app->Customers().Save(ann));
        }
        options.chkValidate.checked = c.validate;
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Sales Tax Code"_qs, u"Sales Tax Item"_qs},
                         {{u"I-1"_qs, u"Ann"_qs, u"Widget"_qs, c.firstCode, u"Sales Tax"_qs},
                          {u"I-2"_qs, u"Ann"_qs, u"Widget"_qs, u"Non"_qs, u"Sales Tax"_qs}});
        ASSERT_TRUE(importAll());
        EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus)) << questions().join(u'|').toStdString();
        QStringList taxes;
        for (const QString& ref : {u"I-1"_qs, u"I-2"_qs}) {
            const auto saved = invoices(ref);
            ASSERT_EQ(saved.size(), 1u) << ref.toStdString();
            taxes << saved[0]->money(u"SalesTaxTotal").toString(2);
        }
        EXPECT_EQ(taxes.join(u' '), u"0.73 0.00"_qs);
        const objlib::RecordPtr ann = app->Customers().Find(u"Ann"_qs);
        ASSERT_NE(ann, nullptr);
        EXPECT_EQ(ann->text(u"SalesTaxCodeName"), c.annAfter);
    }
}

} // namespace

} // namespace hvn::txn::test
