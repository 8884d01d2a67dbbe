// The purchase lines' own tax-code captions in UK, AU and CA files: "Expenses Sales Tax Code" and
// "Items Sales Tax Code" name the edition's tax codes there, typed in any case and saved as the
// list spells them.
#include "txn_purchases/VendorFixture.h"

#include "txn/purchases/PurchaseWriters.h"
#include "txn/purchases/ReceiptWriters.h"

namespace hvn::txn::test {

namespace {

struct PurchaseForm {
    const char* name;
    const char16_t* importType;
    const WriterSpec& (*spec)();
    const char16_t* kind;        // the transaction kind saved
    const char16_t* party;       // the payee's caption
    const char16_t* account;     // the bank or card account's caption, if any
    const char16_t* accountName; // and the account the rows name
};

const PurchaseForm kForms[] = {
    {"Bill", u"Bill", &billSpec, u"Bill", u"Vendor", nullptr, nullptr},
    {"Check", u"Check", &checkSpec, u"Check", u"Payee", u"Bank Account", u"Checking"},
    {"Charge", u"Credit Card Charge", &creditCardChargeSpec, u"CreditCardCharge", u"Payee", u"Credit Card Account", u"Visa"},
};

// Each edition's codes as typed on the expense line and the item line, and as its list holds them.
struct EditionCodes {
    const char* country;
    QString expenseTyped, expenseCode, itemTyped, itemCode;
};

const EditionCodes kEditions[] = {
    {"UK", u"z"_qs, u"Z"_qs, u"s"_qs, u"S"_qs},
    {"AU", u"gst"_qs, u"GST"_qs, u"Fre"_qs, u"FRE"_qs},
    {"CA", u"g"_qs, u"G"_qs, u"hA"_qs, u"HA"_qs},
};

class EditionTaxCodesTest : public VendorFixture,
                            public ::testing::WithParamInterface<std::tuple<PurchaseForm, EditionCodes>> {};

TEST_P(EditionTaxCodesTest, EachLineCaptionSavesTheEditionsCode)
{
    const auto& [form, codes] = GetParam();
    objlib::CompanyFileFacts facts;
    facts.Country = QString::fromLatin1(codes.country);
    open(facts);
    use(QString::fromUtf16(form.importType), form.spec());
    addItem(u"Widget"_qs, 4);
    QStringList captions{u"RefNumber"_qs,
                         QString::fromUtf16(form.party),
                         u"Expenses Account"_qs,
                         u"Expenses Amount"_qs,
                         u"Expenses Sales Tax Code"_qs,
                         u"Items Item"_qs,
                         u"Items Qty"_qs,
                         u"Items Cost"_qs,
                         u"Items Sales Tax Code"_qs};
    QStringList row{u"7"_qs,      u"Acme"_qs, u"Fuel"_qs, u"10"_qs,       codes.expenseTyped,
                    u"Widget"_qs, u"1"_qs,    u"4"_qs,    codes.itemTyped};
    if (form.account) {
        captions.prepend(QString::fromUtf16(form.account));
        row.prepend(QString::fromUtf16(form.accountName));
    }
    fg3 = mappedGrid(captions, {row});

    EXPECT_TRUE(importKind()) << questions().join(u'|').toStdString();

    EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus}) << questions().join(u'|').toStdString();
    const objlib::RecordPtr t = one(QString::fromUtf16(form.kind), u"7"_qs);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->ExpenseLines().Count(), 1);
    ASSERT_EQ(t->ItemLines().Count(), 1);
    EXPECT_EQ(t->ExpenseLines().Item(1)->text(u"TaxCodeName"), codes.expenseCode);
    EXPECT_EQ(t->ItemLines().Item(1)->text(u"TaxCodeName"), codes.itemCode);
    EXPECT_FALSE(t->ExpenseLines().Item(1)->isSet(u"SalesTaxCodeName"));
    EXPECT_FALSE(t->ItemLines().Item(1)->isSet(u"SalesTaxCodeName"));
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<PurchaseForm, EditionCodes>>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).country;
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionTaxCodesTest,
                         ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kEditions)), caseName);

class EditionTaxCodeRefusal : public VendorFixture {};

// A code the list does not hold is still refused, naming the edition's list and the code.
TEST_F(EditionTaxCodeRefusal, AnotherEditionsCodeIsRefusedNamingTheTaxCodeList)
{
    objlib::CompanyFileFacts facts;
    facts.Country = u"UK"_qs;
    open(facts);
    use(u"Bill"_qs, billSpec());
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Vendor"_qs, u"Expenses Account"_qs, u"Expenses Amount"_qs, u"Expenses Sales Tax Code"_qs},
        {{u"7"_qs, u"Acme"_qs, u"Fuel"_qs, u"10"_qs, u"GST"_qs}});

    (void)importKind();

    EXPECT_TRUE(saved(manager(u"Bill"_qs), u"7"_qs).empty());
    EXPECT_TRUE(questions().join(u'|').contains(u"Invalid reference to Tax Code \"GST\""_qs))
        << questions().join(u'|').toStdString();
}

} // namespace

class ReceiptWithBillTax : public VendorFixture {};

// An item receipt with its bill whose amounts include tax puts into stock each line less its own
// tax, whether the row names the code or the item carries it: 10 at 6.00 is 60.00 with its tax.
TEST_F(ReceiptWithBillTax, EachLineGoesIntoStockLessItsOwnTax)
{
    struct Case {
        const char* country;
        const char* rowCode; // "Items Sales Tax Code"; blank takes the item's
        const char* itemCode;
        const char *stock, *tax;
    };
    const Case cases[] = {
        {"UK", "S", "", "50.00", "10.00"}, {"UK", "", "S", "50.00", "10.00"},
        {"CA", "", "S", "53.57", "6.43"}, // GST 2.68, PST 3.75
        {"CA", "S", "", "53.57", "6.43"},  {"AU", "", "GST", "54.55", "5.45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " row " << c.rowCode << " item " << c.itemCode);
        objlib::CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(c.country);
        open(facts);
        log.clear();
        use(u"Item Receipt w/Bill"_qs, itemReceiptBillSpec());
        objlib::RecordPtr part = app->Items().AddInventory(u"Part"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs,
                                                           u"Inventory Asset"_qs, {}, 5, {}, 10, {}, 0, {});
        if (*c.itemCode)
            part->set(u"TaxCodeName", QString::fromLatin1(c.itemCode));
        ASSERT_TRUE(app->Items().Save(part)) << app->Items().Errors().messages().join(u';').toStdString();
        fg3 = mappedGrid(
            {u"RefNumber"_qs, u"Vendor"_qs, u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs, u"Items Sales Tax Code"_qs,
             u"AmountIncludesVAT"_qs},
            {{u"R1"_qs, u"Acme"_qs, u"Part"_qs, u"10"_qs, u"6.00"_qs, QString::fromLatin1(c.rowCode), u"Y"_qs}});

        EXPECT_TRUE(importKind()) << questions().join(u'|').toStdString();

        EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus}) << questions().join(u'|').toStdString();
        const objlib::RecordPtr bill = one(u"Bill"_qs, u"R1"_qs);
        ASSERT_NE(bill, nullptr);
        const objlib::Line& line = *bill->ItemLines().Item(1);
        const core::Money tax = bill->money(u"Tax1Total") + bill->money(u"Tax2Total");
        EXPECT_EQ(line.money(u"Amount").toString(2), u"60.00"_qs);
        EXPECT_EQ(tax.toString(2), QString::fromLatin1(c.tax));
        EXPECT_EQ(line.money(u"ValueDifference").toString(2), QString::fromLatin1(c.stock));
        EXPECT_EQ(line.money(u"ValueDifference") + tax, line.money(u"Amount"));
        EXPECT_EQ(app->Items().Find(u"Part"_qs)->money(u"TotalValue").toString(2), QString::fromLatin1(c.stock));
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

} // namespace hvn::txn::test
