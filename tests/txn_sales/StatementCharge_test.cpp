// Statement charges through the frame on a temporary company file: one charge per row, read
// back with its balance open for payments; the customer name written back into the grid after
// a clash; the duplicate options by reference and customer; the cells that do not convert.
#include "txn/sales/StatementChargeWriter.h"
#include "txn_sales/SalesFixture.h"

namespace hvn::txn::test {

namespace {

const QString kCharges = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/statement_charges.csv");

const SalesKind kStatementCharge{"StatementCharge", u"Statement Charge", &statementChargeSpec};

class StatementChargeTest : public SalesFixture {
protected:
    void SetUp() override
    {
        SalesFixture::SetUp();
        use(kStatementCharge);
    }

    // Every charge on file, as "customer ref amount", sorted.
    QStringList charges()
    {
        objlib::TxnManager& m = manager();
        m.Clear();
        EXPECT_TRUE(m.Query(QString(), u"zzz"_qs));
        QStringList out;
        for (int i = 1; i <= m.Count(); ++i) {
            const objlib::RecordPtr c = m.Item(i);
            out << u"%1 %2 %3"_qs.arg(c->text(u"CustomerName"), c->text(u"RefNumber"), c->money(u"Amount").toString(2));
        }
        m.Clear();
        out.sort();
        return out;
    }

    QStringList customerColumn() const
    {
        QStringList out;
        for (int r = 1; r < fg3.rows(); ++r)
            out << fg3.cell(r, u"Customer"_qs);
        return out;
    }
};

TEST_F(StatementChargeTest, EveryRowIsAChargeWithItsBalanceOpenForPayments)
{
    addList(app->Customers(), QStringLiteral("Ann Baker"));
    // A company with customer custom fields: a statement charge stores none of them.
    options.CustomFields = true;
    customFields.customer = {u"Region"_qs};
    fg3 = csvGrid(kCharges);

    EXPECT_TRUE(importKind());

    EXPECT_EQ(charges(), (QStringList{u"Ann Baker SC-1 25.00"_qs, u"Newco Ltd SC-1 25.00"_qs, u"Newco Ltd SC-2 80.00"_qs}));
    EXPECT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
    EXPECT_FALSE(exceptionsOccurred);
    EXPECT_EQ(prompter.texts().last(), summaryText(u"Statement Charge"_qs, false, false));
    EXPECT_NE(app->Items().Find(u"Service Call"_qs), nullptr);

    objlib::TxnManager& m = manager();
    m.Clear();
    ASSERT_TRUE(m.QueryOpen(u"newco ltd"_qs));
    ASSERT_EQ(m.Count(), 2);
    for (int i = 1; i <= 2; ++i) {
        const objlib::RecordPtr c = m.Item(i);
        EXPECT_EQ(c->money(u"BalanceRemaining"), c->money(u"Amount"));
        EXPECT_FALSE(c->flag(u"IsPaid"));
        EXPECT_EQ(c->date(u"DueDate").isValid(), true);
    }
    const objlib::RecordPtr sc2 = m.Item(1)->text(u"RefNumber") == u"SC-2" ? m.Item(1) : m.Item(2);
    EXPECT_EQ(sc2->date(u"BillDate"), QDate(2026, 3, 2));
    EXPECT_EQ(sc2->date(u"DueDate"), QDate(2026, 4, 1));
    EXPECT_DOUBLE_EQ(sc2->number(u"Quantity"), 2.0);
    EXPECT_EQ(sc2->text(u"Desc"), u"Monthly service"_qs);
    m.Clear();
}

// A new file and a rerun of it: skip finds every charge by reference and customer, replace puts
// each back once, and with neither option ticked the charges are written again.
TEST_F(StatementChargeTest, RerunsTestChargesByReferenceAndCustomer)
{
    struct Case {
        const char* name;
        bool skip, replace;
        int chargesAfter;
        QString status;
    };
    const std::vector<Case> cases = {
        {"skip", true, false, 3, kExistsStatus},
        {"replace", false, true, 3, kImportedStatus},
        {"neither", false, false, 6, kImportedStatus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        log.clear();
        // On a new file too: SC-1 of Newco is not SC-1 of Ann Baker.
        options.chkIgnoreDups.checked = c.skip;
        options.chkDeleteDups.checked = c.replace;
        fg3 = csvGrid(kCharges);
        ASSERT_TRUE(importKind());
        ASSERT_EQ(charges().size(), 3);
        ASSERT_EQ(rowStatuses(), QStringList(3, kImportedStatus));
        log.clear();
        EXPECT_TRUE(importKind());
        EXPECT_EQ(charges().size(), c.chargesAfter) << charges().join(u'|').toStdString();
        EXPECT_EQ(rowStatuses(), QStringList(3, c.status));
    }
}

// Acme is a vendor: the charge goes to Acme_1, and the grid says so, also for the rows after
// it and in the log; a name that clashes with nothing is written back trimmed; a blank cell
// is left alone.
TEST_F(StatementChargeTest, TheCustomerUsedIsWrittenBackIntoTheGrid)
{
    addList(app->Vendors(), QStringLiteral("Acme"));
    const std::vector<QStringList> rows = {{u" Acme "_qs, u"A-1"_qs, u"Fee"_qs, u"10"_qs},
                                           {u"Acme"_qs, u"A-2"_qs, u"Fee"_qs, u"11"_qs},
                                           {u"  Zed "_qs, u"A-3"_qs, u"Fee"_qs, u"12"_qs},
                                           {u""_qs, u"A-4"_qs, u"Fee"_qs, u"13"_qs}};
    const QStringList captions{u"Customer"_qs, u"RefNumber"_qs, u"Item"_qs, u"Price"_qs};
    fg3 = mappedGrid(captions, rows);
    fg3.setCell(3, u"Customer"_qs, u"  Zed "_qs); // the merge trims; a pasted cell may not be

    EXPECT_TRUE(importKind());

    EXPECT_EQ(customerColumn(), (QStringList{u"Acme_1"_qs, u"Acme_1"_qs, u"Zed"_qs, u""_qs}));
    EXPECT_EQ(charges(), (QStringList{u"Acme_1 A-1 10.00"_qs, u"Acme_1 A-2 11.00"_qs, u"Zed A-3 12.00"_qs}));
    EXPECT_NE(app->Customers().Find(u"Acme_1"_qs), nullptr);
    EXPECT_EQ(app->Customers().Find(u"Acme"_qs), nullptr);
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 4);
    EXPECT_EQ(statuses.mid(0, 3), QStringList(3, kImportedStatus)) << "the log shows the names written back";
    EXPECT_NE(statuses[3], kImportedStatus);

    // The same file again with skip ticked: Acme is Acme_1 again, and its charges are found.
    fg3 = mappedGrid(captions, rows);
    options.chkIgnoreDups.checked = true;
    log.clear();
    prompter.reset();
    EXPECT_TRUE(importKind());
    EXPECT_EQ(charges().size(), 3);
    EXPECT_EQ(rowStatuses().mid(0, 3), QStringList(3, kExistsStatus));
}

// Two rows with one reference and customer are two charges, whichever duplicate option is
// ticked: each row is a charge of its own, and what this import saved is neither skipped nor
// deleted by it. A rerun with replace puts both back; with skip it finds both.
TEST_F(StatementChargeTest, ARepeatedReferenceAndCustomerIsTwoChargesWithEveryOption)
{
    struct Case {
        const char* name;
        bool skip, replace;
        QString rerunStatus;
    };
    for (const Case& c :
         std::vector<Case>{{"skip", true, false, kExistsStatus}, {"replace", false, true, kImportedStatus}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        log.clear();
        options.chkIgnoreDups.checked = c.skip;
        options.chkDeleteDups.checked = c.replace;
        const auto grid = [] {
            return mappedGrid({u"Customer"_qs, u"RefNumber"_qs, u"Item"_qs, u"Price"_qs},
                              {{u"Ann"_qs, u"R-1"_qs, u"Fee"_qs, u"5"_qs}, {u"ann"_qs, u"R-1"_qs, u"Fee"_qs, u"7"_qs}});
        };
        fg3 = grid();
        EXPECT_TRUE(importKind());
        // Both are stored under the customer's own name, whatever case the row typed it in.
        const QStringList both{u"Ann R-1 5.00"_qs, u"Ann R-1 7.00"_qs};
        EXPECT_EQ(charges(), both);
        EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus));

        log.clear();
        fg3 = grid();
        EXPECT_TRUE(importKind());
        EXPECT_EQ(charges(), both);
        EXPECT_EQ(rowStatuses(), QStringList(2, c.rerunStatus));
    }
}

struct CellCase {
    const char* name;
    QString quantity, price, billDate;
    QString amount;  // the saved charge's amount; "" when the row fails
    QString failsOn; // the caption named by the failure
};

inline void PrintTo(const CellCase& c, std::ostream* os)
{
    *os << c.name;
}

class StatementChargeCellTest : public StatementChargeTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(StatementChargeCellTest, ChargeOrRowFailure)
{
    const CellCase& c = GetParam();
    fg3 = mappedGrid({u"Customer"_qs, u"RefNumber"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs, u"Bill Date"_qs},
                     {{u"Ann"_qs, u"Q-1"_qs, u"Fee"_qs, c.quantity, c.price, c.billDate},
                      {u"Ann"_qs, u"Q-2"_qs, u"Fee"_qs, u"1"_qs, u"3"_qs, u""_qs}});
    EXPECT_TRUE(importKind());
    const QStringList found = charges();
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[1], kImportedStatus) << "the next row makes its own charge";
    // The item is made before any cell of the row can fail, with the price when it is a number.
    ASSERT_NE(app->Items().Find(u"Fee"_qs), nullptr);
    if (c.failsOn.isEmpty()) {
        EXPECT_EQ(found, (QStringList{u"Ann Q-1 "_qs + c.amount, u"Ann Q-2 3.00"_qs}));
        EXPECT_EQ(statuses[0], kImportedStatus);
    } else {
        EXPECT_EQ(found, QStringList{u"Ann Q-2 3.00"_qs});
        EXPECT_TRUE(statuses[0].contains(u"in \"%1\""_qs.arg(c.failsOn))) << statuses[0].toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StatementChargeCellTest,
                         ::testing::Values(CellCase{"QuantityTimesPrice", u"2"_qs, u"12.50"_qs, {}, u"25.00"_qs, {}},
                                           CellCase{"ZeroQuantityStaysZero", u"0"_qs, u"12.50"_qs, {}, u"0.00"_qs, {}},
                                           CellCase{"ZeroQuantityWithDecimals", u"0.00"_qs, u"12.50"_qs, {}, u"0.00"_qs, {}},
                                           CellCase{"NoQuantityIsOne", u""_qs, u"12.50"_qs, {}, u"12.50"_qs, {}},
                                           CellCase{"PriceNotANumber", u"1"_qs, u"ten"_qs, {}, {}, u"Price"_qs},
                                           CellCase{"QuantityNotANumber", u"two"_qs, u"3"_qs, {}, {}, u"Quantity"_qs},
                                           CellCase{
                                               "BillDateNotADate", u"1"_qs, u"3"_qs, u"someday"_qs, {}, u"Bill Date"_qs}),
                         [](const ::testing::TestParamInfo<CellCase>& i) { return std::string(i.param.name); });

// Stop at the head of row 3: row 3 is not read, the charge of row 2 is still saved.
TEST_F(StatementChargeTest, StopSavesTheChargeOfTheRowBefore)
{
    options.chkValidate.checked = false;
    fg3 = csvGrid(kCharges);
    int rows = 0;
    afterRow = [&] { stopImport = ++rows == 2; };
    EXPECT_TRUE(importKind());
    EXPECT_EQ(charges(), (QStringList{u"Ann Baker SC-1 25.00"_qs, u"Newco Ltd SC-2 80.00"_qs}));
    EXPECT_EQ(rowStatuses().mid(0, 2), QStringList(2, kImportedStatus));
}

} // namespace
} // namespace hvn::txn::test
