#include "objlib/records/JsonText.h"
#include <QLocale>
#include <charconv>
#include <cmath>

namespace hvn::objlib::json {

namespace {

char hexDigit(unsigned v)
{
    return char(v < 10 ? '0' + v : 'a' + v - 10);
}

void appendEscape(QByteArray& out, char16_t u)
{
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += hexDigit((u >> shift) & 0xf);
}

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x800) {
        out += char(0xc0 | (c >> 6));
    } else if (c < 0x10000) {
        out += char(0xe0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3f));
    } else {
        out += char(0xf0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3f));
        out += char(0x80 | ((c >> 6) & 0x3f));
    }
    out += char(0x80 | (c & 0x3f));
}

// A character that stands for itself in a JSON string.
bool isPlain(char16_t u)
{
    return u >= 0x20 && u < 0x80 && u != u'"' && u != u'\\';
}

void appendInteger(QByteArray& out, qint64 i)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, i);
    out.append(digits, r.ptr - digits);
}

} // namespace

void appendDouble(QByteArray& out, double d)
{
    // Between a tenth and 1e15 the shortest form is the plain decimal one (one with an exponent
    // would be longer), whose digits the standard library writes as Qt does, without Qt's
    // general formatting.
    if (const double a = std::abs(d); a >= 0.1 && a < 1e15) {
        char digits[40];
        const auto r = std::to_chars(digits, digits + sizeof digits, d, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            out.append(digits, r.ptr - digits);
            return;
        }
    }
    out += QByteArray::number(d, 'g', QLocale::FloatingPointShortest);
}

void appendString(QByteArray& out, QStringView s)
{
    out += '"';
    const char16_t* p = s.utf16();
    const char16_t* const end = p + s.size();
    while (p != end) {
        // Most text is plain ASCII: a run of it goes in by the chunk, not by the character.
        if (isPlain(*p)) {
            char chunk[128];
            qsizetype n = 0;
            while (p != end && isPlain(*p) && n < qsizetype(sizeof chunk))
                chunk[n++] = char(*p++);
            out.append(chunk, n);
            continue;
        }
        const char16_t u = *p++;
        switch (u) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case 0x8: out += "\\b"; continue;
        case 0xc: out += "\\f"; continue;
        case 0xa: out += "\\n"; continue;
        case 0xd: out += "\\r"; continue;
        case 0x9: out += "\\t"; continue;
        default: break;
        }
        if (u < 0x20) {
            out += "\\u00";
            out += hexDigit(u >> 4);
            out += hexDigit(u & 0xf);
        } else if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p)) {
            appendUtf8(out, QChar::surrogateToUcs4(u, *p++));
        } else if (QChar::isSurrogate(u)) {
            appendEscape(out, u); // a lone half of a pair has no UTF-8 form
        } else {
            appendUtf8(out, u);
        }
    }
    out += '"';
}

void appendValue(QByteArray& out, const Value& v)
{
    struct Append {
        QByteArray& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(const QString& s) const { appendString(out, s); }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(qint64 i) const { appendInteger(out, i); }
        void operator()(double d) const
        {
            // Whole numbers a double holds exactly are written as integers, never as 1e+05.
            constexpr double exact = 9007199254740992.0; // 2^53
            if (!qIsFinite(d))
                out += "null";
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
