// Lookups by kind and reference, held to a plain read of the file on a connection of its own
// after each kind of change between two of them, and compiled once however many kinds and
// references they are asked for.
#include "CompanyFixture.h"
#include "objlib/store/Db.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"

#include <sqlite3.h>

#include <functional>
#include <tuple>

namespace hvn::objlib::test {

using core::Money;

class RefLookups : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        openAnother(other);
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addItem(QStringLiteral("Widget"), 10);
    }

    Db& db() { return app->companyFile()->db(); }

    // A transaction of Baker's, or Acme's when a bill, of `quantity` Widgets.
    static RecordPtr save(TxnManager& m, const QString& ref, double quantity = 1)
    {
        return saveWidgets(m, m.def().kind == u"Bill" ? QStringLiteral("Acme") : QStringLiteral("Baker"), ref, quantity);
    }

    static void pay(AppObject& a, const RecordPtr& invoice, double amount)
    {
        payApplied(a.ReceivePayments(), QStringLiteral("Baker"), invoice, amount);
    }

    // Each row found as a payment reads it: id, reference, party, balance in units.
    using Found = std::vector<std::tuple<qint64, QString, QString, qint64>>;

    static Found lookUp(TxnManager& m, const QString& ref, bool openOnly)
    {
        m.Clear();
        EXPECT_TRUE(m.Query(ref, ref, false, 0, openOnly ? TxnManager::OpenOnly : TxnManager::AllTxns));
        Found out;
        for (int k = 1; k <= m.Count(); ++k)
            if (const std::optional<PaidHeader> h = m.PeekPaid(k))
                out.emplace_back(h->id, h->ref, h->party, h->balance.units());
        m.Clear();
        return out;
    }

    // The same read by a plain statement on a connection of its own.
    Found onFile(const TxnManager& m, const QString& ref, bool openOnly) const
    {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        const std::string sql = "SELECT id, ref_number, json_extract(data, '$.m." + m.def().entityMember.toStdString()
                              + "'), coalesce(balance, 0) FROM txn WHERE kind = ?1 AND ref_number = ?2"
                              + (openOnly ? " AND balance > 0" : "") + " ORDER BY id";
        sqlite3_stmt* s = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        const QByteArray kind = m.def().kind.toUtf8();
        const QByteArray r = ref.toUtf8();
        sqlite3_bind_text(s, 1, kind.constData(), int(kind.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, r.constData(), int(r.size()), SQLITE_TRANSIENT);
        Found out;
        const auto text = [s](int col) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, col)));
        };
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(sqlite3_column_int64(s, 0), text(1), text(2), sqlite3_column_int64(s, 3));
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    }

    // How often this program's connection compiled the lookup's statement again.
    int recompiled()
    {
        const StmtUse s = db().prepare(TxnStore::RefRowsSql);
        return s ? sqlite3_stmt_status(s->handle(), SQLITE_STMTSTATUS_REPREPARE, 0) : -1;
    }

    std::unique_ptr<AppObject> other;
};

// Every reference asked for, of invoices and bills in turn, finds what the file holds, however
// the rows of its reference changed since it was last asked for: by this run, by another
// program, or by writes rolled back.
TEST_F(RefLookups, AReferenceFindsWhatTheFileHoldsAfterEachChange)
{
    TxnManager& invoices = app->Invoices();
    TxnManager& bills = app->Bills();
    const RecordPtr first = save(invoices, QStringLiteral("R1"), 2);
    save(invoices, QStringLiteral("r1"));
    const RecordPtr renamed = save(invoices, QStringLiteral("R2"));
    save(bills, QStringLiteral("R1"));
    save(bills, QStringLiteral("B1"));
    RecordPtr theirs;
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"nothing changed", [] {}},
        {"another of the reference saved", [&] { save(invoices, QStringLiteral("R1")); }},
        {"one of it paid in part", [&] { pay(*app, first, 5); }},
        {"one of it paid in full", [&] { pay(*app, first, 15); }},
        {"another of it saved by another program", [&] { theirs = save(other->Invoices(), QStringLiteral("R1"), 3); }},
        {"one of it paid by another program", [&] { pay(*other, theirs, 4); }},
        {"another program gives one of another reference this one's other case",
         [&] {
        const std::string sql = "UPDATE txn SET ref_number = 'r1', data = json_set(data, '$.m.RefNumber', 'r1') "
                                "WHERE id = "
                              + std::to_string(renamed->rowId);
        ASSERT_TRUE(execSql(sql.c_str()));
         }},
        {"one of it saved and paid, then rolled back",
         [&] {
        WriteBatch batch;
        batch.begin(&db());
        {
            Transaction tx(db());
            const RecordPtr inside = save(invoices, QStringLiteral("R1"));
            pay(*app, inside, 1);
            const Found seen = lookUp(invoices, QStringLiteral("R1"), false);
            ASSERT_FALSE(seen.empty());
            EXPECT_EQ(std::get<0>(seen.back()), inside->rowId);
        }
        ASSERT_TRUE(batch.commit());
         }},
        {"a bill of the reference saved", [&] { save(bills, QStringLiteral("R1"), 2); }},
        };
    const QString refs[] = {QStringLiteral("R1"), QStringLiteral("r1"), QStringLiteral(" R1"), QStringLiteral("B1"),
                            QStringLiteral("R9")};
    const auto allAsOnFile = [&] {
        for (TxnManager* m : {&invoices, &bills})
            for (const QString& ref : refs)
                for (const bool openOnly : {false, true}) {
                    SCOPED_TRACE(m->def().kind.toStdString() + " \"" + ref.toStdString() + (openOnly ? "\" open" : "\""));
                    EXPECT_EQ(lookUp(*m, ref, openOnly), onFile(*m, ref, openOnly));
                }
    };
    allAsOnFile();
    const int compiled = recompiled();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        allAsOnFile(); // held now, from the lookups before
        c.change();
        allAsOnFile();
    }
    // Several rows of a reference, in one case and the other, were there to be found.
    EXPECT_EQ(onFile(invoices, QStringLiteral("R1"), false).size(), 3u);
    EXPECT_EQ(onFile(invoices, QStringLiteral("r1"), false).size(), 2u);
    // No kind or reference bound to the lookup made the engine compile it again.
    EXPECT_EQ(recompiled(), compiled);
    app->ReceivePayments().Clear();
    other->ReceivePayments().Clear();
    expectBooksAddUp();
}

// Once full, the connection keeps the lookups it holds and answers a further one from the file
// without keeping it: a run of more rows than it holds still finds its first rows' in its second
// pass. A row written frees its place.
TEST_F(RefLookups, AFullCacheKeepsWhatItHoldsAndStillAnswersEachReference)
{
    TxnManager& invoices = app->Invoices();
    const RecordPtr first = save(invoices, QStringLiteral("R1"), 2);
    save(invoices, QStringLiteral("R2"));
    TxnCache& cache = db().txnCache();
    EXPECT_EQ(lookUp(invoices, QStringLiteral("R1"), true), onFile(invoices, QStringLiteral("R1"), true));
    ASSERT_NE(cache.findRef(u"Invoice"_qs, u"R1"_qs), nullptr);
    // References no row has, up to the limit, each held.
    for (qint64 i = 1; i < TxnCache::kMaxLookups; ++i) {
        std::vector<TxnCache::RefRow> none;
        ASSERT_NE(cache.putRef(u"Invoice"_qs, QStringLiteral("none %1").arg(i), none), nullptr) << i;
    }
    std::vector<TxnCache::RefRow> more{{-1, QByteArrayLiteral("{}"), 5}};
    EXPECT_EQ(cache.putRef(u"Invoice"_qs, u"more"_qs, more), nullptr);
    ASSERT_EQ(more.size(), 1u); // left with the caller, whole
    EXPECT_EQ(more.front().data, QByteArrayLiteral("{}"));
    for (const bool openOnly : {false, true}) {
        SCOPED_TRACE(openOnly);
        EXPECT_EQ(lookUp(invoices, QStringLiteral("R2"), openOnly), onFile(invoices, QStringLiteral("R2"), openOnly));
    }
    EXPECT_EQ(cache.findRef(u"Invoice"_qs, u"R2"_qs), nullptr);
    EXPECT_NE(cache.findRef(u"Invoice"_qs, u"R1"_qs), nullptr);
    EXPECT_NE(cache.findRef(u"Invoice"_qs, u"none 1"_qs), nullptr);
    // Paying R1 writes its row: its lookup goes, and the next one asked for is kept.
    pay(*app, first, 5);
    EXPECT_EQ(cache.findRef(u"Invoice"_qs, u"R1"_qs), nullptr);
    EXPECT_EQ(lookUp(invoices, QStringLiteral("R2"), true), onFile(invoices, QStringLiteral("R2"), true));
    EXPECT_NE(cache.findRef(u"Invoice"_qs, u"R2"_qs), nullptr);
    EXPECT_EQ(lookUp(invoices, QStringLiteral("R1"), true), onFile(invoices, QStringLiteral("R1"), true));

    // What paying reads, alike.
    PaidHeader h;
    h.def = &invoices.def();
    for (qint64 id = 1'000'000; id < 1'000'000 + TxnCache::kMaxLookups; ++id) {
        h.id = id;
        cache.putPaid(h);
    }
    h.id = 5'000'000;
    cache.putPaid(h);
    EXPECT_EQ(cache.findPaid(5'000'000), nullptr);
    EXPECT_NE(cache.findPaid(1'000'000), nullptr);
    h.id = 1'000'000;
    h.balance = Money::fromDouble(7);
    cache.putPaid(h); // one held is replaced, full or not
    ASSERT_NE(cache.findPaid(1'000'000), nullptr);
    EXPECT_EQ(cache.findPaid(1'000'000)->balance, Money::fromDouble(7));

    // However few lookups are held, the rows they hold are bounded too.
    cache.clear();
    std::vector<TxnCache::RefRow> many(2 * TxnCache::kMaxLookups + 1);
    for (qint64 i = 0; i < qint64(many.size()); ++i)
        many[i].id = -(i + 1);
    EXPECT_EQ(cache.putRef(u"Invoice"_qs, u"many"_qs, many), nullptr);
    EXPECT_EQ(many.size(), size_t(2 * TxnCache::kMaxLookups + 1));
    many.pop_back();
    EXPECT_NE(cache.putRef(u"Invoice"_qs, u"many"_qs, many), nullptr);
    app->ReceivePayments().Clear();
    expectBooksAddUp();
}

} // namespace hvn::objlib::test
