// Fixed-percentage prices in exact decimal: the inputs are read as their shortest decimal
// text, so 19.99 is 19.99 and not the nearest binary fraction.
#include "session/TxnLookups.h"
#include <QLocale>
#include <cmath>

namespace hvn::session {

namespace {

__extension__ typedef __int128 Wide;

struct Decimal {
    Wide mantissa = 0;
    int scale = 0; // value = mantissa / 10^scale
};

constexpr int MaxFraction = 10;
constexpr int MaxInteger = 15;

Wide power10(int n)
{
    Wide p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// Reads the number's decimal text digit by digit: 19.99 gives mantissa 1999 and scale 2. Infinity,
// NaN and numbers with more than 15 integer digits give nullopt.
std::optional<Decimal> toDecimal(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    QString text = QString::number(v, 'f', QLocale::FloatingPointShortest);
    const qsizetype dot = text.indexOf(u'.');
    // A longer fraction is rounded to ten digits, so scale never exceeds 10.
    if (dot >= 0 && text.size() - dot - 1 > MaxFraction)
        text = QString::number(v, 'f', MaxFraction);
    Decimal d;
    bool negative = false;
    int integerDigits = 0;
    bool fraction = false;
    for (QChar c : text) {
        if (c == u'-') {
            negative = true;
        } else if (c == u'.') {
            fraction = true;
        } else {
            d.mantissa = d.mantissa * 10 + (c.unicode() - u'0');
            // Returning at the 16th integer digit also ends the loop before a huge double could
            // overflow the mantissa.
            if (fraction)
                ++d.scale;
            else if (++integerDigits > MaxInteger)
                return std::nullopt;
        }
    }
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

// Divides by 10^n, halves to the even neighbour.
Wide roundHalfEven(Wide v, int n)
{
    // With n negative, v has fewer decimals than wanted and zeros are appended.
    if (n <= 0)
        return v * power10(-n);
    const Wide div = power10(n);
    // Division truncates toward zero and the remainder takes the sign of v, so r is made positive
    // and the step goes away from zero: with n = 1, -25 gives -2 and -35 gives -4.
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

QString format(Wide v, int decimals)
{
    const bool negative = v < 0;
    if (negative)
        v = -v;
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    // Pads until a digit stands before the point: 5 with five decimals becomes 000005, then
    // 0.00005.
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

// For 19.99 and 12.5 the mantissas are 1999 and 125, the scales 2 and 1, the factor 1125 and the
// product 2248875 at scale 5, which prints as "22.48875".
std::optional<QString> fixedPercentagePrice(double basePrice, double percent)
{
    const std::optional<Decimal> b = toDecimal(basePrice);
    const std::optional<Decimal> p = toDecimal(percent);
    if (!b || !p)
        return std::nullopt;
    // b + b * p / 100 = b * (100 + p) / 100
    const Wide factor = 100 * power10(p->scale) + p->mantissa;
    const Wide product = b->mantissa * factor;
    // The 2 stands for the division by 100, done by moving the point, so the product is rounded
    // once, at the end.
    const int scale = b->scale + p->scale + 2;
    constexpr int Decimals = 5;
    return format(roundHalfEven(product, scale - Decimals), Decimals);
}

} // namespace hvn::session
