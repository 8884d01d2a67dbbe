// The books check on a file whose books add up, and on copies broken on purpose one rule at a
// time by writing a stored transaction directly, as no Save would.
#include "CompanyFixture.h"
#include "objlib/check/BooksCheck.h"
#include "objlib/check/BooksHome.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <limits>

namespace hvn::objlib::test {

namespace {

using core::Money;
using namespace Qt::StringLiterals;

// Turns a literal such as 2.5 or 36.5 into Money, so the figures below can be written as plain
// numbers.
Money booksMoney(double d)
{
    return Money::fromDouble(d);
}

// The manager's messages on one line, shown when a save that should succeed is refused.
QString booksErrors(TxnManager& m)
{
    return m.Errors().messages().join(u';');
}

} // namespace

// One transaction of each kind the rules reach, saved as the library keeps them.
class BooksCheck : public CompanyFixture {
protected:
    // The order of the saves matters: a linked line or an applied payment needs the TxnID of a
    // transaction already saved. The broken-rule test calls this again before each case and so
    // replaces every record handle.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addItem(QStringLiteral("Widget"), 10);
        addItem(QStringLiteral("Gadget"), 4);

        // Rates come from the items, Widget at 10 and Gadget at 4. The invoice is 3 x 10 + 1 x 4 =
        // 34.00 plus 2.50 tax, 36.50 in all, and fills 3 of the 5 Widgets ordered.
        order = save(app->SalesOrders(), u"SO-1"_s, {{u"Widget"_s, 5}});
        invoice = save(app->Invoices(), u"INV-1"_s, {{u"Widget"_s, 3}, {u"Gadget"_s, 1}}, order, 2.5);
        charge = saveCharge();
        // 20 + 8 = 28.00 of the 30.00 is applied, so 2.00 stays unused. The invoice keeps 16.50
        // open and the charge 4.00.
        payment = savePayment(app->ReceivePayments(), u"CustomerName", u"Baker"_s, {{invoice, 20}, {charge, 8}}, 30);
        // The bill's 4 and the receipt's 6 together fill the 10 ordered, so taking either away
        // shows up on the order line. The bill is 4 x 10 = 40.00, of which 15.00 is paid, leaving
        // 25.00 open.
        po = save(app->PurchaseOrders(), u"PO-1"_s, {{u"Widget"_s, 10}});
        bill = save(app->Bills(), u"B-1"_s, {{u"Widget"_s, 4}}, po);
        receipt = save(app->ItemReceipts(), u"R-1"_s, {{u"Widget"_s, 6}}, po);
        billPayment = savePayment(app->BillPayments(), u"PayeeName", u"Acme"_s, {{bill, 15}}, 15);
        journal = saveJournal();
    }

    // A sale for Baker or a purchase from Acme; the widget lines link to the order given.
    RecordPtr save(TxnManager& m, const QString& ref, const std::vector<std::pair<QString, double>>& lines,
                   const RecordPtr& linkTo = {}, double tax = 0)
    {
        m.Clear();
        RecordPtr r = m.New();
        // The kind's own definition names its party member, so one helper serves both sales and
        // purchases.
        const QString& party = m.def().entityMember;
        r->set(party, party == u"CustomerName" ? u"Baker"_s : u"Acme"_s);
        r->set(u"RefNumber", ref);
        if (tax != 0)
            r->set(u"SalesTaxTotal", booksMoney(tax));
        for (const auto& [item, qty] : lines) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", item);
            l.set(u"Quantity", qty);
            // The link names the order but not its line. The save finds the order's Widget line by
            // itself, which is why the filled quantities come out at 3 and 10. Gadget lines stay
            // unlinked, as no order here has one.
            if (linkTo && item == u"Widget")
                l.set(u"LinkTxnID", linkTo->TxnID());
        }
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. A refused save is reported and the record is still handed back.
        EXPECT_TRUE(m.Save(r)) << booksErrors(m).toStdString();
        return r;
    }

    // A statement charge holds its item and quantity in the header instead of in lines, so the
    // general helper above does not fit it. 3 Gadgets at 4 make 12.00.
    RecordPtr saveCharge()
    {
        TxnManager& m = app->StatementCharges();
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"CustomerName", u"Baker"_s);
        r->set(u"ItemName", u"Gadget"_s);
        r->set(u"Quantity", 3.0);
        r->set(u"RefNumber", u"SC-1"_s);
        EXPECT_TRUE(m.Save(r)) << booksErrors(m).toStdString();
        return r;
    }

    // Serves customer payments and bill payments alike: the caller names the party member, and
    // members that only one kind may have are set after asking the shape. The applied amounts may
    // add up to less than the total.
    RecordPtr savePayment(TxnManager& m, const char16_t* party, const QString& name,
                          const std::vector<std::pair<RecordPtr, double>>& applied, double total)
    {
        m.Clear();
        RecordPtr r = m.New();
        r->set(party, name);
        r->set(u"RefNumber", u"P-1"_s);
        // The expected messages name the customer payment by this number, "101", and the bill
        // payment by its reference, "P-1".
        if (r->shape().indexOf(u"CheckNumber") >= 0)
            r->set(u"CheckNumber", u"101"_s);
        if (r->shape().indexOf(u"PaymentKind") >= 0) {
            r->set(u"PaymentKind", 1);
            r->set(u"BankAccountName", u"Checking"_s);
        }
        r->set(u"TotalAmount", booksMoney(total));
        // Targets are named by TxnID, so each must have been saved before.
        for (const auto& [target, amount] : applied)
            r->AppliedTo().AddAppliedTo(target->TxnID(), booksMoney(amount));
        EXPECT_TRUE(m.Save(r)) << booksErrors(m).toStdString();
        return r;
    }

    // One debit of 100 against credits of 60 and 40. A broken case lowers the third line to 30,
    // which leaves credits of 90.00.
    RecordPtr saveJournal()
    {
        TxnManager& m = app->JournalEntries();
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"RefNumber", u"J-1"_s);
        r->JournalLines().AddJournalLine(u"Checking"_s, booksMoney(100), true);
        r->JournalLines().AddJournalLine(u"Sales"_s, booksMoney(60), false);
        r->JournalLines().AddJournalLine(u"Sales"_s, booksMoney(40), false);
        EXPECT_TRUE(m.Save(r)) << booksErrors(m).toStdString();
        return r;
    }

    // Asked through app each time, because app can be replaced or reset during a test. It can't be
    // used once app has been reset.
    Db& db() { return app->companyFile()->db(); }

    // The stored copy of a saved transaction, changed by fn and written back as it is.
    template <class Fn>
    void rewrite(const RecordPtr& saved, Fn fn)
    {
        const TxnKindDef& def = *saved->txnDef();
        // Loads a fresh copy by row id, since the record in hand may be older than the file: a
        // later payment or receipt changes what is stored. The transaction must still be on file.
        RecordPtr stored = TxnStore::load(db(), def, *TxnStore::byId(db(), def.kind, saved->rowId));
        fn(*stored);
        // Writing through the store goes around the manager's Save, so totals, balances and filled
        // quantities are not worked out again and the break stays in the file. On failure the
        // assertion leaves this function but not the calling test.
        ASSERT_TRUE(TxnStore::update(db(), *stored));
    }

    // Handles from the latest set-up. The cases use them for TxnIDs, row ids and kinds, and not
    // for current balances.
    RecordPtr order, invoice, charge, payment, po, bill, receipt, billPayment, journal;
};

// The unbroken baseline for the cases below. The balance is read from the file, as the payment was
// saved after the invoice: 36.50 less 20.00 leaves 16.50.
TEST_F(BooksCheck, BooksSavedThroughTheLibraryAddUp)
{
    EXPECT_EQ(checkBooks(*app->companyFile()), QStringList());
    // What the rules see: part of each balance paid, order lines partly filled.
    EXPECT_EQ(TxnStore::load(db(), *invoice->txnDef(), *TxnStore::byId(db(), u"Invoice"_s, invoice->rowId))
                  ->money(u"BalanceRemaining"),
              booksMoney(36.5 - 20));
}

// The whole list of problems is compared, so a break that also upsets a second transaction must
// list both reports, and any report beyond those expected fails the case.
TEST_F(BooksCheck, EachBrokenRuleIsReportedNamingTheTransaction)
{
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        QStringList expected;
    };
    // These names are built once from the first set-up's TxnIDs, while each case sets up again.
    // The comparison therefore relies on the same saves in the same order giving the same ids.
    const QString inv = u"Invoice \"INV-1\" ("_s + invoice->TxnID() + u')';
    const QString so = u"Sales Order \"SO-1\" ("_s + order->TxnID() + u')';
    const QString pay = u"Receive Payment \"101\" ("_s + payment->TxnID() + u')';
    const QString bp = u"Bill Payment \"P-1\" ("_s + billPayment->TxnID() + u')';
    const QString poName = u"Purchase Order \"PO-1\" ("_s + po->TxnID() + u')';
    // The lambdas read the record members when they run, so they see the records of their own
    // case. Two cases expect two reports. A line linked to TL999 is wrong itself and leaves the
    // order line with 0 linked against 3 filled. A payment amount set to 0.00 no longer makes up
    // the 15.00 paid, and leaves the bill open at 25.00 where 40.00 is now expected.
    const std::vector<Case> cases = {
        {"a payment applied to a transaction no longer on file",
         [&] { ASSERT_TRUE(TxnStore::remove(db(), charge->rowId)); },
         {pay + u": applied to "_s + charge->TxnID() + u", which is not a transaction on file"_s}},
        {"a line linked to an order no longer on file",
         [&] { ASSERT_TRUE(TxnStore::remove(db(), order->rowId)); },
         {inv + u" ItemLines 1: linked to "_s + order->TxnID() + u", which is not a transaction on file"_s}},
        {"a line linked to an order line the order does not have",
         [&] { rewrite(invoice, [](Record& r) { r.ItemLines().Item(1)->put(u"LinkTxnLineID", u"TL999"_s); }); },
         {inv + u" ItemLines 1: linked to line TL999 of "_s + so + u", which it does not have"_s,
          so + u" line 1: its filled quantity 3 is not the 0 linked to it"_s}},
        {"an invoice line whose amount is not in its total",
         [&] { rewrite(invoice, [](Record& r) { r.ItemLines().Item(2)->put(u"Amount", booksMoney(5)); }); },
         {inv + u": its total 36.50 (subtotal 34.00) is not its lines 35.00 plus tax 2.50"_s}},
        {"tax left out of a total",
         [&] { rewrite(invoice, [](Record& r) { r.put(u"SalesTaxTotal", booksMoney(0)); }); },
         {inv + u": its total 36.50 (subtotal 34.00) is not its lines 34.00 plus tax 0.00"_s}},
        {"a journal entry whose credits are not its debits",
         [&] { rewrite(journal, [](Record& r) { r.JournalLines().Item(3)->put(u"Amount", booksMoney(30)); }); },
         {u"Journal Entry \"J-1\" ("_s + journal->TxnID() + u"): its debits 100.00 are not its credits 90.00"_s}},
        {"an invoice balance not its total less its payment",
         [&] { rewrite(invoice, [](Record& r) { r.put(u"BalanceRemaining", booksMoney(36.5)); }); },
         {inv + u": its open balance 36.50 is not its total 36.50 less 20.00 applied"_s}},
        {"a statement charge balance not its total less its payment",
         [&] { rewrite(charge, [](Record& r) { r.put(u"BalanceRemaining", booksMoney(0)); }); },
         {u"Statement Charge \"SC-1\" ("_s + charge->TxnID()
          + u"): its open balance 0.00 is not its total 12.00 less 8.00 applied"_s}},
        {"a bill whose payment no longer applies to it",
         [&] { rewrite(billPayment, [](Record& r) { r.AppliedTo().Item(1)->put(u"PaymentAmount", booksMoney(0)); }); },
         {bp + u": applied 0.00 plus unused 0.00 is not its total 15.00"_s,
          u"Bill \"B-1\" ("_s + bill->TxnID() + u"): its open balance 25.00 is not its total 40.00 less 0.00 applied"_s}},
        {"a sales order line filled beyond what links to it",
         [&] { rewrite(order, [](Record& r) { r.ItemLines().Item(1)->put(u"FilledQuantity", 5.0); }); },
         {so + u" line 1: its filled quantity 5 is not the 3 linked to it"_s}},
        {"a purchase order line missing a receipt",
         [&] { ASSERT_TRUE(TxnStore::remove(db(), receipt->rowId)); },
         {poName + u" line 1: its filled quantity 10 is not the 4 linked to it"_s}},
        {"a payment whose unused amount is not what it left",
         [&] { rewrite(payment, [](Record& r) { r.put(u"UnusedPayment", booksMoney(0)); }); },
         {pay + u": applied 28.00 plus unused 0.00 is not its total 30.00"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from whole books again, so one case's damage can't reach the next. It has to come
        // before breakIt, which works on the new records.
        SetUp();
        c.breakIt();
        EXPECT_EQ(checkBooks(*app->companyFile()), c.expected);
    }
}

// The check's own home-total rule: the total times the rate as written, rounded once to cents,
// half away from zero.
TEST(BooksHomeRule, AHomeTotalIsTheTotalAtItsRateRoundedOnce)
{
    // An empty home means that no home total can be given at that rate.
    struct Case {
        const char* amount;
        double rate;
        std::optional<const char*> home;
    };
    // 0.05 x 0.5 = 0.025 goes to 0.03, and its negative to -0.03, away from zero. 3.3333 x 3 =
    // 9.9999 gives 10.00, whereas rounding the amount to cents first would give 9.99. Ten times
    // the top of the money range has no result, nor has an infinite rate.
    const Case cases[] = {
        {"10.00", 1.1, "11.00"},
        {"0.05", 0.5, "0.03"},
        {"-0.05", 0.5, "-0.03"},
        {"100.00", 1.23456789, "123.46"},
        {"1.00", 1e-7, "0.00"},
        {"3.3333", 3, "10.00"},
        {"99999999999999.99", 10, std::nullopt},
        {"1.00", std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.amount << " at " << c.rate);
        const auto got = BooksHome::atRate(*Money::parse(QString::fromLatin1(c.amount)), c.rate);
        // Fatal, so that the comparison below never reads an expected value that is absent.
        ASSERT_EQ(got.has_value(), c.home.has_value());
        if (got) {
            EXPECT_EQ(got->toString(2), QString::fromLatin1(*c.home));
        }
    }
}

// A file that can't be found makes the call itself fail, with the reason in error rather than in
// problems. The second call shows that the same fixture's real path is accepted.
TEST_F(BooksCheck, AFileThatIsNotThereIsNotChecked)
{
    QStringList problems;
    QString error;
    EXPECT_FALSE(checkBooksAt(path() + u".missing"_s, &problems, &error));
    EXPECT_TRUE(error.contains(u"could not be found")) << error.toStdString();
    EXPECT_TRUE(checkBooksAt(path(), &problems, &error)) << error.toStdString();
    EXPECT_EQ(problems, QStringList());
}

// The check writes nothing and leaves nothing beside the file: the file keeps its bytes, and one
// of an earlier form is said to need bringing up to date instead of being brought up to date.
TEST_F(BooksCheck, TheCheckLeavesTheFileAsItIs)
{
    struct Case {
        const char* form;
        const char* sql;
        QString error; // empty when the file is checked
    };
    // The cases share one file and run in this order: SELECT 1 leaves it as saved, and the UPDATE
    // then changes its format mark for good. The %1 takes the file's path when the texts are
    // compared.
    const std::vector<Case> cases{
        {"as saved", "SELECT 1", {}},
        {"of an earlier form", "UPDATE meta SET value = 'hvn-company-3' WHERE key = 'format'",
         u"The company file %1 is of an earlier form and needs to be brought up to date first "
         "(companyfile open does it)"_s},
    };
    app.reset(); // the last connection's close folds the log into the file
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        // Runs before the bytes are read, so the change made for the case is part of what the
        // check must leave alone.
        ASSERT_TRUE(execSql(c.sql));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QStringList problems;
        QString error;
        // The check must refuse exactly when the case expects an error text, and a refusal still
        // lists no problems.
        EXPECT_EQ(checkBooksAt(path(), &problems, &error), c.error.isEmpty()) << error.toStdString();
        EXPECT_EQ(error, c.error.arg(path()));
        EXPECT_EQ(problems, QStringList());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared inside EXPECT_TRUE so that a mismatch does not print the bytes of both files.
        EXPECT_TRUE(file.readAll() == before);
        // The names SQLite gives its write-ahead log, the shared memory that goes with it, and its
        // rollback journal.
        for (const QString& beside : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
            EXPECT_FALSE(QFileInfo::exists(path() + beside)) << beside.toStdString();
    }
}

// The check reads a line's unit and its tax as the line kept them: a US file with units on, a
// Widget counted by the Count set and taxable, a Kit of 2 Widgets and 1 hour of Labor (not
// taxable), sold to Baker, who pays the 7.25% of Sales Tax.
class KeptBasis : public CompanyFixture {
protected:
    // Opens its own company in place of the base set-up, because units must be switched on in the
    // facts the file is opened with. Customer, vendor and items come before the transactions that
    // name them.
    void SetUp() override
    {
        CompanyFileFacts facts;
        facts.prefs.UnitOfMeasureOn = true;
        open(facts);
        RecordPtr baker = app->Customers().Add(u"Baker"_s);
        baker->set(u"SalesTaxCodeName", u"Tax"_s);
        baker->set(u"SalesTaxItemName", u"Sales Tax"_s);
        ASSERT_TRUE(app->Customers().Save(baker));
        addList(app->Vendors(), u"Acme"_s);
        RecordPtr widget = app->Items().AddInventory(u"Widget"_s, u"Sales"_s, u"Cost of Goods Sold"_s, u"Inventory Asset"_s,
                                                     {}, 1, {}, 3, {}, 0, {});
        widget->set(u"SalesTaxCodeName", u"Tax"_s);
        widget->set(u"UnitOfMeasureSetName", u"Count"_s);
        ASSERT_TRUE(app->Items().Save(widget)) << app->Items().Errors().messages().join(u';').toStdString();
        RecordPtr labor = addItem(u"Labor"_s, 45);
        // Makes Labor not taxable, so that the Widget is the Kit's one taxable member.
        setRecord(app->Items(), u"Labor"_s, u"SalesTaxCodeName", u"Non"_s);
        RecordPtr kit = app->Items().AddGroup(u"Kit"_s, {});
        kit->ComponentLines().AddComponent(2, u"Widget"_s);
        kit->ComponentLines().AddComponent(1, u"Labor"_s);
        ASSERT_TRUE(app->Items().Save(kit)) << app->Items().Errors().messages().join(u';').toStdString();
        bill = line(app->Bills(), u"B-1"_s, u"Widget"_s, 1, u"Dozen"_s);
        // 6 x 12 = 72.00, taxed at 7.25% to 5.22, the figure the messages below quote. No tax code
        // is given on the line, yet the saved line is kept at the item's code, Tax.
        sale = line(app->Invoices(), u"I-1"_s, u"Widget"_s, 6, u"Each"_s);
        kitSale = line(app->Invoices(), u"I-2"_s, u"Kit"_s, 1, {}, u"Tax"_s, 40);
        // Confirms that the books add up before a case changes them, so whatever is reported later
        // comes from that change.
        expectBooksAddUp();
    }

    // Saves a transaction with a single item line. An empty unit or code is left unset rather than
    // stored as an empty text, and the rate is 12 unless one is given.
    RecordPtr line(TxnManager& m, const QString& ref, const QString& item, double quantity, const QString& unit,
                   const QString& code = {}, std::optional<double> rate = {})
    {
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, m.def().entityMember == u"CustomerName" ? u"Baker"_s : u"Acme"_s);
        r->set(u"RefNumber", ref);
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", item);
        l.set(u"Quantity", quantity);
        if (!unit.isEmpty())
            l.set(u"UnitOfMeasure", unit);
        if (!code.isEmpty())
            l.set(u"SalesTaxCodeName", code);
        l.set(u"Rate", rate.value_or(12));
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        return r;
    }

    // Changes the first item line alone. The header keeps its old totals, which some cases rely
    // on.
    template <class Fn>
    void rewrite(const RecordPtr& saved, Fn fn)
    {
        rewriteWhole(saved, [&](Record& r) { fn(*r.ItemLines().Item(1)); });
    }

    // Hands over the whole stored transaction, for cases that must change header and line
    // together. It writes through the store, so nothing is worked out again.
    template <class Fn>
    void rewriteWhole(const RecordPtr& saved, Fn fn)
    {
        Db& db = app->companyFile()->db();
        const TxnKindDef& def = *saved->txnDef();
        RecordPtr stored = TxnStore::load(db, def, *TxnStore::byId(db, def.kind, saved->rowId));
        fn(*stored);
        ASSERT_TRUE(TxnStore::update(db, *stored));
    }

    RecordPtr bill, sale, kitSale;
};

// What a line kept at its save counts, not what its item or tax item says today. The cases change
// one side or the other and compare the full list of problems.
TEST_F(KeptBasis, TheCheckReadsUnitsAndTaxAsTheLinesKeptThem)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList expected;
    };
    const QString b1 = u"Bill \"B-1\" line 1"_s;
    const QString i1 = u"Invoice \"I-1\" ("_s + sale->TxnID() + u") ItemLines 1"_s;
    const QString i2 = u"Invoice \"I-2\" ("_s + kitSale->TxnID() + u") ItemLines 1"_s;
    // Builds a change that makes the sale untaxed yet consistent: line rate 0, no tax total, and
    // total and balance both down from 77.22 to the 72.00 subtotal. The sum rules then hold and
    // only the customer's code is left to judge by. That code is captured by value because the
    // returned function outlives the call.
    const auto untaxedAs = [](const QString& customerCode) {
        return [customerCode](Record& r) {
            r.ItemLines().Item(1)->put(u"LineTaxRate", 0.0);
            r.put(u"SalesTaxTotal", Value());
            r.put(u"TotalAmount", r.money(u"Subtotal"));
            r.put(u"BalanceRemaining", r.money(u"Subtotal"));
            r.put(u"CustomerSalesTaxCodeName", customerCode.isEmpty() ? Value() : Value(customerCode));
        };
    };
    // Sets both the line's own code and the code its tax was worked at, so the two agree. Changing
    // just the first is a problem of its own, as a case on the Kit shows.
    const auto toNon = [](Line& l) {
        l.put(u"SalesTaxCodeName", u"Non"_s);
        l.put(u"LineTaxCodeName", u"Non"_s);
    };
    // Moving the Widget to another unit set or changing the tax rate after the save reports
    // nothing, because the lines kept their own unit and rate. Once the kept unit is blanked, the
    // check has to turn to the item's present set.
    const std::vector<Case> cases = {
        {"as saved", [] {}, {}},
        {"the Widget put in another unit set after the save",
         [&] { setRecord(app->Items(), u"Widget"_s, u"UnitOfMeasureSetName", u"Weight"_s); }, {}},
        {"the sales-tax item's rate changed since", [&] { setRecord(app->Items(), u"Sales Tax"_s, u"TaxRate", 9.0); }, {}},
        {"a line of an earlier form, its unit now in no set of its item",
         [&] {
             // Both steps are needed. With the kept unit still there the item's new set would not
             // matter, and with the item still in Count the Dozen could be looked up, as two other
             // cases show.
             rewrite(bill, [](Line& l) {
                 l.put(u"StockUnit", Value());
                 l.put(u"StockUnitRatio", Value());
             });
             setRecord(app->Items(), u"Widget"_s, u"UnitOfMeasureSetName", u"Weight"_s);
         },
         {b1 + u": its unit \"Dozen\" is in no unit set of the item \"Widget\", so what it moved cannot be worked out"_s}},
        {"a line of an earlier form, its unit in its item's set",
         [&] {
             rewrite(bill, [](Line& l) {
                 l.put(u"StockUnit", Value());
                 l.put(u"StockUnitRatio", Value());
             });
         },
         {}},
        {"a line kept as Non with its tax left", [&] { rewrite(sale, toNon); },
         {i1 + u": it is kept at Non, which is not taxable, but taxed at 7.25%"_s}},
        {"a line kept as Non without tax",
         [&] {
             // The line now agrees with itself, Non and 0%, but the header still holds the old
             // 5.22 where the lines give 0.00, so the report is about the transaction and not the
             // line.
             rewrite(sale, [&](Line& l) {
                 toNon(l);
                 l.put(u"LineTaxRate", 0.0);
             });
         },
         {u"Invoice \"I-1\" ("_s + sale->TxnID() + u"): its tax (SalesTaxTotal 5.22, Tax1Total 0.00, Tax2Total 0.00) is not what its lines give at their "
                                        "rates (SalesTaxTotal 0.00, Tax1Total 0.00, Tax2Total 0.00)"_s}},
        // Its line left untaxed and its total with it, so the figures add up: only the
        // customer's code kept with the sale may say so.
        {"a taxable line left untaxed though its customer's code is taxable",
         [&] { rewriteWhole(sale, untaxedAs(u"Tax"_s)); },
         {i1 + u": it is kept at Tax, which is taxable, but left untaxed, though its customer's code Tax is taxable too"_s}},
        {"a taxable line left untaxed, its customer kept without a code", [&] { rewriteWhole(sale, untaxedAs({})); },
         {i1 + u": it is kept at Tax, which is taxable, but left untaxed, though its customer has no code that is not"_s}},
        {"a taxable line left untaxed as its customer's code Non says", [&] { rewriteWhole(sale, untaxedAs(u"Non"_s)); },
         {}},
        {"a group line's own code changed since", [&] { rewrite(kitSale, [](Line& l) { l.put(u"SalesTaxCodeName", u"Non"_s); }); },
         {i2 + u": its tax code Non is not the Tax its tax was worked at"_s}},
        {"a group line's kept code changed with it", [&] { rewrite(kitSale, toNon); },
         {i2 + u": its tax code Non is not the Tax its member \"Widget\" was taxed at"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Builds a new company for each case. As above, the expected texts hold the TxnIDs of the
        // first set-up, so the ids must come out the same.
        SetUp();
        c.change();
        QStringList problems;
        // The exit code is 0 when nothing is reported and 1 when there are problems.
        EXPECT_EQ(checkExit(&problems), c.expected.isEmpty() ? 0 : 1);
        EXPECT_EQ(problems, c.expected);
    }
}

// A run that holds the file while the check reads it keeps its log; once it lets go, nothing of
// either is left beside the file.
TEST_F(BooksCheck, TheCheckBesideARunThatHoldsTheFileLeavesNothingOnceBothEnd)
{
    // Closes the fixture's own connection first, so that holder is the one run that has the file
    // open.
    app.reset();
    Db holder;
    ASSERT_TRUE(holder.open(path(), false));
    // Sets the value to itself: the content stays the same, but it is still a write, and so brings
    // the log into being. The next line makes sure of that, as the test would prove nothing
    // without a log.
    ASSERT_TRUE(holder.exec("UPDATE meta SET value = value WHERE key = 'format'"));
    ASSERT_TRUE(QFileInfo::exists(path() + u"-wal"_s));
    QStringList problems;
    QString error;
    // Runs while holder is still open, so the check reads beside a live log and must neither fail
    // nor report a problem.
    EXPECT_TRUE(checkBooksAt(path(), &problems, &error)) << error.toStdString();
    EXPECT_EQ(problems, QStringList());
    // Has to come before the look at the files beside, because SQLite removes the log when the
    // last connection closes.
    holder.close();
    for (const QString& beside : {u"-wal"_s, u"-shm"_s, u"-journal"_s})
        EXPECT_FALSE(QFileInfo::exists(path() + beside)) << beside.toStdString();
}

} // namespace hvn::objlib::test
