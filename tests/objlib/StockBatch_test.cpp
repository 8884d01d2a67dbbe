// Inside a write batch the later lines of the items a write moves are re-costed once, when the
// batch commits. The same writes, saved one by one (each re-costing at once) and in batches, leave
// the same books; a run killed in the middle of a batch leaves the books of its last commit.
#include "CompanyFixture.h"
#include "objlib/CompanyFile.h"
#include "objlib/stock/StockBatch.h"
#include "objlib/store/TestHooks.h"
#include "support/QStringPrint.h"
#include <csignal>
#include <cstdint>
#include <random>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace hvn::objlib::test {

namespace {

enum class Kind {
    Bill,
    Invoice,
    SalesReceipt,
    CreditMemo,
    VendorCredit,
    AdjustBy,
    AdjustValueBy,
    AdjustTo,
    Replace,
    Delete
};

struct LineAsk {
    QString item;
    double quantity = 1;
    double rate = 0;
};

// One write, drawn once and made the same on every file.
struct Op {
    Kind kind = Kind::Bill;
    int day = 0;
    std::vector<LineAsk> lines;
    int target = 0; // Replace and Delete: which write before it, counted among those still on file
};

const QDate kStart(2026, 3, 1);

// Writes dated at random over two months: purchases, sales that often take more than is on hand,
// returns, adjustments by a quantity, by a value and to new figures, and replaces and deletes of
// earlier ones.
std::vector<Op> draw(std::uint32_t seed, int count)
{
    std::mt19937 rng(seed);
    const auto pick = [&](int n) { return int(rng() % std::uint32_t(n)); };
    // Weights of the kinds, in the enum's order.
    const int weights[] = {6, 6, 2, 1, 1, 2, 2, 2, 3, 1};
    int total = 0;
    for (const int w : weights)
        total += w;
    const QString items[] = {u"Widget"_qs, u"Gadget"_qs, u"Kit"_qs, u"Labor"_qs};
    std::vector<Op> ops;
    for (int i = 0; i < count; ++i) {
        Op op;
        int w = pick(total), k = 0;
        while (w >= weights[k])
            w -= weights[k++];
        op.kind = Kind(k);
        op.day = pick(60);
        op.target = pick(1000);
        const bool adjusting = op.kind == Kind::AdjustBy || op.kind == Kind::AdjustValueBy || op.kind == Kind::AdjustTo;
        const int lines = adjusting ? 1 : 1 + pick(3);
        for (int l = 0; l < lines; ++l) {
            LineAsk a;
            a.item = items[pick(adjusting ? 2 : 4)];
            a.quantity = 1 + pick(9);
            a.rate = 1 + pick(9) + pick(100) / 100.0;
            op.lines.push_back(a);
        }
        ops.push_back(op);
    }
    return ops;
}

// Makes the writes on one file, keeping which are on file.
class Writer {
public:
    explicit Writer(AppObject& app) : m_app(app) {}

    void seed()
    {
        add(m_app.Customers().Add(u"Baker"_qs, true, {}), m_app.Customers());
        add(m_app.Vendors().Add(u"Acme"_qs, true, {}), m_app.Vendors());
        for (const auto& [name, cost] : {std::pair{u"Widget", 2.0}, {u"Gadget", 5.0}})
            add(m_app.Items().AddInventory(QString::fromUtf16(name), u"Sales"_qs, u"Cost of Goods Sold"_qs,
                                           u"Inventory Asset"_qs, {}, cost, {}, 10, {}, 0, {}),
                m_app.Items());
        RecordPtr kit = m_app.Items().AddGroup(u"Kit"_qs, {});
        kit->ComponentLines().AddComponent(2, u"Widget"_qs);
        kit->ComponentLines().AddComponent(1, u"Gadget"_qs);
        add(kit, m_app.Items());
        add(m_app.Items().AddServiceSalesOrPurchase(u"Labor"_qs, {}, {}, 30, u"Sales"_qs, {}), m_app.Items());
    }

    // True when the write was taken; a refusal is named in `refused`.
    bool apply(const Op& op, int n)
    {
        switch (op.kind) {
        case Kind::Bill: return save("Bill", op, QStringLiteral("B%1").arg(n));
        case Kind::Invoice: return save("Invoice", op, QStringLiteral("I%1").arg(n));
        case Kind::SalesReceipt: return save("SalesReceipt", op, QStringLiteral("S%1").arg(n));
        case Kind::CreditMemo: return save("CreditMemo", op, QStringLiteral("C%1").arg(n));
        case Kind::VendorCredit: return save("VendorCredit", op, QStringLiteral("V%1").arg(n));
        case Kind::AdjustBy:
        case Kind::AdjustValueBy:
        case Kind::AdjustTo: return adjust(op, QStringLiteral("A%1").arg(n));
        case Kind::Replace: {
            if (m_saved.empty())
                return true;
            const auto [kind, id] = m_saved[std::size_t(op.target) % m_saved.size()];
            if (std::string_view(kind) == "InventoryAdjustment")
                return true;
            TxnManager& m = *m_app.txnManager(QString::fromLatin1(kind));
            const RecordPtr old = m.GetByTxnID(id);
            return old && save(kind, op, old->text(u"RefNumber"), id);
        }
        case Kind::Delete: {
            if (m_saved.empty())
                return true;
            const std::size_t at = std::size_t(op.target) % m_saved.size();
            const auto [kind, id] = m_saved[at];
            const bool ok = m_app.txnManager(QString::fromLatin1(kind))->Delete(id, false);
            if (ok) {
                m_saved.erase(m_saved.begin() + std::ptrdiff_t(at));
                ++deleted;
            } else
                refused = m_app.txnManager(QString::fromLatin1(kind))->Errors().messages().join(u';');
            return ok;
        }
        }
        return false;
    }

    QString refused;
    int replaced = 0;
    int deleted = 0;

private:
    static void add(RecordPtr r, ListManager& m)
    {
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }

    bool save(const char* kind, const Op& op, const QString& ref, const QString& replacing = {})
    {
        TxnManager& m = *m_app.txnManager(QString::fromLatin1(kind));
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, m.def().entityMember == u"CustomerName" ? u"Baker"_qs : u"Acme"_qs);
        r->set(m.def().refMember, ref);
        r->set(u"TxnDate", kStart.addDays(op.day));
        for (const LineAsk& a : op.lines) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", a.item);
            l.set(u"Quantity", a.quantity);
            l.set(u"Rate", a.rate);
        }
        const bool ok = replacing.isEmpty() ? m.Save(r) : m.Replace(r, {replacing});
        if (!ok) {
            refused = m.Errors().messages().join(u';');
            return false;
        }
        if (!replacing.isEmpty()) {
            std::erase_if(m_saved, [&](const auto& s) { return s.second == replacing; });
            ++replaced;
        }
        m_saved.emplace_back(kind, r->TxnID());
        return true;
    }

    bool adjust(const Op& op, const QString& ref)
    {
        TxnManager& m = m_app.InventoryAdjustments();
        m.Clear();
        RecordPtr r = m.New(u"Cost of Goods Sold"_qs);
        r->set(u"RefNumber", ref);
        r->set(u"TxnDate", kStart.addDays(op.day));
        Line& l = r->AdjustmentLines().Add();
        const LineAsk& a = op.lines.front();
        l.set(u"ItemName", a.item);
        const double sign = int(a.rate) % 2 ? -1.0 : 1.0;
        if (op.kind == Kind::AdjustTo) {
            l.set(u"NewQuantity", a.quantity);
            if (int(a.rate) % 3 == 0)
                l.set(u"NewValue", a.quantity * a.rate);
        } else {
            l.set(u"QuantityDifference", sign * a.quantity);
            if (op.kind == Kind::AdjustValueBy)
                l.set(u"ValueDifference", core::Money::fromDouble(sign * a.quantity * a.rate));
        }
        if (!m.Save(r)) {
            refused = m.Errors().messages().join(u';');
            return false;
        }
        m_saved.emplace_back("InventoryAdjustment", r->TxnID());
        return true;
    }

    AppObject& m_app;
    std::vector<std::pair<const char*, QString>> m_saved;
};

// Every figure of stock the file keeps: each item's, each line's, each move's and each number's.
QString stockOf(const QString& path)
{
    QString out;
    {
        AppObject reader;
        if (!reader.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path, 0))
            return u"cannot open"_qs;
        for (const char* item : {"Widget", "Gadget"}) {
            const RecordPtr r = reader.Items().Find(QString::fromLatin1(item));
            out += QStringLiteral("%1 %2 %3 %4\n")
                       .arg(QString::fromLatin1(item))
                       .arg(r->number(u"QuantityOnHand"), 0, 'g', 15)
                       .arg(r->money(u"TotalValue").toString(2))
                       .arg(r->number(u"AverageCost"), 0, 'g', 15);
        }
    }
    sqlite3* h = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
    for (const char* sql :
         {"SELECT l.id, t.kind, t.ref_number, t.txn_date, json_extract(l.data, '$.QuantityDifference'), "
          "json_extract(l.data, '$.ValueDifference') FROM txn_line l JOIN txn t ON t.id = l.txn ORDER BY l.id",
          "SELECT line, part, item, txn_date, quantity, value, on_hand, on_hand_value, average FROM stock_move "
          "ORDER BY line, part",
          "SELECT item, quantity, value, average FROM stock ORDER BY item",
          "SELECT item, kind, number, received, quantity FROM stock_number ORDER BY item, kind, number"}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql, -1, &s, nullptr) != SQLITE_OK)
            out += QString::fromUtf8(sqlite3_errmsg(h)) + u'\n';
        while (s && sqlite3_step(s) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                row << (sqlite3_column_type(s, c) == SQLITE_FLOAT
                            ? QString::number(sqlite3_column_double(s, c), 'g', 17)
                            : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
            out += row.join(u' ') + u'\n';
        }
        sqlite3_finalize(s);
    }
    sqlite3_close(h);
    return out;
}

qint64 countOf(const QString& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_stmt* s = nullptr;
    qint64 n = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK
        && sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(h);
    return n;
}

} // namespace

class StockBatch : public CompanyFixture {
protected:
    void SetUp() override {}

    // A new file with the parties and items the writes name; its path.
    QString fresh()
    {
        open({});
        Writer(*app).seed();
        return path();
    }

    // The writes on the open file: one by one, or in batches of `every`. Each refusal, in order.
    QStringList run(const std::vector<Op>& ops, int every)
    {
        QStringList refusals;
        Writer w(*app);
        Db& db = app->companyFile()->db();
        WriteBatch batch;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            if (every > 0 && !batch.open())
                batch.begin(&db);
            if (!w.apply(ops[i], int(i)))
                refusals << QStringLiteral("%1: %2").arg(i).arg(w.refused);
            if (every > 0 && ((int(i) + 1) % every == 0 || i + 1 == ops.size())) {
                // The batch held work back: the path taken is the batched one.
                waited = waited || (Stock::Batch::find(db) && Stock::Batch::find(db)->anyWaiting());
                EXPECT_TRUE(batch.commit()) << db.lastError().toStdString();
            }
        }
        replacedAndDeleted = {w.replaced, w.deleted};
        return refusals;
    }

    bool waited = false;
    std::pair<int, int> replacedAndDeleted;
};

// The same writes dated at random, saved one by one and in batches of several sizes: every item's
// quantity, value and average, every line's and every move's figures are the same, and both books
// add up.
TEST_F(StockBatch, BatchedReCostingLeavesWhatRowByRowLeaves)
{
    for (const std::uint32_t seed : {1u, 7u, 42u}) {
        SCOPED_TRACE(seed);
        const std::vector<Op> ops = draw(seed, 150);
        fresh();
        const QStringList oneByOne = run(ops, 0);
        expectBooksAddUp();
        EXPECT_GT(replacedAndDeleted.first, 0);
        EXPECT_GT(replacedAndDeleted.second, 0);
        const QString expected = stockOf(path());
        ASSERT_GT(countOf(path(), "SELECT count(*) FROM stock_move WHERE on_hand < 0 AND quantity < 0"), 0)
            << "no sale past zero on hand";
        ASSERT_GT(countOf(path(), "SELECT count(*) FROM txn WHERE kind = 'InventoryAdjustment'"), 5);
        for (const int every : {1, 6, 40, 1000}) {
            SCOPED_TRACE(every);
            waited = false;
            fresh();
            EXPECT_EQ(run(ops, every), oneByOne);
            EXPECT_TRUE(waited);
            expectBooksAddUp();
            EXPECT_EQ(stockOf(path()), expected);
        }
    }
}

// While its items wait for the batch's re-costing, what an item shows and each line moved are
// worked out again at the commit: the waiting item is re-costed once, from its earliest place.
TEST_F(StockBatch, AnItemWaitsForTheCommitFromTheEarliestPlaceTheBatchMovedIt)
{
    fresh();
    Writer w(*app);
    Db& db = app->companyFile()->db();
    const auto op = [](Kind k, int day, const QString& item, double q, double rate) {
        return Op{k, day, {{item, q, rate}}, 0};
    };
    ASSERT_TRUE(w.apply(op(Kind::Bill, 1, u"Widget"_qs, 10, 5), 0));
    ASSERT_TRUE(w.apply(op(Kind::Invoice, 20, u"Widget"_qs, 4, 9), 1));
    WriteBatch batch;
    batch.begin(&db);
    // Dated after everything of its item: costed at once, nothing waits.
    ASSERT_TRUE(w.apply(op(Kind::Invoice, 30, u"Widget"_qs, 1, 9), 2));
    ASSERT_NE(Stock::Batch::find(db), nullptr);
    EXPECT_FALSE(Stock::Batch::find(db)->waiting(app->Items().Find(u"Widget"_qs)->rowId));
    // Backdated before both sales: they wait.
    ASSERT_TRUE(w.apply(op(Kind::Bill, 10, u"Widget"_qs, 10, 8), 3));
    EXPECT_TRUE(Stock::Batch::find(db)->waiting(app->Items().Find(u"Widget"_qs)->rowId));
    ASSERT_TRUE(batch.commit());
    EXPECT_FALSE(Stock::Batch::find(db)->waiting(app->Items().Find(u"Widget"_qs)->rowId));
    // 10 at 5 and 10 at 8: 20 at 6.50, 4 sold at 26.00, then 1 at 6.50.
    EXPECT_TRUE(stockOf(path()).startsWith(u"Widget 15 97.50 6.5\n"_qs)) << stockOf(path()).toStdString();
    expectBooksAddUp();
}

// A batch whose commit would re-cost more lines than its rows over the share each row pays goes
// on past its usual size, so the re-costing a run leaves to its commits stays in proportion to
// its rows; a batch with nothing waiting commits at its usual size.
TEST_F(StockBatch, ABatchCommitsOnceItsRowsPayForItsReCosting)
{
    fresh();
    Writer w(*app);
    Db& db = app->companyFile()->db();
    // The item's history: more moves than a batch's rows pay for.
    const int moves = Stock::Batch::kRecostsPerRow * WriteBatch::kEvery + 200;
    Op bill{Kind::Bill, 10, std::vector<LineAsk>(40, LineAsk{u"Widget"_qs, 1, 2}), 0};
    {
        WriteBatch history;
        history.begin(&db);
        for (int i = 0; i * 40 < moves; ++i)
            ASSERT_TRUE(w.apply(bill, i)) << w.refused.toStdString();
    }
    WriteBatch batch;
    batch.begin(&db);
    ASSERT_TRUE(w.apply(Op{Kind::Invoice, 20, {{u"Widget"_qs, 1, 9}}, 0}, 1000));
    EXPECT_TRUE(batch.counted(WriteBatch::kEvery)) << "nothing waits";
    ASSERT_TRUE(batch.commit());
    batch.begin(&db);
    ASSERT_TRUE(w.apply(Op{Kind::Invoice, 1, {{u"Widget"_qs, 1, 9}}, 0}, 1001));
    EXPECT_FALSE(batch.counted(WriteBatch::kEvery));
    EXPECT_TRUE(batch.counted(WriteBatch::kEvery));
    ASSERT_TRUE(batch.commit());
    expectBooksAddUp();
}

// A run killed in the middle of a batch, its items waiting for the re-costing: the file holds what
// its batches committed before, whole, as the same writes saved one by one leave it.
TEST_F(StockBatch, AKillInTheMiddleOfABatchLeavesTheBooksOfTheLastCommit)
{
    const std::vector<Op> ops = draw(11, 60);
    constexpr int kEvery = 20;
    fresh();
    const std::vector<Op> committed(ops.begin(), ops.begin() + kEvery);
    run(committed, 0);
    const QString expected = stockOf(path());
    for (const int savesIntoTheBatch : {0, 7, 19}) {
        SCOPED_TRACE(savesIntoTheBatch);
        const QString p = fresh();
        app.reset();
        const pid_t pid = fork();
        if (pid == 0) {
            AppObject child;
            if (!child.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, p, 0))
                _exit(3);
            Writer w(child);
            Db& db = child.companyFile()->db();
            WriteBatch batch;
            batch.begin(&db);
            for (int i = 0; i < kEvery; ++i)
                (void)w.apply(ops[std::size_t(i)], i);
            if (!batch.commit())
                _exit(4);
            // Every write takes its savepoint's release as a commit: the kill comes after that
            // many writes of the second batch, its moves stored and its items waiting.
            testhooks::killAtCommit(savesIntoTheBatch);
            batch.begin(&db);
            for (int i = kEvery; i < int(ops.size()); ++i)
                (void)w.apply(ops[std::size_t(i)], i);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        AppObject after;
        ASSERT_TRUE(after.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, p, 0));
        EXPECT_EQ(checkBooks(*after.companyFile()).join(u'\n').toStdString(), std::string());
        EXPECT_EQ(stockOf(p), expected);
    }
}

} // namespace hvn::objlib::test
