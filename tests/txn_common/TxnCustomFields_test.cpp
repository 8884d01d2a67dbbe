/*
 * Checks how custom field cells of an import grid reach a saved transaction: customer or vendor
 * fields go to its header, item fields to its lines. The tests build a grid, save a draft of
 * chosen rows with saved(), call writeCustomFields() with the same grid and rows, and read the
 * result back from the company file with stored(). The save has to come first, since the fields
 * are written to a transaction already on file. What ties a line to its cell is the grid row given
 * to addItemLine(), not the line's position.
 */
#include "LineFixture.h"
#include "txn/common/TxnCustomFields.h"

namespace hvn::txn::test {

TEST(CustomFieldValue, TrimmedThenCutToThirtyCharacters)
{
    const QString thirty = u"abcdefghijklmnopqrstuvwxyz0123"_qs;
    const QString clef = QString::fromUtf16(u"\U0001D11E");
    // Trimming comes before cutting: the padded thirty letters survive whole, where cutting first
    // would leave 28 of them. The length counts characters, not UTF-16 units: the clef takes two
    // units, so 29 letters and the clef are 30 characters in 31 units, and only the x is dropped.
    const std::vector<std::pair<QString, QString>> cases{
        {u""_qs, u""_qs},
        {u"   "_qs, u""_qs},
        {thirty, thirty},
        {thirty + u"4"_qs, thirty},
        {u"  "_qs + thirty + u"  "_qs, thirty},
        {u" short "_qs, u"short"_qs},
        {thirty.left(29) + clef + u"x"_qs, thirty.left(29) + clef},
        {QString(40, u'é'), QString(30, u'é')},
    };
    for (const auto& [cell, stored] : cases) {
        SCOPED_TRACE(cell.toStdString());
        EXPECT_EQ(customFieldValue(cell), stored);
    }
}

// Each test starts with one customer, one vendor and two items on file, and with one custom field
// known for each of the three kinds. A test may change ctx.customFields before it writes.
class TxnCustomFields : public LineFixture {
protected:
    void SetUp() override
    {
        LineFixture::SetUp();
        addList(app->Customers(), u"Baker"_qs);
        addList(app->Vendors(), u"Supplies Inc"_qs);
        addItem(u"Widget"_qs);
        addItem(u"Gadget"_qs);
        ctx.customFields.customer = {u"Region"_qs};
        ctx.customFields.vendor = {u"Terms Code"_qs};
        ctx.customFields.item = {u"Color"_qs};
    }

    // A transaction of the given rows: each row's own item line (plus extra group lines per
    // row, when asked), saved.
    TxnDraft saved(const QString& kind, const core::Grid& fg3, const std::vector<int>& rows,
                   const std::map<int, int>& groupLines = {})
    {
        // Purchase orders are made out to the vendor, the other kinds to the customer. The list of
        // rows must not be empty, because its first row supplies the RefNumber.
        TxnDraft d = draft(kind, kind == u"PurchaseOrder" ? u"Supplies Inc"_qs : u"Baker"_qs);
        d.record().set(u"RefNumber", fg3.cell(rows.front(), u"RefNumber"_qs));
        for (int row : rows) {
            objlib::Line& own = d.addItemLine(row, LineRole::Row);
            own.set(u"ItemName", fg3.cell(row, u"Item"_qs));
            own.set(u"Amount", core::Money::fromUnits(10000));
            for (int i = 0; i < (groupLines.count(row) ? groupLines.at(row) : 0); ++i) {
                // A group line carries the same grid row as the row's own line and differs by its
                // role, which is how the writer can tell that the row's item value is not meant
                // for it.
                objlib::Line& g = d.addItemLine(row, LineRole::Group);
                g.set(u"ItemName", u"Gadget"_qs);
                g.set(u"Amount", core::Money::fromUnits(20000));
            }
        }
        objlib::RecordPtr rec = d.recordPtr();
        objlib::TxnManager* m = app->txnManager(kind);
        EXPECT_TRUE(m->Save(rec)) << m->Errors().messages().join(u';').toStdString();
        return d;
    }

    // What the company file holds: the header field, then one value per item line.
    QStringList stored(const TxnDraft& d, const QString& header)
    {
        objlib::RecordPtr r = app->txnManager(d.record().kind())->GetByTxnID(d.record().TxnID());
        // A fatal gtest assertion needs a function returning void, so a missing transaction is
        // reported here and the empty list then fails the caller's comparison.
        EXPECT_TRUE(r);
        if (!r)
            return {};
        const objlib::CustomField* h = r->CustomFields().find(header);
        // A dash means that the record has no such field, which keeps that case apart from a field
        // stored with an empty value.
        QStringList out{h ? h->Value : u"-"_qs};
        for (int i = 1; i <= r->ItemLines().Count(); ++i) {
            const objlib::CustomField* f = r->ItemLines().Item(i)->CustomFields().find(u"Color"_qs);
            out << (f ? f->Value : u"-"_qs);
        }
        return out;
    }
};

TEST_F(TxnCustomFields, ARefWhoseRowsAreNotAdjacentPairsEachLineWithItsOwnRow)
{
    const core::Grid fg3 = mappedGrid({u"RefNumber"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
                                      {{u"A"_qs, u"Widget"_qs, u"North"_qs, u"Red"_qs},
                                       {u"A"_qs, u"Gadget"_qs, u""_qs, u"Blue"_qs},
                                       {u"B"_qs, u"Widget"_qs, u"South"_qs, u"Green"_qs},
                                       {u"A"_qs, u"Widget"_qs, u"West"_qs, u"Black"_qs}});

    // Two transactions sharing the reference: each takes only its own rows.
    const TxnDraft a1 = saved(u"Invoice"_qs, fg3, {1, 2});
    const TxnDraft b = saved(u"Invoice"_qs, fg3, {3});
    const TxnDraft a2 = saved(u"Invoice"_qs, fg3, {4});
    for (const auto& [d, rows] : {std::pair{&a1, std::vector<int>{1, 2}}, {&b, {3}}, {&a2, {4}}}) {
        const LineResult r = writeCustomFields(*d, fg3, rows, ctx);
        EXPECT_TRUE(r.ok) << r.description.toStdString();
    }
    EXPECT_EQ(stored(a1, u"Region"_qs), (QStringList{u"North"_qs, u"Red"_qs, u"Blue"_qs}));
    EXPECT_EQ(stored(b, u"Region"_qs), (QStringList{u"South"_qs, u"Green"_qs}));
    EXPECT_EQ(stored(a2, u"Region"_qs), (QStringList{u"West"_qs, u"Black"_qs}));

    // One transaction of rows 1, 2 and 4, the first row with two more lines of its own groups:
    // counting rows would put row 2's value on a line of row 1.
    const TxnDraft all = saved(u"Invoice"_qs, fg3, {1, 2, 4}, {{1, 2}});
    ASSERT_TRUE(writeCustomFields(all, fg3, {1, 2, 4}, ctx).ok);
    // Rows are taken in order and the last filled Region wins: North from row 1, nothing from row
    // 2, then West from row 4. The two dashes are row 1's group lines.
    EXPECT_EQ(stored(all, u"Region"_qs), (QStringList{u"West"_qs, u"Red"_qs, u"-"_qs, u"-"_qs, u"Blue"_qs, u"Black"_qs}));
}

TEST_F(TxnCustomFields, LongValuesAreCutAndEmptyCellsNeverClear)
{
    const QString longRegion = u"  Northern Territories and Beyond  "_qs;
    const core::Grid fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
        {{u"7"_qs, u"Widget"_qs, longRegion, u"Red"_qs}, {u"7"_qs, u"Widget"_qs, u"   "_qs, u""_qs}});
    const TxnDraft d = saved(u"SalesOrder"_qs, fg3, {1, 2});
    ASSERT_TRUE(writeCustomFields(d, fg3, {1, 2}, ctx).ok);
    // The trimmed region has 31 characters, so its final d is lost. Row 2's Region is blank once
    // trimmed and leaves row 1's value standing; its empty Color adds no field to the second line.
    EXPECT_EQ(stored(d, u"Region"_qs), (QStringList{u"Northern Territories and Beyon"_qs, u"Red"_qs, u"-"_qs}));
    EXPECT_EQ(stored(d, u"Region"_qs).front().size(), kCustomFieldLength);
}

TEST_F(TxnCustomFields, PurchaseOrdersTakeVendorFieldsNeverCustomerOnes)
{
    const core::Grid fg3 = mappedGrid(
        {u"PO Number"_qs, u"RefNumber"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfv-Terms Code"_qs, u"cfi-Color"_qs},
        {{u"P1"_qs, u"P1"_qs, u"Widget"_qs, u"North"_qs, u"N30"_qs, u"Red"_qs}});
    const TxnDraft d = saved(u"PurchaseOrder"_qs, fg3, {1});
    ASSERT_TRUE(writeCustomFields(d, fg3, {1}, ctx).ok);
    EXPECT_EQ(stored(d, u"Terms Code"_qs), (QStringList{u"N30"_qs, u"Red"_qs}));
    // Region is a known customer field and its column is filled, yet a purchase order passes it
    // over.
    EXPECT_EQ(stored(d, u"Region"_qs).front(), u"-"_qs);
}

TEST_F(TxnCustomFields, ItemFieldsOnlyStillReachTheLines)
{
    // With no customer field known, the cfc-Region column has nothing to go to. The header stays
    // without it, and the item values must be written all the same.
    ctx.customFields.customer.clear();
    const core::Grid fg3 = mappedGrid({u"RefNumber"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
                                      {{u"9"_qs, u"Widget"_qs, u"North"_qs, u"Red"_qs}});
    const TxnDraft d = saved(u"Estimate"_qs, fg3, {1});
    ASSERT_TRUE(writeCustomFields(d, fg3, {1}, ctx).ok);
    EXPECT_EQ(stored(d, u"Region"_qs), (QStringList{u"-"_qs, u"Red"_qs}));
}

TEST_F(TxnCustomFields, ItemValuesWithoutALineFailAndStoreNothing)
{
    const core::Grid fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Item"_qs, u"cfc-Region"_qs, u"cfi-Color"_qs},
        {{u"5"_qs, u"Widget"_qs, u"North"_qs, u"Red"_qs}, {u"5"_qs, u""_qs, u""_qs, u"Blue"_qs}});
    // Only row 1 gets a line, but rows 1 and 2 are handed to the writer, so Blue has no line to go
    // to. Row 1's North and Red could be stored, and the two dashes below show that they are not:
    // the write is all or nothing.
    const TxnDraft d = saved(u"CreditMemo"_qs, fg3, {1});
    const LineResult r = writeCustomFields(d, fg3, {1, 2}, ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.report().title, u"Error in frmVizad: Function WriteCreditMemoCustomFields"_qs);
    EXPECT_EQ(stored(d, u"Region"_qs), (QStringList{u"-"_qs, u"-"_qs}));
}

TEST_F(TxnCustomFields, AnUnsavedTransactionIsAnError)
{
    const core::Grid fg3 = mappedGrid({u"RefNumber"_qs, u"cfc-Region"_qs}, {{u"1"_qs, u"North"_qs}});
    // This draft skips saved(), so there is no transaction on file to take North, and the writer
    // must report that instead of succeeding quietly.
    TxnDraft d = draft(u"Invoice"_qs, u"Baker"_qs);
    EXPECT_FALSE(writeCustomFields(d, fg3, {1}, ctx).ok);
}

} // namespace hvn::txn::test
