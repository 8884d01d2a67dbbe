// Bills and vendor credits through the frame on a temporary company file: the fixtures through
// both passes, the A/P account made sure of, and skip and replace that look only at the
// vendor's own transactions.
#include "txn_purchases/VendorFixture.h"

namespace hvn::txn::test {

namespace {

QStringList expenseAccounts(const objlib::RecordPtr& r)
{
    QStringList out;
    for (int k = 1; k <= r->ExpenseLines().Count(); ++k)
        out << r->ExpenseLines().Item(k)->text(u"AccountName") + u' '
                   + r->ExpenseLines().Item(k)->money(u"Amount").toString(2);
    return out;
}

class Bills : public VendorFixture {
protected:
    void SetUp() override
    {
        VendorFixture::SetUp();
        use(QStringLiteral("Bill"), billSpec());
    }
};

TEST_F(Bills, FixtureWithExpenseGroupsAndItemLinesThroughBothPasses)
{
    options.BillColRow = true;
    options.ColRowCount = 2;
    fg3 = csvGrid(kVendorFixtures + QStringLiteral("bills.csv"));

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr b10 = one(u"Bill"_qs, u"B-10"_qs);
    ASSERT_NE(b10, nullptr);
    EXPECT_EQ(b10->text(u"VendorName"), u"Acme Supply"_qs);
    EXPECT_EQ(b10->text(u"TermsName"), u"Net 30"_qs);
    EXPECT_EQ(b10->date(u"DueDate"), QDate(2026, 3, 31));
    EXPECT_EQ(b10->text(u"Memo"), u"March"_qs);
    EXPECT_EQ(expenseAccounts(b10), (QStringList{u"Office Supplies 20.00"_qs, u"Postage 5.00"_qs, u"Repairs 7.50"_qs}));
    EXPECT_EQ(lineItems(b10), (QStringList{u"Widget"_qs, u"Gizmo"_qs}));
    EXPECT_EQ(b10->money(u"AmountDue"), core::Money::parse(u"44.50"_qs));
    const objlib::RecordPtr b11 = one(u"Bill"_qs, u"B-11"_qs);
    ASSERT_NE(b11, nullptr);
    EXPECT_EQ(expenseAccounts(b11), (QStringList{u"Utilities 40.00"_qs})) << "a group of amount 0 adds nothing";
    const objlib::RecordPtr acme = app->Vendors().Find(u"Acme Supply"_qs);
    ASSERT_NE(acme, nullptr);
    EXPECT_EQ(address(acme, u"Address"), u"1 Mill Rd|Leeds"_qs);
    EXPECT_NE(app->Terms().Find(u"Net 30"_qs), nullptr);
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
}

// A Canadian bill: "No" leaves the tax-included flag unset, an expense line's own code stands
// before the row's, the row's serves the line without one, a later blank total keeps the
// earlier one and the last row decides the VAT flag.
TEST_F(Bills, ACanadianBillTakesItsTaxMembers)
{
    objlib::CompanyFileFacts facts;
    facts.Country = u"CA"_qs;
    open(facts);
    addList(app->Vendors(), u"Acme"_qs);
    addItem(u"Widget"_qs, 4);
    EXPECT_TRUE(app->TaxCodes().Find(u"G"_qs)); // a Canadian company holds its codes from the start
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Vendor"_qs, u"Is Tax Included"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs,
         u"Expenses Sales Tax Code"_qs, u"Sales Tax Code"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs,
         u"Tax1Total"_qs, u"AmountIncludesVAT"_qs},
        {{u"B-1"_qs, u"Acme"_qs, u"No"_qs, u"Office"_qs, u"10"_qs, u"S"_qs, u"G"_qs, {}, {}, {}, u"1.50"_qs, u"Y"_qs},
         {u"B-1"_qs, u"Acme"_qs, {}, {}, {}, {}, u"Z"_qs, u"Widget"_qs, u"1"_qs, u"4"_qs, {}, {}}});

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr bill = one(u"Bill"_qs, u"B-1"_qs);
    ASSERT_NE(bill, nullptr);
    EXPECT_FALSE(bill->isSet(u"IsTaxIncluded"));
    ASSERT_EQ(bill->ExpenseLines().Count(), 1);
    EXPECT_FALSE(bill->ExpenseLines().Item(1)->isSet(u"SalesTaxCodeName"));
    EXPECT_EQ(bill->ExpenseLines().Item(1)->text(u"TaxCodeName"), u"S"_qs);
    ASSERT_EQ(bill->ItemLines().Count(), 1);
    EXPECT_EQ(bill->ItemLines().Item(1)->text(u"TaxCodeName"), u"Z"_qs);
    EXPECT_EQ(bill->money(u"Tax1Total"), core::Money::parse(u"1.50"_qs));
    EXPECT_TRUE(bill->isSet(u"AmountIncludesVAT"));
    EXPECT_FALSE(bill->flag(u"AmountIncludesVAT"));
    EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus));
}

TEST_F(Bills, ABillWithoutLinesIsRefusedWithTheHint)
{
    options.chkValidate.checked = false;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Vendor"_qs, u"Memo"_qs}, {{u"B-1"_qs, u"Acme"_qs, u"Empty"_qs}});

    EXPECT_TRUE(importKind());

    EXPECT_TRUE(saved(manager(u"Bill"_qs), u"B-1"_qs).empty());
    ASSERT_EQ(questions().size(), 1);
    EXPECT_TRUE(questions()[0].contains(u"Bills  3030 Transactions must have at least one line item - Make sure an "
                                        "account or item is specified on at least one transaction line"_qs))
        << questions()[0].toStdString();
}

TEST_F(Bills, VendorCreditFixtureThroughBothPasses)
{
    use(QStringLiteral("Vendor Credit"), vendorCreditSpec());
    options.UseAmount = true; // the credit takes "Items Cost" all the same
    fg3 = csvGrid(kVendorFixtures + QStringLiteral("vendor_credits.csv"));

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr c1 = one(u"VendorCredit"_qs, u"C-1"_qs);
    ASSERT_NE(c1, nullptr);
    EXPECT_EQ(c1->text(u"VendorName"), u"Acme Supply"_qs);
    EXPECT_EQ(c1->text(u"Memo"), u"Return"_qs);
    EXPECT_EQ(expenseAccounts(c1), (QStringList{u"Office Supplies 12.00"_qs}));
    EXPECT_EQ(lineItems(c1), (QStringList{u"Widget"_qs, u"Gizmo"_qs}));
    EXPECT_EQ(c1->money(u"CreditRemaining"), core::Money::parse(u"15.00"_qs));
    EXPECT_NE(one(u"VendorCredit"_qs, u"C-2"_qs), nullptr);
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
}

// The A/P account is made sure of before any row, in the validate pass already.
TEST_F(Bills, AMissingAPAccountIsMadeFirst)
{
    execSql("DELETE FROM list_record WHERE kind = 'Account' AND full_name = 'Accounts Payable'");
    ASSERT_EQ(app->Accounts().Find(u"Accounts Payable"_qs), nullptr);
    fg3 = mappedGrid({u"RefNumber"_qs, u"Vendor"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
                     {{u"B-1"_qs, u"Acme"_qs, u"Office"_qs, u"5"_qs}});
    WriterEnv e = env();
    EXPECT_TRUE(runWriter(*spec, e, true));
    EXPECT_NE(app->Accounts().Find(u"Accounts Payable"_qs), nullptr);
}

// Skip and replace look at a bill's reference and vendor: another vendor's bill of the same
// number is neither skipped for nor deleted. A vendor credit is found by its reference alone, so
// a credit whose vendor the file corrects replaces the old one. A transaction this run saved is
// never deleted by a later run of its rows.
struct DupCase {
    const char* type;
    const char* kind;
    const WriterSpec& (*spec)();
    bool byVendor;
};

class VendorDuplicates : public VendorFixture, public ::testing::WithParamInterface<DupCase> {
protected:
    void SetUp() override
    {
        VendorFixture::SetUp();
        use(QString::fromLatin1(GetParam().type), GetParam().spec());
        kind = QString::fromLatin1(GetParam().kind);
        // On file before the import: R-1 of Acme, R-2 of Bolt.
        for (const auto& [ref, vendor] : {std::pair{u"R-1"_qs, u"Acme"_qs}, std::pair{u"R-2"_qs, u"Bolt"_qs}}) {
            addList(app->Vendors(), vendor);
            objlib::TxnManager& m = manager(kind);
            m.Clear();
            objlib::RecordPtr r = m.New();
            r->set(u"VendorName", vendor);
            r->set(u"RefNumber", ref);
            objlib::Line& l = r->ExpenseLines().Add();
            l.set(u"AccountName", u"Accounts Payable"_qs);
            l.set(u"Amount", core::Money::parse(u"1.00"_qs).value());
            ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        }
        fg3 = mappedGrid({u"RefNumber"_qs, u"Vendor"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs},
                         {{u"R-1"_qs, u"Acme"_qs, u"Office"_qs, u"5"_qs},
                          {u"R-1"_qs, u"Bolt"_qs, u"Office"_qs, u"6"_qs},
                          {u"R-2"_qs, u"Acme"_qs, u"Office"_qs, u"7"_qs}});
    }

    // Vendor and total of each transaction of the reference, sorted.
    QStringList onFile(const QString& ref)
    {
        QStringList out;
        for (const objlib::RecordPtr& r : saved(manager(kind), ref))
            out << r->text(u"VendorName") + u' ' + r->money(u"TotalAmount").toString(2);
        out.sort();
        return out;
    }

    QStringList replaceStatuses(int rows) const;

    QString kind;
};

TEST_P(VendorDuplicates, SkipPassesOverTheKeysOnFile)
{
    options.chkIgnoreDups.checked = true;
    EXPECT_TRUE(importKind());
    if (GetParam().byVendor) {
        EXPECT_EQ(onFile(u"R-1"_qs), (QStringList{u"Acme 1.00"_qs, u"Bolt 6.00"_qs}));
        EXPECT_EQ(onFile(u"R-2"_qs), (QStringList{u"Acme 7.00"_qs, u"Bolt 1.00"_qs}));
        EXPECT_EQ(rowStatuses(), (QStringList{kExistsStatus, kImportedStatus, kImportedStatus}));
    } else {
        EXPECT_EQ(onFile(u"R-1"_qs), (QStringList{u"Acme 1.00"_qs}));
        EXPECT_EQ(onFile(u"R-2"_qs), (QStringList{u"Bolt 1.00"_qs}));
        EXPECT_EQ(rowStatuses(), QStringList(3, kExistsStatus));
    }
}

// Keyed by reference alone, a vendor credit's replace of Bolt's R-2 by Acme's row says what it took.
QStringList VendorDuplicates::replaceStatuses(int rows) const
{
    QStringList statuses(rows, kImportedStatus);
    if (!GetParam().byVendor)
        statuses[2] = u"Imported - replaced Vendor Credit \"R-2\" of Bolt, total 1.00"_qs;
    return statuses;
}

TEST_P(VendorDuplicates, ReplaceDeletesTheKeysOnFile)
{
    options.chkDeleteDups.checked = true;
    EXPECT_TRUE(importKind());
    EXPECT_EQ(onFile(u"R-1"_qs), (QStringList{u"Acme 5.00"_qs, u"Bolt 6.00"_qs}));
    EXPECT_EQ(onFile(u"R-2"_qs),
              GetParam().byVendor ? (QStringList{u"Acme 7.00"_qs, u"Bolt 1.00"_qs}) : (QStringList{u"Acme 7.00"_qs}));
    EXPECT_EQ(rowStatuses(), replaceStatuses(3));
}

// The old one is deleted once; rows of the reference further down are one of its own.
TEST_P(VendorDuplicates, ReplaceNeverDeletesWhatThisRunSaved)
{
    options.chkDeleteDups.checked = true;
    fg3.addRow({u"R-1"_qs, u"Acme"_qs, u"Office"_qs, u"9"_qs});
    EXPECT_TRUE(importKind());
    EXPECT_EQ(onFile(u"R-1"_qs), (QStringList{u"Acme 5.00"_qs, u"Acme 9.00"_qs, u"Bolt 6.00"_qs}));
    EXPECT_EQ(rowStatuses(), replaceStatuses(4));
}

INSTANTIATE_TEST_SUITE_P(BillsAndCredits, VendorDuplicates,
                         ::testing::Values(DupCase{"Bill", "Bill", &billSpec, true},
                                           DupCase{"Vendor Credit", "VendorCredit", &vendorCreditSpec, false}),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace

} // namespace hvn::txn::test
