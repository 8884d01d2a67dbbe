#include "core/Regional.h"

#include <QtGlobal>

#include <functional>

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

} // namespace hvn::core
