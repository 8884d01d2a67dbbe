// The dates of cells and the settings: typed forms read, the settings' form written.
#include "core/Numbers.h"
#include "core/Text.h"

#include <QRegularExpression>
#include <array>

namespace hvn::core {

namespace {

int monthFromName(const QString& name)
{
    static const char* names[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                                  "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
    const QString u = name.toUpper();
    for (int i = 0; i < 12; ++i) {
        const QString full = QString::fromLatin1(names[i]);
        if (u == full || u == full.left(3) || (i == 8 && u == u"SEPT"))
            return i + 1;
    }
    return 0;
}

int fullYear(const QString& y)
{
    const int v = y.toInt();
    if (y.size() <= 2)
        return v < 30 ? 2000 + v : 1900 + v;
    return v;
}

std::optional<QDate> makeDate(int y, int m, int d)
{
    if (y < 100 || y > 9999)
        return std::nullopt;
    QDate date(y, m, d);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

struct MonthDayYear {
    int first = 0; // the month, or the day where the settings put the day first
    int second = 0;
    qsizetype yearAt = 0; // where the two or four year digits begin
};

// What the m/d/y expression below takes: one or two digits, a separator ("-", "/" or "."), one
// or two digits, a separator, and two or four digits, all ASCII.
std::optional<MonthDayYear> scanMonthDayYear(const QString& s)
{
    const qsizetype n = s.size();
    qsizetype i = 0;
    const auto number = [&](int maxDigits, int& value) {
        const qsizetype start = i;
        value = 0;
        while (i < n && i - start < maxDigits && s[i] >= u'0' && s[i] <= u'9')
            value = value * 10 + (s[i++].unicode() - '0');
        return i > start;
    };
    const auto separator = [&] {
        if (i < n && (s[i] == QLatin1Char('-') || s[i] == QLatin1Char('/') || s[i] == QLatin1Char('.'))) {
            ++i;
            return true;
        }
        return false;
    };
    MonthDayYear out;
    int year = 0;
    if (!number(2, out.first) || !separator() || !number(2, out.second) || !separator())
        return std::nullopt;
    out.yearAt = i;
    if (!number(4, year) || i != n || (n - out.yearAt != 2 && n - out.yearAt != 4))
        return std::nullopt;
    return out;
}

// The numeric form in the order of the settings.
std::optional<QDate> regionalDate(const Regional& form, int year, int first, int second)
{
    return form.dayFirst ? makeDate(year, second, first) : makeDate(year, first, second);
}

} // namespace

std::optional<QDate> parseDate(const QString& text, const Regional& form)
{
    QString s = trim(text);
    if (s.isEmpty())
        return std::nullopt;
    // The common form first, read by hand; what it does not take goes to the expressions.
    if (const auto mdy = scanMonthDayYear(s))
        return regionalDate(form, fullYear(s.sliced(mdy->yearAt)), mdy->first, mdy->second);
    // A time part after the date ("1/2/2024 10:30:00 AM", a database's "00:00:00.5") does not
    // change the day.
    static const QRegularExpression timePart(
        QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2}(\\.\\d{1,9})?)?(\\s*[AaPp][Mm])?$"));
    if (s.contains(QLatin1Char(':')))
        s.remove(timePart);
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})$"));
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{2}|\\d{4})$"));
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    static const QRegularExpression dMonY(QStringLiteral("^(\\d{1,2})[- ]([A-Za-z]{3,9})\\.?[- ,]+(\\d{2}|\\d{4})$"));
    static const QRegularExpression monDY(QStringLiteral("^([A-Za-z]{3,9})\\.?[- ](\\d{1,2}),?[- ]+(\\d{2}|\\d{4})$"));
    if (auto m = iso.match(s); m.hasMatch())
        return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (auto m = mdy.match(s); m.hasMatch())
        return regionalDate(form, fullYear(m.captured(3)), m.captured(1).toInt(), m.captured(2).toInt());
    if (auto m = compact.match(s); m.hasMatch())
        return makeDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (auto m = dMonY.match(s); m.hasMatch()) {
        const int mon = monthFromName(m.captured(2));
        return mon ? makeDate(fullYear(m.captured(3)), mon, m.captured(1).toInt()) : std::nullopt;
    }
    if (auto m = monDY.match(s); m.hasMatch()) {
        const int mon = monthFromName(m.captured(1));
        return mon ? makeDate(fullYear(m.captured(3)), mon, m.captured(2).toInt()) : std::nullopt;
    }
    return std::nullopt;
}

bool isDate(const QString& text)
{
    return parseDate(text).has_value();
}

QString formatDate(const QDate& d, const Regional& form)
{
    if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
        // Years the four digits below do not hold, in the settings' order and separator all the same.
        const QString sep(form.dateSeparator);
        const QString f = form.yearFirst ? QStringLiteral("yyyy") + sep + QStringLiteral("MM") + sep + QStringLiteral("dd")
                        : form.dayFirst  ? QStringLiteral("dd") + sep + QStringLiteral("MM") + sep + QStringLiteral("yyyy")
                                         : QStringLiteral("MM") + sep + QStringLiteral("dd") + sep + QStringLiteral("yyyy");
        return d.toString(f);
    }
    // Four-digit years by hand: this runs for every date cell.
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    const auto two = [](int v) { return std::array<char16_t, 2>{char16_t(u'0' + v / 10), char16_t(u'0' + v % 10)}; };
    const std::array<char16_t, 4> y{char16_t(u'0' + year / 1000), char16_t(u'0' + year / 100 % 10),
                                    char16_t(u'0' + year / 10 % 10), char16_t(u'0' + year % 10)};
    const std::array<char16_t, 2> m = two(month), dd = two(day);
    const char16_t sep = form.dateSeparator.unicode();
    std::array<char16_t, 10> text{};
    if (form.yearFirst)
        text = {y[0], y[1], y[2], y[3], sep, m[0], m[1], sep, dd[0], dd[1]};
    else if (form.dayFirst)
        text = {dd[0], dd[1], sep, m[0], m[1], sep, y[0], y[1], y[2], y[3]};
    else
        text = {m[0], m[1], sep, dd[0], dd[1], sep, y[0], y[1], y[2], y[3]};
    return QString(reinterpret_cast<const QChar*>(text.data()), 10);
}

} // namespace hvn::core
