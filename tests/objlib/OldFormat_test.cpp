// A company file written before each transaction kept its balance beside it opens, is brought
// up to date once (the balances filled from the stored records), and then answers the open
// queries and pays invoices as a new file does.
#include "CompanyFixture.h"
#include "objlib/store/LockWait.h"
#include "support/QStringPrint.h"
#include "support/ShortLockStall.h"
#include <QFile>
#include <chrono>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace hvn::objlib::test {

using namespace Qt::StringLiterals;

namespace {

using core::Money;

// The rows of a query as "a|b|c" lines, straight from the file.
QString rowsOf(const QString& path, const char* query)
{
    sqlite3* h = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &h) != SQLITE_OK)
        return QStringLiteral("cannot open");
    QStringList out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(h, query, -1, &s, nullptr) == SQLITE_OK) {
        while (sqlite3_step(s) == SQLITE_ROW) {
            QStringList cols;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                cols << (t ? QString::fromUtf8(t) : QStringLiteral("null"));
            }
            out << cols.join(u'|');
        }
    } else {
        out << QString::fromUtf8(sqlite3_errmsg(h));
    }
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out.join(u'\n');
}

} // namespace

class OldFormat : public CompanyFixture {
protected:
    void reopen()
    {
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path(), 0));
    }
};

TEST_F(OldFormat, AFileOfTheFirstFormIsBroughtUpToDateWhenOpened)
{
    addList(app->Customers(), QStringLiteral("Baker"));
    addList(app->Vendors(), QStringLiteral("Acme"));
    addItem(QStringLiteral("Widget"), 10);
    RecordPtr paid = saveWidgets(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("I1"), 1);
    RecordPtr part = saveWidgets(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("I2"), 2);
    saveWidgets(app->Invoices(), QStringLiteral("Baker"), QStringLiteral("I3"), 3);
    saveWidgets(app->Bills(), QStringLiteral("Acme"), QStringLiteral("B1"), 2);
    RecordPtr paidBill = saveWidgets(app->Bills(), QStringLiteral("Acme"), QStringLiteral("B2"), 1);
    payApplied(app->ReceivePayments(), QStringLiteral("Baker"), paid, 10);
    payApplied(app->ReceivePayments(), QStringLiteral("Baker"), part, 10);
    payApplied(app->BillPayments(), QStringLiteral("Acme"), paidBill, 10);
    app.reset();

    // The first form, as its program wrote it: no balance column, no index of the transactions
    // not paid, the first tag.
    ASSERT_TRUE(
        execSql("DROP INDEX txn_unpaid; DROP INDEX txn_settled; DROP INDEX txn_bill_owing; DROP INDEX txn_charge_ref; "
                "DROP INDEX txn_receivable_owing; "
                "CREATE INDEX txn_entity ON txn (kind, entity); "
                "ALTER TABLE txn DROP COLUMN balance; "
                "UPDATE meta SET value = 'hvn-company-1' WHERE key = 'format'"));
    ASSERT_EQ(rowsOf(path(), "SELECT count(*) FROM pragma_table_info('txn') WHERE name = 'balance'"), QStringLiteral("0"));

    reopen();
    const char* balances = "SELECT kind, ref_number, balance FROM txn ORDER BY id";
    EXPECT_EQ(rowsOf(path(), balances), QStringLiteral("Invoice|I1|0\nInvoice|I2|100000\nInvoice|I3|300000\n"
                                                       "Bill|B1|200000\nBill|B2|0\nReceivePayment||null\n"
                                                       "ReceivePayment||null\nBillPayment||null"));
    EXPECT_EQ(rowsOf(path(), "SELECT value FROM meta WHERE key = 'format'"), QStringLiteral("hvn-company-7"));
    EXPECT_EQ(rowsOf(path(), "SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                             "WHERE type = 'index' AND tbl_name = 'txn' ORDER BY name)"),
              QStringLiteral("txn_bill_owing,txn_charge_ref,txn_receivable_owing,txn_ref,txn_settled,txn_unpaid"));

    TxnManager& invoices = app->Invoices();
    invoices.Clear();
    ASSERT_TRUE(invoices.QueryByEntity(QStringLiteral("Baker"), true));
    ASSERT_EQ(invoices.Count(), 2);
    EXPECT_EQ(invoices.Item(1)->text(u"RefNumber"), QStringLiteral("I2"));
    TxnManager& bills = app->Bills();
    bills.Clear();
    ASSERT_TRUE(bills.QueryByVendor(QStringLiteral("Acme"), TxnManager::NotPaidOnly));
    ASSERT_EQ(bills.Count(), 1);
    EXPECT_EQ(bills.Item(1)->text(u"RefNumber"), QStringLiteral("B1"));
    bills.Clear();
    ASSERT_TRUE(bills.QueryByVendor(QStringLiteral("Acme"), TxnManager::NotPaidOnly, Money::fromDouble(20).units(), {}, 1));
    ASSERT_EQ(bills.Count(), 1);
    EXPECT_EQ(bills.Item(1)->text(u"RefNumber"), QStringLiteral("B1"));

    // Auto-apply pays what is still owed, oldest first, and the balances follow.
    TxnManager& pays = app->ReceivePayments();
    pays.Clear();
    RecordPtr all = pays.New();
    all->set(u"CustomerName", QStringLiteral("Baker"));
    all->set(u"TotalAmount", Money::fromDouble(40));
    all->set(u"IsAutoApply", true);
    ASSERT_TRUE(pays.Save(all)) << pays.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(all->AppliedTo().Count(), 2);
    EXPECT_EQ(rowsOf(path(), "SELECT ref_number, balance FROM txn WHERE kind = 'Invoice' ORDER BY id"),
              QStringLiteral("I1|0\nI2|0\nI3|0"));

    // Opened again, the file is left as it is.
    reopen();
    EXPECT_EQ(rowsOf(path(), "SELECT value FROM meta WHERE key = 'format'"), QStringLiteral("hvn-company-7"));
    app->Invoices().Clear();
    ASSERT_TRUE(app->Invoices().QueryByEntity(QStringLiteral("Baker"), true));
    EXPECT_EQ(app->Invoices().Count(), 0);
}

TEST_F(OldFormat, AFileOfAnotherFormIsStillNotACompanyFile)
{
    app.reset();
    ASSERT_TRUE(execSql("UPDATE meta SET value = 'hvn-company-9' WHERE key = 'format'"));
    app = std::make_unique<AppObject>();
    EXPECT_FALSE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path(), 0));
    EXPECT_EQ(rowsOf(path(), "SELECT value FROM meta WHERE key = 'format'"), QStringLiteral("hvn-company-9"));
}

// A later program that takes the file to its own form while this one waits to bring it up to
// date: the form is looked at again under the write lock, the file keeps the later form, and it
// is said to be of that form.
TEST_F(OldFormat, AFileALaterProgramTookToItsFormMeanwhileKeepsThatForm)
{
    const QString file = path();
    app.reset();
    ASSERT_TRUE(execSql("DROP TABLE IF EXISTS stock_move; UPDATE meta SET value = 'hvn-company-3' WHERE key = 'format'"));
    const int mark = ::open(QFile::encodeName(file + u"-updating"_s).constData(), O_RDONLY | O_CREAT, 0666);
    ASSERT_TRUE(mark >= 0 && ::flock(mark, LOCK_EX) == 0);
    sqlite3* later = nullptr;
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &later), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(later, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread work([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        sqlite3_exec(later, "UPDATE meta SET value = 'hvn-company-8' WHERE key = 'format'; COMMIT", nullptr, nullptr,
                     nullptr);
        ::close(mark);
    });
    testing::internal::CaptureStderr();
    CompanyFile opened;
    CallError error;
    EXPECT_FALSE(opened.open(file, &error));
    (void)testing::internal::GetCapturedStderr();
    work.join();
    sqlite3_close(later);
    EXPECT_EQ(error.description, u"%1 is a company file of a later form (hvn-company-8), made by a later version of this "
                                 "program: this version cannot open it"_s.arg(file));
    EXPECT_EQ(rowsOf(file, "SELECT value FROM meta WHERE key = 'format'"), u"hvn-company-8"_s);
}

// Bringing a file of an earlier form up to date writes nothing until it commits, so a run that
// meets another run at that work waits as long as it takes, and says so; a lock held by a program
// that is not at that work is waited for as any other and said to be a file in use.
TEST_F(OldFormat, AnIdleLockIsAFileInUseNotAFileBeingBroughtUpToDate)
{
    struct Case {
        const char* holder;
        bool updating; // the holder also holds the mark of a run bringing the file up to date
        bool opens;
        std::string said; // on standard error
    };
    const QString file = path();
    const std::vector<Case> cases{
        {"idle", false, false, {}},
        {"at work", true, true,
         QStringLiteral("The company file %1 is being brought up to date by another program: waiting for it\n")
             .arg(file)
             .toStdString()},
    };
    app.reset();
    const hvn::test::ShortLockStall shortStall;
    const int stallMs = lockStallMs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        ASSERT_TRUE(
            execSql("DROP TABLE IF EXISTS stock_move; UPDATE meta SET value = 'hvn-company-3' WHERE key = 'format'"));
        const int mark = c.updating ? ::open(QFile::encodeName(file + u"-updating"_s).constData(), O_RDONLY | O_CREAT, 0666)
                                    : -1;
        ASSERT_TRUE(!c.updating || (mark >= 0 && ::flock(mark, LOCK_EX) == 0));
        sqlite3* holder = nullptr;
        ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &holder), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        // The one at work lets go a while after the stall an idle lock is given up at.
        std::thread work([&] {
            if (!c.updating)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(stallMs + 2000));
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            ::close(mark);
        });
        testing::internal::CaptureStderr();
        const auto start = std::chrono::steady_clock::now();
        CompanyFile opened;
        CallError error;
        EXPECT_EQ(opened.open(file, &error), c.opens) << error.description.toStdString();
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        work.join();
        sqlite3_close(holder);
        if (c.opens) {
            EXPECT_GT(waited, std::chrono::milliseconds(stallMs));
            EXPECT_NE(opened.meta(u"format"_s), u"hvn-company-3"_s);
        } else {
            EXPECT_EQ(error.number, err::FileInUse);
            EXPECT_EQ(error.description, u"Cannot bring the company file %1 up to date: the company file is in use by "
                                         "another program"_s.arg(file));
            EXPECT_LT(waited, std::chrono::milliseconds(kLockBoundMs / 4));
        }
    }
}

} // namespace hvn::objlib::test
