// Customers with jobs and vendors imported new and then updated from fixtures, read back from
// the company file, with the log's statuses row by row.
#include "listimport/ListImportFixture.h"
#include "listimport/ListCustomFields.h"
#include "listimport/NameLists.h"

#include "objlib/ListManagers.h"

namespace hvn::listimport::test {

namespace {

// Imports customers and vendors and reads back their levels, addresses, custom fields, currencies
// and tax codes. SetUp prepares two customer custom fields, which env() hands to the writer; most
// tests then fill fg3, call import() and compare statuses() with the stored records. Two tests
// skip import() and call the custom-field store or the row loop directly, to see what these return
// or ask. The currency and tax-code suites use the plain list fixture and reopen the company file
// with facts of their own, so they do not have the custom fields.
class NameLists : public ListImportFixture {
protected:
    void SetUp() override
    {
        // Has to come first: the lines below add definitions through app and change options that
        // the base set-up prepares.
        ListImportFixture::SetUp();
        for (const QString& name : {u"Region"_qs, u"Account Manager"_qs})
            ASSERT_TRUE(app->CustomFieldDefs().Add(objlib::OwnerCustomer, name));
        // The names must match the definitions added above, because one list is what the company
        // file knows and the other is what the writer is told to fill.
        customFields.customer = {u"Region"_qs, u"Account Manager"_qs};
        options.CustomFields = true;
    }

    objlib::RecordPtr customer(const QString& fullName) { return find(app->Customers(), fullName); }
    objlib::RecordPtr vendor(const QString& name) { return find(app->Vendors(), name); }

    QString customField(const objlib::RecordPtr& r, const QString& name)
    {
        const objlib::CustomField* f = r->CustomFields().find(name);
        // A field that is absent and one that is empty both give an empty string, so a test for
        // absence has to look at the field count instead.
        return f ? f->Value : QString();
    }
};

TEST_F(NameLists, CustomersWithJobsAddressesAndCustomFieldsImportNew)
{
    fg3 = csvGrid(fixture("customers.csv"));
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    // Four rows, but six customers, since the row for Phase 1 also makes Baker & Sons and its
    // Kitchen level.
    EXPECT_EQ(statuses(), QStringList(4, txn::kImportedStatus));
    EXPECT_FALSE(exceptionsOccurred);
    EXPECT_EQ(lastSaid(), u"Customer Lists Imported to QuickBooks."_qs);

    const objlib::RecordPtr acme = customer(u"Acme Corp"_qs);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->text(u"CompanyName"), u"Acme Corporation"_qs);
    EXPECT_EQ(acme->BillAddress().text(u"Line1"), u"1 Main St"_qs);
    EXPECT_EQ(acme->BillAddress().text(u"City"), u"Springfield"_qs);
    EXPECT_EQ(acme->ShipAddress().text(u"Line1"), u"9 Dock Rd"_qs);
    EXPECT_EQ(acme->text(u"CustomerTypeName"), u"Wholesale"_qs);
    EXPECT_EQ(acme->text(u"TermsName"), u"Net 30"_qs);
    EXPECT_EQ(acme->money(u"CreditLimit"), core::Money::fromUnits(15000000));
    EXPECT_EQ(acme->integer(u"CreateOption"), 1);
    EXPECT_EQ(acme->text(u"Notes"), u"Prefers email"_qs);
    EXPECT_EQ(customField(acme, u"Region"_qs), u"North"_qs);
    // Custom field values are cut to 30 characters: this one has 37 and loses its last seven.
    EXPECT_EQ(customField(acme, u"Account Manager"_qs), u"Alexandra Montgomery-Fitzwilliams III"_qs.left(30));

    // A job is addressed by its full path, with a colon between the levels.
    const objlib::RecordPtr job = customer(u"Acme Corp:Warehouse Job"_qs);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->text(u"ParentName"), u"Acme Corp"_qs);
    EXPECT_EQ(job->integer(u"JobStatus"), 3);
    EXPECT_EQ(job->date(u"JobStartDate"), QDate(2024, 3, 1));
    EXPECT_EQ(customField(job, u"Region"_qs), u"South"_qs);

    // Every missing level is made under its parent; only the last takes the row's cells.
    const objlib::RecordPtr phase = customer(u"Baker & Sons:Kitchen:Phase 1"_qs);
    ASSERT_NE(phase, nullptr);
    EXPECT_EQ(phase->text(u"ParentName"), u"Baker & Sons:Kitchen"_qs);
    EXPECT_EQ(phase->integer(u"JobStatus"), 4);
    EXPECT_EQ(phase->text(u"Notes"), u"Start in spring"_qs);
    const objlib::RecordPtr kitchen = customer(u"Baker & Sons:Kitchen"_qs);
    ASSERT_NE(kitchen, nullptr);
    EXPECT_TRUE(kitchen->text(u"Notes").isEmpty());
    EXPECT_NE(customer(u"Baker & Sons"_qs), nullptr);

    const objlib::RecordPtr carl = customer(u"Carl Dean"_qs);
    ASSERT_NE(carl, nullptr);
    EXPECT_FALSE(carl->IsActive());
    EXPECT_EQ(carl->integer(u"CreateOption"), 0);
    // Terms match whatever their letter case.
    app->Terms().Clear();
    ASSERT_TRUE(app->Terms().QueryAll());
    int net30 = 0;
    // The list counts from 1, so the loop runs up to and including Count(). Each match adds 1 to
    // the total.
    for (int i = 1; i <= app->Terms().Count(); ++i)
        net30 += app->Terms().Item(i)->text(u"Name").compare(u"Net 30"_qs, Qt::CaseInsensitive) == 0;
    // A second entry would mean that a different spelling of the same terms had been made as new.
    EXPECT_EQ(net30, 1);
}

TEST_F(NameLists, CustomersImportedAgainAreUpdatedAndAFailedNewOneLeavesNothing)
{
    fg3 = csvGrid(fixture("customers.csv"));
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    // Set between the two runs: the first import makes the records, the second has to update them.
    options.chkListUpdate.checked = true;
    fg3 = csvGrid(fixture("customers_update.csv"));
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));

    const QStringList s = statuses();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.mid(0, 3), QStringList(3, txn::kImportedStatus));
    // February has no 31st day and 31 cannot be a month either, so the cell is no date in either
    // order. The row was for a new customer, Erin Gray, who must not exist afterwards.
    EXPECT_TRUE(s[3].contains(u"\"Job Start Date\" is not a date: 31/02/2024"_qs)) << s[3].toStdString();
    EXPECT_TRUE(exceptionsOccurred);

    const objlib::RecordPtr acme = customer(u"Acme Corp"_qs);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(acme->text(u"Phone"), u"555-0199"_qs);
    EXPECT_EQ(acme->BillAddress().text(u"Line1"), u"1 Main St"_qs); // a found customer keeps its address
    EXPECT_TRUE(acme->IsActive());                                  // an unknown word changes nothing
    EXPECT_EQ(acme->text(u"Notes"), u"Prefers email"_qs);           // a rerun does not double the notes
    EXPECT_EQ(acme->money(u"CreditLimit"), core::Money::fromUnits(15000000));
    // The update does change this member: it was 1 after the first import.
    EXPECT_EQ(acme->integer(u"CreateOption"), 0);

    const objlib::RecordPtr carl = customer(u"Carl Dean"_qs);
    ASSERT_NE(carl, nullptr);
    EXPECT_TRUE(carl->IsActive());
    EXPECT_EQ(carl->BillAddress().text(u"Line1"), u"22 Elm St"_qs);
    // The newer note goes on top, with a blank line between it and the one already there.
    EXPECT_EQ(carl->text(u"Notes"), u"New note\r\n\r\nOld note"_qs);
    EXPECT_EQ(carl->money(u"CreditLimit"), core::Money::fromUnits(25000000));

    const objlib::RecordPtr dana = customer(u"Dana Fox"_qs);
    ASSERT_NE(dana, nullptr);
    EXPECT_EQ(dana->BillAddress().text(u"Line1"), u"5 Pine Rd"_qs); // a new customer gets its address
    EXPECT_EQ(customer(u"Erin Gray"_qs), nullptr);
}

TEST_F(NameLists, AFailedRowCountsWithTheLogOff)
{
    // The fixture turns this option on, so it has to be turned off again after set-up.
    options.chkExceptionFile.checked = false;
    fg3 = mappedGrid({u"Customer Name"_qs, u"Credit Limit"_qs}, {{u"Fine Co"_qs, u"10"_qs}, {u"Broke Co"_qs, u"ten"_qs}});
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    EXPECT_TRUE(exceptionsOccurred);
    // With the option off, the imported row writes no status line, so the failed row is the single
    // one and comes first.
    ASSERT_EQ(statuses().size(), 1);
    EXPECT_EQ(statuses().first(), u"\"Credit Limit\" is not an amount: ten"_qs);
    ASSERT_EQ(questions().size(), 1);
    // Row 2 is the second data row of the grid, Broke Co. The comparison covers the start of the
    // message and leaves open what follows the error number.
    EXPECT_TRUE(questions().first().startsWith(u"Line: 5 \"Credit Limit\" is not an amount: ten\rRow 2\r\r(Error #13)"_qs));
    EXPECT_EQ(customer(u"Broke Co"_qs), nullptr);
    EXPECT_NE(customer(u"Fine Co"_qs), nullptr);
    // The counter is raised by the loadExceptions callback from env(), so the log window is called
    // for once even though the log option is off.
    EXPECT_EQ(logWindows, 1);
}

TEST_F(NameLists, ANameAnotherListHoldsFailsWithTheLibrarysWords)
{
    // The vendor is saved first, so the name is already taken in the company file when the
    // customer row arrives.
    objlib::RecordPtr v = app->Vendors().Add(u"Shared Name"_qs);
    ASSERT_TRUE(app->Vendors().Save(v));
    fg3 = mappedGrid({u"Customer Name"_qs}, {{u"Shared Name"_qs}});
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    ASSERT_EQ(statuses().size(), 1);
    // The status opens with the list's own prefix and ends with the library's message; the part
    // between them is left unchecked.
    EXPECT_TRUE(statuses().first().startsWith(u"Customers  "_qs));
    EXPECT_TRUE(statuses().first().endsWith(u"Name specified already exists on file"_qs))
        << statuses().first().toStdString();
    // A customer is refused and not renamed, unlike a vendor made during an item import, which
    // gets "_1" added when its name is taken.
    EXPECT_EQ(customer(u"Shared Name_1"_qs), nullptr);
}

TEST_F(NameLists, CardNumbersAreMaskedInTheLogOnly)
{
    options.chkEnableCCFields.checked = true;
    // The first row is good and the second fails on the month "Dec", so the masking is checked for
    // an imported row and for a failed one.
    fg3 = mappedGrid(
        {u"Customer Name"_qs, u"Credit Card Number"_qs, u"Credit Card Exp. Month"_qs},
        {{u"Card Co"_qs, u"4111111111111111"_qs, u"12"_qs}, {u"Bad Month"_qs, u"4111111111112222"_qs, u"Dec"_qs}});
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    const QString logged = log.lines().join(u'\n');
    // These are the first twelve digits of both card numbers, so a single search covers both rows.
    EXPECT_FALSE(logged.contains(u"411111111111"_qs)) << logged.toStdString();
    EXPECT_TRUE(logged.contains(u"************1111"_qs));
    // The failed row is masked in the same way: twelve stars and the last four digits.
    EXPECT_TRUE(logged.contains(u"************2222"_qs));
    const objlib::RecordPtr c = customer(u"Card Co"_qs);
    ASSERT_NE(c, nullptr);
    // The stored record has the full number; masking applies to the log text alone.
    EXPECT_EQ(c->CreditCardInfo().text(u"CreditCardNumber"), u"4111111111111111"_qs);
    EXPECT_EQ(c->CreditCardInfo().integer(u"ExpirationMonth"), 12);
    EXPECT_EQ(customer(u"Bad Month"_qs), nullptr);
}

TEST_F(NameLists, VendorsWithA1099FlagImportNewAndThenUpdated)
{
    fg3 = csvGrid(fixture("vendors.csv"));
    ASSERT_TRUE(import(WriteVendorList, QStringLiteral("Vendor List")));
    QStringList s = statuses();
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s.mid(0, 3), QStringList(3, txn::kImportedStatus));
    // The bad credit limit stops the whole row, so the vendor is not made without a limit either.
    EXPECT_EQ(s[3], u"\"Credit Limit\" is not an amount: lots"_qs);
    EXPECT_EQ(vendor(u"Bad Limit Inc"_qs), nullptr);

    objlib::RecordPtr paper = vendor(u"Paper Supply Co"_qs);
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->Address().text(u"Line1"), u"10 Mill Rd"_qs);
    EXPECT_EQ(paper->text(u"VendorTypeName"), u"Supplies"_qs);
    EXPECT_EQ(paper->text(u"TermsName"), u"Net 15"_qs);
    EXPECT_EQ(paper->text(u"VendorTaxIdent"), u"12-3456789"_qs);
    EXPECT_EQ(paper->text(u"AccountNumber"), u"V-100"_qs);
    EXPECT_TRUE(paper->flag(u"IsVendorEligibleFor1099"));
    EXPECT_EQ(paper->money(u"CreditLimit"), core::Money::fromUnits(25000000));
    // A colon is an ordinary character in a vendor name. Customer names are split into levels at
    // it.
    const objlib::RecordPtr odd = vendor(u"Odd: Name Ltd"_qs);
    ASSERT_NE(odd, nullptr);
    EXPECT_FALSE(odd->flag(u"IsVendorEligibleFor1099"));
    EXPECT_TRUE(vendor(u"Jo Contractor"_qs)->flag(u"IsVendorEligibleFor1099"));

    options.chkListUpdate.checked = true;
    fg3 = csvGrid(fixture("vendors_update.csv"));
    ASSERT_TRUE(import(WriteVendorList, QStringLiteral("Vendor List")));
    EXPECT_EQ(statuses(), QStringList(2, txn::kImportedStatus));
    const objlib::RecordPtr jo = vendor(u"Jo Contractor"_qs);
    EXPECT_TRUE(jo->flag(u"IsVendorEligibleFor1099")); // "No" never clears the flag
    EXPECT_FALSE(jo->IsActive());
    // A found vendor gets no address from the update, so Jo Contractor's first line is still
    // empty.
    EXPECT_TRUE(jo->Address().text(u"Line1").isEmpty());
    paper = vendor(u"Paper Supply Co"_qs);
    EXPECT_TRUE(paper->flag(u"IsVendorEligibleFor1099"));
    EXPECT_EQ(paper->money(u"CreditLimit"), core::Money::fromUnits(25000000));
    EXPECT_EQ(paper->text(u"Notes"), u"First order"_qs);
}

TEST_F(NameLists, RowsWithoutCustomFieldValuesSaveNothingMore)
{
    // SetUp turned custom fields on. With the option off, the cfc-Region column is ignored
    // although the row has a value for it.
    options.CustomFields = false;
    fg3 = mappedGrid({u"Customer Name"_qs, u"cfc-Region"_qs}, {{u"Plain Co"_qs, u"West"_qs}});
    ASSERT_TRUE(import(WriteCustomerList, QStringLiteral("Customer List")));
    // Counts the fields, because customField() could not tell an empty value from a missing one.
    EXPECT_EQ(customer(u"Plain Co"_qs)->CustomFields().Count(), 0);
}

TEST(NotesNotice, OnlyTheLibrarysNoticeOfUnsavedNotes)
{
    // The number and the hexadecimal text are the same 32-bit value, once signed and once as
    // written in hex. Both the code and the wording must match: the right code with other words is
    // refused, and so is the right wording under code 3100.
    EXPECT_TRUE(
        isNotesNotice({-2147220503, u"0x800403E9"_qs, u"The corresponding notes record could not be saved."_qs, {}, 0}));
    EXPECT_FALSE(isNotesNotice({-2147220503, u"0x800403E9"_qs, u"Something else"_qs, {}, 0}));
    EXPECT_FALSE(isNotesNotice({3100, u"3100"_qs, u"corresponding notes record could not be saved"_qs, {}, 0}));
}

} // namespace
} // namespace hvn::listimport::test

namespace hvn::listimport::test {
namespace {

TEST_F(NameLists, ACustomFieldStoreThatFailsIsAnsweredNotShown)
{
    // Saved before the trigger exists, so the customer itself goes in normally and later updates
    // of it fail.
    objlib::RecordPtr c = app->Customers().Add(u"Held Co"_qs);
    ASSERT_TRUE(app->Customers().Save(c));
    // The company file refuses any change to this customer from here on.
    ASSERT_TRUE(
        app->companyFile()->db().exec("CREATE TRIGGER held BEFORE UPDATE ON list_record WHEN old.full_name = 'Held Co' "
                                      "BEGIN SELECT RAISE(ABORT, 'Held Co is held by Net 10'); END"));

    fg3 = mappedGrid({u"Customer Name"_qs, u"cfc-Region"_qs}, {{u"Held Co"_qs, u"East"_qs}});
    // Called directly and not through import(), so the test sees the returned result itself. The 1
    // is the grid row that holds the value.
    const CustomFieldsResult r = WriteListCustomFields(*app, customFields, u"Customer List"_qs, fg3, 1, u"Held Co"_qs);
    EXPECT_FALSE(r.ok);
    // The text comes from the trigger's own message, which shows that the database error reaches
    // the caller.
    EXPECT_TRUE(r.error.contains(u"Net 10"_qs)) << r.error.toStdString();
    // The failure is reported in the result alone; it is up to the caller whether to ask the user.
    EXPECT_TRUE(prompter.asked().empty());
    // The same held name gives no error under another list, because the customer's fields are then
    // not touched.
    EXPECT_EQ(WriteListCustomFields(*app, customFields, u"Other Name List"_qs, fg3, 1, u"Held Co"_qs).ok, true);
    // A name that is not in the list is not an error; there is no record to write to.
    EXPECT_EQ(WriteListCustomFields(*app, customFields, u"Customer List"_qs, fg3, 1, u"Nobody"_qs).ok, true);
}

TEST_F(NameLists, ANoteAfterImportedIsLoggedOnItsRowAndAskedOnce)
{
    // A stand-alone writer that touches no records: every row it is called for reports success
    // with the same remark.
    const ListWriterSpec spec{u"WriteTestList"_qs, u"Tests "_qs, [](ListPass&, int) {
                                  return RowOutcome::importedWithNote(u"custom fields not saved: why"_qs);
                              }};
    fg3 = mappedGrid({u"Customer Name"_qs}, {{u"A"_qs}, {u"B"_qs}});
    // One answer is queued for two remarks. After Yes to the first, the second is logged without
    // another question.
    prompter.push(core::Answer::Yes);
    // Builds the environment itself, as import() takes a writer function and not a spec. The run
    // flags are still at their starting values in a new fixture, so nothing needs clearing.
    txn::WriterEnv e = env(u"Customer List"_qs);
    ASSERT_TRUE(runListWriter(spec, e));
    EXPECT_EQ(statuses(), QStringList(2, u"Imported; custom fields not saved: why"_qs));
    EXPECT_EQ(questions().size(), 1);
    EXPECT_FALSE(exceptionsOccurred) << "both records went in, with a remark";
}

} // namespace
} // namespace hvn::listimport::test

namespace hvn::listimport::test {
namespace {

class Currencies : public ListImportFixture {};

TEST_F(Currencies, NewRecordsTakeTheRowsCurrencyAndFoundOnesKeepTheirs)
{
    objlib::CompanyFileFacts facts;
    // The preference belongs to the facts, so it must be set before the company file is opened
    // with them.
    facts.prefs.MultiCurrencyOn = true;
    open(facts);
    // Added after open(), so that it lives in the multi-currency company file the import will
    // write to.
    objlib::RecordPtr old = app->Customers().Add(u"Old Co"_qs);
    old->set(u"CurrencyName", u"US Dollar"_qs);
    ASSERT_TRUE(app->Customers().Save(old));

    fg3 = mappedGrid(
        {u"Customer Name"_qs, u"Currency"_qs},
        {{u"Euro Co:Site"_qs, u"EUR"_qs}, {u"Pound Co"_qs, u"British Pound Sterling"_qs}, {u"Old Co"_qs, u"EUR"_qs}});
    ASSERT_TRUE(import(WriteCustomerList, u"Customer List"_qs));
    EXPECT_EQ(statuses(), QStringList(3, txn::kImportedStatus));
    // EUR is a code and is stored as the currency's name, Euro, while the pound row gives the name
    // itself. Euro Co has no row of its own but takes the currency from the row of its job. Old Co
    // stays in US Dollar although its row says EUR, and that row still counts as imported.
    for (const auto& [name, currency] :
         {std::pair{u"Euro Co"_qs, u"Euro"_qs}, std::pair{u"Euro Co:Site"_qs, u"Euro"_qs},
          std::pair{u"Pound Co"_qs, u"British Pound Sterling"_qs}, std::pair{u"Old Co"_qs, u"US Dollar"_qs}}) {
        SCOPED_TRACE(name.toStdString());
        const objlib::RecordPtr c = find(app->Customers(), name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(u"CurrencyName"), currency);
    }

    fg3 = mappedGrid({u"Vendor Name"_qs, u"Currency"_qs}, {{u"Euro Supplies"_qs, u"EUR"_qs}});
    ASSERT_TRUE(import(WriteVendorList, u"Vendor List"_qs));
    EXPECT_EQ(find(app->Vendors(), u"Euro Supplies"_qs)->text(u"CurrencyName"), u"Euro"_qs);
}

} // namespace
} // namespace hvn::listimport::test

namespace hvn::listimport::test {
namespace {

// A row's "Sales Tax Code" goes to the edition's own list: a US company makes a missing sales-tax
// code; the other editions cite the tax codes they hold and make none, so a code they lack is
// refused by name and nothing lands in the US list.
class CustomerTaxCodes : public ListImportFixture {};

TEST_F(CustomerTaxCodes, EachEditionCitesItsOwnList)
{
    struct Case {
        // Decides which tax code list the company has, and so which member of the customer takes
        // the code.
        const char* country;
        QString known, member;
        std::optional<QString> madeInUsList; // a code the US list gains
    };
    const Case cases[] = {
        {"US", u"Tax"_qs, u"SalesTaxCodeName"_qs, u"Resale"_qs},
        {"UK", u"S"_qs, u"TaxCodeName"_qs, std::nullopt},
        {"AU", u"GST"_qs, u"TaxCodeName"_qs, std::nullopt},
        {"CA", u"H"_qs, u"TaxCodeName"_qs, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.country);
        objlib::CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(c.country);
        // A company file is opened for each country, and the grid is then imported into it under
        // the same two names.
        open(facts);
        fg3 = mappedGrid({u"Customer Name"_qs, u"Sales Tax Code"_qs}, {{u"Known"_qs, c.known}, {u"Other"_qs, u"Resale"_qs}});
        ASSERT_TRUE(import(WriteCustomerList, u"Customer List"_qs));
        const objlib::RecordPtr known = find(app->Customers(), u"Known"_qs);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->text(c.member), c.known);
        const objlib::RecordPtr other = find(app->Customers(), u"Other"_qs);
        // The US case ends at the continue below; the checks after it are for the editions that
        // refuse the unknown code.
        if (c.madeInUsList) {
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(other->text(c.member), *c.madeInUsList);
            EXPECT_NE(find(app->SalesTaxCodes(), *c.madeInUsList), nullptr);
            continue;
        }
        // value() gives an empty string past the end of the list, so a log that is too short fails
        // this check without an index out of range.
        EXPECT_EQ(statuses().value(0), txn::kImportedStatus);
        EXPECT_NE(statuses().value(1), txn::kImportedStatus);
        EXPECT_TRUE(exceptionsOccurred);
        EXPECT_TRUE(
            questions().join(u'|').contains(u"Invalid reference to Tax Code \"Resale\": it is not in the Tax Code list"_qs))
            << questions().join(u'|').toStdString();
        EXPECT_EQ(find(app->SalesTaxCodes(), u"Resale"_qs), nullptr);
        // Counts the whole US list as well, so a code saved there under some other name would be
        // noticed too.
        app->SalesTaxCodes().Clear();
        ASSERT_TRUE(app->SalesTaxCodes().QueryAll());
        EXPECT_EQ(app->SalesTaxCodes().Count(), 0);
    }
}

} // namespace
} // namespace hvn::listimport::test
