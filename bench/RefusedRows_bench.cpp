// Writes the workbook bench/refused_rows.sh loads: a header (RefNumber, Customer) and 1,048,575
// rows of one cell, every row of the sheet, each refused by the validation.
//   RefusedRows_bench FOLDER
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
                            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">"
                            "<c r=\"A1\" t=\"inlineStr\"><is><t>RefNumber</t></is></c>"
                            "<c r=\"B1\" t=\"inlineStr\"><is><t>Customer</t></is></c></row>";
    // Rows without numbers follow the row before; 1,048,575 = 1,025 x 1,023.
    const QByteArray rows = QByteArray("<row><c><v>1</v></c></row>").repeated(1025);
    QFile out(dir.filePath(QStringLiteral("refused.xlsx")));
    if (!out.open(QIODevice::WriteOnly)
        || out.write(hvn::test::xlsxOf({head, rows, 1023, "</sheetData></worksheet>"})) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
        return 1;
    }
    return 0;
}
