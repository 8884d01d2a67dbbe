/*
 * Reads, converts, prints and stores the one value a record member holds. The plain readers are
 * lenient: each tries the held types it can use and otherwise gives an empty result. convertedTo
 * is the strict gate built on them, testing the held type first because a reader's 0 or False
 * can't be told from a real one. toJson and fromJson form a pair that needs the member's type on
 * the way back, since JSON has no date or money of its own.
 */
#include "objlib/records/Value.h"

#include <cmath>

namespace hvn::objlib {

QString isoDate(const QDate& d)
{
    // getDate leaves zeros for an invalid date, so that case and years that don't fit four digits
    // go to Qt's own formatting. Otherwise each digit is cut out by division: 2024 gives 2, 0, 2,
    // 4, and month 7 gives 0, 7.
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (!d.isValid() || y < 1 || y > 9999)
        return d.toString(Qt::ISODate);
    const char16_t digits[10] = {char16_t(u'0' + y / 1000),
                                 char16_t(u'0' + y / 100 % 10),
                                 char16_t(u'0' + y / 10 % 10),
                                 char16_t(u'0' + y % 10),
                                 u'-',
                                 char16_t(u'0' + m / 10),
                                 char16_t(u'0' + m % 10),
                                 u'-',
                                 char16_t(u'0' + day / 10),
                                 char16_t(u'0' + day % 10)};
    // The array has no terminator, so the length is passed; the string takes its own copy of the
    // local digits.
    return QString(reinterpret_cast<const QChar*>(digits), 10);
}

QString Value::text() const
{
    if (auto s = std::get_if<QString>(&m_v))
        return *s;
    return isSet() ? display() : QString();
}

bool Value::flag() const
{
    if (auto b = std::get_if<bool>(&m_v))
        return *b;
    // A non-zero integer counts as True; numbers, money and text read as False.
    if (auto i = std::get_if<qint64>(&m_v))
        return *i != 0;
    return false;
}

qint64 Value::integer() const
{
    if (auto i = std::get_if<qint64>(&m_v))
        return *i;
    // The cast drops the fraction toward zero, so 2.9 gives 2. Money isn't handled and reads as 0.
    if (auto d = std::get_if<double>(&m_v))
        return qint64(*d);
    if (auto b = std::get_if<bool>(&m_v))
        return *b ? 1 : 0;
    return 0;
}

double Value::number() const
{
    if (auto d = std::get_if<double>(&m_v))
        return *d;
    if (auto i = std::get_if<qint64>(&m_v))
        return double(*i);
    if (auto m = std::get_if<core::Money>(&m_v))
        return m->toDouble();
    return 0.0;
}

core::Money Value::money() const
{
    if (auto m = std::get_if<core::Money>(&m_v))
        return *m;
    if (auto d = std::get_if<double>(&m_v))
        return core::Money::fromDouble(*d);
    // An integer means whole currency, so it is scaled up to units; fromJson's integers are units
    // already.
    if (auto i = std::get_if<qint64>(&m_v))
        return core::Money::fromUnits(*i * core::Money::Scale);
    return {};
}

QDate Value::date() const
{
    if (auto d = std::get_if<QDate>(&m_v))
        return *d;
    return {};
}

std::optional<Value> Value::convertedTo(MemberType t) const
{
    // An unset value converts to an unset value, which differs from nullopt, the refusal.
    if (!isSet())
        return Value();
    const bool isText = std::holds_alternative<QString>(m_v);
    const bool isNum = std::holds_alternative<qint64>(m_v) || std::holds_alternative<double>(m_v)
                    || std::holds_alternative<core::Money>(m_v);
    switch (t) {
    case MemberType::Text:
        if (isText)
            return *this;
        return std::nullopt;
    case MemberType::Flag:
        if (std::holds_alternative<bool>(m_v) || std::holds_alternative<qint64>(m_v))
            return Value(flag());
        return std::nullopt;
    case MemberType::Integer:
        // A double is refused even when whole, as integer() would silently cut 2.5 to 2.
        if (std::holds_alternative<qint64>(m_v) || std::holds_alternative<bool>(m_v))
            return Value(integer());
        return std::nullopt;
    case MemberType::Number:
        // Infinity and NaN are no quantity or rate: stored, they would come back as nothing.
        if (isNum && std::isfinite(number()))
            return Value(number());
        return std::nullopt;
    case MemberType::Money:
        // The finite test comes first, so money() never sees infinity or NaN. A Money finer than
        // cents passes unrounded.
        if (isNum && std::isfinite(number()) && !money().overflowed())
            return Value(money());
        return std::nullopt;
    case MemberType::Date:
        if (auto d = std::get_if<QDate>(&m_v); d && d->isValid())
            return *this;
        return std::nullopt;
    }
    return std::nullopt;
}

const Value& Value::unset()
{
    // One shared object that lives until the program ends, so callers may keep the reference.
    static const Value none;
    return none;
}

bool Value::storedAs(MemberType t) const
{
    if (!isSet())
        return true;
    switch (t) {
    case MemberType::Text: return std::holds_alternative<QString>(m_v);
    case MemberType::Flag: return std::holds_alternative<bool>(m_v);
    case MemberType::Integer: return std::holds_alternative<qint64>(m_v);
    case MemberType::Number: {
        const double* d = std::get_if<double>(&m_v);
        return d && std::isfinite(*d);
    }
    case MemberType::Money: {
        const core::Money* m = std::get_if<core::Money>(&m_v);
        // Rounding to two decimals must change nothing: 12.34 passes, 12.345 does not.
        return m && !m->overflowed() && m->rounded(2).units() == m->units();
    }
    case MemberType::Date: {
        const QDate* d = std::get_if<QDate>(&m_v);
        return d && d->isValid();
    }
    }
    return false;
}

QString Value::display() const
{
    struct V {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(qint64 i) const { return QString::number(i); }
        // Fifteen digits hide binary noise: 0.1 + 0.2 shows as 0.3.
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(core::Money m) const { return m.toString(2); }
        QString operator()(const QDate& d) const { return isoDate(d); }
    };
    return std::visit(V{}, m_v);
}

QJsonValue Value::toJson() const
{
    struct V {
        QJsonValue operator()(std::monostate) const { return QJsonValue(QJsonValue::Null); }
        QJsonValue operator()(const QString& s) const { return s; }
        QJsonValue operator()(bool b) const { return b; }
        QJsonValue operator()(qint64 i) const { return i; }
        QJsonValue operator()(double d) const { return d; }
        // Money goes out as its integer units, so no fraction passes through a double.
        QJsonValue operator()(core::Money m) const { return qint64(m.units()); }
        QJsonValue operator()(const QDate& d) const { return isoDate(d); }
    };
    return std::visit(V{}, m_v);
}

Value Value::fromJson(const QJsonValue& j, MemberType t)
{
    if (j.isNull() || j.isUndefined())
        return {};
    // JSON of the wrong kind yields a set but empty value, not an unset one: a number read as Text
    // gives empty text, and an unreadable date gives an invalid QDate, which storedAs rejects.
    switch (t) {
    case MemberType::Text: return j.toString();
    case MemberType::Flag: return j.toBool();
    case MemberType::Integer: return j.toInteger();
    case MemberType::Number: return j.toDouble();
    case MemberType::Money: return core::Money::fromUnits(j.toInteger());
    case MemberType::Date: return QDate::fromString(j.toString(), Qt::ISODate);
    }
    return {};
}

} // namespace hvn::objlib
