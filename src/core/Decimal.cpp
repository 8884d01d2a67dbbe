#include "core/Decimal.h"

#include <QLocale>
#include <charconv>
#include <cmath>

namespace hvn::core::Decimal {

namespace {

using Wide = __int128;

// A number as digits times a power of ten.
struct Figure {
    Wide digits = 0;
    int exponent = 0;
};

// The shortest decimal that reads back as the double; nothing for infinity and NaN.
std::optional<Figure> figureOf(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // In the shortest scientific form's terms: no trailing zeros in the digits.
    if (FewDecimals few; fewDecimals(v, few)) {
        Figure f{few.digits, -few.decimals};
        while (f.digits != 0 && f.digits % 10 == 0) {
            f.digits /= 10;
            ++f.exponent;
        }
        if (f.digits == 0)
            f.exponent = 0;
        if (v < 0)
            f.digits = -f.digits;
        return f;
    }
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    if (ec != std::errc())
        return std::nullopt;
    Figure f;
    const char* p = buf;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    int fraction = 0;
    bool afterPoint = false;
    for (; p < end && *p != 'e'; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        f.digits = f.digits * 10 + (*p - '0');
        fraction += afterPoint ? 1 : 0;
    }
    int exponent = 0;
    (void)std::from_chars(p < end ? p + 1 + (p[1] == '+') : end, end, exponent);
    f.exponent = exponent - fraction;
    if (negative)
        f.digits = -f.digits;
    return f;
}

Wide powerOfTen(int n)
{
    Wide p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

// n / d rounded half away from zero; d above zero.
Wide roundedDivision(Wide n, Wide d)
{
    const Wide q = n / d;
    const Wide r = n % d;
    const Wide twice = r < 0 ? -2 * r : 2 * r;
    return twice >= d ? q + (n < 0 ? -1 : 1) : q;
}

std::optional<core::Money> moneyOfCents(Wide cents)
{
    const Wide units = cents * 100;
    if (units > core::Money::MaxUnits || units < -core::Money::MaxUnits)
        return std::nullopt;
    return core::Money::fromUnits(std::int64_t(units));
}

// 10^38 is past the widest product: a quotient by it is 0, and so is its rounding.
constexpr int kWidest = 38;


// A price's figures as written: the shortest decimal text of the double, cut to ten decimals;
// nothing past fifteen integer digits. Value = digits / 10^scale.
struct PriceFigure {
    Wide digits = 0;
    int scale = 0;
};

std::optional<PriceFigure> priceFigureOf(double v)
{
    constexpr int MaxFraction = 10;
    constexpr int MaxInteger = 15;
    if (!std::isfinite(v))
        return std::nullopt;
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    if (dot >= 0 && text.size() - dot - 1 > MaxFraction)
        text = QString::number(v, 'f', MaxFraction);
    PriceFigure f;
    bool negative = false;
    int integerDigits = 0;
    bool fraction = false;
    for (QChar c : text) {
        if (c == u'-') {
            negative = true;
        } else if (c == u'.') {
            fraction = true;
        } else {
            f.digits = f.digits * 10 + (c.unicode() - u'0');
            if (fraction)
                ++f.scale;
            else if (++integerDigits > MaxInteger)
                return std::nullopt;
        }
    }
    if (negative)
        f.digits = -f.digits;
    return f;
}

// v / 10^n, halves to the even neighbour; n below zero multiplies.
Wide roundedHalfEven(Wide v, int n)
{
    if (n <= 0)
        return v * powerOfTen(-n);
    const Wide div = powerOfTen(n);
    Wide q = v / div;
    Wide r = v % div;
    const bool negative = v < 0;
    if (negative)
        r = -r;
    const Wide twice = r * 2;
    if (twice > div || (twice == div && (q % 2) != 0))
        q += negative ? -1 : 1;
    return q;
}

// v / 10^decimals as text, trailing zeros of the fraction dropped.
QString decimalText(Wide v, int decimals)
{
    const bool negative = v < 0;
    if (negative)
        v = -v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    while (digits.size() <= decimals)
        digits.prepend(u'0');
    QString text = digits.left(digits.size() - decimals);
    QString frac = digits.right(decimals);
    while (frac.endsWith(u'0'))
        frac.chop(1);
    if (!frac.isEmpty())
        text += u'.' + frac;
    if (negative && text != u"0")
        text.prepend(u'-');
    return text;
}

} // namespace

bool fewDecimals(double v, FewDecimals& out)
{
    static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    const double a = std::abs(v);
    // Below 1e9 a double's neighbours lie closer than a millionth, so at most one decimal of six
    // places reads back as it, and a times 10^6 is held to within a sixteenth of a unit: the one
    // that reads back is the nearest whole number to the product, or one either side of it.
    if (!(a < 1e9))
        return false;
    for (int k = 0; k < int(std::size(kScale)); ++k) {
        const qint64 n = qint64(a * kScale[k] + 0.5);
        for (qint64 c = std::max<qint64>(n - 1, 0); c <= n + 1; ++c)
            if (double(c) / kScale[k] == a) {
                out = {c, k};
                return true;
            }
    }
    return false;
}

std::optional<core::Money> productAtCents(double quantity, double rate)
{
    const auto q = figureOf(quantity);
    const auto r = figureOf(rate);
    if (!q || !r)
        return std::nullopt;
    Wide product = 0;
    if (__builtin_mul_overflow(q->digits, r->digits, &product))
        return std::nullopt;
    const int toCents = q->exponent + r->exponent + 2;
    if (product == 0)
        return core::Money();
    if (toCents >= 0) {
        if (toCents > kWidest)
            return std::nullopt;
        Wide cents = 0;
        if (__builtin_mul_overflow(product, powerOfTen(toCents), &cents))
            return std::nullopt;
        return moneyOfCents(cents);
    }
    if (-toCents > kWidest)
        return core::Money();
    return moneyOfCents(roundedDivision(product, powerOfTen(-toCents)));
}

std::optional<core::Money> scaled(core::Money amount, double factor, double divisor, int decimals)
{
    const auto f = figureOf(factor);
    const auto d = figureOf(divisor);
    if (!f || !d || d->digits == 0 || amount.overflowed() || decimals < 0 || decimals > 4)
        return std::nullopt;
    Wide n = 0;
    if (__builtin_mul_overflow(Wide(amount.units()), f->digits, &n))
        return std::nullopt;
    Wide q = d->digits;
    if (q < 0)
        n = -n, q = -q;
    // The result in steps of 10^-decimals: units are 10^-4.
    const int shift = f->exponent - d->exponent - (4 - decimals);
    if (n == 0)
        return core::Money();
    if (shift > 0) {
        if (shift > kWidest || __builtin_mul_overflow(n, powerOfTen(shift), &n))
            return std::nullopt;
    } else if (shift < 0) {
        if (-shift > kWidest || __builtin_mul_overflow(q, powerOfTen(-shift), &q))
            return core::Money(); // beyond the widest figure: nothing at these decimals
    }
    const Wide steps = roundedDivision(n, q);
    Wide units = 0;
    if (__builtin_mul_overflow(steps, powerOfTen(4 - decimals), &units) || units > core::Money::MaxUnits
        || units < -core::Money::MaxUnits)
        return std::nullopt;
    return core::Money::fromUnits(std::int64_t(units));
}

std::optional<MicroPercent> microPercent(double percent)
{
    const auto f = figureOf(percent);
    if (!f || std::fabs(percent) > 1e12)
        return std::nullopt;
    const int shift = f->exponent + 6;
    if (shift >= 0)
        return f->digits * powerOfTen(shift);
    if (-shift > kWidest)
        return MicroPercent(0);
    return roundedDivision(f->digits, powerOfTen(-shift));
}

core::Money taxAt(core::Money amount, MicroPercent part, std::optional<MicroPercent> included)
{
    const Wide units = amount.units();
    // A rate is a fraction in units of 10^-8; an amount is in units of 10^-4, a cent 10^-2.
    const Wide hundredPercent = powerOfTen(8);
    if (included && hundredPercent + *included <= 0)
        return core::Money::fromUnits(core::Money::OverflowUnits);
    const Wide cents = included ? roundedDivision(units * part, 100 * (hundredPercent + *included))
                                : roundedDivision(units * part, powerOfTen(10));
    return moneyOfCents(cents).value_or(core::Money::fromUnits(core::Money::OverflowUnits));
}

std::optional<QString> raisedByPercent(double base, double percent)
{
    const std::optional<PriceFigure> b = priceFigureOf(base);
    const std::optional<PriceFigure> p = priceFigureOf(percent);
    if (!b || !p)
        return std::nullopt;
    // b + b * p / 100 = b * (100 + p) / 100
    const Wide factor = 100 * powerOfTen(p->scale) + p->digits;
    const Wide product = b->digits * factor;
    const int scale = b->scale + p->scale + 2;
    constexpr int Decimals = 5;
    return decimalText(roundedHalfEven(product, scale - Decimals), Decimals);
}

} // namespace hvn::core::Decimal
