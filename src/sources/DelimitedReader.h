#pragma once
// Splits decoded text into records and fields. A field that begins with a double quote runs to
// the matching closing quote: separators, line breaks and doubled quotes ("") inside it are
// data. CR LF, CR and LF all end a record; a line end at the very end of the text does not
// start another record. Every line, an empty one too, is a record of at least one field.
#include "core/Grid.h"

#include <QChar>
#include <QString>
#include <QStringView>
#include <string_view>
#include <vector>

namespace hvn::sources {

struct DelimitedFormat {
    QChar fieldSeparator;     // a null QChar: the whole line is one field
    int leadingCells = 0;     // empty cells put before each record's first field
    // readDelimitedRows: the first leading cell holds the record's row in the grid instead.
    bool numberRows = false;
};

struct DelimitedRecords {
    std::vector<std::vector<QString>> records;
    int width = 0;            // cells of the widest record, leading cells included
};

struct DelimitedError {
    qsizetype line = 0;       // line of the text, from 1
    QString reason;
};

// False, with the line and reason in error, when the text cannot be split (a quoted field
// that is never closed); records then holds what was read before it.
[[nodiscard]] bool readDelimited(QStringView text, const DelimitedFormat& format, DelimitedRecords& out,
                                 DelimitedError& error);

// The same split over UTF-8 text with an ASCII separator, each record appended to grid as one
// row (the grid widens to the widest). On failure grid holds the records read before it.
[[nodiscard]] bool readDelimitedRows(std::string_view utf8, const DelimitedFormat& format, core::Grid& grid,
                                     DelimitedError& error);

} // namespace hvn::sources
