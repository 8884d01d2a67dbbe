/*
 * Picks a reader for a workbook by its name and, for names outside the newer formats, by its
 * contents, and brings the result into one Book. Both entry points go through readBook: a listing
 * passes an empty sheet name, a sheet load passes the wanted name and then checks found.
 * LibreOffice is used for a resave, for older or unknown contents and for sheets whose formulas
 * hold no results. A function that returns false has put the reason in failure.
 */
#include "sources/Workbook.h"

#include "sources/excel/CompoundFile.h"
#include "sources/convert/OfficeConvert.h"
#include "sources/common/SourceFiles.h"
#include "sources/excel/XlsReader.h"
#include "sources/packages/XlsbReader.h"
#include "sources/packages/XlsxReader.h"

#include <QFile>
#include <QFileInfo>

namespace hvn::sources {
namespace {

enum class Route { Xls, Xlsx, Xlsb, Convert };

// The resave switch matters only for names outside the three newer endings; an .xlsx, .xlsm or
// .xlsb is read directly either way.
Route routeFor(const QString& path, bool resave)
{
    const QString upper = path.toUpper();
    if (upper.endsWith(u"XLSB"))
        return Route::Xlsb;
    if (upper.endsWith(u"XLSX") || upper.endsWith(u"XLSM"))
        return Route::Xlsx;
    return resave ? Route::Convert : Route::Xls;
}

// What one read gives, whichever reader made it.
struct Book {
    QStringList sheets;
    bool excel95 = false;
    // Set when the sheet asked for is in the workbook. It is no failure of the read itself, so
    // readWorkbookSheet has to test it.
    bool found = false;
    SheetCells cells;
};

bool readFile(const QString& path, QByteArray& bytes, WorkbookFailure& failure)
{
    QFile f(path);
    // Tested before opening, so a missing file or a folder is reported as not found and not as
    // unreadable.
    if (!QFileInfo(path).isFile()) {
        failure = {kErrFileNotFound, QStringLiteral("File not found: ") + path};
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("Unable to read the workbook %1: %2").arg(path, f.errorString())};
        return false;
    }
    bytes = f.readAll();
    return true;
}

// Saved with a password, an .xlsx or .xlsb package is encrypted inside a compound file, which
// is no less protected under an .xls name.
bool encryptedPackage(const QByteArray& bytes)
{
    return isCompoundFile(bytes) && compoundStream(bytes, {QStringLiteral("EncryptedPackage")}).found;
}

bool readXlsx(const QByteArray& bytes, const QString& name, const QString& sheet, Book& book, WorkbookFailure& failure,
              bool binary = false, UnkeptFormulas* missing = nullptr)
{
    XlsxBook x;
    // Both readers take the same arguments and fill the same XlsxBook, so only the call differs.
    if (!(binary ? readXlsbBook : readXlsxBook)(bytes, name, sheet, x, failure))
        return false;
    if (missing)
        *missing = std::move(x.formulas);
    book = Book{std::move(x.sheets), false, x.found, std::move(x.cells)};
    return true;
}

// Through LibreOffice's .xlsx copy; the messages name the user's file, not the copy.
bool readConverted(const QString& path, const QString& sheet, Book& book, WorkbookFailure& failure,
                   FormulaResults results = FormulaResults::Kept, UnkeptFormulas* missing = nullptr)
{
    const std::optional<QString> copy = convertToXlsx(path, failure, kConvertTimeoutMs, results);
    QByteArray bytes;
    // Each step runs only when the one before it worked, so failure holds the reason of the first
    // that did not.
    return copy && readFile(*copy, bytes, failure) && readXlsx(bytes, path, sheet, book, failure, false, missing);
}

// "B2, C2 and 3 more".
QString namedCells(const QStringList& named, std::size_t count)
{
    QString out = named.join(QStringLiteral(", "));
    // With B2 and C2 named and a count of 5, this adds "and 3 more".
    if (count > std::size_t(named.size()))
        out += QStringLiteral(" and %1 more").arg(count - std::size_t(named.size()));
    return out;
}

// The cells of `asked` the conversion gave no result, or a reference or name it could not
// resolve ("#REF!", "#NAME?"): what it cannot give.
UnkeptFormulas notComputed(const UnkeptFormulas& asked, const Book& book, const UnkeptFormulas& left)
{
    UnkeptFormulas out;
    // When the conversion itself left results out, those cells are the failures and all of them
    // count. Otherwise the cells first asked for are looked up in the converted sheet, and only
    // those showing one of the two errors count.
    for (const std::uint64_t at : left.count ? left.cells : asked.cells) {
        // A position holds the zero-based row in its upper 32 bits and the column in the lower
        // ones, so B3 comes out as row 2, column 1.
        const int row = int(at >> 32), col = int(at & 0xFFFFFFFFu);
        const std::string_view v = book.cells.at(row, col);
        if (!left.count && v != "#REF!" && v != "#NAME?")
            continue;
        // Only the first kNamedCells failures are named, but the count goes on, so the message can
        // say how many more there are.
        if (out.named.size() < qsizetype(kNamedCells))
            out.named.append(cellName(row, col));
        ++out.count;
    }
    return out;
}

// A sheet whose writer left its formulas' results to a spreadsheet: LibreOffice computes them.
// When it cannot, or gives no result for some, the load is refused naming the cells, never
// showing 0 or nothing for them. Formulas citing another workbook are refused at once: the copy
// would show errors or nothing for them, the other workbook being no part of the conversion.
bool readComputed(const QString& path, const QString& sheet, const UnkeptFormulas& missing, Book& book,
                  WorkbookFailure& failure)
{
    UnkeptFormulas left;
    // The citation test comes first, so no conversion is started for formulas that it could not
    // compute.
    if (!missing.citeOtherWorkbook && readConverted(path, sheet, book, failure, FormulaResults::Computed, &left)) {
        const UnkeptFormulas failed = notComputed(missing, book, left);
        if (failed.count == 0)
            return true;
        // By now book holds the converted sheet with its gaps; it is emptied so that a refused
        // load hands on no cells.
        book = {};
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("The workbook %1 holds no results for the formulas of its sheet \"%2\" (cells %3), and "
                                  "they could not be computed: they cite what the workbook does not hold. Open it in a "
                                  "spreadsheet, save it with its results, and try again.")
                       .arg(path, sheet, namedCells(failed.named, failed.count))};
        return false;
    }
    const QString head = QStringLiteral("The workbook %1 holds no results for the formulas of its sheet \"%2\" (cells %3)")
                             .arg(path, sheet, namedCells(missing.named, missing.count));
    if (missing.citeOtherWorkbook) {
        failure = {kErrWorkbookUnreadable,
                   head
                       + QStringLiteral(": they cite another workbook, which only a spreadsheet holding both can "
                                        "compute. Open it there with the other workbook, save it, and try again.")};
        return false;
    }
    // The conversion's own number is kept and its description closes the message. The last arg
    // works on the second literal alone, so a "%1" inside a path already placed in head is not
    // replaced.
    failure = {failure.number, head
                                   + QStringLiteral(": the program that wrote it left them for a spreadsheet to compute, "
                                                    "and they could not be computed. %1")
                                         .arg(failure.description)};
    return false;
}

bool readBook(const QString& path, const QString& sheet, bool resave, Book& book, WorkbookFailure& failure)
{
    const Route route = routeFor(path, resave);
    if (route == Route::Convert) {
        // This route does not pass through readFile, so it makes the same file test itself.
        if (!QFileInfo(path).isFile()) {
            failure = {kErrFileNotFound, QStringLiteral("File not found: ") + path};
            return false;
        }
        return readConverted(path, sheet, book, failure);
    }
    QByteArray bytes;
    if (!readFile(path, bytes, failure))
        return false;
    // Has to come before a reader is chosen: a protected package is a compound file whatever its
    // name, and would otherwise be handed to a reader as a normal workbook.
    if (encryptedPackage(bytes)) {
        failure = protectedWorkbook(path);
        return false;
    }
    if (route == Route::Xlsx || route == Route::Xlsb) {
        UnkeptFormulas missing;
        if (!readXlsx(bytes, path, sheet, book, failure, route == Route::Xlsb, &missing))
            return false;
        if (missing.count == 0)
            return true;
        // The first read worked but lacks results, so its cells are dropped and the sheet is read
        // again through the conversion.
        book = {};
        return readComputed(path, sheet, missing, book, failure);
    }
    // From here the contents decide and not the name: an .xls may hold a binary workbook, plain
    // text or something that only the conversion can read.
    switch (xlsKindOf(bytes)) {
    case XlsKind::Biff:
    case XlsKind::OlderSheet: {
        XlsBook x;
        if (!readXlsBook(bytes, path, sheet, x, failure))
            return false;
        if (x.formulas.count > 0)
            return readComputed(path, sheet, x.formulas, book, failure);
        book = Book{std::move(x.sheets), x.excel95, x.found, std::move(x.cells)};
        return true;
    }
    case XlsKind::Text:
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("The file %1 is not an Excel workbook: it holds text. Give it a .txt or .csv name "
                                  "and load it as a text file.")
                       .arg(path)};
        return false;
    // These leave the switch for the conversion after it, where LibreOffice has to make sense of
    // the contents.
    case XlsKind::Older:
    case XlsKind::Unknown: break;
    }
    return readConverted(path, sheet, book, failure);
}

} // namespace

WorkbookSheets listWorkbookSheets(const QString& path, bool resave)
{
    WorkbookSheets out;
    Book book;
    out.ok = readBook(path, QString(), resave, book, out.failure);
    // A failed readBook leaves book empty, so the sheets are empty then and the Excel 95 mark is
    // false.
    out.sheets = book.sheets;
    out.excel95 = book.excel95;
    return out;
}

bool readWorkbookSheet(const QString& path, const QString& sheet, bool resave, SheetCells& cells, WorkbookFailure& failure)
{
    Book book;
    if (!readBook(path, sheet, resave, book, failure))
        return false;
    // The file was read without trouble but has no such sheet, which gets a number of its own so
    // that callers can tell it from an unreadable workbook.
    if (!book.found) {
        failure = {kErrNoSuchSheet, QStringLiteral("The workbook %1 has no sheet named \"%2\"").arg(path, sheet)};
        return false;
    }
    cells = std::move(book.cells);
    return true;
}

} // namespace hvn::sources
