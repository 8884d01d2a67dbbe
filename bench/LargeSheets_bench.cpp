// Writes the honest large files bench/large_sheets.sh imports as customers, into the folder given:
// numbers.xlsx/.csv, a header and ROWS rows of 10 numbers (each number of the sheet its own),
// and texts.xlsx/.csv, a header and TEXT_ROWS rows of 10 distinct texts kept as shared strings,
// as spreadsheet programs save them.
//   LargeSheets_bench FOLDER [ROWS [TEXT_ROWS]]   (1,000,000 and 450,000 unless given)
#include "../tests/support/ZipWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kColumns = 10;
const char* const kHeader[kColumns] = {"Name",    "Company", "Phone", "Fax",     "AltPhone",
                                       "Contact", "Line1",   "City",  "Account", "Notes"};

// Adds the column index to 'A', so it yields a right name only for indexes 0 to 25; a sheet wider
// than 26 columns would need two-letter names here.
QByteArray column(int c)
{
    return QByteArray(1, char('A' + c));
}

// The number of row r (from 0), column c: distinct across the sheet, some with cents.
QByteArray number(long r, int c)
{
    // Numbers the cells from 1 along each row, so no two share a whole part. Odd columns add cents
    // of n % 90 + 10, which runs from 10 to 99 and so has two digits. Row 2, column 3 gives n = 24
    // and the text 24.34, while row 2, column 2 gives plain 23.
    const long n = r * kColumns + c + 1;
    return c % 2 ? QByteArray::number(n) + "." + QByteArray::number(n % 90 + 10) : QByteArray::number(n);
}

QByteArray text(long r, int c)
{
    return "Cell " + QByteArray::number(r + 1) + " " + column(c) + " text";
}

// The names are inline strings, so they take no place in the shared table and its index 0 belongs
// to the first data cell.
QByteArray headerRow()
{
    QByteArray row = "<row r=\"1\">";
    for (int c = 0; c < kColumns; ++c)
        row += "<c r=\"" + column(c) + "1\" t=\"inlineStr\"><is><t>" + kHeader[c] + "</t></is></c>";
    return row + "</row>";
}

QByteArray sheetOf(long rows, bool texts)
{
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                     + headerRow();
    for (long r = 0; r < rows; ++r) {
        // Sheet rows count from 1 and the header holds row 1, so data row 0 becomes sheet row 2.
        const QByteArray n = QByteArray::number(r + 2);
        sheet += "<row r=\"" + n + "\">";
        // A text cell holds an index into the shared strings, not its text. With r = 1 and c = 2,
        // cell C3 cites string 12, which stringsOf writes as "Cell 2 C text".
        for (int c = 0; c < kColumns; ++c)
            sheet += "<c r=\"" + column(c) + n
                   + (texts ? "\" t=\"s\"><v>" + QByteArray::number(r * kColumns + c) : "\"><v>" + number(r, c))
                   + "</v></c>";
        sheet += "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// The loops must run row by row, then column by column, since sheetOf works out each index as r *
// kColumns + c from that order. Each text is cited once and differs from the others, so count and
// uniqueCount are equal.
QByteArray stringsOf(long rows)
{
    const QByteArray count = QByteArray::number(rows * kColumns);
    QByteArray sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n<sst "
                     "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
                   + count + "\" uniqueCount=\"" + count + "\">";
    for (long r = 0; r < rows; ++r)
        for (int c = 0; c < kColumns; ++c)
            sst += "<si><t>" + text(r, c) + "</t></si>";
    return sst + "</sst>";
}

QByteArray csvOf(long rows, bool texts)
{
    QByteArray csv;
    // Wrapping the separator in a QByteArray makes + join text, as two C strings cannot be added.
    // Nothing is quoted, which holds while no header, number or text contains a comma, a quote or
    // a line break.
    for (int c = 0; c < kColumns; ++c)
        csv += QByteArray(c ? "," : "") + kHeader[c];
    csv += "\r\n";
    for (long r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            csv += QByteArray(c ? "," : "") + (texts ? text(r, c) : number(r, c));
        csv += "\r\n";
    }
    return csv;
}

// A short write counts as a failure too, since the number of bytes written must match the whole
// content.
bool write(const QDir& dir, const char* name, const QByteArray& bytes)
{
    QFile out(dir.filePath(QString::fromLatin1(name)));
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s FOLDER [ROWS [TEXT_ROWS]]\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const long rows = argc > 2 ? std::atol(argv[2]) : 1000000;
    const long textRows = argc > 3 ? std::atol(argv[3]) : 450000;
    // The && chain stops at the first file that cannot be written, leaving those after it
    // unwritten. The same row counts go to the .csv and .xlsx of a pair, so both hold the same
    // data.
    const bool ok = write(dir, "numbers.csv", csvOf(rows, false)) && write(dir, "texts.csv", csvOf(textRows, true))
                 && write(dir, "numbers.xlsx", hvn::test::xlsxOf({.sheet = sheetOf(rows, false)}))
                 && write(dir, "texts.xlsx",
                          hvn::test::xlsxOf({.sheet = sheetOf(textRows, true), .strings = stringsOf(textRows)}));
    return ok ? 0 : 1;
}
