// Each workbook case reads the values its file holds, loaded into fg1 as the wizard loads it;
// a damaged workbook is refused whole, naming the file and what is wrong with it.
#include "SourceTestSupport.h"
#include "support/QStringPrint.h"
#include "sources/common/FileGrid.h"
#include "sources/convert/OfficeConvert.h"
#include "sources/SourceLoading.h"
#include "sources/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;
using test::fixture;
using test::writeFile;

SourceOptions workbook(const QString& path, const QString& sheet, bool header)
{
    SourceOptions o;
    o.fileName = path;
    o.sheet = sheet;
    o.hasFieldNames = header;
    return o;
}

struct ValuesCase {
    const char* name;
    QString file;
    QString sheet;
    bool header;
    std::vector<QStringList> rows; // fg1 from row 0, the record numbers included
    int rowCount = 0;              // when fg1 has more rows than those given
};

TEST(WorkbookValues, EachCellReadsTheValueTheFileHolds)
{
    const QStringList valuesHeader{u"Record #"_s, u"Date"_s,  u"Colour"_s, u"Condition"_s, u"Duration"_s,
                                   u"Active"_s,   u"Limit"_s, u"Name"_s,   u"Serial"_s};
    const std::vector<ValuesCase> cases{
        {"xlsx: ISO dates, colour and condition sections, elapsed hours, booleans, formulas, inline "
         "text, the 1904 flag in single quotes, the table from row 3",
         fixture("values.xlsx"),
         u"Values"_s,
         true,
         {valuesHeader,
          {u"1"_s, u"03/15/2024"_s, u"1234.5"_s, u"150"_s, u"40:00:00"_s, u"True"_s, u"2000"_s, u"Ann (VIP)"_s,
           u"01/01/1904"_s},
          {u"2"_s, u"03/16/2024 14:30:00"_s, u"-2"_s, u"3.25"_s, u"36:00:00"_s, u"False"_s, u"1500.5"_s, u"Bob Ltd"_s,
           u"01/01/1905 12:00:00"_s}}},
        {"xlsx without the header row: the first row of the table is data",
         fixture("values.xlsx"),
         u"values"_s,
         false,
         {{u"Record #"_s, u"Field1"_s, u"Field2"_s, u"Field3"_s, u"Field4"_s, u"Field5"_s, u"Field6"_s, u"Field7"_s,
           u"Field8"_s},
          QStringList{u"1"_s} + valuesHeader.mid(1)},
         4},
        {"xls made only of formulas",
         fixture("formulas.xls"),
         u"Customers"_s,
         true,
         {{u"Record #"_s, u"Name"_s, u"Credit Limit"_s},
          {u"1"_s, u"Ann (VIP)"_s, u"2000"_s},
          {u"2"_s, u"Bob"_s, u"1500.5"_s},
          {u"3"_s, u"Cy"_s, u"True"_s},
          {u"4"_s, u"False"_s, u"True"_s}}},
        {"the same workbook as xlsx",
         fixture("formulas.xlsx"),
         u"Customers"_s,
         true,
         {{u"Record #"_s, u"Name"_s, u"Credit Limit"_s},
          {u"1"_s, u"Ann (VIP)"_s, u"2000"_s},
          {u"2"_s, u"Bob"_s, u"1500.5"_s},
          {u"3"_s, u"Cy"_s, u"True"_s},
          {u"4"_s, u"False"_s, u"True"_s}}},
        {"xlsx with inline strings, read directly",
         fixture("inline.xlsx"),
         u"Sheet1"_s,
         true,
         {{u"Record #"_s, u"Name"_s, u"Qty"_s}, {u"1"_s, u"Widget"_s, u"4"_s}}},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        core::Grid fg1 = emptyFileGrid();
        const LoadOutcome out = loadFileGrid(fg1, workbook(c.file, c.sheet, c.header), LoadCaller::Wizard, env.ctx);
        ASSERT_EQ(out.status, LoadStatus::Loaded) << env.prompter.texts().join(u'\n').toStdString();
        ASSERT_EQ(fg1.rows(), c.rowCount ? c.rowCount : int(c.rows.size()));
        for (int r = 0; r < int(c.rows.size()); ++r)
            EXPECT_EQ(fg1.rowTexts(r), c.rows[std::size_t(r)]);
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

// A 5.6 KB .xls whose one cell is IV65536 gives one cell, not the declared rectangle.
TEST(WorkbookValues, MemoryFollowsTheCellsTheSheetHolds)
{
    for (const char* name : {"sparse.xls", "sparse.xlsx"}) {
        SCOPED_TRACE(name);
        SheetCells cells;
        WorkbookFailure failure;
        ASSERT_TRUE(readWorkbookSheet(fixture(name), u"Sheet1"_s, false, cells, failure))
            << failure.description.toStdString();
        EXPECT_EQ(cells.cellCount(), 1u);
        ASSERT_EQ(cells.rows().size(), 1u);
        EXPECT_EQ(cells.rows()[0].number, 65535);
        EXPECT_EQ(cells.width(), 256);

        Env env;
        core::Grid fg1 = emptyFileGrid();
        ASSERT_EQ(loadFileGrid(fg1, workbook(fixture(name), u"Sheet1"_s, false), LoadCaller::Wizard, env.ctx).status,
                  LoadStatus::Loaded);
        ASSERT_EQ(fg1.rows(), 2);
        EXPECT_EQ(fg1.text(1, 256), u"7"_s);
    }
}

// Gaps before a row's last cell are bounded by the cells that hold a value: an honest sparse
// sheet reads, rows that each reach the last column with one cell are refused as too large
// before their empty cells add up to more than the bound.
TEST(WorkbookValues, EmptyCellsBeforeARowsLastAreBoundedByItsCells)
{
    SheetCells sparse;
    for (int r = 0; r < 100000; ++r) {
        sparse.set(r, 0, std::string_view("a"));
        sparse.set(r, 25, std::string_view("z"));
    }
    EXPECT_EQ(sparse.cellCount(), 200000u);

    SheetCells wide;
    int refusedAt = -1;
    QString said;
    try {
        for (int r = 0; r < 20000; ++r)
            wide.set(r, 16383, std::string_view("1"));
    } catch (const SheetTooLarge& e) {
        refusedAt = int(wide.rows().size());
        said = e.what;
    }
    const std::size_t allowed = kMaxPadding + kPaddingPerCell * (std::size_t(refusedAt) + 1);
    EXPECT_EQ(refusedAt, int(allowed / 16383)) << said.toStdString();
    EXPECT_TRUE(said.startsWith(u"its rows would hold more than "_s)) << said.toStdString();
    EXPECT_TRUE(said.endsWith(u"reaches column XFD)"_s)) << said.toStdString();
}

// Cells in any order, as some writers save them: a row before the one being filled, a cell
// written again, a cell before others of its row; each row reads as the sheet holds it, the rows
// in order, and cells count once.
TEST(WorkbookValues, CellsInAnyOrderReadAsTheSheetHoldsThem)
{
    SheetCells cells;
    cells.set(4, 1, std::string_view("b5"));
    cells.set(4, 3, std::string_view("d5"));
    cells.set(1, 0, std::string_view("a2")); // a row before the one being filled
    cells.set(9, 2, std::string_view("c10"));
    cells.set(4, 0, std::string_view("a5"));       // a packed row, a cell before its others
    cells.set(4, 3, std::string_view("D5 again")); // written again, longer
    cells.set(1, 0, std::string_view("A2"));
    cells.set(9, 1, QStringLiteral("Ünïcode"));
    EXPECT_EQ(cells.at(4, 3), "D5 again");
    EXPECT_EQ(std::string(cells.at(9, 1)), u"Ünïcode"_s.toStdString());
    EXPECT_EQ(cells.at(9, 0), "");
    EXPECT_EQ(cells.at(2, 0), "");
    EXPECT_EQ(cells.cellCount(), 6u);
    EXPECT_EQ(cells.width(), 4);
    ASSERT_EQ(cells.rows().size(), 3u);
    EXPECT_EQ(cells.rows()[0].number, 1);
    EXPECT_EQ(cells.texts(0), QStringList({u"A2"_s, {}, {}, {}}));
    EXPECT_EQ(cells.texts(1), QStringList({u"a5"_s, u"b5"_s, {}, u"D5 again"_s}));
    EXPECT_EQ(cells.texts(2), QStringList({{}, u"Ünïcode"_s, u"c10"_s, {}}));
    cells.set(12, 0, std::string_view("after reading")); // rows go on after a reader packed them
    cells.dropFirstRow();
    const std::vector<SheetCells::Row> rows = cells.takeRows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].number, 12);
    EXPECT_EQ(core::gridrow::RowView(rows[2].cells.block()).cell(0), "after reading");
    EXPECT_TRUE(cells.empty());
}

// A sheet's cells are counted with the rest of the load against one budget: 40 MB of cells are
// refused under a budget of 36 MB once past it, before the cell that passes it is kept, saying
// what each kind took; the same cells citing one shared text cost their citations alone, each
// a reference to that one copy.
TEST(WorkbookValues, ASheetsCellsAreCountedInTheLoadsBudget)
{
    const std::string text(1000, 'x');
    const std::uint64_t budget = std::uint64_t(36) << 20;
    const auto load = std::make_shared<LoadBudget>(budget);
    load->keep(LoadBudget::Strings, 1000);
    SheetCells copied;
    copied.useBudget(load);
    QString said;
    try {
        for (int i = 0; i < 40000; ++i)
            copied.set(i / 10, i % 10, text);
    } catch (const SheetTooLarge& e) {
        said = e.what;
    }
    EXPECT_LE(load->kept(), budget);
    EXPECT_GT(load->kept() + 1024, budget); // a cell costs its text, its end and a tenth of its row
    EXPECT_LT(copied.cellCount(), 40000u);
    EXPECT_TRUE(said.startsWith(u"what it keeps would take more than the 36.0 MB a load may keep (its cells 36.0 MB, "
                                u"its shared strings 1 KB) ("_s))
        << said.toStdString();
    EXPECT_TRUE(said.endsWith(u"cells read, to row %1)"_s.arg(copied.cellCount() / 10 + 1))) << said.toStdString();

    const QByteArray one(1000, 'x');
    SheetCells cited;
    cited.useBudget(std::make_shared<LoadBudget>(budget));
    for (int i = 0; i < 40000; ++i)
        cited.cite(i / 10, i % 10, one);
    EXPECT_EQ(cited.cellCount(), 40000u);
    EXPECT_EQ(cited.at(3999, 9), text);
    EXPECT_EQ(cited.texts(3999).back(), QString::fromStdString(text));
    ASSERT_NE(cited.rows()[3999].cells.cited(), nullptr);
    EXPECT_EQ(cited.rows()[3999].cells.cited()->back().second.constData(), one.constData()); // no copy
}

struct DamageCase {
    const char* name;
    std::function<QString(const QTemporaryDir&)> make; // the file to load
    QString sheet;
    QString said; // in the message besides the file's name
};

// A byte changed in the middle of a record header: that record's length.
QByteArray lengthChanged(QByteArray xls, const QByteArray& header, int by)
{
    const qsizetype at = xls.indexOf(header);
    EXPECT_GE(at, 0);
    xls[at + 2] = char(quint8(xls[at + 2]) + by);
    return xls;
}

TEST(WorkbookValues, ADamagedWorkbookIsRefusedWholeNamingTheFileAndTheDamage)
{
    const QString profiles = QStringLiteral(HVN_FIXTURES_DIR "/excel/profiles.xls");
    const std::vector<DamageCase> cases{
        {"xlsx whose sheet XML is cut short", [](const QTemporaryDir&) { return fixture("cut_sheet.xlsx"); }, u"Sheet1"_s,
         u"is damaged: its part xl/worksheets/sheet1.xml is cut short"_s},
        {"xlsx without its sheet part", [](const QTemporaryDir&) { return fixture("no_sheet_part.xlsx"); }, u"Sheet1"_s,
         u"is damaged: the part of its sheet \"Sheet1\" (xl/worksheets/sheet1.xml) is missing"_s},
        {"xlsx cut to its first 2,000 bytes",
         [](const QTemporaryDir& d) {
        return writeFile(d, u"first3000.xlsx"_s, test::bytesOfFile(fixture("values.xlsx")).left(2000));
         },
         u"Values"_s, u"is damaged: its zip directory cannot be read"_s},
        {"xlsx whose part declares 4 GB (a fuzz finding)",
         [](const QTemporaryDir&) { return fixture("fuzz/workbook-declared-4gb.xlsx"); }, u"Sheet1"_s,
         u"is damaged: a part declares a size its packed bytes cannot hold"_s},
        {"xlsx whose part's own header declares a huge size (a fuzz finding)",
         [](const QTemporaryDir&) { return fixture("fuzz/workbook-local-header-huge.xlsx"); }, u"Sheet1"_s,
         u"is damaged: "_s},
        {"xlsx whose part declares more packed bytes than the file holds (a fuzz finding)",
         [](const QTemporaryDir&) { return fixture("fuzz/workbook-packed-size-huge.xlsx"); }, u"Sheet1"_s,
         u"is damaged: a part declares more bytes than the file holds"_s},
        {"xls with a number record one byte longer",
         [&profiles](const QTemporaryDir& d) {
        return writeFile(d, u"longer.xls"_s,
                         lengthChanged(test::bytesOfFile(profiles), QByteArray("\x03\x02\x0e\x00", 4), 1));
         },
         u"AXISDATUMLEVELS"_s, u"is damaged: "_s},
        {"xls with a number record one byte shorter",
         [&profiles](const QTemporaryDir& d) {
        return writeFile(d, u"shorter.xls"_s,
                         lengthChanged(test::bytesOfFile(profiles), QByteArray("\x03\x02\x0e\x00", 4), -1));
         },
         u"AXISDATUMLEVELS"_s, u"is damaged: "_s},
        {"xls cut short",
         [&profiles](const QTemporaryDir& d) { return writeFile(d, u"cut.xls"_s, test::bytesOfFile(profiles).left(9000)); },
         u"AXISDATUMLEVELS"_s, u"is damaged: "_s},
        };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = c.make(dir);
        Env env;
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
        for (bool header : {true, false}) {
            env.prompter.reset();
            const LoadOutcome out = loadFileGrid(fg1, workbook(path, c.sheet, header), LoadCaller::Wizard, env.ctx);
            EXPECT_EQ(out.status, LoadStatus::Failed);
            EXPECT_EQ(fg1.text(1, 1), u"kept"_s); // nothing of the damaged file
            ASSERT_EQ(env.prompter.asked().size(), 1u);
            const QString said = env.prompter.asked().front().text;
            EXPECT_TRUE(said.contains(path + u" "_s + c.said)) << said.toStdString();
        }
        const WorkbookSheets list = listWorkbookSheets(path);
        if (!list.ok) {
            EXPECT_TRUE(list.failure.description.contains(u"is damaged"_s)) << list.failure.description.toStdString();
        }
    }
}

// Tab-separated text saved under an .xls name is no workbook, and the message says so.
TEST(WorkbookValues, TextUnderAnXlsNameIsRefusedAsText)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, u"export.xls"_s, "Name\tAmount\r\nAnn, Baker\t1,000.00\r\n");
    Env env;
    core::Grid fg1 = emptyFileGrid();
    EXPECT_EQ(loadFileGrid(fg1, workbook(path, u"export"_s, true), LoadCaller::Wizard, env.ctx).status, LoadStatus::Failed);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(
        env.prompter.asked().front().text.contains(u"The file "_s + path + u" is not an Excel workbook: it holds text."_s))
        << env.prompter.asked().front().text.toStdString();
    const WorkbookSheets list = listWorkbookSheets(path);
    EXPECT_FALSE(list.ok);
}

bool gone(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray s = stat.readAll();
    return s.mid(s.lastIndexOf(')') + 2, 1) == "Z"; // ended, waiting to be reaped
}

// The time limit ends the converter's worker too, not only the program it started through.
TEST(WorkbookConvert, TheTimeLimitEndsTheWholeConverter)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(u"bin"_s);
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString pidFile = dir.filePath(u"worker.pid"_s);
    const QString script = writeFile(dir, u"bin/soffice"_s,
                                     "#!/bin/sh\n/bin/sleep 300 &\necho $! > \"" + pidFile.toUtf8() + "\"\nwait\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString book = writeFile(dir, u"slow.xlsb"_s, "not really a workbook");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
    WorkbookFailure failure;
    const std::optional<QString> copy = convertToXlsx(book, failure, 1500);
    qputenv("PATH", path);
    EXPECT_FALSE(copy.has_value());
    EXPECT_TRUE(failure.description.contains(u"slow.xlsb: no answer within 1 seconds"_s))
        << failure.description.toStdString();
    const pid_t worker = pid_t(test::bytesOfFile(pidFile).trimmed().toLong());
    ASSERT_GT(worker, 0);
    for (int i = 0; i < 50 && !gone(worker); ++i)
        QThread::msleep(100);
    EXPECT_TRUE(gone(worker));
    if (!gone(worker))
        ::kill(worker, SIGKILL);
}

} // namespace
} // namespace hvn::sources
