// Customers, vendors and other names: the name-clash answer and the callers' retries, the
// address update rules and the muting of the boxes.
#include "ListsFixture.h"
#include "lists/Customers.h"
#include "lists/ListReports.h"
#include "lists/NameKinds.h"
#include "lists/Vendors.h"

namespace hvn::lists::test {

namespace {
const QString Acme = QStringLiteral("Acme");
}

class NamesTest : public ListsFixture {};

TEST_F(NamesTest, ACustomerNamedLikeAVendorAnswersTheClashAndIsRetriedWithSuffixes)
{
    // Two vendors hold the first two candidates. The writer is tried with Acme, then Acme_1, and
    // gets through with Acme_2. The spaces around the name passed in do not reach the result.
    add(app->Vendors(), Acme);
    add(app->Vendors(), QStringLiteral("Acme_1"));
    const ClashRetry r = writeWithClashRetries(QStringLiteral(" Acme "),
                                               [&](const QString& n) { return WriteCustomer(*cx, n, {}); });
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.name, QStringLiteral("Acme_2"));
    EXPECT_TRUE(find(app->Customers(), QStringLiteral("Acme_2")));
    EXPECT_TRUE(prompter.asked().empty()) << "the clash answer shows no box";
}

TEST_F(NamesTest, TheClashAnswerPerWriterAndIgnoreErrors)
{
    add(app->Customers(), Acme);
    struct Case {
        const char* writer;
        bool ignore;
        QString answer;
        int boxes;
    };
    // Picks the writer by its name in the table, so one loop can run them all against the customer
    // Acme.
    const auto clash = [&](const Case& c) -> QString {
        const QString w = QString::fromLatin1(c.writer);
        if (w == u"WriteVendor")
            return WriteVendor(*cx, Acme, {});
        if (w == u"WriteOtherName")
            return WriteOtherName(*cx, Acme, {});
        return WriteCustomerName(*cx, Acme);
    };
    // Not used by the table; it is the clash for the customer writers in the last loop, which
    // could not clash with the customer Acme.
    add(app->Vendors(), QStringLiteral("Zed"));
    // The two writers report the same clash in different ways: WriteVendor answers the clash text
    // and shows nothing, WriteOtherName answers an empty string and asks for one box. IgnoreErrors
    // changes neither the answer nor the number of boxes recorded.
    const std::vector<Case> cases = {
        {"WriteVendor", false, NameClashText, 0},
        {"WriteVendor", true, NameClashText, 0}, // muted boxes, never a muted rename
        {"WriteOtherName", false, QString(), 1},
        {"WriteOtherName", true, QString(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer) + (c.ignore ? " muted" : ""));
        // The prompter and the run state are shared by all cases, so both are set anew each round;
        // otherwise boxes of an earlier case would be counted again.
        prompter.reset();
        run.IgnoreErrors = c.ignore;
        EXPECT_EQ(clash(c), c.answer);
        EXPECT_EQ(int(prompter.asked().size()), c.boxes);
    }
    // A customer writer meets the vendor "Zed".
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "muted" : "not muted");
        prompter.reset();
        run.IgnoreErrors = ignore;
        EXPECT_EQ(WriteCustomer(*cx, QStringLiteral("Zed"), {}), NameClashText);
        EXPECT_EQ(WriteCustomerName(*cx, QStringLiteral("Zed")), NameClashText);
        EXPECT_TRUE(prompter.asked().empty());
    }
}

TEST_F(NamesTest, OtherNameClashBoxNamesTheLibraryError)
{
    add(app->Vendors(), Acme);
    EXPECT_EQ(WriteOtherName(*cx, Acme, {}), QString());
    // Fatal on purpose: the next lines index the first box, which must exist.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Function WriteOtherName"));
    // The clash text that other writers return to their caller ends up inside the box here, after
    // the name and a carriage return.
    EXPECT_EQ(prompter.asked()[0].text, QStringLiteral("Line: 3 Acme 3100\r") + NameClashText);
}

TEST_F(NamesTest, RetriesStopAfterAHundredNamesWithAnError)
{
    int calls = 0;
    // This writer clashes on every name, so only the limit can end the loop.
    const ClashRetry r = writeWithClashRetries(Acme, [&](const QString&) {
        ++calls;
        return NameClashText;
    });
    EXPECT_FALSE(r.ok);
    // The first try with the plain name is not a retry, hence the one extra call.
    EXPECT_EQ(calls, MaxClashRetries + 1);
    EXPECT_FALSE(r.error.isEmpty());
}

// The ship-to address, of which the row gives no cell, is left as it is.
TEST_F(NamesTest, ANewAddressBlanksTheOldLinesButKeepsTheCityAndTheAddressNotGiven)
{
    objlib::RecordPtr c = app->Customers().Add(Acme);
    // The ship-to line is the control value: the row below gives only a bill-to line, so this one
    // must survive.
    c->ShipAddress().set(u"Line1", QStringLiteral("9 Dock Rd"));
    c->BillAddress().set(u"Line1", QStringLiteral("1 Main St"));
    c->BillAddress().set(u"Line2", QStringLiteral("Suite 4"));
    c->BillAddress().set(u"City", QStringLiteral("Springfield"));
    ASSERT_TRUE(app->Customers().Save(c));
    CustomerValues v;
    v.bill.line1 = QStringLiteral("2 Elm St");
    // Both values are longer than the customer writer keeps: 30 characters are cut to 25 for the
    // first name, and 45 to 40 for the account number.
    v.firstName = QString(30, QLatin1Char('F'));
    v.accountNumber = QString(45, QLatin1Char('9'));
    EXPECT_EQ(WriteCustomer(*cx, Acme, v), Acme);
    const objlib::RecordPtr saved = find(app->Customers(), Acme);
    EXPECT_EQ(saved->BillAddress().text(u"Line1"), QStringLiteral("2 Elm St"));
    // A blanked line holds a single space, not an empty string.
    EXPECT_EQ(saved->BillAddress().text(u"Line2"), QStringLiteral(" ")) << "no mix of the old and new address";
    EXPECT_EQ(saved->ShipAddress().text(u"Line1"), QStringLiteral("9 Dock Rd"));
    EXPECT_FALSE(saved->ShipAddress().isSet(u"Line4"));
    EXPECT_EQ(saved->BillAddress().text(u"City"), QStringLiteral("Springfield"));
    EXPECT_EQ(saved->text(u"FirstName"), QString(25, QLatin1Char('F')));
    EXPECT_EQ(saved->text(u"AccountNumber"), QString(40, QLatin1Char('9')));
}

TEST_F(NamesTest, ListUpdateBoxKeepsExistingDetailsButNotNewOnes)
{
    options.chkListUpdate.checked = true;
    add(app->Vendors(), Acme);
    VendorValues v;
    v.address.line1 = QStringLiteral("1 Main St");
    v.accountNumber = QString(45, QLatin1Char('7'));
    EXPECT_EQ(WriteVendor(*cx, Acme, v), Acme);
    // The vendor was saved without an address and still has none, yet the writer answered its name
    // as a success. Under this box a record that exists is accepted but its details are not
    // touched.
    EXPECT_EQ(find(app->Vendors(), Acme)->Address().text(u"Line1"), QString());
    // The same values on a name not in the list yet are written in full, box or no box.
    EXPECT_EQ(WriteVendor(*cx, QStringLiteral("New Co"), v), QStringLiteral("New Co"));
    const objlib::RecordPtr fresh = find(app->Vendors(), QStringLiteral("New Co"));
    EXPECT_EQ(fresh->Address().text(u"Line1"), QStringLiteral("1 Main St"));
    EXPECT_EQ(fresh->text(u"AccountNumber"), v.accountNumber) << "a vendor's account number is not cut";
}

TEST_F(NamesTest, ABadExpiryMonthIsReportedAndTheNewCustomerKeepsItsFirstSave)
{
    options.chkEnableCCFields.checked = true;
    CustomerValues v;
    // Not a number, which makes the writer fail after it has already created the customer.
    v.expiryMonth = QStringLiteral("June");
    v.phone = QStringLiteral("555-0100");
    EXPECT_EQ(WriteCustomer(*cx, Acme, v), QString());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Function WriteCustomer"));
    // The record exists but has no phone: a new customer is first saved without its details, and
    // the failure came before they were saved. An empty answer therefore does not mean that
    // nothing was written.
    const objlib::RecordPtr saved = find(app->Customers(), Acme);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->text(u"Phone"), QString());
}

TEST_F(NamesTest, TheCustomerCurrencyIsTheNameOfItsCode)
{
    objlib::CompanyFileFacts facts;
    // Must be in the facts when the file is created, hence the second open, which replaces the
    // file made by SetUp.
    facts.prefs.MultiCurrencyOn = true;
    open(facts);
    CustomerValues v;
    v.currency = QStringLiteral("EUR");
    EXPECT_EQ(WriteCustomer(*cx, Acme, v), Acme);
    EXPECT_EQ(find(app->Customers(), Acme)->text(u"CurrencyName"), QStringLiteral("Euro"));
}

TEST_F(NamesTest, UkCustomerNamesGetTheSalesTaxCountry)
{
    objlib::CompanyFileFacts facts;
    facts.Country = QStringLiteral("UK");
    facts.VersionNumber = QStringLiteral("11.0");
    facts.prefs.MultiCurrencyOn = true;
    open(facts);
    EXPECT_EQ(WriteCustomerName(*cx, QStringLiteral("A:B")), QStringLiteral("A:B"));
    // The parent A made on the way has to carry the country too, not only the leaf.
    for (const char16_t* n : {u"A", u"A:B"})
        EXPECT_EQ(find(app->Customers(), QString::fromUtf16(n))->text(u"SalesTaxCountry"), QStringLiteral("United Kingdom"));
}

TEST_F(NamesTest, NameKindsAnswerTheFirstListHoldingTheName)
{
    add(app->Customers(), QStringLiteral("Cust"));
    add(app->Customers(), QStringLiteral("Job"), QStringLiteral("Cust"));
    add(app->OtherNames(), QStringLiteral("Other"));
    add(app->Employees(), QStringLiteral("Emp"));
    struct Case {
        const char* name;
        bool entity, noCustomer;
        const char* kind;
    };
    // "other" finds Other in spite of the letter case. "Job" alone finds nothing because a job is
    // known by its full name, while "Cust:Job" is a Customer. CheckEntityNoCustomer differs from
    // CheckEntity just on the two customer rows.
    for (const Case& c : std::vector<Case>{{"Cust", true, false, "Customer"},
                                           {"other", true, true, "OtherName"},
                                           {"Emp", true, true, "Employee"},
                                           {"Job", false, false, ""},
                                           {"Cust:Job", true, false, "Customer"},
                                           {"Nobody", false, false, ""}}) {
        SCOPED_TRACE(c.name);
        const QString n = QString::fromLatin1(c.name);
        EXPECT_EQ(CheckEntity(*cx, n), c.entity);
        EXPECT_EQ(CheckEntityNoCustomer(*cx, n), c.noCustomer);
        EXPECT_EQ(CheckEntityRetType(*cx, n), QString::fromLatin1(c.kind));
    }
}

} // namespace hvn::lists::test
