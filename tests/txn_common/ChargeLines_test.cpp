/*
 * Checks how the shipping, handling, discount and sales tax cells of a grid row become extra item
 * lines on a transaction draft. The fixture puts a customer and the charge items on file and names
 * those items in the options. The tests then call writeChargeLine() for a single amount or
 * writeChargeLines() for a whole row, and read the draft's lines together with the origins kept
 * beside them. The two lists must stay the same length, also after a failure.
 */
#include "LineFixture.h"
#include "txn/common/ChargeLines.h"

namespace hvn::txn::test {

class ChargeLines : public LineFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below already use the application object
        // and the options.
        LineFixture::SetUp();
        addList(app->Customers(), u"Baker"_qs);
        for (const QString& item : {u"Widget"_qs, u"Ship"_qs, u"Handle"_qs, u"Disc"_qs, u"Tax"_qs})
            addItem(item);
        options.chkEcom.checked = true;
        options.ShipItem = u"Ship"_qs;
        options.HandlingItem = u"Handle"_qs;
        options.DiscountItem = u"Disc"_qs;
        options.TaxItem = u"Tax"_qs;
    }
};

// An amount that is blank or zero in any of the listed spellings succeeds without adding a line, a
// number adds one line, and other text fails without adding one.
TEST_F(ChargeLines, AmountTextDecidesTheLine)
{
    struct Case {
        QString amount;
        bool ok;
        int lines;
        // One unit is a ten-thousandth: 12.50 is 125000. 12.345678 is first rounded to 12.35 and
        // so becomes 123500.
        qint64 units; // of the line's amount
        QString trimmed;
    };
    const std::vector<Case> cases{
        {u""_qs, true, 0, 0, u""_qs},
        {u"   "_qs, true, 0, 0, u""_qs},
        {u"0.00"_qs, true, 0, 0, u"0.00"_qs},
        {u"0"_qs, true, 0, 0, u"0"_qs},
        {u"-0"_qs, true, 0, 0, u"-0"_qs},
        {u"0.000"_qs, true, 0, 0, u"0.000"_qs},
        {u"  12.50 "_qs, true, 1, 125000, u"12.50"_qs},
        {u"-5"_qs, true, 1, -50000, u"-5"_qs},
        {u"12.345678"_qs, true, 1, 123500, u"12.345678"_qs}, // an amount is kept at cents
        {u"abc"_qs, false, 0, 0, u"abc"_qs},
        {u"N/A"_qs, false, 0, 0, u"N/A"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount.toStdString());
        TxnDraft d = draft(u"Invoice"_qs, u"Baker"_qs);
        // A copy, because writeChargeLine() trims the text in place and the caller sees the
        // result: "  12.50 " comes back as "12.50", also when the amount is then refused.
        QString amount = c.amount;
        const LineResult r = writeChargeLine(d, 1, u"Ship  "_qs, amount);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(amount, c.trimmed);
        ASSERT_EQ(d.record().ItemLines().Count(), c.lines);
        EXPECT_EQ(d.itemOrigins().size(), std::size_t(c.lines));
        if (c.lines) {
            const objlib::Line& line = *d.record().ItemLines().Item(1);
            EXPECT_EQ(line.text(u"ItemName"), u"Ship  "_qs) << "the item name goes as given";
            EXPECT_EQ(line.money(u"Amount").units(), c.units);
            // Only the amount is set on a charge; a quantity or rate would be a second source for
            // the same figure.
            EXPECT_FALSE(line.isSet(u"Quantity"));
            EXPECT_FALSE(line.isSet(u"Rate"));
        }
        if (!c.ok) {
            const core::Message m = r.report();
            EXPECT_EQ(m.title, u"Error in frmVizad: Function WriteInvoiceLine"_qs);
            EXPECT_TRUE(m.text.startsWith(u"Line: 2 "_qs)) << m.text.toStdString();
            EXPECT_TRUE(m.text.endsWith(u"(Error #13)"_qs)) << m.text.toStdString();
        }
    }
}

TEST_F(ChargeLines, FourChargesFollowTheItemLinesInOrderAndTheTransactionSaves)
{
    // Row 1 has a charge of 1 in each column, but only row 2 is written below. A 1.00 among the
    // lines would mean that the wrong row was read.
    const core::Grid fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Item"_qs, u"Shipping"_qs, u"Handling"_qs, u"Discount"_qs, u"SalesTax"_qs},
        {{u"7"_qs, u"Widget"_qs, u"1"_qs, u"1"_qs, u"1"_qs, u"1"_qs},
         {u"7"_qs, u"Widget"_qs, u"4.95"_qs, u" 2 "_qs, u"-3"_qs, u"0.61"_qs}});
    TxnDraft d = draft(u"SalesReceipt"_qs, u"Baker"_qs);
    for (int row : {1, 2}) {
        objlib::Line& own = d.addItemLine(row, LineRole::Row);
        own.set(u"ItemName", fg3.cell(row, u"Item"_qs));
        // 100000 units are 10.00.
        own.set(u"Amount", core::Money::fromUnits(100000));
    }
    ASSERT_TRUE(writeChargeLines(d, fg3, 2, ctx).ok);

    objlib::LineList& lines = d.record().ItemLines();
    // Two item lines of the draft's own and four charges.
    ASSERT_EQ(lines.Count(), 6);
    const std::vector<std::pair<QString, qint64>> expected{{u"Ship"_qs, 49500},
                                                           {u"Handle"_qs, 20000},
                                                           {u"Disc"_qs, -30000},
                                                           {u"Tax"_qs, 6100}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Item() counts from 1 and the origins from 0, so behind the two own lines the first
        // charge is Item(3) and itemOrigins()[2].
        EXPECT_EQ(lines.Item(i + 3)->text(u"ItemName"), expected[std::size_t(i)].first);
        EXPECT_EQ(lines.Item(i + 3)->money(u"Amount").units(), expected[std::size_t(i)].second);
        EXPECT_EQ(d.itemOrigins()[std::size_t(i + 2)], (LineOrigin{2, LineRole::Charge}));
    }
    objlib::RecordPtr rec = d.recordPtr();
    // The save shows that a negative discount line is accepted beside the others: 20.00 + 4.95 +
    // 2.00 - 3.00 + 0.61 leaves 24.56.
    EXPECT_TRUE(app->SalesReceipts().Save(rec)) << app->SalesReceipts().Errors().messages().join(u';').toStdString();
}

TEST_F(ChargeLines, ABadAmountFailsAndTakesBackTheChargesAlreadyAdded)
{
    // Shipping is good and gets its line, handling is blank and adds none, and the discount "ten"
    // fails, so there is one charge to take back.
    const core::Grid fg3 = mappedGrid({u"Shipping"_qs, u"Handling"_qs, u"Discount"_qs, u"SalesTax"_qs},
                                      {{u"5"_qs, u""_qs, u"ten"_qs, u"1"_qs}});
    TxnDraft d = draft(u"Estimate"_qs, u"Baker"_qs);
    d.addItemLine(1, LineRole::Row).set(u"ItemName", u"Widget"_qs);
    const LineResult r = writeChargeLines(d, fg3, 1, ctx);
    EXPECT_FALSE(r.ok);
    // The function named in the error follows the kind of the draft: Estimate here, Invoice in the
    // test of single amounts.
    EXPECT_EQ(r.where, u"frmVizad: Function WriteEstimateLine"_qs);
    EXPECT_TRUE(r.description.contains(u"ten"_qs)) << r.description.toStdString();
    // The Widget line was there before the call and must survive; only the shipping charge goes,
    // from the lines and from the origins.
    EXPECT_EQ(d.record().ItemLines().Count(), 1);
    EXPECT_EQ(d.itemOrigins().size(), 1u);
}

// With the option off a filled Shipping cell is passed over, and the call still reports success.
TEST_F(ChargeLines, NothingWithoutTheECommerceOption)
{
    options.chkEcom.checked = false;
    const core::Grid fg3 = mappedGrid({u"Shipping"_qs}, {{u"5"_qs}});
    TxnDraft d = draft(u"Invoice"_qs, u"Baker"_qs);
    EXPECT_TRUE(writeChargeLines(d, fg3, 1, ctx).ok);
    EXPECT_EQ(d.record().ItemLines().Count(), 0);
}

} // namespace hvn::txn::test
