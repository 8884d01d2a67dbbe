// .xlsx packages made here: each cell reads as the file holds it (inline strings, the _xHHHH_
// escape, line ends, empty shared-string cells, UTF-16 and Latin-1 parts, zip64 sizes), and a
// hostile package (a gigabyte cell, a gigabyte of blanks, nesting millions deep) is refused
// naming the file and the damage after unpacking no more than a few megabytes of it.
#include "SourceTestSupport.h"
#include "support/QStringPrint.h"
#include "support/ZipWriter.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "sources/packages/XlsxReader.h"
#include "sources/packages/XlsxStream.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using hvn::test::xlsxOf;
using hvn::test::XlsxParts;

// The head leaves sheetData open and the tail closes it, so rows can go between them directly or
// as a repeated middle piece. The encoding="UTF-8" here is the exact text utf16() searches for;
// spelled otherwise, its replacement would silently change nothing.
const QByteArray kSheetHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";

QByteArray sheetOf(const QByteArray& rows)
{
    return kSheetHead + rows + kSheetTail;
}

// Cells point into these items by position from 0: a cell of type s with the value 0 reads the
// first si element.
QByteArray stringsOf(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         + items + "</sst>";
}

// The text goes into the XML as given, without escaping. That lets cases pass &#13; or raw line
// ends, but a bare < or & would break the part.
QByteArray inlineCell(const char* ref, const QByteArray& text)
{
    return "<c r=\"" + QByteArray(ref) + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

// The part's XML in UTF-16, as its declaration says, with or without a byte-order mark.
QByteArray utf16(const QByteArray& xml, QStringConverter::Encoding e, bool bom)
{
    // The input must be valid UTF-8, since it is decoded before being encoded again. The
    // declaration is changed first so that it agrees with the bytes; without a byte-order mark it
    // is all that names the encoding. In little-endian the closing > becomes 3E 00, which is how
    // such a part ends in a NUL byte.
    QByteArray declared = xml;
    declared.replace("encoding=\"UTF-8\"", "encoding=\"UTF-16\"");
    QStringEncoder to(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return to.encode(QString::fromUtf8(declared));
}

QString writePackageFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open is reported but does not stop the helper, so the path comes back either way.
    // The file is closed, and its buffer written out, when f goes out of scope at the return,
    // before the caller reads it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

struct CellCase {
    const char* name;
    // Filled by position in most cases: the sheet's XML, a piece to repeat, how often, what
    // follows it, the shared strings, then the flags for zip64 sizes and for stored parts.
    XlsxParts parts;
    std::vector<QStringList> rows; // the sheet's rows, from its first
};

TEST(XlsxPackage, EachCellReadsAsTheFileHoldsIt)
{
    // The literal is split after \x9f because a hex escape takes every hex digit that follows, and
    // the e of the word would be read as one. The same split is needed in the shared string below.
    const QByteArray twoCells = "<row r=\"1\">"
                              + inlineCell("A1", "Gr\xc3\xb6\xc3\x9f"
                                                 "e")
                              + "<c r=\"B1\" t=\"s\"><v>0</v></c></row>";
    const QByteArray twoStrings = stringsOf("<si><t>Stra\xc3\x9f"
                                            "e_x000D_</t></si>");
    // The second text ends in a real CR, decoded from _x000D_, so each encoding case also checks
    // that the escape works in shared strings.
    const QStringList twoTexts{u"Größe"_s, u"Straße\r"_s};
    // Exactly the limit, which must still be accepted; the hostile cases go over it with 40,000.
    const QByteArray longest(32767, 'y');
    // Decoded text is not scanned again: _x005F_x000D_ gives an underscore followed by the plain
    // x000D_. The halves D83D and DE00 join into one emoji, while a lone D83D or the two-digit
    // _x12_ stays as written. In rich text the runs join to "ab", and the phonetic rPh text and
    // the stray value are left out. The last case repeats a row of just over 3,000 bytes 1,000
    // times; its rows and cells carry no references, so their order alone places them.
    const std::vector<CellCase> cases{
        {"an inline string that also holds a value reads its text alone",
         {sheetOf(
             "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><v>1.0</v><is><t>1.</t></is></c>"
             "<c r=\"B1\" t=\"inlineStr\"><is><r><t>a</t></r><r><rPr><b/></rPr><t>b</t></r><rPh><t>x</t></rPh></is><v>9</v></c></row>")},
         {{u"1."_s, u"ab"_s}}},
        {"the _xHHHH_ escape is the character it stands for, _x005F_ the underscore",
         {sheetOf("<row r=\"1\">" + inlineCell("A1", "a_x000D_b") + inlineCell("B1", "_x005F_x000D_")
                  + inlineCell("C1", "_x00e9__x0041_") + inlineCell("D1", "_xD83D__xDE00_")
                  + inlineCell("E1", "_xD83D_ _x12_")
                  + "<c r=\"F1\" t=\"str\"><f>G1</f><v>x_x000A_y</v></c><c r=\"G1\" t=\"s\"><v>0</v></c></row>"),
          {},
          0,
          {},
          stringsOf("<si><t>Tab_x0009_</t></si>")},
         {{u"a\rb"_s, u"_x000D_"_s, u"éA"_s, u"😀"_s, u"_xD83D_ _x12_"_s, u"x\ny"_s, u"Tab\t"_s}}},
        {"a line end written CR LF or CR reads LF; written &#13; it stays CR",
         {sheetOf("<row r=\"1\">" + inlineCell("A1", "a\r\nb") + inlineCell("B1", "c\rd") + inlineCell("C1", "e&#13;&#10;f")
                  + "</row>")},
         {{u"a\nb"_s, u"c\nd"_s, u"e\r\nf"_s}}},
        {"a shared-string cell whose value is empty is an empty cell",
         {sheetOf(
              "<row r=\"1\"><c r=\"A1\" t=\"s\"><v/></c><c r=\"B1\" t=\"s\"><v></v></c><c r=\"C1\" t=\"s\"><v>0</v></c></row>"),
          {},
          0,
          {},
          stringsOf("<si><t>kept</t></si>")},
         {{QString(), QString(), u"kept"_s}}},
        {"a cell of 32,767 characters, the most a cell holds",
         {sheetOf("<row r=\"1\">" + inlineCell("A1", longest) + "</row>")},
         {{QString::fromLatin1(longest)}}},
        {"parts in UTF-16 little-endian with a byte-order mark",
         {utf16(sheetOf(twoCells), QStringConverter::Utf16LE, true),
          {},
          0,
          {},
          utf16(twoStrings, QStringConverter::Utf16LE, true)},
         {twoTexts}},
        {"parts in UTF-16 big-endian with a byte-order mark",
         {utf16(sheetOf(twoCells), QStringConverter::Utf16BE, true),
          {},
          0,
          {},
          utf16(twoStrings, QStringConverter::Utf16BE, true)},
         {twoTexts}},
        {"parts in UTF-16 little-endian told by their declaration alone, ending in a NUL byte",
         {utf16(sheetOf(twoCells), QStringConverter::Utf16LE, false),
          {},
          0,
          {},
          utf16(twoStrings, QStringConverter::Utf16LE, false)},
         {twoTexts}},
        {"a part in the Latin-1 its declaration names",
         {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row r=\"1\">" + inlineCell("A1", "caf\xe9")
          + "</row></sheetData></worksheet>"},
         {{u"café"_s}}},
        {"zip64 sizes and offsets", {sheetOf(twoCells), {}, 0, {}, twoStrings, true}, {twoTexts}},
        {"zip64 sizes of stored parts", {sheetOf(twoCells), {}, 0, {}, twoStrings, true, true}, {twoTexts}},
        {"a sheet of 3 MB, read in several windows, with a cell across a window's end",
         {kSheetHead, "<row><c t=\"inlineStr\"><is><t>" + QByteArray(3000, 'z') + "</t></is></c><c><v>7</v></c></row>", 1000,
          kSheetTail},
         std::vector<QStringList>(1000, QStringList{QString(3000, u'z'), u"7"_s})},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.name);
        XlsxBook book;
        WorkbookFailure failure;
        // A fatal check: it ends the whole test at the first case that fails to read, as there
        // would be no cells to compare.
        ASSERT_TRUE(readXlsxBook(xlsxOf(c.parts), u"made.xlsx"_s, u"Sheet1"_s, book, failure))
            << failure.description.toStdString();
        ASSERT_TRUE(book.found);
        // The loop below runs over the expected rows only, so without this check surplus rows
        // would go unnoticed and missing ones would be asked for past the end.
        ASSERT_EQ(book.cells.rows().size(), c.rows.size());
        for (std::size_t r = 0; r < c.rows.size(); ++r)
            EXPECT_EQ(book.cells.texts(r), c.rows[r]) << "row " << r;
    }
}

struct HostileCase {
    const char* name;
    XlsxParts parts;
    // Begins with a space because it is compared joined directly to the file's path.
    QString said; // after the file's name: why it is refused
};

const QByteArray kGigabyteOfText = QByteArray(1 << 20, 'x'); // repeated 1,024 times

// The order matters: AHostilePartStopsAfterAFewMegabytes takes the blank cells by index 2. It also
// picks its cases by their repeat count and by the words "unpacks to more", so a change to either
// alters what it covers.
std::vector<HostileCase> hostileCases()
{
    // Stops inside an open t element, so all the repeated text falls into the one cell A1 until
    // the tail closes it.
    const QByteArray cellHead = kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>";
    const QByteArray cellTail = "</t></is></c></row>" + kSheetTail;
    QByteArray blankCells;
    // Grows by whole elements, so the repeated pieces join between cells and the XML stays
    // well-formed. At 11 bytes each, 95,326 cells make 1,048,586 bytes, just past 1 MB.
    while (blankCells.size() < (1 << 20))
        blankCells += "<c r=\"A1\"/>";
    // The nested runs are 100,000 times 20, and nothing closes them, so the depth limit has to act
    // long before the part's end. Shared strings are counted from 0 in the message: the overlong
    // second item is "shared string 1". The escapes case sits in C2 of row 2, which shows that the
    // message names the cell's own reference.
    return {
        {"one cell of a gigabyte of text",
         {cellHead, kGigabyteOfText, 1024, cellTail},
         u" is damaged: its cell A1 of sheet \"Sheet1\" holds more than 32767 characters"_s},
        {"a gigabyte of blanks between two cells",
         {kSheetHead + "<row r=\"1\"><c r=\"A1\"><v>1</v></c>", QByteArray(1 << 20, ' '), 1024, "</row>" + kSheetTail},
         u" is damaged: its part xl/worksheets/sheet1.xml holds more than 1 MB of text or blanks between two elements"_s},
        {"a gigabyte of blank cells",
         {kSheetHead + "<row r=\"1\">", blankCells, 1024, "</row>" + kSheetTail},
         u" is too large to read: its part xl/worksheets/sheet1.xml unpacks to more than its cells could need (stopped after 33.0 MB, when its cells read so far could need 32.0 MB)"_s},
        {"a cell of two million nested runs",
         {kSheetHead + "<row r=\"1\"><c r=\"B3\" t=\"inlineStr\"><is>", QByteArray("<r>").repeated(100000), 20, {}},
         u" is damaged: its cell B3 of sheet \"Sheet1\" nests elements more than 256 deep"_s},
        {"a cell of 40,000 characters",
         {sheetOf("<row r=\"1\">" + inlineCell("A1", QByteArray(40000, 'w')) + "</row>")},
         u" is damaged: its cell A1 of sheet \"Sheet1\" holds more than 32767 characters"_s},
        {"a cell of 40,000 characters written as escapes",
         {sheetOf("<row r=\"2\">" + inlineCell("C2", QByteArray("_x0041_").repeated(40000)) + "</row>")},
         u" is damaged: its cell C2 of sheet \"Sheet1\" holds more than 32767 characters"_s},
        {"a shared string of 40,000 characters",
         {sheetOf("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"),
          {},
          0,
          {},
          stringsOf("<si><t>a</t></si><si><t>" + QByteArray(40000, 'v') + "</t></si>")},
         u" is damaged: its shared string 1 holds more than 32767 characters"_s},
        {"its sheet part named twice, the second holding other cells",
         {.sheet = sheetOf("<row r=\"1\">" + inlineCell("A1", "first") + "</row>"),
          .sheetAgain = sheetOf("<row r=\"1\">" + inlineCell("A1", "second") + "</row>")},
         u" is damaged: it names its part xl/worksheets/sheet1.xml twice"_s},
        {"a document type declaration",
         {"<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY a \"aaaa\">]><worksheet><sheetData/></worksheet>"},
         u" is damaged: its part xl/worksheets/sheet1.xml declares a document type"_s},
    };
}

// Nothing of the file reaches the grid, and the message names the file and what is wrong.
TEST(XlsxPackage, AHostilePackageIsRefusedNamingTheFileAndTheDamage)
{
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = writePackageFile(dir, u"hostile.xlsx"_s, xlsxOf(c.parts));
        // Guards the test itself: the package must be small on disk, under 4,194,304 bytes, so
        // that its size shows only on unpacking.
        EXPECT_LT(QFileInfo(path).size(), 4 << 20);
        // A fresh one for each case, so that the count of messages below covers this load alone.
        test::Env env;
        core::Grid fg1 = core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}});
        SourceOptions o;
        o.fileName = path;
        o.sheet = u"Sheet1"_s;
        o.hasFieldNames = true;
        EXPECT_EQ(loadFileGrid(fg1, o, LoadCaller::Wizard, env.ctx).status, LoadStatus::Failed);
        // Row 0 holds the field names, so this is the record's second column. It must survive, as
        // a refused load may not change the grid it was given.
        EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
        // Exactly one message is expected, and front() below needs the list not to be empty.
        ASSERT_EQ(env.prompter.asked().size(), 1u);
        const QString said = env.prompter.asked().front().text;
        EXPECT_TRUE(said.contains(path + c.said)) << said.toStdString();
    }
}

// What the reading unpacked when it stopped: a few megabytes of the gigabyte each part holds.
TEST(XlsxPackage, AHostilePartStopsAfterAFewMegabytes)
{
    for (const HostileCase& c : hostileCases()) {
        SCOPED_TRACE(c.name);
        // Cases without a repeated piece are small parts, with no large remainder to leave unread.
        // Three remain: the gigabyte of text, the gigabyte of blanks and the nested runs, whose
        // 2,000,000 tags of 3 bytes make 6 MB, still over the limit checked below.
        if (!c.parts.count || c.said.contains(u"unpacks to more"_s))
            continue; // the blank cells are each well-formed: the allowance for their part stops them
        const QByteArray bytes = xlsxOf(c.parts);
        const ZipPackage package(bytes);
        // The part is opened directly, without the cell reader, so whatever stops it here is found
        // by the windows themselves.
        PartStream in = package.open(u"xl/worksheets/sheet1.xml"_s);
        XmlWindows windows(in);
        std::size_t largest = 0;
        while (windows.next())
            largest = std::max(largest, windows.window().size());
        // The end of the loop does not say why it ended; the fault tells a refusal from a part
        // read through.
        EXPECT_NE(windows.fault(), XmlWindows::Fault::None);
        EXPECT_LE(windows.unpacked(), std::uint64_t(4) << 20);
        // The check above limits the total unpacked, this one what a single window holds at once,
        // however long the part is.
        EXPECT_LE(largest, XmlWindows::kWindow + XmlWindows::kMaxPiece + 1024);
    }
    XlsxBook book;
    WorkbookFailure failure;
    // The blank cells, skipped above, go through the whole reader, since their allowance depends
    // on the cells read.
    EXPECT_FALSE(readXlsxBook(xlsxOf(hostileCases()[2].parts), u"blank.xlsx"_s, u"Sheet1"_s, book, failure));
    const qsizetype at = failure.description.indexOf(u"stopped after "_s);
    ASSERT_GE(at, 0) << failure.description.toStdString();
    // 14 is the length of "stopped after ". From "33.0 MB, when" the section up to the first space
    // gives 33.0. A number that cannot be parsed becomes 0 and fails the next check.
    const double megabytes = failure.description.mid(at + 14).section(u' ', 0, 0).toDouble();
    // The shift turns bytes into megabytes. Reading may not stop before the base allowance, nor
    // more than 2 MB past it; with the 33.0 MB in the case's message, that puts the allowance
    // between 31 and 33.
    EXPECT_GE(megabytes, double(xlsx::kBaseAllowance >> 20));
    EXPECT_LE(megabytes, double(xlsx::kBaseAllowance >> 20) + 2);
}

struct FormulaCase {
    const char* name;
    QByteArray cells; // of row 2
    QStringList missing;
    // Expected true only where a citing formula is also named as missing: [1]!Rate*3 with the
    // value 6 kept leaves it false.
    bool cites = false; // they cite another workbook
};

// What tells a sheet whose formulas keep their results from one whose writer left them to a
// spreadsheet: a formula without a value. A kept 0 or empty text is the formula's value, except
// for a formula citing another workbook.
TEST(XlsxPackage, FormulasWithoutResultsAreNamed)
{
    // An empty value counts as missing for a number, but with t="str" it is a kept empty text. In
    // the shared formula B2 holds only the index si="0", so both its text and its citation come
    // from A2. Brackets alone are no citation: Sales[Amount], the [1] inside a table reference and
    // the quoted "[1]x" all leave the flag false.
    const std::vector<FormulaCase> cases{
        {"no value", "<c r=\"A2\"><f>1+1</f></c><c r=\"B2\"><f>2</f><v>2</v></c>", {u"A2"_s}},
        {"an empty value for a number", "<c r=\"A2\"><f>1+1</f><v></v></c><c r=\"B2\"><f>2</f><v>2</v></c>", {u"A2"_s}},
        {"every formula 0 or an empty text, as kept",
         "<c r=\"A2\"><f>1-1</f><v>0</v></c><c r=\"B2\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"AB2\"><f>0</f><v>0</v></c>",
         {}},
        {"another workbook cited, no value",
         "<c r=\"A2\"><f>[1]Prices!B2*2</f></c><c r=\"B2\"><f>2</f><v>2</v></c>",
         {u"A2"_s},
         true},
        {"another workbook cited in quotes, kept as 0", "<c r=\"A2\"><f>'[2]My prices'!B2</f><v>0</v></c>", {u"A2"_s}, true},
        {"another workbook's name cited, kept", "<c r=\"A2\"><f>[1]!Rate*3</f><v>6</v></c>", {}},
        {"a shared formula citing another workbook",
         "<c r=\"A2\"><f t=\"shared\" ref=\"A2:B2\" si=\"0\">[1]Prices!B2</f></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c>",
         {u"A2"_s, u"B2"_s},
         true},
        {"a table's columns and a text in brackets, no value",
         "<c r=\"A2\"><f>SUM(Sales[Amount])+Sales[[#This Row],[1]]</f></c><c r=\"B2\" t=\"str\"><f>\"[1]x\"</f></c>",
         {u"A2"_s, u"B2"_s},
         false},
        {"results kept, one of them 0",
         "<c r=\"A2\"><f>1-1</f><v>0</v></c><c r=\"B2\" t=\"str\"><f>\"x\"</f><v>x</v></c>",
         {}},
        {"a kept empty text beside a kept number",
         "<c r=\"A2\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"B2\"><f>3</f><v>3</v></c>",
         {}},
        {"no formula", "<c r=\"A2\"><v>0</v></c>", {}},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(c.name);
        XlsxBook book;
        WorkbookFailure failure;
        // The cells go into row 2 under a heading, so the references in each case must name row 2
        // to match.
        ASSERT_TRUE(readXlsxBook(xlsxOf({.sheet = sheetOf("<row r=\"1\">" + inlineCell("A1", "Name") + "</row><row r=\"2\">"
                                                          + c.cells + "</row>")}),
                                 u"book.xlsx"_s, u"Sheet1"_s, book, failure))
            << failure.description.toStdString();
        EXPECT_EQ(book.formulas.named, c.missing);
        // The count is kept apart from the names, so both are compared; these cases name every
        // cell they count.
        EXPECT_EQ(book.formulas.count, std::size_t(c.missing.size()));
        EXPECT_EQ(book.formulas.citeOtherWorkbook, c.cites);
    }
}

} // namespace
} // namespace hvn::sources
