#include "core/Text.h"

#include <QRegularExpression>

namespace hvn::core {

QString trimLeft(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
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

bool isYesWord(const QString& s, bool acceptNumbers)
{
    const QString u = trim(s).toUpper();
    if (u == u"YES" || u == u"Y" || u == u"TRUE" || u == u"T")
        return true;
    return acceptNumbers && (u == u"1" || u == u"-1");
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

QString maskPasswords(const QString& text)
{
    if (!text.contains(u'=')) // most texts: no connect string, no regular expression
        return text;
    // An item starts the text or follows ";", a blank or a quote; its value runs to the next ";"
    // outside braces; a value already masked stays.
    static const QRegularExpression item(
        QStringLiteral("(^|[;\\s\"'])(PWD|PASSWORD)(\\s*=\\s*)(?!\\*{4})(\\{[^}]*\\}?)?[^;\\r\\n]*"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(item, QStringLiteral("\\1\\2\\3****"));
    return out;
}

bool sameName(const QString& a, const QString& b)
{
    return trim(a).compare(trim(b), Qt::CaseInsensitive) == 0;
}

} // namespace hvn::core
