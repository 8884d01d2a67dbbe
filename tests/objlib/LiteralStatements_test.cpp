// Kept statements: a literal's by its address, SQL made at run time by its text, wherever its
// buffer lies.
#include "objlib/store/Db.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace hvn::objlib::test {

namespace {

// SQL made at run time, by whatever route the connection takes it. (It once kept such a text by
// its address, and answered a buffer used again with the statement of its first text.)
template <class Connection>
qint64 runtimeNumber(Connection& db, const char* sql)
{
    Stmt* s = nullptr;
    if constexpr (requires { db.prepare(sql); })
        s = db.prepare(sql);
    else
        s = db.prepareText(sql);
    const qint64 n = s && s->step() ? s->integer(0) : -1;
    if (s)
        s->reset();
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
    Stmt* s = db.prepare("SELECT 2");
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->step());
    EXPECT_EQ(s->integer(0), 2);
    s->reset();
}

} // namespace

} // namespace hvn::objlib::test
