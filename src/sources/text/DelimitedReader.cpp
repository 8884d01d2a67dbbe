#include "sources/text/DelimitedReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>
#include <utility>

namespace hvn::sources {
namespace {

// One pass over the text, one state per position: at a field's start, in a plain field, in a
// quoted field, after a record. The same machine runs over UTF-16 and over UTF-8: the bytes it
// looks for are all ASCII, which never occur inside a UTF-8 multi-byte sequence. It hands the
// sink stretches of a field (a quoted field with doubled quotes comes in several) and the ends
// of fields and records.
template <typename Char, typename Sink>
class Reader {
public:
    Reader(const Char* begin, const Char* end, const DelimitedFormat& f, Sink& sink, qsizetype firstLine = 1)
        : m_p(begin),
          m_end(end),
          m_sep(Char(f.fieldSeparator.unicode())),
          m_hasSep(!f.fieldSeparator.isNull()),
          m_leading(f.leadingCells),
          m_sink(sink),
          m_line(firstLine)
    {
    }

    bool run(DelimitedError& error)
    {
        if (m_p == m_end)
            return true;
        startRecord();
        qsizetype first = m_line; // where the record begins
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
            if (!endRecord(first, error))
                return false;
            startRecord();
            first = m_line;
        }
        return endRecord(first, error);
    }

private:
    static constexpr Char kCr = Char('\r');
    static constexpr Char kLf = Char('\n');
    static constexpr Char kQuote = Char('"');

    [[nodiscard]] bool endsPlainField(Char c) const { return c == kCr || c == kLf || (m_hasSep && c == m_sep); }

    // The sink refuses a record it cannot hold.
    bool endRecord(qsizetype first, DelimitedError& error)
    {
        m_sink.endRecord();
        if (m_sink.refusal.isEmpty())
            return true;
        error.line = first;
        error.reason = m_sink.refusal;
        error.tooLarge = true;
        return false;
    }

    void startRecord()
    {
        for (int i = 0; i < m_leading; ++i)
            m_sink.endField();
    }

    void plainField()
    {
        const Char* const start = m_p;
        m_p = plainEnd(m_p);
        m_sink.append(start, m_p);
        m_sink.endField();
    }

    // Where the plain text from p on ends: a separator, a line end or the end of the text.
    [[nodiscard]] const Char* plainEnd(const Char* p) const
    {
        const Char* const end = m_end;
        const Char sep = m_sep;
        const bool hasSep = m_hasSep;
        while (p != end && *p != kCr && *p != kLf && !(hasSep && *p == sep))
            ++p;
        return p;
    }

    void skipLineEnd()
    {
        if (*m_p == kCr && m_p + 1 != m_end && m_p[1] == kLf)
            ++m_p;
        ++m_p;
        ++m_line;
    }

    // Counts the line ends inside a quoted stretch, so errors name the right line.
    void countLines(const Char* from, const Char* to)
    {
        for (const Char* q = from; q != to; ++q)
            if (*q == kLf || (*q == kCr && (q + 1 == to || q[1] != kLf)))
                ++m_line;
    }

    bool quotedField(DelimitedError& error)
    {
        const qsizetype openedAt = m_line;
        ++m_p;
        const Char* seg = m_p;
        for (;;) {
            const Char* q = std::find(m_p, m_end, kQuote);
            countLines(m_p, q);
            if (q == m_end) {
                error.line = openedAt;
                error.reason = QStringLiteral("a quoted field is not closed");
                return false;
            }
            if (q + 1 != m_end && q[1] == kQuote) {
                m_sink.append(seg, q + 1);
                m_p = seg = q + 2;
                continue;
            }
            m_sink.append(seg, q);
            m_p = q + 1;
            // Text after the closing quote and before the separator stays with the field.
            const Char* const tail = m_p;
            m_p = plainEnd(m_p);
            m_sink.append(tail, m_p);
            m_sink.endField();
            return true;
        }
    }

    const Char* m_p;
    const Char* const m_end;
    const Char m_sep;
    const bool m_hasSep;
    const int m_leading;
    Sink& m_sink;
    qsizetype m_line;
};

// How many of a record's `n` fields it keeps: its trailing empty fields widen nothing, nor do a
// record's fields of blanks alone past the grid's `width` (the blank-row pass removes it).
template <typename Empty, typename Blank>
std::size_t keptFields(std::size_t n, std::size_t leading, std::size_t width, Empty empty, Blank blank)
{
    while (n > leading && empty(n - 1))
        --n;
    for (std::size_t i = leading; i < n; ++i)
        if (!blank(i))
            return n;
    return std::min(n, std::max(width, leading));
}


class RecordSink {
public:
    explicit RecordSink(DelimitedRecords& out) : m_out(out) {}
    void append(const char16_t* from, const char16_t* to)
    {
        if (from != to)
            m_field.append(reinterpret_cast<const QChar*>(from), to - from);
    }
    void endField() { m_record.push_back(std::exchange(m_field, QString())); }
    void endRecord()
    {
        const std::size_t n = m_record.size();
        m_out.width = std::max(m_out.width, int(n));
        m_out.records.push_back(std::exchange(m_record, {}));
        m_record.reserve(n);
    }
    QString refusal; // never: its records are the text's, each field of them

private:
    DelimitedRecords& m_out;
    QString m_field;
    std::vector<QString> m_record;
};

// Builds each record in buffers reused from record to record and hands it to the grid whole.
class GridSink {
public:
    GridSink(core::Grid& grid, const DelimitedFormat& format)
        : m_grid(grid),
          m_numberRows(format.numberRows && format.leadingCells > 0),
          m_leading(std::size_t(format.leadingCells)),
          m_skipBlank(format.skipBlank)
    {
    }
    void append(const char* from, const char* to)
    {
        m_text.append(from, std::size_t(to - from));
        // Cell ends are 32-bit; a record past 4 GiB cannot be held.
        if (m_text.size() > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
    }
    void endField()
    {
        if (m_numberRows && m_ends.empty()) {
            char digits[16];
            m_text.append(digits, std::size_t(std::to_chars(digits, digits + sizeof digits, m_grid.rows()).ptr - digits));
        }
        m_ends.push_back(std::uint32_t(m_text.size()));
    }
    void endRecord()
    {
        const auto from = [&](std::size_t i) { return i ? m_ends[i - 1] : std::uint32_t(0); };
        const std::size_t used = keptFields(
            m_ends.size(), m_leading, std::size_t(m_grid.cols()), [&](std::size_t i) { return m_ends[i] == from(i); },
            [&](std::size_t i) { return blankField(i); });
        if (used > m_leading + kMaxFields) {
            refusal = QStringLiteral("a record of %1 fields is too large to read: a file's rows hold at most %2 fields, "
                                     "as a sheet holds %2 columns")
                          .arg(used - m_leading)
                          .arg(kMaxFields);
            return;
        }
        // Blanks are the only bytes the trim rule removes, in UTF-8 as in ASCII.
        const std::size_t fields = m_leading && m_ends.size() >= m_leading ? m_ends[m_leading - 1] : 0;
        const bool blank = m_text.find_first_not_of(' ', fields) == std::string::npos;
        if (!(m_skipBlank && blank && m_lastBlank))
            m_grid.appendRowUtf8(m_text, std::span(m_ends.data(), used));
        m_lastBlank = blank;
        m_text.clear();
        m_ends.clear();
    }
    QString refusal; // why the last record cannot be held

private:
    static constexpr std::size_t kMaxFields = 16384;
    [[nodiscard]] bool blankField(std::size_t i) const
    {
        const std::size_t from = i ? m_ends[i - 1] : 0;
        for (std::size_t at = from; at < m_ends[i]; ++at)
            if (m_text[at] != ' ')
                return false;
        return true;
    }
    core::Grid& m_grid;
    const bool m_numberRows;
    const std::size_t m_leading;
    const bool m_skipBlank;
    bool m_lastBlank = false;
    std::string m_text;
    std::vector<std::uint32_t> m_ends;
};

} // namespace

bool readDelimited(QStringView text, const DelimitedFormat& format, DelimitedRecords& out, DelimitedError& error)
{
    RecordSink sink(out);
    const auto* begin = reinterpret_cast<const char16_t*>(text.utf16());
    return Reader(begin, begin + text.size(), format, sink).run(error);
}

bool readDelimitedRows(std::string_view utf8, const DelimitedFormat& format, core::Grid& grid, DelimitedError& error)
{
    Q_ASSERT(format.fieldSeparator.unicode() < 0x80);
    GridSink sink(grid, format);
    return Reader(utf8.data(), utf8.data() + utf8.size(), format, sink).run(error);
}

struct DelimitedStream::Sink : GridSink {
    using GridSink::GridSink;
};

DelimitedStream::DelimitedStream(const DelimitedFormat& format, core::Grid& grid, std::size_t maxRecord)
    : m_format(format), m_max(maxRecord), m_sink(std::make_unique<Sink>(grid, format))
{
    Q_ASSERT(format.fieldSeparator.unicode() < 0x80);
}

DelimitedStream::~DelimitedStream() = default;

bool DelimitedStream::tooLong(std::size_t length, qsizetype line, DelimitedError& error) const
{
    if (length <= m_max)
        return false;
    error.line = line;
    error.tooLarge = true;
    error.reason = QStringLiteral("a record (a line, or a quoted field running over lines) of more than %1 MB, too large "
                                  "for a file of rows")
                       .arg(m_max >> 20);
    return true;
}

// Follows the reader's states just far enough to know where each record ends, so that only
// whole records go to it.
bool DelimitedStream::feed(std::string_view utf8, DelimitedError& error)
{
    m_pending.append(utf8);
    const bool hasSep = !m_format.fieldSeparator.isNull();
    const char sep = char(m_format.fieldSeparator.unicode());
    const auto endsPlain = [hasSep, sep](char c) { return c == '\r' || c == '\n' || (hasSep && c == sep); };
    std::size_t cut = 0; // where the record being read begins
    qsizetype cutLine = m_pendingLine;
    for (std::size_t i = m_scanned; i < m_pending.size(); ++i) {
        const char c = m_pending[i];
        const qsizetype lineHere = m_line;
        m_line += c == '\r' || (c == '\n' && m_previous != '\r');
        m_previous = c;
        State s = m_state;
        if (s == State::AfterCr) {
            m_state = State::FieldStart;
            if (c == '\n') {
                cut = i + 1;
                cutLine = m_line;
                continue;
            }
            cut = i;
            cutLine = lineHere;
            s = State::FieldStart;
        }
        if (s == State::QuoteInQuoted) {
            if (c == '"') {
                m_state = State::Quoted;
                continue;
            }
            s = State::Plain; // text after the closing quote stays with the field
        }
        if (s == State::Quoted || (s == State::FieldStart && c == '"')) {
            m_state = s == State::Quoted && c == '"' ? State::QuoteInQuoted : State::Quoted;
            continue;
        }
        if (hasSep && c == sep) {
            m_state = State::FieldStart;
        } else if (c == '\r' || c == '\n') {
            if (tooLong(i - cut, cutLine, error)) {
                DelimitedError none;
                (void)hand(cut, none); // the whole records before it
                return false;
            }
            m_state = c == '\r' ? State::AfterCr : State::FieldStart;
            if (c == '\n') {
                cut = i + 1;
                cutLine = m_line;
            }
        } else {
            m_state = State::Plain;
            // The rest of a plain field holds none of the bytes the states turn on.
            const char* const text = m_pending.data();
            const char* const end = text + m_pending.size();
            const char* p = text + i + 1;
            while (p != end && !endsPlain(*p))
                ++p;
            i = std::size_t(p - text) - 1;
            m_previous = text[i];
        }
    }
    m_scanned = m_pending.size();
    const std::size_t open = m_pending.size() - cut; // the record still arriving
    if (!hand(cut, error))
        return false;
    m_pendingLine = cutLine;
    return m_state == State::AfterCr || !tooLong(open, cutLine, error);
}

bool DelimitedStream::hand(std::size_t to, DelimitedError& error)
{
    if (to == 0)
        return true;
    const bool ok = Reader(m_pending.data(), m_pending.data() + to, m_format, *m_sink, m_pendingLine).run(error);
    m_pending.erase(0, to);
    m_scanned -= to;
    return ok;
}

bool DelimitedStream::finish(DelimitedError& error)
{
    return hand(m_pending.size(), error);
}

} // namespace hvn::sources
