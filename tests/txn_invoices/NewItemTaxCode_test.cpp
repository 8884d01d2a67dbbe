// The tax code of the item settings on the items an import makes, by edition: a US file's
// sales-tax code, or in a CA, UK or AU file one of its own tax codes, which then taxes the lines
// of the new item that give no code of their own.
#include "txn_invoices/InvoiceFixture.h"

namespace hvn::txn::test {

namespace {

struct NewItemCase {
    const char* country;
    QString code;    // one of the file's codes, as the settings name it
    QString member;  // where the new item keeps it
    QString other;   // the member that stays empty
    QString lineTax; // the tax of one 100.00 line of the new item ("" in the US: no tax item)
};

void PrintTo(const NewItemCase& c, std::ostream* os)
{
    *os << c.country;
}

class NewItemTaxCodeTest : public InvoiceFixture, public ::testing::WithParamInterface<NewItemCase> {};

TEST_P(NewItemTaxCodeTest, ANewItemTakesTheSettingsCodeOfItsEdition)
{
    const NewItemCase& c = GetParam();
    objlib::CompanyFileFacts facts;
    facts.Country = QString::fromLatin1(c.country);
    open(facts);
    options.cboQBTaxCode.freeText = c.code;
    for (const char* type : {"Service", "Inventory Part"}) {
        SCOPED_TRACE(type);
        log.clear();
        options.cboQBItemType.index = options.cboQBItemType.find(QString::fromLatin1(type));
        options.cboQBIncomeAccount.freeText = u"Sales"_qs;
        options.cboQBCOGSAccount.freeText = u"Cost of Goods Sold"_qs;
        options.cboQBAssetAccount.freeText = u"Inventory Asset"_qs;
        const QString ref = QString::fromLatin1(type).left(3);
        const QString item = u"New "_qs + QString::fromLatin1(type);
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs},
                         {{ref, u"Ann"_qs, item, u"1"_qs, u"100"_qs}});

        EXPECT_TRUE(importAll()) << questions().join(u'|').toStdString();

        EXPECT_EQ(rowStatuses(), QStringList{kImportedStatus}) << questions().join(u'|').toStdString();
        const objlib::RecordPtr made = app->Items().Find(item);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->text(c.member), c.code);
        EXPECT_FALSE(made->isSet(c.other));
        const auto saved = invoices(ref);
        ASSERT_EQ(saved.size(), 1u);
        if (!c.lineTax.isEmpty()) {
            EXPECT_EQ((saved[0]->money(u"Tax1Total") + saved[0]->money(u"Tax2Total")).toString(2), c.lineTax);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, NewItemTaxCodeTest,
    ::testing::Values(NewItemCase{"US", u"Tax"_qs, u"SalesTaxCodeName"_qs, u"TaxCodeName"_qs, {}},
                      NewItemCase{"CA", u"S"_qs, u"TaxCodeName"_qs, u"SalesTaxCodeName"_qs, u"12.00"_qs},
                      NewItemCase{"UK", u"S"_qs, u"TaxCodeName"_qs, u"SalesTaxCodeName"_qs, u"20.00"_qs},
                      NewItemCase{"AU", u"GST"_qs, u"TaxCodeName"_qs, u"SalesTaxCodeName"_qs, u"10.00"_qs}),
    [](const ::testing::TestParamInfo<NewItemCase>& i) { return std::string(i.param.country); });

} // namespace

} // namespace hvn::txn::test
