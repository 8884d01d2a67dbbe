// Credit memos through the frame on a temporary company file: a fixture through both passes,
// the rate and amount table read back from the saved credit memo, the header columns by edition,
// the e-commerce lines and the A/R account check that ends the run.
#include "txn/sales/CreditMemoWriter.h"
#include "txn_sales/SalesFixture.h"

#include <sqlite3.h>

namespace hvn::txn::test {

namespace {

const QString kFixture = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/sales.csv");

const SalesKind kCreditMemo{"CreditMemo", u"Credit Memo", &creditMemoSpec};

// The same fixture serves the plain tests and, through CreditMemoRateTest and
// CreditMemoHeaderTest, the table-driven ones, so a change to its setup reaches every test here.
class CreditMemoTest : public SalesFixture {
protected:
    void SetUp() override
    {
        // The base comes first because use() selects the kind on the state it has just built. Some
        // tests call SetUp() again inside a loop to start over, so everything here has to bear
        // being run more than once in one test.
        SalesFixture::SetUp();
        use(kCreditMemo);
    }
};

// Only Ann Baker and Widget are put on file. Newco Ltd and Gizmo are not, so finding them after
// the run shows that the import made the list records its rows name.
TEST_F(CreditMemoTest, FixtureThroughBothPassesLeavesItsCreditsOpen)
{
    addList(app->Customers(), QStringLiteral("Ann Baker"));
    addItem(QStringLiteral("Widget"), 10);
    fg3 = csvGrid(kFixture);

    EXPECT_TRUE(importKind());

    const objlib::RecordPtr first = one(QStringLiteral("S-1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(u"CustomerName"), QStringLiteral("Ann Baker"));
    EXPECT_EQ(lineItems(first), (QStringList{u"Widget"_qs, u"Widget"_qs}));
    EXPECT_EQ(first->money(u"TotalAmount"), core::Money::parse(QStringLiteral("30.00")));
    // Nothing has used the credit yet, so what remains equals the total, 30.00 for both.
    EXPECT_EQ(first->money(u"CreditRemaining"), core::Money::parse(QStringLiteral("30.00")));
    const objlib::RecordPtr second = one(QStringLiteral("S-2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(u"CustomerName"), QStringLiteral("Newco Ltd"));
    EXPECT_EQ(second->money(u"TotalAmount"), core::Money::parse(QStringLiteral("29.00")));
    EXPECT_NE(app->Items().Find(QStringLiteral("Gizmo")), nullptr);
    // Guards against the rows being saved as the wrong kind: the credit memos must not turn up
    // among the invoices.
    EXPECT_EQ(app->Invoices().Count(), 0);
    // Statuses are kept per row, not per credit memo: three rows make two credit memos, and the
    // two Widget lines of S-1 each have their own.
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
    EXPECT_EQ(prompter.texts().last(), summaryText(QStringLiteral("Credit Memo"), false, false));

    // A rerun with skip ticked finds every reference and adds nothing.
    options.chkIgnoreDups.checked = true;
    // Without this the three statuses of the first run would still be there, and the comparison
    // below expects those of the rerun alone.
    log.clear();
    EXPECT_TRUE(importKind());
    EXPECT_EQ(saved(QStringLiteral("S-1")).size(), 1u);
    EXPECT_EQ(rowStatuses(), QStringList(3, kExistsStatus));
}

// The company file numbers every credit memo with the option ticked, whatever the session
// was left with, and the file's references still group the rows.
TEST_F(CreditMemoTest, AutoAssignNumbersEveryCreditMemo)
{
    // Both starting values of the session flag are tried, because the result has to depend on the
    // ticked option and not on what the flag held before.
    for (const bool leftOn : {false, true}) {
        SCOPED_TRACE(leftOn);
        // Numbering has to start from an empty company file, or the second pass would not get the
        // numbers 1 and 2 again.
        SetUp();
        log.clear();
        options.chkQBInvoiceAssign.checked = true;
        app->Session().setAutoAssignFlag(leftOn);
        fg3 = csvGrid(kFixture);
        EXPECT_TRUE(importKind());
        ASSERT_EQ(saved(u"1"_qs).size(), 1u);
        // Two lines on number 1 show that the rows were still grouped by S-1 from the file,
        // although that reference is not the one saved.
        EXPECT_EQ(saved(u"1"_qs).front()->ItemLines().Count(), 2);
        EXPECT_EQ(saved(u"2"_qs).size(), 1u);
        EXPECT_TRUE(saved(u"S-1"_qs).empty());
    }
}

// One row of the table. The flags choose the import options, the strings are the cells as typed,
// and an empty string stands for a blank cell.
struct RateCase {
    const char* name;
    bool levels;
    // Decides which column the price text goes to: the Amount column when true, the Price column
    // when false.
    bool useAmount;
    QString customer, item, price, quantity;
    double rate;    // the saved line's rate
    QString amount; // the saved line's amount
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RateCase. Without it a failing case would be shown as raw bytes.
inline void PrintTo(const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

class CreditMemoRateTest : public CreditMemoTest, public ::testing::WithParamInterface<RateCase> {};

// Each case differs from what the company file would do with the line left alone: the item's
// own price of 10 at quantity 1.
TEST_P(CreditMemoRateTest, SavedLineTakesTheRateAndAmountOfTheTable)
{
    const RateCase& c = GetParam();
    addItem(QStringLiteral("Widget"), 10);
    objlib::RecordPtr sub = app->Items().AddSubtotal(QStringLiteral("Sub"), {});
    ASSERT_TRUE(app->Items().Save(sub));
    // A fixed percentage of -10 takes a tenth off: the cell's 12.50 becomes 11.25, and the item's
    // own 10 becomes 9.
    objlib::RecordPtr level = app->PriceLevels().Add(QStringLiteral("Ten Off"), true, QStringLiteral("FixedPercentage"),
                                                     -10);
    ASSERT_TRUE(app->PriceLevels().Save(level));
    // Only this customer carries the level. Plain is not put on file here, so the cases that use
    // it show what happens when price levels are ticked but the customer has none.
    objlib::RecordPtr leveled = app->Customers().Add(QStringLiteral("Leveled"));
    leveled->set(u"PriceLevelName", QStringLiteral("Ten Off"));
    ASSERT_TRUE(app->Customers().Save(leveled));
    options.chkPriceLevels.checked = c.levels;
    options.UseAmount = c.useAmount;
    // The column that is not in use gets a decoy, 77 in Price when amounts are used and 66 in
    // Amount otherwise. A writer that reads the wrong column then gives a rate or amount that no
    // case expects.
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs, u"Amount"_qs, u"Quantity"_qs},
        {{u"R-1"_qs, c.customer, c.item, c.useAmount ? u"77"_qs : c.price, c.useAmount ? c.price : u"66"_qs, c.quantity}});

    ASSERT_TRUE(importKind());
    const objlib::RecordPtr memo = one(u"R-1"_qs);
    ASSERT_NE(memo, nullptr) << rowStatuses().join(u'|').toStdString();
    ASSERT_EQ(memo->ItemLines().Count(), 1);
    // Lines are counted from 1, so this is the first and only line.
    const objlib::Line& line = *memo->ItemLines().Item(1);
    EXPECT_DOUBLE_EQ(line.number(u"Rate"), c.rate);
    EXPECT_EQ(line.money(u"Amount"), core::Money::parse(c.amount));
}

// The zero cases show that a typed 0 counts as a value and not as a blank: a price of 0 does not
// fall back to the item's 10, and 12 at quantity 0 gives an amount of 0, not 12. With a blank
// price, LevelPriceOfTheItem starts from the item's price: 10 less 10% is 9, and 2 x 9 = 18.
INSTANTIATE_TEST_SUITE_P(
    Cases, CreditMemoRateTest,
    ::testing::Values(
        RateCase{"PriceTimesQuantity", false, false, u"Plain"_qs, u"Widget"_qs, u"12.50"_qs, u"2"_qs, 12.5, u"25"_qs},
        RateCase{"ZeroPriceIsAZeroLine", false, false, u"Plain"_qs, u"Widget"_qs, u"0"_qs, {}, 0, u"0"_qs},
        RateCase{"ZeroQuantityIsSent", false, false, u"Plain"_qs, u"Widget"_qs, u"12"_qs, u"0"_qs, 12, u"0"_qs},
        RateCase{"LevelPriceOfTheCell", true, false, u"Leveled"_qs, u"Widget"_qs, u"12.50"_qs, {}, 11.25, u"11.25"_qs},
        RateCase{"LevelPriceOfTheItem", true, false, u"Leveled"_qs, u"Widget"_qs, {}, u"2"_qs, 9, u"18"_qs},
        RateCase{"NoLevelTakesTheCell", true, false, u"Plain"_qs, u"Widget"_qs, u"12"_qs, {}, 12, u"12"_qs},
        RateCase{"NoLevelZeroIsAZeroAmount", true, false, u"Plain"_qs, u"Widget"_qs, u"0"_qs, {}, 0, u"0"_qs},
        RateCase{"AmountColumnOnly", false, true, u"Plain"_qs, u"Widget"_qs, u"15.50"_qs, u"1"_qs, 15.5, u"15.5"_qs},
        RateCase{"ZeroAmount", false, true, u"Plain"_qs, u"Widget"_qs, u"0"_qs, u"3"_qs, 0, u"0"_qs}),
    [](const ::testing::TestParamInfo<RateCase>& i) { return std::string(i.param.name); });

// A cell that is not a number costs only the credit memo it belongs to. The run still reports
// success, and W-2, which comes after the failure, is saved.
TEST_F(CreditMemoTest, AWrongPriceOrAmountFailsItsCreditMemoOnly)
{
    for (const bool useAmount : {false, true}) {
        SCOPED_TRACE(useAmount);
        SetUp();
        log.clear();
        options.UseAmount = useAmount;
        const QString column = useAmount ? u"Amount"_qs : u"Price"_qs;
        // Only the column being tested is in the grid, so the bad text can be met in that column
        // alone.
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, column},
                         {{u"W-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"ten"_qs}, {u"W-2"_qs, u"Ann"_qs, u"Bolt"_qs, u"4"_qs}});
        EXPECT_TRUE(importKind());
        EXPECT_TRUE(saved(u"W-1"_qs).empty());
        EXPECT_EQ(saved(u"W-2"_qs).size(), 1u);
        const QStringList statuses = rowStatuses();
        ASSERT_EQ(statuses.size(), 2);
        // The status has to quote both the cell and its column, for example "ten" in "Price", so
        // that the user can find the cell.
        EXPECT_TRUE(statuses[0].contains(u"\"ten\" in \"%1\""_qs.arg(column))) << statuses[0].toStdString();
        EXPECT_EQ(statuses[1], kImportedStatus);
    }
}

// One header column per case: the cells to add, the saved member to read and the text it should
// hold.
struct HeaderCase {
    const char* name;
    QString country;
    std::vector<std::pair<QString, QString>> cells; // besides RefNumber, Customer and Item
    QString member;
    QString expected; // "" when unset
    // Changes the options just before the import. Left empty, the case runs with the options as
    // the fixture set them.
    std::function<void(settings::Options&)> options = {};

    inline void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

class CreditMemoHeaderTest : public CreditMemoTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(CreditMemoHeaderTest, CellReachesTheSavedCreditMemo)
{
    const HeaderCase& c = GetParam();
    objlib::CompanyFileFacts facts;
    facts.Country = c.country;
    // Opens a company file of the case's edition. This has to come before the account is added,
    // since the account belongs to the file that is open.
    open(facts);
    // Put on file for every case, so the AU cases name an account that exists. The US case names
    // Refunds Due, which is not there and has to be made.
    objlib::RecordPtr debtors = app->Accounts().Add(objlib::AccountsReceivable, u"Trade Debtors"_qs, {});
    ASSERT_TRUE(app->Accounts().Save(debtors));
    if (c.options)
        c.options(options);
    QStringList captions{u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs};
    QStringList row{u"1001"_qs, u"Ann"_qs, u"Widget"_qs};
    for (const auto& [caption, value] : c.cells) {
        captions << caption;
        row << value;
    }
    fg3 = mappedGrid(captions, {row});
    ASSERT_TRUE(importKind());
    objlib::TxnManager& m = manager();
    m.Clear();
    // Looks up whatever was saved instead of asking for 1001, because the prefix case saves its
    // credit memo as WEB1001.
    ASSERT_TRUE(m.Query(QString(), u"zzz"_qs));
    ASSERT_EQ(m.Count(), 1) << rowStatuses().join(u'|').toStdString();
    EXPECT_EQ(m.Item(1)->text(c.member), c.expected);
    m.Clear();
}

const QString US = QStringLiteral("US");
const QString AU = QStringLiteral("AU");

// A 30-digit PO number keeps its first 25 digits, and the colon is dropped from a customer
// message. The two AU cases differ only in NonUSARAccount: with it the cell is saved as given,
// without it the account name stays unset.
INSTANTIATE_TEST_SUITE_P(
    Header, CreditMemoHeaderTest,
    ::testing::Values(
        HeaderCase{"PendingBlankIsNo", US, {{u"Is Pending"_qs, u""_qs}}, u"IsPending"_qs, u"False"_qs},
        HeaderCase{"PendingYesInAnyCase", US, {{u"Is Pending"_qs, u"yEs"_qs}}, u"IsPending"_qs, u"True"_qs},
        HeaderCase{"PONumberCutTo25",
                   US,
                   {{u"PO Number"_qs, u"123456789012345678901234567890"_qs}},
                   u"PONumber"_qs,
                   u"1234567890123456789012345"_qs},
        HeaderCase{"MessageWithoutColon",
                   US,
                   {{u"Customer Message"_qs, u"Thanks: again"_qs}},
                   u"CustomerMsgName"_qs,
                   u"Thanks again"_qs},
        HeaderCase{"USAccountIsMade", US, {{u"AR Account"_qs, u"Refunds Due"_qs}}, u"ARAccountName"_qs, u"Refunds Due"_qs},
        HeaderCase{"AUAccountAsGivenWithTheSwitch",
                   AU,
                   {{u"AR Account"_qs, u"Trade Debtors"_qs}},
                   u"ARAccountName"_qs,
                   u"Trade Debtors"_qs,
                   [](settings::Options& o) { o.NonUSARAccount = true; }},
        HeaderCase{"AUAccountByCurrencyWithoutTheSwitch",
                   AU,
                   {{u"AR Account"_qs, u"Trade Debtors"_qs}},
                   u"ARAccountName"_qs,
                   u""_qs},
        HeaderCase{"EcommercePrefix",
                   US,
                   {},
                   u"RefNumber"_qs,
                   u"WEB1001"_qs,
                   [](settings::Options& o) {
    o.chkEcom.checked = true;
    // The blanks round the prefix are trimmed before it is joined to the reference: " WEB " and
    // 1001 give WEB1001.
    o.txtQBRefNoPrefix = u" WEB "_qs;
                   }}),
    [](const ::testing::TestParamInfo<HeaderCase>& i) { return std::string(i.param.name); });

// The A/R account of a non-US edition with the switch is the cell as it is: no list record.
TEST_F(CreditMemoTest, AnAccountGivenAsItIsMakesNoListRecord)
{
    // The switch is on for both editions, yet the US run still makes the account, so the edition
    // matters as well as the switch.
    for (const auto& [country, made] : {std::pair{US, true}, std::pair{AU, false}}) {
        SCOPED_TRACE(country.toStdString());
        objlib::CompanyFileFacts facts;
        facts.Country = country;
        open(facts);
        options.NonUSARAccount = true;
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"AR Account"_qs},
                         {{u"A-1"_qs, u"Ann"_qs, u"Widget"_qs, u"Odd AR"_qs}});
        EXPECT_TRUE(importKind());
        EXPECT_EQ(app->Accounts().Find(u"Odd AR"_qs) != nullptr, made);
    }
}

// Only the last row of a credit memo gives its e-commerce lines, added before the save; the
// numbered item columns of the e-commerce layout are not the credit memo's.
TEST_F(CreditMemoTest, EcommerceLinesComeFromTheLastRowOnly)
{
    options.chkEcom.checked = true;
    options.FileType = 1;
    // The setup of the e-commerce records makes the items and accounts from the option boxes.
    for (QString* box : {&options.txtQBShipItem, &options.txtQBShipAccount})
        *box = QStringLiteral("Shipping");
    for (QString* box : {&options.txtQBHandlingItem, &options.txtQBHandlingAccount})
        *box = QStringLiteral("Handling");
    // Discounts and taxes get their boxes filled too, but the grid has no column for them, so no
    // line of either is expected.
    for (QString* box : {&options.txtQBDiscountItem, &options.txtQBDiscountAccount})
        *box = QStringLiteral("Discounts");
    for (QString* box : {&options.txtQBTaxItem, &options.txtQBTaxAccount})
        *box = QStringLiteral("Taxes");
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Price"_qs, u"Shipping"_qs, u"Handling"_qs, u"Item 1"_qs,
                      u"Price 1"_qs},
                     {{u"E-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"5"_qs, u"7.5"_qs, u"2"_qs, u"Nut"_qs, u"1"_qs},
                      {u"E-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"5"_qs, u""_qs, u"3"_qs, u""_qs, u""_qs},
                      {u"E-2"_qs, u"Ann"_qs, u"Bolt"_qs, u"5"_qs, u"4"_qs, u"0"_qs, u""_qs, u""_qs}});
    ASSERT_TRUE(importKind());
    const objlib::RecordPtr first = one(u"E-1"_qs);
    ASSERT_NE(first, nullptr) << rowStatuses().join(u'|').toStdString();
    // The first row's shipping of 7.5 and handling of 2 are passed over. The last row has a blank
    // shipping cell and a handling of 3, which leaves one added line after the two Bolts.
    EXPECT_EQ(lineItems(first), (QStringList{u"Bolt"_qs, u"Bolt"_qs, u"Handling"_qs}));
    EXPECT_EQ(first->ItemLines().Item(3)->money(u"Amount"), core::Money::parse(u"3"_qs));
    const objlib::RecordPtr last = one(u"E-2"_qs);
    ASSERT_NE(last, nullptr);
    // A single row is also the last one, so its shipping of 4 counts, while a handling of 0 adds
    // no line.
    EXPECT_EQ(lineItems(last), (QStringList{u"Bolt"_qs, u"Shipping"_qs}));
    // Nut stands only under Item 1, so an item of that name would mean the numbered columns had
    // been read.
    EXPECT_EQ(app->Items().Find(u"Nut"_qs), nullptr);
}

// The custom fields of a credit memo's rows are stored after its save, the customer's on the
// credit memo and the item's on the line of the row that gave them.
TEST_F(CreditMemoTest, CustomFieldsReachTheSavedCreditMemoAndItsLines)
{
    options.CustomFields = true;
    customFields.customer = {u"Region"_qs};
    customFields.item = {u"Color"_qs};
    // The caption's prefix tells whose field it is, cfc- for the customer's and cfi- for the
    // item's, and the rest is the field's name.
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
                     {{u"F-1"_qs, u"Ann"_qs, u"Bolt"_qs, u"North"_qs, u"Red"_qs},
                      {u"F-1"_qs, u"Ann"_qs, u"Nut"_qs, u""_qs, u"Blue"_qs},
                      {u"F-2"_qs, u"Ann"_qs, u"Bolt"_qs, u""_qs, u""_qs}});
    ASSERT_TRUE(importKind());
    // Reads a credit memo back by its TxnID and returns its Region followed by the Color of each
    // line in order, with "-" where no value is stored. A credit memo that cannot be found gives
    // "missing", so the comparison fails without a null being used.
    auto stored = [&](const QString& ref) {
        const objlib::RecordPtr memo = one(ref);
        const objlib::RecordPtr r = memo ? manager().GetByTxnID(memo->TxnID()) : nullptr;
        if (!r)
            return QStringList{u"missing"_qs};
        const objlib::CustomField* h = r->CustomFields().find(u"Region"_qs);
        QStringList out{h ? h->Value : u"-"_qs};
        for (int i = 1; i <= r->ItemLines().Count(); ++i) {
            const objlib::CustomField* f = r->ItemLines().Item(i)->CustomFields().find(u"Color"_qs);
            out << (f ? f->Value : u"-"_qs);
        }
        return out;
    };
    // The blank Region on the second row does not wipe out North from the first, and each Color
    // stays with the line of its own row.
    EXPECT_EQ(stored(u"F-1"_qs), (QStringList{u"North"_qs, u"Red"_qs, u"Blue"_qs}));
    EXPECT_EQ(stored(u"F-2"_qs), (QStringList{u"-"_qs, u"-"_qs}));
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
}

// Without an A/R account that can be made, the run ends before its first row, as a failure.
TEST_F(CreditMemoTest, AFailedAccountCheckEndsTheRunUnsuccessfully)
{
    // With the account gone the check has to make one, which the trigger below then prevents.
    ASSERT_TRUE(app->companyFile()->db().exec("DELETE FROM list_record WHERE kind = 'Account' AND "
                                              "full_name = 'Accounts Receivable'"));
    // Aborts every insert of an account while other list records can still be added, so a customer
    // made by a row would show up in the last check.
    ASSERT_TRUE(app->companyFile()->db().exec("CREATE TRIGGER no_accounts BEFORE INSERT ON list_record "
                                              "WHEN NEW.kind = 'Account' BEGIN SELECT RAISE(ABORT, 'disk is full'); END"));
    fg3 = csvGrid(kFixture);
    QStringList refusals;
    // The writer is run directly here, not through importKind(), so that the test can hang its own
    // refused callback on the environment. The callback keeps a reference to refusals, which
    // therefore has to outlive it.
    WriterEnv e = env();
    e.refused = [&](const QString& why) { refusals << why; };
    EXPECT_FALSE(runWriter(creditMemoSpec(), e, true));
    EXPECT_EQ(refusals, QStringList{kARCheckFailed});
    EXPECT_TRUE(prompter.texts().contains(kARCheckFailed));
    // The refusal belongs to the run and not to a row, so no row gets a log entry.
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_EQ(app->Customers().Find(u"Ann Baker"_qs), nullptr) << "no row was read";
}

} // namespace
} // namespace hvn::txn::test
