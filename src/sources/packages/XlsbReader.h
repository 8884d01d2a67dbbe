#pragma once
// Excel 2007 binary workbooks (.xlsb): the zip package of the .xlsx format whose workbook,
// strings, styles and sheets are binary record streams. The sheet list comes from the workbook
// part (worksheets only: a chart sheet holds no cells); a load reads the styles, the shared
// strings and the one sheet asked for as they unpack. Formula cells give the result the file
// keeps, booleans True/False, dates are told from numbers by the cell's number format as in
// .xlsx. A record that runs past its part or declares more than any record holds, a cell outside
// a sheet, a text longer than a cell allows and a part that unpacks to more than its cells could
// need are damage: the workbook is refused whole.
#include "sources/packages/XlsxReader.h"

namespace hvn::sources {

// As readXlsxBook, for an .xlsb package.
[[nodiscard]] bool readXlsbBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                                WorkbookFailure& failure);

} // namespace hvn::sources
