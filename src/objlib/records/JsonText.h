#pragma once
// Compact JSON text of stored records, written straight into the bytes SQLite binds: the same
// text QJsonDocument's compact form gives (keys in its order, its escapes and number forms),
// without building a document for every row.
#include "objlib/records/Value.h"
#include <QByteArray>
#include <QStringView>
#include <cstring>

namespace hvn::objlib::json {

// The bytes at the end: a plain resize and copy, cheaper than QByteArray's general insert.
void appendBytes(QByteArray& out, const char* bytes, qsizetype n);

// Text gathered on the stack and handed to the array a few hundred bytes at a time: a record's
// keys and values go in with a copy each, not an append each. What it holds goes in when it is
// flushed or goes.
class Sink {
public:
    explicit Sink(QByteArray& out) : m_out(out) {}
    ~Sink() { flush(); }
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    void put(const char* bytes, qsizetype n)
    {
        if (m_n + n > kSize) {
            flush();
            if (n > kSize) {
                appendBytes(m_out, bytes, n);
                return;
            }
        }
        std::memcpy(m_buf + m_n, bytes, std::size_t(n));
        m_n += n;
    }
    void put(char c)
    {
        if (m_n == kSize)
            flush();
        m_buf[m_n++] = c;
    }
    void flush()
    {
        if (m_n > 0)
            appendBytes(m_out, m_buf, m_n);
        m_n = 0;
    }

private:
    static constexpr qsizetype kSize = 480;
    QByteArray& m_out;
    qsizetype m_n = 0;
    char m_buf[kSize];
};

// The quoted, escaped string.
void appendString(QByteArray& out, QStringView s);
void appendString(Sink& out, QStringView s);
// A finite number in the shortest form that reads back as it, as QByteArray::number(d, 'g',
// QLocale::FloatingPointShortest) writes it.
void appendDouble(QByteArray& out, double d);
void appendDouble(Sink& out, double d);
// A set value; null for an unset one.
void appendValue(QByteArray& out, const Value& v);
void appendValue(Sink& out, const Value& v);
// Whether key a comes before key b in an object.
[[nodiscard]] bool keyLess(QStringView a, QStringView b);

} // namespace hvn::objlib::json
