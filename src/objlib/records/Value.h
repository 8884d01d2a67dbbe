#pragma once
// A member value with an unset state apart from its value, so a writer can send 0 or False
// and the library can tell that from "not given".
#include "core/Numbers.h"
#include <QDate>
#include <QJsonValue>
#include <QString>
#include <optional>
#include <variant>

namespace hvn::objlib {

enum class MemberType { Text, Flag, Integer, Number, Money, Date };

class Value {
public:
    Value() = default;
    Value(const QString& s) : m_v(s) {}
    Value(const char16_t* s) : m_v(QString::fromUtf16(s)) {}
    Value(const char*) = delete; // would silently become a flag
    Value(bool b) : m_v(b) {}
    Value(int i) : m_v(qint64(i)) {}
    Value(qint64 i) : m_v(i) {}
    Value(double d) : m_v(d) {}
    Value(core::Money m) : m_v(m) {}
    Value(const QDate& d) : m_v(d) {}

    [[nodiscard]] bool isSet() const { return !std::holds_alternative<std::monostate>(m_v); }
    // The unset value, for a reader that hands out a reference.
    [[nodiscard]] static const Value& unset();
    template <class F>
    decltype(auto) visit(F&& f) const
    {
        return std::visit(std::forward<F>(f), m_v);
    }

    // Readers give the type's empty value (empty text, False, 0, invalid date) when unset.
    [[nodiscard]] QString text() const;
    [[nodiscard]] bool flag() const;
    [[nodiscard]] qint64 integer() const;
    [[nodiscard]] double number() const;
    [[nodiscard]] core::Money money() const;
    [[nodiscard]] QDate date() const;

    // The value converted to the member's type, or nothing when it cannot be.
    [[nodiscard]] std::optional<Value> convertedTo(MemberType t) const;
    // Whether a member of that type stores the value as it is: unset, or of the type already,
    // finite, a valid date, an amount at cents. Storing it then makes no converted copy.
    [[nodiscard]] bool storedAs(MemberType t) const;
    // Text for listings and logs: dates as yyyy-MM-dd, money with its decimals, flags True/False.
    [[nodiscard]] QString display() const;

    [[nodiscard]] QJsonValue toJson() const;
    [[nodiscard]] static Value fromJson(const QJsonValue& j, MemberType t);

    bool operator==(const Value& o) const { return m_v == o.m_v; }

private:
    std::variant<std::monostate, QString, bool, qint64, double, core::Money, QDate> m_v;
};

// The date as QDate::toString(Qt::ISODate) gives it, without that call's formatting machinery,
// which costs more than the rest of writing a transaction's header.
[[nodiscard]] QString isoDate(const QDate& d);

} // namespace hvn::objlib
