// Excel 97-2003 files as other programs write them, made here record by record: each reads the
// values it holds; a compound file whose chains loop is refused after one walk over its sectors.
#include "SourceTestSupport.h"
#include "XlsBuilder.h"
#include "core/Numbers.h"
#include "support/QStringPrint.h"
#include "sources/excel/CompoundFile.h"
#include "sources/Workbook.h"
#include "sources/excel/XlsReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
namespace x = test::xls;
using test::rowsOf;
using test::writeFile;

// Ten rows of eight numbers, row r column c holding r * 8 + c.
QByteArray tenByEight()
{
    QByteArray cells;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 8; ++c)
            cells += x::number(r, c, 0, r * 8 + c);
    return cells;
}

std::vector<QStringList> tenByEightTexts()
{
    std::vector<QStringList> out;
    for (int r = 0; r < 10; ++r) {
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row.append(QString::number(r * 8 + c));
        out.push_back(row);
    }
    return out;
}

struct FileCase {
    const char* name;
    QByteArray file;
    std::vector<QStringList> rows; // the sheet's cells as the file holds them
};

// Styles: 1 a date (built-in m/d/yyyy), 2 a date and time (m/d/yyyy h:mm), 3 a time (h:mm).
const std::vector<int> kDateStyles{14, 22, 20};

TEST(XlsFiles, EachFileReadsTheValuesItHolds)
{
    const std::vector<FileCase> cases{
        {"a root entry starting at sector 0xFFFFFFFF with size 0: no small-stream container, which is valid",
         x::compoundFile(x::workbookStream({{"Sheet1", tenByEight()}}), {.rootStart = x::kFree}), tenByEightTexts()},
        {"the same with the usual end-of-chain start", x::compoundFile(x::workbookStream({{"Sheet1", tenByEight()}})),
         tenByEightTexts()},
        {"a text record shorter than its declared length keeps the characters it holds; the cells after it read",
         x::compoundFile(x::workbookStream(
             {{"Sheet1", x::label(0, 0, "Name") + x::label(0, 1, "Qty") + x::label(1, 0, "Wid", 3) + x::number(1, 1, 0, 4)
                             + x::label(2, 0, "Gadget") + x::number(2, 1, 0, 5)}})),
         {{u"Name"_s, u"Qty"_s}, {u"Wid"_s, u"4"_s}, {u"Gadget"_s, u"5"_s}}},
        {"the 1900 system's day 0 and 29 February 1900 read as the sheet shows them; the days around them are theirs",
         x::compoundFile(x::workbookStream(
             {{"Dates", x::number(0, 0, 1, 0) + x::number(0, 1, 1, 60) + x::number(0, 2, 1, 59) + x::number(0, 3, 1, 61)
                            + x::number(0, 4, 1, 1) + x::number(1, 0, 2, 0.5) + x::number(1, 1, 2, 60.25)
                            + x::number(1, 2, 3, 0) + x::number(1, 3, 1, 45000)}},
             kDateStyles)),
         {{u"01/00/1900"_s, u"02/29/1900"_s, u"02/28/1900"_s, u"03/01/1900"_s, u"01/01/1900"_s},
          {u"01/00/1900 12:00:00"_s, u"02/29/1900 06:00:00"_s, u"00:00:00"_s, u"03/15/2023"_s, QString()}}},
        {"in the 1904 system day 0 is a day that was",
         x::compoundFile(x::workbookStream({{"Dates", x::number(0, 0, 1, 0) + x::number(0, 1, 1, 60)}}, kDateStyles, true)),
         {{u"01/01/1904"_s, u"03/01/1904"_s}}},
        {"formula results the file keeps: a number, a text in its STRING record, booleans",
         x::compoundFile(x::workbookStream({{"Sheet1", x::formulaNumber(0, 0, 2000) + x::formulaText(0, 1, "Ann", true)
                                                           + x::boolean(0, 2, true) + x::boolean(0, 3, false)}})),
         {{u"2000"_s, u"Ann"_s, u"True"_s, u"False"_s}}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writeFile(dir, u"case.xls"_s, c.file);
        const WorkbookSheets list = listWorkbookSheets(path);
        ASSERT_TRUE(list.ok) << list.failure.description.toStdString();
        ASSERT_EQ(list.sheets.size(), 1);
        SheetCells cells;
        WorkbookFailure failure;
        ASSERT_TRUE(readWorkbookSheet(path, list.sheets.front(), false, cells, failure))
            << failure.description.toStdString();
        EXPECT_EQ(rowsOf(cells), c.rows);
    }
}

// The two days that never were stay what they are downstream: no date field takes them.
TEST(XlsFiles, ADayThatNeverWasIsNoDateDownstream)
{
    for (const QString& shown : {u"01/00/1900"_s, u"02/29/1900"_s, u"01/00/1900 12:00:00"_s}) {
        SCOPED_TRACE(shown.toStdString());
        EXPECT_FALSE(core::parseDate(shown).has_value());
    }
}

// A sheet whose name is empty cannot be chosen: it is not listed, and a listing reads no sheet.
TEST(XlsFiles, ASheetWithoutANameIsNotListed)
{
    const QByteArray file = x::compoundFile(
        x::workbookStream({{"", x::number(0, 0, 0, 1)}, {"Data", x::number(0, 0, 0, 2)}}));
    XlsBook book;
    WorkbookFailure failure;
    ASSERT_TRUE(readXlsBook(file, u"book.xls"_s, QString(), book, failure)) << failure.description.toStdString();
    EXPECT_EQ(book.sheets, QStringList{u"Data"_s});
    EXPECT_FALSE(book.found);
    EXPECT_TRUE(book.cells.empty());
}

struct ResultsCase {
    const char* name;
    QByteArray cells;
    QStringList missing; // the formula cells named as holding no result
};

// What tells a file that holds its formulas' results from one whose writer left them to a
// spreadsheet.
TEST(XlsFiles, FormulasWithoutResultsAreNamed)
{
    const QByteArray header = x::label(0, 0, "Name") + x::label(0, 1, "Qty");
    const std::vector<ResultsCase> cases{
        {"a text formula without its STRING record",
         header + x::formulaText(1, 0, "A", false) + x::formulaNumber(1, 1, 7),
         {u"A2"_s}},
        {"every formula 0: results the file keeps", header + x::formulaNumber(1, 0, 0) + x::formulaNumber(2, 27, 0), {}},
        {"an empty text kept",
         header
             + x::record(0x0006, x::cellHead(1, 0, 0) + QByteArray("\x03\0\0\0\0\0\xFF\xFF", 8) + x::u16(0) + x::u32(0)
                                     + x::u16(3) + QByteArray("\x1E\x01\x00", 3)),
         {}},
        {"an empty text kept for a reference to another sheet",
         header
             + x::record(0x0006, x::cellHead(1, 0, 0) + QByteArray("\x03\0\0\0\0\0\xFF\xFF", 8) + x::u16(0) + x::u32(0)
                                     + x::u16(7) + QByteArray("\x5A\0\0\x01\0\0\xC0", 7)),
         {u"A2"_s}},
        {"a text formula citing another sheet, an empty text in its STRING record, beside a kept result",
         header
             + x::record(0x0006, x::cellHead(1, 0, 0) + QByteArray(6, '\0') + x::u16(0xFFFF) + x::u16(0) + x::u32(0)
                                     + x::u16(7) + QByteArray("\x5A\0\0\x01\0\0\xC0", 7))
             + x::record(0x0207, x::text16("")) + x::formulaNumber(1, 1, 7),
         {u"A2"_s}},
        {"a result of no kind",
         header
             + x::record(0x0006, x::cellHead(1, 0, 0) + QByteArray(6, '\xFF') + x::u16(0xFFFF) + x::u16(0) + x::u32(0)
                                     + x::u16(3) + QByteArray("\x1E\x01\x00", 3)),
         {u"A2"_s}},
        {"results the file holds, one of them 0", header + x::formulaNumber(1, 0, 0) + x::formulaText(1, 1, "B", true), {}},
        {"no formula", header + x::number(1, 0, 0, 0), {}},
    };
    for (const ResultsCase& c : cases) {
        SCOPED_TRACE(c.name);
        XlsBook book;
        WorkbookFailure failure;
        ASSERT_TRUE(readXlsBook(x::compoundFile(x::workbookStream({{"Sheet1", c.cells}})), u"book.xls"_s, u"Sheet1"_s, book,
                                failure))
            << failure.description.toStdString();
        EXPECT_EQ(book.formulas.named, c.missing);
        EXPECT_EQ(book.formulas.count, std::size_t(c.missing.size()));
    }
}

QByteArray withoutResults()
{
    return x::compoundFile(
        x::workbookStream({{"Sheet1", x::label(0, 0, "Name") + x::label(0, 1, "Qty") + x::formulaText(1, 0, "A", false)
                                          + x::formulaNumber(1, 1, 0)}}));
}

// Without LibreOffice to compute them, the load is refused naming the cells: never 0 for a text.
TEST(XlsFiles, FormulasWithoutResultsAndNoLibreOfficeRefuseTheLoad)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"generated.xls"_s, withoutResults());
    const QByteArray saved = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    SheetCells cells;
    WorkbookFailure failure;
    const bool read = readWorkbookSheet(path, u"Sheet1"_s, false, cells, failure);
    qputenv("PATH", saved);
    EXPECT_FALSE(read);
    EXPECT_EQ(failure.number, kErrNoConverter);
    EXPECT_TRUE(failure.description.startsWith(
        u"The workbook "_s + path + u" holds no results for the formulas of its sheet \"Sheet1\" (cells A2):"_s))
        << failure.description.toStdString();
    EXPECT_TRUE(failure.description.contains(u"libreoffice-calc-nogui"_s));
    EXPECT_TRUE(cells.empty());
    EXPECT_TRUE(listWorkbookSheets(path).ok); // the sheet list needs no result
}

// With LibreOffice the formulas are computed: the text formula reads its text.
TEST(ExcelConverted, FormulasWithoutResultsAreComputed)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"generated.xls"_s, withoutResults());
    SheetCells cells;
    WorkbookFailure failure;
    ASSERT_TRUE(readWorkbookSheet(path, u"Sheet1"_s, false, cells, failure)) << failure.description.toStdString();
    EXPECT_EQ(rowsOf(cells), (std::vector<QStringList>{{u"Name"_s, u"Qty"_s}, {u"A"_s, u"1"_s}}));
}

struct LoopCase {
    const char* name;
    qsizetype size; // bytes of the file, about
    x::Layout layout;
    bool fatListedAgain = false; // the FAT's first sector listed about once per sector of the file
    QString said;
};

// Chains that loop, in files the size of those seen: the walk ends at the first sector reached
// twice, having read no sector more than once, and the refusal names the file and the damage.
TEST(XlsFiles, ALoopingChainIsRefusedAfterOneWalkOverTheFile)
{
    const QString chains = u"its sector chains loop (sector "_s;
    const std::vector<LoopCase> cases{
        {"the workbook stream's chain leads back to its start, 452 KB", 452 * 1024, {.loopStream = true}, false, chains},
        {"the workbook stream's chain leads back to its start, 2.5 MB", 2560 * 1024, {.loopStream = true}, false, chains},
        {"the directory's chain leads to itself, 2.5 MB", 2560 * 1024, {.loopDirectory = true}, false, chains},
        {"the stream loops and the FAT lists its sector 900 times, 452 KB",
         452 * 1024,
         {.loopStream = true},
         true,
         u"its sector tables loop (sector "_s},
    };
    for (LoopCase c : cases) {
        SCOPED_TRACE(c.name);
        c.layout.padTo = c.size;
        c.layout.declaredSize = quint32(c.size + 512); // more than the chain holds before it loops
        if (c.fatListedAgain)
            c.layout.fatListed = quint32(c.size / 512 - 4);
        const QByteArray file = x::compoundFile(x::workbookStream({{"Sheet1", tenByEight()}}), c.layout);
        const qsizetype sectors = file.size() / 512 - 1;

        const CompoundStream s = compoundStream(file, {u"Workbook"_s});
        EXPECT_FALSE(s.found);
        EXPECT_TRUE(s.damage.startsWith(c.said)) << s.damage.toStdString();
        EXPECT_LE(s.sectorsRead, sectors);

        QTemporaryDir dir;
        const QString path = writeFile(dir, u"loop.xls"_s, file);
        SheetCells cells;
        WorkbookFailure failure;
        EXPECT_FALSE(readWorkbookSheet(path, u"Sheet1"_s, false, cells, failure));
        EXPECT_TRUE(failure.description.startsWith(u"The workbook "_s + path + u" is damaged: "_s + c.said))
            << failure.description.toStdString();
        EXPECT_TRUE(cells.empty());
    }
}

// A stream that says it is longer than the whole file is refused before any chain is walked.
TEST(XlsFiles, AStreamLongerThanTheFileIsRefusedUnwalked)
{
    const QByteArray file = x::compoundFile(x::workbookStream({{"Sheet1", tenByEight()}}), {.declaredSize = 0x7FFFFFF0});
    const CompoundStream s = compoundStream(file, {u"Workbook"_s});
    EXPECT_FALSE(s.found);
    EXPECT_EQ(s.damage, u"a stream is longer than the whole file (it is cut short)"_s);
    EXPECT_LE(s.sectorsRead, 1); // the directory's one sector
}

} // namespace
} // namespace hvn::sources
