#include "settings/ConnectString.h"

#include <QStringList>

namespace hvn::settings {
namespace {

// Splits at ";" outside braces, keeping every character of every item.
QStringList splitItems(const QString& text)
{
    QStringList items;
    QString current;
    int depth = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && depth > 0)
            --depth;
        if (c == QLatin1Char(';') && depth == 0) {
            items << current;
            current.clear();
        } else {
            current += c;
        }
    }
    items << current;
    return items;
}

bool isPasswordItem(const QString& item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    const QString key = item.left(eq).trimmed();
    return key.compare(u"PWD", Qt::CaseInsensitive) == 0 || key.compare(u"PASSWORD", Qt::CaseInsensitive) == 0;
}

} // namespace

QString withoutPassword(const QString& text)
{
    if (!text.contains(QLatin1Char('=')))
        return text;
    const QStringList items = splitItems(text);
    QStringList kept;
    for (const QString& item : items)
        if (!isPasswordItem(item))
            kept << item;
    if (kept.size() == items.size())
        return text;
    QString out = kept.join(QLatin1Char(';'));
    if (isPasswordItem(items.constFirst()))
        while (!out.isEmpty() && out.front().isSpace())
            out.remove(0, 1);
    return out;
}

QString commandLineWithoutPasswords(const QString& commandLine)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 1; i < commandLine.size(); ++i) {
        if (commandLine.at(i) == QLatin1Char('/') && commandLine.at(i - 1).isSpace()) {
            pieces << commandLine.mid(start, i - start);
            start = i;
        }
    }
    pieces << commandLine.mid(start);
    for (QString& p : pieces) {
        qsizetype end = p.size();
        while (end > 0 && p.at(end - 1).isSpace())
            --end;
        p = withoutPassword(p.left(end)) + p.mid(end);
    }
    return pieces.join(QString());
}

QString commandLineWithoutPasswords(const QStringList& arguments)
{
    // A switch is its "/" argument and the arguments that continue its value, as parsed.
    QStringList switches;
    for (const QString& a : arguments) {
        if (a.startsWith(QLatin1Char('/')) || switches.isEmpty())
            switches << a;
        else
            switches.last() += QLatin1Char(' ') + a;
    }
    for (QString& s : switches)
        s = withoutPassword(s);
    return switches.join(QLatin1Char(' '));
}

} // namespace hvn::settings
