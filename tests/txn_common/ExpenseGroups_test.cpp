/*
 * Checks how the numbered expense columns of one grid row become expense lines on a bill draft,
 * and how billable words turn into codes. Most tests lay out a one-row grid by caption, start a
 * bill that already carries the row's own line, and call writeExpenseGroups with the fixture's
 * ctx. The outcome is read from the draft's lines and origins, from the returned LineResult, and
 * from the customer names the fixture noted. Options and switches are fixture members that ctx
 * points to, so a test sets them before the call.
 */
#include "LineFixture.h"
#include "txn/common/Billable.h"
#include "txn/common/ExpenseGroups.h"
#include "lists/ListReports.h"

namespace hvn::txn::test {

// The whole text is compared without regard to case, but it is neither trimmed nor read as a
// number: "Y" gives 1, while " yes", "01" and the double space in "NOT  BILLABLE" all fall to 0.
// Unknown words and an empty text give 0 as well, the same code as "No".
TEST(Billable, WordsAndTheirCodes)
{
    const std::vector<std::pair<QString, int>> cases{
        {u"yes"_qs, 1}, {u"Y"_qs, 1},      {u"true"_qs, 1},
        {u"t"_qs, 1},   {u"b"_qs, 1},      {u"Billable"_qs, 1},
        {u"1"_qs, 1},   {u"n"_qs, 2},      {u"Not Billable"_qs, 2},
        {u"2"_qs, 2},   {u"h"_qs, 3},      {u"has been billed"_qs, 3},
        {u"3"_qs, 3},   {u"No"_qs, 0},     {u"FALSE"_qs, 0},
        {u"F"_qs, 0},   {u"billed"_qs, 0}, {u"01"_qs, 0},
        {u""_qs, 0},    {u" yes"_qs, 0},   {u"NOT  BILLABLE"_qs, 0},
    };
    for (const auto& [text, code] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ReturnBillableStatus(text), code);
    }
}

namespace {

QStringList expenseCaptions(int groups)
{
    // Three unnumbered columns come first, then six for each group, so the default of 15 groups
    // gives 3 + 15 * 6 = 93 captions.
    QStringList caps{u"Vendor"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs};
    for (int n = 1; n <= groups; ++n)
        for (const char16_t* stem : {u"Expenses Account", u"Expenses Amount", u"Expenses Memo", u"Expenses Class",
                                     u"Expenses Customer", u"Expenses Billable"})
            caps << QString::fromUtf16(stem) + QString::number(n);
    return caps;
}

} // namespace

class ExpenseGroups : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        // Acme is a vendor here, so a customer of that name clashes; the tests below lean on this.
        addList(app->Vendors(), u"Acme"_qs);
        addList(app->Vendors(), u"Supplies Inc"_qs);
    }

    core::Grid row(const std::vector<std::pair<QString, QString>>& cells, int groups = 15)
    {
        const QStringList caps = expenseCaptions(groups);
        // The grid starts with one blank data row, row 1. A caption that is not among caps makes
        // setCell return false, so a mistyped column fails the test instead of passing as an empty
        // cell.
        core::Grid g = mappedGrid(caps, {QStringList(caps.size())});
        for (const auto& [caption, value] : cells)
            EXPECT_TRUE(g.setCell(1, caption, value)) << caption.toStdString();
        return g;
    }

    TxnDraft bill()
    {
        TxnDraft d = draft(u"Bill"_qs, u"Supplies Inc"_qs);
        // The row's own line is added first, so in ExpenseLines, which counts from 1, the first
        // group line is Item(2). Its amount is 1.00, since 10000 units make one whole.
        objlib::Line& own = d.addExpenseLine(1, LineRole::Row);
        own.set(u"AccountName", u"Payroll Expenses"_qs);
        own.set(u"Amount", core::Money::fromUnits(10000));
        return d;
    }
};

TEST_F(ExpenseGroups, BillableWordsAndACustomerRetriedUnderAFreeName)
{
    // With Acme and Acme_1 both taken by vendors, the first free name for the customer is Acme_2.
    addList(app->Vendors(), u"Acme_1"_qs);
    const core::Grid fg3 = row({
        {u"Expenses Account1"_qs, u"Travel"_qs},
        {u"Expenses Amount1"_qs, u" 12.50 "_qs},
        {u"Expenses Customer1"_qs, u" Acme "_qs},
        {u"Expenses Billable1"_qs, u"yes"_qs},
        {u"Expenses Memo1"_qs, u"taxi"_qs},
        {u"Expenses Class1"_qs, u"West"_qs},
        {u"Expenses Account2"_qs, u"Travel"_qs},
        {u"Expenses Amount2"_qs, u"-3"_qs},
        {u"Expenses Billable2"_qs, u"yes"_qs},
        {u"Expenses Account3"_qs, u"Meals"_qs},
        {u"Expenses Amount3"_qs, u"7"_qs},
        {u"Expenses Customer3"_qs, u"Baker"_qs},
        {u"Expenses Billable3"_qs, u"has been billed"_qs},
        {u"Expenses Account4"_qs, u"Meals"_qs},
        {u"Expenses Amount4"_qs, u"8"_qs},
        {u"Expenses Customer4"_qs, u"Baker"_qs},
    });
    TxnDraft d = bill();
    const LineResult r = writeExpenseGroups(d, fg3, 1, ctx);
    ASSERT_TRUE(r.ok) << r.description.toStdString();

    objlib::LineList& lines = d.record().ExpenseLines();
    ASSERT_EQ(lines.Count(), 5);
    const objlib::Line& first = *lines.Item(2);
    EXPECT_EQ(first.text(u"AccountName"), u"Travel"_qs);
    EXPECT_EQ(first.money(u"Amount").units(), 125000);
    EXPECT_EQ(first.text(u"Memo"), u"taxi"_qs);
    EXPECT_EQ(first.text(u"ClassName"), u"West"_qs);
    EXPECT_EQ(first.text(u"CustomerName"), u"Acme_2"_qs);
    EXPECT_EQ(first.integer(u"BillableStatus"), 1);
    // Group 1 walks through the suffixes until a name is accepted. Group 2 has no customer and
    // tries nothing. Groups 3 and 4 each pass Baker to the writer, so a name is not remembered
    // from one group to the next.
    EXPECT_EQ(customersTried, (QStringList{u"Acme"_qs, u"Acme_1"_qs, u"Acme_2"_qs, u"Baker"_qs, u"Baker"_qs}));

    EXPECT_EQ(lines.Item(3)->money(u"Amount").units(), -30000);
    EXPECT_FALSE(lines.Item(3)->isSet(u"BillableStatus")) << "billable only together with a customer";
    EXPECT_EQ(lines.Item(4)->integer(u"BillableStatus"), 3);
    EXPECT_TRUE(lines.Item(5)->isSet(u"BillableStatus")) << "a customer with an empty cell sends 0";
    EXPECT_EQ(lines.Item(5)->integer(u"BillableStatus"), 0);
    // expenseOrigins counts from 0 and holds the row's own line at index 0, so 1 to 4 are the four
    // group lines.
    for (std::size_t i = 1; i < 5; ++i)
        EXPECT_EQ(d.expenseOrigins()[i], (LineOrigin{1, LineRole::Group}));

    objlib::RecordPtr rec = d.recordPtr();
    ASSERT_TRUE(app->txnManager(u"Bill")->Save(rec))
        << app->txnManager(u"Bill")->Errors().messages().join(u';').toStdString();
    // The customer was created under the free name only; Acme stays a vendor and never enters the
    // customer list.
    ASSERT_TRUE(app->Customers().Find(u"Acme_2"_qs));
    EXPECT_EQ(prompter.texts(), QStringList()) << "the list writers met no error";
    EXPECT_FALSE(app->Customers().Find(u"Acme"_qs));
}

// Acme is still a vendor's name here, yet it reaches the line without a suffix because the
// customer writer is never called. The billable code is still set: "N" gives 2.
TEST_F(ExpenseGroups, WithTheNoAddSwitchTheCustomerGoesOnTheLineUnchanged)
{
    switches = app::Switches::parse({u"/expenses_customer_no_add"_qs});
    const core::Grid fg3 = row({{u"Expenses Account1"_qs, u"Travel"_qs},
                                {u"Expenses Amount1"_qs, u"5"_qs},
                                {u"Expenses Customer1"_qs, u"Acme"_qs},
                                {u"Expenses Billable1"_qs, u"N"_qs}});
    TxnDraft d = bill();
    ASSERT_TRUE(writeExpenseGroups(d, fg3, 1, ctx).ok);
    EXPECT_EQ(d.record().ExpenseLines().Item(2)->text(u"CustomerName"), u"Acme"_qs);
    EXPECT_EQ(d.record().ExpenseLines().Item(2)->integer(u"BillableStatus"), 2);
    EXPECT_TRUE(customersTried.isEmpty());
}

// A line needs both an account and an amount other than zero. The account is looked at first, so
// "abc" in group 4 does no harm, and a skipped group does not end the walk: group 5 still adds its
// line.
TEST_F(ExpenseGroups, GroupsThatAddNoLine)
{
    const core::Grid fg3 = row({
        {u"Expenses Account1"_qs, u"Travel"_qs}, // no amount
        {u"Expenses Account2"_qs, u"Travel"_qs},
        {u"Expenses Amount2"_qs, u"0.00"_qs}, // zero
        {u"Expenses Amount3"_qs, u"40"_qs},   // no account
        {u"Expenses Amount4"_qs, u"abc"_qs},  // no account: unread
        {u"Expenses Account5"_qs, u"Travel"_qs},
        {u"Expenses Amount5"_qs, u"1"_qs},
    });
    TxnDraft d = bill();
    ASSERT_TRUE(writeExpenseGroups(d, fg3, 1, ctx).ok);
    ASSERT_EQ(d.record().ExpenseLines().Count(), 2) << "only group 5";
    EXPECT_EQ(d.record().ExpenseLines().Item(2)->money(u"Amount").units(), 10000);
}

// Groups 1 and 2 are good and come before the bad amount in group 3, so a count of 1 shows that a
// failure leaves none of the row's group lines behind, in the lines or in the origins.
TEST_F(ExpenseGroups, AnAmountThatIsNoNumberFailsTheRowAndTakesBackItsLines)
{
    const core::Grid fg3 = row({
        {u"Expenses Account1"_qs, u"Travel"_qs},
        {u"Expenses Amount1"_qs, u"1"_qs},
        {u"Expenses Account2"_qs, u"Travel"_qs},
        {u"Expenses Amount2"_qs, u"2"_qs},
        {u"Expenses Account3"_qs, u"Travel"_qs},
        {u"Expenses Amount3"_qs, u"abc"_qs},
    });
    TxnDraft d = bill();
    const LineResult r = writeExpenseGroups(d, fg3, 1, ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.report().title, u"Error in frmVizad: Function WriteBillExpenseLineFields"_qs);
    EXPECT_TRUE(r.description.contains(u"Expenses Amount3"_qs)) << r.description.toStdString();
    EXPECT_EQ(d.record().ExpenseLines().Count(), 1) << "only the row's own line stays";
    EXPECT_EQ(d.expenseOrigins().size(), 1u);
}

TEST_F(ExpenseGroups, TheCountOfGroups)
{
    std::vector<std::pair<QString, QString>> cells;
    for (int n = 1; n <= 15; ++n) {
        cells.emplace_back(u"Expenses Account"_qs + QString::number(n), u"Travel"_qs);
        cells.emplace_back(u"Expenses Amount"_qs + QString::number(n), u"1"_qs);
    }
    const core::Grid fg3 = row(cells);
    // Each pair is the ColRowCount set and the group lines expected. 0 stands for all 15 and is
    // written back to the options as 15; -1 adds none and is left as it is.
    const std::vector<std::pair<int, int>> cases{{0, 15}, {3, 3}, {-1, 0}, {15, 15}};
    for (const auto& [count, lines] : cases) {
        SCOPED_TRACE(count);
        // Set afresh for each case, because the call before may have changed it.
        options.ColRowCount = count;
        TxnDraft d = bill();
        ASSERT_TRUE(writeExpenseGroups(d, fg3, 1, ctx).ok);
        EXPECT_EQ(d.record().ExpenseLines().Count(), 1 + lines);
        EXPECT_EQ(options.ColRowCount, count == 0 ? 15 : count);
    }
}

TEST_F(ExpenseGroups, ACustomerWithNoFreeNameFailsTheRow)
{
    // This writer reports a clash for whatever name it gets, so no suffix can succeed and the
    // search has to end in a failed row. It replaces the noting wrapper, so customersTried stays
    // empty here.
    ctx.lists.customerName = [](const QString&) { return lists::NameClashText; };
    const core::Grid fg3 = row({{u"Expenses Account1"_qs, u"Travel"_qs},
                                {u"Expenses Amount1"_qs, u"5"_qs},
                                {u"Expenses Customer1"_qs, u"Acme"_qs}});
    TxnDraft d = bill();
    EXPECT_FALSE(writeExpenseGroups(d, fg3, 1, ctx).ok);
    EXPECT_EQ(d.record().ExpenseLines().Count(), 1);
}

} // namespace hvn::txn::test
