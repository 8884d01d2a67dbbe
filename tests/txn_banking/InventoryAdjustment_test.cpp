// Inventory adjustments through the frame on a temporary company file: lines of inventory parts
// and assemblies only, read back; an item of another kind ends the import; the duplicate
// options tell adjustments apart by reference.
#include "txn/banking/InventoryAdjustmentWriter.h"
#include "objlib/check/BooksCheck.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"
#include "objlib/ListManagers.h"

namespace hvn::txn::test {

namespace {

const QString kAdjustments = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/inventory_adjustments.csv");

class InventoryAdjustmentTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        importType = QStringLiteral("Inventory Adjustment");
        objlib::ItemManager& items = app->Items();
        objlib::RecordPtr part = items.AddInventory(u"Widget"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs,
                                                    u"Inventory Asset"_qs, {}, 2, {}, 5, {}, 10, {});
        ASSERT_TRUE(items.Save(part)) << items.Errors().messages().join(u';').toStdString();
        objlib::RecordPtr kit = items.AddAssembly(u"Kit"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs,
                                                  {});
        ASSERT_TRUE(items.Save(kit)) << items.Errors().messages().join(u';').toStdString();
        addItem(u"Labour"_qs);
    }

    // Each adjustment of a reference as "account|memo|item qty value diff;..." lines.
    QStringList adjustments(const QString& ref)
    {
        QStringList out;
        for (const objlib::RecordPtr& a : saved(app->InventoryAdjustments(), ref)) {
            QStringList lines;
            for (int k = 1; k <= a->AdjustmentLines().Count(); ++k) {
                const objlib::Line* l = a->AdjustmentLines().Item(k);
                lines << u"%1 %2 %3 %4"_qs.arg(l->text(u"ItemName"), l->text(u"NewQuantity"), l->text(u"NewValue"),
                                               l->text(u"QuantityDifference"));
            }
            out << a->text(u"AccountName") + u'|' + a->text(u"Memo") + u'|' + lines.join(u';');
        }
        return out;
    }
};

TEST_F(InventoryAdjustmentTest, RowsOfAReferenceAreOneAdjustmentOfPartsAndAssemblies)
{
    fg3 = csvGrid(kAdjustments);

    EXPECT_TRUE(importAll(inventoryAdjustmentSpec()));

    EXPECT_EQ(adjustments(u"ADJ-1"_qs), (QStringList{u"Cost of Goods Sold|Count|Widget 12  2;Kit  0 0"_qs}));
    EXPECT_EQ(adjustments(u"ADJ-2"_qs), (QStringList{u"Cost of Goods Sold|Breakage|Widget   -2"_qs}));
    EXPECT_EQ(rowStatuses(), (QStringList{u"Imported"_qs, u"Imported"_qs, u"Imported"_qs}));
    EXPECT_TRUE(questions().isEmpty()) << questions().join(u'\n').toStdString();
}

class OtherKindTest : public InventoryAdjustmentTest, public ::testing::WithParamInterface<bool> {};

// Another kind of item with a value to set ends the import at once, in either pass; an item
// with no value to set is not tested.
TEST_P(OtherKindTest, EndsTheImport)
{
    const QStringList captions{u"RefNumber"_qs, u"Account"_qs, u"Item"_qs, u"New Qty"_qs};
    const std::vector<QStringList> rows = {{u"A"_qs, u"Cost of Goods Sold"_qs, u"Widget"_qs, u"3"_qs},
                                           {u"B"_qs, u"Cost of Goods Sold"_qs, u"Labour"_qs, u""_qs},
                                           {u"C"_qs, u"Cost of Goods Sold"_qs, u"Widget"_qs, u"4"_qs},
                                           {u"C"_qs, u"Cost of Goods Sold"_qs, u"Labour"_qs, u"1"_qs},
                                           {u"D"_qs, u"Cost of Goods Sold"_qs, u"Widget"_qs, u"5"_qs}};
    const bool validate = GetParam();
    options.chkValidate.checked = validate;
    fg3 = mappedGrid(captions, rows);

    EXPECT_FALSE(importAll(inventoryAdjustmentSpec()));

    const std::vector<core::Message>& told = prompter.asked();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front().text, kOnlyInventoryItems);
    EXPECT_EQ(logWindows, 0);
    EXPECT_EQ(adjustments(u"A"_qs).size(), validate ? 0u : 1u);
    EXPECT_EQ(adjustments(u"B"_qs).size(), validate ? 0u : 1u);
    EXPECT_EQ(adjustments(u"C"_qs).size(), 0u);
    EXPECT_EQ(adjustments(u"D"_qs).size(), 0u);
    // The log says what went in before the end, which row dropped its adjustment, and that the
    // import ended before the rows it never reached. A validate pass logs nothing.
    EXPECT_EQ(rowStatuses(), validate ? QStringList(5, QString())
                                      : (QStringList{u"Imported"_qs, u"Imported"_qs, failedRowStatus(4), kOnlyInventoryItems,
                                                     kEndedEarlyStatus}));
}

INSTANTIATE_TEST_SUITE_P(Passes, OtherKindTest, ::testing::Bool());

TEST_F(InventoryAdjustmentTest, DuplicatesAreToldApartByReference)
{
    fg3 = csvGrid(kAdjustments);
    ASSERT_TRUE(importAll(inventoryAdjustmentSpec()));

    options.chkIgnoreDups.checked = true;
    fg3 = csvGrid(kAdjustments);
    log = core::TxnLog{[] { return QDateTime(QDate(2024, 3, 1), QTime(9, 30)); }};
    EXPECT_TRUE(importAll(inventoryAdjustmentSpec()));
    EXPECT_EQ(adjustments(u"ADJ-1"_qs).size(), 1u);
    EXPECT_EQ(rowStatuses(), QStringList(3, kExistsStatus));

    options.chkIgnoreDups.checked = false;
    options.chkDeleteDups.checked = true;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Account"_qs, u"Memo"_qs, u"Item"_qs, u"Adj Qty"_qs},
                     {{u"ADJ-1"_qs, u"Cost of Goods Sold"_qs, u"Recount"_qs, u"Kit"_qs, u"1"_qs}});
    EXPECT_TRUE(importAll(inventoryAdjustmentSpec()));
    EXPECT_EQ(adjustments(u"ADJ-1"_qs), (QStringList{u"Cost of Goods Sold|Recount|Kit   1"_qs}));
    EXPECT_EQ(adjustments(u"ADJ-2"_qs).size(), 1u);
}

// New Value is money and the quantities are doubles, kept as the file gives them; a value that
// is no amount refuses its row, and nothing of its adjustment is saved.
TEST_F(InventoryAdjustmentTest, ValuesAreMoneyAndQuantitiesDoublesOrTheRowIsRefused)
{
    struct Case {
        const char* name;
        QString newQty, newValue, adjQty;
        QString stored; // "qty value diff" of the line (the difference the library worked out
                        // from what was on hand), or empty when the row is refused
    };
    const std::vector<Case> cases = {
        {"grouped money", u"3"_qs, u"1,234,567.89"_qs, {}, u"3 1234567.89 -7"_qs},
        {"a tenth", u"0.1"_qs, {}, u"0.1"_qs, u"0.1  -2.9"_qs},
        {"a value past the money range", {}, u"1e40"_qs, {}, {}},
        {"a quantity past every number", u"1e400"_qs, {}, {}, {}},
        {"a new quantity past the money range", u"1e40"_qs, {}, {}, {}},
        {"a change of quantity past the money range", {}, {}, u"-1e14"_qs, {}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        const QString ref = u"ADJ-%1"_qs.arg(++n);
        fg3 = mappedGrid(
            {u"RefNumber"_qs, u"Account"_qs, u"Memo"_qs, u"Item"_qs, u"New Qty"_qs, u"New Value"_qs, u"Adj Qty"_qs},
            {{ref, u"Cost of Goods Sold"_qs, u"Count"_qs, u"Widget"_qs, c.newQty, c.newValue, c.adjQty}});

        EXPECT_TRUE(importAll(inventoryAdjustmentSpec()));

        if (c.stored.isEmpty()) {
            EXPECT_TRUE(adjustments(ref).isEmpty());
            ASSERT_EQ(rowStatuses().size(), 1);
            EXPECT_NE(rowStatuses().front(), kImportedStatus);
            EXPECT_TRUE(rowStatuses().front().contains(u"Type mismatch"_qs)) << rowStatuses().front().toStdString();
        } else {
            EXPECT_EQ(adjustments(ref), QStringList{u"Cost of Goods Sold|Count|Widget "_qs + c.stored});
            EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus});
        }
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

} // namespace
} // namespace hvn::txn::test
