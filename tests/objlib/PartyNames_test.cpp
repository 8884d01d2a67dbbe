// The package refers to a transaction's party by its record: a name typed in another case is
// stored as the record's own full name, whichever party member and list it is.
#include "CompanyFixture.h"
#include "objlib/ListManagers.h"
#include "objlib/records/NameKey.h"
#include "support/QStringPrint.h"

namespace hvn::objlib::test {

namespace {

class PartyNames : public CompanyFixture {
protected:
    void SetUp() override
    {
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Zed Traders"));
        addList(app->Customers(), QStringLiteral("Job"), QStringLiteral("Zed Traders"));
        addList(app->Vendors(), QStringLiteral("Acme Supply"));
        addList(app->Employees(), QStringLiteral("Jane Doe"));
        addList(app->OtherNames(), QStringLiteral("Petty Cash Man"));
        addItem(QStringLiteral("Widget"));
        RecordPtr card = app->Accounts().Add(CreditCard, QStringLiteral("Visa"), {});
        ASSERT_TRUE(app->Accounts().Save(card)) << app->Accounts().Errors().messages().join(u';').toStdString();
    }

    RecordPtr stored(const QString& kind, const QString& ref)
    {
        TxnManager& m = *app->txnManager(kind);
        m.Clear();
        EXPECT_TRUE(m.Query(ref, ref));
        RecordPtr r = m.Count() == 1 ? m.Item(1) : nullptr;
        m.Clear();
        return r;
    }
};

} // namespace

TEST_F(PartyNames, EachPartyIsStoredAsItsRecordsFullName)
{
    struct Case {
        const char* kind;
        const char16_t* member;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"Invoice", u"CustomerName", "ZED TRADERS", "Zed Traders"},
        {"SalesReceipt", u"CustomerName", "zed traders:JOB", "Zed Traders:Job"},
        {"Bill", u"VendorName", "acme supply", "Acme Supply"},
        {"PurchaseOrder", u"VendorName", "ACME SUPPLY", "Acme Supply"},
        {"Check", u"PayeeName", "JANE DOE", "Jane Doe"},
        {"CreditCardCharge", u"PayeeName", "petty cash man", "Petty Cash Man"},
        {"CreditCardCredit", u"PayeeName", "Acme supply", "Acme Supply"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const QString kind = QString::fromLatin1(c.kind), ref = QStringLiteral("P-%1").arg(++n);
        TxnManager& m = *app->txnManager(kind);
        m.Clear();
        RecordPtr r = m.New();
        r->set(u"RefNumber", ref);
        r->set(c.member, QString::fromLatin1(c.typed));
        if (r->shape().indexOf(u"BankAccountName") >= 0)
            r->set(u"BankAccountName", QStringLiteral("Checking"));
        if (r->shape().indexOf(u"CreditCardAccountName") >= 0)
            r->set(u"CreditCardAccountName", QStringLiteral("Visa"));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QStringLiteral("Widget"));
        l.set(u"Quantity", 1.0);
        l.set(u"Rate", 12.0);
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        EXPECT_EQ(r->text(c.member), QString::fromLatin1(c.stored)) << "the saved record says it too";
        const RecordPtr back = stored(kind, ref);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->text(c.member), QString::fromLatin1(c.stored));
    }
    expectBooksAddUp();
}

// The names on lines refer to their records too: a journal line's name, a time record's employee.
TEST_F(PartyNames, NamesOnLinesAndTimeRecordsAreTheRecordsOwn)
{
    TxnManager& journal = *app->txnManager(u"JournalEntry"_qs);
    journal.Clear();
    RecordPtr je = journal.New();
    je->set(u"RefNumber", u"J-1"_qs);
    for (const bool debit : {true, false}) {
        Line& l = je->JournalLines().Add();
        l.set(u"AccountName", debit ? u"Checking"_qs : u"Sales"_qs);
        l.set(u"IsDebit", debit);
        l.set(u"Amount", *core::Money::parse(u"10"_qs));
        l.set(u"EntityName", debit ? u"JANE DOE"_qs : u"zed traders"_qs);
    }
    ASSERT_TRUE(journal.Save(je)) << journal.Errors().messages().join(u';').toStdString();
    const RecordPtr back = stored(u"JournalEntry"_qs, u"J-1"_qs);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->JournalLines().Item(1)->text(u"EntityName"), u"Jane Doe"_qs);
    EXPECT_EQ(back->JournalLines().Item(2)->text(u"EntityName"), u"Zed Traders"_qs);

    TxnManager& time = *app->txnManager(u"TimeTracking"_qs);
    time.Clear();
    RecordPtr t = time.New();
    t->set(u"EntityName", u"jane doe"_qs);
    t->set(u"TxnDate", QDate(2026, 2, 3));
    t->set(u"DurationHours", qint64(2));
    ASSERT_TRUE(time.Save(t)) << time.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(t->text(u"EntityName"), u"Jane Doe"_qs);
    expectBooksAddUp();
}

// Names compare by one rule wherever parties are matched: the lookup's folded key. The
// comparison made without the texts is held to the keys on ASCII and beyond.
TEST(NameKey, TwoNamesAreTheSameWhenTheirLookupKeysAre)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Vendor 001", u"VENDOR 001"},
        {u"Vendor 001", u"Vendor 002"},
        {u"Vendor 001", u"Vendor 0010"},
        {u"", u""},
        {u"", u"a"},
        {u"a@[`{", u"A@[`{"},
        {u"a", u"\u00e1"},
        {u"Stra\u00dfe AG", u"STRASSE AG"},
        {u"Stra\u00dfe AG", u"STRA\u00dfE AG"},
        {u"\u0131", u"I"},
        {u"\u0130", u"i"},
        {u"\u017f", u"s"},
        {u"\u00e9t\u00e9", u"\u00c9T\u00c9"},
        {u"abc\u00e9", u"ABC"},
        {u"Ab\U0001F600", u"aB\U0001F600"},
        {u"Zo\u00eb", u"ZO\u00cb"},
    };
    QString key;  // one key made again for each name, as a lookup makes it
    QString held; // what a cache kept of the key before
    QString heldWas;
    for (const auto& [x, y] : cases) {
        const QString a = QString::fromUtf16(x), b = QString::fromUtf16(y);
        SCOPED_TRACE(a.toStdString() + " / " + b.toStdString());
        const bool expected = foldKey(a) == foldKey(b);
        EXPECT_EQ(sameNameKey(a, b), expected);
        EXPECT_EQ(sameNameKey(b, a), expected);
        foldKeyInto(key, a);
        EXPECT_EQ(key, foldKey(a));
        EXPECT_EQ(held, heldWas); // writing the key again leaves a kept copy as it was
        held = key;
        heldWas = foldKey(a);
    }
    // Where upper-casing and the lookup part, the lookup's answer stands.
    EXPECT_FALSE(sameNameKey(u"Stra\u00dfe AG", u"STRASSE AG"));
    EXPECT_FALSE(sameNameKey(u"\u0131", u"I"));
    EXPECT_TRUE(sameNameKey(u"Stra\u00dfe AG", u"STRA\u00dfE AG"));
}

} // namespace hvn::objlib::test
