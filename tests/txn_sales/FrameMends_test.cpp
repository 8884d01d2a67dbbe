// What the frame promises invoices holds for estimates, sales orders and sales receipts alike:
// references cut short still group as the file gave them, an amount out of the money range
// fails only its own transaction, and the name clash rename survives "ignore errors".
#include "txn_sales/SalesFixture.h"

namespace hvn::txn::test {

namespace {

// Every test here runs once for each kind in salesKinds(), so its expectations have to hold for
// all of them.
class FrameMendsTest : public SalesFixture, public ::testing::WithParamInterface<SalesKind> {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        use(GetParam());
    }
};

TEST_P(FrameMendsTest, ReferencesCutToOneTextStayTwoTransactions)
{
    addList(app->Customers(), QStringLiteral("T Co"));
    addList(app->Customers(), QStringLiteral("U Co"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkTruncate.checked = true;
    // Cut to 11 characters, all three references read ORDER-2026-, so the cut text alone could not
    // tell the first two rows from the third.
    const QStringList refs{u"ORDER-2026-0001"_qs, u"ORDER-2026-0001"_qs, u"ORDER-2026-0002"_qs};
    const QStringList customers{u"T Co"_qs, u"T Co"_qs, u"U Co"_qs};
    std::vector<QStringList> rows;
    for (qsizetype i = 0; i < refs.size(); ++i)
        rows.push_back({refs[i].left(11), customers[i], u"Widget"_qs});
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs}, rows);
    // The merge keeps what the file gave beside the cut text.
    for (int r = 1; r < fg3.rows(); ++r)
        fg3.setWholeText(r, fg3.colIndex(u"RefNumber"_qs), refs[r - 1]);

    EXPECT_TRUE(importKind());

    // Both transactions are saved under the same cut reference, so one lookup has to return two.
    const auto found = saved(QStringLiteral("ORDER-2026-"));
    ASSERT_EQ(found.size(), 2u);
    QStringList got;
    for (const auto& t : found)
        got << t->text(u"CustomerName") + u':' + QString::number(t->ItemLines().Count());
    // The order in which the two are found is not part of the promise, so the texts are sorted
    // before they are compared.
    got.sort();
    EXPECT_EQ(got, (QStringList{u"T Co:2"_qs, u"U Co:1"_qs})) << "U Co's line stays on its own transaction";
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
}

// 1e10 x 1e10 is 1e20, too large for a money amount. The second row of M-1 is only 1 x 5, but it
// fails with the first because a transaction is saved whole or not at all.
TEST_P(FrameMendsTest, AnAmountOutsideTheMoneyRangeFailsItsTransactionOnly)
{
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs},
                     {{u"M-1"_qs, u"Ann"_qs, u"Widget"_qs, u"1e10"_qs, u"1e10"_qs},
                      {u"M-1"_qs, u"Ann"_qs, u"Widget"_qs, u"1"_qs, u"5"_qs},
                      {u"M-2"_qs, u"Ann"_qs, u"Widget"_qs, u"2"_qs, u"10"_qs}});

    EXPECT_TRUE(importKind());

    EXPECT_TRUE(saved(QStringLiteral("M-1")).empty()) << "never a wrapped amount";
    const objlib::RecordPtr fine = one(QStringLiteral("M-2"));
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->money(u"TotalAmount"), core::Money::parse(u"20"_qs));
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 3);
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(s[r].contains(u"money range"_qs)) << r << ' ' << s[r].toStdString();
    EXPECT_EQ(s[2], kImportedStatus);
    // The run itself returns true, so this flag is what tells that something failed on the way.
    EXPECT_TRUE(exceptionsOccurred);
}

// The impossible date on N-1 raises the one question, and the answer Yes turns on ignoring errors.
// N-2 then meets the vendor's name with that already on, and its customer must still become
// Acme_1.
TEST_P(FrameMendsTest, IgnoringErrorsNeverStopsTheNameClashRename)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    addItem(QStringLiteral("Widget"), 10);
    options.chkValidate.checked = false;
    // Queued before the import, since the question comes up while it runs.
    prompter.push(core::Answer::Yes); // ignore future error messages
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Customer"_qs, u"Transaction Date"_qs, u"Item"_qs},
        {{u"N-1"_qs, u"Acme"_qs, u"31/02/2024"_qs, u"Widget"_qs}, {u"N-2"_qs, u"Acme"_qs, u"03/01/2024"_qs, u"Widget"_qs}});

    EXPECT_TRUE(importKind());

    EXPECT_TRUE(ignoreErrors);
    // A second question would mean that the answer was not kept or that the rename asks the user.
    EXPECT_EQ(questions().size(), 1);
    EXPECT_TRUE(saved(QStringLiteral("N-1")).empty());
    const objlib::RecordPtr t = one(QStringLiteral("N-2"));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text(u"CustomerName"), QStringLiteral("Acme_1"));
    EXPECT_NE(app->Customers().Find(QStringLiteral("Acme_1")), nullptr);
    EXPECT_EQ(app->Customers().Find(QStringLiteral("Acme")), nullptr) << "the vendor's name is not taken";
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 2);
    EXPECT_EQ(s[1], kImportedStatus);
}

// The kind's name ends up in the test name, so it may hold only letters, digits and underscores
// and has to be unique.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameMendsTest, ::testing::ValuesIn(salesKinds()),
                         [](const ::testing::TestParamInfo<SalesKind>& i) { return std::string(i.param.name); });

} // namespace
} // namespace hvn::txn::test
