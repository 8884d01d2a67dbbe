/*
 * Cuts password items out of connect strings, alone or within command-line switch values. Both
 * command-line forms split their input into one piece per switch, run each piece through
 * withoutPassword and join the results, so the items of one switch are never read together with
 * those of the next.
 */
#include "settings/ConnectString.h"

#include "core/Text.h"

#include <QStringList>

namespace hvn::settings {
namespace {

bool isPasswordItem(const QString& item)
{
    const qsizetype eq = item.indexOf(QLatin1Char('='));
    return eq >= 0 && core::isPasswordKey(item.left(eq));
}

} // namespace

QString withoutPassword(const QString& text)
{
    if (!text.contains(QLatin1Char('=')))
        return text;
    const QStringList items = core::splitConnectItems(text);
    QStringList kept;
    for (const QString& item : items)
        if (!isPasswordItem(item))
            kept << item;
    // With nothing removed the original text goes back, so its exact spelling does not depend on
    // what the join would produce.
    if (kept.size() == items.size())
        return text;
    QString out = kept.join(QLatin1Char(';'));
    // The item after a removed first one would bring its leading blank along: "PWD=x; UID=ann"
    // must become "UID=ann". The list is not empty here, because an empty one has returned above.
    if (isPasswordItem(items.constFirst()))
        while (!out.isEmpty() && out.front().isSpace())
            out.remove(0, 1);
    return out;
}

QString commandLineWithoutPasswords(const QString& commandLine)
{
    QStringList pieces;
    qsizetype start = 0;
    // Starts at 1 because each test looks at the character before. A "/" inside a word, as in
    // "a/b", does not cut.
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
        // The trailing blanks are set aside and put back, so the next switch stays separated even
        // when the last item is removed.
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
