/*
 * Loads accounts, employees, customers and vendors from a small company file into lookup tables
 * and checks what each lookup returns. Most tests follow one path: the fixture writes records
 * through app, a CrossReference reads them with a load, and a lookup then searches the loaded
 * column. Loads come in two forms, one plain and one split into name slices, and both must give
 * the same names. Side effects are checked through the fixture's statuses, repaints and prompter,
 * which gather across calls and are cleared where a test starts a new count.
 */
#include "SessionFixture.h"
#include "session/CrossReference.h"
#include "session/NameRanges.h"
#include <algorithm>

namespace hvn::session::test {

namespace {

// Keeps the table's row order, which is load order, so a caller that compares two kinds of load
// has to sort the result first.
QStringList column(const XRefTable& t, int c)
{
    QStringList out;
    for (int r = 0; r < t.rowCount(); ++r)
        out << t.cell(r, c);
    return out;
}

// Takes its list by value, so the sort works on a copy. Repeated names stay in, which lets a
// comparison notice a row loaded twice.
QStringList sorted(QStringList l)
{
    std::sort(l.begin(), l.end());
    return l;
}

} // namespace

// Fills the file with records whose names and numbers sit on edge cases: shared values, stored
// blanks, mixed case and names at the ends of the alphabet. Changing a record here can change the
// winner or the count that a test expects.
class CrossReferenceTest : public SessionFixture {
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // Both accounts share the description "Fees Charged", so a lookup by description has two
        // candidates, while the numbers 6100 and 6200 tell them apart.
        addAccount(QStringLiteral("Bank Fees"), objlib::Expense, QStringLiteral("Fees Charged"), QStringLiteral("6100"));
        addAccount(QStringLiteral("Office Supplies"), objlib::Expense, QStringLiteral("Fees Charged"),
                   QStringLiteral("6200"));
        add(app->Employees(), QStringLiteral("Dana Smith"), {{u"AccountNumber", u"E-7"}});
        // Names before "A", exactly "B", after "ZZZZZZZ" and beyond the Latin letters.
        const std::vector<std::pair<QString, QString>> customers = {
            {QStringLiteral("123 Numbers"), QStringLiteral("N-1")},
            {QStringLiteral("Able Co"), QStringLiteral("DUP")},
            {QStringLiteral("Acme Corp"), QStringLiteral("AC-100")},
            {QStringLiteral("B"), QStringLiteral("B-1")},
            {QStringLiteral("Beta"), QStringLiteral("X-1 ")},
            {QStringLiteral("Yankee"), QStringLiteral("Y-1")},
            {QStringLiteral("Zed"), QStringLiteral("DUP")},
            {QStringLiteral("ZZZZZZZZ Last"), QStringLiteral("Z-9")},
            {QStringLiteral("Ölund AB"), QStringLiteral("O-1")},
        };
        for (const auto& [name, number] : customers)
            add(app->Customers(), name, {{u"AccountNumber", number}});
        // The job is added after its parent "Acme Corp". It brings the nine customers above to
        // ten, the row count that the name range test expects.
        add(app->Customers(), QStringLiteral("Acme Corp:Job 1"), {{u"AccountNumber", u"AC-101"}});
        // Stored in lower case so that a lookup for "PM-5" shows that case is ignored on the
        // stored side too.
        add(app->Vendors(), QStringLiteral("Paper Mill"), {{u"AccountNumber", u"pm-5"}});
        add(app->Vendors(), QStringLiteral("Zzzzzzzzz Vendor"), {{u"AccountNumber", u"V-9"}});
    }

    // Each call gives a new object with tables of its own, so a test can hold a plain and a ranged
    // load side by side.
    CrossReference xref() { return CrossReference(context(), options); }
};

TEST_F(CrossReferenceTest, EachLookupIgnoresCaseAndOuterBlanksOfTheValue)
{
    CrossReference x = xref();
    ASSERT_TRUE(x.GetAccountXRefFieldMap());
    ASSERT_TRUE(x.GetEmployeeXRefFieldMap());
    ASSERT_TRUE(x.GetCustNameAcctMap());
    ASSERT_TRUE(x.GetVendNameAcctMap());

    // Column "1" is the description. Two accounts match, and the first one loaded, Bank Fees, is
    // the answer.
    EXPECT_EQ(x.GetAccountFieldFromArray(QStringLiteral("  fees charged "), QStringLiteral("1"), false),
              QStringLiteral("Bank Fees"));
    // With true as the last argument the answer is the account's number, 6200, and not its name,
    // Office Supplies.
    EXPECT_EQ(x.GetAccountFieldFromArray(QStringLiteral("6200"), QStringLiteral("2"), true), QStringLiteral("6200"));
    EXPECT_EQ(x.GetAccountFieldFromArray(QStringLiteral("OFFICE SUPPLIES"), QStringLiteral("0"), false),
              QStringLiteral("Office Supplies"));
    // A miss gives an empty text. QString() compares equal to any empty text, so these checks
    // don't tell null from empty.
    EXPECT_EQ(x.GetAccountFieldFromArray(QStringLiteral("Travel"), QStringLiteral("0"), false), QString());

    // Column 1 holds the number and column 0 the name; either way the answer is the name.
    EXPECT_EQ(x.GetEmployeeFieldFromArray(QStringLiteral(" e-7 "), 1), QStringLiteral("Dana Smith"));
    EXPECT_EQ(x.GetEmployeeFieldFromArray(QStringLiteral("dana smith"), 0), QStringLiteral("Dana Smith"));

    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral(" ac-100 "), 1), QStringLiteral("Acme Corp"));
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("ac-101"), 1), QStringLiteral("Acme Corp:Job 1"));
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("ölund ab"), 0), QStringLiteral("Ölund AB"));
    // A stored number ending in a blank is found by no input.
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("X-1"), 1), QString());
    // The blank typed here is trimmed before the comparison, so "X-1 " becomes "X-1" and still
    // differs from the stored "X-1 ".
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("X-1 "), 1), QString());
    // Equal numbers: the first customer loaded wins.
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("dup"), 1), QStringLiteral("Able Co"));
    // A blank value finds nothing, not a record without a number.
    EXPECT_EQ(x.GetVendNameFromArray(QStringLiteral("  "), 1), QString());

    EXPECT_EQ(x.GetVendNameFromArray(QStringLiteral("PM-5"), 1), QStringLiteral("Paper Mill"));
    // None of the misses above may raise a message; only real errors do.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(CrossReferenceTest, NameRangesFetchEveryNameExactlyOnce)
{
    CrossReference plain = xref();
    ASSERT_TRUE(plain.GetAccountXRefFieldMap());
    ASSERT_TRUE(plain.GetCustNameAcctMap());
    ASSERT_TRUE(plain.GetVendNameAcctMap());

    CrossReference ranged = xref();
    ASSERT_TRUE(ranged.GetAccountXRefFieldMap_A_Z());
    ASSERT_TRUE(ranged.GetCustNameAcctMap_A_Z());
    ASSERT_TRUE(ranged.GetVendNameAcctMap_A_Z());

    // Sorted lists are compared because slices may load in another order. A name missed or fetched
    // twice makes the lists differ in length.
    EXPECT_EQ(sorted(column(ranged.accounts(), 0)), sorted(column(plain.accounts(), 0)));
    EXPECT_EQ(sorted(column(ranged.customers(), 0)), sorted(column(plain.customers(), 0)));
    EXPECT_EQ(sorted(column(ranged.vendors(), 0)), sorted(column(plain.vendors(), 0)));
    // Nine customers and one job. The fixed number also rules out two loads that agree only
    // because both lost the same rows.
    EXPECT_EQ(ranged.customers().rowCount(), 10);

    // The names asked from here on lie at the edges of the slices: past the last letter, exactly
    // on "B", before "A" and beyond the Latin letters.
    EXPECT_EQ(ranged.GetCustNameFromArray(QStringLiteral("z-9"), 1), QStringLiteral("ZZZZZZZZ Last"));
    EXPECT_EQ(ranged.GetCustNameFromArray(QStringLiteral("zzzzzzzz last"), 0), QStringLiteral("ZZZZZZZZ Last"));
    EXPECT_EQ(ranged.GetCustNameFromArray(QStringLiteral("B-1"), 1), QStringLiteral("B"));
    EXPECT_EQ(ranged.GetCustNameFromArray(QStringLiteral("n-1"), 1), QStringLiteral("123 Numbers"));
    EXPECT_EQ(ranged.GetCustNameFromArray(QStringLiteral("o-1"), 1), QStringLiteral("Ölund AB"));
    EXPECT_EQ(ranged.GetVendNameFromArray(QStringLiteral("v-9"), 1), QStringLiteral("Zzzzzzzzz Vendor"));
    EXPECT_EQ(ranged.GetAccountFieldFromArray(QStringLiteral("fees charged"), QStringLiteral("1"), false),
              QStringLiteral("Bank Fees"));
}

TEST(NameRangeTable, SlicesFollowOneAnotherWithoutGapOrOverlap)
{
    const auto& ranges = nameRanges();
    // Slice 0 takes what sorts before "A", and slices 1 to 25 start at A to Y. Z has no slice of
    // its own: the last one is open and takes it.
    ASSERT_EQ(ranges.size(), 26u);
    EXPECT_EQ(ranges.front().from, QString());
    EXPECT_EQ(ranges[1].label, QStringLiteral("A to B"));
    EXPECT_EQ(ranges[24].label, QStringLiteral("X to Y"));
    EXPECT_EQ(ranges.back().label, QStringLiteral("Y to Z"));
    EXPECT_EQ(ranges.back().to, QString()); // open: nothing sorts after it
    // Starts at 1 because each slice is compared with the one before it. A shared boundary leaves
    // no room for a name between two slices.
    for (std::size_t i = 1; i < ranges.size(); ++i)
        EXPECT_EQ(ranges[i].from, ranges[i - 1].below) << i;

    // Compared after folding, "~x" sorts after every Latin letter, since "~" is U+007E and "z" is
    // U+007A, so it belongs to the open last slice.
    const QStringList names = {QStringLiteral("!"),
                               QStringLiteral("1"),
                               QStringLiteral("a"),
                               QStringLiteral("A"),
                               QStringLiteral("Azzzzzzzzzzz"),
                               QStringLiteral("B"),
                               QStringLiteral("bz"),
                               QStringLiteral("Yak"),
                               QStringLiteral("Z"),
                               QStringLiteral("ZZZZZZZZ"),
                               QStringLiteral("zzzzzzzzzzzzzz"),
                               QStringLiteral("~x"),
                               QStringLiteral("Ölund"),
                               QStringLiteral("日本")};
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // A count of 0 means a gap and 2 an overlap. The first slice has an empty from, which
        // every name passes, so only keeps() can shut later names out of it.
        EXPECT_EQ(std::count_if(
                      ranges.begin(), ranges.end(),
                      [&](const NameRange& r) { return name.toCaseFolded() >= r.from.toCaseFolded() && keeps(r, name); }),
                  1);
    }
}

TEST_F(CrossReferenceTest, LoadsShowTheirStatusTexts)
{
    options.chkNoAddAccounts.checked = true;
    CrossReference x = xref();
    ASSERT_TRUE(x.GetAccountXRefFieldMap());
    // The account load ends by setting "Idle", while the vendor load below leaves its own text
    // standing.
    EXPECT_EQ(statuses,
              (QStringList{QStringLiteral("Checking if all accounts exist in QuickBooks..."), QStringLiteral("Idle")}));

    statuses.clear();
    ASSERT_TRUE(x.GetVendNameAcctMap());
    EXPECT_EQ(statuses, QStringList{QStringLiteral("Loading Vendors for Cross Reference...")});

    statuses.clear();
    repaints = 0;
    // Set after x was built, yet the texts below must change, so x has to read the options when it
    // loads.
    options.chkNoAddCustomers.checked = true;
    ASSERT_TRUE(x.GetCustNameAcctMap_A_Z());
    // One text for each of the 26 slices and no "Idle" after them. The first slice shows the
    // general text instead of a range.
    ASSERT_EQ(statuses.size(), 26);
    EXPECT_EQ(statuses.front(), QStringLiteral("Checking if all customers exist in QuickBooks..."));
    EXPECT_EQ(statuses[1], QStringLiteral("Loading Customers A to B to verify they exist in QuickBooks..."));
    EXPECT_EQ(statuses.back(), QStringLiteral("Loading Customers Y to Z to verify they exist in QuickBooks..."));
    EXPECT_EQ(repaints, 26);

    statuses.clear();
    // chkNoAddAccounts is still ticked here, but the sliced account load is expected to show its
    // cross-reference texts all the same.
    ASSERT_TRUE(x.GetAccountXRefFieldMap_A_Z());
    EXPECT_EQ(statuses.front(), QStringLiteral("Loading Chart of Accounts for Cross Reference..."));
    EXPECT_EQ(statuses[25], QStringLiteral("Loading Accounts Y to Z for Cross Reference..."));
    EXPECT_EQ(statuses.back(), QStringLiteral("Idle"));
}

TEST_F(CrossReferenceTest, FailuresAreReportedWithTheOperationsName)
{
    CrossReference x = xref();
    // Customer and vendor tables have no rows before their first load.
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("AC-100"), 1), QString());
    // The column arrives as text, and "two" is not a number, so the lookup reports an error and
    // returns an empty text.
    EXPECT_EQ(x.GetAccountFieldFromArray(QStringLiteral("6100"), QStringLiteral("two"), true), QString());
    ASSERT_TRUE(x.GetEmployeeXRefFieldMap());
    EXPECT_EQ(x.GetEmployeeFieldFromArray(QStringLiteral("E-7"), 4), QString());
    // Stops the test if a message is lacking, because the lines below index into the list.
    ASSERT_EQ(prompter.asked().size(), 3u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Function GetCustNameFromArray"));
    EXPECT_EQ(prompter.asked()[1].title, QStringLiteral("Error in frmVizad: Function GetAccountFieldFromArray"));
    EXPECT_EQ(prompter.asked()[2].title, QStringLiteral("Error in frmVizad: Function GetEmployeeFieldFromArray"));

    prompter.reset();
    statuses.clear();
    // With the session closed, every load that follows must fail, return false and report under
    // its own name.
    app->Session().CloseSession();
    EXPECT_FALSE(x.GetAccountXRefFieldMap());
    // The plain account load returns to "Idle" even when it fails; the sliced customer load below
    // does not.
    EXPECT_EQ(statuses.back(), QStringLiteral("Idle"));
    EXPECT_FALSE(x.GetCustNameAcctMap_A_Z());
    EXPECT_NE(statuses.back(), QStringLiteral("Idle"));
    ASSERT_EQ(prompter.asked().size(), 2u);
    EXPECT_EQ(prompter.asked()[0].title, QStringLiteral("Error in frmVizad: Function GetAccountXRefFieldMap"));
    EXPECT_TRUE(prompter.asked()[0].text.startsWith(QStringLiteral("Line: 3 ")));
    EXPECT_EQ(prompter.asked()[1].title, QStringLiteral("Error in frmVizad: Function GetCustNameAcctMap_A_Z"));
}

TEST_F(CrossReferenceTest, ACompanyWithoutCustomersGivesAnEmptyTable)
{
    // Opens a new file in place of the one that SetUp filled, so no customers are left.
    open(objlib::CompanyFileFacts{});
    CrossReference x = xref();
    ASSERT_TRUE(x.GetCustNameAcctMap());
    EXPECT_EQ(x.customers().rowCount(), 0);
    // After a load, even an empty table is searched without a message, unlike a customer table
    // that was never loaded.
    EXPECT_EQ(x.GetCustNameFromArray(QStringLiteral("anyone"), 0), QString());
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace hvn::session::test
