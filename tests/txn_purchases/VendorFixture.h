#pragma once
// The invoice fixture run for the vendor-side kinds: one import type and its writer's table,
// with the saved transactions of a kind read back from the company file.
#include "txn/purchases/VendorWriters.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

#include <sqlite3.h>

namespace hvn::txn::test {

inline const QString kVendorFixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");

class VendorFixture : public InvoiceFixture {
protected:
    void use(const QString& type, const WriterSpec& writer)
    {
        importType = type;
        spec = &writer;
    }

    bool importKind() { return importAll(*spec); }

    objlib::TxnManager& manager(const QString& kind) { return *app->txnManager(kind); }

    // The one transaction of a kind with that reference.
    objlib::RecordPtr one(const QString& kind, const QString& ref)
    {
        const auto found = saved(manager(kind), ref);
        EXPECT_EQ(found.size(), 1u) << kind.toStdString() << " " << ref.toStdString();
        return found.empty() ? nullptr : found.front();
    }

    // Every saved transaction of a kind.
    std::vector<objlib::RecordPtr> all(const QString& kind)
    {
        objlib::TxnManager& m = manager(kind);
        m.Clear();
        EXPECT_TRUE(m.Query(QString(), QStringLiteral("zzz")));
        std::vector<objlib::RecordPtr> out;
        for (int i = 1; i <= m.Count(); ++i)
            out.push_back(m.Item(i));
        m.Clear();
        return out;
    }

    // A statement on the company file behind the library's back.
    void execSql(const QByteArray& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // The company file refuses inserts the condition picks ("NEW.kind = 'Bill'").
    void refuseInserts(const char* when)
    {
        execSql(QByteArray("CREATE TRIGGER refuse BEFORE INSERT ON txn WHEN ") + when
                + " BEGIN SELECT RAISE(ABORT, 'disk is full'); END");
    }

    static QString address(const objlib::RecordPtr& r, QStringView block)
    {
        objlib::MemberSet& a = r->sub(block);
        return QStringList{a.text(u"Line1"), a.text(u"City")}.join(u'|');
    }

    const WriterSpec* spec = nullptr;
};

} // namespace hvn::txn::test
