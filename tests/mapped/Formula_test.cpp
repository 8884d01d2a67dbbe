#include "mapped/Formula.h"

#include "MappedTestSupport.h"

#include <gtest/gtest.h>

using namespace hvn;
using mapped::evaluateFormula;
using mapped::kFormulaError;

namespace {

core::Grid fileRow()
{
    return mapped::test::makeFg1(
        {u"Qty"_qs, u"Price"_qs, u"First"_qs, u"Last"_qs, u"Memo"_qs, u"Net-Amount"_qs, u"Tax"_qs, u"Big"_qs, u"Zero"_qs,
         u"Code"_qs},
        {{u"3"_qs, u"2.5"_qs, u" Ann "_qs, u"Lee"_qs, u""_qs, u"100"_qs, u"15"_qs, u"1,250.50"_qs, u"0"_qs, u"00123"_qs}});
}

struct Case {
    const char16_t* formula;
    const char16_t* expected;
};

} // namespace

TEST(Formula, ResultsOfTheWorkedTable)
{
    const core::Grid fg1 = fileRow();
    const Case cases[] = {
        {u"[Qty]*[Price]", u"7.5"},
        {u"[First]&[Last]", u"AnnLee"},
        {u"[Memo]&[First]", u"Ann"},
        {u"[Memo]+[Qty]", u"3"},
        {u"ABC", u"ABC"},
        {u"", u""},
        {u"[First]&\" \"&[Last]", u"Ann Lee"},
        {u"[First]&   &[Last]", u"AnnLee"},
        {u"[Net-Amount]-[Tax]", u"85"},
        {u"[Net-Amount]+[Qty]", u"103"},
        {u"[Net-Amount]&[Tax]", u"10015"},
        {u"[Big]*1", u"1250.5"},
        {u"[Record #]", u"1"},
        {u"[Qty]/[Price]", u"1.2"},
        {u"[Qty]-[Price]-1", u"-0.5"},
        {u"[Code]&x", u"00123x"},
    };
    for (const Case& c : cases) {
        const QString f = QString::fromUtf16(c.formula);
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(evaluateFormula(f, fg1, 1), QString::fromUtf16(c.expected));
    }
}

TEST(Formula, WhatCannotBeEvaluatedGivesTheMarker)
{
    const core::Grid fg1 = fileRow();
    const char16_t* cases[] = {
        u"[Qty]+[Price]*2",  // mixed operators
        u"[Qty]*-1",         // a "-" outside brackets counts
        u"[First]&[Nosuch]", // unknown column
        u"[qty]*2",          // names compare exactly
        u"2*[Qty]",          // a literal first
        u"[Qty]*[Memo]",     // an empty cell after a value
        u"[Qty]*[First]",    // text in arithmetic
        u"[Qty]/[Zero]",     // division by zero
        u"[Qty]**2",         // an empty part
        u"[Qty]&[Price",     // "[" never closed
        u"[Qty]*[Nosuch]",
    };
    for (const char16_t* c : cases) {
        const QString f = QString::fromUtf16(c);
        SCOPED_TRACE(f.toStdString());
        EXPECT_EQ(evaluateFormula(f, fg1, 1), kFormulaError);
    }
}

// Kept from fuzzing: the empty formula over a row none of whose cells holds text (a row the grid
// keeps without any text to point into).
TEST(Formula, TheEmptyFormulaOverARowOfNoText)
{
    const core::Grid fg1 = mapped::test::makeFg1({u"Qty"_qs, u"Price"_qs, u"First Name"_qs},
                                                 {{QString(), QString(), QString()}});
    EXPECT_EQ(evaluateFormula(QString(), fg1, 1), QString());
    EXPECT_EQ(evaluateFormula(u"[Qty]&[First Name]"_qs, fg1, 1), QString());
}
