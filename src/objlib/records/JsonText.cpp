#include "objlib/records/JsonText.h"
#include "core/Decimal.h"
#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstring>

namespace hvn::objlib::json {

namespace {

char hexDigit(unsigned v)
{
    return char(v < 10 ? '0' + v : 'a' + v - 10);
}

void appendEscape(Sink& out, char16_t u)
{
    out.put("\\u", 2);
    for (int shift = 12; shift >= 0; shift -= 4)
        out.put(hexDigit((u >> shift) & 0xf));
}

void appendUtf8(Sink& out, char32_t c)
{
    if (c < 0x800) {
        out.put(char(0xc0 | (c >> 6)));
    } else if (c < 0x10000) {
        out.put(char(0xe0 | (c >> 12)));
        out.put(char(0x80 | ((c >> 6) & 0x3f)));
    } else {
        out.put(char(0xf0 | (c >> 18)));
        out.put(char(0x80 | ((c >> 12) & 0x3f)));
        out.put(char(0x80 | ((c >> 6) & 0x3f)));
    }
    out.put(char(0x80 | (c & 0x3f)));
}

// A character that stands for itself in a JSON string.
bool isPlain(char16_t u)
{
    return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\';
}

void appendInteger(Sink& out, qint64 i)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, i);
    out.put(digits, r.ptr - digits);
}

// digits / 10^decimals in plain decimal form, as the shortest form writes it.
void appendDecimals(Sink& out, bool negative, core::Decimal::FewDecimals few)
{
    char text[32];
    char* end = text + sizeof text;
    char* p = end;
    qint64 n = few.digits;
    for (int k = 0; k < few.decimals; ++k, n /= 10)
        *--p = char('0' + n % 10);
    if (few.decimals > 0)
        *--p = '.';
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    if (negative)
        *--p = '-';
    out.put(p, end - p);
}

} // namespace

void appendBytes(QByteArray& out, const char* bytes, qsizetype n)
{
    const qsizetype at = out.size();
    out.resize(at + n);
    std::memcpy(out.data() + at, bytes, std::size_t(n));
}

void appendDouble(QByteArray& out, double d)
{
    Sink sink(out);
    appendDouble(sink, d);
}

void appendDouble(Sink& out, double d)
{
    // Between a tenth and 1e15 the shortest form is the plain decimal one (one with an exponent
    // would be longer), whose digits the standard library writes as Qt does, without Qt's
    // general formatting; most amounts and rates have their digits worked out by integers.
    if (const double a = std::abs(d); a >= 0.1 && a < 1e15) {
        if (core::Decimal::FewDecimals few; core::Decimal::fewDecimals(d, few)) {
            appendDecimals(out, d < 0, few);
            return;
        }
        char digits[40];
        const auto r = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            out.put(digits, r.ptr - digits);
            return;
        }
    }
    const QByteArray general = QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
    out.put(general.constData(), general.size());
}

void appendString(QByteArray& out, QStringView s)
{
    Sink sink(out);
    appendString(sink, s);
}

void appendString(Sink& out, QStringView s)
{
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    // Most text is short plain ASCII: it goes in with its quotes in one append.
    {
        char chunk[130];
        qsizetype n = 0;
        chunk[n++] = '"';
        while (p != end && n < 129 && isPlain(*p))
            chunk[n++] = char(*p++);
        if (p == end) {
            chunk[n++] = '"';
            out.put(chunk, n);
            return;
        }
        out.put(chunk, n);
    }
    while (p != end) {
        // A run of plain ASCII goes in by the chunk, not by the character.
        if (isPlain(*p)) {
            char chunk[128];
            qsizetype n = 0;
            while (p != end && isPlain(*p) && n < qsizetype(sizeof chunk))
                chunk[n++] = char(*p++);
            out.put(chunk, n);
            continue;
        }
        const char16_t u = *p++;
        switch (u) {
        case u'"': out.put("\\\"", 2); continue;
        case u'\\': out.put("\\\\", 2); continue;
        case 0x8: out.put("\\b", 2); continue;
        case 0xc: out.put("\\f", 2); continue;
        case 0xa: out.put("\\n", 2); continue;
        case 0xd: out.put("\\r", 2); continue;
        case 0x9: out.put("\\t", 2); continue;
        default: break;
        }
        if (u < 0x20) {
            out.put("\\u00", 4);
            out.put(hexDigit(u >> 4));
            out.put(hexDigit(u & 0xf));
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            appendUtf8(out, QChar::surrogateToUcs4(u, *p++));
        } else if (QChar::isSurrogate(u)) {
            appendEscape(out, u); // a lone half of a pair has no UTF-8 form
        } else {
            appendUtf8(out, u);
        }
    }
    out.put('"');
}

void appendValue(QByteArray& out, const Value& v)
{
    Sink sink(out);
    appendValue(sink, v);
}

void appendValue(Sink& out, const Value& v)
{
    struct Append {
        Sink& out;
        void operator()(std::monostate) const { out.put("null", 4); }
        void operator()(const QString& s) const { appendString(out, s); }
        void operator()(bool b) const { b ? out.put("true", 4) : out.put("false", 5); }
        void operator()(qint64 i) const { appendInteger(out, i); }
        void operator()(double d) const
        {
            // Whole numbers a double holds exactly are written as integers, never as 1e+05.
            constexpr double exact = 9007199254740992.0; // 2^53
            if (!qIsFinite(d))
                out.put("null", 4);
            else if (std::abs(d) <= exact && std::trunc(d) == d)
                appendInteger(out, qint64(d));
            else
                appendDouble(out, d);
        }
        void operator()(core::Money m) const { appendInteger(out, qint64(m.units())); }
        void operator()(const QDate& d) const { appendString(out, isoDate(d)); }
    };
    v.visit(Append{out});
}

bool keyLess(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseSensitive) < 0;
}

} // namespace hvn::objlib::json
