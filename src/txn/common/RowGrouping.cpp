#include "txn/common/RowGrouping.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "objlib/records/NameKey.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace hvn::txn {

namespace {

// The header columns that decide what a transaction moves and whose it is.
constexpr std::u16string_view kRefusing[] = {
    // whose it is
    u"Customer",
    u"Vendor",
    u"Payee",
    // when
    u"Transaction Date",
    // where the money (or the stock) goes
    u"Bank Account",
    u"Credit Card Account",
    u"Deposit to Account",
    u"Deposit To",
    u"AR Account",
    u"AP Account",
    u"Account",
    u"Inventory Site",
    // how much it is
    u"Currency",
    u"Exchange Rate",
    u"Sales Tax Item",
    u"Is Tax Included",
    u"AmountIncludesVAT",
    u"Tax1Total",
    u"Tax2Total",
    // which it is
    u"RefNumber",
};

// The columns a line step reads on every row: each row's own, whatever else reads them.
constexpr std::u16string_view kLine[] = {
    u"Item",           u"Quantity",
    u"Description",    u"Price",
    u"Rate",           u"Amount",
    u"Item Account",   u"Item Line Class",
    u"Service Date",   u"Other1",
    u"Other2",         u"Unit of Measure",
    u"Inventory Site", u"Serial/Lot Number",
    u"Sales Tax Code", u"Manuf Part Number",
    u"Markup",         u"Markup Is Percent",
    u"Billable",       u"From Account",
    u"Adj Qty",        u"Adj Value",
    u"New Qty",        u"New Value",
};

// The stems of the numbered item columns ("Item1" to "Item15" and their companions).
constexpr std::u16string_view kNumberedLine[] = {
    u"Item", u"Quantity", u"Description", u"Price", u"Amount", u"Item Line Class", u"Item Line Sales Tax Code",
};

// The item and expense groups of the purchase side.
constexpr std::u16string_view kLinePrefixes[] = {u"Items ", u"Expenses "};

// References a file may give on the first row or on a later one.
constexpr std::u16string_view kFirstGiven[] = {u"Bill RefNumber"};

bool listed(std::span<const std::u16string_view> columns, QStringView caption)
{
    return std::any_of(columns.begin(), columns.end(),
                       [caption](std::u16string_view c) { return QStringView(c.data(), qsizetype(c.size())) == caption; });
}

} // namespace

bool lineColumn(QStringView caption)
{
    if (listed(kLine, caption))
        return true;
    for (const std::u16string_view prefix : kLinePrefixes)
        if (caption.startsWith(QStringView(prefix.data(), qsizetype(prefix.size()))))
            return true;
    qsizetype stem = caption.size();
    while (stem > 0 && caption[stem - 1].isDigit())
        --stem;
    return stem < caption.size() && listed(kNumberedLine, caption.left(stem));
}

GroupedRowColumn groupedRowColumn(QStringView caption)
{
    return lineColumn(caption) ? GroupedRowColumn::Line : headerColumn(caption);
}

GroupedRowColumn headerColumn(QStringView caption)
{
    if (listed(kRefusing, caption))
        return GroupedRowColumn::Refuses;
    if (listed(kFirstGiven, caption))
        return GroupedRowColumn::FirstGiven;
    return GroupedRowColumn::Kept;
}

bool sameHeaderValue(const QString& first, const QString& later)
{
    const QString a = core::trim(first), b = core::trim(later);
    if (objlib::sameNameKey(a, b))
        return true;
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (const auto x = core::parseDate(a), y = core::parseDate(b); x && y)
        return *x == *y;
    if (const auto x = core::Money::parseAmount(a), y = core::Money::parseAmount(b); x && y)
        return *x == *y;
    if (const auto x = core::parseNumber(a), y = core::parseNumber(b); x && y)
        return *x == *y;
    const auto x = core::yesNoWord(a, true), y = core::yesNoWord(b, true);
    return x && y && *x == *y;
}

} // namespace hvn::txn
