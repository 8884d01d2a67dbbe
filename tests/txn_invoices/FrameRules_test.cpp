// The frame's retry rule on patterns of failing rows, driven through a writer whose line step
// fails on chosen rows.
#include "txn_invoices/InvoiceFixture.h"

#include <map>

namespace hvn::txn::test {

namespace {

struct RetryCase {
    const char* name;
    int rows;
    std::map<int, int> failures; // row -> how many times its line step fails
    std::vector<int> visits;     // rows the line step ran on, in order
    QStringList statuses;
};

class RetryRuleTest : public InvoiceFixture, public ::testing::WithParamInterface<RetryCase> {};

const QString I = kImportedStatus;
const QString F = QStringLiteral("planned failure");

TEST_P(RetryRuleTest, RowsAreTriedAgainOnceOrPassedOver)
{
    const RetryCase& c = GetParam();
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    std::vector<QStringList> rows;
    for (int r = 1; r <= c.rows; ++r)
        rows.push_back({QString::number(r)});
    fg3 = mappedGrid({u"RefNumber"_qs}, rows);

    std::map<int, int> left = c.failures;
    std::vector<int> visits;
    WriterSpec spec = invoiceSpec();
    spec.header = [](WriterPass&, TxnDraft& d, int) {
        d.record().set(u"CustomerName", QStringLiteral("Ann"));
        return LineResult::success();
    };
    spec.line = [&](WriterPass&, TxnDraft& d, int row) {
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
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, RetryRuleTest,
    ::testing::Values(
        RetryCase{"NoErrors", 3, {}, {1, 2, 3}, {I, I, I}},
        RetryCase{"FirstRowPassedOverAtOnce", 3, {{1, 1}}, {1, 2, 3}, {F, I, I}},
        RetryCase{"LaterRowTriedAgainAndSucceeds", 3, {{2, 1}}, {1, 2, 2, 3}, {I, I, I}},
        RetryCase{"TwoFailuresPassTheRowOver", 3, {{2, 2}}, {1, 2, 2, 3}, {I, F, I}},
        RetryCase{"RowAfterAPassedOverRowIsNotRetried", 4, {{2, 9}, {3, 9}}, {1, 2, 2, 3, 4}, {I, F, F, I}},
        RetryCase{"RowFarFromTheErrorRowIsRetried", 7, {{2, 2}, {5, 9}, {6, 9}},
                  {1, 2, 2, 3, 4, 5, 5, 6, 7}, {I, F, I, I, F, F, I}},
        RetryCase{"LastRowFailing", 2, {{2, 9}}, {1, 2, 2}, {I, F}}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST(RetryRule, ErrorRowMovesWithTheLoop)
{
    RetryRule r;
    EXPECT_EQ(r.next(1), 2); // the error row starts at 1
    EXPECT_EQ(r.next(5), 5); // tried again
    EXPECT_EQ(r.next(5), 6); // passed over
    EXPECT_EQ(r.next(6), 7); // the row after a passed-over row
}

TEST(Summary, TextsOfTheSummaryBox)
{
    EXPECT_EQ(summaryText(u"Estimate"_qs, false, false), u"Estimates Imported to QuickBooks."_qs);
    EXPECT_EQ(summaryText(u"Invoice"_qs, true, false),
              u"Invoices Imported to QuickBooks. Exceptions occurred.\r\nThe transaction log will now load. "
              "Examine this log for transactions that did not process."_qs);
    EXPECT_TRUE(summaryText(u"Invoice"_qs, true, true).contains(u"The import was stopped"_qs));
}

} // namespace
} // namespace hvn::txn::test
