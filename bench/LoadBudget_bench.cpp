// Writes the files bench/load_budget.sh loads, into the folder given: honest workbooks of
// customers whose notes are alike shared strings (75,000 and 150,000 rows) or all cite one
// text (100,000 rows), a workbook whose four small parts are each just under their bound, a text
// file whose blank record is 4,000,000 separators, and a package naming its sheet part twice.
//   LoadBudget_bench FOLDER
#include "../tests/support/LoadBudgetFiles.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    const struct {
        const char* name;
        std::function<QByteArray()> make;
    } files[] = {
        {"alike_75000.xlsx", [] { return hvn::test::alikeNotesXlsx(75000); }},
        {"alike_150000.xlsx", [] { return hvn::test::alikeNotesXlsx(150000); }},
        {"one_note.xlsx", [] { return hvn::test::oneNoteCitedXlsx(100000); }},
        {"four_parts.xlsx", hvn::test::fourSmallPartsXlsx},
        {"twice.xlsx", hvn::test::partNamedTwiceXlsx},
        {"blank_record.csv", [] { return hvn::test::blankRecordCsv(4000000); }},
        {"customer_map.dat", hvn::test::customerMap},
    };
    for (const auto& f : files) {
        QFile out(dir.filePath(QString::fromLatin1(f.name)));
        if (!out.open(QIODevice::WriteOnly) || out.write(f.make()) < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            return 1;
        }
    }
    return 0;
}
