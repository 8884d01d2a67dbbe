// The check writer through both passes, read back from the company file: payees of every name
// list and a new vendor, addresses from the payee's record under the cells, expense column
// groups, and skip and replace that look at the reference and the payee together.
#include "txn_purchases/PurchaseFixture.h"

#include "settings/Options.h"

namespace hvn::txn::test {

namespace {

// GoogleTest builds a fresh fixture object for each test, so options, grid and log set in one test
// don't reach the next. Inside a test that loops over cases they do carry over, and the loops
// below therefore set or clear them again on each pass.
class CheckWriterTest : public PurchaseFixture {
protected:
    void SetUp() override
    {
        PurchaseFixture::SetUp();
        use(kCheck);
    }
};

// A row built on these captions has to give fourteen cells in this order, with {} for a blank one.
// The pair ending in 1 is a second expense group on the same row; the plain pair before it is the
// first.
const QStringList kCaptions{u"RefNumber"_qs,         u"Bank Account"_qs,     u"Payee"_qs,
                            u"Transaction Date"_qs,  u"Address Line1"_qs,    u"Address City"_qs,
                            u"Vendor Acct No"_qs,    u"Expenses Account"_qs, u"Expenses Amount"_qs,
                            u"Expenses Account1"_qs, u"Expenses Amount1"_qs, u"Items Item"_qs,
                            u"Items Qty"_qs,         u"Items Cost"_qs};

TEST_F(CheckWriterTest, OneReferenceForTwoPayeesGroupsAnEmployeeAndANewVendorWithTheirAddresses)
{
    // Acme and Bob Smith are on file before the import, while Newco is left out on purpose, so
    // that the last row has to create its vendor.
    addName(u"Vendor"_qs, u"Acme"_qs, u"1 Acme Way"_qs, u"Springfield"_qs);
    addName(u"Employee"_qs, u"Bob Smith"_qs, u"5 Elm St"_qs, u"Elmtown"_qs);
    // The item is set up with 4 and the row costs it at 3, so the Rate of 3.0 checked below can
    // only have come from the cell.
    addItem(u"Widget"_qs, 4);
    // Both settings are needed for the numbered caption pair to be tested; the count of 2 matches
    // the two expense groups in kCaptions.
    options.CheckColRow = true;
    options.ColRowCount = 2;
    // Four rows make three checks: the first two share number and payee and become one, the third
    // keeps number 101 but changes the payee, and the fourth has a number of its own.
    fg3 = mappedGrid(kCaptions, {{u"101"_qs,
                                  u"Checking"_qs,
                                  u"Acme"_qs,
                                  u"03/01/2024"_qs,
                                  {},
                                  {},
                                  {},
                                  u"Fuel"_qs,
                                  u"10"_qs,
                                  u"Office"_qs,
                                  u"5"_qs,
                                  {},
                                  {},
                                  {}},
                                 // Column groups count also on a row without an expense account of its own.
                                 {u"101"_qs,
                                  u"Checking"_qs,
                                  u"Acme"_qs,
                                  u"03/01/2024"_qs,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {},
                                  u"Office"_qs,
                                  u"6"_qs,
                                  u"Widget"_qs,
                                  u"2"_qs,
                                  u"3"_qs},
                                 {u"101"_qs,
                                  u"Checking"_qs,
                                  u"Bob Smith"_qs,
                                  u"03/02/2024"_qs,
                                  {},
                                  u"Lakeside"_qs,
                                  {},
                                  u"Fuel"_qs,
                                  u"20"_qs,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {}},
                                 {u"102"_qs,
                                  u"Checking"_qs,
                                  u"Newco"_qs,
                                  u"03/03/2024"_qs,
                                  u"9 New St"_qs,
                                  u"Newtown"_qs,
                                  u"A-77"_qs,
                                  u"Fuel"_qs,
                                  u"7.5"_qs,
                                  {},
                                  {},
                                  {},
                                  {},
                                  {}}});

    EXPECT_TRUE(importKind());

    // Statuses are counted by row, not by check, hence four of them for three checks.
    EXPECT_EQ(rowStatuses(), QStringList(4, kImportedStatus));
    EXPECT_FALSE(exceptionsOccurred);
    ASSERT_EQ(saved(u"101"_qs).size(), 2u) << "a change of payee starts a new check";

    // Number 101 now belongs to two checks, so the lookup needs the payee as well.
    const objlib::RecordPtr acme = of(u"101"_qs, u"Acme"_qs);
    ASSERT_NE(acme, nullptr);
    // Lines follow the rows, and the groups within a row: Fuel 10 and Office 5 come from the two
    // groups of the first row, Office 6 from the second group of the second. The two Office lines
    // stay apart instead of being summed.
    EXPECT_EQ(expenseLines(acme), (QStringList{u"Fuel 10.00"_qs, u"Office 5.00"_qs, u"Office 6.00"_qs}));
    ASSERT_EQ(acme->ItemLines().Count(), 1);
    EXPECT_EQ(acme->ItemLines().Item(1)->text(u"ItemName"), u"Widget"_qs);
    EXPECT_EQ(acme->ItemLines().Item(1)->number(u"Rate"), 3.0);
    EXPECT_EQ(member(acme, u"Address.Line1"_qs), u"1 Acme Way"_qs);
    EXPECT_EQ(member(acme, u"Address.City"_qs), u"Springfield"_qs);
    EXPECT_EQ(member(acme, u"BankAccountName"_qs), u"Checking"_qs);

    // The employee's name heads the address; a cell overrides what the record gave.
    const objlib::RecordPtr bob = of(u"101"_qs, u"Bob Smith"_qs);
    ASSERT_NE(bob, nullptr);
    // The second expense group is blank on Bob's row and adds no line.
    EXPECT_EQ(expenseLines(bob), QStringList{u"Fuel 20.00"_qs});
    EXPECT_EQ(member(bob, u"Address.Line1"_qs), u"Bob Smith"_qs);
    EXPECT_EQ(member(bob, u"Address.Line2"_qs), u"5 Elm St"_qs);
    EXPECT_EQ(member(bob, u"Address.City"_qs), u"Lakeside"_qs);
    EXPECT_EQ(app->Vendors().Find(u"Bob Smith"_qs), nullptr) << "an employee is no new vendor";

    const objlib::RecordPtr newco = of(u"102"_qs, u"Newco"_qs);
    ASSERT_NE(newco, nullptr);
    EXPECT_EQ(member(newco, u"Address.Line1"_qs), u"9 New St"_qs);
    // The new vendor is made from the same row as the check: "Vendor Acct No" becomes its
    // AccountNumber, and the address cells go into its own record as well as onto the check.
    const objlib::RecordPtr vendor = app->Vendors().Find(u"Newco"_qs);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->text(u"AccountNumber"), u"A-77"_qs);
    EXPECT_EQ(vendor->Address().text(u"City"), u"Newtown"_qs);
}

// Every kind of payee record gives the check its address; the cells lie over it, except with
// the vendor account-number option, which takes the vendor's own address whole.
TEST_F(CheckWriterTest, TheAddressComesFromThePayeesRecordUnderTheCells)
{
    addName(u"Vendor"_qs, u"Vee"_qs, u"1 Vendor Rd"_qs, u"Vtown"_qs);
    addName(u"Customer"_qs, u"Cee"_qs, u"2 Customer Rd"_qs, u"Ctown"_qs);
    addName(u"OtherName"_qs, u"Oh"_qs, u"3 Other Rd"_qs, u"Otown"_qs);
    addName(u"Employee"_qs, u"Em Ploy"_qs, u"4 Staff Rd"_qs, u"Etown"_qs);
    addList(app->Customers(), u"Clash"_qs);
    // The cell members go into the grid, and line1, line2 and city are what the saved check must
    // hold; an empty expected value means that the member reads back empty. payeeName is the name
    // under which the check is looked up afterwards.
    struct Case {
        const char* name;
        QString payee, line1Cell, cityCell;
        int vendAcctNoMap;
        QString line1, line2, city, payeeName;
    };
    // With the option at 0 a filled cell wins member by member: Cee keeps "2 Customer Rd" but
    // takes "Cell City". With it at 1 the cells lose: Vee's "Cell Line" and "Cell City" give way
    // to "1 Vendor Rd" and "Vtown". The last case shows the same for a customer, whose "Cell Line"
    // is dropped for "2 Customer Rd".
    const std::vector<Case> cases = {
        {"vendor", u"Vee"_qs, {}, {}, 0, u"1 Vendor Rd"_qs, {}, u"Vtown"_qs, u"Vee"_qs},
        {"customer bill-to", u"Cee"_qs, {}, u"Cell City"_qs, 0, u"2 Customer Rd"_qs, {}, u"Cell City"_qs, u"Cee"_qs},
        {"other name", u"Oh"_qs, u"Cell Line"_qs, {}, 0, u"Cell Line"_qs, {}, u"Otown"_qs, u"Oh"_qs},
        {"employee", u"Em Ploy"_qs, {}, {}, 0, u"Em Ploy"_qs, u"4 Staff Rd"_qs, u"Etown"_qs, u"Em Ploy"_qs},
        {"new vendor", u"Fresh"_qs, u"7 Fresh St"_qs, {}, 0, u"7 Fresh St"_qs, {}, {}, u"Fresh"_qs},
        {"vendor by account number",
         u"Vee"_qs,
         u"Cell Line"_qs,
         u"Cell City"_qs,
         1,
         u"1 Vendor Rd"_qs,
         {},
         u"Vtown"_qs,
         u"Vee"_qs},
        {"account number, no vendor", u"Cee"_qs, u"Cell Line"_qs, {}, 1, u"2 Customer Rd"_qs, {}, u"Ctown"_qs, u"Cee"_qs},
    };
    // All cases write to one company file, so each takes its own number, 501 to 507, and finds
    // only its own check.
    int ref = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.VendAcctNoMap = c.vendAcctNoMap;
        const QString number = QString::number(++ref);
        fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Address Line1"_qs, u"Address City"_qs, u"Expenses Account"_qs,
                           u"Expenses Amount"_qs},
                          {{number, c.payee, c.line1Cell, c.cityCell, u"Fuel"_qs, u"1"_qs}});
        EXPECT_TRUE(importKind());
        const objlib::RecordPtr t = of(number, c.payeeName);
        ASSERT_NE(t, nullptr) << questions().join(u'|').toStdString();
        EXPECT_EQ(member(t, u"Address.Line1"_qs), c.line1);
        EXPECT_EQ(member(t, u"Address.Line2"_qs), c.line2);
        EXPECT_EQ(member(t, u"Address.City"_qs), c.city);
    }
}

// A check is found by its number within its account, whatever payee the file now gives it (a
// corrected payee must not pay twice): skip passes over every group of a number on file; replace
// deletes the number's old checks once, never one this run saved, and says which other payee's
// check it took.
TEST_F(CheckWriterTest, SkipAndReplaceLookAtTheNumberWithinItsAccount)
{
    // statuses holds one entry for each row of the second import; skip chooses which of the two
    // duplicate options is switched on for it.
    struct Case {
        const char* name;
        bool skip;
        QStringList statuses;
        QStringList after; // payee and first expense amount of the checks numbered 200
    };
    // Skip turns away all four rows, Beta's too, though Beta has no check on file. Under replace
    // the first row removes both old checks, and its status names only Gamma's because Acme's has
    // the same payee. Beta's two rows form one check, listed by its first amount, 2.00; Acme's
    // last row follows a change of payee and so becomes a second Acme check.
    const std::vector<Case> cases = {
        {"skip", true, QStringList(4, kExistsStatus), {u"Acme 99.00"_qs, u"Gamma 9.00"_qs}},
        {"replace",
         false,
         {u"Imported - replaced Check \"200\" of Gamma, total 9.00"_qs, kImportedStatus, kImportedStatus, kImportedStatus},
         {u"Acme 1.00"_qs, u"Acme 4.00"_qs, u"Beta 2.00"_qs}},
    };
    const QStringList captions{u"RefNumber"_qs, u"Payee"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new company file for each case keeps the checks left by the skip case out of the
        // replace case.
        open(objlib::CompanyFileFacts{});
        for (const QString& v : {u"Acme"_qs, u"Beta"_qs, u"Gamma"_qs})
            addList(app->Vendors(), v);
        // Both options must be off for the seeding import: the previous case left one of them on,
        // and here two payees have to be stored under the same number.
        options.chkIgnoreDups.checked = false;
        options.chkDeleteDups.checked = false;
        fg3 = withAccount(captions,
                          {{u"200"_qs, u"Acme"_qs, u"Fuel"_qs, u"99"_qs}, {u"200"_qs, u"Gamma"_qs, u"Fuel"_qs, u"9"_qs}});
        ASSERT_TRUE(importKind());
        // The seeding import writes to the log as well, and the flag may still be set from the
        // skip case. Both are reset so that the checks below see the second import alone.
        log.clear();
        exceptionsOccurred = false;

        options.chkIgnoreDups.checked = c.skip;
        options.chkDeleteDups.checked = !c.skip;
        // Number 200 is on file (Acme's and Gamma's); Acme again after Beta is a check of this run.
        fg3 = withAccount(captions, {{u"200"_qs, u"Acme"_qs, u"Fuel"_qs, u"1"_qs},
                                     {u"200"_qs, u"Beta"_qs, u"Fuel"_qs, u"2"_qs},
                                     {u"200"_qs, u"Beta"_qs, u"Fuel"_qs, u"3"_qs},
                                     {u"200"_qs, u"Acme"_qs, u"Fuel"_qs, u"4"_qs}});
        EXPECT_TRUE(importKind());
        EXPECT_EQ(rowStatuses(), c.statuses);
        // An expense line reads "Fuel 1.00", and section from the first space on leaves "1.00".
        // value(0) gives an empty string for a check without lines, where indexing would fail. The
        // list is sorted so that the order in which saved() returns the checks doesn't matter.
        QStringList after;
        for (const objlib::RecordPtr& t : saved(u"200"_qs))
            after << t->text(u"PayeeName") + u' ' + expenseLines(t).value(0).section(u' ', 1);
        after.sort();
        EXPECT_EQ(after, c.after);
        // A check skipped is an exception; one replaced went in.
        EXPECT_EQ(exceptionsOccurred, c.skip);
    }
}

// A check without a number is never looked up: neither skipped nor taken for one on file.
TEST_F(CheckWriterTest, ABlankNumberIsNeitherSkippedNorReplaced)
{
    addList(app->Vendors(), u"Acme"_qs);
    const QStringList captions{u"RefNumber"_qs, u"Payee"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs};
    // This first check without a number, amount 1, is what a lookup by blank number would wrongly
    // match in the loop below.
    fg3 = withAccount(captions, {{{}, u"Acme"_qs, u"Fuel"_qs, u"1"_qs}});
    ASSERT_TRUE(importKind());
    // The company file is kept between the passes, so the replace pass already has two unnumbered
    // checks on file that it must leave alone.
    for (const bool skip : {true, false}) {
        SCOPED_TRACE(skip ? "skip" : "replace");
        log.clear();
        options.chkIgnoreDups.checked = skip;
        options.chkDeleteDups.checked = !skip;
        fg3 = withAccount(captions, {{{}, u"Acme"_qs, u"Fuel"_qs, u"2"_qs}});
        EXPECT_TRUE(importKind());
        EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus});
    }
    // One 1.00 and two 2.00 prove both halves: a skip would have left out a 2.00, and a replace
    // would have removed an earlier check.
    QStringList amounts;
    for (const objlib::RecordPtr& t : saved({}))
        amounts << expenseLines(t);
    amounts.sort();
    EXPECT_EQ(amounts, (QStringList{u"Fuel 1.00"_qs, u"Fuel 2.00"_qs, u"Fuel 2.00"_qs}));
}

// With the vendor account-number option the check writer reads the vendors' numbers first.
TEST_F(CheckWriterTest, TheVendorAccountNumberOptionLoadsTheNumbersFirst)
{
    addList(app->Vendors(), u"Acme"_qs);
    options.VendAcctNoMap = 1;
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
                      {{u"1"_qs, u"Acme"_qs, u"Fuel"_qs, u"1"_qs}});
    // The writer is called directly here, not through importKind(), so that the test can put its
    // own status callback into the environment.
    WriterEnv e = env();
    QStringList statuses;
    // The lambda holds statuses by reference, so the list has to outlive the call to the writer.
    e.status = [&statuses](const QString& s) { statuses << s; };
    e.statusPrefix = u"Processing "_qs;
    EXPECT_TRUE(WriteCheck(e, false));
    // first() and last() must not be called on an empty list, so the test stops here if no status
    // arrived.
    ASSERT_FALSE(statuses.isEmpty());
    EXPECT_EQ(statuses.first(), u"Loading vendor account numbers from QuickBooks."_qs);
    EXPECT_EQ(statuses.last(), u"Processing 1 of 1"_qs);
    EXPECT_NE(of(u"1"_qs, u"Acme"_qs), nullptr);
}

// The option drops the file's number and marks the check for printing. A blank number alone
// doesn't do that: the third case is stored without a number and with IsToBePrinted "False".
TEST_F(CheckWriterTest, AutoAssignLeavesTheNumberToThePrinter)
{
    addList(app->Vendors(), u"Acme"_qs);
    struct Case {
        const char* name;
        bool autoAssign;
        QString ref;
        QString storedRef, toBePrinted;
    };
    const std::vector<Case> cases = {
        {"numbered by the file", false, u"1001"_qs, u"1001"_qs, u"False"_qs},
        {"to be printed", true, u"1002"_qs, {}, u"True"_qs},
        {"no number given", false, {}, {}, u"False"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.chkQBInvoiceAssign.checked = c.autoAssign;
        // The memo carries the case name because two of the cases store a blank number, which
        // leaves the reference unable to tell them apart.
        fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Memo"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
                          {{c.ref, u"Acme"_qs, QString::fromLatin1(c.name), u"Fuel"_qs, u"1"_qs}});
        ASSERT_TRUE(importKind());
        objlib::RecordPtr found;
        manager().Clear();
        ASSERT_TRUE(manager().QueryByEntity(u"Acme"_qs));
        // Items are counted from 1, so the loop includes Count(). The query also returns the
        // checks of earlier cases, all of them Acme's, and the memo picks out the one just
        // imported.
        for (int i = 1; i <= manager().Count(); ++i)
            if (manager().Item(i)->text(u"Memo") == QString::fromLatin1(c.name))
                found = manager().Item(i);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->text(u"RefNumber"), c.storedRef);
        EXPECT_EQ(member(found, u"IsToBePrinted"_qs), c.toBePrinted);
    }
}

TEST_F(CheckWriterTest, ACheckWithoutLinesSaysHowToMendIt)
{
    addList(app->Vendors(), u"Acme"_qs);
    // The row has a payee and a memo but no expense or item columns, so the check ends up without
    // a line.
    fg3 = withAccount({u"RefNumber"_qs, u"Payee"_qs, u"Memo"_qs}, {{u"300"_qs, u"Acme"_qs, u"nothing"_qs}});
    // The import as a whole still returns true; the refusal shows only in the row's status and in
    // the check not being on file.
    EXPECT_TRUE(importKind());
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 1);
    // Only the two ends of the status are compared: the "Checks" heading in front, and the error
    // text followed directly by its hint at the close. What stands between them is left open.
    EXPECT_TRUE(s[0].startsWith(u"Checks  "_qs)) << s[0].toStdString();
    EXPECT_TRUE(s[0].endsWith(kNoLinesText + kNoLinesHint)) << s[0].toStdString();
    EXPECT_TRUE(saved(u"300"_qs).empty());
}

} // namespace

} // namespace hvn::txn::test
