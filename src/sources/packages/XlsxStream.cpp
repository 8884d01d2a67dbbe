/*
 * Decodes the _xHHHH_ escapes of cell text, measures text in UTF-16 units and words the errors
 * that the parse() template throws. unescaped() tests each "_x" with escapeAt() and writes the
 * character found through appendUtf8(). No state is kept between calls, and malformed() and
 * stopped() never return.
 */
#include "sources/packages/XlsxStream.h"

namespace hvn::sources::xlsx {
namespace {

// Reads four hex digits of either case; a shorter text or any other character gives -1.
int hex4(std::string_view s)
{
    int v = 0;
    for (const char c : s.substr(0, 4)) {
        const int d = c >= '0' && c <= '9' ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return s.size() >= 4 ? v : -1;
}

// The escape at `at` ("_xHHHH_"), or -1.
int escapeAt(std::string_view text, std::size_t at)
{
    return at + 7 <= text.size() && text.substr(at, 2) == "_x" && text[at + 6] == '_' ? hex4(text.substr(at + 2, 4)) : -1;
}

// Does no checking of its own: unescaped() has already turned away lone surrogates, which UTF-8
// cannot hold.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace

std::string unescaped(std::string_view text)
{
    std::size_t at = text.find("_x");
    if (at == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    while (at != std::string_view::npos) {
        const int unit = escapeAt(text, at);
        char32_t c = char32_t(unit);
        std::size_t length = 7;
        // A high surrogate needs a low one right behind it, 14 characters in all: "_xD83D__xDE00_"
        // gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. With no such partner c becomes 0.
        if (unit >= 0xD800 && unit < 0xDC00) {
            const int low = escapeAt(text, at + 7);
            c = low >= 0xDC00 && low < 0xE000 ? char32_t(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)) : 0;
            length = 14;
        }
        // c is below 0x10000 for a high surrogate without its partner and for a low one on its
        // own, so this catches both halves.
        if (unit < 0 || (unit >= 0xD800 && unit < 0xE000 && c < 0x10000)) {
            // Only the search moves on; from stays, so the skipped text is copied with the next
            // piece.
            at = text.find("_x", at + 1); // not an escape, or half a pair: kept as written
            continue;
        }
        out.append(text.substr(from, at - from));
        appendUtf8(out, c);
        from = at + length;
        at = text.find("_x", from);
    }
    out.append(text.substr(from));
    return out;
}

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8) {
        const auto b = static_cast<unsigned char>(c);
        // Continuation bytes count nothing. A lead byte of 0xF0 or more starts a character beyond
        // 0xFFFF, which takes two units: "é" counts 1, an emoji such as U+1F600 counts 2.
        n += (b & 0xC0) != 0x80 ? (b >= 0xF0 ? 2 : 1) : 0;
    }
    return n;
}

void malformed(const QString& part, std::uint64_t at, const char* what, bool cutShort)
{
    // A part that merely ended early is reported without the parser's position and message.
    if (cutShort)
        throw PackageDamage{QStringLiteral("its part %1 is cut short").arg(part)};
    throw PackageDamage{
        QStringLiteral("its part %1 is not well-formed (byte %2: %3)").arg(part).arg(at).arg(QString::fromUtf8(what))};
}

void stopped(const QString& part, XmlWindows::Fault fault, const QString& where, bool inText)
{
    switch (fault) {
    case XmlWindows::Fault::LongText:
        // The same limit has two meanings: inside a cell's text the cell is too long, elsewhere
        // the part has too much between its elements.
        if (inText)
            throw PackageDamage{
                QStringLiteral("%1 holds more than %2 characters, more than a cell can").arg(where).arg(kMaxCellChars)};
        throw PackageDamage{
            QStringLiteral("its part %1 holds more than 1 MB of text or blanks between two elements").arg(part)};
    case XmlWindows::Fault::LongMarkup:
        throw PackageDamage{QStringLiteral("its part %1 holds a tag, comment or section longer than 1 MB").arg(part)};
    case XmlWindows::Fault::Deep:
        throw PackageDamage{QStringLiteral("%1 nests elements more than %2 deep").arg(where).arg(XmlWindows::kMaxDepth)};
    case XmlWindows::Fault::DocumentType:
        throw PackageDamage{QStringLiteral("its part %1 declares a document type, which no workbook part does").arg(part)};
    case XmlWindows::Fault::None: break;
    }
    // Reached for None, so the function throws even when no fault was recorded, as [[noreturn]]
    // demands.
    throw PackageDamage{QStringLiteral("its part %1 cannot be read").arg(part)};
}

} // namespace hvn::sources::xlsx
