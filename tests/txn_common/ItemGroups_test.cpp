/*
 * Checks how the numbered item columns of one grid row become item lines on sales drafts. The
 * tests give cells by caption, call writeItemGroups and then look at the draft's lines, the
 * returned LineResult and the item and tax code names the fixture noted. Whether the fourth column
 * of a group is an amount or a price depends on options.UseAmount, so the grid and the option must
 * be set to match. The draft kind and the company file's country also change the result.
 */
#include "LineFixture.h"
#include "txn/common/ItemGroups.h"

namespace hvn::txn::test {

namespace {

QStringList groupCaptions(bool useAmount)
{
    // Two unnumbered columns, then six for each group. Only one of Amount and Price is laid out,
    // so a grid made for one setting lacks the column that the other setting reads.
    QStringList caps{u"RefNumber"_qs, u"Item"_qs};
    for (int n = 1; n <= kItemGroups; ++n) {
        const QString c = QString::number(n);
        caps << u"Item"_qs + c << u"Quantity"_qs + c << u"Description"_qs + c << (useAmount ? u"Amount"_qs : u"Price"_qs) + c
             << u"Item Line Class"_qs + c << u"Item Line Sales Tax Code"_qs + c;
    }
    return caps;
}

// One data row; cells given by caption, the rest blank.
core::Grid oneRow(const std::vector<std::pair<QString, QString>>& cells, bool useAmount = false)
{
    const QStringList caps = groupCaptions(useAmount);
    // Row 1 is the single data row and starts blank; setCell returning false means the caption is
    // not in caps.
    core::Grid g = mappedGrid(caps, {QStringList(caps.size())});
    for (const auto& [caption, value] : cells)
        EXPECT_TRUE(g.setCell(1, caption, value)) << caption.toStdString();
    return g;
}

} // namespace

class ItemGroups : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        addList(app->Customers(), u"Baker"_qs);
        addItem(u"Widget"_qs);
        addList(app->Classes(), u"East"_qs);
    }
};

TEST_F(ItemGroups, FifteenGroupsBecomeFifteenLinesAfterTheRowsOwnLineAndSave)
{
    std::vector<std::pair<QString, QString>> cells{{u"RefNumber"_qs, u"W-1"_qs}, {u"Item"_qs, u"Widget"_qs}};
    for (int n = 1; n <= kItemGroups; ++n) {
        const QString c = QString::number(n);
        // The item names are padded on purpose: the lines must hold them trimmed, as "Part 1" and
        // so on.
        cells.emplace_back(u"Item"_qs + c, u" Part "_qs + c + u" "_qs);
        cells.emplace_back(u"Quantity"_qs + c, c);
        cells.emplace_back(u"Price"_qs + c, u"1.25"_qs);
        cells.emplace_back(u"Description"_qs + c, u"Piece "_qs + c);
        cells.emplace_back(u"Item Line Class"_qs + c, u"East"_qs);
        cells.emplace_back(u"Item Line Sales Tax Code"_qs + c, u"Tax"_qs);
    }
    const core::Grid fg3 = oneRow(cells);
    TxnDraft d = draft(u"Invoice"_qs, u"Baker"_qs);
    d.addItemLine(1, LineRole::Row).set(u"ItemName", u"Widget"_qs);

    const LineResult r = writeItemGroups(d, fg3, 1, ctx);
    ASSERT_TRUE(r.ok) << r.description.toStdString();
    objlib::LineList& lines = d.record().ItemLines();
    ASSERT_EQ(lines.Count(), 16);
    for (int n = 1; n <= kItemGroups; ++n) {
        SCOPED_TRACE(n);
        // The row's own line is Item(1), so group n is Item(n + 1). itemOrigins counts from 0,
        // which puts the same line at index n.
        const objlib::Line& l = *lines.Item(n + 1);
        EXPECT_EQ(l.text(u"ItemName"), u"Part "_qs + QString::number(n));
        EXPECT_EQ(l.number(u"Quantity"), double(n));
        EXPECT_EQ(l.number(u"Rate"), 1.25);
        EXPECT_EQ(l.text(u"Desc"), u"Piece "_qs + QString::number(n));
        EXPECT_EQ(l.text(u"ClassName"), u"East"_qs);
        EXPECT_EQ(l.text(u"SalesTaxCodeName"), u"Tax"_qs);
        EXPECT_EQ(d.itemOrigins()[std::size_t(n)], (LineOrigin{1, LineRole::Group}));
    }
    // Both writers are called once for each group, even for the tax code, which is the same text
    // every time.
    EXPECT_EQ(itemsWritten.size(), kItemGroups);
    EXPECT_EQ(taxCodesWritten.size(), kItemGroups);
    EXPECT_EQ(prompter.texts(), QStringList()) << "the list writers met no error";

    objlib::RecordPtr rec = d.recordPtr();
    ASSERT_TRUE(app->Invoices().Save(rec)) << app->Invoices().Errors().messages().join(u';').toStdString();
    // The invoice is read back by its ID, so the count and the amount below come from what was
    // saved and not from the draft.
    objlib::RecordPtr back = app->Invoices().GetByTxnID(rec->TxnID());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ItemLines().Count(), 16);
    // The writer set only quantity and rate; the amount appears with the save. Group 15 has 15
    // pieces at 1.25, which is 18.75 or 187500 units.
    EXPECT_EQ(back->ItemLines().Item(16)->money(u"Amount").units(), 15 * 12500);
}

// No own line is added here, so Item(1) comes from group 2 and Item(2) from group 4. Group 1 has a
// quantity and a price but no item, and is passed over whole.
TEST_F(ItemGroups, BlankItemsSkipTheirGroupWithoutEndingTheWalk)
{
    const core::Grid fg3 = oneRow({{u"Quantity1"_qs, u"3"_qs},
                                   {u"Price1"_qs, u"9"_qs},
                                   {u"Item2"_qs, u"Widget"_qs},
                                   {u"Item4"_qs, u"Widget"_qs},
                                   {u"Quantity4"_qs, u"0"_qs},
                                   {u"Quantity15"_qs, u"2 pcs"_qs}});
    TxnDraft d = draft(u"Estimate"_qs, u"Baker"_qs);
    ASSERT_TRUE(writeItemGroups(d, fg3, 1, ctx).ok) << "group 15 names no item, so its quantity is not read";
    ASSERT_EQ(d.record().ItemLines().Count(), 2);
    for (int i : {1, 2}) {
        const objlib::Line& l = *d.record().ItemLines().Item(i);
        // A blank quantity and a written "0" end the same way: the field is set, to zero. A blank
        // price or description leaves its field unset instead.
        EXPECT_EQ(l.number(u"Quantity"), 0.0);
        EXPECT_TRUE(l.isSet(u"Quantity"));
        EXPECT_FALSE(l.isSet(u"Rate")) << "a blank price writes no rate";
        EXPECT_FALSE(l.isSet(u"Desc"));
    }
}

// The bad text sits in group 4, after three good groups. No item has been written when the row
// fails, so the numbers of the groups are read before the first list record is made. An importer
// row that fails must not leave new items behind.
TEST_F(ItemGroups, ATextThatIsNoNumberFailsTheRowAndAddsNoLine)
{
    const struct {
        QString column;
        QString text;
        bool useAmount;
    } cases[] = {
        {u"Quantity4"_qs, u"2 pcs"_qs, false},
        {u"Price4"_qs, u"n/a"_qs, false},
        {u"Amount4"_qs, u"x1"_qs, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        // The option has to agree with the grid built below, or the column with the bad text would
        // not be the one that is read.
        options.UseAmount = c.useAmount;
        std::vector<std::pair<QString, QString>> cells;
        for (int n = 1; n <= 5; ++n)
            cells.emplace_back(u"Item"_qs + QString::number(n), u"Widget"_qs);
        cells.emplace_back(c.column, c.text);
        const core::Grid fg3 = oneRow(cells, c.useAmount);
        TxnDraft d = draft(u"SalesOrder"_qs, u"Baker"_qs);
        d.addItemLine(1, LineRole::Row).set(u"ItemName", u"Widget"_qs);
        // The list belongs to the fixture and would otherwise carry names over from an earlier
        // case.
        itemsWritten.clear();

        const LineResult r = writeItemGroups(d, fg3, 1, ctx);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.report().title, u"Error in frmVizad: Function WriteSalesOrderLineFields"_qs);
        EXPECT_EQ(r.number, kTypeMismatch);
        EXPECT_TRUE(r.description.contains(c.column)) << r.description.toStdString();
        EXPECT_EQ(d.record().ItemLines().Count(), 1) << "only the row's own line stays";
        EXPECT_TRUE(itemsWritten.isEmpty());
    }
}

TEST_F(ItemGroups, AmountsKeepTheCentAndPricesBecomeRates)
{
    options.UseAmount = true;
    const core::Grid amounts = oneRow({{u"Item1"_qs, u"Widget"_qs},
                                       {u"Amount1"_qs, u"1000000.01"_qs},
                                       {u"Item2"_qs, u"Widget"_qs},
                                       {u"Amount2"_qs, u"0"_qs}},
                                      true);
    TxnDraft d = draft(u"SalesReceipt"_qs, u"Baker"_qs);
    ASSERT_TRUE(writeItemGroups(d, amounts, 1, ctx).ok);
    ASSERT_EQ(d.record().ItemLines().Count(), 2);
    // 1000000.01 at 10000 units to the whole is 10000000100, which does not fit in 32 bits; the
    // comparison is exact, so a lost cent would show.
    EXPECT_EQ(d.record().ItemLines().Item(1)->money(u"Amount").units(), 10000000100LL);
    EXPECT_FALSE(d.record().ItemLines().Item(2)->isSet(u"Amount")) << "a zero amount writes none";

    options.UseAmount = false;
    const core::Grid prices = oneRow({{u"Item1"_qs, u"Widget"_qs}, {u"Price1"_qs, u"19.99"_qs}});
    TxnDraft p = draft(u"Invoice"_qs, u"Baker"_qs);
    ASSERT_TRUE(writeItemGroups(p, prices, 1, ctx).ok);
    // A price is kept as a plain number in Rate and leaves Amount unset.
    EXPECT_EQ(p.record().ItemLines().Item(1)->number(u"Rate"), 19.99);
    EXPECT_FALSE(p.record().ItemLines().Item(1)->isSet(u"Amount"));
}

// The same grid is written against two company files. In the first, the code goes to
// SalesTaxCodeName and through the tax code writer; in the UK file it goes to TaxCodeName and the
// writer is not called.
TEST_F(ItemGroups, TaxCodesByEdition)
{
    const core::Grid fg3 = oneRow({{u"Item1"_qs, u"Widget"_qs}, {u"Item Line Sales Tax Code1"_qs, u"S"_qs}});
    TxnDraft us = draft(u"Invoice"_qs, u"Baker"_qs);
    ASSERT_TRUE(writeItemGroups(us, fg3, 1, ctx).ok);
    EXPECT_EQ(us.record().ItemLines().Item(1)->text(u"SalesTaxCodeName"), u"S"_qs);
    EXPECT_EQ(taxCodesWritten, QStringList{u"S"_qs});

    objlib::CompanyFileFacts uk;
    uk.Country = u"UK"_qs;
    reopen(uk);
    // The customer added in SetUp belonged to the earlier file, so the new one needs its own.
    addList(app->Customers(), u"Baker"_qs);
    TxnDraft d = draft(u"Invoice"_qs, u"Baker"_qs);
    ASSERT_TRUE(writeItemGroups(d, fg3, 1, ctx).ok);
    const objlib::Line& l = *d.record().ItemLines().Item(1);
    EXPECT_EQ(l.text(u"TaxCodeName"), u"S"_qs);
    EXPECT_FALSE(l.isSet(u"SalesTaxCodeName"));
    // reopen does not clear the noted codes, so the single "S" is the one from the first file.
    EXPECT_EQ(taxCodesWritten, QStringList{u"S"_qs}) << "nothing is created in that edition";
}

// The row names a valid item, so the failure comes from the draft's kind alone, and no line is
// added.
TEST_F(ItemGroups, CreditMemosHaveNoNumberedGroups)
{
    const core::Grid fg3 = oneRow({{u"Item1"_qs, u"Widget"_qs}});
    TxnDraft d = draft(u"CreditMemo"_qs, u"Baker"_qs);
    EXPECT_FALSE(writeItemGroups(d, fg3, 1, ctx).ok);
    EXPECT_EQ(d.record().ItemLines().Count(), 0);
}

} // namespace hvn::txn::test
