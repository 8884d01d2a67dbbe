/*
 * Checks how cells of Excel workbooks become text in the grid, and what the user is told when a
 * workbook cannot be read. The SerialText tests call serialText and numberText directly, with no
 * file. The workbook tests build SourceOptions with workbookOptions, load them into a grid and
 * compare its rows. An Env carries the load's context and records the messages asked of the user,
 * so a test can also check their number and wording. Row 0 of a loaded grid holds field names and
 * column 0 the record numbers, which shifts sheet cells by one column, and by one row too when no
 * header is read.
 */
#include "SourceTestSupport.h"
#include "support/QStringPrint.h"
#include "sources/ExcelLoader.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "sources/Workbook.h"
#include "core/Numbers.h"

#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;
using test::fixture;

// HVN_FIXTURES_DIR has to be a string literal: the compiler joins it to "/excel/" before
// QStringLiteral sees it. A variable there would not build.
QString outside(const char* name)
{
    return QStringLiteral(HVN_FIXTURES_DIR "/excel/") + QString::fromUtf8(name);
}

// Fields not set here keep their defaults; a test that needs another one, such as resaveWorkbook,
// sets it on the returned copy before loading.
SourceOptions workbookOptions(const QString& path, const QString& sheet, bool header)
{
    SourceOptions o;
    o.fileName = path;
    o.sheet = sheet;
    o.hasFieldNames = header;
    return o;
}

// Loads as the wizard does, with blank-row removal and keys.
core::Grid loadWorkbook(const SourceOptions& o, Env& env)
{
    core::Grid fg1 = emptyFileGrid();
    const LoadOutcome out = loadFileGrid(fg1, o, LoadCaller::Wizard, env.ctx);
    // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
    // function that returns a grid. After a failed load the caller still gets fg1, so callers
    // check rows() before reading cells where the row count matters.
    EXPECT_EQ(out.status, LoadStatus::Loaded) << env.prompter.texts().join(u'\n').toStdString();
    return fg1;
}

TEST(SerialText, DatesAndTimesFollowTheNumberFormat)
{
    // Day zero of the two date systems. 1899-12-30 plus 44927 days is 2023-01-01. The 1904 system
    // counts from 1904-01-01 itself, so there serial 0 is a real date.
    const QDate d1900(1899, 12, 30), d1904(1904, 1, 1);
    struct Case {
        std::size_t id;
        const char* code;
        double serial;
        QDate zero;
        const char16_t* text;
    };
    // The format decides whether a serial reads as a date, a time or a number, not how the date is
    // laid out: 2741 under dd/mm/yyyy is 3 July 1907 and still reads 07/03/1907, month first.
    // Serials below 60 need a day more than plain addition gives: 1899-12-30 plus 59 is 27
    // February, yet the sheet shows 02/28/1900. From 61 on, plain addition is right, as 61 gives 1
    // March. The last case lies under a tenth of a millisecond before midnight, so rounding its
    // time must carry into the date.
    const std::vector<Case> cases{
        {14, "", 44927, d1900, u"01/01/2023"},
        {0, "General", 44927, d1900, u"44927"},
        {164, "dd/mm/yyyy", 2741, d1900, u"07/03/1907"},
        {164, "h:mm", 0.5, d1900, u"12:00:00"},
        {164, "yyyy\\-mm\\-dd hh:mm", 44927.75, d1900, u"01/01/2023 18:00:00"},
        {164, "yyyy-mm-dd hh:mm", 44927.0, d1900, u"01/01/2023"}, // midnight: the date alone
        {164, "[$-409]d\\-mmm\\-yy;@", 44958, d1900, u"02/01/2023"},
        {164, "\"Day\" 0.00", 3, d1900, u"3"},                 // letters in quotes are text
        {164, "[Red]0.00", 3, d1900, u"3"},                    // a colour is not a date
        {164, "[h]:mm", 1.5, d1900, u"36:00:00"},              // elapsed hours
        {164, "[Magenta]0.00", 1234.5, d1900, u"1234.5"},      // a colour named with an m
        {164, "[>100]0.0;[Blue]0.00", 44927, d1900, u"44927"}, // a condition
        {164, "[mm]:ss", 0.5, d1900, u"12:00:00"},             // elapsed minutes
        {164, "0.0%", 0.125, d1900, u"0.125"},
        {14, "", 0, d1904, u"01/01/1904"},
        {14, "", 1, d1904, u"01/02/1904"},
        {14, "", 59, d1900, u"02/28/1900"},
        {14, "", 1, d1900, u"01/01/1900"},
        {14, "", 0, d1900, u"01/00/1900"},  // days that never were,
        {14, "", 60, d1900, u"02/29/1900"}, // as the sheet shows them
        {14, "", 61, d1900, u"03/01/1900"},
        {22, "", 60.5, d1900, u"02/29/1900 12:00:00"},
        {164, "h:mm", 0, d1900, u"00:00:00"},            // a time of day 0 is midnight
        {22, "", 44927.999999999, d1900, u"01/02/2023"}, // rounds to the next day
    };
    for (const Case& c : cases) {
        // to_string keeps six decimals, so the case 44927.999999999 is traced as 44928.000000.
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.serial));
        EXPECT_EQ(serialText(c.serial, serialShape(c.id, c.code), c.zero), QString::fromUtf16(c.text));
    }
    // The sum is 0.30000000000000004 as a double; the text must drop that binary noise. Negative
    // zero must lose its sign, and whole numbers take no decimal point.
    EXPECT_EQ(numberText(0.1 + 0.2), u"0.3"_s);
    EXPECT_EQ(numberText(-0.0), u"0"_s);
    EXPECT_EQ(numberText(1234567.891), u"1234567.891"_s);
    EXPECT_EQ(numberText(100), u"100"_s);
}

// The two 1900 days that never were are written as the locale writes a date, as every other date.
TEST(SerialText, TheDaysThatNeverWereTakeTheLocalesForm)
{
    const QDate d1900(1899, 12, 30);
    // The locales differ in order as well as in separators: fr_CA puts the year first. Swapping
    // the separators of a fixed pattern would therefore not pass.
    const std::vector<std::tuple<const char*, QString, QString>> cases{
        {"en_GB", u"00/01/1900"_s, u"29/02/1900 12:00:00"_s},
        {"de_DE", u"00.01.1900"_s, u"29.02.1900 12:00:00"_s},
        {"fr_CA", u"1900-01-00"_s, u"1900-02-29 12:00:00"_s},
    };
    for (const auto& [locale, dayZero, leapDay] : cases) {
        SCOPED_TRACE(locale);
        // Declared inside the loop so that it lives for one locale's checks; serialText takes no
        // locale argument and has to pick up the one in force.
        const core::RegionalScope scope{QLocale(QString::fromLatin1(locale))};
        EXPECT_EQ(serialText(0, serialShape(14, ""), d1900), dayZero);
        EXPECT_EQ(serialText(60.5, serialShape(22, ""), d1900), leapDay);
        // Serial 61 is a day QDate can hold, so formatDate can supply the expected text. The two
        // days above are not valid QDates, which is why their texts are written out in the cases.
        EXPECT_EQ(serialText(61, serialShape(14, ""), d1900), core::formatDate(QDate(1900, 3, 1)));
    }
}

// The same file is read through the sheet list, with a header and without one, to show how the
// header choice moves the rows.
TEST(ExcelXls, ReadsTheNamedSheetWithAndWithoutHeader)
{
    const QString path = outside("profiles.xls");
    const WorkbookSheets list = listWorkbookSheets(path);
    ASSERT_TRUE(list.ok) << list.failure.description.toStdString();
    EXPECT_EQ(list.sheets, (QStringList{u"PROFILEDEF"_s, u"AXISDEF"_s, u"TRAVERSALCHAINAGE"_s, u"AXISDATUMLEVELS"_s,
                                        u"PROFILELEVELS"_s}));
    EXPECT_FALSE(list.excel95);

    Env env;
    core::Grid g = loadWorkbook(workbookOptions(path, u"AXISDATUMLEVELS"_s, true), env);
    ASSERT_EQ(g.rows(), 15);
    // The first sheet column has no name in the header row, and its field name stays empty here.
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Record #"_s, QString(), u"i"_s, u"d"_s}));
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"P8.2"_s, u"265.21206"_s, u"266.80039"_s}));
    EXPECT_EQ(g.rowTexts(3), (QStringList{u"3"_s, u"P8.4"_s, u"265.18706"_s, u"266.77539"_s}));
    // A column's key is its field name, so columns can be found by the header text.
    EXPECT_EQ(g.colKey(2), u"i"_s);

    // Letter case of the name does not matter; without a header the first sheet row is data.
    g = loadWorkbook(workbookOptions(path, u"profilelevels"_s, false), env);
    // The row of made-up field names plus 15 sheet rows. With a header the first of those rows
    // would have become row 0 instead.
    ASSERT_EQ(g.rows(), 16);
    // As wide as the columns that hold values; the declared size does not count.
    EXPECT_EQ(g.cols(), 31);
    // Numbering starts at the first sheet column, since column 0 holds the record numbers: 31
    // columns give Field1 to Field30.
    EXPECT_EQ(g.text(0, 1), u"Field1"_s);
    EXPECT_EQ(g.text(0, 30), u"Field30"_s);
    EXPECT_EQ(g.text(1, 2), u"Quergefälle"_s);
    EXPECT_EQ(g.text(11, 2), u"0.023399"_s);
    EXPECT_EQ(g.text(11, 3), u"265.27082"_s); // formulas give the results the file keeps
    // Fifteen significant digits, the longest number text expected here.
    EXPECT_EQ(g.text(11, 4), u"265.194773246819"_s);
    EXPECT_EQ(g.text(11, 27), u"270.65"_s);
    EXPECT_EQ(g.text(15, 0), u"15"_s);
}

// The grid starts with an old row so that the test can tell a grid left alone from one that was
// cleared or partly filled.
TEST(ExcelXls, ASheetThatIsNotThereKeepsTheGridAndSaysWhich)
{
    Env env;
    core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
    const LoadOutcome out = loadFileGrid(fg1, workbookOptions(outside("profiles.xls"), u"Sheet9"_s, true),
                                         LoadCaller::Wizard, env.ctx);
    EXPECT_EQ(out.status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    // ASSERT, because front() on an empty list is undefined.
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    EXPECT_EQ(m.title, u"Error in frmVizad: Function LoadExcelFile2"_s);
    EXPECT_TRUE(m.text.contains(u"profiles.xls"_s) && m.text.contains(u"\"Sheet9\""_s)) << m.text.toStdString();
    EXPECT_TRUE(m.text.endsWith(u"\r\r(Error #9)"_s));
}

// One sheet with mixed kinds of cells, read with and without its header, then a workbook that uses
// the 1904 date system.
TEST(ExcelXlsx, ReadsNumbersDatesAndEmptyCells)
{
    const QString path = fixture("kinds.xlsx");
    Env env;
    core::Grid g = loadWorkbook(workbookOptions(path, u"Invoices"_s, true), env);
    ASSERT_EQ(g.rows(), 3);
    // Field names are adjusted when read as a header: the cell holding Ref# becomes "Ref.", and
    // the empty eighth one becomes F8, its position. The load without a header below shows the raw
    // cells.
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Record #"_s, u"Ref."_s, u"Date"_s, u"Amount"_s, u"Note"_s, u"Paid"_s, u"Time"_s,
                                          u"Stamp"_s, u"F8"_s, u"Total"_s, u"Rate"_s}));
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"INV1"_s, u"01/01/2023"_s, u"12.5"_s, QString(), u"True"_s, u"12:00:00"_s,
                                          u"01/01/2023 18:00:00"_s, QString(), u"25"_s, u"3"_s}));
    // Cells without a value give empty texts and keep their column, so the values after them do
    // not slide left.
    EXPECT_EQ(g.rowTexts(2), (QStringList{u"2"_s, u"INV2"_s, u"02/01/2023"_s, u"0.3"_s, u"text"_s, u"False"_s, QString(),
                                          u"1234567.891"_s, u"x"_s, u"0.6"_s, u"0"_s}));

    // Without a header the field names row is data as the workbook holds it.
    g = loadWorkbook(workbookOptions(path, u"invoices"_s, false), env);
    // One row more than before: the made-up names take row 0 and push the sheet's own header row
    // down to row 1 as data.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.text(0, 1), u"Field1"_s);
    EXPECT_EQ(g.text(0, 10), u"Field10"_s);
    EXPECT_EQ(g.rowTexts(1).mid(0, 3), (QStringList{u"1"_s, u"Ref#"_s, u"Date"_s}));
    EXPECT_EQ(g.text(1, 8), QString());
    EXPECT_EQ(g.text(3, 2), u"02/01/2023"_s);

    g = loadWorkbook(workbookOptions(fixture("dates1904.xlsx"), u"Sheet1"_s, false), env);
    // Counted from 1904-01-01, the third date lies 366.5 days on, as 1904 is a leap year. Counted
    // from 1899-12-30 the same serials would land about four years too early.
    EXPECT_EQ(g.text(1, 1), u"01/01/1904"_s);
    EXPECT_EQ(g.text(2, 1), u"01/02/1904"_s);
    EXPECT_EQ(g.text(3, 1), u"01/01/1905 12:00:00"_s);
}

// An empty sheet is a successful load without data, not a failure: the status is Loaded and no
// message is asked, with or without a header.
TEST(ExcelXlsx, AnEmptySheetShowsNothing)
{
    Env env;
    core::Grid fg1 = emptyFileGrid();
    for (bool header : {true, false}) {
        const LoadOutcome out = loadFileGrid(fg1, workbookOptions(outside("sample.xlsx"), u"Sheet1"_s, header),
                                             LoadCaller::Wizard, env.ctx);
        EXPECT_EQ(out.status, LoadStatus::Loaded);
        EXPECT_FALSE(fileGridHasData(fg1));
    }
    EXPECT_TRUE(env.prompter.asked().empty());
}

// Calls the loader itself instead of loadFileGrid, with an empty sheet name, and checks that the
// loader reports the error on its own.
TEST(ExcelXlsx, NoSheetChosenIsAnErrorNamingTheFile)
{
    Env env;
    const LoadResult r = LoadFileExcel2007(workbookOptions(fixture("kinds.xlsx"), QString(), true), true, env.ctx);
    EXPECT_EQ(r.status, LoadStatus::Failed);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadFileExcel2007"_s);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(u"Line: 3 No sheet is chosen for the workbook "_s));
}

// Without LibreOffice on the path: the re-save is reported once and the workbook read as it is;
// a workbook only LibreOffice reads (a BIFF4 workbook of several sheets) names the package to
// install.
TEST(ExcelWithoutLibreOffice, ResaveIsSkippedAndAConvertedWorkbookNamesThePackage)
{
    const QByteArray path = qgetenv("PATH");
    // A folder that does not exist, so looking up a program by name on PATH finds nothing. The
    // setting belongs to the whole process, hence the saved copy to put back.
    qputenv("PATH", "/nonexistent");
    Env env;
    SourceOptions o = workbookOptions(outside("profiles.xls"), u"AXISDEF"_s, true);
    o.resaveWorkbook = true;
    // loadWorkbook also expects the status Loaded, so the message below comes with a load that
    // went on to succeed.
    core::Grid g = loadWorkbook(o, env);
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"P8.2"_s, u"1"_s, u"100"_s}));
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked()[0].title, u"Error in frmVizad: Function Save_ExcelFile"_s);
    EXPECT_TRUE(env.prompter.asked()[0].text.contains(u"libreoffice-calc-nogui"_s));

    // Clears the message about the re-save, so that the count of one below belongs to the second
    // load.
    env.prompter.reset();
    core::Grid fg1 = emptyFileGrid();
    const LoadOutcome out = loadFileGrid(fg1, workbookOptions(fixture("excel4_workbook.xls"), u"Sheet1"_s, true),
                                         LoadCaller::Wizard, env.ctx);
    qputenv("PATH", path);
    EXPECT_EQ(out.status, LoadStatus::Failed);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked()[0].title, u"Error in frmVizad: Function LoadExcelFile2"_s);
    EXPECT_TRUE(env.prompter.asked()[0].text.contains(u"excel4_workbook.xls. Install the package libreoffice-calc-nogui"_s))
        << env.prompter.asked()[0].text.toStdString();
    EXPECT_TRUE(env.prompter.asked()[0].text.endsWith(u"(Error #429)"_s));
}

// Real files of other programs: Excel 4 worksheets and .xlsb are read directly like the rest,
// with no LibreOffice on the path.
TEST(ExcelWithoutLibreOffice, OlderAndBinaryWorkbooksReadDirectly)
{
    // Has to be a named object: it lives to the end of the test and covers each load below, where
    // an unnamed temporary would be gone after this line.
    const test::WithoutOfficeSuite noOfficeSuite;
    Env env;
    const QString formate = outside("Formate.xls");
    const WorkbookSheets list = listWorkbookSheets(formate);
    ASSERT_TRUE(list.ok) << list.failure.description.toStdString();
    EXPECT_EQ(list.sheets, (QStringList{u"Blätt1"_s, u"ÖÄÜ"_s, u"Blätt3"_s, u"Formate"_s}));

    core::Grid g = loadWorkbook(workbookOptions(formate, u"Blätt1"_s, false), env);
    ASSERT_EQ(g.rows(), 11);
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"Huber"_s, u"07/03/1907"_s}));
    EXPECT_EQ(g.rowTexts(3), (QStringList{u"3"_s, u"Öcker"_s, u"05/03/1988"_s}));
    // A time cell without a date reads as the time alone, to the second.
    EXPECT_EQ(g.rowTexts(6), (QStringList{u"6"_s, u"Abends"_s, u"17:47:13"_s}));
    EXPECT_EQ(g.rowTexts(9), (QStringList{u"9"_s, u"viel"_s, u"1000.3"_s}));
    g = loadWorkbook(workbookOptions(formate, u"Blätt3"_s, true), env);
    // The first row is numeric, yet with a header chosen its 100 becomes the field name, and
    // record 11 holds the twelfth sheet row.
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Record #"_s, u"100"_s}));
    EXPECT_EQ(g.rowTexts(11), (QStringList{u"11"_s, u"1200"_s}));

    const QString biff4 = outside("biff4_no_format_no_window2.xls");
    g = loadWorkbook(workbookOptions(biff4, u"Sheet1"_s, true), env);
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Record #"_s, u"ID"_s, u"TOTAL"_s, u"MAIN"_s, u"SUB"_s}));
    // Short rows are filled with empty texts up to the sheet's width, so rowTexts gives five
    // entries for these rows as for the header.
    EXPECT_EQ(g.rowTexts(4), (QStringList{u"4"_s, u"D"_s, u"GIFT VOUCHER"_s, QString(), QString()}));
    EXPECT_EQ(g.rowTexts(5), (QStringList{u"5"_s, u"E"_s, QString(), QString(), QString()}));
    g = loadWorkbook(workbookOptions(biff4, u"Sheet1"_s, false), env);
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"ID"_s, u"TOTAL"_s, u"MAIN"_s, u"SUB"_s}));

    g = loadWorkbook(workbookOptions(fixture("inline.xlsx"), u"Sheet1"_s, true), env);
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Record #"_s, u"Name"_s, u"Qty"_s}));
    EXPECT_EQ(g.rowTexts(1), (QStringList{u"1"_s, u"Widget"_s, u"4"_s}));

    const QString xlsb = outside("sample.xlsb");
    for (bool header : {false, true}) {
        g = loadWorkbook(workbookOptions(xlsb, u"Sheet1"_s, header), env);
        // The first sheet row is row 0 when it serves as the header and row 1 when it is data. The
        // date must read the same in both places, so a field name gets the same date text as a
        // cell.
        const int row = header ? 0 : 1;
        EXPECT_EQ(g.text(row, 1), u"01/12/2013"_s);
    }
    // Env is shared by the loads above and not reset between them, so this covers the whole test:
    // no load asked the user anything.
    EXPECT_TRUE(env.prompter.asked().empty());
}

} // namespace
} // namespace hvn::sources
