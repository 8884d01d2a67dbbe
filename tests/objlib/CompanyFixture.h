#pragma once
// A temporary company file opened through a fresh AppObject.
#include "objlib/AppObject.h"
#include "objlib/check/BooksCheck.h"
#include "core/Literal.h"
#include <QTemporaryDir>
#include <sqlite3.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <memory>

namespace hvn::objlib::test {

class CompanyFixture : public ::testing::Test {
protected:
    void SetUp() override { open(CompanyFileFacts{}); }

    // Whatever a test asked of the file, no kept statement was planned again at each use (a
    // bound value the engine's plan hangs on); a test that changes the schema replans them once,
    // rightly.
    void TearDown() override
    {
        if (app && app->companyFile() && schemaVersion() == m_schemaVersion) {
            EXPECT_EQ(app->companyFile()->db().recompiled(), std::vector<std::string>{});
        }
    }

    void open(const CompanyFileFacts& facts)
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("company%1.db").arg(++m_files));
        QString error;
        ASSERT_TRUE(CompanyFile::create(m_path, facts, &error)) << error.toStdString();
        app = std::make_unique<AppObject>();
        ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, m_path, 0));
        m_schemaVersion = schemaVersion();
    }

    // A saved list record of the generic kind, or a failure naming the errors.
    RecordPtr addList(ListManager& m, const QString& name, const QString& parent = {}, bool active = true)
    {
        RecordPtr r = m.Add(name, active, parent);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // A vendor in Euro, the Euro at `rate` to the home currency (a file with multicurrency on).
    void addEuroVendor(const QString& name, double rate)
    {
        RecordPtr euro = app->Currencies().Find(QStringLiteral("Euro"));
        ASSERT_TRUE(euro);
        euro->set(u"ExchangeRate", rate);
        ASSERT_TRUE(app->Currencies().Save(euro));
        RecordPtr vendor = app->Vendors().Add(name);
        vendor->set(u"CurrencyName", QStringLiteral("Euro"));
        ASSERT_TRUE(app->Vendors().Save(vendor)) << app->Vendors().Errors().messages().join(u';').toStdString();
    }

    RecordPtr addItem(const QString& name, double price = 0)
    {
        RecordPtr r = app->Items().AddServiceSalesOrPurchase(name, {}, {}, price, QStringLiteral("Sales"), {});
        EXPECT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
        return r;
    }

    // An invoice of the customer with one line per item, quantity 1 at the given rate.
    RecordPtr invoice(const QString& customer, const QStringList& items, double rate = 10)
    {
        TxnManager& m = app->Invoices();
        m.Clear();
        RecordPtr inv = m.New();
        inv->set(u"CustomerName", customer);
        for (const QString& item : items) {
            Line& l = inv->ItemLines().Add();
            l.set(u"ItemName", item);
            l.set(u"Quantity", 1.0);
            l.set(u"Rate", rate);
        }
        return inv;
    }

    // A transaction of the party, one line of `quantity` Widgets at 10.00; saved.
    static RecordPtr saveWidgets(TxnManager& m, const QString& party, const QString& ref, double quantity)
    {
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, party);
        r->set(u"RefNumber", ref);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Quantity", quantity);
        l.set(u"Rate", 10.0);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // A saved payment of the party (a customer's, or a vendor's by check from Checking) applying
    // `amount` to the transaction given.
    static void payApplied(TxnManager& m, const QString& party, const RecordPtr& target, double amount)
    {
        m.Clear();
        RecordPtr p = m.New();
        p->set(m.def().entityMember, party);
        p->set(u"TotalAmount", core::Money::fromDouble(amount));
        if (m.def().kind == u"BillPayment") {
            p->set(u"PaymentKind", 1);
            p->set(u"BankAccountName", QStringLiteral("Checking"));
        }
        p->AppliedTo().AddAppliedTo(target->TxnID(), core::Money::fromDouble(amount));
        EXPECT_TRUE(m.Save(p)) << m.Errors().messages().join(u';').toStdString();
    }

    // A second run on the same company file, as another program would be.
    void openAnother(std::unique_ptr<AppObject>& run) const
    {
        run = std::make_unique<AppObject>();
        ASSERT_TRUE(run->Session().OpenSession(QStringLiteral("t2"), QStringLiteral("t2"), 2, {}, m_path, 0));
    }

    QString path() const { return m_path; }

    // Runs SQL on the company file behind the library's back, as another program or an older
    // build would.
    bool execSql(const char* sql) const
    {
        sqlite3* h = nullptr;
        const bool ok = sqlite3_open(m_path.toUtf8().constData(), &h) == SQLITE_OK
                     && sqlite3_exec(h, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(h);
        return ok;
    }

    // A list record changed after the saves that read it, as a list run would change it.
    void setRecord(ListManager& m, const QString& name, const char16_t* member, const Value& v)
    {
        RecordPtr r = m.Find(name);
        ASSERT_NE(r, nullptr) << name.toStdString();
        ASSERT_TRUE(r->set(member, v));
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }

    // What `companyfile check` says of the company file, and its exit: 0 clean, 1 broken, 2 not read.
    int checkExit(QStringList* problems) const
    {
        QString error;
        if (!checkBooksAt(m_path, problems, &error))
            return 2;
        return problems->isEmpty() ? 0 : 1;
    }

    // The company file's books add up, as `companyfile check` reads them; each broken rule named.
    void expectBooksAddUp()
    {
        ASSERT_NE(app->companyFile(), nullptr);
        EXPECT_EQ(checkBooks(*app->companyFile()).join(u'\n').toStdString(), std::string());
    }

    // The engine's plan of a statement on the company file, its steps joined by ";". Asked on a
    // connection of its own, made for the question: a plan kept by another connection's statement
    // would not see an index dropped since.
    QString plan(core::Literal sql) const
    {
        sqlite3* h = nullptr;
        sqlite3_stmt* s = nullptr;
        const std::string text = std::string("EXPLAIN QUERY PLAN ").append(sql.view());
        QStringList steps;
        // The fold is the program's own function: its plan is all that is asked here.
        const auto fold = [](sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_null(ctx); };
        if (sqlite3_open(m_path.toUtf8().constData(), &h) == SQLITE_OK
            && sqlite3_create_function(h, "hvn_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, fold, nullptr, nullptr)
                   == SQLITE_OK
            && sqlite3_prepare_v2(h, text.c_str(), int(text.size()), &s, nullptr) == SQLITE_OK) {
            while (sqlite3_step(s) == SQLITE_ROW)
                steps << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 3)));
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        return steps.join(u';');
    }

    std::unique_ptr<AppObject> app;

private:
    QTemporaryDir m_dir;
    QString m_path;
    int m_files = 0;
    int m_schemaVersion = -1;

    int schemaVersion() const
    {
        sqlite3* h = nullptr;
        sqlite3_stmt* s = nullptr;
        int version = -1;
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
            && sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            version = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(h);
        return version;
    }
};

} // namespace hvn::objlib::test
