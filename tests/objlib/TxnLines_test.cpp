#include "objlib/CompanyFile.h"
#include "objlib/records/Kinds.h"
#include "objlib/store/TxnStore.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace hvn::objlib::test {

namespace {

using LineKey = std::pair<QString, qint64>; // list and place in it

// The ids of a transaction's lines as the file holds them.
std::map<LineKey, QString> storedIds(Db& db, qint64 txn)
{
    std::map<LineKey, QString> out;
    StmtUse s = db.prepare("SELECT id, list, seq FROM txn_line WHERE txn = ?1");
    s->bind(1, txn);
    while (s->step())
        out[{s->text(1), s->integer(2)}] = QStringLiteral("TL") + QString::number(s->integer(0));
    return out;
}

// The ids the record's lines carry.
std::map<LineKey, QString> carriedIds(const Record& rec)
{
    std::map<LineKey, QString> out;
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            out[{name, i}] = list.Item(i)->TxnLineID();
    return out;
}

qint64 largestLineId(Db& db)
{
    StmtUse s = db.prepare("SELECT seq FROM sqlite_sequence WHERE name = 'txn_line'");
    const qint64 n = s->step() ? s->integer(0) : 0;
    return n;
}

void addLines(Record& rec, int items, int expenses)
{
    for (int i = 0; i < items; ++i)
        rec.ItemLines().Add().set(u"ItemName", QStringLiteral("I%1").arg(i));
    for (int i = 0; i < expenses; ++i)
        rec.ExpenseLines().Add().set(u"AccountName", QStringLiteral("A%1").arg(i));
}

} // namespace

// Lines are written several to a statement: whatever their number and lists, and whether they
// keep the ids they were stored under or take new ones, the ids the record's lines carry are
// the ids on file, and a new id is larger than any the table held before.
TEST(TxnLines, TheIdsLinesCarryAreTheIdsOnFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    QString error;
    ASSERT_TRUE(CompanyFile::create(path, CompanyFileFacts{}, &error)) << error.toStdString();
    CompanyFile file;
    ASSERT_TRUE(file.open(path, nullptr));
    Db& db = file.db();
    const TxnKindDef* bill = txnKind(u"Bill");
    ASSERT_NE(bill, nullptr);

    struct Case {
        int items, expenses;           // lines of a new transaction
        int kept;                      // of its first item lines, how many keep their ids when it is rewritten
        int every;                     // of those, every so many keep it, the others come again as new
        int addedItems, addedExpenses; // new lines of the rewrite
    };
    const std::vector<Case> cases = {
        {1, 0, 1, 1, 0, 0},  {0, 3, 0, 1, 0, 2}, {4, 4, 4, 1, 1, 0},   {8, 1, 3, 1, 9, 1},  {9, 8, 9, 1, 0, 17},
        {17, 0, 0, 1, 2, 2}, {0, 0, 0, 1, 1, 0}, {12, 2, 12, 2, 1, 1}, {10, 0, 9, 3, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items << " items, " << c.expenses << " expenses, " << c.kept << " kept");
        Record rec(bill);
        addLines(rec, c.items, c.expenses);
        const qint64 before = largestLineId(db);
        ASSERT_TRUE(TxnStore::insert(db, rec)) << db.lastError().toStdString();
        EXPECT_EQ(carriedIds(rec), storedIds(db, rec.rowId));
        for (const auto& [key, id] : carriedIds(rec))
            EXPECT_GT(id.mid(2).toLongLong(), before);

        // Rewritten: the lines kept keep their ids, the others come again as new lines after the
        // largest id the table held, those of the lines removed included.
        const auto keeps = [&](int i) { return i <= c.kept && (i - 1) % c.every == 0; };
        Record again(bill);
        again.rowId = rec.rowId;
        for (int i = 1; i <= rec.ItemLines().Count(); ++i) {
            Line& l = again.ItemLines().Add();
            l.set(u"ItemName", rec.ItemLines().Item(i)->text(u"ItemName"));
            if (keeps(i))
                l.put(u"TxnLineID", rec.ItemLines().Item(i)->TxnLineID());
        }
        addLines(again, c.addedItems, c.addedExpenses);
        const qint64 largest = largestLineId(db);
        ASSERT_TRUE(TxnStore::update(db, again)) << db.lastError().toStdString();
        EXPECT_EQ(carriedIds(again), storedIds(db, again.rowId));
        for (int i = 1; i <= again.ItemLines().Count(); ++i) {
            const qint64 id = again.ItemLines().Item(i)->TxnLineID().mid(2).toLongLong();
            if (keeps(i))
                EXPECT_EQ(again.ItemLines().Item(i)->TxnLineID(), rec.ItemLines().Item(i)->TxnLineID());
            else
                EXPECT_GT(id, largest);
        }
    }
}

} // namespace hvn::objlib::test

namespace hvn::objlib::test {

// The file's own values (the next reference of a kind) are kept by the connection that read or
// wrote them only while nothing else may have changed them: another program's commit and a
// rollback of this connection are read from the file again.
TEST(CompanyMeta, AValueKeptIsReadAgainAfterAnotherCommitOrARollback)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.db"));
    QString error;
    ASSERT_TRUE(CompanyFile::create(path, CompanyFileFacts{}, &error)) << error.toStdString();
    CompanyFile file, other;
    ASSERT_TRUE(file.open(path, nullptr));
    ASSERT_TRUE(other.open(path, nullptr));
    const QString key = QStringLiteral("next.test");
    EXPECT_EQ(file.meta(key), QString());
    ASSERT_TRUE(file.setMeta(key, QStringLiteral("5")));
    EXPECT_EQ(file.meta(key), QStringLiteral("5"));
    EXPECT_EQ(other.meta(key), QStringLiteral("5"));

    ASSERT_TRUE(other.setMeta(key, QStringLiteral("9")));
    EXPECT_EQ(file.meta(key), QStringLiteral("9"));

    {
        Transaction tx(file.db());
        ASSERT_TRUE(tx.ok());
        ASSERT_TRUE(file.setMeta(key, QStringLiteral("12")));
        EXPECT_EQ(file.meta(key), QStringLiteral("12"));
    } // not committed
    EXPECT_EQ(file.meta(key), QStringLiteral("9"));

    {
        WriteBatch batch;
        batch.begin(&file.db());
        {
            Transaction refused(file.db());
            ASSERT_TRUE(refused.ok());
            ASSERT_TRUE(file.setMeta(key, QStringLiteral("13")));
        } // rolled back to its savepoint alone
        EXPECT_EQ(file.meta(key), QStringLiteral("9"));
        Transaction kept(file.db());
        ASSERT_TRUE(kept.ok());
        ASSERT_TRUE(file.setMeta(key, QStringLiteral("14")));
        ASSERT_TRUE(kept.commit());
        EXPECT_EQ(file.meta(key), QStringLiteral("14"));
    }
    EXPECT_EQ(other.meta(key), QStringLiteral("14"));
    EXPECT_EQ(file.meta(key), QStringLiteral("14"));
}

// A TxnID of plain digits is read without the general number parser: it must read every text
// as the parser does.
TEST(TxnIds, PlainDigitsReadAsTheNumberParserReadsThem)
{
    const char* cases[] = {"TX1",
                           "TX007",
                           "TX123456789012345678",
                           "TX1234567890123456789",
                           "TX9223372036854775807",
                           "TX9223372036854775808",
                           "TX",
                           "TX-5",
                           "TX+5",
                           "TX 5",
                           "TX5 ",
                           "TX5a",
                           "TXa",
                           "tx5",
                           "",
                           "TL5",
                           "TX\u0665"};
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        const QString id = QString::fromUtf8(c);
        bool ok = false;
        const qint64 parsed = id.startsWith(u"TX") ? QStringView(id).mid(2).toLongLong(&ok) : 0;
        EXPECT_EQ(TxnStore::rowOf(id), ok ? parsed : 0);
    }
    EXPECT_EQ(TxnStore::rowOf(TxnStore::txnId(4711)), 4711);
}

} // namespace hvn::objlib::test
