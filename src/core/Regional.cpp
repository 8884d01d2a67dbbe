#include "core/Regional.h"
#include "core/LocaleForms.h"
#include "core/Text.h"

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace hvn::core {

namespace {

// Signs a locale shows for its dollar in other locales, read as its own as well.
struct ExtraSign {
    const char16_t* iso;
    const char16_t* sign;
};
constexpr std::array<ExtraSign, 3> kExtraSigns{{{u"AUD", u"A$"}, {u"CAD", u"CA$"}, {u"NZD", u"NZ$"}}};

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

bool isDateSeparator(QChar c)
{
    return c == u'/' || c == u'-' || c == u'.';
}

// Where a field of a date form begins, its quoted words ('h', 'de') skipped: the first run of
// the letter from minRun to maxRun long; -1 when none.
qsizetype fieldAt(const QString& format, QChar letter, qsizetype minRun = 1, qsizetype maxRun = 99)
{
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        qsizetype j = i + 1;
        while (j < format.size() && format[j] == format[i])
            ++j;
        if (format[i] == letter && j - i >= minRun && j - i <= maxRun)
            return i;
        i = j;
    }
    return -1;
}

void readDateForm(const QString& format, Regional& r)
{
    // The day as a number, not the weekday's name ("dddd").
    const qsizetype d = fieldAt(format, u'd', 1, 2), m = fieldAt(format, u'M'), y = fieldAt(format, u'y');
    // A form without a month number (the C locale's "d MMM yyyy") says nothing: US order.
    if (d < 0 || m < 0 || y < 0 || fieldAt(format, u'M', 3) >= 0)
        return;
    r.dayFirst = d < m;
    r.yearFirst = y < d && y < m;
    const qsizetype first = std::min({d, m, y});
    qsizetype i = first;
    while (i < format.size() && format.at(i) == format.at(first))
        ++i;
    if (i < format.size() && isDateSeparator(format.at(i)))
        r.dateSeparator = format.at(i);
}

// A short form that starts with the year (en_CA, fr_CA) orders nothing for slashed dates; the
// long form does: "d MMMM yyyy" in French, "MMMM d, yyyy" in Canadian English.
std::optional<bool> longFormDayFirst(const QString& format)
{
    const qsizetype d = fieldAt(format, u'd', 1, 2), m = fieldAt(format, u'M');
    if (d < 0 || m < 0)
        return std::nullopt;
    return d < m;
}

// The long time form without its time zone, which the log's stamps do not show.
QString withoutZone(const QString& format)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        if (format[i] == u'\'') {
            const qsizetype close = format.indexOf(u'\'', i + 1);
            const qsizetype end = close < 0 ? format.size() : close + 1;
            out += format.mid(i, end - i);
            i = end;
        } else if (format[i] == u't') {
            while (i < format.size() && format[i] == u't')
                ++i;
        } else {
            out += format[i++];
        }
    }
    return out.trimmed();
}

const Regional*& current()
{
    static const Regional system = Regional::of(QLocale());
    static const Regional* now = &system;
    return now;
}

// The long time forms of the scopes alive, innermost last; the system's below them all. The
// system's is the time locale's: the system locale's language is that of its messages
// (LC_MESSAGES=C would make it the C locale's), its time form that of LC_TIME.
std::vector<QString>& timeForms()
{
    static const QString time = localeVariable("LC_TIME");
    static std::vector<QString> forms{longTimeFormOf(time.isEmpty() ? QLocale::c() : QLocale(time))};
    return forms;
}

} // namespace

Regional Regional::of(const QLocale& locale)
{
    Regional r;
    readDateForm(locale.dateFormat(QLocale::ShortFormat), r);
    if (r.yearFirst)
        if (const std::optional<bool> dayFirst = longFormDayFirst(locale.dateFormat(QLocale::LongFormat)))
            r.dayFirst = *dayFirst;
    // A locale without both separators, or with one for both, keeps the US ones.
    if (!locale.decimalPoint().isEmpty() && !locale.groupSeparator().isEmpty()
        && locale.decimalPoint().front() != locale.groupSeparator().front()) {
        r.decimal = locale.decimalPoint().front();
        r.group = locale.groupSeparator().front();
    }
    const QString sign = locale.currencySymbol(QLocale::CurrencySymbol);
    if (!sign.isEmpty()) {
        r.money = locale;
        if (!r.currencySigns.contains(sign))
            r.currencySigns.append(sign);
        const QString iso = locale.currencySymbol(QLocale::CurrencyIsoCode);
        for (const ExtraSign& e : kExtraSigns)
            if (iso == QStringView(e.iso))
                r.currencySigns.append(QString::fromUtf16(e.sign));
        if (locale.toCurrencyString(1.0).endsWith(sign))
            r.signAfter = sign;
    }
    return r;
}

const Regional& Regional::plain()
{
    static const Regional us;
    return us;
}

const Regional& regional()
{
    return *current();
}

RegionalScope::RegionalScope(const QLocale& locale) : m_previous(current()), m_own(Regional::of(locale))
{
    current() = &m_own;
    timeForms().push_back(longTimeFormOf(locale));
}

RegionalScope::~RegionalScope()
{
    current() = m_previous;
    timeForms().pop_back();
}

QString longTimeFormOf(const QLocale& locale)
{
    const QString form = locale.language() == QLocale::C ? QString() : withoutZone(locale.timeFormat(QLocale::LongFormat));
    return form.isEmpty() ? QStringLiteral("h:mm:ss AP") : form;
}

const QString& longTimeForm()
{
    return timeForms().back();
}

std::optional<bool> yesNoWord(const QString& s, bool acceptNumbers)
{
    const QString u = trim(s).toUpper();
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

int secondaryGroupOf(const QLocale& locale)
{
    const QList<qsizetype> sizes = groupSizes(locale);
    return sizes.size() > 1 && sizes[0] == 3 ? int(sizes[1]) : 3;
}

namespace {

// The variables the C library reads for the settings used here, in the order it reads them.
constexpr std::array<const char*, 3> kCategories{"LC_TIME", "LC_NUMERIC", "LC_MONETARY"};

} // namespace

QString localeVariable(const char* category, const std::function<QString(const char*)>& variable, const char** name)
{
    const auto read = [&](const char* n) { return variable ? variable(n) : qEnvironmentVariable(n); };
    for (const char* n : {"LC_ALL", category, "LANG"}) {
        const QString value = read(n);
        if (value.isEmpty())
            continue;
        if (name)
            *name = n;
        return value;
    }
    return {};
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
