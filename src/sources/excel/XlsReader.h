#pragma once
// Excel 97-2003 (BIFF8) and Excel 5.0/95 (BIFF5) workbooks, read from the compound file's
// workbook stream record by record: the sheet list from the workbook's own directory records,
// a load from the globals and the one sheet asked for. An Excel 2, 3 or 4 worksheet (BIFF2-4, a
// stream of its own) is read by the same records, as one sheet named "Sheet1". Formula cells give the result the file
// holds (and are named when it holds none), booleans read True/False, and memory follows the
// cells the sheet holds, not the size it declares. A cell's text cut short by its record keeps
// the characters it holds. A stream whose records do not fit together (cut short, a length
// altered) is refused whole, saying the file is damaged.
#include "sources/common/WorkbookCells.h"

#include <QByteArray>

namespace hvn::sources {

enum class XlsKind {
    Biff,       // BIFF5 or BIFF8 in a compound file: read here
    OlderSheet, // a BIFF2, BIFF3 or BIFF4 worksheet: read here
    Older,      // a BIFF4 workbook of several sheets, a BIFF2-4 chart or macro sheet, a BIFF5/8
                // stream outside a compound file: the office suite reads it
    Text,       // text under a workbook's name
    Unknown,    // anything else (HTML, XML spreadsheet...): the office suite may read it
};

[[nodiscard]] XlsKind xlsKindOf(const QByteArray& bytes);

struct XlsBook {
    QStringList sheets;   // worksheets in workbook order
    bool excel95 = false; // the Excel 5.0/95 format
    bool found = false;   // the wanted sheet is in the workbook
    SheetCells cells;     // its cells
    // Its formula cells whose results the file does not hold: a formula without its result, a
    // text formula without its text (or with a number kept for it).
    UnkeptFormulas formulas;
};

// `name` is the file, for the messages. An empty wantedSheet reads only the sheet list;
// otherwise also that sheet's cells (letter case aside). False with the reason.
[[nodiscard]] bool readXlsBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsBook& book,
                               WorkbookFailure& failure);

} // namespace hvn::sources
