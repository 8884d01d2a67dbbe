// Many invoices of an unattended import pass share a write of the company file, each under its own
// savepoint: an invoice the file refuses halfway through its save takes back only its own
// rows, and every invoice before and after it is in the file when the pass ends, as another
// program sees it.
#include "txn_invoices/InvoiceFixture.h"

#include <sqlite3.h>

namespace hvn::txn::test {

namespace {

struct RefusedCase {
    const char* name;
    int invoices;
    int refused; // 1-based invoice the file refuses
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << c.name;
}

class BatchSavepointsTest : public InvoiceFixture, public ::testing::WithParamInterface<RefusedCase> {
protected:
    // The file itself refuses any line of the item "Poison" after the invoice's own row is in.
    void poisonLines()
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h,
                               "CREATE TRIGGER poison AFTER INSERT ON txn_line WHEN NEW.data LIKE '%Poison%' "
                               "BEGIN SELECT RAISE(ABORT, 'poisoned line'); END",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }

    // Invoices and lines in the file, counted by a connection of its own.
    std::pair<int, int> countedElsewhere()
    {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        auto count = [h](const char* sql) {
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &s, nullptr);
            const int n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
            sqlite3_finalize(s);
            return n;
        };
        const std::pair<int, int> out{count("SELECT count(*) FROM txn WHERE kind = 'Invoice'"),
                                      count("SELECT count(*) FROM txn_line")};
        sqlite3_close(h);
        return out;
    }
};

TEST_P(BatchSavepointsTest, ARefusedInvoiceLeavesThoseBeforeAndAfterItSaved)
{
    const RefusedCase& c = GetParam();
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    addItem(QStringLiteral("Poison"), 1);
    poisonLines();
    std::vector<QStringList> rows;
    for (int i = 1; i <= c.invoices; ++i) {
        const QString ref = QString::number(i);
        rows.push_back({ref, u"Ann"_qs, u"Widget"_qs, u"1"_qs, u"10"_qs});
        rows.push_back({ref, u"Ann"_qs, i == c.refused ? u"Poison"_qs : u"Widget"_qs, u"2"_qs, u"10"_qs});
    }
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs}, rows);
    // An unattended run, the one that commits by the hundred.
    WriterEnv e = env();
    e.autoRunMode = true;
    e.statusPrefix = u"Processing "_qs;
    EXPECT_TRUE(runWriter(invoiceSpec(), e, false));

    EXPECT_EQ(countedElsewhere(), std::make_pair(c.invoices - 1, 2 * (c.invoices - 1)));
    EXPECT_TRUE(invoices(QString::number(c.refused)).empty());
    for (int i : {1, c.refused - 1, c.refused + 1, c.invoices}) {
        if (i < 1 || i > c.invoices || i == c.refused)
            continue;
        SCOPED_TRACE(i);
        const auto inv = invoices(QString::number(i));
        ASSERT_EQ(inv.size(), 1u);
        EXPECT_EQ(inv[0]->money(u"TotalAmount"), core::Money::parse(u"30"_qs));
    }
    const QStringList s = rowStatuses();
    ASSERT_EQ(s.size(), 2 * c.invoices);
    for (int r = 0; r < s.size(); ++r) {
        SCOPED_TRACE(r);
        if (r / 2 + 1 == c.refused)
            EXPECT_TRUE(s[r].contains(u"poisoned line"_qs)) << s[r].toStdString();
        else
            EXPECT_EQ(s[r], kImportedStatus);
    }
    EXPECT_TRUE(exceptionsOccurred);
}

INSTANTIATE_TEST_SUITE_P(, BatchSavepointsTest,
                         ::testing::Values(RefusedCase{"in the middle of the first batch", 7, 4},
                                           RefusedCase{"the first of all", 5, 1},
                                           RefusedCase{"the last of a full batch", 230, 100},
                                           RefusedCase{"the first after a commit", 230, 101},
                                           RefusedCase{"the last of the pass", 230, 230}));

} // namespace

} // namespace hvn::txn::test
