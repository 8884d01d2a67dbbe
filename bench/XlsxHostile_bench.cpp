// Writes the hostile workbooks that bench/xlsx_hostile.sh loads: each about a megabyte that
// unpacks to a gigabyte (one cell of text, blanks between two cells, blank cells, and a cell of
// two million nested runs), into the folder given.
//   XlsxHostile_bench FOLDER
#include "../tests/support/ZipWriter.h"

#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    const QByteArray tail = "</row></sheetData></worksheet>";
    QByteArray blankCells;
    while (blankCells.size() < (1 << 20))
        blankCells += "<c r=\"A1\"/>";
    const std::uint64_t gigabyte = 1024;
    const struct {
        const char* name;
        hvn::test::XlsxParts parts;
    } files[] = {
        {"text_cell.xlsx",
         {head + "<c r=\"A1\" t=\"inlineStr\"><is><t>", QByteArray(1 << 20, 'x'), gigabyte, "</t></is></c>" + tail}},
        {"blanks.xlsx", {head + "<c r=\"A1\"><v>1</v></c>", QByteArray(1 << 20, ' '), gigabyte, tail}},
        {"blank_cells.xlsx", {head, blankCells, gigabyte, tail}},
        {"nested_runs.xlsx",
         {head + "<c r=\"A1\" t=\"inlineStr\"><is>", QByteArray("<r>").repeated(100000), 20, "</is></c>" + tail}},
    };
    for (const auto& f : files) {
        QFile out(dir.filePath(QString::fromLatin1(f.name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(hvn::test::xlsxOf(f.parts)) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
