// Lookups by party that read only what they need from an index, held to what the whole list of
// the party's open transactions gives, in each form of the indexes a file may have.
#include "CompanyFixture.h"
#include "objlib/CompanyForm.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnQueries.h"
#include "support/QStringPrint.h"

#include <QDate>

#include <algorithm>
#include <map>
#include <tuple>

namespace hvn::objlib::test {

using core::Money;

class PartyLookups : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        for (const char* name : {"Baker", "Cole"})
            addList(app->Customers(), QString::fromLatin1(name));
        addItem(QStringLiteral("Widget"), 10);
    }

    Db& db() { return app->companyFile()->db(); }

    RecordPtr saveInvoice(const QString& customer, const QString& ref, double amount, int day)
    {
        TxnManager& m = app->Invoices();
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"CustomerName", customer);
        r->set(u"RefNumber", ref);
        r->set(u"TxnDate", QDate(2026, 5, day));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", amount);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // A statement charge of one Widget (10.00).
    RecordPtr saveCharge(const QString& customer, const QString& ref)
    {
        TxnManager& m = app->StatementCharges();
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"CustomerName", customer);
        r->set(u"RefNumber", ref);
        r->set(u"ItemName", QStringLiteral("Widget"));
        r->set(u"Quantity", 1.0);
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // A saved payment of the customer: applied to the transaction given, else left to apply itself.
    RecordPtr pays(const QString& customer, double amount, const RecordPtr& applied = nullptr)
    {
        TxnManager& m = app->ReceivePayments();
        m.Clear();
        RecordPtr p = m.New();
        p->set(u"CustomerName", customer);
        p->set(u"TotalAmount", Money::fromDouble(amount));
        if (applied)
            p->AppliedTo().AddAppliedTo(applied->TxnID(), Money::fromDouble(amount));
        else
            p->set(u"IsAutoApply", true);
        EXPECT_TRUE(m.Save(p)) << m.Errors().messages().join(u';').toStdString();
        return p;
    }

    // What a payment of the customer that applies itself pays, as "ref=amount" in its order; the
    // payment is deleted again, so the next one starts from the same books.
    QString autoApplied(const QString& customer, double amount)
    {
        TxnManager& m = app->ReceivePayments();
        const RecordPtr p = pays(customer, amount);
        QStringList out;
        for (int k = 1; k <= p->AppliedTo().Count(); ++k) {
            const Line& l = *p->AppliedTo().Item(k);
            const RecordPtr inv = app->Invoices().GetByTxnID(l.text(u"TxnID"));
            out << (inv ? inv->text(u"RefNumber") : l.text(u"TxnID")) + u'=' + l.money(u"PaymentAmount").toString(2);
        }
        EXPECT_TRUE(m.Delete(p->TxnID())) << m.Errors().messages().join(u';').toStdString();
        return out.join(u' ');
    }

    // The same worked out from the whole list of the customer's open invoices: the oldest owing
    // the very amount alone, else oldest first by date, then by the order saved, each paid up to
    // what it owes until the amount runs out.
    QString exactThenOldest(const QString& customer, double amount)
    {
        TxnManager& m = app->Invoices();
        m.Clear();
        EXPECT_TRUE(m.QueryByEntity(customer, true));
        std::vector<std::tuple<QDate, qint64, QString, Money>> open;
        for (int k = 1; k <= m.Count(); ++k) {
            const RecordPtr r = m.Item(k);
            open.emplace_back(r->date(u"TxnDate"), r->rowId, r->text(u"RefNumber"), r->money(u"BalanceRemaining"));
        }
        m.Clear();
        std::sort(open.begin(), open.end());
        QStringList out;
        Money left = Money::fromDouble(amount);
        // The oldest owing the very amount takes all of it.
        for (const auto& [date, id, ref, balance] : open)
            if (balance == left)
                return ref + u'=' + balance.toString(2);
        for (const auto& [date, id, ref, balance] : open) {
            if (left <= Money())
                break;
            const Money paid = std::min(left, balance);
            out << ref + u'=' + paid.toString(2);
            left -= paid;
        }
        return out.join(u' ');
    }

    // The customer's open charges the lookup by reference hands over, in its order, each read as
    // the payment writer reads it; or those of the whole open list that are `reference` by the fold.
    QString chargesMatching(bool byRef, const QString& customer, const QString& reference)
    {
        TxnManager& m = app->StatementCharges();
        m.Clear();
        EXPECT_TRUE(byRef ? m.QueryOpenOfRef(customer, reference) : m.QueryOpen(customer, true, {}));
        QStringList out;
        for (int k = 1; k <= m.Count(); ++k)
            if (const std::optional<PaidHeader> h = m.PeekPaid(k); h && (byRef || sameNameKey(h->ref, reference)))
                out << h->ref + u'#' + QString::number(h->id);
        m.Clear();
        return out.join(u' ');
    }
};

// Of a customer's invoices of several dates, several on one date, of the same and of other
// amounts, paid in full and in part, a payment that applies itself pays what the whole open list
// gives oldest first; also in a file whose index of open transactions is of the earlier form.
TEST_F(PartyLookups, AutoApplyPaysWhatTheWholeOpenListGivesExactThenOldest)
{
    struct Invoice {
        const char* customer;
        const char* ref;
        double amount;
        int day;
        double paid; // applied to it before
    };
    const Invoice invoices[] = {
        {"Baker", "B1", 30, 9, 0}, {"Baker", "B2", 10, 4, 0}, {"Baker", "B3", 10, 4, 10}, {"Baker", "B4", 25, 4, 5},
        {"Baker", "B5", 10, 4, 0}, {"Cole", "C1", 10, 1, 0},  {"Baker", "B6", 5, 2, 0},   {"Baker", "B7", 40, 4, 0},
        {"Baker", "B8", 10, 9, 0}, {"Cole", "C2", 10, 4, 0},  {"Baker", "B9", 5, 2, 5},   {"Baker", "B10", 10, 12, 0},
    };
    for (const Invoice& i : invoices) {
        const RecordPtr r = saveInvoice(QString::fromLatin1(i.customer), QString::fromLatin1(i.ref), i.amount, i.day);
        if (i.paid > 0)
            pays(QString::fromLatin1(i.customer), i.paid, r);
    }
    struct State {
        const char* what;
        const char* change; // made to the file before, or null
        bool sorted;        // the engine sorts what the index gives
    };
    const State states[] = {
        {"with this program's index", nullptr, false},
        {"with the index of an earlier program",
         "DROP INDEX txn_unpaid; CREATE INDEX txn_unpaid ON txn (kind, entity, txn_date, balance) WHERE balance <> 0", true},
    };
    const double amounts[] = {1, 5, 6, 10, 15, 20, 25, 30, 45, 60, 95, 130, 500};
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        if (state.change) {
            ASSERT_TRUE(db().exec(state.change));
        }
        const QString steps = plan(TxnStore::OldestOpenSql);
        EXPECT_TRUE(steps.contains(QStringLiteral("txn_unpaid"))) << steps.toStdString();
        EXPECT_EQ(steps.contains(QStringLiteral("TEMP B-TREE")), state.sorted) << steps.toStdString();
        for (const char* customer : {"Baker", "cole"})
            for (const double amount : amounts) {
                SCOPED_TRACE(std::string(customer) + " " + std::to_string(amount));
                const QString who = QString::fromLatin1(customer);
                EXPECT_EQ(autoApplied(who, amount), exactThenOldest(who, amount));
            }
    }
    // The earlier program's index is put back in this program's form when the file is opened.
    app = std::make_unique<AppObject>();
    ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path(), 0));
    EXPECT_FALSE(plan(TxnStore::OldestOpenSql).contains(QStringLiteral("TEMP B-TREE")));
    EXPECT_EQ(autoApplied(QStringLiteral("Baker"), 45), QStringLiteral("B6=5.00 B2=10.00 B4=20.00 B5=10.00"));
    expectBooksAddUp();
}

// Of customers' charges whose references differ in letter case, beyond ASCII too, paid and open,
// the charges a lookup by reference hands over are those of the customer's whole open list that
// the fold says carry it, in the same order; also in a file without the index of the charges by
// reference.
TEST_F(PartyLookups, ChargesByReferenceAreThoseTheWholeOpenListGives)
{
    struct Charge {
        const char* customer;
        const char16_t* ref;
        double paid; // applied to it before, of its 10.00
    };
    const Charge charges[] = {
        {"Baker", u"SC1", 0}, {"Baker", u"sc1", 0},     {"Baker", u"SC1", 10},   {"Cole", u"SC1", 0},
        {"Baker", u"Sc1", 4}, {"Baker", u"STRASSE", 0}, {"Baker", u"straße", 0}, {"Baker", u"ı1", 0},
        {"Baker", u"I1", 10}, {"Baker", u"i1", 0},      {"Baker", u"é1", 0},     {"Baker", u"É1", 0},
        {"Baker", u"SC2", 0}, {"Baker", u"", 0},        {"Baker", u" SC1", 0},   {"Cole", u"sc2", 10},
        {"Baker", u"K1", 0},  {"Baker", u"\u212A2", 0}, {"Baker", u"ſ1", 0},     {"Baker", u"σοφός", 0},
        {"Baker", u"Å1", 0},
    };
    for (const Charge& c : charges) {
        const RecordPtr r = saveCharge(QString::fromLatin1(c.customer), QString::fromUtf16(c.ref));
        if (c.paid > 0)
            pays(QString::fromLatin1(c.customer), c.paid, r);
    }
    const char16_t* references[] = {u"SC1", u"sc1",     u"sC1", u"STRASSE", u"Straße", u"I1",    u"ı1",   u"i1",
                                    u"É1",  u"é1",      u"SC2", u"sc2",     u"SC9",    u"",      u" SC1", u"SC1 ",
                                    u"k1",  u"\u212A1", u"k2",  u"S1",      u"ΣΟΦΌΣ",  u"σοφόσ", u"å1",   u"\u212B1"};
    struct State {
        const char* what;
        const char* change; // made to the file before, or null
        bool indexed;       // the references are searched in txn_charge_ref
    };
    const State states[] = {
        {"with this program's index", nullptr, true},
        {"without the index of the charges by reference", "DROP INDEX txn_charge_ref", false},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.what);
        if (state.change) {
            ASSERT_TRUE(db().exec(state.change));
        }
        const QString steps = plan(TxnStore::ChargesOfRefSql);
        EXPECT_EQ(steps.contains(QStringLiteral("USING INDEX txn_charge_ref")), state.indexed) << steps.toStdString();
        EXPECT_FALSE(steps.contains(QStringLiteral("SCAN txn"))) << steps.toStdString();
        for (const char* customer : {"Baker", "cole", "Nobody"})
            for (const char16_t* reference : references) {
                const QString ref = QString::fromUtf16(reference);
                SCOPED_TRACE(std::string(customer) + " \"" + ref.toStdString() + "\"");
                const QString who = QString::fromLatin1(customer);
                EXPECT_EQ(chargesMatching(true, who, ref), chargesMatching(false, who, ref));
            }
    }
    // The reference of plain letters in any case, and those beyond ASCII the fold joins with
    // them or with each other, each find theirs.
    const std::pair<const char16_t*, int> found[] = {
        {u"sC1", 3}, {u"STRASSE", 1}, {u"\u212A1", 1}, {u"k2", 1}, {u"s1", 1}, {u"ΣΟΦΌΣ", 1}, {u"\u212B1", 1},
    };
    for (const auto& [reference, count] : found)
        EXPECT_EQ(chargesMatching(true, QStringLiteral("Baker"), QString::fromUtf16(reference)).count(u'#'), count)
            << QString::fromUtf16(reference).toStdString();
    expectBooksAddUp();
}

// A file of the form before, whose charges kept no folded reference and were indexed by their
// reference upper-cased (ASCII alone), is brought up to date when opened: each charge then keeps
// its reference folded, and is found by any spelling the fold joins, the Kelvin sign's too.
TEST_F(PartyLookups, ChargesOfAFileOfTheFormBeforeAreFoundByTheFoldOnceOpened)
{
    const char16_t* refs[] = {u"K1", u"ſ1", u"Straße", u"SC1"};
    for (const char16_t* ref : refs)
        saveCharge(QStringLiteral("Baker"), QString::fromUtf16(ref));
    saveCharge(QStringLiteral("Cole"), QStringLiteral("k1"));
    app.reset();
    ASSERT_TRUE(execSql("DROP INDEX txn_charge_ref; ALTER TABLE txn DROP COLUMN ref_fold; "
                        "CREATE INDEX txn_charge_ref ON txn (entity, CASE WHEN length(CAST(ref_number AS BLOB)) "
                        "= length(ref_number) THEN upper(ref_number) END) WHERE kind = 'StatementCharge' "
                        "AND balance > 0; UPDATE meta SET value = 'hvn-company-6' WHERE key = 'format'"));
    app = std::make_unique<AppObject>();
    ASSERT_TRUE(app->Session().OpenSession(QStringLiteral("test"), QStringLiteral("test"), 2, {}, path(), 0));
    EXPECT_EQ(app->companyFile()->meta(QStringLiteral("format")), formTag(ThisForm));
    StmtUse s = db().prepare("SELECT group_concat(ref_fold, ' ') FROM (SELECT ref_fold FROM txn "
                             "WHERE kind = 'StatementCharge' ORDER BY id)");
    ASSERT_TRUE(s && s->step());
    EXPECT_EQ(s->text(0), QStringLiteral("k1 s1 straße sc1 k1"));
    s = {};
    EXPECT_TRUE(plan(TxnStore::ChargesOfRefSql).contains(QStringLiteral("USING INDEX txn_charge_ref")));
    const std::pair<const char16_t*, const char16_t*> asked[] = {{u"\u212A1", u"K1"},
                                                                 {u"S1", u"ſ1"},
                                                                 {u"STRAßE", u"Straße"},
                                                                 {u"STRASSE", u""},
                                                                 {u"sc1", u"SC1"}};
    for (const auto& [reference, found] : asked) {
        const QString ref = QString::fromUtf16(reference);
        SCOPED_TRACE(ref.toStdString());
        EXPECT_EQ(chargesMatching(true, QStringLiteral("Baker"), ref), chargesMatching(false, QStringLiteral("Baker"), ref));
        EXPECT_EQ(chargesMatching(true, QStringLiteral("Baker"), ref).section(u'#', 0, 0), QString::fromUtf16(found));
    }
    expectBooksAddUp();
}

// Lookups that name their kind by a bound value, asked of several kinds in turn as a run of
// payments asks them, each on its one plan, answer what a connection of its own reads with
// plain statements.
TEST_F(PartyLookups, LookupsOfEachKindInTurnAnswerWhatAPlainReadGives)
{
    const RecordPtr paid = saveInvoice(QStringLiteral("Baker"), QStringLiteral("I1"), 10, 3);
    pays(QStringLiteral("Baker"), 10, paid);
    saveInvoice(QStringLiteral("Baker"), QStringLiteral("I1"), 20, 4);
    saveInvoice(QStringLiteral("Cole"), QStringLiteral("i1"), 30, 5);
    saveInvoice(QStringLiteral("Cole"), QStringLiteral("I2"), 40, 6);
    saveCharge(QStringLiteral("Baker"), QStringLiteral("I1"));
    pays(QStringLiteral("Cole"), 5, saveCharge(QStringLiteral("Cole"), QStringLiteral("SC1")));

    // What a plain read of the file gives: the ids in order, open ones only when asked.
    const auto plain = [this](const char* sql, const QString& kind, const QString& key, bool openOnly) {
        sqlite3* h = nullptr;
        sqlite3_stmt* s = nullptr;
        std::vector<qint64> out;
        if (sqlite3_open(path().toUtf8().constData(), &h) == SQLITE_OK
            && sqlite3_prepare_v2(h, sql, -1, &s, nullptr) == SQLITE_OK) {
            const QByteArray k = kind.toUtf8(), v = key.toUtf8();
            sqlite3_bind_text(s, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(s, 2, v.constData(), int(v.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(s, 3, openOnly ? 1 : 0);
            while (sqlite3_step(s) == SQLITE_ROW)
                out.push_back(sqlite3_column_int64(s, 0));
        }
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    };
    struct Case {
        const char* kind;
        const char* key; // a reference, else a customer
        TxnStore::Balance balance;
    };
    using B = TxnStore::Balance;
    const Case byRef[] = {
        {"Invoice", "I1", B::Any},      {"StatementCharge", "I1", B::Open}, {"Invoice", "I1", B::Open},
        {"Bill", "I1", B::Any},         {"Invoice", "i1", B::Open},         {"StatementCharge", "SC1", B::Any},
        {"ReceivePayment", "", B::Any}, {"Invoice", "I2", B::Open},         {"StatementCharge", "SC1", B::Open},
    };
    for (const Case& c : byRef) {
        SCOPED_TRACE(std::string("by reference ") + c.kind + " " + c.key);
        const QString kind = QString::fromLatin1(c.kind), ref = QString::fromLatin1(c.key);
        std::vector<qint64> found;
        for (const TxnRow& row : TxnStore::queryRef(db(), kind, ref, c.balance))
            found.push_back(row.id);
        EXPECT_EQ(found, plain("SELECT id FROM txn WHERE kind = ?1 AND ref_number = ?2 AND (?3 = 0 OR balance "
                               "IS NULL OR balance > 0) ORDER BY id",
                               kind, ref, c.balance == B::Open));
    }
    const Case byParty[] = {
        {"Invoice", "Baker", B::Open},        {"StatementCharge", "Cole", B::Open}, {"Invoice", "Cole", B::Any},
        {"StatementCharge", "Baker", B::Any}, {"Invoice", "Cole", B::Open},         {"ReceivePayment", "Baker", B::Any},
    };
    for (const Case& c : byParty) {
        SCOPED_TRACE(std::string("by party ") + c.kind + " " + c.key);
        const QString kind = QString::fromLatin1(c.kind), key = foldKey(QString::fromLatin1(c.key));
        EXPECT_EQ(TxnStore::queryByEntity(db(), kind, key, c.balance),
                  plain("SELECT id FROM txn WHERE kind = ?1 AND entity = ?2 AND (?3 = 0 OR balance <> 0) ORDER BY id", kind,
                        key, c.balance == B::Open));
    }
    expectBooksAddUp();
}

} // namespace hvn::objlib::test
