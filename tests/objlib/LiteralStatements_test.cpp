// Kept statements: a literal's by its address, SQL made at run time by its text, wherever its
// buffer lies; each use of one reset when it ends, however it ends.
#include "objlib/store/Db.h"

#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace hvn::objlib::test {

namespace {

// SQL made at run time, by whatever route the connection takes it. (It once kept such a text by
// its address, and answered a buffer used again with the statement of its first text.)
template <class Connection>
qint64 runtimeNumber(Connection& db, const char* sql)
{
    StmtUse s;
    if constexpr (requires { db.prepare(sql); })
        s = db.prepare(sql);
    else
        s = db.prepareText(sql);
    const qint64 n = s && s->step() ? s->integer(0) : -1;
    return n;
}

TEST(LiteralStatements, SqlMadeAtRunTimeIsKeptByItsTextInABufferUsedAgain)
{
    QTemporaryDir dir;
    Db db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("kept.db")), true));
    char buffer[16] = "SELECT 1";
    EXPECT_EQ(runtimeNumber(db, buffer), 1);
    std::strcpy(buffer, "SELECT 2");
    EXPECT_EQ(runtimeNumber(db, buffer), 2);
    // A literal of the same text as a kept run-time one is a statement of its own, with that text.
    StmtUse s = db.prepare("SELECT 2");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->step());
    EXPECT_EQ(s->integer(0), 2);
}

// One kept read of every row, stepped to its first.
StmtUse firstRow(Db& db)
{
    StmtUse s = db.prepare("SELECT n FROM t ORDER BY n");
    EXPECT_TRUE(s && s->step());
    return s;
}

int rowsRead(Db& db)
{
    StmtUse s = db.prepare("SELECT n FROM t ORDER BY n");
    int n = 0;
    while (s && s->step())
        ++n;
    return n;
}

// A read stopped after its first row holds the file until its use ends, by whatever road: then
// another connection may empty the log, which waits for every reader of it, and the statement
// reads from the start again.
TEST(LiteralStatements, AReadWhoseUseEndsEarlyHoldsNothingOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uses.db"));
    Db db;
    ASSERT_TRUE(db.open(path, true));
    ASSERT_TRUE(db.exec("CREATE TABLE t (n INTEGER)"));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    // A read first, so the connection knows the file keeps a log.
    ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM t", nullptr, nullptr, nullptr), SQLITE_OK);
    // No busy handler on the other connection: refused at once while a reader holds the log.
    const auto logEmptied = [other] {
        return sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
    };
    const auto held = [&] { EXPECT_FALSE(logEmptied()) << "the read is not held while its use is open"; };
    const auto freed = [&] { EXPECT_TRUE(logEmptied()) << "the use has ended, its read has not"; };
    struct Case {
        const char* what;
        std::function<void()> use;
    };
    const std::vector<Case> cases{
        {"its scope left by an early return",
         [&] {
        StmtUse s = firstRow(db);
        held();
        if (s)
            return;
        ADD_FAILURE();
         }},
        {"handed to a use that ends first",
         [&] {
        StmtUse s = firstRow(db);
        held();
        {
            const StmtUse taker = std::move(s);
        }
        freed();
         }},
        {"another statement's use put in its place",
         [&] {
        StmtUse s = firstRow(db);
        held();
        s = db.prepare("SELECT 1");
        freed();
         }},
        {"ended by hand",
         [&] {
        StmtUse s = firstRow(db);
        held();
        s.end();
        freed();
         }},
        };
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row more each time, so the log holds pages for the read to need.
        ASSERT_TRUE(db.exec("INSERT INTO t VALUES (1)"));
        ++rows;
        c.use();
        freed();
        EXPECT_EQ(rowsRead(db), rows);
    }
    sqlite3_close(other);
}


// A kept statement reads each text bound from a buffer of its own that outlives the caller's:
// every use of it writes what that use was given, short or long, ASCII or not, whatever the
// texts before it were, and a binding refused while a row is read leaves that row as it was.
TEST(LiteralStatements, EachUseWritesTheTextsItWasGiven)
{
    QTemporaryDir dir;
    Db db;
    ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("texts.db")), true));
    ASSERT_TRUE(db.exec("CREATE TABLE t (n INTEGER, a TEXT, b TEXT)"));
    const QString longText = QString(20000, u'x') + QStringLiteral("end");
    const struct {
        QString a, b;
    } rows[] = {
        {QStringLiteral("Customer 0001"), QStringLiteral("short")},
        {QStringLiteral("A name longer than a string keeps in place, with more"), QString()},
        {QStringLiteral("Caf\u00e9 \u00c5ngstr\u00f6m"), QStringLiteral("b")},
        {longText, QStringLiteral("after the long one")},
        {QString(), QStringLiteral("x")},
        {QStringLiteral("C"), QString(300, u'y')},
    };
    qint64 n = 0;
    for (const auto& r : rows) {
        StmtUse s = db.prepare("INSERT INTO t VALUES (?1, ?2, ?3)");
        ASSERT_NE(s, nullptr);
        s->bind(1, ++n).bind(2, r.a).bindUtf8(3, r.b.toUtf8());
        ASSERT_TRUE(s->run()) << db.lastError().toStdString();
    }
    StmtUse read = db.prepare("SELECT a, b FROM t ORDER BY n");
    for (const auto& r : rows) {
        ASSERT_TRUE(read && read->step());
        EXPECT_EQ(read->text(0), r.a);
        EXPECT_EQ(read->text(1), r.b);
    }
    EXPECT_FALSE(read->step());

    StmtUse echo = db.prepare("SELECT ?1");
    ASSERT_NE(echo, nullptr);
    echo->bind(1, QStringLiteral("first"));
    ASSERT_TRUE(echo->step());
    echo->bind(1, QStringLiteral("second")); // refused: the statement is not reset
    EXPECT_EQ(echo->text(0), QStringLiteral("first"));
}

} // namespace

} // namespace hvn::objlib::test
