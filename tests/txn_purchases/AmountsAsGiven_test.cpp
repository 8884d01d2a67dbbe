// The amounts a purchase file gives are the amounts the company file keeps, read back after
// the import: every filled expense column group, totals of amounts that include VAT, and a
// line received against an order without a quantity.
#include "txn_purchases/PurchaseFixture.h"
#include "objlib/check/BooksCheck.h"

#include "settings/Options.h"
#include "txn/purchases/ReceiptWriters.h"
#include "txn/purchases/VendorWriters.h"

namespace hvn::txn::test {

namespace {

struct GroupKind {
    const char* name;
    const char16_t* importType;
    const WriterSpec& (*spec)();
    bool settings::Options::*columnsAsRows;
    const char16_t* partyCaption;
    const char16_t* accountCaption; // the bank or card account paid from; none for a bill
    const char16_t* accountName;
};

void PrintTo(const GroupKind& k, std::ostream* os)
{
    *os << k.name;
}

class ExpenseGroupRows : public PurchaseFixture, public testing::WithParamInterface<GroupKind> {};

INSTANTIATE_TEST_SUITE_P(
    Kinds, ExpenseGroupRows,
    testing::Values(GroupKind{"Bill", u"Bill", &billSpec, &settings::Options::BillColRow, u"Vendor", nullptr, nullptr},
                    GroupKind{"Check", u"Check", &checkSpec, &settings::Options::CheckColRow, u"Payee", u"Bank Account",
                              u"Checking"},
                    GroupKind{"CreditCardCharge", u"Credit Card Charge", &creditCardChargeSpec,
                              &settings::Options::CreditCardColRow, u"Payee", u"Credit Card Account", u"Visa"},
                    GroupKind{"CreditCardCredit", u"Credit Card Credit", &creditCardCreditSpec,
                              &settings::Options::CreditCardColRow, u"Payee", u"Credit Card Account", u"Visa"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row whose own "Expenses Account" is blank still gives every group it fills: 150 on the
// first row and 75 in a group of the second make 225.
TEST_P(ExpenseGroupRows, EveryFilledGroupIsWrittenWhateverTheRowsOwnAccount)
{
    const GroupKind& k = GetParam();
    importType = QString::fromUtf16(k.importType);
    options.*k.columnsAsRows = true;
    options.ColRowCount = 2;
    addList(app->Vendors(), u"Acme"_qs);
    QStringList captions{u"RefNumber"_qs,        QString::fromUtf16(k.partyCaption),
                         u"Transaction Date"_qs, u"Expenses Account"_qs,
                         u"Expenses Amount"_qs,  u"Expenses Account1"_qs,
                         u"Expenses Amount1"_qs, u"Expenses Account2"_qs,
                         u"Expenses Amount2"_qs};
    std::vector<QStringList> rows{
        {u"101"_qs, u"Acme"_qs, u"03/01/2024"_qs, u"Office"_qs, u"150"_qs, {}, {}, {}, {}},
        {u"101"_qs, u"Acme"_qs, u"03/01/2024"_qs, {}, {}, u"Utilities"_qs, u"75"_qs, u"Postage"_qs, u"0"_qs},
    };
    if (k.accountCaption) {
        captions.prepend(QString::fromUtf16(k.accountCaption));
        for (QStringList& r : rows)
            r.prepend(QString::fromUtf16(k.accountName));
        if (k.accountName == std::u16string_view(u"Visa")) {
            objlib::RecordPtr card = app->Accounts().Add(objlib::CreditCard, u"Visa"_qs, {});
            ASSERT_TRUE(app->Accounts().Save(card));
        }
    }
    fg3 = mappedGrid(captions, rows);

    EXPECT_TRUE(importAll(k.spec()));

    EXPECT_EQ(rowStatuses(), QStringList(2, kImportedStatus));
    const auto found = InvoiceFixture::saved(*app->txnManager(k.spec().txnKind), u"101"_qs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(expenseLines(found.front()), (QStringList{u"Office 150.00"_qs, u"Utilities 75.00"_qs}))
        << "a group of amount 0 adds nothing";
    EXPECT_EQ(found.front()->money(u"TotalAmount"), core::Money::parse(u"225"_qs));
    EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
}

class PurchaseAmounts : public PurchaseFixture {
protected:
    void edition(const char* country)
    {
        objlib::CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(country);
        open(facts);
        addList(app->Vendors(), u"Acme"_qs);
    }
};

// A UK bill whose line of 120.00 includes VAT of 20.00 is due 120.00, not 140.00; without the
// flag the VAT comes on top. In each edition that keeps tax totals.
TEST_F(PurchaseAmounts, ABillWhoseAmountsIncludeVATIsDueTheSumOfItsLines)
{
    importType = u"Bill"_qs;
    struct Case {
        const char* country;
        const char* includesVat;
        const char* due;
    };
    const std::vector<Case> cases = {
        {"UK", "Y", "120.00"}, {"UK", "N", "140.00"}, {"CA", "Y", "120.00"}, {"AU", "TRUE", "120.00"}, {"AU", "", "140.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + " " + c.includesVat);
        edition(c.country);
        log.clear();
        fg3 = mappedGrid(
            {u"RefNumber"_qs, u"Vendor"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs, u"Tax1Total"_qs,
             u"AmountIncludesVAT"_qs},
            {{u"B-1"_qs, u"Acme"_qs, u"Office"_qs, u"120.00"_qs, u"20.00"_qs, QString::fromLatin1(c.includesVat)}});

        EXPECT_TRUE(importAll(billSpec()));

        EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus});
        const auto found = InvoiceFixture::saved(app->Bills(), u"B-1"_qs);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found.front()->money(u"Tax1Total"), core::Money::parse(u"20"_qs));
        EXPECT_EQ(found.front()->money(u"TotalAmount"), core::Money::parse(QString::fromLatin1(c.due)));
        EXPECT_EQ(found.front()->money(u"AmountDue"), core::Money::parse(QString::fromLatin1(c.due)));
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

// A line received against an order with a blank "Items Qty" is one unit both in what it takes
// of the order line and in its value.
TEST_F(PurchaseAmounts, ABlankReceivedQuantityIsOneUnitForTheOrderAndTheValue)
{
    importType = u"Purchase Order"_qs;
    fg3 = csvGrid(QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/purchase_orders.csv"));
    ASSERT_TRUE(importAll(purchaseOrderSpec()));
    log.clear();

    struct Case {
        const char* ref;
        const char* qty;
        const char* status;
        double filled; // Widget of P-100, ordered 4
        const char* amount;
    };
    const std::vector<Case> cases = {
        {"R-1", "", "Imported - SMALLER OPEN QTY (4, )", 1, "2.50"},
        {"R-2", "3", "Imported", 4, "7.50"},
    };
    importType = u"Item Receipt"_qs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ref);
        log.clear();
        fg3 = mappedGrid(
            {u"RefNumber"_qs, u"Vendor"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs, u"Receive Against PO #"_qs},
            {{QString::fromLatin1(c.ref), u"Acme Supply"_qs, u"Widget"_qs, QString::fromLatin1(c.qty), u"2.50"_qs,
              u"P-100"_qs}});

        EXPECT_TRUE(importAll(itemReceiptSpec()));

        EXPECT_EQ(rowStatuses(), QStringList{QString::fromLatin1(c.status)});
        const auto receipt = InvoiceFixture::saved(app->ItemReceipts(), QString::fromLatin1(c.ref));
        ASSERT_EQ(receipt.size(), 1u);
        const objlib::Line& line = *receipt.front()->ItemLines().Item(1);
        EXPECT_FALSE(line.text(u"LinkTxnLineID").isEmpty());
        EXPECT_EQ(line.money(u"Amount"), core::Money::parse(QString::fromLatin1(c.amount)));
        const auto order = InvoiceFixture::saved(app->PurchaseOrders(), u"P-100"_qs);
        ASSERT_EQ(order.size(), 1u);
        EXPECT_EQ(order.front()->ItemLines().Item(1)->number(u"FilledQuantity"), c.filled);
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

} // namespace

} // namespace hvn::txn::test
