#include "core/Regional.h"

#include <algorithm>
#include <array>

namespace hvn::core {

namespace {

// Signs a locale shows for its dollar in other locales, read as its own as well.
struct ExtraSign {
    const char16_t* iso;
    const char16_t* sign;
};
constexpr std::array<ExtraSign, 3> kExtraSigns{{{u"AUD", u"A$"}, {u"CAD", u"CA$"}, {u"NZD", u"NZ$"}}};

bool isDateSeparator(QChar c) { return c == u'/' || c == u'-' || c == u'.'; }

void readDateForm(const QString& format, Regional& r)
{
    const qsizetype d = format.indexOf(u'd'), m = format.indexOf(u'M'), y = format.indexOf(u'y');
    // A form without a month number (the C locale's "d MMM yyyy") says nothing: US order.
    if (d < 0 || m < 0 || y < 0 || format.contains(QStringLiteral("MMM")))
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

const Regional*& current()
{
    static const Regional system = Regional::of(QLocale());
    static const Regional* now = &system;
    return now;
}

} // namespace

Regional Regional::of(const QLocale& locale)
{
    Regional r;
    readDateForm(locale.dateFormat(QLocale::ShortFormat), r);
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

const Regional& regional() { return *current(); }

RegionalScope::RegionalScope(const QLocale& locale) : m_previous(current()), m_own(Regional::of(locale))
{
    current() = &m_own;
}

RegionalScope::~RegionalScope() { current() = m_previous; }

} // namespace hvn::core
