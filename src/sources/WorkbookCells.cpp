#include "sources/WorkbookCells.h"

#include <algorithm>
#include <cmath>

namespace hvn::sources {

int SheetCells::width() const
{
    int w = 0;
    for (const QStringList& r : rows)
        w = std::max(w, int(r.size()));
    return w;
}

QString numberText(double value)
{
    if (value == 0)
        return QStringLiteral("0"); // not "-0"
    return QString::number(value, 'g', 15);
}

QString timeText(const QTime& time) { return time.toString(QStringLiteral("HH:mm:ss")); }

QString dateTimeText(const QDate& date, const QTime& time)
{
    const QString d = date.toString(QStringLiteral("MM/dd/yyyy"));
    return time.isValid() && time != QTime(0, 0) ? d + QLatin1Char(' ') + timeText(time) : d;
}

namespace {

bool builtinDateTime(std::size_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool builtinTimeOnly(std::size_t id) { return (id >= 18 && id <= 21) || (id >= 45 && id <= 47); }

// The letters of a format code outside quotes, escapes and [colour]/[locale] brackets,
// lower-cased; only the first section counts.
std::string codeLetters(std::string_view code)
{
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            const std::string_view inside = code.substr(i + 1, end == std::string_view::npos ? 0 : end - i - 1);
            // Elapsed hours, minutes and seconds are times; colours and locales are not.
            if (!inside.empty() && std::string_view("hHmMsS").find(inside.front()) != std::string_view::npos)
                out += char(std::tolower(static_cast<unsigned char>(inside.front())));
            if (end == std::string_view::npos)
                break;
            i = end;
        } else if (c == ';') {
            break;
        } else {
            out += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

} // namespace

SerialShape serialShape(std::size_t builtinId, std::string_view code)
{
    if (code.empty() || code == "General" || code == "GENERAL" || code == "general") {
        if (!builtinDateTime(builtinId))
            return SerialShape::Number;
        return builtinTimeOnly(builtinId) ? SerialShape::Time : (builtinId == 22 ? SerialShape::DateTime : SerialShape::Date);
    }
    const std::string letters = codeLetters(code);
    if (letters.find("general") != std::string::npos)
        return SerialShape::Number;
    const bool day = letters.find_first_of("dy") != std::string::npos;
    const bool time = letters.find_first_of("hs") != std::string::npos;
    // "m" alone is a month; beside hours or seconds it is minutes.
    const bool month = !time && letters.find('m') != std::string::npos;
    if (day || month)
        return time ? SerialShape::DateTime : SerialShape::Date;
    return time ? SerialShape::Time : SerialShape::Number;
}

QString serialText(double serial, SerialShape shape, const QDate& dayZero)
{
    if (shape == SerialShape::Number || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    double days = std::floor(serial);
    // Rounded to the second, as the sheet shows it.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // The 1900 system counts a 29 February 1900 that never was: serials before it are a day early.
    if (dayZero == QDate(1899, 12, 30) && days < 61)
        days += 1;
    if (shape == SerialShape::Time)
        return timeText(time);
    const QDate date = dayZero.addDays(qint64(days));
    return shape == SerialShape::Date ? dateTimeText(date, QTime()) : dateTimeText(date, time);
}

} // namespace hvn::sources
