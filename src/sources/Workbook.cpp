#include "sources/Workbook.h"

#include "sources/OfficeConvert.h"
#include "sources/SourceFiles.h"
#include "sources/XlsReader.h"
#include "sources/XlsxReader.h"

#include <QFileInfo>

namespace hvn::sources {
namespace {

enum class Route { FreeXL, Orcus, Convert };

Route routeFor(const QString& path, bool resave)
{
    const QString upper = path.toUpper();
    if (upper.endsWith(u"XLSB"))
        return Route::Convert;
    if (upper.endsWith(u"XLSX") || upper.endsWith(u"XLSM"))
        return Route::Orcus;
    return resave ? Route::Convert : Route::FreeXL;
}

bool missing(const QString& path, WorkbookFailure& failure)
{
    if (QFileInfo(path).isFile())
        return false;
    failure = {kErrFileNotFound, QStringLiteral("File not found: ") + path};
    return true;
}

// Reads through liborcus, converting first when asked or when liborcus cannot read the file.
bool readThroughOrcus(const QString& path, bool convertFirst, const QString& sheet, XlsxBook& book,
                      WorkbookFailure& failure)
{
    if (!convertFirst && readXlsxBook(path, sheet, book, failure) && !book.needsConversion)
        return true;
    const std::optional<QString> copy = convertToXlsx(path, failure);
    if (!copy)
        return false;
    book = {};
    if (readXlsxBook(*copy, sheet, book, failure) && !book.needsConversion)
        return true;
    if (book.needsConversion)
        failure = {kErrWorkbookUnreadable, QStringLiteral("Unable to read the workbook ") + path};
    failure.description.replace(*copy, path); // name the user's file, not our copy
    return false;
}

WorkbookFailure noSheet(const QString& path, const QString& sheet)
{
    return {kErrNoSuchSheet, QStringLiteral("The workbook %1 has no sheet named \"%2\"").arg(path, sheet)};
}

} // namespace

WorkbookSheets listWorkbookSheets(const QString& path, bool resave)
{
    WorkbookSheets out;
    if (missing(path, out.failure))
        return out;
    const Route route = routeFor(path, resave);
    if (route == Route::FreeXL) {
        if (const std::optional<XlsBook> book = readXlsBook(path)) {
            out.ok = true;
            out.sheets = book->sheets;
            out.excel95 = book->excel95;
            return out;
        }
    }
    XlsxBook book;
    out.ok = readThroughOrcus(path, route != Route::Orcus, QString(), book, out.failure);
    out.sheets = book.sheets;
    return out;
}

bool readWorkbookSheet(const QString& path, const QString& sheet, bool resave, SheetCells& cells,
                       WorkbookFailure& failure)
{
    if (missing(path, failure))
        return false;
    const Route route = routeFor(path, resave);
    if (route == Route::FreeXL) {
        if (const std::optional<XlsBook> book = readXlsBook(path)) {
            int index = book->sheets.indexOf(sheet);
            for (int i = 0; index < 0 && i < book->sheets.size(); ++i)
                if (book->sheets[i].compare(sheet, Qt::CaseInsensitive) == 0)
                    index = i;
            if (index < 0) {
                failure = noSheet(path, sheet);
                return false;
            }
            return readXlsSheet(path, index, cells, failure);
        }
    }
    XlsxBook book;
    if (!readThroughOrcus(path, route != Route::Orcus, sheet, book, failure))
        return false;
    if (!book.found) {
        failure = noSheet(path, sheet);
        return false;
    }
    cells = std::move(book.cells);
    return true;
}

} // namespace hvn::sources
