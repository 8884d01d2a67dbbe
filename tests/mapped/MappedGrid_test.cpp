/*
 * Checks how a type name and a field list shape the mapped grid. setupFG3 rebuilds the grid as one
 * header row with a column for each field, and the cleaned field name serves as both caption and
 * column key. A required field gets a red caption unless the input turns that off. The last test
 * covers the two type checks, isTaxCodeType and isSalesTxn.
 */
#include "mapped/MappedGrid.h"

#include <gtest/gtest.h>

using namespace hvn;
using hvn::mapped::LayoutInput;

TEST(SetupFG3, CaptionsKeysRedHeadersAndTaxCodes)
{
    core::Grid fg3(5, 2);
    fg3.setText(3, 1, QStringLiteral("old edit"));
    // The caption ends at the hat, so "Ref Memo^ (text) *" becomes "Ref Memo", yet the star at its
    // end still makes it red. "Odd * " ends in a blank instead of the star: it is cleaned to "Odd"
    // but stays unmarked.
    const LayoutInput in{QStringLiteral("Invoice"),
                         {QStringLiteral("RefNumber *"), QStringLiteral("Ref Memo^ (text) *"), QStringLiteral("Other^x"),
                          QStringLiteral("Odd * "), QStringLiteral("Sales Tax Code")},
                         false,
                         {QStringLiteral("Tax"), QStringLiteral("Non")}};
    mapped::setupFG3(fg3, in);

    ASSERT_EQ(fg3.rows(), 1);
    ASSERT_EQ(fg3.cols(), 5);
    const QStringList captions{u"RefNumber"_qs, u"Ref Memo"_qs, u"Other"_qs, u"Odd"_qs, u"Sales Tax Code"_qs};
    const bool red[] = {true, true, false, false, false};
    for (int c = 0; c < 5; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(fg3.text(0, c), captions[c]);
        EXPECT_EQ(fg3.colIndex(captions[c]), c);
        EXPECT_EQ(fg3.style(0, c).fore == core::kRed, red[c]);
    }
    EXPECT_EQ(fg3.colComboList(4), (QStringList{u"Tax"_qs, u"Non"_qs}));
    EXPECT_TRUE(fg3.colComboList(3).isEmpty());
}

TEST(SetupFG3, NoReqDropsTheRedMarkAndPlainTypesGetNoTaxList)
{
    core::Grid fg3;
    mapped::setupFG3(fg3, {QStringLiteral("Class List"), {QStringLiteral("Class Name *")}, true, {QStringLiteral("Tax")}});
    EXPECT_EQ(fg3.colKey(0), QStringLiteral("Class Name"));
    EXPECT_EQ(fg3.style(0, 0).fore, core::kDefaultColor);
    EXPECT_TRUE(fg3.colComboList(0).isEmpty());
}

TEST(SetupFG3, TaxCodeTypesAndSalesTypes)
{
    struct Case {
        const char16_t* type;
        bool taxCode;
        bool sales;
    };
    // Types match exactly: "invoice" in lower case is neither kind, and the two longer names that
    // begin with Invoice take tax codes without counting as sales.
    const Case cases[] = {{u"Invoice", true, true},
                          {u"Credit Memo", true, true},
                          {u"Invoice Credit Memo", true, false},
                          {u"Invoice Link Sales Order", true, false},
                          {u"invoice", false, false},
                          {u"Bill", false, false}};
    for (const Case& c : cases) {
        const QString t = QString::fromUtf16(c.type);
        SCOPED_TRACE(t.toStdString());
        EXPECT_EQ(mapped::isTaxCodeType(t), c.taxCode);
        EXPECT_EQ(mapped::isSalesTxn(t), c.sales);
    }
}
