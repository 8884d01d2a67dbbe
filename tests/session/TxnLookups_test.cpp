/*
 * Checks the lookups an import makes against records really saved in a company file: whether a
 * transaction exists, which receivable account fits a customer, and what price a customer's price
 * level gives. Each fixture's SetUp stores the records, then the tests call the lookup through a
 * context and compare the answer with a literal. The prompter shows whether the lookup spoke to
 * the user. Closing the session first brings out the failure paths, which differ: IsExistingTxn
 * hands its error back, while GetARAccount shows it.
 */
#include "SessionFixture.h"
#include "session/TxnLookups.h"

namespace hvn::session::test {

class ExistingTxn : public SessionFixture {
protected:
    // The base SetUp has to run first because it creates app. The names saved here are the ones
    // the bills and invoices below refer to.
    void SetUp() override
    {
        SessionFixture::SetUp();
        add(app->Vendors(), QStringLiteral("Acme Supply"));
        add(app->Vendors(), QStringLiteral("Other Vendor"));
        add(app->Customers(), QStringLiteral("Jones"));
        addService(QStringLiteral("Consulting"), 50);
    }

    void saveBill(const QString& vendor, const QString& ref)
    {
        objlib::TxnManager* m = app->txnManager(u"Bill");
        ASSERT_NE(m, nullptr);
        m->Clear();
        objlib::RecordPtr bill = m->New();
        bill->set(u"VendorName", vendor);
        bill->set(u"RefNumber", ref);
        objlib::Line& l = bill->ExpenseLines().Add();
        // This account is not among the records SetUp adds, so the bill relies on what a newly
        // created file already holds.
        l.set(u"AccountName", QStringLiteral("Payroll Expenses"));
        l.set(u"Amount", core::Money::fromUnits(125000));
        ASSERT_TRUE(m->Save(bill)) << m->Errors().messages().join(u';').toStdString();
    }

    void saveInvoice(const QString& ref)
    {
        objlib::TxnManager& m = app->Invoices();
        m.Clear();
        objlib::RecordPtr inv = m.New();
        inv->set(u"CustomerName", QStringLiteral("Jones"));
        // An empty reference leaves the member unset instead of storing an empty string, which
        // gives an invoice that was saved without a number.
        if (!ref.isEmpty())
            inv->set(u"RefNumber", ref);
        inv->ItemLines().Add().set(u"ItemName", QStringLiteral("Consulting"));
        ASSERT_TRUE(m.Save(inv)) << m.Errors().messages().join(u';').toStdString();
    }

    // The error number must stay 0, so a false from this helper means "not found" and cannot hide
    // a failed query. A test that expects a failure has to call IsExistingTxn directly.
    bool exists(const QString& ref, const QString& entity, const QString& type, const QString& importType)
    {
        SessionContext ctx = context();
        objlib::Error error;
        const bool found = IsExistingTxn(ctx, ref, entity, type, importType, &error);
        EXPECT_EQ(error.Number, 0) << error.Message.toStdString();
        return found;
    }
};

TEST_F(ExistingTxn, ABillCountsOnlyForItsOwnVendorWithCaseCounting)
{
    // B-1 belongs to one vendor and B-2 to two. B-1 shows that a matching number is not enough
    // without the vendor, and B-2 that a bill of another vendor with the same number does not end
    // the search.
    saveBill(QStringLiteral("Acme Supply"), QStringLiteral("B-1"));
    saveBill(QStringLiteral("Acme Supply"), QStringLiteral("B-2"));
    saveBill(QStringLiteral("Other Vendor"), QStringLiteral("B-2"));
    const QString bill = QStringLiteral("Bill");
    EXPECT_TRUE(exists(QStringLiteral("B-1"), QStringLiteral("Acme Supply"), {}, bill));
    EXPECT_FALSE(exists(QStringLiteral("B-1"), QStringLiteral("Other Vendor"), {}, bill));
    EXPECT_FALSE(exists(QStringLiteral("B-1"), QStringLiteral("ACME SUPPLY"), {}, bill));
    // A missing vendor is no wildcard for bills: B-1 exists, yet without an entity it is not
    // found.
    EXPECT_FALSE(exists(QStringLiteral("B-1"), QString(), {}, bill));
    // Two vendors share B-2: either one finds its own.
    EXPECT_TRUE(exists(QStringLiteral("B-2"), QStringLiteral("Other Vendor"), {}, bill));
    EXPECT_TRUE(exists(QStringLiteral("B-2"), QStringLiteral("Acme Supply"), {}, bill));
    // The item receipt with its bill names the type itself.
    EXPECT_TRUE(exists(QStringLiteral("B-1"), QStringLiteral("Acme Supply"), bill, QStringLiteral("Item Receipt w/Bill")));
}

TEST_F(ExistingTxn, ABlankReferenceIsNeverLookedUp)
{
    saveInvoice(QString()); // a transaction whose reference is empty
    saveInvoice(QStringLiteral("100"));
    saveBill(QStringLiteral("Acme Supply"), QStringLiteral(" "));
    const QString invoice = QStringLiteral("Invoice");
    // The file holds an invoice without a reference and a bill whose reference is one blank, so a
    // lookup that went ahead with a blank value would have something to find. Both a null string
    // and three blanks must give false.
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        SCOPED_TRACE(blank.size());
        EXPECT_FALSE(exists(blank, {}, {}, invoice));
        // Here the type argument points the lookup at bills, and the vendor is the one whose bill
        // has the blank reference.
        EXPECT_FALSE(exists(blank, QStringLiteral("Acme Supply"), QStringLiteral("Bill"), invoice));
    }
}

TEST_F(ExistingTxn, TheTypeChoosesTheManager)
{
    // Saving the number twice shows that several matches still give a plain true.
    saveInvoice(QStringLiteral("100"));
    saveInvoice(QStringLiteral("100"));
    struct Case {
        QString ref;
        QString type;
        QString importType;
        bool expected;
    };
    // A type that is not blank wins over the import type: "Invoice" with "Sales Order" finds
    // invoice 100, while "Sales Order" alone does not. A type of three blanks counts as none, so
    // the import type decides, and "Invoice Link Sales Order" searches the invoices.
    const std::vector<Case> cases = {
        {QStringLiteral("100"), {}, QStringLiteral("Invoice"), true},
        {QStringLiteral("100"), QStringLiteral("   "), QStringLiteral("Invoice Link Sales Order"), true},
        {QStringLiteral("100"), QStringLiteral("Invoice"), QStringLiteral("Sales Order"), true},
        {QStringLiteral("100"), {}, QStringLiteral("Sales Order"), false},
        {QStringLiteral("101"), {}, QStringLiteral("Invoice"), false},
        {QStringLiteral("100"), {}, QStringLiteral("invoice"), false}, // the type's case counts
        {QStringLiteral("100"), {}, QStringLiteral("Deposit"), false}, // no test for that type
        {QStringLiteral("100"), {}, QStringLiteral("Check"), false},   // no check in the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.ref + u'/' + c.type + u'/' + c.importType).toStdString());
        EXPECT_EQ(exists(c.ref, {}, c.type, c.importType), c.expected);
    }
}

TEST_F(ExistingTxn, AFailedQueryIsHandedToTheWriter)
{
    saveInvoice(QStringLiteral("100"));
    // The invoice was saved before the session closed, so false here comes from the failed query
    // and not from a missing record. The app object stays alive, which context() needs.
    app->Session().CloseSession();
    SessionContext ctx = context();
    objlib::Error error;
    EXPECT_FALSE(IsExistingTxn(ctx, QStringLiteral("100"), {}, {}, QStringLiteral("Invoice"), &error));
    // The non-zero number is what lets a caller tell this false from "not found". No question is
    // shown, so reporting is left to the caller.
    EXPECT_NE(error.Number, 0);
    EXPECT_TRUE(prompter.asked().empty());
}

class ARAccount : public SessionFixture {
protected:
    // The base SetUp is not called, because it would open a file with default facts.
    // Multi-currency has to be on in the facts the file is created with, so this calls open()
    // itself.
    void SetUp() override
    {
        objlib::CompanyFileFacts facts;
        facts.prefs.MultiCurrencyOn = true;
        open(facts);
        objlib::RecordPtr a = app->Accounts().Add(objlib::AccountsReceivable, QStringLiteral("A/R CAD"), {});
        a->set(u"CurrencyName", QStringLiteral("Canadian Dollar"));
        ASSERT_TRUE(app->Accounts().Save(a)) << app->Accounts().Errors().messages().join(u';').toStdString();
        add(app->Customers(), QStringLiteral("Maple Ltd"), {{u"CurrencyName", u"Canadian Dollar"}});
        add(app->Customers(), QStringLiteral("Local Co"), {{u"CurrencyName", u"US Dollar"}});
        add(app->Customers(), QStringLiteral("Euro GmbH"), {{u"CurrencyName", u"Euro"}});
        // This customer is saved without a currency to cover the case where there is nothing to
        // match an account by.
        add(app->Customers(), QStringLiteral("No Currency"));
    }
};

TEST_F(ARAccount, TheAccountInTheCustomersCurrency)
{
    // Customer names match in any letter case, so "maple ltd" finds the same account as "Maple
    // Ltd". A customer without a currency and an unknown customer both give an empty string, and
    // neither counts as an error, as the empty prompter confirms after the loop.
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("Maple Ltd"), QStringLiteral("A/R CAD")},
        {QStringLiteral("maple ltd"), QStringLiteral("A/R CAD")},
        {QStringLiteral("Local Co"), QStringLiteral("Accounts Receivable")},
        // The first customer in euros brought the file its euro A/R account.
        {QStringLiteral("Euro GmbH"), QStringLiteral("Accounts Receivable - EUR")},
        {QStringLiteral("No Currency"), QString()},
        {QStringLiteral("Nobody"), QString()},
    };
    SessionContext ctx = context();
    for (const auto& [customer, account] : cases) {
        SCOPED_TRACE(customer.toStdString());
        EXPECT_EQ(GetARAccount(ctx, customer), account);
    }
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(ARAccount, AnErrorIsReportedAndGivesNoAccount)
{
    app->Session().CloseSession();
    SessionContext ctx = context();
    EXPECT_EQ(GetARAccount(ctx, QStringLiteral("Maple Ltd")), QString());
    // GetARAccount has no error argument, so it reports the failure itself, in one message, and
    // returns an empty name. The size is asserted first because front() on an empty list is
    // undefined.
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked().front().title, QStringLiteral("Error in frmVizad: Function GetARAccount"));
    EXPECT_TRUE(prompter.asked().front().text.startsWith(QStringLiteral("Line: 1 ")));
}

class PriceLevels : public SessionFixture {
protected:
    // Two levels change the base price by a percentage, and "Special" holds a fixed price for
    // Widget alone. Gadget is there as the item that "Special" does not price, and "Plain" as the
    // customer without a level.
    void SetUp() override
    {
        SessionFixture::SetUp();
        addService(QStringLiteral("Widget"), 10);
        addService(QStringLiteral("Gadget"), 10);
        level(QStringLiteral("Ten Off"), QStringLiteral("FixedPercentage"), -10);
        level(QStringLiteral("Markup"), QStringLiteral("FixedPercentage"), 12.5);
        // A per-item level takes no percentage; its prices are rows of the record and must be
        // added before the save.
        objlib::RecordPtr special = app->PriceLevels().Add(QStringLiteral("Special"), true, QStringLiteral("PerItem"));
        special->PriceLevelItems().AddPriceLevelItem(QStringLiteral("Widget"), 7.25);
        ASSERT_TRUE(app->PriceLevels().Save(special)) << app->PriceLevels().Errors().messages().join(u';').toStdString();
        add(app->Customers(), QStringLiteral("Discounted"), {{u"PriceLevelName", u"Ten Off"}});
        add(app->Customers(), QStringLiteral("Marked Up"), {{u"PriceLevelName", u"Markup"}});
        add(app->Customers(), QStringLiteral("Special"), {{u"PriceLevelName", u"Special"}});
        add(app->Customers(), QStringLiteral("Plain"));
    }

    void level(const QString& name, const QString& type, double percent)
    {
        objlib::RecordPtr r = app->PriceLevels().Add(name, true, type, percent);
        ASSERT_TRUE(app->PriceLevels().Save(r)) << app->PriceLevels().Errors().messages().join(u';').toStdString();
    }
};

TEST_F(PriceLevels, BothKindsOfLevelGiveTheirPrice)
{
    struct Case {
        QString customer;
        QString item;
        double base;
        QString expected;
    };
    // A percentage level scales the base: 100 at -10 gives 90, and 19.99 at 12.5 gives 19.99 *
    // 1.125 = 22.48875. A per-item level ignores the base, so Widget costs 7.25 whether the base
    // is 100 or not, and its name matches in any letter case. An empty string means that no level
    // price applies, which differs from a price of zero.
    const std::vector<Case> cases = {
        {QStringLiteral("Discounted"), QStringLiteral("Widget"), 100, QStringLiteral("90")},
        {QStringLiteral("Marked Up"), QStringLiteral("Widget"), 19.99, QStringLiteral("22.48875")},
        // Single precision would make this 1388888.85938.
        {QStringLiteral("Marked Up"), QStringLiteral("Widget"), 1234567.89, QStringLiteral("1388888.87625")},
        {QStringLiteral("Special"), QStringLiteral("widget"), 100, QStringLiteral("7.25")},
        {QStringLiteral("Special"), QStringLiteral("Gadget"), 100, QString()},
        {QStringLiteral("Plain"), QStringLiteral("Widget"), 100, QString()},
        {QStringLiteral("Nobody"), QStringLiteral("Widget"), 100, QString()},
    };
    SessionContext ctx = context();
    for (const Case& c : cases) {
        SCOPED_TRACE((c.customer + u'/' + c.item).toStdString());
        // The price comes back as text, so the comparison also fixes its form: "90" without
        // decimals, and 22.48875 without rounding to cents.
        EXPECT_EQ(RetrievePriceLevelPrice(ctx, c.customer, c.item, c.base), c.expected);
    }
    EXPECT_TRUE(prompter.asked().empty());
}

} // namespace hvn::session::test
