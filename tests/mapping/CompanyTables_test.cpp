/*
 * Checks the lookups that turn what a cell holds into a company's currency or unit name, and the
 * caption prefix of custom fields. Each table is built from a small literal list and then asked by
 * code or by name, and an unmatched lookup is expected to give an empty string.
 */
#include "mapping/CompanyTables.h"

#include <gtest/gtest.h>

using namespace hvn::mapping;

namespace {

TEST(CurrencyTable, CodesByEditionInAnyCaseAndTrimmed)
{
    // The two currencies differ in their third value: one has a symbol and the other has none,
    // which matters once the table is built with false below.
    const std::vector<CurrencyDef> currencies = {
        {QStringLiteral("Canadian Dollar"), QStringLiteral("CAD"), QStringLiteral("CA$")},
        {QStringLiteral("US Dollar"), QStringLiteral("USD"), QString()}};
    // With true, a code lookup goes by the second value, here CAD.
    const CurrencyTable mc(currencies, true);
    EXPECT_EQ(mc.currencyName(QStringLiteral(" CAD "), LookupColumn::Code), QStringLiteral("Canadian Dollar"));
    // A code as a user types it, in any letter case, is the currency's.
    for (const char* typed : {"cad", "Cad", "cAD"})
        EXPECT_EQ(mc.currencyName(QString::fromLatin1(typed), LookupColumn::Code), QStringLiteral("Canadian Dollar"));
    EXPECT_EQ(mc.currencyName(QStringLiteral("US Dollar"), LookupColumn::Name), QStringLiteral("US Dollar"));
    EXPECT_EQ(mc.currencyName(QStringLiteral("us dollar"), LookupColumn::Name), QStringLiteral("US Dollar"));
    // A code in its own case wins over another currency's code in another case.
    const CurrencyTable clash(
        {{QStringLiteral("Lower"), QStringLiteral("abc"), {}}, {QStringLiteral("Upper"), QStringLiteral("ABC"), {}}}, true);
    // The exact match is the second entry, so a search that stopped at the first match without
    // regard to case would wrongly give Lower.
    EXPECT_EQ(clash.currencyName(QStringLiteral("ABC"), LookupColumn::Code), QStringLiteral("Upper"));
    // Neither code matches exactly, so the first one that matches without case is taken.
    EXPECT_EQ(clash.currencyName(QStringLiteral("Abc"), LookupColumn::Code), QStringLiteral("Lower"));

    // With false, a code lookup goes by the third value instead: CA$ now finds the Canadian Dollar
    // and CAD finds nothing.
    const CurrencyTable alt(currencies, false);
    EXPECT_EQ(alt.currencyName(QStringLiteral("CA$"), LookupColumn::Code), QStringLiteral("Canadian Dollar"));
    EXPECT_EQ(alt.currencyName(QStringLiteral("CAD"), LookupColumn::Code), QString());
    // An empty cell must not find the currency whose code is empty.
    EXPECT_EQ(alt.currencyName(QStringLiteral("  "), LookupColumn::Code), QString());

    EXPECT_EQ(CurrencyTable({}, true).currencyName(QStringLiteral("CAD"), LookupColumn::Code), QString());
}

TEST(UomTable, SetsFillWithoutGapsAndMatchWithoutCase)
{
    const std::vector<UnitOfMeasureSet> sets = {
        {QStringLiteral("Each"), QStringLiteral("EA"), {}},
        {QStringLiteral("Pound"),
         QStringLiteral("LB"),
         {{QStringLiteral("Ounce"), QStringLiteral("OZ")}, {QStringLiteral("Ton"), QString()}}},
        {QStringLiteral("Foot"), QStringLiteral("FT"), {{QStringLiteral("Inch"), QStringLiteral("IN")}}}};
    const UomTable t(sets);
    // Base and related units count alike: Each, Pound and Foot plus Ounce, Ton and Inch make 6.
    EXPECT_EQ(t.size(), 6);
    // Related units are found as base units are, after trimming and without regard to case.
    EXPECT_EQ(t.unitName(QStringLiteral("  oz "), LookupColumn::Code), QStringLiteral("Ounce"));
    EXPECT_EQ(t.unitName(QStringLiteral("inch"), LookupColumn::Name), QStringLiteral("Inch"));
    EXPECT_EQ(t.unitName(QStringLiteral("ea"), LookupColumn::Code), QStringLiteral("Each"));
    EXPECT_EQ(t.unitName(QString(), LookupColumn::Code), QString());
    EXPECT_EQ(t.unitName(QStringLiteral("YD"), LookupColumn::Code), QString());
}

TEST(CustomFieldCaptions, PrefixByKind)
{
    // The comma in the name is kept as it stands; only the kind's prefix is put in front.
    EXPECT_EQ(customFieldCaption(CustomFieldDef::Kind::Customer, QStringLiteral("Region, North")),
              QStringLiteral("cfc-Region, North"));
    EXPECT_EQ(customFieldCaption(CustomFieldDef::Kind::Vendor, QStringLiteral("X")), QStringLiteral("cfv-X"));
    EXPECT_EQ(customFieldCaption(CustomFieldDef::Kind::Item, QStringLiteral("X")), QStringLiteral("cfi-X"));
    EXPECT_EQ(customFieldCaption(CustomFieldDef::Kind::Employee, QStringLiteral("X")), QStringLiteral("cfe-X"));
}

} // namespace
