// A transaction inside a batch keeps the pages it changes in a journal of its own so that it can
// roll back alone. The engine keeps that journal in memory up to a size and then moves it into a
// file; a transaction that outgrows the memory must still roll back alone, or commit, as a small one does.
#include "objlib/store/Db.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::objlib::test {

namespace {

qint64 number(Db& db, core::Literal sql)
{
    StmtUse s = db.prepare(sql);
    const qint64 n = s && s->step() ? s->integer(0) : -1;
    return n;
}

} // namespace

TEST(Journal, ATransactionOfManyPagesInsideABatchRollsBackAloneOrCommits)
{
    QTemporaryDir dir;
    Db db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("big.db")), true));
    // Some 4 MiB of rows and an index as large: a change to every row touches a thousand pages.
    ASSERT_TRUE(db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER, pad TEXT);"
                        "CREATE INDEX t_pad ON t (pad);"
                        "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 8000) "
                        "INSERT INTO t SELECT i, 0, printf('%0400d', i) FROM k;"))
        << db.lastError().toStdString();

    WriteBatch batch;
    batch.begin(&db);
    ASSERT_TRUE(batch.open());
    {
        Transaction refused(db);
        ASSERT_TRUE(refused.ok());
        ASSERT_TRUE(db.exec("UPDATE t SET n = n + 1, pad = pad || 'x'")) << db.lastError().toStdString();
    } // not committed: rolls back alone
    {
        Transaction kept(db);
        ASSERT_TRUE(kept.ok());
        ASSERT_TRUE(db.exec("UPDATE t SET n = n + 2 WHERE id % 2 = 0")) << db.lastError().toStdString();
        ASSERT_TRUE(db.exec("DROP INDEX t_pad")) << db.lastError().toStdString();
        ASSERT_TRUE(kept.commit()) << db.lastError().toStdString();
    }
    ASSERT_TRUE(batch.commit());

    EXPECT_EQ(number(db, "SELECT sum(n) FROM t"), 8000);
    EXPECT_EQ(number(db, "SELECT count(*) FROM t WHERE length(pad) <> 400"), 0);
    EXPECT_EQ(number(db, "SELECT count(*) FROM sqlite_schema WHERE name = 't_pad'"), 0);
    EXPECT_EQ(number(db, "SELECT count(*) FROM pragma_integrity_check WHERE integrity_check <> 'ok'"), 0);
}

// An enclosing scope inside a batch opens its savepoint only before the first write inside it:
// one whose rows wrote nothing runs no statement, and one that wrote still takes back all it
// holds, the committed writes of the scopes inside it included, at every depth.
TEST(Journal, AnEnclosingScopeTakesBackWhatItHoldsAndCostsNothingEmpty)
{
    QTemporaryDir dir;
    Db db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("scopes.db")), true));
    ASSERT_TRUE(db.exec("CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER)")) << db.lastError().toStdString();
    const auto insert = [&db](qint64 n) {
        Transaction write(db);
        StmtUse s = db.prepare("INSERT INTO t (n) VALUES (?1)");
        return write.ok() && s && s->bind(1, n).run() && write.commit();
    };
    struct Case {
        const char* what;
        bool writeInside;   // a nested write inside the inner scope
        bool commitInner;   // the inner enclosing scope commits
        bool commitOuter;   // the outer enclosing scope commits
        qint64 expectedSum; // of what the batch then holds, the write before the scopes (1) included
        int deferredInside; // savepoints not opened while the inner scope is open, after its writes
    };
    const Case cases[] = {
        {"both empty, committed", false, true, true, 1, 2},
        {"both empty, rolled back", false, false, false, 1, 2},
        {"written, both committed", true, true, true, 1 + 10 + 100, 0},
        {"written, the inner rolled back", true, false, true, 1 + 100, 0},
        {"written, the outer rolled back", true, true, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(db.exec("DELETE FROM t"));
        WriteBatch batch;
        batch.begin(&db);
        ASSERT_TRUE(batch.open());
        ASSERT_TRUE(insert(1));
        {
            Transaction outer(db, true);
            ASSERT_TRUE(outer.ok());
            {
                Transaction inner(db, true);
                ASSERT_TRUE(inner.ok());
                if (c.writeInside) {
                    ASSERT_TRUE(insert(10));
                }
                EXPECT_EQ(db.deferredSavepoints(), c.deferredInside);
                if (c.commitInner) {
                    ASSERT_TRUE(inner.commit());
                }
            }
            if (c.writeInside) {
                ASSERT_TRUE(insert(100));
            }
            if (c.commitOuter) {
                ASSERT_TRUE(outer.commit());
            }
        }
        EXPECT_EQ(db.deferredSavepoints(), 0);
        ASSERT_TRUE(batch.commit());
        EXPECT_EQ(number(db, "SELECT coalesce(sum(n), 0) FROM t"), c.expectedSum);
    }
}

} // namespace hvn::objlib::test
