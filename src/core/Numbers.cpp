#include "core/Numbers.h"
#include "core/LocaleForms.h"
#include "core/Text.h"

#include <QLocale>
#include <algorithm>
#include <charconv>
#include <string>
#include <cmath>
#include <limits>

namespace hvn::core {
namespace {

struct NumberParts {
    bool negative = false;
    QString digits;   // integer digits, commas removed
    QString decimals; // digits after the point
    int exponent = 0;
};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSpaceGroup(QChar c)
{
    return c == u' ' || c == QChar(0xA0) || c == QChar(0x202F);
}

// The group separator of the settings; a locale grouping with a space takes any of the spaces.
bool isGroup(QChar c, const Regional& form)
{
    return c == form.group || (isSpaceGroup(form.group) && isSpaceGroup(c));
}

// Digits with optional thousands groups ("1,234,567" or "1234567"), an optional fraction and an
// optional exponent of up to three digits, with the separators of the settings. Hand-written
// because it runs for every numeric cell.
bool scanNumberBody(const QString& s, NumberParts& p, const Regional& form)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n && isAsciiDigit(s[i]))
        ++i;
    const qsizetype lead = i;
    p.digits = s.left(lead);
    if (i < n && isGroup(s[i], form)) {
        // Grouped: the last group of three digits, those before it of three or of the locale's
        // own size ("1,23,456" under en_IN), the leading digits no more than a group.
        bool western = true, own = true;
        qsizetype last = 0;
        // Asked of the locale only for a grouping that is not the Western one.
        qsizetype secondary = 3;
        bool asked = false;
        while (i < n && isGroup(s[i], form)) {
            qsizetype j = i + 1;
            while (j < n && isAsciiDigit(s[j]))
                ++j;
            if (j == i + 1)
                return false;
            if (last > 0) {
                western = western && last == 3;
                if (!western && !asked) {
                    secondary = secondaryGroupOf(form.money);
                    asked = true;
                }
                own = own && last == secondary;
            }
            last = j - i - 1;
            p.digits += s.sliced(i + 1, last);
            i = j;
        }
        if (last != 3 || lead < 1 || !((western && lead <= 3) || (own && lead <= secondary)))
            return false;
    }
    if (i < n && s[i] == form.decimal) {
        const qsizetype start = ++i;
        while (i < n && isAsciiDigit(s[i]))
            ++i;
        p.decimals = s.mid(start, i - start);
    }
    if (p.digits.isEmpty() && p.decimals.isEmpty())
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            negativeExponent = s[i++] == QLatin1Char('-');
        const qsizetype start = i;
        int e = 0;
        while (i < n && isAsciiDigit(s[i]) && i - start < 3)
            e = e * 10 + (s[i++].unicode() - '0');
        if (i == start)
            return false;
        p.exponent = negativeExponent ? -e : e;
    }
    return i == n;
}

// Blanks, and the no-break spaces a locale puts between an amount and its sign.
QString trimSpaces(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isSpaceGroup(s[a]))
        ++a;
    while (b > a && isSpaceGroup(s[b - 1]))
        --b;
    return s.sliced(a, b - a);
}

// Takes a leading "+" or "-"; false when it would make a negative text negative twice.
bool takeSign(QString& s, NumberParts& p, bool& took)
{
    took = s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'));
    if (!took)
        return true;
    if (p.negative && s.startsWith(QLatin1Char('-')))
        return false;
    p.negative = p.negative || s.startsWith(QLatin1Char('-'));
    s = trim(s.mid(1));
    return true;
}

// Takes a currency sign in front ("$5", "£5"), or after the amount where the locale writes it
// there ("5,00 €").
bool takeCurrency(QString& s, const Regional& form)
{
    for (const QString& sign : form.currencySigns)
        if (s.startsWith(sign)) {
            s = trimSpaces(s.mid(sign.size()));
            return true;
        }
    if (!form.signAfter.isEmpty() && s.endsWith(form.signAfter)) {
        s = trimSpaces(s.left(s.size() - form.signAfter.size()));
        return true;
    }
    return false;
}

// Splits a typed number into sign, digits and exponent; nullopt when it is no number.
std::optional<NumberParts> splitNumber(const QString& text, const Regional& form)
{
    QString s = trim(text);
    if (s.isEmpty())
        return std::nullopt;
    NumberParts p;
    if (s.startsWith(QLatin1Char('(')) && s.endsWith(QLatin1Char(')'))) {
        p.negative = true;
        s = trim(s.mid(1, s.size() - 2));
    }
    if (s.endsWith(QLatin1Char('-')) && !p.negative) {
        p.negative = true;
        s = trim(s.left(s.size() - 1));
    }
    bool hadSign = p.negative, took = false;
    if (!takeSign(s, p, took))
        return std::nullopt;
    hadSign = hadSign || took;
    // "$-5.00" as "-$5.00": a sign may follow the currency sign when none came before it.
    if (takeCurrency(s, form) && !hadSign && !takeSign(s, p, took))
        return std::nullopt;
    if (!scanNumberBody(s, p, form))
        return std::nullopt;
    return p;
}

// The canonical text ("123.45e0") of a cell that is only digits with at most one decimal
// separator after at least one of them, the common cell, read without the general split;
// false for any other text, which the split reads. What it writes is what the split makes of
// the same text.
bool plainNumber(const QString& text, const Regional& form, std::string& canon)
{
    const qsizetype n = text.size();
    if (n == 0 || !isAsciiDigit(text[0]) || isGroup(form.decimal, form) || isAsciiDigit(form.decimal))
        return false;
    for (const QString& sign : form.currencySigns)
        if (!sign.isEmpty() && text.startsWith(sign))
            return false;
    if (!form.signAfter.isEmpty() && text.endsWith(form.signAfter))
        return false;
    canon.reserve(std::size_t(n) + 3);
    qsizetype decimalAt = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (isAsciiDigit(c)) {
            canon += char(c.unicode());
        } else if (c == form.decimal && decimalAt < 0) {
            decimalAt = i;
            canon += '.';
        } else {
            canon.clear();
            return false;
        }
    }
    if (decimalAt == n - 1)
        canon.pop_back(); // "5." has no decimals
    canon += "e0";
    return true;
}

// Digits with at most one "." and no more than 15 digits in all: the integer they make and the
// power of ten it is divided by are both exact doubles, so the one division is the correctly
// rounded value, the one from_chars gives. False for any other text.
bool shortDecimal(std::string_view canon, double& v)
{
    static constexpr double kTens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    std::uint64_t m = 0;
    int digits = 0;
    int decimals = -1;
    for (const char c : canon) {
        if (c == '.') {
            if (decimals >= 0)
                return false;
            decimals = 0;
            continue;
        }
        if (c < '0' || c > '9' || ++digits > 15)
            return false;
        m = m * 10 + std::uint64_t(c - '0');
        if (decimals >= 0)
            ++decimals;
    }
    if (digits == 0)
        return false;
    v = double(m) / kTens[std::max(decimals, 0)];
    return true;
}

} // namespace

std::optional<double> parseNumber(const QString& text, const Regional& form)
{
    std::string canon;
    bool negative = false;
    if (plainNumber(text, form, canon)) {
        if (double v = 0; shortDecimal(std::string_view(canon).substr(0, canon.size() - 2), v)) // less "e0"
            return v;
    } else {
        const auto p = splitNumber(text, form);
        if (!p)
            return std::nullopt;
        negative = p->negative;
        // The parts hold ASCII digits only.
        canon.reserve(std::size_t(p->digits.size() + p->decimals.size()) + 8);
        const auto put = [&canon](const QString& digits) {
            for (QChar c : digits)
                canon += char(c.unicode());
        };
        if (p->digits.isEmpty())
            canon += '0';
        put(p->digits);
        if (!p->decimals.isEmpty()) {
            canon += '.';
            put(p->decimals);
        }
        canon += 'e';
        canon += std::to_string(p->exponent);
    }
    double v = 0;
    const char* end = canon.data() + canon.size();
    // Correctly rounded, as Qt's reading is; the extremes (overflow, underflow, subnormals) are
    // left to Qt's reading so that they keep its answer.
    if (const auto r = std::from_chars(canon.data(), end, v);
        r.ec == std::errc() && r.ptr == end && std::isfinite(v) && (v == 0 || v >= std::numeric_limits<double>::min()))
        return negative ? -v : v;
    bool ok = false;
    v = QString::fromLatin1(canon.data(), qsizetype(canon.size())).toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return negative ? -v : v;
}

bool isNumber(const QString& text)
{
    return parseNumber(text).has_value();
}

std::optional<double> parseAsciiNumber(std::string_view text, const Regional& form)
{
    // plainNumber's test and canonical text on the bytes; any other text is read as parseNumber
    // reads it.
    const auto general = [&] { return parseNumber(QString::fromLatin1(text.data(), qsizetype(text.size())), form); };
    const std::size_t n = text.size();
    const char16_t decimal = form.decimal.unicode();
    char canon[64];
    if (n == 0 || n + 3 > sizeof canon || text[0] < '0' || text[0] > '9' || decimal >= 0x80 || isGroup(form.decimal, form)
        || isAsciiDigit(form.decimal))
        return general();
    // Only a sign that begins with the text's first digit, or ends with its last character,
    // can stand there.
    const QLatin1StringView latin(text.data(), qsizetype(n));
    for (const QString& sign : form.currencySigns)
        if (!sign.isEmpty() && sign.front() == QLatin1Char(text[0]) && latin.startsWith(sign))
            return general();
    if (!form.signAfter.isEmpty() && form.signAfter.back() == QLatin1Char(text[n - 1]) && latin.endsWith(form.signAfter))
        return general();
    std::size_t k = 0;
    bool point = false;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            canon[k++] = c;
        } else if (c == char(decimal) && !point) {
            point = true;
            canon[k++] = '.';
        } else {
            return general();
        }
    }
    if (canon[k - 1] == '.')
        --k; // "5." has no decimals
    double v = 0;
    if (shortDecimal(std::string_view(canon, k), v))
        return v;
    const char* const end = canon + k;
    if (const auto r = std::from_chars(canon, end, v);
        r.ec == std::errc() && r.ptr == end && std::isfinite(v) && (v == 0 || v >= std::numeric_limits<double>::min()))
        return v;
    return general();
}

QString formatNumber(double v, int significantDigits)
{
    return regionalNumberText(QString::number(v, 'g', significantDigits));
}

QString regionalNumberText(QString plain)
{
    return plain.replace(u'.', regional().decimal);
}

namespace {

// Ten-thousandths of a double, or the overflow mark when they do not fit in 64 bits.
Money unitsOf(double units)
{
    constexpr double limit = 9.2e18; // just under 2^63
    if (!std::isfinite(units) || std::fabs(units) >= limit)
        return Money::fromUnits(Money::OverflowUnits);
    return Money::fromUnits(static_cast<std::int64_t>(std::llround(units)));
}

} // namespace

Money Money::fromDouble(double v)
{
    return unitsOf(v * Scale);
}

double Money::toDouble() const
{
    return overflowed() ? std::numeric_limits<double>::quiet_NaN() : double(m_v) / Scale;
}

std::optional<Money> Money::fromDoubleChecked(double v)
{
    const double units = v * Scale;
    if (!std::isfinite(units) || std::fabs(units) > double(MaxUnits))
        return std::nullopt;
    const Money m = fromDouble(v);
    return m.inRange() ? std::optional<Money>(m) : std::nullopt;
}

std::optional<Money> Money::checkedSum(Money a, Money b)
{
    const Money m = a + b;
    return m.inRange() ? std::optional<Money>(m) : std::nullopt;
}

std::optional<Money> Money::parse(const QString& text, int decimals, const Regional& form)
{
    decimals = std::clamp(decimals, 0, 4);
    // A cell of bare digits, the common amount, is read from its canonical text ("123.45e0")
    // without the general split: the same digits, rounding and range as below.
    if (std::string canon; plainNumber(text, form, canon)) {
        const std::string_view all(canon.data(), canon.size() - 2); // less the "e0"
        const std::size_t point = all.find('.');
        std::string_view whole = all.substr(0, point);
        const std::string_view frac = point == std::string_view::npos ? std::string_view() : all.substr(point + 1);
        while (whole.size() > 1 && whole.front() == '0')
            whole.remove_prefix(1);
        if (whole.size() > 14)
            return std::nullopt;
        std::int64_t units = 0;
        for (const char c : whole)
            units = units * 10 + (c - '0');
        units *= Scale;
        std::int64_t step = Scale;
        for (int i = 0; i < decimals; ++i) {
            step /= 10;
            units += (std::size_t(i) < frac.size() ? frac[std::size_t(i)] - '0' : 0) * step;
        }
        if (frac.size() > std::size_t(decimals) && frac[std::size_t(decimals)] >= '5')
            units += step;
        const Money m = fromUnits(units);
        return m.inRange() ? std::optional<Money>(m) : std::nullopt;
    }
    auto p = splitNumber(text, form);
    if (!p)
        return std::nullopt;
    // Shift the decimal point by the exponent in text, so the value stays exact.
    QString intPart = p->digits, frac = p->decimals;
    int e = p->exponent;
    while (e > 0) {
        intPart += frac.isEmpty() ? QStringLiteral("0") : frac.left(1);
        frac = frac.mid(1);
        --e;
    }
    while (e < 0) {
        frac.prepend(intPart.isEmpty() ? QStringLiteral("0") : intPart.right(1));
        intPart.chop(1);
        ++e;
    }
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.size() > 14)
        return std::nullopt;
    std::int64_t units = (intPart.isEmpty() ? 0 : intPart.toLongLong()) * Scale;
    const QString kept = (frac + QStringLiteral("0000")).left(decimals);
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    units += (kept.isEmpty() ? 0 : kept.toLongLong()) * step;
    if (frac.size() > decimals && frac.at(decimals) >= QLatin1Char('5'))
        units += step;
    const Money m = fromUnits(p->negative ? -units : units);
    return m.inRange() ? std::optional<Money>(m) : std::nullopt;
}

Money Money::rounded(int decimals) const
{
    if (overflowed() || !inRange())
        return *this; // out of range already; rounding would only risk wrapping
    decimals = std::clamp(decimals, 0, 4);
    std::int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const std::int64_t a = m_v < 0 ? -m_v : m_v;
    const std::int64_t r = (a + step / 2) / step * step;
    return fromUnits(m_v < 0 ? -r : r);
}

QString Money::toString(int minDecimals) const
{
    if (overflowed())
        return QStringLiteral("(overflow)");
    const std::int64_t a = m_v < 0 ? -m_v : m_v;
    QString frac = QStringLiteral("%1").arg(a % Scale, 4, 10, QLatin1Char('0'));
    while (frac.size() > minDecimals && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    QString s = QString::number(a / Scale);
    if (!frac.isEmpty())
        s += QLatin1Char('.') + frac;
    return m_v < 0 ? QLatin1Char('-') + s : s;
}

QString Money::toCellText(int minDecimals) const
{
    return regionalNumberText(toString(minDecimals));
}

QString formatCurrency(Money amount)
{
    const QLocale& locale = regional().money;
    return locale.toCurrencyString(amount.rounded(2).toDouble(), locale.currencySymbol(), 2);
}

} // namespace hvn::core
