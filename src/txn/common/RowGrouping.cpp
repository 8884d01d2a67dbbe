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

// References a file may give on the first row or on a later one.
constexpr std::u16string_view kFirstGiven[] = {u"Bill RefNumber"};

bool listed(std::span<const std::u16string_view> columns, QStringView caption)
{
    return std::any_of(columns.begin(), columns.end(),
                       [caption](std::u16string_view c) { return QStringView(c.data(), qsizetype(c.size())) == caption; });
}

} // namespace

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
