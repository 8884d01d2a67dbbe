#pragma once
// Excel 97-2003 and Excel 5.0/95 workbooks (BIFF8 and BIFF5) read directly with FreeXL.
#include "sources/WorkbookCells.h"

#include <optional>

namespace hvn::sources {

struct XlsBook {
    QStringList sheets;   // worksheet names in workbook order
    bool excel95 = false; // the Excel 5.0/95 format
};

// The sheet names, or nullopt when FreeXL cannot read the workbook or finds no sheet in it
// (older or odd files, which go through the office suite instead).
[[nodiscard]] std::optional<XlsBook> readXlsBook(const QString& path);

// The cells of sheet `index` (position in readXlsBook's list); false with the reason.
[[nodiscard]] bool readXlsSheet(const QString& path, int index, SheetCells& cells, WorkbookFailure& failure);

} // namespace hvn::sources
