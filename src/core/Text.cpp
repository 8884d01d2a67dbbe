#include "core/Text.h"
#include "core/Regional.h"

#include <QStringList>

#include <algorithm>
#include <charconv>

namespace hvn::core {

namespace {

// The prefix, then the ASCII tail, over what text held.
void writePrefixed(QString& text, QStringView prefix, std::string_view tail)
{
    text.resize(prefix.size() + qsizetype(tail.size()));
    QChar* const out = text.data();
    std::copy_n(prefix.data(), prefix.size(), out);
    std::transform(tail.begin(), tail.end(), out + prefix.size(), [](char c) { return QLatin1Char(c); });
}

QString prefixed(QStringView prefix, std::string_view tail)
{
    QString text(prefix.size() + qsizetype(tail.size()), Qt::Uninitialized);
    writePrefixed(text, prefix, tail);
    return text;
}

// "12 of 400" in digits, its end returned.
char* rowOfCount(char* digits, int row, int count)
{
    char* at = std::to_chars(digits, digits + 12, row).ptr;
    for (const char c : std::string_view(" of "))
        *at++ = c;
    return std::to_chars(at, at + 12, count).ptr;
}

} // namespace

QString progressText(const QString& prefix, int row, int count)
{
    char digits[32];
    const char* const end = rowOfCount(digits, row, count);
    return prefixed(prefix, std::string_view(digits, std::size_t(end - digits)));
}

void progressText(QString& text, const QString& prefix, int row, int count)
{
    char digits[32];
    const char* const end = rowOfCount(digits, row, count);
    writePrefixed(text, prefix, std::string_view(digits, std::size_t(end - digits)));
}

QString numberedText(QStringView prefix, qint64 n)
{
    char digits[24];
    return prefixed(prefix,
                    std::string_view(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, n).ptr - digits)));
}

QString trimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

QString trimRight(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

QString trim(const QString& s)
{
    // Most cells have no blank at either end: the same string back, no copy.
    if (s.isEmpty() || (s.front() != QLatin1Char(' ') && s.back() != QLatin1Char(' ')))
        return s;
    return trimRight(trimLeft(s));
}

namespace {

// The words a yes/no cell holds in a language, besides the English ones every locale reads.
struct YesNoWords {
    QLocale::Language language;
    const char16_t* yes;
    const char16_t* no;
};
constexpr YesNoWords kYesNoWords[] = {
    {QLocale::French, u"OUI VRAI", u"NON FAUX"},
    {QLocale::German, u"JA WAHR", u"NEIN FALSCH"},
    {QLocale::Spanish, u"SÍ SI VERDADERO", u"FALSO"},
    {QLocale::Italian, u"SÌ SI VERO", u"FALSO"},
    {QLocale::Portuguese, u"SIM VERDADEIRO", u"NÃO NAO FALSO"},
    {QLocale::Dutch, u"JA WAAR", u"NEE ONWAAR"},
    {QLocale::NorwegianBokmal, u"JA SANN", u"NEI USANN"},
    {QLocale::NorwegianNynorsk, u"JA SANN", u"NEI USANN"},
    {QLocale::Swedish, u"JA SANT", u"NEJ FALSKT"},
    {QLocale::Danish, u"JA SAND", u"NEJ FALSK"},
    {QLocale::Finnish, u"KYLLÄ TOSI", u"EI EPÄTOSI"},
    {QLocale::Polish, u"TAK PRAWDA", u"NIE FAŁSZ"},
};

} // namespace

std::optional<bool> yesNoWord(const QString& s, bool acceptNumbers)
{
    const QString u = trim(s).toUpper();
    // No word of the tables is blank: a blank cell, the most common, is answered at once.
    if (u.isEmpty())
        return std::nullopt;
    if (u == u"YES" || u == u"Y" || u == u"TRUE" || u == u"T" || (acceptNumbers && (u == u"1" || u == u"-1")))
        return true;
    if (u == u"NO" || u == u"N" || u == u"FALSE" || u == u"F" || (acceptNumbers && u == u"0"))
        return false;
    // The settings' language is that of the locale they were read from.
    const QLocale::Language language = regional().money.language();
    for (const YesNoWords& w : kYesNoWords) {
        if (w.language != language)
            continue;
        if (QString::fromUtf16(w.yes).split(u' ').contains(u))
            return true;
        if (QString::fromUtf16(w.no).split(u' ').contains(u))
            return false;
    }
    return std::nullopt;
}

std::optional<int> billableWord(const QString& s)
{
    struct Word {
        const char16_t* text;
        int code;
    };
    static constexpr Word kWords[] = {
        {u"B", 1}, {u"BILLABLE", 1},        {u"1", 1}, {u"N", 2}, {u"NOT BILLABLE", 2}, {u"2", 2},
        {u"H", 3}, {u"HAS BEEN BILLED", 3}, {u"3", 3},
    };
    // The whole text, not trimmed: " yes" is no billable word.
    const QString u = s.toUpper();
    for (const Word& w : kWords)
        if (u == QStringView(w.text))
            return w.code;
    if (const std::optional<bool> yes = yesNoWord(u); yes && u == trim(u))
        return *yes ? 1 : 0;
    return std::nullopt;
}

bool isYesWord(const QString& s, bool acceptNumbers)
{
    // The regional language's own yes ("OUI") counts too.
    return yesNoWord(s, acceptNumbers) == true;
}

QString fileNameSafe(const QString& s)
{
    QString out = s;
    out.replace(QLatin1Char('/'), QLatin1Char(' '));
    out.replace(QLatin1Char('\\'), QLatin1Char(' '));
    return out;
}

QString maskSecret(const QString& s)
{
    if (s.size() <= 4)
        return s;
    return QString(s.size() - 4, QLatin1Char('*')) + s.right(4);
}

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// How a value's line ends count: not at all (a connect string split into its items), as text up
// to the next ";" (a connect string given whole: ODBC reads a line break as part of the value),
// or as its end unless a ";" follows before the next item (a connect string inside a longer
// message, which may go on after it on the next line).
enum class LineEnds { Text, Whole, Message };

// Where the value that begins at `from` ends, as ODBC reads it: a value that opens with "{" runs
// to its closing "}" ("}}" inside stands for one "}", ";" inside is text), then on to the next
// ";" or line end; any other value to the next ";", with line ends as `ends` says. An unclosed
// brace runs to the end.
qsizetype valueEnd(const QString& text, qsizetype from, LineEnds ends)
{
    qsizetype i = from;
    while (i < text.size() && text[i] == u' ')
        ++i;
    const bool braced = i < text.size() && text[i] == u'{';
    if (braced) {
        for (++i; i < text.size(); ++i) {
            if (text[i] != u'}')
                continue;
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                ++i;
                continue;
            }
            ++i;
            break;
        }
    }
    for (; i < text.size() && text[i] != u';'; ++i) {
        if (!isLineEnd(text[i]) || ends == LineEnds::Text || (ends == LineEnds::Whole && !braced))
            continue;
        if (braced || ends == LineEnds::Whole)
            return i;
        // In a message: the value goes on past the line end when a ";" closes it before any
        // further item's "=".
        qsizetype j = i;
        while (j < text.size() && text[j] != u';' && text[j] != u'=')
            ++j;
        if (j >= text.size() || text[j] != u';')
            return i;
    }
    return i;
}

// A text that is a connect string given whole: it begins with an item, one word and its "="
// ("DSN=", "PWD=") or a key naming a password ("Database Password="), in whichever order the
// items come; a message begins with words of its own.
bool isWholeConnectString(const QString& text)
{
    const QString t = text.trimmed();
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 1)
        return false;
    const QString key = t.left(eq).trimmed();
    if (!std::all_of(key.begin(), key.end(), [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u' '; }))
        return false;
    return !key.contains(u' ') || isPasswordKey(key);
}

} // namespace

bool isPasswordKey(const QString& key)
{
    // The last word of what stands before "=": "PWD", "Database Password", "DB_PWD".
    qsizetype end = key.size();
    while (end > 0 && !key[end - 1].isLetterOrNumber() && key[end - 1] != u'_')
        --end;
    qsizetype start = end;
    while (start > 0 && (key[start - 1].isLetterOrNumber() || key[start - 1] == u'_'))
        --start;
    const QString word = key.mid(start, end - start).toUpper();
    return word == u"PWD" || word.endsWith(u"_PWD") || word.contains(u"PASSWORD") || word.contains(u"PASSWD");
}

QStringList splitConnectItems(const QString& text)
{
    QStringList items;
    qsizetype start = 0;
    while (start <= text.size()) {
        const qsizetype eq = text.indexOf(u'=', start);
        const qsizetype semi = text.indexOf(u';', start);
        qsizetype end = semi < 0 ? text.size() : semi;
        if (eq >= 0 && (semi < 0 || eq < semi))
            end = valueEnd(text, eq + 1, LineEnds::Text);
        items << text.mid(start, end - start);
        start = end + 1;
    }
    return items;
}

namespace {

QString maskPasswordsAs(const QString& text, LineEnds ends)
{
    QString out;
    out.reserve(text.size());
    qsizetype start = 0;
    while (start < text.size()) {
        // An item's key runs from the item's start (the text's, or after ";" or a line end) to
        // its "="; the whole value is masked, whatever it holds, "****" included.
        qsizetype eq = -1;
        qsizetype i = start;
        for (; i < text.size() && text[i] != u';' && !isLineEnd(text[i]); ++i)
            if (text[i] == u'=') {
                eq = i;
                break;
            }
        if (eq < 0) {
            out += QStringView(text).mid(start, i - start + (i < text.size() ? 1 : 0));
            start = i + 1;
            continue;
        }
        const qsizetype end = valueEnd(text, eq + 1, ends);
        out += QStringView(text).mid(start, eq + 1 - start);
        if (isPasswordKey(text.mid(start, eq - start))) {
            qsizetype blanks = eq + 1;
            while (blanks < end && text[blanks] == u' ')
                ++blanks;
            out += QStringView(text).mid(eq + 1, blanks - eq - 1);
            out += QStringLiteral("****");
        } else {
            // A value may hold another item of a message ("of DSN=S PWD=x"): it is read as a text too.
            out += maskPasswordsAs(text.mid(eq + 1, end - eq - 1), LineEnds::Message);
        }
        if (end < text.size())
            out += text[end];
        start = end + 1;
    }
    return out;
}

} // namespace

QString maskPasswords(const QString& text)
{
    // Most texts: no connect string.
    if (!text.contains(u'='))
        return text;
    const QString upper = text.toUpper();
    if (!upper.contains(u"PWD") && !upper.contains(u"PASSW"))
        return text;
    return maskPasswordsAs(text, isWholeConnectString(text) ? LineEnds::Whole : LineEnds::Message);
}

bool sameUpper(QStringView a, QStringView b)
{
    const auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    // Upper-casing takes ASCII to one ASCII character each, so up to the first other character
    // both texts map place by place and the first difference decides.
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t x = a[i].unicode();
        const char16_t y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            break;
        if (upper(x) != upper(y))
            return false;
    }
    if (i == n) {
        // Equal as far as the shorter goes: the longer's tail decides, when it is ASCII too.
        const QStringView rest = a.size() > n ? a.sliced(n) : b.sliced(n);
        if (std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.unicode() < 0x80; }))
            return rest.isEmpty();
    }
    // A character past ASCII may upper-case to several ("ß" to "SS").
    return a.toString().toUpper() == b.toString().toUpper();
}

} // namespace hvn::core
