#pragma once
// The one number parser, the one money type and the one date parser. Validation and the
// writers both call these, so a cell that passes validation always converts.
#include "core/Regional.h"

#include <QDate>
#include <QString>
#include <compare>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace hvn::core {

// Accepts what a bookkeeper types, under the user's regional settings: outer blanks, a sign,
// a currency sign ("$" or the locale's) before the sign or after it ("$-5"), or after the amount
// where the locale writes it so, thousands separators, the decimal separator, an exponent,
// "(12.50)" as negative and a trailing "-". Empty is not a number. The program's own texts
// (settings, switches) are read in the plain form.
[[nodiscard]] std::optional<double> parseNumber(const QString& text, const Regional& form = regional());
[[nodiscard]] bool isNumber(const QString& text);
// parseNumber of a text given as its ASCII bytes (a grid cell's), without making a QString of
// the common cell, digits with a decimal separator.
[[nodiscard]] std::optional<double> parseAsciiNumber(std::string_view text, const Regional& form = regional());
// The general number form of the regional settings: up to 15 significant digits, the regional
// decimal separator, no grouping. What a formula or a source file's number cell becomes.
[[nodiscard]] QString formatNumber(double v, int significantDigits = 15);
// A number written with "." (as databases and drivers give them) with the regional decimal
// separator instead.
[[nodiscard]] QString regionalNumberText(QString plain);

// Fixed point money: 64-bit ten-thousandths, as the accounting package keeps currency.
class Money {
public:
    static constexpr std::int64_t Scale = 10000;
    constexpr Money() = default;
    static constexpr Money fromUnits(std::int64_t tenThousandths)
    {
        Money m;
        m.m_v = tenThousandths;
        return m;
    }
    // Half away from zero at the fourth decimal.
    [[nodiscard]] static Money fromDouble(double v);
    // Exact decimal parse with the number rules above; more decimals than asked for (0..4)
    // round half away from zero, once. Empty text or an overflow is no value.
    [[nodiscard]] static std::optional<Money> parse(const QString& text, int decimals, const Regional& form = regional());
    [[nodiscard]] static std::optional<Money> parse(const QString& text, const Regional& form = regional())
    {
        return parse(text, 4, form);
    }
    // An amount the company file stores: at cents, rounded once from the text as given.
    [[nodiscard]] static std::optional<Money> parseAmount(const QString& text, const Regional& form = regional())
    {
        return parse(text, 2, form);
    }

    // The money range: under 10^14 either way, what parse accepts. Amounts beyond it are
    // refused, never wrapped.
    static constexpr std::int64_t MaxUnits = 100'000'000'000'000LL * Scale - 1;
    [[nodiscard]] constexpr bool inRange() const { return m_v >= -MaxUnits && m_v <= MaxUnits; }
    // fromDouble, or no value outside the money range.
    [[nodiscard]] static std::optional<Money> fromDoubleChecked(double v);
    // The sum, or no value when it leaves the money range.
    [[nodiscard]] static std::optional<Money> checkedSum(Money a, Money b);

    // A sum, difference or product beyond 64 bits is no amount: it stays overflowed through
    // every further operation and is never in range, so the range checks refuse it where a
    // wrapped value would have passed.
    static constexpr std::int64_t OverflowUnits = std::numeric_limits<std::int64_t>::min();
    [[nodiscard]] constexpr bool overflowed() const { return m_v == OverflowUnits; }

    [[nodiscard]] constexpr std::int64_t units() const { return m_v; }
    // Not a number when overflowed.
    [[nodiscard]] double toDouble() const;
    // Rounded half away from zero to the given number of decimals (0..4).
    [[nodiscard]] Money rounded(int decimals = 2) const;
    // "1234.5" style, no thousands separators, at least the given decimals.
    [[nodiscard]] QString toString(int minDecimals = 2) const;
    // The same with the regional decimal separator: what reads back as this amount in a cell.
    [[nodiscard]] QString toCellText(int minDecimals = 2) const;

    constexpr Money operator+(Money o) const
    {
        std::int64_t s = 0;
        return overflowed() || o.overflowed() || __builtin_add_overflow(m_v, o.m_v, &s) ? overflow() : fromUnits(s);
    }
    constexpr Money operator-(Money o) const
    {
        std::int64_t s = 0;
        return overflowed() || o.overflowed() || __builtin_sub_overflow(m_v, o.m_v, &s) ? overflow() : fromUnits(s);
    }
    constexpr Money operator-() const { return overflowed() ? *this : fromUnits(-m_v); }
    Money& operator+=(Money o) { return *this = *this + o; }
    Money& operator-=(Money o) { return *this = *this - o; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    static constexpr Money overflow() { return fromUnits(OverflowUnits); }
    std::int64_t m_v = 0;
};

// An amount in the regional currency form: the locale's symbol, digit grouping and decimal
// separator, two decimals. The C locale, which has no currency, gives the US form.
[[nodiscard]] QString formatCurrency(Money amount);

// Dates as the user types them: the numeric form in the regional order (m/d/yyyy month first,
// d/m/yyyy day first; "/", "-" or "." between, two- or four-digit years), and in every locale
// yyyy-mm-dd, yyyy/mm/dd, d-Mon-yyyy, "Mon d, yyyy", "d Mon yyyy", yyyymmdd; a time part after
// a blank is ignored. Two-digit years 00..29 are 20xx, 30..99 are 19xx. Impossible dates
// (30 February) are refused.
[[nodiscard]] std::optional<QDate> parseDate(const QString& text, const Regional& form = regional());
[[nodiscard]] bool isDate(const QString& text);
// The regional short date form with two-digit day and month and four-digit years:
// "MM/dd/yyyy" in the US, "dd/MM/yyyy" in Britain, "dd.MM.yyyy" in Germany. Reads back as the
// same date under the same settings.
[[nodiscard]] QString formatDate(const QDate& d, const Regional& form = regional());

} // namespace hvn::core
