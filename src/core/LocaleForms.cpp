#include "core/LocaleForms.h"

#include <array>

namespace hvn::core {

namespace {

// The digits of each group of a large number as the locale writes it, the last first.
QList<qsizetype> groupSizes(const QLocale& locale)
{
    QList<qsizetype> sizes;
    const QString grouped = locale.toString(1234567890LL);
    qsizetype run = 0;
    for (qsizetype i = grouped.size(); i-- > 0;) {
        if (grouped[i].isDigit()) {
            ++run;
        } else if (run > 0) {
            sizes.append(run);
            run = 0;
        }
    }
    return sizes;
}

// The variables the C library reads for the settings used here, in the order it reads them.
constexpr std::array<const char*, 3> kCategories{"LC_TIME", "LC_NUMERIC", "LC_MONETARY"};

} // namespace

int secondaryGroupOf(const QLocale& locale)
{
    const QList<qsizetype> sizes = groupSizes(locale);
    return sizes.size() > 1 && sizes[0] == 3 ? int(sizes[1]) : 3;
}

bool localeNameResolves(const QString& value)
{
    QString name = value;
    for (const QChar stop : {u'.', u'@'})
        if (const qsizetype at = name.indexOf(stop); at >= 0)
            name.truncate(at);
    if (name.isEmpty() || name == u"C" || name == u"POSIX")
        return true;
    const QLocale locale(name);
    const QStringList parts = QString(name).replace(u'-', u'_').split(u'_');
    // A language's other code names it too: "no" is Norwegian Bokmål ("nb").
    if (locale.language() == QLocale::C || QLocale::codeToLanguage(parts.front()) != locale.language())
        return false;
    return parts.size() < 2 || QLocale::territoryToCode(locale.territory()) == parts.back().toUpper();
}

QString unknownLocaleNotice(const std::function<QString(const char*)>& variable, const Regional& used)
{
    QStringList seen;
    for (const char* category : kCategories) {
        const char* name = nullptr;
        const QString value = localeVariable(category, variable, &name);
        if (value.isEmpty() || seen.contains(QLatin1StringView(name)))
            continue;
        seen << QString::fromLatin1(name);
        if (localeNameResolves(value))
            continue;
        return QStringLiteral("%1 names the locale \"%2\", which this program does not know: dates are read %3 "
                              "(03/02/2026 is %4)")
            .arg(QLatin1StringView(name), value, used.dayFirst ? QStringLiteral("day first") : QStringLiteral("month first"),
                 used.dayFirst ? QStringLiteral("3 February 2026") : QStringLiteral("2 March 2026"));
    }
    return {};
}

} // namespace hvn::core
