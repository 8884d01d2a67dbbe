#pragma once
// Excel 2007 workbooks (.xlsx, .xlsm): the zip package, its parts read as XML, the sheet and its
// shared strings as they unpack. The sheet list comes from the workbook part alone; a load reads
// the workbook part, the styles, the shared strings and the one sheet asked for, nothing else.
// Dates are told from numbers by each cell's number format and the workbook's date system. A
// package or part that is cut short or missing is refused whole, saying the file is damaged, as
// is a cell longer than a spreadsheet allows (32,767 characters) and a part that unpacks to more
// than its cells could need.
#include "sources/common/WorkbookCells.h"

#include <QByteArray>

namespace hvn::sources {

struct XlsxBook {
    QStringList sheets; // worksheets in workbook order
    bool found = false; // the wanted sheet is in the workbook
    SheetCells cells;   // its cells
    // Its formula cells whose results the file does not keep (as XlsBook's).
    UnkeptFormulas formulas;
};

// `name` is the file the bytes came from, for the messages. With an empty wantedSheet only the
// sheet list is read; otherwise also that sheet's cells (letter case aside, as sheet names are
// unique regardless of it). False with the reason.
[[nodiscard]] bool readXlsxBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                                WorkbookFailure& failure);

} // namespace hvn::sources
