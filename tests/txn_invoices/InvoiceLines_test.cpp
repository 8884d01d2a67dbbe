// The item line of one row: the price table with and without customer price levels, amounts,
// quantities of zero, and the conversions that fail the row.
#include "txn_invoices/InvoiceFixture.h"

namespace hvn::txn::test {

namespace {

// One row of the price table. An empty optional means the member must not be set at all, which is
// different from a value of 0: a quantity cell of "0" sends 0.0, a blank one sends nothing.
struct PriceCase {
    const char* name;
    bool levels;
    bool useAmount;
    // The price text goes into the Amount column instead when useAmount is on.
    QString customer, item, price, quantity;
    std::optional<double> rate;    // nothing: no rate sent
    std::optional<QString> amount; // nothing: no amount sent
    std::optional<double> quantitySent;
    bool fails = false;
};

class PriceTableTest : public InvoiceFixture, public ::testing::WithParamInterface<PriceCase> {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        addItem(QStringLiteral("Widget"), 10);
        objlib::RecordPtr sub = app->Items().AddSubtotal(QStringLiteral("Sub"), {});
        ASSERT_TRUE(app->Items().Save(sub));
        // A fixed percentage of -10 takes a tenth off. The level is saved before the customer
        // Leveled, which refers to it by name; Plain has no level, and Sub is an item that takes
        // neither rate nor amount.
        objlib::RecordPtr level = app->PriceLevels().Add(QStringLiteral("Ten Off"), true, QStringLiteral("FixedPercentage"),
                                                         -10);
        ASSERT_TRUE(app->PriceLevels().Save(level));
        objlib::RecordPtr c = app->Customers().Add(QStringLiteral("Leveled"));
        c->set(u"PriceLevelName", QStringLiteral("Ten Off"));
        ASSERT_TRUE(app->Customers().Save(c));
        addList(app->Customers(), QStringLiteral("Plain"));
    }
};

TEST_P(PriceTableTest, LineReceivesWhatTheTableSays)
{
    const PriceCase& c = GetParam();
    options.chkPriceLevels.checked = c.levels;
    options.UseAmount = c.useAmount;
    // Both price columns are mapped in every case and the one not in use stays blank, so the
    // option alone decides which is read.
    fg3 = mappedGrid({u"Item"_qs, u"Price"_qs, u"Amount"_qs, u"Quantity"_qs},
                     {{c.item, c.useAmount ? QString() : c.price, c.useAmount ? c.price : QString(), c.quantity}});
    WriterEnv e = env();
    WriterPass pass(invoiceSpec(), e, true);
    app->Invoices().Clear();
    TxnDraft draft(app->Invoices().New());
    // The grid has no Customer column, so the customer is set on the draft by hand. It has to be
    // there before invoiceLine runs, since the price level depends on it.
    draft.record().set(u"CustomerName", c.customer);

    // Calls the line step directly on grid row 1 and checks the draft, so no invoice has to be
    // saved.
    const LineResult r = invoiceLine(pass, draft, 1);
    ASSERT_EQ(r.ok, !c.fails) << r.description.toStdString();
    // A failed conversion must report a type mismatch. There is no finished line to compare after
    // that.
    if (c.fails) {
        EXPECT_EQ(r.number, kTypeMismatch);
        return;
    }
    ASSERT_EQ(draft.record().ItemLines().Count(), 1);
    const objlib::Line& line = *draft.record().ItemLines().Item(1);
    // Whether a member is set is checked apart from its value, so that an unwanted zero rate is
    // caught.
    EXPECT_EQ(line.isSet(u"Rate"), c.rate.has_value());
    if (c.rate) {
        EXPECT_DOUBLE_EQ(line.number(u"Rate"), *c.rate);
    }
    EXPECT_EQ(line.isSet(u"Amount"), c.amount.has_value());
    if (c.amount) {
        // Compared as money rather than text, so "15.50" in the cell equals "15.5" in the table.
        EXPECT_EQ(line.money(u"Amount"), core::Money::parse(*c.amount));
    }
    EXPECT_EQ(line.isSet(u"Quantity"), c.quantitySent.has_value());
    if (c.quantitySent) {
        EXPECT_DOUBLE_EQ(line.number(u"Quantity"), *c.quantitySent);
    }
}

const QString L = QStringLiteral("Leveled");
const QString P = QStringLiteral("Plain");
const QString W = QStringLiteral("Widget");
const QString S = QStringLiteral("Sub");
const std::nullopt_t none = std::nullopt;

// With levels on, Leveled pays 12 less 10 percent, 10.8, and a blank price starts from Widget's
// own 10 and gives 9.0. With levels off the same customer pays the 12 in the cell. A zero price
// for Widget sends rate and amount without levels, but the amount alone with them. 16777217 is one
// more than 2 to the 24th, the first whole number single precision cannot hold. Case names become
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, PriceTableTest,
    ::testing::Values(PriceCase{"PriceWithoutLevels", false, false, L, W, u"12"_qs, u"2"_qs, 12.0, none, 2.0},
                      PriceCase{"ZeroPriceServiceItem", false, false, P, W, u"0"_qs, {}, 0.0, u"0"_qs, none},
                      PriceCase{"ZeroPriceSubtotalItem", false, false, P, S, u"0"_qs, {}, none, none, none},
                      PriceCase{"ZeroPriceNoItem", false, false, P, {}, u"0"_qs, {}, none, none, none},
                      PriceCase{"LevelPriceFromTheCell", true, false, L, W, u"12"_qs, {}, 10.8, none, none},
                      PriceCase{"NoLevelTakesTheCell", true, false, P, W, u"12"_qs, {}, 12.0, none, none},
                      PriceCase{"NoLevelZeroGivesAmountOnly", true, false, P, W, u"0"_qs, {}, none, u"0"_qs, none},
                      PriceCase{"BlankPriceLevelFromItsOwnPrice", true, false, L, W, {}, {}, 9.0, none, none},
                      PriceCase{"BlankPriceNoLevel", true, false, P, W, {}, {}, none, none, none},
                      PriceCase{"BlankPriceNoLevels", false, false, L, W, {}, {}, none, none, none},
                      PriceCase{"DescriptionOnlyLineWithLevels", true, false, L, {}, {}, {}, none, none, none},
                      PriceCase{"QuantityZeroIsSent", false, false, P, W, {}, u"0"_qs, none, none, 0.0},
                      PriceCase{"PriceNotANumber", false, false, P, W, u"ten"_qs, {}, none, none, none, true},
                      PriceCase{"QuantityNotANumber", false, false, P, W, {}, u"two"_qs, none, none, none, true},
                      PriceCase{"AmountZero", false, true, P, W, u"0"_qs, {}, none, u"0"_qs, none},
                      PriceCase{"AmountOnSubtotal", false, true, P, S, u"5"_qs, {}, none, none, none},
                      PriceCase{"Amount", false, true, P, W, u"15.50"_qs, {}, none, u"15.5"_qs, none},
                      // Quantities and prices stay doubles: single precision would send 1000000.3125.
                      PriceCase{"QuantityKeepsItsDecimals", false, false, P, W, u"19.99"_qs, u"1000000.3"_qs, 19.99, none,
                                1000000.3},
                      PriceCase{"LargeWholeQuantity", false, false, P, W, {}, u"16777217"_qs, none, none, 16777217.0}),
    [](const ::testing::TestParamInfo<PriceCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace hvn::txn::test
