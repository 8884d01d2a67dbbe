// A reference found in any letter case: the reads of its spellings find every stored reference
// the fold joins with it, row for row, Kelvin sign, long s and final sigma too, which lie outside
// the range between the reference upper- and lower-cased; and they read only the references
// that can match.
#include "objlib/records/NameKey.h"
#include "objlib/store/Db.h"
#include "objlib/store/FoldSpellings.h"
#include "objlib/store/TxnQueries.h"
#include "support/QStringPrint.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace hvn::objlib::test {

namespace {

using TxnStore::Balance;

const QString kBillKind = QStringLiteral("Bill");

class RefAnyCase : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.open(dir.filePath(QStringLiteral("refs.db")), true));
        // The reference index as a company file has it, and the columns the lookup reads.
        ASSERT_TRUE(db.exec("CREATE TABLE txn (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
                            "ref_number TEXT NOT NULL, balance INTEGER); "
                            "CREATE INDEX txn_ref ON txn (kind, ref_number)"));
    }

    // Each reference stored as a bill, every other one paid, and as a transaction of another kind.
    void store(const QStringList& refs)
    {
        ASSERT_TRUE(db.exec("BEGIN"));
        for (const QString& r : refs)
            for (const QString& kind : {kBillKind, QStringLiteral("Check")}) {
                StmtUse s = db.prepareText("INSERT INTO txn (kind, ref_number, balance) VALUES (?1, ?2, ?3)");
                s->bind(1, kind).bind(2, r).bind(3, qint64(++stored % 2 ? 100 : 0));
                ASSERT_TRUE(s->run()) << db.lastError().toStdString();
            }
        ASSERT_TRUE(db.exec("COMMIT"));
    }

    // What the fold joins with the reference: each stored one of the kind, read whole.
    std::vector<qint64> byTheFold(const QString& ref, Balance balance)
    {
        StmtUse s = db.prepare("SELECT id, balance, ref_number FROM txn WHERE kind = 'Bill' ORDER BY id");
        std::vector<qint64> out;
        while (s->step())
            if (foldKey(s->text(2)) == foldKey(ref) && (balance == Balance::Any || s->integer(1) > 0))
                out.push_back(s->integer(0));
        return out;
    }

    // One read across the range between the reference upper- and lower-cased, as the lookup was.
    std::vector<qint64> acrossTheRange(const QString& ref, Balance balance)
    {
        StmtUse s = db.prepare(TxnStore::RefAnyCaseSql);
        s->bind(1, kBillKind).bind(2, ref.toUpper()).bind(3, ref.toLower()).bind(4, ref.toCaseFolded());
        std::vector<qint64> out;
        while (s->step())
            if (balance == Balance::Any || s->integer(1) > 0)
                out.push_back(s->integer(0));
        std::sort(out.begin(), out.end());
        return out;
    }

    void expectAsTheFold(const QString& ref)
    {
        for (Balance b : {Balance::Any, Balance::Open})
            EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, ref, b), byTheFold(ref, b))
                << ref.toStdString() << (b == Balance::Open ? " open" : " any");
        EXPECT_EQ(db.failure(), DbFailure::None);
    }

    // The references the lookup's statement read: one step of the engine's machine past a few
    // for each row of the index it visits.
    int stepsOf(const std::function<void()>& lookUp)
    {
        sqlite3_stmt* h = db.prepare(TxnStore::RefAnyCaseSql)->handle();
        sqlite3_stmt_status(h, SQLITE_STMTSTATUS_VM_STEP, 1);
        lookUp();
        return sqlite3_stmt_status(h, SQLITE_STMTSTATUS_VM_STEP, 1);
    }

    QTemporaryDir dir;
    Db db;
    int stored = 0;
};

// References of every shape: ASCII in each case, digits alone, a trailing blank, letters other
// than ASCII (some with no case, some that fold to more than one letter or to ASCII), and more
// letters than the spellings enumerated.
const QStringList Shapes = {
    u"BB-0001"_qs,
    u"bb-0002"_qs,
    u"Bb-0003"_qs,
    u"bB-0003"_qs,
    u"BB-0003 "_qs,
    u"12-34"_qs,
    u"1234"_qs,
    u"Ñu-1"_qs,
    u"ñu-1"_qs,
    u"ÑU-1"_qs,
    u"NU-1"_qs,
    u"STRASSE-9"_qs,
    u"straße-9"_qs,
    u"STRAẞE-9"_qs,
    u"Sſ-1"_qs,
    u"ss-1"_qs,
    u"SS-1"_qs,
    u"\u212A-7"_qs,
    u"k-7"_qs,
    u"K-7"_qs,
    u"ABCDEFGHIJKL-1"_qs,
    u"abcdefghijkl-1"_qs,
    u"AbCdEfGhIjKl-1"_qs,
    u"abcdefghijkl-2"_qs,
    u"abcdefghijkL-1"_qs,
    u"ΣΊΣΥΦΟΣ"_qs,
    u"σίσυφος"_qs,
    u"ﬀ-1"_qs,
    u"ff-1"_qs,
    u"FF-1"_qs,
    u"İz"_qs,
    u"iz"_qs,
    u"IZ"_qs,
    u"ız"_qs,
    u"日本-1"_qs,
    u"x"_qs,
    u"X"_qs,
};

TEST_F(RefAnyCase, EachShapeOfReferenceFindsWhatTheFoldJoins)
{
    store(Shapes);
    QStringList asked = Shapes;
    for (const QString& r : Shapes)
        asked << r.toUpper() << r.toLower() << r.toCaseFolded() << r + u"x"_qs << r.chopped(1);
    for (const QString& r : asked)
        expectAsTheFold(r);
    // Not found alike by chance: the spellings of each are there.
    EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, u"bb-0003"_qs, Balance::Any).size(), 2u);
    EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, u"ñU-1"_qs, Balance::Any).size(), 3u);
    EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, u"abcdefghijkl-1"_qs, Balance::Any).size(), 4u);
    // "ẞ" folds to "ß", neither to "ss".
    EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, u"Straße-9"_qs, Balance::Any).size(), 2u);
    // The letters whose fold lies outside the range between upper- and lower-cased: each finds
    // the stored spellings of every form.
    const std::pair<QString, std::size_t> beyondTheRange[] = {
        {u"k-7"_qs, 3}, {u"\u212A-7"_qs, 3}, {u"sS-1"_qs, 3}, {u"σίσυφος"_qs, 2}, {u"ΣΊΣΥΦΟΣ"_qs, 2},
    };
    for (const auto& [ref, count] : beyondTheRange)
        EXPECT_EQ(TxnStore::refAnyCase(db, kBillKind, ref, Balance::Any).size(), count) << ref.toStdString();
}

// References drawn from letters whose spellings are many, short enough to meet each other often.
TEST_F(RefAnyCase, DrawnReferencesFindWhatTheFoldJoins)
{
    const QString letters = u"aAsSſkK\u212AßẞñÑσΣςﬀfFiIİıé-1"_qs;
    std::mt19937 draw(7);
    const auto drawn = [&] {
        QString r;
        for (int n = 1 + int(draw() % 8); n > 0; --n)
            r += letters.at(qsizetype(draw() % letters.size()));
        return r;
    };
    QStringList refs;
    for (int i = 0; i < 400; ++i)
        refs << drawn();
    store(refs);
    for (const QString& r : refs)
        for (const QString& asked : {r, r.toUpper(), r.toLower(), drawn()})
            expectAsTheFold(asked);
}

TEST_F(RefAnyCase, ReadsTheSpellingsNotEveryReferenceOfTheKind)
{
    QStringList refs;
    for (int i = 1; i <= 2000; ++i)
        refs << QStringLiteral("BB-%1").arg(i, 4, 10, QLatin1Char('0'));
    store(refs);
    std::vector<qint64> found;
    const int steps = stepsOf([&] { found = TxnStore::refAnyCase(db, kBillKind, u"bb-1000"_qs, Balance::Any); });
    EXPECT_EQ(found.size(), 1u);
    const int before = stepsOf([&] { found = acrossTheRange(u"bb-1000"_qs, Balance::Any); });
    EXPECT_EQ(found.size(), 1u);
    EXPECT_LT(steps, 200);
    EXPECT_GT(before, 2000);
}

TEST(FoldSpellings, WholeSpellingsWhileFewThenTheFirstLettersThenNone)
{
    struct Case {
        QString fold;
        int bound;
        std::size_t ranges;
        bool whole; // every range one text
    };
    const Case cases[] = {
        {u"bb-0001"_qs, 64, 4, true},
        {u"0001"_qs, 64, 1, true},
        {u"ñu-1"_qs, 64, 4, true},
        {u"k"_qs, 64, 3, true},              // k, K and the Kelvin sign
        {u"ss"_qs, 64, 9, true},             // s, S and ſ each twice
        {u"abcdefghijkl"_qs, 64, 64, false}, // the first six letters
        {u"ab"_qs, 2, 2, false},
        {u"ab"_qs, 1, 0, false}, // not even the first letter's spellings fit
    };
    for (const Case& c : cases) {
        const std::vector<TxnStore::TextRange> r = TxnStore::foldSpellings(c.fold, c.bound);
        EXPECT_EQ(r.size(), c.ranges) << c.fold.toStdString();
        if (!r.empty()) {
            EXPECT_EQ(std::all_of(r.begin(), r.end(), [](const auto& t) { return t.from == t.to; }), c.whole)
                << c.fold.toStdString();
        }
    }
}

// The spellings' table passes over these characters; it finds the same only while each of them
// folds to itself.
TEST(FoldSpellings, CharactersWithoutACaseFoldToThemselves)
{
    int passedOver = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if ((c >= 0xD800 && c <= 0xDFFF) || !TxnStore::withoutCase(c))
            continue;
        ++passedOver;
        const QString text = QString::fromUcs4(&c, 1);
        ASSERT_EQ(foldKey(text), text) << "U+" << std::hex << unsigned(c);
    }
    EXPECT_GT(passedOver, 800000);
}

} // namespace

} // namespace hvn::objlib::test
