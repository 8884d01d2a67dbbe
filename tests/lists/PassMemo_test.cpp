// Within one pass a list name done once is neither looked up nor saved again, for every list
// writer the rows call; a record another program changed, or a new pass, is read fresh.
#include "ListsFixture.h"
#include "core/TextFile.h"
#include "objlib/ListManager.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/SimpleLists.h"
#include "lists/Vendors.h"
#include "objlib/CompanyFile.h"

#include <sqlite3.h>
#include <functional>

namespace hvn::lists::test {

namespace {

struct MemoCase {
    const char* label;
    const char* list; // the manager the record lands in
    const char* name;
    std::function<void(ListContext&, const QString&)> write;
};

const std::vector<MemoCase>& memoCases()
{
    static const std::vector<MemoCase> all{
        {"payment method", "PaymentMethod", "Wire", [](ListContext& cx, const QString& n) { WritePaymentMethod(cx, n); }},
        {"ship method", "ShipMethod", "Courier", [](ListContext& cx, const QString& n) { WriteShipMethod(cx, n); }},
        {"sales tax code", "SalesTaxCode", "EXM", [](ListContext& cx, const QString& n) { WriteSalesTaxCode(cx, n); }},
        {"customer type", "CustomerType", "Retail", [](ListContext& cx, const QString& n) { WriteCustomerType(cx, n); }},
        {"class with levels", "Class", "East:Sales", [](ListContext& cx, const QString& n) { WriteClass(cx, n); }},
        {"terms", "Terms", "Net 45", [](ListContext& cx, const QString& n) { WriteTerms(cx, n); }},
        {"sales rep", "SalesRep", "JQ", [](ListContext& cx, const QString& n) { WriteSalesRep(cx, n); }},
        {"expense account", "Account", "Travel:Fares",
         [](ListContext& cx, const QString& n) { WriteExpenseAccount(cx, n); }},
        {"customer by name", "Customer", "Acme", [](ListContext& cx, const QString& n) { (void)WriteCustomerName(cx, n); }},
        {"vendor", "Vendor", "Supplies Ltd",
         [](ListContext& cx, const QString& n) {
        VendorValues v;
        v.phone = QStringLiteral("555-0199");
        (void)WriteVendor(cx, n, v);
         }},
        };
    return all;
}

} // namespace

class PassMemoTest : public ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        m_log = app->companyFile()->path() + QStringLiteral(".log");
        app->Session().setLogFile(m_log);
    }

    // Requests the communication log received since the last call.
    int newRequests()
    {
        const QStringList lines = core::readTextFile(m_log).text.split(QStringLiteral("\r\n"));
        int n = 0;
        for (qsizetype i = m_seen; i < lines.size(); ++i)
            n += lines[i].contains(QStringLiteral(" Request: "));
        m_seen = lines.size() - 1;
        return n;
    }

    // What another program does to the file: the record taken away on a connection of its own.
    void deleteOutside(const MemoCase& c)
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(app->companyFile()->path().toUtf8().constData(), &h), SQLITE_OK);
        const QByteArray sql = QStringLiteral("DELETE FROM list_record WHERE kind = '%1' AND full_name = '%2'")
                                   .arg(QString::fromLatin1(c.list), QString::fromLatin1(c.name))
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        EXPECT_EQ(sqlite3_changes(h), 1);
        sqlite3_close(h);
    }

    bool onFile(const MemoCase& c)
    {
        objlib::ListManager& m = *app->listManager(QString::fromLatin1(c.list));
        m.Clear();
        return m.Find(QString::fromLatin1(c.name)) != nullptr;
    }

private:
    QString m_log;
    qsizetype m_seen = 0;
};

TEST_F(PassMemoTest, ANameDoneOnceIsNotAskedForAgainUntilAnotherProgramChangesTheFile)
{
    for (const MemoCase& c : memoCases()) {
        SCOPED_TRACE(c.label);
        const QString name = QString::fromLatin1(c.name);
        c.write(*cx, name);
        ASSERT_TRUE(onFile(c));
        (void)newRequests();
        // The same name again, in another letter case: the pass has done it.
        c.write(*cx, name.toUpper());
        c.write(*cx, name);
        EXPECT_EQ(newRequests(), 0);

        // Another program takes the record away: the next row looks again and makes it anew.
        deleteOutside(c);
        ASSERT_FALSE(onFile(c));
        (void)newRequests();
        c.write(*cx, name);
        EXPECT_GT(newRequests(), 0);
        EXPECT_TRUE(onFile(c));
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(PassMemoTest, ANewPassLooksAgain)
{
    const MemoCase& terms = memoCases()[5];
    ASSERT_EQ(QByteArray(terms.list), "Terms");
    terms.write(*cx, QStringLiteral("Net 45"));
    terms.write(*cx, QStringLiteral("Net 45"));
    (void)newRequests();
    cx = std::make_unique<ListContext>(ListContext{*app, prompter, options, run, companyFacts()});
    (void)newRequests();
    terms.write(*cx, QStringLiteral("Net 45"));
    EXPECT_GT(newRequests(), 0);
}

// A vendor row with other details than the pass saved is saved with them.
TEST_F(PassMemoTest, AVendorRowWithOtherDetailsIsSavedAgain)
{
    VendorValues v;
    v.phone = QStringLiteral("555-0100");
    (void)WriteVendor(*cx, QStringLiteral("Nova"), v);
    v.phone = QStringLiteral("555-0101");
    (void)WriteVendor(*cx, QStringLiteral("Nova"), v);
    objlib::RecordPtr back = find(app->Vendors(), QStringLiteral("Nova"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(u"Phone"), QStringLiteral("555-0101"));
}

} // namespace hvn::lists::test
