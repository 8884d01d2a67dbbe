#include "core/TextFile.h"
#include "core/Utf8.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <cstdint>
#include <cstring>
#include <optional>

namespace hvn::core {
namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr char16_t kCp1252High[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

QString decodeCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

namespace {

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// A UTF-16 or UTF-32 byte-order mark: the encoding it names and its length.
struct WideBom {
    QStringConverter::Encoding encoding;
    qsizetype length;
};

std::optional<WideBom> wideBom(const QByteArray& bytes)
{
    // UTF-32 LE starts with the UTF-16 LE mark, so it is tested first.
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return WideBom{QStringConverter::Utf32LE, 4};
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return WideBom{QStringConverter::Utf32BE, 4};
    if (bytes.startsWith("\xFF\xFE"))
        return WideBom{QStringConverter::Utf16LE, 2};
    if (bytes.startsWith("\xFE\xFF"))
        return WideBom{QStringConverter::Utf16BE, 2};
    return std::nullopt;
}

// The UTF-16 decoder lets unpaired surrogates through; they are no characters and would only
// turn into "?" when the text is written, so they become U+FFFD here, like other bad input.
void replaceLoneSurrogates(QString& s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < n && s.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            s[i] = QChar(QChar::ReplacementCharacter);
    }
}

// Only the mark already taken off is dropped: a second one is data, as it is in UTF-8.
constexpr auto kDecoderFlags = QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom;

QString decodeWide(const QByteArray& bytes, const WideBom& bom)
{
    QStringDecoder d(bom.encoding, kDecoderFlags);
    QString s = d.decode(QByteArrayView(bytes).sliced(bom.length));
    replaceLoneSurrogates(s);
    return s;
}

} // namespace

bool looksLikeText(QByteArrayView utf8)
{
    // TAB, LF, VT, FF, CR and the old end-of-file mark occur in text; other controls do not.
    const auto control = [](unsigned char b) {
        return (b < 0x20) & (static_cast<unsigned char>(b - '\t') > '\r' - '\t') & (b != 0x1A);
    };
    // Eight bytes at a time: a word without a byte below 0x20 holds no control, and most words
    // of a text are such words (the bit trick flags every byte below 0x20, and at times a byte
    // past one, which the bytes' own test then clears).
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const char* p = utf8.data();
    const char* const end = p + utf8.size();
    bool found = false;
    for (; end - p >= 8; p += 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        if (((w - kOnes * 0x20) & ~w & (kOnes * 0x80)) == 0)
            continue;
        for (int i = 0; i < 8; ++i)
            found |= control(static_cast<unsigned char>(p[i]));
    }
    for (; p != end; ++p)
        found |= control(static_cast<unsigned char>(*p));
    return !found;
}

QByteArray decodeTextToUtf8(QByteArray bytes)
{
    if (const auto bom = wideBom(bytes))
        return decodeWide(bytes, *bom).toUtf8();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (QByteArrayView(bytes).isValidUtf8())
        return bytes;
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char ch : std::as_const(bytes)) {
        const auto b = static_cast<unsigned char>(ch);
        appendUtf8(out, (b >= 0x80 && b < 0xA0) ? char32_t(kCp1252High[b - 0x80]) : char32_t(b));
    }
    return out;
}

QString decodeText(const QByteArray& raw)
{
    if (const auto bom = wideBom(raw))
        return decodeWide(raw, *bom);
    QByteArray bytes = raw;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, kDecoderFlags);
    QString s = utf8.decode(bytes);
    if (!utf8.hasError())
        return s;
    return decodeCp1252(bytes);
}

TextFileResult readTextFile(const QString& path)
{
    TextFileResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = path + QStringLiteral(": ") + f.errorString();
        return r;
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        r.error = path + QStringLiteral(": ") + f.errorString();
        return r;
    }
    r.text = decodeText(bytes);
    r.ok = true;
    return r;
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool writeTextFile(const QString& path, const QString& text, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(utf8(text)) < 0 || !f.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

bool appendTextFile(const QString& path, const QString& text, QString* error)
{
    QFile f(path);
    // The flush is checked too: a full disk shows there, not at write().
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append) || f.write(utf8(text)) < 0 || !f.flush()) {
        if (error)
            *error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    f.close();
    return true;
}

QString joinLines(const QStringList& lines, LineEnd end)
{
    const QString sep = end == LineEnd::CrLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString out;
    for (const QString& l : lines)
        out += l + sep;
    return out;
}

} // namespace hvn::core
