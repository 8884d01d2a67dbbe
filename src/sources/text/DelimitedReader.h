#pragma once
// Splits decoded text into records and fields. A field that begins with a double quote runs to
// the matching closing quote: separators, line breaks and doubled quotes ("") inside it are
// data. CR LF, CR and LF all end a record; a line end at the very end of the text does not
// start another record. Every line, an empty one too, is a record of at least one field.
#include "core/Grid.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace hvn::sources {

struct DelimitedFormat {
    QChar fieldSeparator; // a null QChar: the whole line is one field
    int leadingCells = 0; // empty cells put before each record's first field
    // readDelimitedRows: the first leading cell holds the record's row in the grid instead.
    bool numberRows = false;
    // A record whose fields are all empty or blanks (an empty line, separators alone) right after
    // another is no row: the blank-row pass would remove it anyway, and a file of them would
    // otherwise cost a row each. The first of them stays for that pass, which treats a blank
    // first row as its own. Rows, DelimitedStream only.
    bool skipBlank = false;
};

struct DelimitedRecords {
    std::vector<std::vector<QString>> records;
    int width = 0; // cells of the widest record, leading cells included
};

struct DelimitedError {
    qsizetype line = 0; // line of the text, from 1
    QString reason;
    bool tooLarge = false; // a record past its bound, not text that cannot be split
};

// False, with the line and reason in error, when the text cannot be split (a quoted field
// that is never closed); records then holds what was read before it.
[[nodiscard]] bool readDelimited(QStringView text, const DelimitedFormat& format, DelimitedRecords& out,
                                 DelimitedError& error);

// The same split over UTF-8 text with an ASCII separator, each record appended to grid as one
// row (the grid widens to the widest, its trailing fields of blanks alone left out, so a blank
// record widens nothing). A record of more than 16,384 fields is refused as too large. On
// failure grid holds the records read before it.
[[nodiscard]] bool readDelimitedRows(std::string_view utf8, const DelimitedFormat& format, core::Grid& grid,
                                     DelimitedError& error);

// readDelimitedRows over text that arrives a piece at a time (cut anywhere, a line end or a
// quoted field too): only the record being read is held besides the grid. A record longer than
// `maxRecord` bytes, a quoted field running over lines included, is refused as soon as that
// much of it has arrived.
class DelimitedStream {
public:
    DelimitedStream(const DelimitedFormat& format, core::Grid& grid, std::size_t maxRecord);
    ~DelimitedStream();
    DelimitedStream(const DelimitedStream&) = delete;
    DelimitedStream& operator=(const DelimitedStream&) = delete;
    [[nodiscard]] bool feed(std::string_view utf8, DelimitedError& error);
    // The end of the text: the last record, or why it cannot be read.
    [[nodiscard]] bool finish(DelimitedError& error);

private:
    struct Sink;
    enum class State { FieldStart, Plain, Quoted, QuoteInQuoted, AfterCr };
    [[nodiscard]] bool hand(std::size_t to, DelimitedError& error);
    [[nodiscard]] bool tooLong(std::size_t length, qsizetype line, DelimitedError& error) const;
    DelimitedFormat m_format;
    std::size_t m_max;
    std::unique_ptr<Sink> m_sink;
    std::string m_pending;     // the text not yet handed on: the record being read
    std::size_t m_scanned = 0; // of m_pending
    State m_state = State::FieldStart;
    char m_previous = 0;
    qsizetype m_line = 1;        // at the end of what was scanned
    qsizetype m_pendingLine = 1; // where m_pending begins
};

} // namespace hvn::sources
