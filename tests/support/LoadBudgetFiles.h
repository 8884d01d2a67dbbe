#pragma once
// Files that weigh on a load's one budget, made here for the bounds tests and the benchmarks:
// honest workbooks whose texts pack well or are cited by every row, small parts that together
// hold a great deal, and a text file whose blank record is millions of separators wide.
#include "ZipWriter.h"

#include <QByteArray>
#include <cstdint>

namespace hvn::test {

// The columns of the customer workbooks, as a customer list map reads them.
inline const QByteArray kCustomerColumns[] = {"Customer Name", "Company Name", "BillTo City", "Notes"};

// A customer list map of kCustomerColumns.
inline QByteArray customerMap()
{
    QByteArray map = "[HVN 4.0 Map]\r\n";
    for (const QByteArray& c : kCustomerColumns)
        map += c + "," + c + "\r\n";
    return map;
}

namespace budgetfiles {

inline QByteArray textCell(const QByteArray& ref, int string)
{
    return "<c r=\"" + ref + "\" t=\"s\"><v>" + QByteArray::number(string) + "</v></c>";
}

inline QByteArray sharedString(const QByteArray& text)
{
    return "<si><t>" + text + "</t></si>";
}

inline QByteArray sheetOf(const QByteArray& rows)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
         + rows + "</sheetData></worksheet>";
}

inline QByteArray stringsOf(const QByteArray& items)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sst "
           "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
         + items + "</sst>";
}

// The header row, its texts shared strings 0..3.
inline QByteArray headerRow(QByteArray& strings)
{
    QByteArray row = "<row r=\"1\">";
    const char* refs[] = {"A1", "B1", "C1", "D1"};
    for (int c = 0; c < 4; ++c) {
        row += textCell(refs[c], c);
        strings += sharedString(kCustomerColumns[c]);
    }
    return row + "</row>";
}

// A customer's row r, its name, company and city shared strings from `first`, its note `note`.
inline QByteArray customerRow(int r, int first, int note)
{
    const QByteArray n = QByteArray::number(r);
    return "<row r=\"" + n + "\">" + textCell("A" + n, first) + textCell("B" + n, first + 1) + textCell("C" + n, first + 2)
         + textCell("D" + n, note) + "</row>";
}

inline QByteArray cityOf(int i)
{
    static const char* const cities[] = {"Springfield", "Riverton", "Fairview", "Greenville", "Madison", "Franklin"};
    return cities[i % 6];
}

} // namespace budgetfiles

// `rows` customers, each with a standard note of 380 characters naming its number and city, as
// exports write them: every text its own shared string, alike enough to pack 25 to 30 times.
inline QByteArray alikeNotesXlsx(int rows)
{
    using namespace budgetfiles;
    QByteArray strings, sheet;
    sheet = headerRow(strings);
    const QByteArray terms = " is a customer of long standing. Invoices are due thirty days from their date; a "
                             "statement is sent at the end of each month. Goods are sent by the carrier the customer "
                             "names, at its cost, and remain ours until paid. Prices follow the list in force on the "
                             "day of the order. Questions about an account go to the office of the branch named here.";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(100000 + i), city = cityOf(i);
        const int first = 4 + 4 * i;
        QByteArray note = "Customer " + n + " of " + city + terms;
        note = note.leftJustified(380, '.', true);
        strings += sharedString("Customer " + n) + sharedString("Company " + n + " Ltd") + sharedString(city)
                 + sharedString(note);
        sheet += customerRow(i + 2, first, first + 3);
    }
    return xlsxOf({.sheet = sheetOf(sheet), .strings = stringsOf(strings)});
}

// `rows` customers whose notes all cite one shared text of 980 characters.
inline QByteArray oneNoteCitedXlsx(int rows)
{
    using namespace budgetfiles;
    QByteArray strings, sheet;
    sheet = headerRow(strings);
    strings += sharedString(QByteArray("Every account is reviewed each year; ").repeated(27).left(980));
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(100000 + i);
        const int first = 5 + 3 * i;
        strings += sharedString("Customer " + n) + sharedString("Company " + n + " Ltd") + sharedString(cityOf(i));
        sheet += customerRow(i + 2, first, 4);
    }
    return xlsxOf({.sheet = sheetOf(sheet), .strings = stringsOf(strings)});
}

// A workbook of one customer whose content types, workbook part (600,000 sheet entries, every
// one naming Sheet1's part), relationships and styles each unpack to just under 32 MB.
inline QByteArray fourSmallPartsXlsx()
{
    using namespace budgetfiles;
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    QByteArray strings;
    const QByteArray rows = headerRow(strings) + customerRow(2, 4, 7);
    strings += sharedString("Parts Co") + sharedString("Parts Co Ltd") + sharedString("Madison")
             + sharedString("One customer");
    QByteArray types
        = "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">";
    for (int i = 0; types.size() < (31 << 20); ++i)
        types += "<Override PartName=\"/xl/worksheets/s" + QByteArray::number(i)
               + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    QByteArray book = "<?xml version=\"1.0\"?><workbook xmlns:r=\"" + rel.chopped(1) + "\"><sheets>";
    for (int i = 1; i <= 600000; ++i)
        book += "<sheet name=\"" + (i == 1 ? QByteArray("Sheet1") : "S" + QByteArray::number(i)) + "\" sheetId=\""
              + QByteArray::number(i) + "\" r:id=\"rId1\"/>";
    book += "</sheets></workbook>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\""
                    + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" + rel
                    + "sharedStrings\" Target=\"sharedStrings.xml\"/><Relationship Id=\"rId3\" Type=\"" + rel
                    + "styles\" Target=\"styles.xml\"/>";
    for (int i = 0; rels.size() < (31 << 20); ++i)
        rels += "<Relationship Id=\"x" + QByteArray::number(i) + "\" Type=\"" + rel + "worksheet\" Target=\"worksheets/s"
              + QByteArray::number(i) + ".xml\"/>";
    rels += "</Relationships>";
    QByteArray styles = "<?xml version=\"1.0\"?><styleSheet><cellXfs>";
    for (int i = 0; styles.size() < (31 << 20); ++i) // formats and fonts of many kinds, packing as styles do
        styles += "<xf numFmtId=\"" + QByteArray::number(std::int64_t(i) * 7919 % 1000) + "\" fontId=\""
                + QByteArray::number(i % 97) + "\"/>";
    styles += "</cellXfs></styleSheet>";
    ZipWriter zip;
    zip.add("[Content_Types].xml", types + "</Types>");
    zip.add("_rels/.rels", "<?xml version=\"1.0\"?><Relationships "
                           "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
                           "Id=\"rId1\" Type=\""
                               + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    zip.add("xl/workbook.xml", book);
    zip.add("xl/_rels/workbook.xml.rels", rels);
    zip.add("xl/styles.xml", styles);
    zip.add("xl/sharedStrings.xml", stringsOf(strings));
    zip.add("xl/worksheets/sheet1.xml", sheetOf(rows));
    return zip.bytes();
}

// An .xlsx whose sheet part is in its package twice, the second naming another customer.
inline QByteArray partNamedTwiceXlsx()
{
    using namespace budgetfiles;
    QByteArray strings;
    const QByteArray header = headerRow(strings);
    strings += sharedString("Twice Co") + sharedString("Twice Co Ltd") + sharedString("Madison") + sharedString("Read first")
             + sharedString("Other Co");
    return xlsxOf({.sheet = sheetOf(header + customerRow(2, 4, 7)),
                   .strings = stringsOf(strings),
                   .sheetAgain = sheetOf(header + customerRow(2, 8, 7))});
}

// Invoices as CSV text: the header, invoice S-1, one record of `separators` commas, invoice S-2.
inline QByteArray blankRecordCsv(int separators)
{
    return "RefNumber,Customer,Transaction Date,Item,Description,Quantity,Price\r\n"
           "S-1,Separator Co,03/01/2026,Widget,Before it,1,10\r\n"
         + QByteArray(separators, ',') + "\r\nS-2,Separator Co,03/01/2026,Widget,After it,1,10\r\n";
}

} // namespace hvn::test
