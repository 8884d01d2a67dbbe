// The frame's rule for failing rows, driven through a writer whose line step fails on chosen
// rows: a failing row drops its whole transaction, whichever row of it fails, and is not tried
// again.
#include "listimport/ListRuns.h"
#include "txn_invoices/InvoiceFixture.h"

#include <map>

namespace hvn::txn::test {

namespace {

// One import and its expected outcome. Rows count from 1, as in the grid. A row missing from
// visits was passed over because its transaction had already failed.
struct FailingCase {
    const char* name;
    QStringList keys;            // the RefNumber of each row
    std::map<int, int> failures; // row -> how many times its line step fails
    std::vector<int> visits;     // rows the line step ran on, in order
    QStringList statuses;
    QStringList saved; // the references saved, each with its number of lines
};

// gtest finds this by argument-dependent lookup and prints the case's name in failure messages
// instead of its raw bytes.
void PrintTo(const FailingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FailingRowTest : public InvoiceFixture, public ::testing::WithParamInterface<FailingCase> {};

const QString I = kImportedStatus;
const QString F = QStringLiteral("planned failure");

// The argument is the row that failed, not the row that bears the status: when row 2 fails, rows 1
// and 3 both read notImported(2), while row 2 keeps its own error text.
QString notImported(int row)
{
    return failedRowStatus(row);
}

TEST_P(FailingRowTest, DropsItsWholeTransactionAndGoesOnAfterIt)
{
    const FailingCase& c = GetParam();
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    // Without the validate pass, visits records the import pass alone.
    options.chkValidate.checked = false;
    std::vector<QStringList> rows;
    for (const QString& k : c.keys)
        rows.push_back({k});
    fg3 = mappedGrid({u"RefNumber"_qs}, rows);

    // The case is const, so the countdown works on a copy. Looking up a row that is not listed
    // yields 0, which means it does not fail.
    std::map<int, int> left = c.failures;
    std::vector<int> visits;
    WriterSpec spec = invoiceSpec();
    spec.header = [](WriterPass& pass, TxnDraft& d, int row) {
        d.record().set(u"CustomerName", QStringLiteral("Ann"));
        d.record().set(u"RefNumber", pass.groupKey(row));
        return LineResult::success();
    };
    spec.line = [&](WriterPass&, TxnDraft& d, int row) {
        // The visit is noted before the outcome is decided, so failing rows are in the list too
        // and a second try would show up as a repeated number.
        visits.push_back(row);
        if (left[row] > 0) {
            --left[row];
            return LineResult::failure(QStringLiteral("here"), 7, F, 5);
        }
        d.addItemLine(row, LineRole::Row).set(u"ItemName", QStringLiteral("Widget"));
        return LineResult::success();
    };
    EXPECT_TRUE(importAll(spec));
    EXPECT_EQ(visits, c.visits);
    EXPECT_EQ(rowStatuses(), c.statuses);
    EXPECT_EQ(extraLines, 0);
    QStringList saved;
    QStringList refs = c.keys;
    refs.removeDuplicates();
    // Each saved invoice adds one entry with its line count. A dropped transaction adds none, one
    // saved in part would show too few lines, and one saved twice would appear twice.
    for (const QString& ref : refs)
        for (const objlib::RecordPtr& inv : invoices(ref))
            saved << u"%1:%2"_qs.arg(ref).arg(inv->ItemLines().Count());
    EXPECT_EQ(saved, c.saved);
}

// A count of 1 would let a second try succeed, and a count of 9 would let it fail again; either
// way the extra visit would show. In MiddleRowOfATransaction, row 1 is drafted, row 2 fails, row 3
// is never visited and row 4 starts B, so only B:1 is saved. The names double as gtest names, so
// they hold letters only.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FailingRowTest,
    ::testing::Values(
        FailingCase{"NoErrors", {u"A"_qs, u"A"_qs, u"B"_qs}, {}, {1, 2, 3}, {I, I, I}, {u"A:2"_qs, u"B:1"_qs}},
        FailingCase{"FirstRowOfATransaction",
                    {u"A"_qs, u"A"_qs, u"A"_qs, u"B"_qs},
                    {{1, 1}},
                    {1, 4},
                    {F, notImported(1), notImported(1), I},
                    {u"B:1"_qs}},
        FailingCase{"MiddleRowOfATransaction",
                    {u"A"_qs, u"A"_qs, u"A"_qs, u"B"_qs},
                    {{2, 1}},
                    {1, 2, 4},
                    {notImported(2), F, notImported(2), I},
                    {u"B:1"_qs}},
        FailingCase{"LastRowOfATransaction",
                    {u"A"_qs, u"A"_qs, u"A"_qs, u"B"_qs},
                    {{3, 1}},
                    {1, 2, 3, 4},
                    {notImported(3), notImported(3), F, I},
                    {u"B:1"_qs}},
        FailingCase{
            "ARowIsNotTriedAgain", {u"1"_qs, u"2"_qs, u"3"_qs}, {{2, 1}}, {1, 2, 3}, {I, F, I}, {u"1:1"_qs, u"3:1"_qs}},
        FailingCase{"TheLastTransactionOfTheFile",
                    {u"A"_qs, u"B"_qs, u"B"_qs},
                    {{2, 9}},
                    {1, 2},
                    {I, F, notImported(2)},
                    {u"A:1"_qs}},
        FailingCase{"TwoTransactionsFailing",
                    {u"A"_qs, u"A"_qs, u"B"_qs, u"B"_qs, u"C"_qs},
                    {{1, 9}, {4, 9}},
                    {1, 3, 4, 5},
                    {F, notImported(1), notImported(4), F, I},
                    {u"C:1"_qs}}),
    [](const ::testing::TestParamInfo<FailingCase>& info) { return std::string(info.param.name); });

// The calls share one object and depend on their order. Asking for the remembered error row moves
// on to the next row and remembers that one; asking for another row returns it and remembers it.
// So 5 is returned once, then gives 6, and 6 gives 7 at once.
TEST(RetryRule, ErrorRowMovesWithTheLoop)
{
    listimport::RetryRule r;
    EXPECT_EQ(r.next(1), 2); // the error row starts at 1
    EXPECT_EQ(r.next(5), 5); // tried again
    EXPECT_EQ(r.next(5), 6); // passed over
    EXPECT_EQ(r.next(6), 7); // the row after a passed-over row
}

TEST(Summary, TextsOfTheSummaryBox)
{
    EXPECT_EQ(summaryText(u"Estimate"_qs, false, false), u"Estimates Imported to QuickBooks."_qs);
    // The first flag adds the sentence on exceptions and the pointer to the log, the second the
    // notice that the import was stopped. For a batch log the pointer changes, since no log window
    // is announced there.
    EXPECT_EQ(summaryText(u"Invoice"_qs, true, false),
              u"Invoices Imported to QuickBooks. Exceptions occurred.\r\nThe transaction log will now load. "
              "Examine this log for transactions that did not process."_qs);
    EXPECT_TRUE(summaryText(u"Invoice"_qs, true, true).contains(u"The import was stopped"_qs));
    EXPECT_EQ(summaryText(u"Invoice"_qs, true, false, SummaryFor::BatchLog),
              u"Invoices Imported to QuickBooks. Exceptions occurred.\r\nEach row's status is in this batch log; "
              "a row not imported gives its reason."_qs);
}

} // namespace
} // namespace hvn::txn::test
