#include "sources/DelimitedReader.h"

#include <algorithm>
#include <unordered_set>

#include <QHashFunctions>

namespace hvn::sources {
namespace {

constexpr char16_t kCr = u'\r';
constexpr char16_t kLf = u'\n';
constexpr char16_t kQuote = u'"';
constexpr std::size_t kMaxSharedValues = 4096;

struct ViewHash {
    using is_transparent = void;
    std::size_t operator()(QStringView v) const noexcept { return qHash(v); }
};
struct ViewEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return a == b; }
};

struct Column {
    bool sharing = true;
    std::unordered_set<QString, ViewHash, ViewEqual> seen;
};

// One pass over the text, one state per position: at a field's start, in a plain field, in a
// quoted field, after a record. Fields are cut straight from the text; only a quoted field
// with doubled quotes goes through the scratch buffer.
class Reader {
public:
    Reader(QStringView text, const DelimitedFormat& f)
        : m_p(text.utf16()), m_end(text.utf16() + text.size()),
          m_sep(f.fieldSeparator.isNull() ? char16_t(0) : f.fieldSeparator.unicode()),
          m_hasSep(!f.fieldSeparator.isNull()), m_leading(f.leadingCells)
    {
    }

    bool run(DelimitedRecords& out, DelimitedError& error)
    {
        if (m_p == m_end)
            return true;
        startRecord(0);
        for (;;) {
            if (m_p != m_end && *m_p == kQuote) {
                if (!quotedField(error))
                    return false;
            } else {
                plainField();
            }
            if (m_p == m_end)
                break;
            if (m_hasSep && *m_p == m_sep) {
                ++m_p;
                continue; // a separator at the very end still gives an empty last field
            }
            skipLineEnd();
            if (m_p == m_end)
                break;
            endRecord(out);
        }
        endRecord(out);
        return true;
    }

private:
    [[nodiscard]] bool endsPlainField(char16_t c) const { return c == kCr || c == kLf || (m_hasSep && c == m_sep); }

    void startRecord(std::size_t reserve)
    {
        m_record = std::vector<QString>();
        m_record.reserve(std::max<std::size_t>(reserve, std::size_t(m_leading) + 1));
        m_record.resize(std::size_t(m_leading));
    }

    void endRecord(DelimitedRecords& out)
    {
        const std::size_t n = m_record.size();
        out.width = std::max(out.width, int(n));
        out.records.push_back(std::move(m_record));
        startRecord(n);
    }

    void addField(const char16_t* from, const char16_t* to)
    {
        addField(QStringView(from, to - from));
    }

    // A value met before in the same column shares that one's text (implicit sharing), as
    // import files repeat names, accounts and dates row after row. A column of mostly unique
    // values stops being looked up once its table is full.
    void addField(QStringView v)
    {
        if (v.isEmpty()) {
            m_record.emplace_back();
            return;
        }
        const std::size_t col = m_record.size();
        if (col >= m_columns.size())
            m_columns.resize(col + 1);
        Column& column = m_columns[col];
        if (!column.sharing) {
            m_record.push_back(v.toString());
            return;
        }
        if (const auto it = column.seen.find(v); it != column.seen.end()) {
            m_record.push_back(*it);
            return;
        }
        QString value = v.toString();
        if (column.seen.size() < kMaxSharedValues) {
            column.seen.insert(value);
        } else {
            column.sharing = false;
            column.seen = {};
        }
        m_record.push_back(std::move(value));
    }

    void plainField()
    {
        const char16_t* start = m_p;
        while (m_p != m_end && !endsPlainField(*m_p))
            ++m_p;
        addField(start, m_p);
    }

    void skipLineEnd()
    {
        if (*m_p == kCr && m_p + 1 != m_end && m_p[1] == kLf)
            ++m_p;
        ++m_p;
        ++m_line;
    }

    // Counts the line ends inside a quoted stretch, so errors name the right line.
    void countLines(const char16_t* from, const char16_t* to)
    {
        for (const char16_t* q = from; q != to; ++q)
            if (*q == kLf || (*q == kCr && (q + 1 == to || q[1] != kLf)))
                ++m_line;
    }

    bool quotedField(DelimitedError& error)
    {
        const qsizetype openedAt = m_line;
        ++m_p;
        const char16_t* seg = m_p;
        bool buffered = false;
        m_buffer.clear();
        for (;;) {
            const char16_t* q = std::find(m_p, m_end, kQuote);
            countLines(m_p, q);
            if (q == m_end) {
                error.line = openedAt;
                error.reason = QStringLiteral("a quoted field is not closed");
                return false;
            }
            if (q + 1 != m_end && q[1] == kQuote) {
                m_buffer.append(reinterpret_cast<const QChar*>(seg), q + 1 - seg);
                buffered = true;
                m_p = seg = q + 2;
                continue;
            }
            m_p = q + 1;
            // Text after the closing quote and before the separator stays with the field.
            const char16_t* tail = m_p;
            while (m_p != m_end && !endsPlainField(*m_p))
                ++m_p;
            if (!buffered && tail == m_p) {
                addField(seg, q);
                return true;
            }
            m_buffer.append(reinterpret_cast<const QChar*>(seg), q - seg);
            m_buffer.append(reinterpret_cast<const QChar*>(tail), m_p - tail);
            addField(QStringView(m_buffer));
            return true;
        }
    }

    const char16_t* m_p;
    const char16_t* const m_end;
    const char16_t m_sep;
    const bool m_hasSep;
    const int m_leading;
    qsizetype m_line = 1;
    std::vector<QString> m_record;
    QString m_buffer;
    std::vector<Column> m_columns;
};

} // namespace

bool readDelimited(QStringView text, const DelimitedFormat& format, DelimitedRecords& out, DelimitedError& error)
{
    return Reader(text, format).run(out, error);
}

} // namespace hvn::sources
