/*
 * Tests how a company's transaction managers save, validate, replace and read back records. The
 * tests fill in a record, pass it through a manager, then check the record itself, the manager's
 * error list or a copy fetched again by its TxnID. Managers keep records and errors between calls,
 * so several steps depend on what was cleared or saved before them. Names given in a transaction
 * must match entries in the company's lists, which is why the fixture adds a customer and two
 * items first.
 */
#include "CompanyFixture.h"
#include "objlib/Listing.h"
#include <QCryptographicHash>
#include <QFile>

namespace hvn::objlib::test {

namespace {

// Hashes the bytes of the main file followed by those of its "-wal" companion, because a write can
// land in a write-ahead log while the main file stays the same.
QByteArray fileState(const QString& path)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const QString& p : {path, path + QStringLiteral("-wal")}) {
        QFile f(p);
        // A file that can't be opened adds nothing, so an absent log gives the same hash as an
        // empty one.
        if (f.open(QIODevice::ReadOnly))
            h.addData(f.readAll());
    }
    return h.result();
}

} // namespace

class Transactions : public CompanyFixture {
protected:
    void SetUp() override
    {
        // The base must run first, since the lines below already use app.
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Baker"));
        addItem(QStringLiteral("Widget"), 12.5);
        // Added without a price, unlike Widget, so a test that needs an amount for a Gadget line
        // gives the rate or the amount itself.
        addItem(QStringLiteral("Gadget"));
    }

    // Counts the invoices whose reference is exactly ref by using it as both ends of the query.
    // Clearing first keeps records the manager still held out of the count, so a caller loses
    // whatever was waiting there. The check inside is an EXPECT because GoogleTest's ASSERT macros
    // can't be used in a function that returns a value.
    int invoicesWithRef(const QString& ref)
    {
        app->Invoices().Clear();
        EXPECT_TRUE(app->Invoices().Query(ref, ref));
        return app->Invoices().Count();
    }
};

TEST_F(Transactions, AMissingItemIsRefusedByNameAndNothingIsWritten)
{
    RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget"), QStringLiteral("Sprocket")});
    inv->set(u"RefNumber", QStringLiteral("1001"));
    EXPECT_FALSE(app->Invoices().Save(inv));
    // Stops the test unless there is exactly one error, as the next line reads it. Item counts
    // from 1, not 0.
    ASSERT_EQ(app->Invoices().Errors().Count(), 1);
    const QString msg = app->Invoices().Errors().Item(1).Message;
    EXPECT_TRUE(msg.contains(u"Item")) << msg.toStdString();
    EXPECT_TRUE(msg.contains(u"\"Sprocket\"")) << msg.toStdString();
    // The refusal is recorded on the record as well as on the manager.
    EXPECT_EQ(inv->Errors().Count(), 1);
    EXPECT_EQ(inv->TxnID(), QString());
    EXPECT_EQ(invoicesWithRef(QStringLiteral("1001")), 0);
}

TEST_F(Transactions, ValidateWritesNothing)
{
    // Taken before either invoice is built, so building a record must leave the file alone too.
    const QByteArray before = fileState(path());
    RecordPtr good = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    good->set(u"RefNumber", QStringLiteral("2001"));
    EXPECT_TRUE(app->Invoices().Validate());
    // Has no lines and names a customer this fixture doesn't add. Validate takes no argument and
    // checks what the manager holds, so this record is enough to turn the result to false.
    RecordPtr bad = invoice(QStringLiteral("Nobody"), {});
    EXPECT_FALSE(app->Invoices().Validate());
    EXPECT_EQ(fileState(path()), before);
    EXPECT_EQ(good->TxnID(), QString());
    EXPECT_EQ(invoicesWithRef(QStringLiteral("2001")), 0);
}

TEST_F(Transactions, OneManagerWhetherFetchedThroughAppObjectOrCompany)
{
    TxnManager& viaApp = app->Invoices();
    TxnManager& viaCompany = app->Session().Company().Invoices();
    // Compares addresses: both routes must lead to the same object, not to two managers with equal
    // contents.
    EXPECT_EQ(&viaApp, &viaCompany);
    EXPECT_EQ(&app->Customers(), &app->Session().Company().Customers());

    viaCompany.Clear();
    RecordPtr inv = viaCompany.New();
    inv->set(u"CustomerName", QStringLiteral("Baker"));
    // The record was made through viaCompany but is refused here for having no lines. A failed
    // save leaves it in the manager, where the next checks find it.
    EXPECT_FALSE(viaApp.Save());
    ASSERT_EQ(viaCompany.Count(), 1);
    EXPECT_EQ(viaCompany.Item(1), inv);
    ASSERT_EQ(viaCompany.Errors().Count(), 1);
    EXPECT_EQ(viaCompany.Errors().Item(1).Message, QStringLiteral("Transactions must have at least one line item"));

    // A record added through the company's manager is saved through the application's.
    RecordPtr cls = app->Session().Company().Classes().Add(QStringLiteral("Retail"));
    EXPECT_TRUE(app->Classes().Save());
    // Stored as "Retail" and found as "retail", so the lookup ignores case.
    EXPECT_NE(app->Classes().Find(QStringLiteral("retail")), nullptr);
    EXPECT_NE(cls->ListID(), QString());
}

TEST_F(Transactions, AutoAssignNumbersAnUnsetReference)
{
    app->Session().setAutoAssignFlag(true);
    QStringList refs;
    for (int i = 0; i < 2; ++i) {
        RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
        ASSERT_TRUE(app->Invoices().Save(inv));
        refs << inv->text(u"RefNumber");
    }
    RecordPtr typed = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    typed->set(u"RefNumber", QStringLiteral("7"));
    ASSERT_TRUE(app->Invoices().Save(typed));
    RecordPtr after = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    ASSERT_TRUE(app->Invoices().Save(after));
    refs << after->text(u"RefNumber");
    // The first two saves get 1 and 2. The typed 7 moves the sequence on, so the next unset
    // reference gets 8 and not 3.
    EXPECT_EQ(refs, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("8")}));

    // Given as empty text, the reference is the writer's choice: no number.
    RecordPtr empty = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    empty->set(u"RefNumber", QString());
    ASSERT_TRUE(app->Invoices().Save(empty));
    EXPECT_EQ(empty->text(u"RefNumber"), QString());

    app->Session().setAutoAssignFlag(false);
    RecordPtr unnumbered = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    ASSERT_TRUE(app->Invoices().Save(unnumbered));
    // Checks that the member is still unset rather than empty. With the flag on, that difference
    // decides whether a number is given.
    EXPECT_FALSE(unnumbered->isSet(u"RefNumber"));
}

// Each line of a long transaction is priced from its own item, whether the save keeps the items
// it found of a few lines or of many, and reads back so from the file.
TEST_F(Transactions, EachLineOfALongInvoiceIsPricedFromItsOwnItem)
{
    constexpr int kLines = 40;
    // Part i costs i, so a line priced from the wrong item shows a wrong amount.
    for (int i = 1; i <= kLines; ++i)
        addItem(QStringLiteral("Part %1").arg(i), i);
    RecordPtr inv = invoice(QStringLiteral("Baker"), {});
    for (int i = kLines; i >= 1; --i) { // not in the order the items were made
        Line& l = inv->ItemLines().Add();
        // Written in lower case although the items are "Part n". The record read back must carry
        // the item's own spelling.
        l.set(u"ItemName", QStringLiteral("part %1").arg(i));
        l.set(u"Quantity", 2.0);
    }
    ASSERT_TRUE(app->Invoices().Save(inv)) << app->Invoices().Errors().messages().join(u';').toStdString();
    RecordPtr back = app->Invoices().GetByTxnID(inv->TxnID());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->ItemLines().Count(), kLines);
    for (int n = 1; n <= kLines; ++n) {
        SCOPED_TRACE(n);
        const int price = kLines + 1 - n;
        EXPECT_EQ(back->ItemLines().Item(n)->text(u"ItemName"), QStringLiteral("Part %1").arg(price));
        EXPECT_EQ(back->ItemLines().Item(n)->money(u"Amount"), core::Money::fromUnits(2 * price * core::Money::Scale));
    }
    // Twice the sum of 1 to 40 is 40 * 41, or 1640.
    EXPECT_EQ(back->money(u"TotalAmount"), core::Money::fromUnits(kLines * (kLines + 1) * core::Money::Scale));
}

TEST_F(Transactions, SaveComputesLineAmountsTotalsAndTheInvoiceBalance)
{
    RecordPtr inv = invoice(QStringLiteral("Baker"), {});
    Line& a = inv->ItemLines().Add();
    a.set(u"ItemName", QStringLiteral("Widget"));
    a.set(u"Quantity", 3.0); // rate from the item's price, 12.50
    Line& b = inv->ItemLines().Add();
    b.set(u"ItemName", QStringLiteral("Gadget"));
    b.set(u"Quantity", 3.0);
    b.set(u"Rate", 1.111);
    Line& c = inv->ItemLines().Add();
    c.set(u"ItemName", QStringLiteral("Gadget"));
    c.set(u"Amount", core::Money::fromUnits(-50000)); // a given amount stands
    inv->set(u"TxnDate", QDate(2024, 2, 29));
    ASSERT_TRUE(app->Invoices().Save(inv)) << app->Invoices().Errors().messages().join(u';').toStdString();

    EXPECT_TRUE(inv->TxnID().startsWith(u"TX"));
    EXPECT_EQ(inv->ItemLines().Item(1)->money(u"Amount").toString(), QStringLiteral("37.50"));
    EXPECT_EQ(inv->ItemLines().Item(2)->money(u"Amount").toString(), QStringLiteral("3.33"));
    // 37.50 + 3.33 - 5.00 = 35.83, where the -50000 units of the third line count as -5.00.
    EXPECT_EQ(inv->money(u"TotalAmount").toString(), QStringLiteral("35.83"));
    EXPECT_EQ(inv->money(u"BalanceRemaining").toString(), QStringLiteral("35.83"));

    RecordPtr back = app->Invoices().GetByTxnID(inv->TxnID());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->money(u"BalanceRemaining").toString(), QStringLiteral("35.83"));
    EXPECT_EQ(back->date(u"TxnDate"), QDate(2024, 2, 29));
    ASSERT_EQ(back->ItemLines().Count(), 3);
    EXPECT_NE(back->ItemLines().Item(1)->TxnLineID(), QString());
    EXPECT_NE(back->ItemLines().Item(1)->TxnLineID(), back->ItemLines().Item(2)->TxnLineID());
}

TEST_F(Transactions, AnEmptyReferenceQueryMatchesOnlyEmptyReferences)
{
    for (const QString& ref : {QStringLiteral("A1"), QString(), QStringLiteral("B2")}) {
        RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
        inv->set(u"RefNumber", ref);
        ASSERT_TRUE(app->Invoices().Save(inv));
    }
    // Two empty bounds must mean an exact match on empty, not an open range, which would return
    // all three invoices.
    EXPECT_EQ(invoicesWithRef(QString()), 1);
    EXPECT_EQ(invoicesWithRef(QStringLiteral("A1")), 1);
    // Finding nothing is not a failure: the helper still expects the query to return true.
    EXPECT_EQ(invoicesWithRef(QStringLiteral("C3")), 0);
}

TEST_F(Transactions, InactiveReferencesAreRefused)
{
    RecordPtr widget = app->Items().Find(QStringLiteral("Widget"));
    widget->setIsActive(false);
    ASSERT_TRUE(app->Items().Save(widget));
    RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("widget")});
    EXPECT_FALSE(app->Invoices().Save(inv));
    ASSERT_EQ(app->Invoices().Errors().Count(), 1);
    EXPECT_TRUE(app->Invoices().Errors().Item(1).Message.contains(u"inactive"));
    // The invoice said "widget", but the message quotes the name as the item spells it.
    EXPECT_TRUE(app->Invoices().Errors().Item(1).Message.contains(u"\"Widget\""));
}

TEST_F(Transactions, EveryHeaderReferenceNamesItsList)
{
    // Pairs a header member with the list name its error must show; for ARAccountName the message
    // must contain Account "Nope".
    struct Case {
        const char16_t* member;
        const char16_t* list;
    };
    const std::vector<Case> cases = {
        {u"ClassName", u"Class"},        {u"TermsName", u"Terms"},
        {u"SalesRepName", u"Sales Rep"}, {u"ShipMethodName", u"Ship Method"},
        {u"ARAccountName", u"Account"},  {u"CustomerMsgName", u"Customer Message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.member).toStdString());
        RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
        inv->set(c.member, QStringLiteral("Nope"));
        EXPECT_FALSE(app->Invoices().Save(inv));
        // The rest of the invoice is valid, so the bad name is the sole error. A count of one on
        // each pass also means that errors from the pass before are gone.
        ASSERT_EQ(app->Invoices().Errors().Count(), 1);
        EXPECT_TRUE(
            app->Invoices().Errors().Item(1).Message.contains(QString::fromUtf16(c.list) + QStringLiteral(" \"Nope\"")))
            << app->Invoices().Errors().Item(1).Message.toStdString();
    }
}

TEST_F(Transactions, ReplaceDeletesTheOldOnlyWhenTheNewIsAccepted)
{
    RecordPtr old = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget")});
    old->set(u"RefNumber", QStringLiteral("R1"));
    ASSERT_TRUE(app->Invoices().Save(old));

    RecordPtr refused = invoice(QStringLiteral("Baker"), {QStringLiteral("Missing")});
    refused->set(u"RefNumber", QStringLiteral("R1"));
    // The new invoice names an unknown item, so the old one must survive.
    EXPECT_FALSE(app->Invoices().Replace(refused, {old->TxnID()}));
    EXPECT_EQ(invoicesWithRef(QStringLiteral("R1")), 1);

    RecordPtr accepted = invoice(QStringLiteral("Baker"), {QStringLiteral("Gadget")});
    accepted->set(u"RefNumber", QStringLiteral("R1"));
    EXPECT_TRUE(app->Invoices().Replace(accepted, {old->TxnID()}));
    EXPECT_EQ(invoicesWithRef(QStringLiteral("R1")), 1);
    // The count of one above can't tell which invoice is left; the old TxnID no longer finding
    // anything shows that it was the one removed.
    EXPECT_EQ(app->Invoices().GetByTxnID(old->TxnID()), nullptr);
}

TEST_F(Transactions, CustomFieldsAreSavedOnTheStoredTransactionAndItsLines)
{
    RecordPtr inv = invoice(QStringLiteral("Baker"), {QStringLiteral("Widget"), QStringLiteral("Gadget")});
    ASSERT_TRUE(app->Invoices().Save(inv));
    app->Invoices().Clear();
    app->Invoices().setOptionFlag(true);
    RecordPtr back = app->Invoices().GetByTxnID(inv->TxnID(), true, {});
    ASSERT_NE(back, nullptr);
    back->CustomFields().Item(QStringLiteral("Region")).Value = QStringLiteral("North");
    back->ItemLines().Item(2)->CustomFields().Item(QStringLiteral("Colour")).Value = QStringLiteral("Red");
    // Changed in memory only, to prove that the call below writes custom fields and leaves other
    // members out.
    back->set(u"Memo", QStringLiteral("not saved by SaveCustomFields"));
    ASSERT_TRUE(back->SaveCustomFields());

    RecordPtr again = app->Invoices().GetByTxnID(inv->TxnID());
    EXPECT_EQ(again->CustomFields().Item(QStringLiteral("Region")).Value, QStringLiteral("North"));
    EXPECT_EQ(again->ItemLines().Item(2)->CustomFields().Item(QStringLiteral("Colour")).Value, QStringLiteral("Red"));
    EXPECT_FALSE(again->isSet(u"Memo"));
    // The line keeps its TxnLineID, so saving custom fields doesn't give it a new identity.
    EXPECT_EQ(again->ItemLines().Item(2)->TxnLineID(), inv->ItemLines().Item(2)->TxnLineID());
}

TEST_F(Transactions, EveryOtherSalesKindSavesOnTheSameMachinery)
{
    for (const char16_t* kind : {u"CreditMemo", u"Estimate", u"SalesOrder", u"SalesReceipt"}) {
        SCOPED_TRACE(QString::fromUtf16(kind).toStdString());
        TxnManager* m = app->txnManager(kind);
        ASSERT_NE(m, nullptr);
        m->Clear();
        RecordPtr r = m->New();
        r->set(u"CustomerName", QStringLiteral("baker"));
        // All four kinds use the same reference, and each save must still succeed.
        r->set(u"RefNumber", QStringLiteral("S-1"));
        r->BillAddress().set(u"Line1", QStringLiteral("1 High St"));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Quantity", 2.0);
        ASSERT_TRUE(m->Save(r)) << m->Errors().messages().join(u';').toStdString();
        // Two Widgets at 12.50.
        EXPECT_EQ(r->money(u"TotalAmount").toString(), QStringLiteral("25.00"));
        QString csv, error;
        // Lists one kind straight from the company file, so records saved by earlier passes under
        // other kinds must not appear.
        ASSERT_TRUE(listingCsv(*app->companyFile(), QString::fromUtf16(kind), &csv, &error));
        EXPECT_TRUE(csv.contains(u"1 High St"));
        EXPECT_EQ(csv.count(QLatin1Char('\n')), 2); // header and one line
    }
}

} // namespace hvn::objlib::test
