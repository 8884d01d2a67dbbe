#include "objlib/store/Db.h"
#include <sqlite3.h>
#include <algorithm>
#include <string>

namespace hvn::objlib {

Stmt& Stmt::bind(int i, const QString& v)
{
    // Most texts bound are short and plain ASCII, which is UTF-8 as it is: copied through a
    // buffer on the stack, with no conversion and no allocation of its own.
    constexpr qsizetype Short = 256;
    const qsizetype n = v.size();
    if (n <= Short) {
        char buf[Short];
        const QChar* c = v.constData();
        qsizetype k = 0;
        while (k < n && c[k].unicode() < 0x80) {
            buf[k] = char(c[k].unicode());
            ++k;
        }
        if (k == n) {
            bindText(i, buf, n);
            return *this;
        }
    }
    return bindUtf8(i, v.toUtf8());
}

Stmt& Stmt::bindUtf8(int i, const QByteArray& utf8)
{
    bindText(i, utf8.constData(), utf8.size());
    return *this;
}

void Stmt::bindText(int i, const char* utf8, qsizetype n)
{
    m_clean = false;
    constexpr qsizetype kLongText = 16 * 1024; // not kept for the life of the statement
    if (m_texts.empty())
        m_texts.resize(std::size_t(std::max(sqlite3_bind_parameter_count(m_s), 0)));
    // The kept text is only rewritten once the engine has let go of it: a statement that is not
    // reset refuses the binding and still holds the text it has.
    if (i >= 1 && std::size_t(i) <= m_texts.size() && n <= kLongText && sqlite3_bind_null(m_s, i) == SQLITE_OK) {
        std::string& kept = m_texts[std::size_t(i) - 1];
        kept.assign(utf8, std::size_t(n));
        sqlite3_bind_text(m_s, i, kept.data(), int(n), SQLITE_STATIC);
        return;
    }
    sqlite3_bind_text(m_s, i, utf8, int(n), SQLITE_TRANSIENT);
}

Stmt& Stmt::bind(int i, qint64 v)
{
    m_clean = false;
    sqlite3_bind_int64(m_s, i, v);
    return *this;
}

Stmt& Stmt::bindReal(int i, double v)
{
    m_clean = false;
    sqlite3_bind_double(m_s, i, v);
    return *this;
}

Stmt& Stmt::bindNull(int i)
{
    m_clean = false;
    sqlite3_bind_null(m_s, i);
    return *this;
}

bool Stmt::step()
{
    m_clean = false;
    const int rc = sqlite3_step(m_s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        m_db->noteFailure(rc);
    return rc == SQLITE_ROW;
}

bool Stmt::run()
{
    m_clean = false;
    int rc;
    while ((rc = sqlite3_step(m_s)) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE)
        m_db->noteFailure(rc);
    return rc == SQLITE_DONE;
}

QString Stmt::text(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_s, col)) : QString();
}

QByteArray Stmt::utf8(int col) const
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(m_s, col));
    return p ? QByteArray(p, sqlite3_column_bytes(m_s, col)) : QByteArray();
}

qint64 Stmt::integer(int col) const
{
    return sqlite3_column_int64(m_s, col);
}

double Stmt::real(int col) const
{
    return sqlite3_column_double(m_s, col);
}

bool Stmt::isNull(int col) const
{
    return sqlite3_column_type(m_s, col) == SQLITE_NULL;
}

void Stmt::reset()
{
    sqlite3_reset(m_s);
    sqlite3_clear_bindings(m_s);
    m_clean = true;
}

void Stmt::stopped()
{
    // Resetting a statement run to its end would also wipe the connection's last failure.
    if (sqlite3_stmt_busy(m_s))
        reset();
}

} // namespace hvn::objlib
