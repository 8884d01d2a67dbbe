#pragma once
// Excel 2007 workbooks (.xlsx, .xlsm) read with liborcus: the sheet names, and the cells of one
// sheet with dates told from numbers by each cell's number format and the workbook's date system.
#include "sources/WorkbookCells.h"

namespace hvn::sources {

struct XlsxBook {
    QStringList sheets; // in workbook order
    // Cells liborcus does not read (inline strings): the workbook needs converting first.
    bool needsConversion = false;
    bool found = false; // the wanted sheet is in the workbook
    SheetCells cells;   // its cells
};

// Reads the workbook and, when wantedSheet names one (letter case aside, as sheet names are
// unique regardless of it), that sheet's cells. False with the reason.
[[nodiscard]] bool readXlsxBook(const QString& path, const QString& wantedSheet, XlsxBook& book,
                                WorkbookFailure& failure);

} // namespace hvn::sources
