// .xlsb workbooks and Excel 2, 3 and 4 worksheets read by the program's own readers, never the
// office suite: each fixture (tests/sources/fixtures/make_binary_workbooks.py) reads the values
// the file holds, formula cells their kept results, and a hostile size is refused as damage.
#include "SourceTestSupport.h"
#include "support/QStringPrint.h"
#include "sources/Workbook.h"
#include "sources/excel/XlsFormulaTokens.h"
#include "sources/excel/XlsReader.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::fixture;
using test::rowsOf;

struct BookCase {
    const char* file;
    QStringList sheets;
    QString sheet;
    std::vector<QStringList> rows;
};

// Every Excel 2-4 fixture holds the same sheet: text in the code page, a whole number (INTEGER
// or RK), a date, a date formula whose kept result is 1 January 2000, booleans, an error, a text
// formula, a blank, a boolean and an error formula.
const std::vector<QStringList> kOlderRows{
    {u"Name"_s, u"Qty"_s, u"When"_s, u"Flag"_s, u"Formula"_s},
    {u"Café"_s, u"7"_s, u"03/04/2021"_s, u"True"_s, u"01/01/2000"_s},
    {u"x"_s, u"2.5"_s, QString(), u"#DIV/0!"_s, u"abc"_s},
    {QString(), QString(), QString(), u"#N/A"_s, u"False"_s},
};

TEST(BinaryWorkbooks, EachReadsTheValuesItHolds)
{
    const test::WithoutOfficeSuite noOfficeSuite;
    const std::vector<BookCase> cases{
        {"kinds.xlsb",
         {u"Data"_s, u"Notes"_s},
         u"Data"_s,
         {{u"Name"_s, u"Amount"_s, u"When"_s, u"Flag"_s, u"Formula"_s},
          {u"Widget"_s, u"12.5"_s, u"03/04/2021"_s, u"True"_s, u"01/01/2000"_s},
          {u"Ünïcode €"_s, u"1234.5"_s, u"03/15/2023"_s, u"False"_s, u"abc"_s},
          {u"#DIV/0!"_s, QString(), u"#N/A"_s, u"Rich"_s, u"12:00:00"_s},
          {QString(), u"44259"_s, u"-7"_s, QString(), QString()}}},
        {"kinds.xlsb", {u"Data"_s, u"Notes"_s}, u"notes"_s, {{u"note"_s}}},
        {"dates1904.xlsb", {u"Sheet1"_s}, u"Sheet1"_s, {{u"03/04/2021"_s}}},
        {"excel2.xls", {u"Sheet1"_s}, u"Sheet1"_s, kOlderRows},
        {"excel2_formats_in_cells.xls", {u"Sheet1"_s}, u"Sheet1"_s, kOlderRows},
        {"excel3.xls", {u"Sheet1"_s}, u"Sheet1"_s, kOlderRows},
        {"excel4.xls", {u"Sheet1"_s}, u"Sheet1"_s, kOlderRows},
    };
    for (const BookCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + c.sheet.toStdString());
        const QString path = fixture(c.file);
        const WorkbookSheets list = listWorkbookSheets(path);
        ASSERT_TRUE(list.ok) << list.failure.description.toStdString();
        EXPECT_EQ(list.sheets, c.sheets);
        SheetCells cells;
        WorkbookFailure failure;
        ASSERT_TRUE(readWorkbookSheet(path, c.sheet, false, cells, failure)) << failure.description.toStdString();
        EXPECT_EQ(rowsOf(cells), c.rows);
    }
}

// A size the file declares is checked before it is trusted: the load is refused at once, naming
// the file and the damage, and nothing of the sheet is read.
TEST(BinaryWorkbooks, HostileSizesAreRefusedAsDamage)
{
    const test::WithoutOfficeSuite noOfficeSuite;
    const std::vector<std::pair<const char*, QString>> cases{
        {"huge_record.xlsb", u"declares 268435455 bytes, more than any record holds"_s},
        {"long_text.xlsb", u"holds a text of 2147483647 characters, more than a cell can"_s},
        {"far_column.xlsb", u"has a cell outside any row or column"_s},
        {"far_row.xlsb", u"a row number of its sheet \"Sheet1\" (2000001) is out of range"_s},
        {"cut_record.xlsb", u"its part xl/worksheets/sheet1.bin is cut short"_s},
        {"short_cell.xlsb", u"is shorter than its fields"_s},
        {"missing_string.xlsb", u"cites a shared string 99 it does not hold"_s},
        {"long_type.xlsb", u"has a type longer than the format allows"_s},
        {"excel4_past_end.xls", u"runs past its end"_s},
        {"excel3_far_column.xls", u"lies outside any sheet"_s},
        {"excel2_cut.xls", u"ends before the end of its global records"_s},
    };
    for (const auto& [file, damage] : cases) {
        SCOPED_TRACE(file);
        const QString path = fixture(file);
        SheetCells cells;
        WorkbookFailure failure;
        EXPECT_FALSE(readWorkbookSheet(path, u"Sheet1"_s, false, cells, failure));
        EXPECT_EQ(failure.number, kErrWorkbookDamaged);
        EXPECT_TRUE(failure.description.startsWith(u"The workbook %1 is damaged: "_s.arg(path)))
            << failure.description.toStdString();
        EXPECT_TRUE(failure.description.contains(damage)) << failure.description.toStdString();
        EXPECT_TRUE(cells.empty());
    }
}

// A part that unpacks a thousand times its packed bytes (40 MB from 40 KB) is refused as too
// large, with its figures, once past the ratio a spreadsheet's parts never reach.
TEST(BinaryWorkbooks, APartUnpackingPastItsRatioIsRefusedAsTooLarge)
{
    const test::WithoutOfficeSuite noOfficeSuite;
    const QString path = fixture("bomb.xlsb");
    SheetCells cells;
    WorkbookFailure failure;
    EXPECT_FALSE(readWorkbookSheet(path, u"Sheet1"_s, false, cells, failure));
    EXPECT_EQ(failure.number, kErrWorkbookUnreadable);
    EXPECT_TRUE(failure.description.startsWith(
        u"The workbook %1 is too large to read: its part xl/worksheets/sheet1.bin unpacks to more than 256 times what it packs to "
        "(stopped after 1"_s.arg(path)))
        << failure.description.toStdString();
    EXPECT_TRUE(failure.description.contains(u" MB of the 40.0 MB it declares, from 41 KB). Nothing of it was read."_s))
        << failure.description.toStdString();
    EXPECT_TRUE(cells.empty());
}

// An Excel 2-4 worksheet is read here; a BIFF4 workbook of several sheets is left to the office
// suite, which names the package it needs when it is not installed.
TEST(BinaryWorkbooks, ABiff4WorkbookIsLeftToTheOfficeSuite)
{
    const test::WithoutOfficeSuite noOfficeSuite;
    EXPECT_EQ(xlsKindOf(test::bytesOfFile(fixture("excel4.xls"))), XlsKind::OlderSheet);
    EXPECT_EQ(xlsKindOf(test::bytesOfFile(fixture("excel2.xls"))), XlsKind::OlderSheet);
    const QString workbook = fixture("excel4_workbook.xls");
    EXPECT_EQ(xlsKindOf(test::bytesOfFile(workbook)), XlsKind::Older);
    const WorkbookSheets list = listWorkbookSheets(workbook);
    EXPECT_FALSE(list.ok);
    EXPECT_EQ(list.failure.number, kErrNoConverter);
    EXPECT_TRUE(list.failure.description.contains(u"libreoffice-calc-nogui"_s)) << list.failure.description.toStdString();
}

// The sheet references of .xlsb formula tokens, found past the tokens around them whatever
// their widths there (4-byte rows, 16-bit text counts, the memory tokens before a SUM of a
// range, IF's markers); the walk stops at a token it does not know.
TEST(BinaryWorkbooks, FormulaTokensGiveTheirSheetReferences)
{
    const auto u16 = [](int v) {
        QByteArray b(2, '\0');
        qToLittleEndian<quint16>(quint16(v), b.data());
        return b;
    };
    const auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    const auto ref3d = [&](int ref) { return QByteArray("\x5A", 1) + u16(ref) + u32(70000) + u16(0xC001); };
    const QByteArray area3d = QByteArray("\x3B", 1) + u16(3) + u32(0) + u32(9) + u16(0) + u16(1);
    struct Case {
        const char* formula;
        QByteArray tokens;
        std::vector<quint16> refs;
    };
    const std::vector<Case> cases{
        {"=[1]Prices!B70001", ref3d(1), {1}},
        {"=\"ab\"&[1]!Rate",
         QByteArray("\x17", 1) + u16(2) + QByteArray("a\0b\0", 4) + QByteArray("\x59", 1) + u16(2) + u32(1)
             + QByteArray("\x08", 1),
         {2}},
        {"=SUM([1]S!A1:B10)",
         QByteArray("\x29", 1) + u16(int(area3d.size())) + area3d + QByteArray("\x22\x01", 2) + u16(4),
         {3}},
        {"=IF(A1,[1]S!B70001,Sheet2!B70001)",
         QByteArray("\x24", 1) + u32(0) + u16(0xC000) + QByteArray("\x19\x02", 2) + u16(9) + ref3d(4)
             + QByteArray("\x19\x08", 2) + u16(12) + ref3d(0) + QByteArray("\x19\x08", 2) + u16(3)
             + QByteArray("\x42\x03", 2) + u16(1),
         {4, 0}},
        {"a table reference, not known here, before a citation",
         QByteArray("\x18\x19", 2) + QByteArray(12, '\0') + ref3d(1),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(formulaSheetRefs(c.tokens, kXlsbTokens), c.refs);
    }
}

} // namespace
} // namespace hvn::sources
