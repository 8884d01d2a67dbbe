#include "core/Decimal.h"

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

} // namespace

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

} // namespace hvn::core::Decimal
