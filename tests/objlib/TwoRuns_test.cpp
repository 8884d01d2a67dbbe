// Two application objects on one company file, as two hidden runs at once: neither loses the
// other's field, a reference asked to be new is written once, a name the other made clashes.
#include "CompanyFixture.h"
#include "objlib/store/Db.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"
#include "support/ShortLockStall.h"
#include <sqlite3.h>
#include <functional>

namespace hvn::objlib::test {

class TwoRuns : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        openAnother(other);
        addList(app->Customers(), QStringLiteral("Baker"));
        addItem(QStringLiteral("Widget"), 5);
    }

    // A payment of Baker's through that program, applying the amount to the transaction given;
    // not saved.
    static RecordPtr bakerPayment(AppObject& a, const QString& txnId, double amount)
    {
        TxnManager& m = a.ReceivePayments();
        m.Clear();
        RecordPtr p = m.New();
        p->set(u"CustomerName", QStringLiteral("Baker"));
        p->set(u"TotalAmount", core::Money::fromDouble(amount));
        p->AppliedTo().AddAppliedTo(txnId, core::Money::fromDouble(amount));
        return p;
    }

    std::unique_ptr<AppObject> other;
};

TEST_F(TwoRuns, SavingDifferentFieldsOfOneRecordKeepsBoth)
{
    RecordPtr mine = app->Customers().Find(QStringLiteral("Baker"));
    RecordPtr theirs = other->Customers().Find(QStringLiteral("Baker"));
    ASSERT_TRUE(mine && theirs);
    mine->set(u"Phone", QStringLiteral("555-0100"));
    theirs->set(u"Email", QStringLiteral("b@example.com"));
    theirs->BillAddress().set(u"City", QStringLiteral("York"));
    ASSERT_TRUE(app->Customers().Save(mine));
    ASSERT_TRUE(other->Customers().Save(theirs));
    RecordPtr back = app->Customers().Find(QStringLiteral("Baker"));
    EXPECT_EQ(back->text(u"Phone"), QStringLiteral("555-0100"));
    EXPECT_EQ(back->text(u"Email"), QStringLiteral("b@example.com"));
    EXPECT_EQ(back->BillAddress().text(u"City"), QStringLiteral("York"));
}

// A member set to the value it was read with is no change of ours, so it does not undo what
// the other run saved there meanwhile; the member that is changed is still written.
TEST_F(TwoRuns, ARepeatedValueKeepsTheOtherRunsChange)
{
    RecordPtr first = app->Customers().Find(QStringLiteral("Baker"));
    first->set(u"Phone", QStringLiteral("555-0100"));
    ASSERT_TRUE(app->Customers().Save(first));
    RecordPtr mine = app->Customers().Find(QStringLiteral("Baker"));
    RecordPtr theirs = other->Customers().Find(QStringLiteral("Baker"));
    ASSERT_TRUE(mine && theirs);
    theirs->set(u"Phone", QStringLiteral("555-0199"));
    ASSERT_TRUE(other->Customers().Save(theirs));
    mine->set(u"Phone", QStringLiteral("555-0100"));
    mine->set(u"Email", QStringLiteral("b@example.com"));
    ASSERT_TRUE(app->Customers().Save(mine));
    RecordPtr back = other->Customers().Find(QStringLiteral("Baker"));
    EXPECT_EQ(back->text(u"Phone"), QStringLiteral("555-0199"));
    EXPECT_EQ(back->text(u"Email"), QStringLiteral("b@example.com"));
}

TEST_F(TwoRuns, AReferenceAskedToBeNewIsWrittenOnce)
{
    for (AppObject* a : {app.get(), other.get()}) {
        TxnManager& m = a->Invoices();
        m.setRefMustBeNew(true);
        m.Clear();
        RecordPtr inv = m.New();
        inv->set(u"CustomerName", QStringLiteral("Baker"));
        inv->set(u"RefNumber", QStringLiteral("D-1"));
        inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Widget"));
        const bool ok = m.Save(inv);
        EXPECT_EQ(ok, a == app.get()) << m.Errors().messages().join(u';').toStdString();
        if (!ok) {
            EXPECT_EQ(m.Errors().Item(1).Number, err::RefExists);
        }
    }
    app->Invoices().Clear();
    ASSERT_TRUE(app->Invoices().Query(QStringLiteral("D-1"), QStringLiteral("D-1")));
    EXPECT_EQ(app->Invoices().Count(), 1);
}

TEST_F(TwoRuns, ANameTheOtherRunMadeGetsTheClashText)
{
    // Both check before either writes; the second write meets the first one's record.
    RecordPtr mine = app->Vendors().Add(QStringLiteral("Nova"));
    RecordPtr theirs = other->Customers().Add(QStringLiteral("NOVA"));
    ASSERT_TRUE(app->Vendors().Validate(mine));
    ASSERT_TRUE(other->Customers().Validate(theirs));
    ASSERT_TRUE(app->Vendors().Save(mine));
    EXPECT_FALSE(other->Customers().Save(theirs));
    ASSERT_EQ(other->Customers().Errors().Count(), 1);
    EXPECT_EQ(other->Customers().Errors().Item(1).Message, QStringLiteral("Name specified already exists on file"));
}

// Both find no "Nova" and add it; the second add meets the first one's vendor and takes it, while
// a name another kind of list holds is still a clash.
TEST_F(TwoRuns, AVendorTheOtherRunJustMadeIsTakenNotClashed)
{
    ASSERT_FALSE(app->Vendors().Find(QStringLiteral("Nova")));
    ASSERT_FALSE(other->Vendors().Find(QStringLiteral("Nova")));
    RecordPtr mine = app->Vendors().Add(QStringLiteral("Nova"));
    RecordPtr theirs = other->Vendors().Add(QStringLiteral("NOVA"));
    ASSERT_TRUE(app->Vendors().SaveOrTake(mine));
    ASSERT_TRUE(other->Vendors().SaveOrTake(theirs)) << other->Vendors().Errors().messages().join(u';').toStdString();
    EXPECT_EQ(theirs->ListID(), mine->ListID());
    EXPECT_EQ(theirs->FullName(), QStringLiteral("Nova"));
    ASSERT_TRUE(app->Vendors().QueryAll());
    EXPECT_EQ(app->Vendors().Count(), 1);

    RecordPtr customer = other->Customers().Add(QStringLiteral("Nova"));
    EXPECT_FALSE(other->Customers().SaveOrTake(customer));
    EXPECT_EQ(other->Customers().Errors().Item(1).Message, QStringLiteral("Name specified already exists on file"));
    expectBooksAddUp();
}

TEST_F(TwoRuns, AFileAnotherProgramIsWritingStopsTheRunWithItsReason)
{
    const hvn::test::ShortLockStall shortStall;
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    RecordPtr r = app->Customers().Add(QStringLiteral("Locked Out"));
    EXPECT_FALSE(app->Customers().Save(r));
    ASSERT_GE(app->Customers().Errors().Count(), 1);
    EXPECT_TRUE(app->Customers().Errors().Item(1).Message.contains(u"the company file is in use"))
        << app->Customers().Errors().Item(1).Message.toStdString();
    EXPECT_EQ(app->StopError().number, err::FileInUse);
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// A record read and saved as it was, or with members set to what they held, needs no write,
// so another program's write lock does not stop it; one member set to a new value does.
TEST_F(TwoRuns, ASaveOfARecordLeftAsItWasWritesNothing)
{
    RecordPtr stored = app->Customers().Find(QStringLiteral("Baker"));
    ASSERT_TRUE(stored);
    stored->set(u"Phone", QStringLiteral("555-0100"));
    stored->BillAddress().set(u"City", QStringLiteral("York"));
    ASSERT_TRUE(app->Customers().Save(stored));
    RecordPtr same = app->Customers().Find(QStringLiteral("Baker"));
    RecordPtr repeated = app->Customers().Find(QStringLiteral("Baker"));
    RecordPtr phone = app->Customers().Find(QStringLiteral("Baker"));
    ASSERT_TRUE(same && repeated && phone);
    repeated->set(u"Phone", QStringLiteral("555-0100"));
    repeated->BillAddress().set(u"City", QStringLiteral("York"));
    repeated->setIsActive(true);
    phone->set(u"Phone", QStringLiteral("555-0101"));
    const hvn::test::ShortLockStall shortStall;
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(app->Customers().Save(same)) << app->Customers().Errors().messages().join(u';').toStdString();
    EXPECT_TRUE(app->Customers().Save(repeated)) << app->Customers().Errors().messages().join(u';').toStdString();
    EXPECT_FALSE(app->Customers().Save(phone));
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

TEST_F(TwoRuns, AFullDiskStopsTheRunAndKeepsWhatWasWritten)
{
    Db& db = app->companyFile()->db();
    ASSERT_TRUE(db.exec("PRAGMA max_page_count = 1")); // no room for one more page
    RecordPtr r = app->Customers().Add(QStringLiteral("No Room"));
    r->set(u"Notes", QString(20000, QLatin1Char('n')));
    EXPECT_FALSE(app->Customers().Save(r));
    EXPECT_EQ(app->StopError().number, err::DiskFull);
    EXPECT_NE(app->Customers().Find(QStringLiteral("Baker")), nullptr);
}

TEST_F(TwoRuns, NamesAreMeasuredInCharactersPerLevelWhereLevelsExist)
{
    struct Case {
        const char* name;
        ListManager* list;
        QString value;
        bool accepted;
    };
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const std::vector<Case> cases = {
        {"31 characters with two emoji", &app->Items(), QString(29, QLatin1Char('i')) + emoji + emoji, true},
        {"32 characters", &app->Items(), QString(32, QLatin1Char('i')), false},
        {"a vendor of 50 holding a colon", &app->Vendors(),
         QString(30, QLatin1Char('v')) + QStringLiteral(":") + QString(19, QLatin1Char('w')), false},
        {"a vendor of 41 holding a colon", &app->Vendors(),
         QString(20, QLatin1Char('v')) + QStringLiteral(":") + QString(20, QLatin1Char('w')), true},
        {"a line break", &app->Customers(), QStringLiteral("Two\nLines"), false},
        {"a NUL", &app->Classes(), QStringLiteral("Nul") + QChar(0) + QStringLiteral("x"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordPtr r = c.list->Add(c.value);
        EXPECT_EQ(c.list->Save(r), c.accepted) << c.list->Errors().messages().join(u';').toStdString();
        if (!c.accepted) {
            EXPECT_TRUE(c.list->Errors().Item(1).Message.contains(c.list->def().display))
                << c.list->Errors().Item(1).Message.toStdString();
        }
    }
}

TEST_F(TwoRuns, ANewLevelIsMadeUnderAnInactiveParentAndAStoredRecordSavesDespiteItsInactiveTerms)
{
    RecordPtr parent = addList(app->Customers(), QStringLiteral("Dormant"));
    RecordPtr terms = app->Terms().Add(QStringLiteral("Net 9"));
    ASSERT_TRUE(app->Terms().Save(terms));
    RecordPtr job = app->Customers().Add(QStringLiteral("Job"), true, QStringLiteral("Dormant"));
    job->set(u"TermsName", QStringLiteral("Net 9"));
    ASSERT_TRUE(app->Customers().Save(job));
    parent->setIsActive(false);
    ASSERT_TRUE(app->Customers().Save(parent));
    terms->setIsActive(false);
    ASSERT_TRUE(app->Terms().Save(terms));

    RecordPtr second = app->Customers().Add(QStringLiteral("Job 2"), true, QStringLiteral("Dormant"));
    EXPECT_TRUE(app->Customers().Save(second)) << app->Customers().Errors().messages().join(u';').toStdString();
    RecordPtr again = app->Customers().Find(QStringLiteral("Dormant:Job"));
    ASSERT_NE(again, nullptr);
    again->set(u"Phone", QStringLiteral("1"));
    EXPECT_TRUE(app->Customers().Save(again)) << app->Customers().Errors().messages().join(u';').toStdString();
    again->set(u"TermsName", QStringLiteral("Net 9"));
    EXPECT_FALSE(app->Customers().Save(again)); // a change that names the inactive terms
}

} // namespace hvn::objlib::test

namespace hvn::objlib::test {

// Between two rows of one run, another program changes a customer the run has read: the
// next read sees the change, whatever the change was.
TEST_F(TwoRuns, ARecordTheOtherChangedBetweenTwoReadsIsReadFresh)
{
    struct Case {
        const char* what;
        std::function<void(AppObject&)> change;
        std::function<void(const RecordPtr&)> expect;
    };
    const std::vector<Case> cases{
        {"a member",
         [](AppObject& a) {
        RecordPtr r = a.Customers().Find(QStringLiteral("Baker"));
        r->set(u"Phone", QStringLiteral("555-0199"));
        ASSERT_TRUE(a.Customers().Save(r));
         },
         [](const RecordPtr& r) {
        ASSERT_TRUE(r);
        EXPECT_EQ(r->text(u"Phone"), QStringLiteral("555-0199"));
        }},
        {"made inactive",
         [](AppObject& a) {
        RecordPtr r = a.Customers().Find(QStringLiteral("Baker"));
        r->setIsActive(false);
        ASSERT_TRUE(a.Customers().Save(r));
         },
         [](const RecordPtr& r) {
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->IsActive());
        }},
        {"deleted by hand",
         [this](AppObject&) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, "DELETE FROM list_record WHERE full_name = 'Baker'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
         },
         [](const RecordPtr& r) { EXPECT_FALSE(r); }},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read twice, so the record is surely held from the first read.
        ASSERT_TRUE(app->Customers().Find(QStringLiteral("Baker")));
        (void)app->Customers().Find(QStringLiteral("Baker"));
        c.change(*other);
        c.expect(app->Customers().Find(QStringLiteral("Baker")));
    }
}

// Between two saves of one run, another program changes the item a line names: the next save
// reads the item as it is on file then, not as an earlier save found it. Here the rate a line
// without one takes, on a sale and on a purchase.
TEST_F(TwoRuns, AnItemTheOtherChangedBetweenTwoSavesIsReadFresh)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    struct Case {
        const char* kind;
        double rateBefore;
        const char16_t* member; // of the item, set by the other program
        double value;
        double rateAfter;
    };
    // An item for sales or purchases alone has one price, kept as its sales price, until it
    // is given a cost.
    const Case cases[] = {
        {"Invoice", 5, u"SalesPrice", 7, 7},
        {"Bill", 7, u"PurchaseCost", 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        const auto saveOne = [&m]() -> double {
            m.Clear();
            RecordPtr r = m.New();
            r->set(m.def().entityMember,
                   m.def().entityMember == u"CustomerName" ? QStringLiteral("Baker") : QStringLiteral("Acme"));
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", QStringLiteral("widget"));
            l.set(u"Quantity", 2.0);
            EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
            return r->ItemLines().Item(1)->number(u"Rate");
        };
        EXPECT_EQ(saveOne(), c.rateBefore);
        RecordPtr item = other->Items().Find(QStringLiteral("Widget"));
        ASSERT_TRUE(item);
        item->set(c.member, c.value);
        ASSERT_TRUE(other->Items().Save(item));
        EXPECT_EQ(saveOne(), c.rateAfter);
    }
    expectBooksAddUp();
}

// A transaction is decoded once while its row is unchanged: what is read must still follow
// every change, whoever made it, and a copy changed by its reader must not change the next read.
TEST_F(TwoRuns, ATransactionReadAgainIsAsStoredNow)
{
    TxnManager& invoices = app->Invoices();
    invoices.Clear();
    RecordPtr inv = invoices.New();
    inv->set(u"CustomerName", QStringLiteral("Baker"));
    Line& line = inv->ItemLines().Add();
    line.set(u"ItemName", QStringLiteral("Widget"));
    line.set(u"Quantity", 4.0);
    ASSERT_TRUE(invoices.Save(inv));
    const QString id = inv->TxnID();
    auto pay = [&](AppObject& a, double amount) {
        RecordPtr p = bakerPayment(a, id, amount);
        ASSERT_TRUE(a.ReceivePayments().Save(p)) << a.ReceivePayments().Errors().messages().join(u';').toStdString();
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        double balance;
    };
    const std::vector<Case> cases{
        {"changed by its reader", [&] { invoices.GetByTxnID(id)->put(u"BalanceRemaining", core::Money::fromDouble(1)); },
         20},
        {"paid by this run", [&] { pay(*app, 5); }, 15},
        {"paid by the other run", [&] { pay(*other, 5); }, 10},
        {"paid in a savepoint rolled back",
         [&] {
        Db& db = app->companyFile()->db();
        WriteBatch batch;
        batch.begin(&db);
        {
            Transaction tx(db);
            pay(*app, 5);
            EXPECT_EQ(invoices.GetByTxnID(id)->money(u"BalanceRemaining"), core::Money::fromDouble(5));
        }
        ASSERT_TRUE(batch.commit());
         },
         10},
        {"its line list changed",
         [&] {
        RecordPtr r = invoices.GetByTxnID(id);
        r->ItemLines().Item(1)->set(u"Amount", core::Money::fromDouble(30));
        ASSERT_TRUE(invoices.Save(r)) << invoices.Errors().messages().join(u';').toStdString();
         },
         20},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read twice, so the transaction is surely held from the first read.
        ASSERT_TRUE(invoices.GetByTxnID(id));
        (void)invoices.GetByTxnID(id);
        c.change();
        const RecordPtr back = invoices.GetByTxnID(id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->money(u"BalanceRemaining"), core::Money::fromDouble(c.balance));
        EXPECT_EQ(back->ItemLines().Count(), 1);
    }
}

// A found transaction only looked at is shared, not copied: it reads as the file holds it when
// first looked at, or as the copy Item handed out and its reader changed.
TEST_F(TwoRuns, AFoundTransactionLookedAtReadsAsStoredOrAsChanged)
{
    TxnManager& invoices = app->Invoices();
    invoices.Clear();
    RecordPtr inv = invoices.New();
    inv->set(u"CustomerName", QStringLiteral("Baker"));
    inv->set(u"RefNumber", QStringLiteral("P1"));
    inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Widget"));
    inv->ItemLines().Item(1)->set(u"Quantity", 4.0);
    ASSERT_TRUE(invoices.Save(inv));
    const QString id = inv->TxnID();
    struct Case {
        const char* what;
        std::function<void()> change;
        double balance;
    };
    const std::vector<Case> cases{
        {"as stored", [] {}, 20},
        {"paid by the other run since the query",
         [&] {
        TxnManager& m = other->ReceivePayments();
        m.Clear();
        RecordPtr p = m.New();
        p->set(u"CustomerName", QStringLiteral("Baker"));
        p->set(u"TotalAmount", core::Money::fromDouble(5));
        p->AppliedTo().AddAppliedTo(id, core::Money::fromDouble(5));
        ASSERT_TRUE(m.Save(p)) << m.Errors().messages().join(u';').toStdString();
         },
         15},
        {"changed by the reader of Item", [&] { invoices.Item(1)->put(u"BalanceRemaining", core::Money::fromDouble(1)); },
         1},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        invoices.Clear();
        ASSERT_TRUE(invoices.Query(QStringLiteral("P1"), QStringLiteral("P1")));
        ASSERT_EQ(invoices.Count(), 1);
        c.change();
        const std::shared_ptr<const Record> seen = invoices.Peek(1);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->TxnID(), id);
        EXPECT_EQ(seen->money(u"BalanceRemaining"), core::Money::fromDouble(c.balance));
        const LineList* lines = seen->findLines(QStringLiteral("ItemLines"));
        ASSERT_TRUE(lines);
        EXPECT_EQ(lines->Count(), 1);
        EXPECT_FALSE(invoices.Peek(2));
    }
    invoices.Clear();
}

// A lookup reads the header alone; what reads the transaction whole after it (a reader of its
// lines, a payment applied to it) gets the lines too, and a header is never written back.
TEST_F(TwoRuns, AHeaderReadForALookupIsCompletedAndNeverWrittenBack)
{
    RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget"), QStringLiteral("Widget")});
    inv->set(u"RefNumber", QStringLiteral("H1"));
    ASSERT_TRUE(app->Invoices().Save(inv));
    TxnManager& invoices = app->Invoices();
    const auto lookUp = [&] {
        invoices.Clear();
        EXPECT_TRUE(invoices.Query(QStringLiteral("H1"), QStringLiteral("H1")));
        EXPECT_EQ(invoices.Count(), 1);
        return invoices.PeekHeader(1);
    };
    const auto lineCount = [](const Record& r) {
        const LineList* lines = r.findLines(QStringLiteral("ItemLines"));
        return lines ? lines->Count() : -1;
    };
    const std::shared_ptr<const Record> header = lookUp();
    ASSERT_TRUE(header);
    EXPECT_TRUE(header->withoutLines);
    EXPECT_EQ(header->money(u"BalanceRemaining"), core::Money::fromDouble(20));
    EXPECT_EQ(header->text(u"CustomerName"), QStringLiteral("Baker"));
    Db& db = app->companyFile()->db();
    const RecordPtr copy = header->clone();
    EXPECT_FALSE(TxnStore::update(db, *copy));
    EXPECT_FALSE(TxnStore::updateHeader(db, *copy));
    copy->rowId = 0;
    EXPECT_FALSE(TxnStore::insert(db, *copy));

    // Read whole after the lookup: the same header, with its lines.
    const std::shared_ptr<const Record> whole = invoices.Peek(1);
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->withoutLines);
    EXPECT_EQ(lineCount(*whole), 2);
    EXPECT_EQ(lineCount(*invoices.Item(1)), 2);

    // A payment applied right after a lookup read the header: the invoice keeps its lines.
    ASSERT_TRUE(lookUp());
    TxnManager& payments = app->ReceivePayments();
    payments.Clear();
    RecordPtr p = payments.New();
    p->set(u"CustomerName", QStringLiteral("Baker"));
    p->set(u"TotalAmount", core::Money::fromDouble(5));
    p->AppliedTo().AddAppliedTo(header->TxnID(), core::Money::fromDouble(5));
    ASSERT_TRUE(payments.Save(p)) << payments.Errors().messages().join(u';').toStdString();
    invoices.Clear();
    ASSERT_TRUE(invoices.Query(QStringLiteral("H1"), QStringLiteral("H1")));
    const RecordPtr paid = invoices.Item(1);
    EXPECT_EQ(lineCount(*paid), 2);
    EXPECT_EQ(paid->money(u"BalanceRemaining"), core::Money::fromDouble(15));
    EXPECT_EQ(paid->money(u"Subtotal"), core::Money::fromDouble(20));
    invoices.Clear();
    payments.Clear();
    expectBooksAddUp();
}

// A write rolled back to its savepoint inside an open batch leaves no trace in what is read.
TEST_F(TwoRuns, ARecordTakenBackInsideABatchIsNotReadAgain)
{
    Db& db = app->companyFile()->db();
    WriteBatch batch;
    batch.begin(&db);
    ASSERT_TRUE(batch.open());
    {
        Transaction tx(db);
        ASSERT_TRUE(tx.ok());
        RecordPtr r = app->Customers().Add(QStringLiteral("Passing"));
        ASSERT_TRUE(app->Customers().Save(r)); // nested again, released into tx
        EXPECT_TRUE(app->Customers().Find(QStringLiteral("Passing")));
    } // tx rolls back to its savepoint
    EXPECT_FALSE(app->Customers().Find(QStringLiteral("Passing")));
    RecordPtr kept = app->Customers().Add(QStringLiteral("Staying"));
    ASSERT_TRUE(app->Customers().Save(kept));
    ASSERT_TRUE(batch.commit());
    EXPECT_TRUE(other->Customers().Find(QStringLiteral("Staying")));
    EXPECT_FALSE(other->Customers().Find(QStringLiteral("Passing")));
}

// What a payment reads of what it pays is read once and kept, never past a change: a payment
// the other run saved since this run's lookup and validation is seen by this run's save.
TEST_F(TwoRuns, WhatAPaymentReadsOfTheInvoiceItPaysIsAsStoredNow)
{
    RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget"), QStringLiteral("Widget")});
    inv->set(u"RefNumber", QStringLiteral("P2"));
    ASSERT_TRUE(app->Invoices().Save(inv));
    const QString id = inv->TxnID();
    TxnManager& invoices = app->Invoices();
    const auto lookUp = [&] {
        invoices.Clear();
        EXPECT_TRUE(invoices.Query(QStringLiteral("P2"), QStringLiteral("P2")));
        EXPECT_EQ(invoices.Count(), 1);
        std::optional<PaidHeader> h = invoices.PeekPaid(1);
        invoices.Clear();
        return h;
    };
    const auto payment = [&](AppObject& a, double amount) { return bakerPayment(a, id, amount); };
    std::optional<PaidHeader> seen = lookUp();
    ASSERT_TRUE(seen);
    EXPECT_EQ(TxnStore::txnId(seen->id), id);
    EXPECT_EQ(seen->ref, QStringLiteral("P2"));
    EXPECT_EQ(seen->party, QStringLiteral("Baker"));
    EXPECT_EQ(seen->balance, core::Money::fromDouble(20));
    EXPECT_FALSE(seen->isPaid);

    RecordPtr mine = payment(*app, 15);
    ASSERT_TRUE(app->ReceivePayments().Validate(mine));
    RecordPtr theirs = payment(*other, 10);
    ASSERT_TRUE(other->ReceivePayments().Save(theirs))
        << other->ReceivePayments().Errors().messages().join(u';').toStdString();
    EXPECT_FALSE(app->ReceivePayments().Save(mine));
    EXPECT_EQ(app->ReceivePayments().Errors().Item(1).Message,
              QStringLiteral("The amount applied to Invoice \"P2\" (15.00) is more than its open balance (10.00)"));

    RecordPtr rest = payment(*app, 10);
    ASSERT_TRUE(app->ReceivePayments().Save(rest)) << app->ReceivePayments().Errors().messages().join(u';').toStdString();
    seen = lookUp();
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->balance, core::Money());
    EXPECT_TRUE(seen->isPaid);
    const RecordPtr paid = invoices.GetByTxnID(id);
    ASSERT_TRUE(paid);
    EXPECT_EQ(paid->money(u"BalanceRemaining"), core::Money());
    EXPECT_EQ(paid->money(u"AppliedAmount"), core::Money::fromDouble(20));
    EXPECT_TRUE(paid->flag(u"IsPaid"));
    EXPECT_EQ(paid->ItemLines().Count(), 2);
    app->ReceivePayments().Clear();
    other->ReceivePayments().Clear();
    expectBooksAddUp();
}

} // namespace hvn::objlib::test

namespace hvn::objlib::test {

// A lookup by reference is answered again from what the connection read while nothing it shows
// changed those rows: after every kind of write, by either run, it finds what the file holds.
TEST_F(TwoRuns, AReferenceLookedUpAgainFindsWhatIsOnFileNow)
{
    const auto saved = [this](AppObject& a, const QString& ref) {
        TxnManager& m = a.Invoices();
        m.Clear();
        RecordPtr inv = m.New();
        inv->set(u"CustomerName", QStringLiteral("Baker"));
        inv->set(u"RefNumber", ref);
        inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Widget"));
        inv->ItemLines().Item(1)->set(u"Quantity", 4.0);
        EXPECT_TRUE(m.Save(inv)) << m.Errors().messages().join(u';').toStdString();
        return inv->TxnID();
    };
    const auto pay = [](AppObject& a, const QString& id, double amount) {
        RecordPtr p = bakerPayment(a, id, amount);
        ASSERT_TRUE(a.ReceivePayments().Save(p)) << a.ReceivePayments().Errors().messages().join(u';').toStdString();
    };
    using Found = std::vector<std::pair<qint64, qint64>>; // id, balance in units
    const auto lookUp = [this] {
        TxnManager& m = app->Invoices();
        m.Clear();
        EXPECT_TRUE(m.Query(QStringLiteral("R1"), QStringLiteral("R1"), false, 0, TxnManager::OpenOnly));
        Found out;
        for (int k = 1; k <= m.Count(); ++k)
            if (const std::optional<PaidHeader> h = m.PeekPaid(k))
                out.emplace_back(h->id, h->balance.units());
        m.Clear();
        return out;
    };
    const auto onFile = [this] {
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open(path().toUtf8().constData(), &h), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT id, balance FROM txn WHERE kind = 'Invoice' AND ref_number = 'R1' AND balance > 0 "
                           "ORDER BY id",
                           -1, &s, nullptr);
        Found out;
        while (sqlite3_step(s) == SQLITE_ROW)
            out.emplace_back(sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 1));
        sqlite3_finalize(s);
        sqlite3_close(h);
        return out;
    };
    const QString first = saved(*app, QStringLiteral("R1"));
    const QString renumbered = saved(*app, QStringLiteral("R2"));
    Db& db = app->companyFile()->db();
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"another of the reference saved by this run", [&] { (void)saved(*app, QStringLiteral("R1")); }},
        {"another saved by the other run", [&] { (void)saved(*other, QStringLiteral("R1")); }},
        {"one of another reference saved", [&] { (void)saved(*app, QStringLiteral("R3")); }},
        {"partly paid by this run", [&] { pay(*app, first, 5); }},
        {"partly paid by the other run", [&] { pay(*other, first, 5); }},
        {"paid in full", [&] { pay(*app, first, 10); }},
        {"one of another reference given this one",
         [&] {
        RecordPtr r = app->Invoices().GetByTxnID(renumbered);
        r->set(u"RefNumber", QStringLiteral("R1"));
        ASSERT_TRUE(app->Invoices().Save(r)) << app->Invoices().Errors().messages().join(u';').toStdString();
         }},
        {"written and deleted by hand on this connection",
         [&] {
        ASSERT_TRUE(db.exec("INSERT INTO txn (kind, ref_number, entity, txn_date, data, balance) "
                            "SELECT kind, ref_number, entity, txn_date, data, balance FROM txn "
                            "WHERE kind = 'Invoice' AND ref_number = 'R1' AND balance > 0 LIMIT 1"));
        const Found withCopy = lookUp();
        EXPECT_EQ(withCopy, onFile());
        ASSERT_FALSE(withCopy.empty());
        EXPECT_EQ(withCopy.back().first, db.lastInsertId());
        ASSERT_TRUE(db.exec("DELETE FROM txn WHERE id = (SELECT max(id) FROM txn)"));
         }},
        {"saved in a savepoint rolled back",
         [&] {
        WriteBatch batch;
        batch.begin(&db);
        {
            Transaction tx(db);
            const QString id = saved(*app, QStringLiteral("R1"));
            const Found inside = lookUp();
            ASSERT_FALSE(inside.empty());
            EXPECT_EQ(inside.back().first, TxnStore::rowOf(id));
        }
        ASSERT_TRUE(batch.commit());
         }},
        {"deleted",
         [&] {
        const QString id = saved(*app, QStringLiteral("R1"));
        (void)lookUp();
        ASSERT_TRUE(app->Invoices().Delete(id));
         }},
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Looked up twice, so the rows are surely held from the first lookup.
        (void)lookUp();
        EXPECT_EQ(lookUp(), onFile());
        c.change();
        EXPECT_EQ(lookUp(), onFile());
    }
    expectBooksAddUp();
}

} // namespace hvn::objlib::test
