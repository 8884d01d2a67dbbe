/*
 * Does plain text work for the ODBC sources: reads names and kinds out of connect strings and
 * driver descriptions, and turns a driver's cell texts into fixed forms. The one shared state is a
 * table of passwords keyed by trimmed, upper-case data-source name. rememberPassword fills it;
 * withRememberedPassword finds the name with dsnName, looks it up and writes the password through
 * connectValue. A password has to be remembered before a connect string is completed, otherwise
 * the string comes back unchanged.
 */
#include "sources/databases/OdbcText.h"

#include "core/Text.h"

#include <QHash>
#include <QRegularExpression>
#include <array>

namespace hvn::sources {
namespace {

QHash<QString, QString>& passwords()
{
    static QHash<QString, QString> p;
    return p;
}

} // namespace

QString AddSpaces(const QString& strC)
{
    QString out;
    out.reserve(strC.size() + 8);
    for (QChar c : strC) {
        out += c;
        if (c == u';')
            out += u' ';
    }
    return out;
}

QString CaseConvert(const QString& text, int mode)
{
    switch (mode) {
    case 1: return text.toLower();
    case 2: return text.toUpper();
    case 3: {
        QString out = text.toLower();
        // Starting from a blank makes the first letter count as the start of a word.
        QChar before = u' ';
        for (QChar& c : out) {
            const QChar prev = before;
            // Taken before c is raised, so the next turn compares with the lower-case letter: with
            // the raised "A" of "abc" the test would raise "b" too. Characters from 0xE0 up count
            // as letters; an apostrophe does not, so "o'neil" gives "O'Neil".
            before = c;
            if (prev < QChar(u'a') || (prev > QChar(u'z') && prev < QChar(0xE0)))
                c = c.toUpper();
        }
        return out;
    }
    default: return {};
    }
}

QString dsnName(const QString& connect)
{
    const qsizetype at = connect.toUpper().indexOf(u"DSN=");
    if (at < 0)
        return {};
    const qsizetype from = at + 4;
    const qsizetype end = connect.indexOf(u';', from);
    // A length of -1 takes the rest of the string, for a name that no ";" follows.
    return connect.mid(from, end < 0 ? -1 : end - from);
}

QString dsnKindOf(const QString& driverDescription)
{
    static constexpr std::array<std::pair<const char16_t*, const char16_t*>, 5> kinds{{{u"SQL SERVER", u"SQL SERVER"},
                                                                                       {u"ORACLE", u"ORACLE"},
                                                                                       {u"MYSQL", u"MYSQL"},
                                                                                       {u"ADAPTIVE", u"SYBASE"},
                                                                                       {u"PERVASIVE", u"PERVASIVE"}}};
    const QString upper = driverDescription.toUpper();
    for (const auto& [word, kind] : kinds)
        if (upper.contains(QString::fromUtf16(word)))
            return QString::fromUtf16(kind);
    return QStringLiteral("UNKNOWN");
}

QString dsnKindIn(const QStringList& dsnArray, const QString& connect)
{
    const QString name = dsnName(connect);
    for (const QString& entry : dsnArray) {
        if (!entry.contains(name))
            continue;
        const qsizetype bar = entry.indexOf(u'|');
        // The +2 steps over the bar and the blank after it: "Shop | MySQL ODBC" is judged by
        // "MYSQL ODBC". An entry without a bar gives an empty description and so "UNKNOWN".
        return dsnKindOf(bar < 0 ? QString() : core::trim(entry.mid(bar + 2).toUpper()));
    }
    return dsnKindOf({});
}

void rememberPassword(const QString& dsn, const QString& password)
{
    passwords().insert(dsn.trimmed().toUpper(), password);
}

QString withRememberedPassword(const QString& connect)
{
    const QString upper = connect.toUpper();
    // A password already in the string wins over the remembered one, under either key and in any
    // case.
    if (upper.contains(u"PWD=") || upper.contains(u"PASSWORD="))
        return connect;
    const auto it = passwords().constFind(dsnName(connect).trimmed().toUpper());
    if (it == passwords().constEnd())
        return connect;
    QString out = connect.trimmed();
    if (!out.isEmpty() && !out.endsWith(u';'))
        out += u';';
    return out + QStringLiteral("PWD=") + connectValue(*it);
}

QString connectValue(const QString& value)
{
    // Blanks at either end also call for braces, not just the special characters.
    if (!value.contains(u';') && !value.contains(u'{') && !value.contains(u'}') && value.trimmed() == value)
        return value;
    QString v = value;
    // A closing brace inside the value is doubled so that it does not end the value: "a}b" becomes
    // "{a}}b}".
    v.replace(u'}', QStringLiteral("}}"));
    return u'{' + v + u'}';
}

QString tidyConnectString(const QString& connect)
{
    QStringList items;
    for (const QString& item : core::splitConnectItems(connect)) {
        const qsizetype eq = item.indexOf(u'=');
        if (eq < 0) {
            if (!item.trimmed().isEmpty())
                items.append(item.trimmed());
            continue;
        }
        // Just the key is trimmed; what follows "=" stays untouched because blanks may belong to
        // the value: " UID = ann" gives "UID= ann".
        items.append(item.left(eq).trimmed() + item.mid(eq));
    }
    return items.join(u';');
}

QString yesNoText(const QString& text)
{
    static const QStringList yes{QStringLiteral("t"), QStringLiteral("true"), QStringLiteral("y"), QStringLiteral("yes")};
    static const QStringList no{QStringLiteral("f"), QStringLiteral("false"), QStringLiteral("n"), QStringLiteral("no")};
    const QString t = text.trimmed().toLower();
    bool number = false;
    const qlonglong n = t.toLongLong(&number);
    // Numbers are tried before words, and each one but zero is a yes, so "-1" gives "True".
    if (number)
        return n != 0 ? QStringLiteral("True") : QStringLiteral("False");
    if (yes.contains(t))
        return QStringLiteral("True");
    if (no.contains(t))
        return QStringLiteral("False");
    return text;
}

QString moneyAmountText(const QString& text)
{
    // A sign, a currency sign, digits grouped by "," or not, a "." before the cents.
    static const QRegularExpression form(
        QStringLiteral("^\\s*(-?)[^\\d.,\\-]*?(\\d{1,3}(?:,\\d{3})+|\\d+)(\\.\\d+)?[^\\d.,\\-]*$"));
    // The pattern is anchored at both ends, so "1.234,56" fails at its comma and gives "" instead
    // of a wrong amount. "-$1,234.56" is captured as "-", "1,234" and ".56"; dropping the comma
    // leaves "-1234.56".
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return m.captured(1) + m.captured(2).remove(u',') + m.captured(3);
}

} // namespace hvn::sources
