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

} // namespace hvn::objlib::test
