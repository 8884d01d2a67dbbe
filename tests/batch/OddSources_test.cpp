// Old and odd sources in hidden runs: workbooks in Mac code pages, .xlsb cells in their short
// form, a package whose workbook part lives elsewhere, an encrypted package, text formulas kept
// with a number, a quantity past the range, a password holding a line break, and a small
// workbook whose cells cite one long shared string; and sources that must be read whole or
// bounded: formulas without results, rows reaching the last column, huge shared-string tables,
// deep nesting in the small parts, an endless text line. Each is read as the file means it or
// refused naming the file (and the cells, the row, the code page); after each the books add up.
#include "HiddenMachine.h"

#include "sources/common/WorkbookCells.h"
#include "sources/XlsBuilder.h"
#include "support/LoadBudgetFiles.h"
#include "support/Sanitizers.h"
#include "support/TempOdbc.h"
#include "support/ZipWriter.h"

#include <QStringEncoder>
#include <algorithm>
#include <QtEndian>
#include <functional>

namespace hvn::batch {
namespace {

using namespace testing;
using namespace Qt::StringLiterals;
namespace xls = hvn::sources::test::xls;

const QByteArray kHeader[] = {"RefNumber", "Customer", "Transaction Date", "Item", "Description", "Quantity", "Price"};

// ---- .xlsb records -------------------------------------------------------------------------

QByteArray varint(quint32 v, int most)
{
    QByteArray out;
    for (int i = 0; i < most; ++i) {
        const char b = char(v & 0x7F);
        v >>= 7;
        out += char(b | (v ? 0x80 : 0));
        if (!v)
            break;
    }
    return out;
}
QByteArray brt(quint32 type, const QByteArray& body = {})
{
    return varint(type, 2) + varint(quint32(body.size()), 4) + body;
}
QByteArray wide(const QString& text)
{
    QByteArray units(text.size() * 2, '\0');
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<quint16>(text[i].unicode(), units.data() + 2 * i);
    return xls::u32(quint32(text.size())) + units;
}
QByteArray xlsbRow(quint32 r)
{
    return brt(0, xls::u32(r) + xls::u32(0) + xls::u16(300) + QByteArray(4, '\0'));
}
// A text cell in the full form (column given) or the short one (the column after the last).
QByteArray xlsbText(int col, const QString& text)
{
    return brt(6, xls::u32(quint32(col)) + xls::u32(0) + wide(text));
}
QByteArray xlsbShortText(const QString& text)
{
    return brt(17, xls::u32(0) + wide(text));
}
QByteArray xlsbShortNumber(double v)
{
    return brt(16, xls::u32(0) + xls::f64(v));
}

// An .xlsb of one sheet "Sheet1" holding `sheetData` (cell and row records), with one shared
// string when `shared` is given; `links`: the workbook's supporting links and sheet references.
QByteArray xlsbOf(const QByteArray& sheetData, const QString& shared = {}, const QByteArray& links = {})
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray relsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    hvn::test::ZipWriter zip;
    zip.add("_rels/.rels", relsHead + "<Relationship Id=\"rId1\" Type=\"" + rel
                               + "officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
    zip.add("xl/workbook.bin", brt(131) + brt(153, xls::u32(0) + xls::u32(0) + wide({}))
                                   + brt(156, xls::u32(0) + xls::u32(1) + wide(u"rId1"_s) + wide(u"Sheet1"_s)) + links
                                   + brt(132));
    QByteArray rels = relsHead + "<Relationship Id=\"rId1\" Type=\"" + rel
                    + "worksheet\" Target=\"worksheets/sheet1.bin\"/>";
    if (!shared.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.bin\"/>";
        zip.add("xl/sharedStrings.bin",
                brt(159, xls::u32(1) + xls::u32(1)) + brt(19, QByteArray(1, '\0') + wide(shared)) + brt(160));
    }
    zip.add("xl/_rels/workbook.bin.rels", rels + "</Relationships>");
    zip.add("xl/worksheets/sheet1.bin", brt(129) + brt(145) + sheetData + brt(146) + brt(130));
    return zip.bytes();
}

// The header row and one invoice row whose customer is `customer`, every cell after the first
// of a row in the short form.
QByteArray shortCellsSheet(const QString& customer)
{
    QByteArray data = xlsbRow(0) + xlsbText(0, QString::fromLatin1(kHeader[0]));
    for (std::size_t c = 1; c < std::size(kHeader); ++c)
        data += xlsbShortText(QString::fromLatin1(kHeader[c]));
    return data + xlsbRow(1) + xlsbText(0, u"X-1"_s) + xlsbShortText(customer) + xlsbShortText(u"03/01/2026"_s)
         + xlsbShortText(u"Widget"_s) + xlsbShortText(u"Short form"_s) + xlsbShortNumber(2) + xlsbShortNumber(10);
}

// 300,000 cells in rows of 100, each citing shared string 0: 32,767 characters.
constexpr int kCitingCells = 300000;
const QString kLongShared(32767, u'x');

QByteArray citingXlsb()
{
    QByteArray data;
    for (int r = 0; r < kCitingCells / 100; ++r) {
        data += xlsbRow(quint32(r));
        for (int c = 0; c < 100; ++c)
            data += brt(7, xls::u32(quint32(c)) + xls::u32(0) + xls::u32(0));
    }
    return xlsbOf(data, kLongShared);
}

QByteArray citingXlsx()
{
    QByteArray sheet = "<?xml version=\"1.0\"?><worksheet><sheetData>";
    for (int r = 1; r <= kCitingCells / 100; ++r) {
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 100; ++c)
            sheet += "<c t=\"s\"><v>0</v></c>";
        sheet += "</row>";
    }
    return hvn::test::xlsxOf(
        {.sheet = sheet + "</sheetData></worksheet>",
         .strings = "<?xml version=\"1.0\"?><sst><si><t>" + kLongShared.toLatin1() + "</t></si></sst>"});
}

// ---- .xlsx ----------------------------------------------------------------------------------

QByteArray inlineRow(int row, const QStringList& texts)
{
    QByteArray out = "<row r=\"" + QByteArray::number(row) + "\">";
    for (qsizetype c = 0; c < texts.size(); ++c)
        out += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>"
             + texts[c].toUtf8() + "</t></is></c>";
    return out + "</row>";
}

// An .xlsx whose workbook part is book/main.xml and its sheet book/sheets/first.xml.
QByteArray movedWorkbook(const QString& customer)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    const QByteArray relsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                                "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QStringList header;
    for (const QByteArray& h : kHeader)
        header << QString::fromLatin1(h);
    hvn::test::ZipWriter zip;
    zip.add("_rels/.rels", relsHead + "<Relationship Id=\"rId1\" Type=\"" + rel
                               + "officeDocument\" Target=\"/book/main.xml\"/></Relationships>");
    zip.add("book/main.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/"
                             "spreadsheetml/2006/main\" xmlns:r=\""
                                 + rel.chopped(1)
                                 + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId7\"/></sheets></workbook>");
    zip.add("book/_rels/main.xml.rels", relsHead + "<Relationship Id=\"rId7\" Type=\"" + rel
                                            + "worksheet\" Target=\"sheets/first.xml\"/></Relationships>");
    zip.add("book/sheets/first.xml",
            "<?xml version=\"1.0\"?><worksheet><sheetData>" + inlineRow(1, header)
                + inlineRow(2, {u"X-1"_s, customer, u"03/01/2026"_s, u"Widget"_s, u"Moved"_s, u"2"_s, u"10"_s})
                + "</sheetData></worksheet>");
    return zip.bytes();
}

// ---- .xls -----------------------------------------------------------------------------------

// An Excel 5.0/95 workbook in a code page: the sheet and the invoice row's customer in its bytes.
QByteArray codePageBook(int codepage, const QByteArray& sheet, const QByteArray& customer)
{
    std::vector<QByteArray> header(std::begin(kHeader), std::end(kHeader));
    const QByteArray stream = xls::biff5Stream(codepage, sheet,
                                               {header, {"X-1", customer, "03/01/2026", "Widget", "Mac", "2", "10"}});
    xls::Layout layout;
    layout.streamName = u"Book"_s;
    return xls::compoundFile(stream, layout);
}

// A BIFF8 sheet whose customer is the formula =A2&" (VIP)", its result kept as the number 0,
// beside a number formula whose result the file keeps.
QByteArray textFormulaKeptAsNumber()
{
    QByteArray cells;
    for (std::size_t c = 0; c < std::size(kHeader); ++c)
        cells += xls::label(0, int(c), kHeader[c]);
    cells += xls::label(1, 0, "X-1");
    const QByteArray tokens = QByteArray("\x24", 1) + xls::u16(1) + xls::u16(0xC000) // A2
                            + QByteArray("\x17\x06\x00", 3) + " (VIP)" + QByteArray("\x08", 1);
    cells += xls::record(0x0006, xls::cellHead(1, 1, 0) + xls::f64(0) + xls::u16(0) + xls::u32(0)
                                     + xls::u16(int(tokens.size())) + tokens);
    cells += xls::label(1, 2, "03/01/2026") + xls::label(1, 3, "Widget") + xls::number(1, 5, 0, 2)
           + xls::number(1, 6, 0, 10);
    // A number formula beside it keeps its result: not every formula of the sheet is 0.
    cells += xls::label(0, 7, "Check") + xls::formulaNumber(1, 7, 20);
    return xls::compoundFile(xls::workbookStream({{"Sheet1", cells}}));
}

// ---- the table --------------------------------------------------------------------------------

struct OddCase {
    const char* name;
    // Writes the source into the machine; gives its path and sets what the run needs.
    std::function<QString(Machine&, QStringList& run, QProcessEnvironment& env, QString& type, QString& map)> prepare;
    int exitCode;
    bool measured = false; // the run's peak memory is held under 300 MB
    QString customer;      // a customer the run created, as the file means it ("": none asked for)
    QString reason;        // on standard error and in the log ("": the run went through)
    QString neverShown;    // in neither
};

QString writeSource(const Machine& m, const QString& name, const QByteArray& bytes)
{
    const QString path = m.dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A run of a workbook's sheet, without an office suite on the path: what reads, the program
// read itself.
auto workbook(const char* file, QByteArray bytes, const QString& sheet = u"Sheet1"_s)
{
    return [file, bytes, sheet](Machine& m, QStringList& run, QProcessEnvironment& env, QString&, QString&) {
        run << u"/XL_SHEET="_s + sheet;
        env.insert(u"PATH"_s, m.dir.filePath(u"no-office"_s));
        return writeSource(m, QString::fromUtf8(file), bytes);
    };
}

TEST(OddSources, EachIsReadAsTheFileMeansItOrRefusedNamingIt)
{
    const std::vector<OddCase> cases = {
        {"Mac Roman text and sheet name", workbook("mac_roman.xls", codePageBook(10000, "\x80rkusz1", "M\x9fller Caf\x8e"), u"Ärkusz1"_s),
         0, false, u"Müller Café"_s, {}, u"MŸller"_s},
        {"Mac Central European text and sheet name",
         workbook("mac_ce.xls", codePageBook(10029, "\xfc\x97\x64\x90", "\xfb\x97\xb8\x8d Sp\x97\xb8ka"), u"Łódź"_s), 0, false,
         u"Żółć Spółka"_s, {}, {}},
        {"Mac Icelandic, which is Mac Roman with six letters changed",
         workbook("mac_is.xls", codePageBook(10079, "Sheet1", "\xdeor \xa0r \xdf\xe0\xdd")), 0, false, u"Þor Ýr þýð"_s, {}, {}},
        {"Mac Japanese", workbook("mac_jp.xls", codePageBook(10001, "\x93\xfa\x96\x7b", "\x93\xfa\x96\x7b Co"), u"日本"_s), 0, false,
         u"日本 Co"_s, {}, {}},
        {"a Mac code page nothing here decodes", workbook("mac_hebrew.xls", codePageBook(10005, "Sheet1", "\xf9\xec\xe5\xed")), 1, false, {},
         u"mac_hebrew.xls keeps its texts in the Mac Hebrew (code page 10005), which cannot be decoded here"_s, {}},
        {"short .xlsb cells", workbook("short.xlsb", xlsbOf(shortCellsSheet(u"Short Cell Co"_s))), 0, false, u"Short Cell Co"_s, {}, {}},
        {"a workbook part outside xl/", workbook("moved.xlsx", movedWorkbook(u"Moved Part Co"_s)), 0, false, u"Moved Part Co"_s, {}, {}},
        {"an encrypted package", workbook("locked.xlsx", [] {
             xls::Layout layout;
             layout.streamName = u"EncryptedPackage"_s;
             return xls::compoundFile(QByteArray(600, '\x5a'), layout);
         }()),
         1, false, {}, u"locked.xlsx is protected with a password. Save it without one and try again."_s, {}},
        {"a text formula kept with a number", workbook("vip.xls", textFormulaKeptAsNumber()), 1, false, {},
         u"vip.xls holds no results for the formulas of its sheet \"Sheet1\" (cells B2)"_s, {}},
        {"a new quantity of 1e40",
         [](Machine& m, QStringList&, QProcessEnvironment&, QString& type, QString& map) {
             seedInventoryItems(m.company);
             type = u"Inventory Adjustment"_s;
             map = kFixtures + u"inventory_adjustment_map.dat"_s;
             return writeSource(m, u"adjust.csv"_s, "RefNumber,Account,Transaction Date,Memo,Item,New Qty,New Value,Adj Qty\r\n"
                                                    "ADJ-40,Cost of Goods Sold,03/05/2026,Count,Widget,1e40,,\r\n");
         },
         2, false, {}, u"Type mismatch"_s, u"1e+40"_s},
        {"an .xlsb of cells citing one long shared string", workbook("citing.xlsb", citingXlsb()), 1, true, {},
         u"citing.xlsb is too large to read: its cells would read out to more than 112.0 MB of text"_s, {}},
        {"an .xlsx of cells citing one long shared string", workbook("citing.xlsx", citingXlsx()), 1, true, {},
         u"citing.xlsx is too large to read: its cells would read out to more than 112.0 MB of text"_s, {}},
        {"a password holding a line break",
         [](Machine&, QStringList& run, QProcessEnvironment& env, QString&, QString&) {
             for (const char* name : {"ODBCSYSINI", "ODBCINI"})
                 env.insert(QString::fromLatin1(name), QString::fromLocal8Bit(qgetenv(name)));
             run << u"/FILE_SOURCE=DSN"_s << u"/XL_SHEET=NoSuchTable"_s;
             return u"DSN=HvnTest;UID=ann;PWD=Zq7line\nZq7after;APP=x"_s;
         },
         1, false, {}, u"DSN=HvnTest;UID=ann;PWD=****;APP=x"_s, u"Zq7after"_s},
    };
    hvn::testing::TempOdbc odbc;
    for (const OddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        QStringList run{u"/AUTORUN"_s, u"/HIDE"_s};
        QProcessEnvironment env;
        QString type = u"Invoice"_s, map = kFixtures + u"invoice_map.dat"_s;
        const QString source = c.prepare(m, run, env, type, map);
        const QString peakFile = m.dir.filePath(u"peak"_s);
        if (c.measured)
            m.wrapper = {u"/usr/bin/time"_s, u"-f"_s, u"%M"_s, u"-o"_s, peakFile};
        const Outcome o = m.hvn(source, map, run, env, type);
        EXPECT_EQ(o.exitCode, c.exitCode) << o.err.toStdString();
        if (c.measured && !hvn::test::kUnderSanitizers) {
            QFile peak(peakFile);
            ASSERT_TRUE(peak.open(QIODevice::ReadOnly));
            const qint64 kib = peak.readAll().trimmed().split('\n').last().toLongLong();
            EXPECT_GT(kib, 0);
            EXPECT_LT(kib, 300 * 1024) << "peak resident KiB";
        }
        const QString log = m.onlyLog();
        if (!c.customer.isEmpty()) {
            EXPECT_TRUE(m.show(u"Customer"_s).contains(c.customer)) << m.show(u"Customer"_s).toStdString();
        }
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
            EXPECT_TRUE(log.contains(c.reason)) << log.toStdString();
        }
        if (!c.neverShown.isEmpty()) {
            EXPECT_FALSE(o.err.contains(c.neverShown)) << o.err.toStdString();
            EXPECT_FALSE(log.contains(c.neverShown)) << log.toStdString();
            EXPECT_FALSE(m.show(u"Customer"_s).contains(c.neverShown));
            EXPECT_FALSE(m.show(u"InventoryAdjustment"_s).contains(c.neverShown));
        }
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

// ---- sources read whole and bounded --------------------------------------------------------

const QByteArray kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
const QByteArray kRelsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                             "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";

// A part of a package: `head`, then `fill` `count` times, then `tail`.
struct Part {
    QByteArray name, head, fill;
    std::uint64_t count = 0;
    QByteArray tail{};
};

// An .xlsx of one sheet "Sheet1" holding `rows` (its sheetData), with a shared-string part, that
// LibreOffice opens too; a part given in `parts` replaces the one of its name, or is added.
QByteArray packageOf(const QByteArray& rows, const std::vector<Part>& parts = {})
{
    const QByteArray main = "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    const QByteArray type = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    std::vector<Part> all = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" ContentType=\""
             + type
             + "sheet.main+xml\"/>"
               "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\""
             + type
             + "worksheet+xml\"/>"
               "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\""
             + type + "sharedStrings+xml\"/></Types>",
         {}},
        {"_rels/.rels",
         kRelsHead + "<Relationship Id=\"rId1\" Type=\"" + kRel
             + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
         {}},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\"?><workbook " + main + " xmlns:r=\"" + kRel.chopped(1)
             + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
         {}},
        {"xl/_rels/workbook.xml.rels",
         kRelsHead + "<Relationship Id=\"rId1\" Type=\"" + kRel
             + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
               "<Relationship Id=\"rId2\" Type=\""
             + kRel + "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>",
         {}},
        {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst " + main + "><si><t>unused</t></si></sst>", {}},
        {"xl/worksheets/sheet1.xml",
         "<?xml version=\"1.0\"?><worksheet " + main + "><sheetData>" + rows + "</sheetData></worksheet>",
         {}},
    };
    for (const Part& given : parts) {
        const auto same = std::find_if(all.begin(), all.end(), [&](const Part& p) { return p.name == given.name; });
        if (same != all.end())
            *same = given;
        else
            all.push_back(given);
    }
    hvn::test::ZipWriter zip;
    for (const Part& p : all)
        zip.addRepeated(p.name, p.head, p.fill, p.count, p.tail);
    return zip.bytes();
}

QStringList headerTexts()
{
    QStringList out;
    for (const QByteArray& h : kHeader)
        out << QString::fromLatin1(h);
    return out;
}

// A cell holding a formula and no result, as scripts write them.
QByteArray formulaCell(const QByteArray& ref, const QByteArray& formula, const char* type = nullptr)
{
    return "<c r=\"" + ref + "\"" + (type ? QByteArray(" t=\"") + type + "\"" : QByteArray()) + "><f>" + formula
         + "</f></c>";
}

// An invoice row whose quantity (2) and price (10) are formulas without results.
QByteArray formulasWithoutResultsXlsx()
{
    return packageOf(inlineRow(1, headerTexts())
                     + inlineRow(2, {u"F-1"_s, u"Formula Co"_s, u"03/01/2026"_s, u"Widget"_s, u"Computed"_s}).chopped(6)
                     + formulaCell("F2", "1+1") + formulaCell("G2", "5*2") + "</row>");
}

// Every cell a text or number formula without a result, the header row too.
QByteArray onlyFormulasXlsx()
{
    QByteArray header = "<row r=\"1\">", invoice = "<row r=\"2\">";
    const QByteArray values[] = {"\"F-2\"", "\"Only Formulas Co\"", "\"03/01/2026\"", "\"Widget\"", "\"All\"", "3-1", "2*5"};
    for (std::size_t c = 0; c < std::size(kHeader); ++c) {
        const QByteArray col(1, char('A' + c));
        header += formulaCell(col + "1", "\"" + kHeader[c] + "\"", "str");
        invoice += formulaCell(col + "2", values[c], c < 5 ? "str" : nullptr);
    }
    return packageOf(header + "</row>" + invoice + "</row>");
}

// An .xlsb number formula cell keeping `kept`, its tokens and the extra bytes after them.
QByteArray xlsbFormula(int col, double kept, const QByteArray& tokens, const QByteArray& extra = {})
{
    return brt(9, xls::u32(quint32(col)) + xls::u32(0) + xls::f64(kept) + xls::u16(0) + xls::u32(quint32(tokens.size()))
                      + tokens + xls::u32(quint32(extra.size())) + extra);
}
QByteArray xlsbInteger(int value)
{
    return QByteArray("\x1E", 1) + xls::u16(value);
}

// The header row, then in row 1 onwards an invoice line each: its texts, then `cells`.
QByteArray xlsbInvoice(const QByteArray& ref, const QByteArray& customer, const std::vector<QByteArray>& lines)
{
    QByteArray data = xlsbRow(0);
    for (std::size_t c = 0; c < std::size(kHeader); ++c)
        data += xlsbText(int(c), QString::fromLatin1(kHeader[c]));
    for (std::size_t r = 0; r < lines.size(); ++r)
        data += xlsbRow(quint32(r + 1)) + xlsbText(0, QString::fromLatin1(ref)) + xlsbText(1, QString::fromLatin1(customer))
              + xlsbText(2, u"03/01/2026"_s) + xlsbText(3, u"Widget"_s) + lines[r];
    return data;
}

// An .xlsb whose quantity and price are formulas kept as 0, as a writer that leaves them to a
// spreadsheet keeps every one.
QByteArray zeroFormulasXlsb()
{
    return xlsbOf(
        xlsbInvoice("F-3", "Binary Formula Co", {xlsbFormula(5, 0, xlsbInteger(2)) + xlsbFormula(6, 0, xlsbInteger(10))}));
}

// An .xlsb whose quantity is 2 and whose price cites cell B2 of sheet Prices of another
// workbook, the price kept as `price`; `sharedOver` lines share the price formula (the first
// line's cell holds it, the others point to it).
QByteArray linkedPriceXlsb(double quantity, double price, int sharedOver = 0)
{
    // Supporting links: the workbook itself, then another; sheet reference 1 is the other's first sheet.
    const QByteArray links = brt(353) + brt(357) + brt(355, wide(u"rId9"_s))
                           + brt(362, xls::u32(2) + xls::u32(0) + xls::u32(0) + xls::u32(0) + xls::u32(1) + xls::u32(0)
                                          + xls::u32(0))
                           + brt(354);
    const QByteArray cited = QByteArray("\x5A", 1) + xls::u16(1) + xls::u32(1) + xls::u16(0xC000 | 1); // [other]Prices!B2
    const QByteArray quantityCell = xlsbFormula(5, quantity, xlsbInteger(2));
    if (sharedOver == 0)
        return xlsbOf(xlsbInvoice("L-3", "Linked Binary Co", {quantityCell + xlsbFormula(6, price, cited)}), {}, links);
    std::vector<QByteArray> lines;
    for (int r = 1; r <= sharedOver; ++r) {
        // Where the shared formula is: row 1 among the tokens, column G after them.
        lines.push_back(quantityCell + xlsbFormula(6, price, QByteArray("\x01", 1) + xls::u32(1), xls::u32(6)));
        if (r == 1)
            lines.back() += brt(427, xls::u32(1) + xls::u32(quint32(sharedOver)) + xls::u32(6) + xls::u32(6)
                                         + xls::u32(quint32(cited.size())) + cited + xls::u32(0));
    }
    return xlsbOf(xlsbInvoice("L-3", "Linked Binary Co", lines), {}, links);
}

// Sheet "Linked" whose quantity and price cite cells of another workbook, kept as 0.
QByteArray linkedFormulasXls()
{
    QByteArray cells;
    for (std::size_t c = 0; c < std::size(kHeader); ++c)
        cells += xls::label(0, int(c), kHeader[c]);
    cells += xls::label(1, 0, "L-1") + xls::label(1, 1, "Linked Co") + xls::label(1, 2, "03/01/2026")
           + xls::label(1, 3, "Widget");
    for (const int col : {5, 6}) {
        const QByteArray tokens = QByteArray("\x5A", 1) + xls::u16(0) + xls::u16(1)
                                + xls::u16(0xC000 | col); // [other.xls]Prices!F2
        cells += xls::record(0x0006, xls::cellHead(1, col, 0) + xls::f64(0) + xls::u16(0) + xls::u32(0)
                                         + xls::u16(int(tokens.size())) + tokens);
    }
    // The workbook's references: itself, then other.xls with its sheet Prices; sheet reference 0
    // is that sheet.
    const QByteArray references = xls::record(0x01AE, xls::u16(1) + xls::u16(0x0401))
                                + xls::record(0x01AE, xls::u16(1) + xls::text16("\x01other.xls") + xls::text16("Prices"))
                                + xls::record(0x0017, xls::u16(1) + xls::u16(1) + xls::u16(0) + xls::u16(0));
    return xls::compoundFile(xls::workbookStream({{"Linked", cells}}, {}, false, references));
}

// The header row, then `rows` rows each with one cell in the sheet's last column.
QByteArray lastColumnXlsx(int rows)
{
    QByteArray data = inlineRow(1, headerTexts());
    for (int r = 2; r <= rows + 1; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    return packageOf(data);
}

// A part whose elements nest a million deep.
QByteArray nestedXlsx(const QByteArray& part)
{
    constexpr int kBlock = 10000, kDeep = 100 * kBlock;
    return packageOf(inlineRow(1, headerTexts()),
                     {{part, "<?xml version=\"1.0\"?><root>", QByteArray("<a>").repeated(kBlock), kDeep / kBlock,
                       QByteArray("</a>").repeated(kDeep) + "</root>"}});
}

// A shared-string table of `count` copies of `item`.
QByteArray manyStringsXlsx(const QByteArray& item, std::uint64_t count)
{
    constexpr int kBlock = 10000;
    return packageOf(inlineRow(1, headerTexts()), {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>",
                                                    item.repeated(kBlock), count / kBlock, "</sst>"}});
}

// An invoice row whose description is a text formula kept as an empty text, beside a formula kept
// as 0: every formula of the sheet 0 or empty, each the value the file keeps.
QByteArray keptBlankFormulasXlsx()
{
    return packageOf(inlineRow(1, headerTexts())
                     + inlineRow(2, {u"K-1"_s, u"Kept Co"_s, u"03/01/2026"_s, u"Widget"_s}).chopped(6)
                     + "<c r=\"E2\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"F2\"><v>2</v></c><c r=\"G2\"><v>10</v></c>"
                       "<c r=\"H2\"><f>F2*0</f><v>0</v></c></row>");
}

// The same in an .xls: a number formula kept as 0 beside the invoice's cells.
QByteArray keptZeroFormulaXls()
{
    QByteArray cells;
    for (std::size_t c = 0; c < std::size(kHeader); ++c)
        cells += xls::label(0, int(c), kHeader[c]);
    cells += xls::label(1, 0, "K-2") + xls::label(1, 1, "Kept Zero Co") + xls::label(1, 2, "03/01/2026")
           + xls::label(1, 3, "Widget") + xls::number(1, 5, 0, 2) + xls::number(1, 6, 0, 10) + xls::formulaNumber(1, 7, 0);
    return xls::compoundFile(xls::workbookStream({{"Sheet1", cells}}));
}

// An invoice row whose price cites another workbook and keeps no result (no cached value).
QByteArray linkedPriceXlsx()
{
    return packageOf(inlineRow(1, headerTexts())
                     + inlineRow(2, {u"L-2"_s, u"Linked Co"_s, u"03/01/2026"_s, u"Widget"_s, u"Linked"_s, u"2"_s}).chopped(6)
                     + formulaCell("G2", "[1]Prices!B2") + "</row>");
}

// What each formula of sheet "Invoices" keeps as its result.
enum class CrossResult { None, EmptyText, Zero };

// Sheet "Invoices" of text formulas citing sheet "Data" of the same workbook (=Data!A1), none
// with a result, each with an empty text or each with 0, as writers that leave them to a
// spreadsheet save them.
QByteArray crossSheetXls(CrossResult kept = CrossResult::None)
{
    QByteArray data, invoices;
    const QByteArray values[] = {"C-1", "Cross Sheet Co", "03/01/2026", "Widget", "Cited"};
    for (int c = 0; c < int(std::size(kHeader)); ++c) {
        data += xls::label(0, c, kHeader[c]);
        if (c < 5)
            data += xls::label(1, c, values[c]);
        for (int r = 0; r < 2; ++r) {
            const QByteArray tokens = QByteArray("\x5A", 1) + xls::u16(0) + xls::u16(r) + xls::u16(0xC000 | c); // Data!
            const QByteArray result = kept == CrossResult::Zero ? xls::f64(0)
                                                                : char(kept == CrossResult::EmptyText ? 3 : 0)
                                                                      + QByteArray(5, '\0') + xls::u16(0xFFFF);
            invoices += xls::record(0x0006, xls::cellHead(r, c, 0) + result + xls::u16(0) + xls::u32(0)
                                                + xls::u16(int(tokens.size())) + tokens);
        }
    }
    data += xls::number(1, 5, 0, 2) + xls::number(1, 6, 0, 10);
    // The workbook's references: itself, its sheet reference 0 the sheet Data.
    const QByteArray references = xls::record(0x01AE, xls::u16(2) + xls::u16(0x0401))
                                + xls::record(0x0017, xls::u16(1) + xls::u16(0) + xls::u16(0) + xls::u16(0));
    return xls::compoundFile(xls::workbookStream({{"Data", data}, {"Invoices", invoices}}, {}, false, references));
}

// Sheet "Invoices" whose header row is text formulas citing sheet "Data" (=Data!A1), each kept
// as an empty text, over an invoice of plain cells: a generator that leaves its header to the
// spreadsheet.
QByteArray headerFormulasXls()
{
    QByteArray data, invoices;
    for (int c = 0; c < int(std::size(kHeader)); ++c) {
        data += xls::label(0, c, kHeader[c]);
        const QByteArray tokens = QByteArray("\x5A", 1) + xls::u16(0) + xls::u16(0) + xls::u16(0xC000 | c); // Data!
        invoices += xls::record(0x0006, xls::cellHead(0, c, 0) + QByteArray(6, '\0') + xls::u16(0xFFFF) + xls::u16(0)
                                            + xls::u32(0) + xls::u16(int(tokens.size())) + tokens)
                  + xls::record(0x0207, xls::text16(""));
    }
    const QByteArray values[] = {"H-1", "Header Formula Co", "03/01/2026", "Widget", "Named"};
    for (int c = 0; c < 5; ++c)
        invoices += xls::label(1, c, values[c]);
    invoices += xls::number(1, 5, 0, 2) + xls::number(1, 6, 0, 10);
    const QByteArray references = xls::record(0x01AE, xls::u16(2) + xls::u16(0x0401))
                                + xls::record(0x0017, xls::u16(1) + xls::u16(0) + xls::u16(0) + xls::u16(0));
    return xls::compoundFile(xls::workbookStream({{"Data", data}, {"Invoices", invoices}}, {}, false, references));
}

// The header, then `head`, `piece` `count` times and `tail`, written a piece at a time in
// `encoding` (after its byte-order mark, but for UTF-8).
QString bigCsv(const Machine& m, const char* name, const QByteArray& head, const QByteArray& piece, int count,
               const QByteArray& tail, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    const QString path = m.dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    QStringEncoder encode(encoding, encoding == QStringConverter::Utf8 ? QStringConverter::Flag::Default
                                                                       : QStringConverter::Flag::WriteBom);
    const auto text = [&](const QByteArray& utf8) -> QByteArray { return encode(QString::fromUtf8(utf8)); };
    f.write(text(kHeader[0] + "," + kHeader[1] + "," + kHeader[2] + "," + kHeader[3] + "," + kHeader[4] + "," + kHeader[5]
                 + "," + kHeader[6] + "\r\n" + head));
    const QByteArray encodedPiece = text(piece);
    for (int i = 0; i < count; ++i)
        f.write(encodedPiece);
    f.write(text(tail));
    return path;
}

// One line of `mb` megabytes (of UTF-8, twice as many in UTF-16) after the header.
QString oneLongLine(const Machine& m, int mb, QStringConverter::Encoding encoding = QStringConverter::Utf8)
{
    return bigCsv(m, "long_line.csv", {}, QByteArray("X-1,").repeated(1 << 18), mb, "\r\n", encoding);
}

// A record of `first` bytes, then one line of `bytes` (a multiple of four): the long line starts
// where a check once a megabyte never saw more than 4 MB of it.
QString longSecondLine(const Machine& m, int first, int bytes)
{
    return bigCsv(m, "long_line.csv", "F-0," + QByteArray(first, 'f') + "\r\n", QByteArray("X-1,").repeated(bytes / 4), 1,
                  "\r\n");
}

// A record whose quoted description runs over lines for `mb` megabytes.
QString quotedField(const Machine& m, int mb)
{
    return bigCsv(m, "quoted_field.csv", "Q-1,Quote Co,03/01/2026,Widget,\"",
                  QByteArray("a line of the note\r\n").repeated((1 << 20) / 20), mb, "\",1,10\r\n");
}

// 2,048 shared strings of 32,767 characters (64 MB of text) and 4,096 cells citing them (128 MB),
// packed as one stream: a file of 92 KB.
QByteArray stringsAndCellsXlsx()
{
    QByteArray cells;
    for (int i = 0; i < 4096; ++i)
        cells += "<c t=\"s\"><v>" + QByteArray::number(i % 2048) + "</v></c>";
    return packageOf(
        inlineRow(1, headerTexts()),
        {{"xl/sharedStrings.xml",
          "<?xml version=\"1.0\"?><sst>" + ("<si><t>" + QByteArray(32767, 'x') + "</t></si>").repeated(2048) + "</sst>",
          {}},
         {"xl/worksheets/sheet1.xml",
          "<?xml version=\"1.0\"?><worksheet><sheetData><row r=\"2\">" + cells,
          {},
          0,
          "</row></sheetData></worksheet>"}});
}

// An honest sheet larger than a part may unpack to whatever it packs to: `rows` invoices, each
// description its own shared string, beside 200 columns of numbers no field reads.
constexpr int kHonestRows = 4000, kHonestExtra = 200;

QByteArray honestXlsx()
{
    QByteArray rows = "<row r=\"1\">", strings;
    const auto text = [&](int col, int row, const QByteArray& t) {
        return "<c r=\"" + hvn::sources::cellName(row - 1, col).toLatin1() + "\" t=\"inlineStr\"><is><t>" + t
             + "</t></is></c>";
    };
    for (int c = 0; c < int(std::size(kHeader)) + kHonestExtra; ++c)
        rows += text(c, 1, c < int(std::size(kHeader)) ? kHeader[c] : "Extra " + QByteArray::number(c));
    rows += "</row>";
    for (int r = 2; r < kHonestRows + 2; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += "<row r=\"" + n + "\">" + text(0, r, "H-" + n) + text(1, r, "Honest Co " + QByteArray::number(r % 100))
              + text(2, r, "03/01/2026") + text(3, r, "Widget") + "<c r=\"E" + n + "\" t=\"s\"><v>"
              + QByteArray::number(r - 2) + "</v></c><c r=\"F" + n + "\"><v>1</v></c><c r=\"G" + n + "\"><v>"
              + QByteArray::number(r % 50 + 1) + "</v></c>";
        for (int c = int(std::size(kHeader)); c < int(std::size(kHeader)) + kHonestExtra; ++c)
            rows += "<c r=\"" + hvn::sources::cellName(r - 1, c).toLatin1() + "\"><v>" + QByteArray::number(r * 1000 + c)
                  + "</v></c>";
        rows += "</row>";
        strings += "<si><t>Line " + n + " of the honest file and its own description</t></si>";
    }
    return packageOf(rows, {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + strings + "</sst>", {}}});
}

QStringList honestInvoices()
{
    QStringList out;
    for (int r = 2; r < kHonestRows + 2; ++r)
        out << u"H-%1|Honest Co %2|%3.00"_s.arg(r).arg(r % 100).arg(r % 50 + 1);
    out.sort();
    return out;
}

// ---- bounds by what a file holds ---------------------------------------------------------------

// An invoice line of one Widget at 10, its cells inline.
QByteArray widgetLine(int row, const QString& ref, const QString& customer)
{
    return inlineRow(row, {ref, customer, u"03/01/2026"_s, u"Widget"_s, u"Line"_s, u"1"_s, u"10"_s});
}

// Bytes of `size` made of `a` and, one time in `oneIn`, `b`, chosen by a fixed sequence: a fill
// that packs about as much as the rarity of `b` allows, not a thousand times as repeats do.
QByteArray speckled(qsizetype size, char a, char b, quint32 oneIn)
{
    QByteArray out(size, a);
    quint32 seed = 12345;
    for (char& ch : out) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) % oneIn == 0)
            ch = b;
    }
    return out;
}

// A shared-string table holding `count` strings no cell cites, as a library leaves them after
// deleting rows, beside an invoice whose cells are inline.
QByteArray unusedStringsXlsx(int count)
{
    QByteArray strings;
    for (int i = 0; i < count; ++i)
        strings += "<si><t>Old " + QByteArray::number(i * 7919 % 100000) + "</t></si>";
    return packageOf(inlineRow(1, headerTexts()) + widgetLine(2, u"U-1"_s, u"Unused Strings Co"_s),
                     {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>" + strings + "</sst>", {}}});
}

// Two invoices for two customers, then every row to the sheet's last formatted and empty.
QByteArray formattedRowsXlsx()
{
    QByteArray rows = inlineRow(1, headerTexts()) + widgetLine(2, u"R-1"_s, u"Formatted Co"_s)
                    + widgetLine(3, u"R-2"_s, u"Formatted Two Co"_s);
    for (int r = 4; r <= 1048576; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\" spans=\"1:7\" s=\"1\" customFormat=\"1\" ht=\"15\"/>";
    return packageOf(rows);
}

// 150 MB of cells citing one shared string of 32,767 characters, packed to a few hundred KB.
QByteArray declaredLargeXlsx()
{
    const QByteArray row = "<row>" + QByteArray("<c t=\"s\"><v>0</v></c>").repeated(100) + "</row>";
    return packageOf(
        {},
        {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst><si><t>" + QByteArray(32767, 'x') + "</t></si></sst>", {}},
         {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet><sheetData>" + inlineRow(1, headerTexts()),
          row.repeated(50), 1420, "</sheetData></worksheet>"}});
}

// One sheet part of 16 MB named by 2,001 sheet entries, and 60 million empty shared strings.
QByteArray oneSheetManyEntriesXlsx()
{
    QByteArray sheets;
    for (int i = 1; i <= 2001; ++i)
        sheets += "<sheet name=\"Sheet" + QByteArray::number(i) + "\" sheetId=\"" + QByteArray::number(i)
                + "\" r:id=\"rId1\"/>";
    return packageOf(
        {},
        {{"xl/workbook.xml",
          "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + kRel.chopped(1) + "\"><sheets>" + sheets + "</sheets></workbook>",
          {}},
         {"xl/worksheets/sheet1.xml", "<?xml version=\"1.0\"?><worksheet><sheetData>" + inlineRow(1, headerTexts()),
          QByteArray("<row><c/><c/></row>").repeated(10000), 70, "</sheetData></worksheet>"},
         {"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>", QByteArray("<si/>").repeated(10000), 6000, "</sst>"}});
}

// 4,000 shared strings of 32,767 characters that pack about 80 times, each cited once by an
// invoice line's description: 128 MB of text from a file of under 2 MB.
QByteArray longStringsXlsx()
{
    QByteArray fill;
    for (int i = 0; i < 4; ++i)
        fill += "<si><t>" + speckled(32767 - i, 'x', 'y', 256) + "</t></si>";
    QByteArray rows = inlineRow(1, headerTexts());
    for (int r = 2; r < 4002; ++r) {
        const QByteArray n = QByteArray::number(r);
        rows += inlineRow(r, {u"W-"_s + QString::number(r), u"Wordy Co"_s, u"03/01/2026"_s, u"Widget"_s}).chopped(6)
              + "<c r=\"E" + n + "\" t=\"s\"><v>" + QByteArray::number(r - 2) + "</v></c><c r=\"F" + n
              + "\"><v>1</v></c><c r=\"G" + n + "\"><v>10</v></c></row>";
    }
    return packageOf(rows, {{"xl/sharedStrings.xml", "<?xml version=\"1.0\"?><sst>", fill, 1000, "</sst>"}});
}

// A styles part past 32 MB of elements that pack about 30 times.
QByteArray largeStylesXlsx()
{
    QByteArray fill = speckled(1 << 16, 'a', 'b', 4);
    for (qsizetype i = 0; i < fill.size(); i += 4)
        fill.replace(i, 4, fill[i] == 'a' ? "<a/>" : "<b/>");
    return packageOf(inlineRow(1, headerTexts()) + widgetLine(2, u"Y-1"_s, u"Styles Co"_s),
                     {{"xl/_rels/workbook.xml.rels",
                       kRelsHead + "<Relationship Id=\"rId1\" Type=\"" + kRel
                           + "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                             "<Relationship Id=\"rId3\" Type=\""
                           + kRel + "styles\" Target=\"styles.xml\"/></Relationships>",
                       {}},
                      {"xl/styles.xml", "<?xml version=\"1.0\"?><styleSheet>", fill, 520, "</styleSheet>"}});
}

struct BoundCase {
    const char* name;
    std::function<QString(Machine&, QStringList& run, QProcessEnvironment& env)> prepare;
    QStringList invoices; // the invoice lines saved (RefNumber|CustomerName|ItemLine.Amount); none when refused
    QString reason;       // on standard error and in the log when refused
    bool measured;        // held within the bounds (LibreOffice's own use is not the run's)
    int customers = -1;   // a customer list imported: the customers saved
};

// Sheet "Invoices" of a workbook, with LibreOffice on the path or not.
auto invoicesSheet(const char* file, QByteArray bytes, bool office)
{
    return [file, bytes, office](Machine& m, QStringList& run, QProcessEnvironment& env) {
        run << u"/XL_SHEET=Invoices"_s;
        if (!office)
            env.insert(u"PATH"_s, m.dir.filePath(u"no-office"_s));
        return writeSource(m, QString::fromUtf8(file), bytes);
    };
}

// A workbook made when its case runs (a share makes only its own), imported as customers.
auto customerBook(const char* file, std::function<QByteArray()> make)
{
    return [file, make](Machine& m, QStringList& run, QProcessEnvironment& env) {
        run << u"/XL_SHEET=Sheet1"_s;
        env.insert(u"PATH"_s, m.dir.filePath(u"no-office"_s));
        return writeSource(m, QString::fromUtf8(file), make());
    };
}

// As workbook(), with LibreOffice on the path.
auto workbookWithOffice(const char* file, QByteArray bytes)
{
    return [file, bytes](Machine& m, QStringList& run, QProcessEnvironment&) {
        run << u"/XL_SHEET=Sheet1"_s;
        return writeSource(m, QString::fromUtf8(file), bytes);
    };
}

auto withoutEnv(std::function<QString(Machine&, QStringList&, QProcessEnvironment&, QString&, QString&)> prepare)
{
    return [prepare](Machine& m, QStringList& run, QProcessEnvironment& env) {
        QString type, map;
        return prepare(m, run, env, type, map);
    };
}

// The bound cases run a share to a test, each in a process of its own beside the others: whole,
// they take minutes, and a busy machine had them past the test's time.
constexpr int kBoundShares = 6;
class SourcesAreReadWholeOrRefusedWithinBounds : public ::testing::TestWithParam<int> {};

// Each source is read whole, its formulas computed, or refused naming the file and the cells
// or the damage with nothing saved; every run stays within 10 s of processor time and 300 MB.
TEST_P(SourcesAreReadWholeOrRefusedWithinBounds, Share)
{
    const std::vector<BoundCase> cases = {
        {"an .xlsx of formulas without results", workbookWithOffice("formulas.xlsx", formulasWithoutResultsXlsx()),
         {u"F-1|Formula Co|20.00"_s}, {}, false},
        {"an .xlsx of formulas without results and no LibreOffice", withoutEnv(workbook("formulas.xlsx", formulasWithoutResultsXlsx())), {},
         u"formulas.xlsx holds no results for the formulas of its sheet \"Sheet1\" (cells F2, G2)"_s, true},
        {"an .xlsx sheet of nothing but formulas without results", workbookWithOffice("only_formulas.xlsx", onlyFormulasXlsx()),
         {u"F-2|Only Formulas Co|20.00"_s}, {}, false},
        {"an .xlsb whose every formula is kept as 0, and no LibreOffice", withoutEnv(workbook("zeros.xlsb", zeroFormulasXlsb())), {},
         u"zeros.xlsb holds no results for the formulas of its sheet \"Sheet1\" (cells F2, G2)"_s, true},
        {"an .xls whose formulas without results cite another workbook",
         [](Machine& m, QStringList& run, QProcessEnvironment&) {
             run << u"/XL_SHEET=Linked"_s;
             return writeSource(m, u"linked.xls"_s, linkedFormulasXls());
         },
         {}, u"linked.xls holds no results for the formulas of its sheet \"Linked\" (cells F2, G2): they cite another workbook"_s, true},
        {"20,000 rows each with a cell in the last column", withoutEnv(workbook("last_column.xlsx", lastColumnXlsx(20000))), {},
         u"last_column.xlsx is too large to read: its rows would hold more than"_s, true},
        {"an .xlsx of 92 KB whose shared strings fill 64 MB and whose cells cite them past 128 MB",
         withoutEnv(workbook("strings_cells.xlsx", stringsAndCellsXlsx())), {},
         u"strings_cells.xlsx is too large to read: its part xl/sharedStrings.xml unpacks to more than 256 times what it packs to"_s,
         true},
        {"an .xlsx of 27 KB whose cells cite one long shared string", withoutEnv(workbook("citing.xlsx", citingXlsx())), {},
         u"citing.xlsx is too large to read: its cells would read out to more than 112.0 MB of text"_s, true},
        {"an honest .xlsx larger than a part may unpack to whatever it packs to", withoutEnv(workbook("honest.xlsx", honestXlsx())),
         honestInvoices(), {}, true},
        {"60 million empty shared strings", withoutEnv(workbook("empty_strings.xlsx", manyStringsXlsx("<si/>", 60000000))), {},
         u"empty_strings.xlsx is too large to read: its shared strings number more than "_s, true},
        {"30 million one-letter shared strings", withoutEnv(workbook("short_strings.xlsx", manyStringsXlsx("<si><t>x</t></si>", 30000000))), {},
         u"short_strings.xlsx is too large to read: its shared strings number more than "_s, true},
        {"the package relationships nested a million deep", withoutEnv(workbook("nested_rels.xlsx", nestedXlsx("_rels/.rels"))), {},
         u"nested_rels.xlsx is damaged: its part _rels/.rels nests elements more than 256 deep"_s, true},
        {"the workbook relationships nested a million deep",
         withoutEnv(workbook("nested_wbrels.xlsx", nestedXlsx("xl/_rels/workbook.xml.rels"))), {},
         u"nested_wbrels.xlsx is damaged: its part xl/_rels/workbook.xml.rels nests elements more than 256 deep"_s, true},
        {"the workbook part nested a million deep", withoutEnv(workbook("nested_book.xlsx", nestedXlsx("xl/workbook.xml"))), {},
         u"nested_book.xlsx is damaged: its part xl/workbook.xml nests elements more than 256 deep"_s, true},
        {"a text file of one line of 256 MB", [](Machine& m, QStringList&, QProcessEnvironment&) { return oneLongLine(m, 256); }, {},
         u"long_line.csv, line 2: a record (a line, or a quoted field running over lines) of more than 4 MB, too large"_s, true},
        {"a UTF-16 text file of one line of 256 MB",
         [](Machine& m, QStringList&, QProcessEnvironment&) { return oneLongLine(m, 128, QStringConverter::Utf16LE); }, {},
         u"long_line.csv, line 2: a record (a line, or a quoted field running over lines) of more than 4 MB, too large"_s, true},
        {"a line of 4.9 MB ending between two megabytes",
         [](Machine& m, QStringList&, QProcessEnvironment&) { return longSecondLine(m, 950000, 4900000); }, {},
         u"long_line.csv, line 3: a record (a line, or a quoted field running over lines) of more than 4 MB, too large"_s, true},
        {"a quoted field of 100 MB running over lines", [](Machine& m, QStringList&, QProcessEnvironment&) { return quotedField(m, 100); },
         {}, u"quoted_field.csv, line 2: a record (a line, or a quoted field running over lines) of more than 4 MB, too large"_s, true},
        {"an .xlsx whose formulas keep 0 and an empty text, and no LibreOffice",
         withoutEnv(workbook("kept.xlsx", keptBlankFormulasXlsx())), {u"K-1|Kept Co|20.00"_s}, {}, true},
        {"an .xls whose one formula keeps 0, and no LibreOffice", withoutEnv(workbook("kept_zero.xls", keptZeroFormulaXls())),
         {u"K-2|Kept Zero Co|20.00"_s}, {}, true},
        {"an .xlsx whose price cites another workbook without a result", workbookWithOffice("linked.xlsx", linkedPriceXlsx()), {},
         u"linked.xlsx holds no results for the formulas of its sheet \"Sheet1\" (cells G2): they cite another workbook"_s, true},
        {"an .xlsb whose every formula keeps 0, its price citing another workbook", workbookWithOffice("linked.xlsb", linkedPriceXlsb(0, 0)),
         {}, u"linked.xlsb holds no results for the formulas of its sheet \"Sheet1\" (cells G2): they cite another workbook"_s, true},
        {"the same, the price formula shared by two lines", workbookWithOffice("linked.xlsb", linkedPriceXlsb(0, 0, 2)), {},
         u"linked.xlsb holds no results for the formulas of its sheet \"Sheet1\" (cells G2, G3): they cite another workbook"_s, true},
        {"an .xlsb whose price cites another workbook and keeps 10, and no LibreOffice",
         withoutEnv(workbook("linked.xlsb", linkedPriceXlsb(2, 10))), {u"L-3|Linked Binary Co|20.00"_s}, {}, true},
        {"an .xls sheet of formulas citing another of its sheets, without results",
         [](Machine& m, QStringList& run, QProcessEnvironment&) {
             run << u"/XL_SHEET=Invoices"_s;
             return writeSource(m, u"cross_sheet.xls"_s, crossSheetXls());
         },
         {u"C-1|Cross Sheet Co|20.00"_s}, {}, false},
        {"the same, each formula kept as an empty text",
         [](Machine& m, QStringList& run, QProcessEnvironment&) {
             run << u"/XL_SHEET=Invoices"_s;
             return writeSource(m, u"cross_sheet.xls"_s, crossSheetXls(CrossResult::EmptyText));
         },
         {u"C-1|Cross Sheet Co|20.00"_s}, {}, false},
        {"the same, each formula kept as 0",
         [](Machine& m, QStringList& run, QProcessEnvironment&) {
             run << u"/XL_SHEET=Invoices"_s;
             return writeSource(m, u"cross_sheet.xls"_s, crossSheetXls(CrossResult::Zero));
         },
         {u"C-1|Cross Sheet Co|20.00"_s}, {}, false},
        {"the same, each kept as 0, without LibreOffice",
         [](Machine& m, QStringList& run, QProcessEnvironment& env) {
             run << u"/XL_SHEET=Invoices"_s;
             env.insert(u"PATH"_s, m.dir.filePath(u"no-office"_s));
             return writeSource(m, u"cross_sheet.xls"_s, crossSheetXls(CrossResult::Zero));
         },
         {}, u"cross_sheet.xls holds no results for the formulas of its sheet \"Invoices\" (cells A1, A2, B1, B2, C1, C2, D1, D2, E1, E2 and 4 more)"_s,
         true},
        {"the same without LibreOffice",
         [](Machine& m, QStringList& run, QProcessEnvironment& env) {
             run << u"/XL_SHEET=Invoices"_s;
             env.insert(u"PATH"_s, m.dir.filePath(u"no-office"_s));
             return writeSource(m, u"cross_sheet.xls"_s, crossSheetXls());
         },
         {}, u"cross_sheet.xls holds no results for the formulas of its sheet \"Invoices\" (cells A1, A2, B1, B2, C1, C2, D1, D2, E1, E2 and 4 more)"_s,
         true},
        {"an .xls whose header row is text formulas citing another sheet, each kept as an empty text",
         invoicesSheet("header_formulas.xls", headerFormulasXls(), true), {u"H-1|Header Formula Co|20.00"_s}, {}, false},
        {"the same without LibreOffice", invoicesSheet("header_formulas.xls", headerFormulasXls(), false), {},
         u"header_formulas.xls holds no results for the formulas of its sheet \"Invoices\" (cells A1, B1, C1, D1, E1, F1, G1)"_s,
         true},
        {"66,000 shared strings no cell cites", withoutEnv(workbook("unused_strings.xlsx", unusedStringsXlsx(66000))),
         {u"U-1|Unused Strings Co|10.00"_s}, {}, true},
        {"two invoices and every row to the last formatted", withoutEnv(workbook("formatted_rows.xlsx", formattedRowsXlsx())),
         {u"R-1|Formatted Co|10.00"_s, u"R-2|Formatted Two Co|10.00"_s}, {}, true},
        {"100 MB of rows holding only separators",
         [](Machine& m, QStringList&, QProcessEnvironment&) {
             return bigCsv(m, "separators.csv", {}, QByteArray(",,,,,\r\n").repeated((1 << 20) / 7), 100,
                           "S-1,Separator Co,03/01/2026,Widget,After them,1,10\r\n");
         },
         {u"S-1|Separator Co|10.00"_s}, {}, true},
        {"150 MB of cells citing one long shared string, packed to a few hundred KB",
         withoutEnv(workbook("declared.xlsx", declaredLargeXlsx())), {},
         u"declared.xlsx is too large to read: its cells would read out to more than 112.0 MB of text"_s, true},
        {"one sheet part named by 2,001 sheet entries, and 60 million empty shared strings",
         withoutEnv(workbook("entries.xlsx", oneSheetManyEntriesXlsx())), {},
         u"entries.xlsx is too large to read: its shared strings number more than "_s, true},
        {"4,000 shared strings of 32,767 characters from under 2 MB, each cited",
         withoutEnv(workbook("long_strings.xlsx", longStringsXlsx())), {},
         u"long_strings.xlsx is too large to read: its cells would read out to more than 112.0 MB of text"_s, true},
        {"a styles part past 32 MB", withoutEnv(workbook("styles.xlsx", largeStylesXlsx())), {},
         u"styles.xlsx is too large to read: its part xl/styles.xml unpacks to more than 32.0 MB"_s, true},
        {"75,000 customers whose notes are alike shared strings, packing 25 times",
         customerBook("alike.xlsx", [] { return hvn::test::alikeNotesXlsx(75000); }), {}, {}, true, 75000},
        {"150,000 of them", customerBook("alike.xlsx", [] { return hvn::test::alikeNotesXlsx(150000); }), {}, {}, true,
         150000},
        {"100,000 customers whose notes cite one shared text of 980 characters",
         customerBook("one_note.xlsx", [] { return hvn::test::oneNoteCitedXlsx(100000); }), {}, {}, true, 100000},
        {"content types, workbook part, relationships and styles each just under 32 MB",
         customerBook("four_parts.xlsx", hvn::test::fourSmallPartsXlsx), {},
         u"four_parts.xlsx is too large to read: what it keeps would take more than the 256.0 MB a load may keep"_s, true, 0},
        {"a text file whose blank record is 4,000,000 separators between two invoices",
         [](Machine& m, QStringList&, QProcessEnvironment&) {
             return writeSource(m, u"blank_record.csv"_s, hvn::test::blankRecordCsv(4000000));
         },
         {u"S-1|Separator Co|10.00"_s, u"S-2|Separator Co|10.00"_s}, {}, true},
        {"an .xlsx naming its sheet part twice", customerBook("twice.xlsx", hvn::test::partNamedTwiceXlsx), {},
         u"twice.xlsx is damaged: it names its part xl/worksheets/sheet1.xml twice"_s, true, 0},
        {"an encrypted package under an .xls name", withoutEnv(workbook("locked.xls", [] {
             xls::Layout layout;
             layout.streamName = u"EncryptedPackage"_s;
             return xls::compoundFile(QByteArray(600, '\x5a'), layout);
         }())),
         {}, u"locked.xls is protected with a password. Save it without one and try again."_s, true},
    };
    for (std::size_t i = std::size_t(GetParam()); i < cases.size(); i += kBoundShares) {
        const BoundCase& c = cases[i];
        SCOPED_TRACE(c.name);
        Machine m;
        m.saveWizardSettings();
        QStringList run{u"/AUTORUN"_s, u"/HIDE"_s};
        QProcessEnvironment env;
        const QString source = c.prepare(m, run, env);
        const QString peakFile = m.dir.filePath(u"peak"_s);
        if (c.measured)
            m.wrapper = {u"/usr/bin/time"_s, u"-f"_s, u"%M %U %S"_s, u"-o"_s, peakFile};
        const Outcome o = c.customers < 0 ? m.hvn(source, kFixtures + u"invoice_map.dat"_s, run, env)
                                          : m.hvn(source, writeSource(m, u"customer_map.dat"_s, hvn::test::customerMap()),
                                                  run, env, u"Customer List"_s);
        EXPECT_EQ(o.exitCode, c.reason.isEmpty() ? 0 : 1) << o.err.toStdString();
        if (c.measured && !hvn::test::kUnderSanitizers) {
            QFile peak(peakFile);
            ASSERT_TRUE(peak.open(QIODevice::ReadOnly));
            const QList<QByteArray> used = peak.readAll().trimmed().split('\n').last().split(' ');
            ASSERT_EQ(used.size(), 3);
            EXPECT_LT(used[0].toLongLong(), 300 * 1024) << "peak resident KiB";
            EXPECT_LT(used[1].toDouble() + used[2].toDouble(), 10.0) << "seconds of processor time";
        }
        EXPECT_EQ(m.listing(u"Invoice"_s, {u"RefNumber"_s, u"CustomerName"_s, u"ItemLine.Amount"_s}), c.invoices);
        if (c.customers >= 0) {
            EXPECT_EQ(m.listing(u"Customer"_s, {u"FullName"_s}).size(), c.customers);
        }
        if (!c.reason.isEmpty()) {
            EXPECT_TRUE(o.err.contains(c.reason)) << o.err.toStdString();
            EXPECT_TRUE(m.onlyLog().contains(c.reason)) << m.onlyLog().toStdString();
        }
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(OddSources, SourcesAreReadWholeOrRefusedWithinBounds, ::testing::Range(0, kBoundShares));

// A replace of a 200-line invoice while the temporary folder is full: the journal that lets the
// replace roll back alone spills past its block in memory, and it spills beside the company
// file, so the replace is saved. The folder is a 1 MB file system filled up, mounted for the run
// alone (a user and mount namespace of its own).
TEST(OddSources, AReplaceWithAFullTemporaryFolderIsSaved)
{
    if (runProgram(u"unshare"_s, {u"-rm"_s, u"true"_s}, QProcessEnvironment::systemEnvironment()).exitCode != 0)
        GTEST_SKIP() << "no mount namespace can be made here";
    Machine m;
    m.saveWizardSettings();
    QByteArray rows;
    for (int i = 1; i <= 200; ++i)
        rows += "R-200,Ann Baker,03/01/2026,Widget,Line " + QByteArray::number(i) + ",1," + QByteArray::number(i)
              + ".00\r\n";
    const QString csv = m.csv("long.csv", rows);
    const QString map = kFixtures + u"invoice_map.dat"_s;
    ASSERT_EQ(m.hvn(csv, map).exitCode, 0);

    const QString full = m.dir.filePath(u"fulltmp"_s);
    ASSERT_TRUE(QDir().mkpath(full));
    m.dropLogs();
    m.saveSetting(u"DeleteDups"_s, u"1"_s);
    m.wrapper = {
        u"unshare"_s, u"-rm"_s, u"sh"_s, u"-c"_s,
        u"mount -t tmpfs -o size=1m tmpfs \"$TMPDIR\" || exit 9; head -c 2000000 /dev/zero >\"$TMPDIR/fill\" 2>/dev/null;"
        " [ \"$(df --output=avail \"$TMPDIR\" | tail -1)\" -eq 0 ] || exit 8; exec \"$0\" \"$@\""_s};
    QProcessEnvironment env;
    env.insert(u"TMPDIR"_s, full);
    const Outcome o = m.hvn(csv, map, {u"/AUTORUN"_s, u"/HIDE"_s}, env);
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
    EXPECT_FALSE(o.err.contains(u"is full"_s)) << o.err.toStdString();
    // One line of the listing for each line of the invoice.
    EXPECT_EQ(shownColumn(m.show(u"Invoice"_s), u"RefNumber"_s), QStringList(200, u"R-200"_s));
    EXPECT_EQ(m.booksProblems(), QString());
}

} // namespace
} // namespace hvn::batch
