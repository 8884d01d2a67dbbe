#include "core/NameFold.h"
#include <algorithm>

namespace hvn::core {

QString foldKey(const QString& fullName)
{
    if (fullName.isEmpty())
        return fullName.toCaseFolded();
    // A name without a capital, the most common, is its own key: no copy.
    const auto* p = reinterpret_cast<const char16_t*>(fullName.utf16());
    if (std::none_of(p, p + fullName.size(), [](char16_t c) { return (c >= u'A' && c <= u'Z') || c >= 0x80; }))
        return fullName;
    QString folded;
    appendFoldKey(folded, fullName);
    return folded;
}

bool sameNameKey(QStringView a, QStringView b)
{
    // Folding takes ASCII to one ASCII character each, so up to the first other character both
    // texts fold place by place and the first difference decides.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + (u'a' - u'A')) : c; };
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype i = 0;
    for (; i < n; ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= 0x80 || y >= 0x80)
            break;
        if (lower(x) != lower(y))
            return false;
    }
    if (i == n && a.size() == b.size())
        return true;
    return a.sliced(i).toString().toCaseFolded() == b.sliced(i).toString().toCaseFolded();
}

bool caseless(const QString& name)
{
    return name.toUpper() == name.toLower();
}

void foldKeyInto(QString& out, const QString& fullName)
{
    out.resize(0);
    appendFoldKey(out, fullName);
}

void appendFoldKey(QString& out, const QString& fullName)
{
    // Folding changes nothing in ASCII but A to Z, which become a to z: most names are folded
    // without the Unicode tables.
    const qsizetype n = fullName.size();
    const auto* p = reinterpret_cast<const char16_t*>(fullName.utf16());
    if (std::any_of(p, p + n, [](char16_t c) { return c >= 0x80; })) {
        out.append(fullName.toCaseFolded());
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + n);
    auto* q = reinterpret_cast<char16_t*>(out.data()) + at;
    for (qsizetype i = 0; i < n; ++i)
        q[i] = p[i] >= u'A' && p[i] <= u'Z' ? char16_t(p[i] + (u'a' - u'A')) : p[i];
}

} // namespace hvn::core
