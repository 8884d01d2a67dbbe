/*
 * Turns the bytes of an xlsx package into the list of its worksheets and the cell texts of one
 * wanted sheet. readXlsxBook drives it: Package indexes the zip, readWorkbook finds the worksheets
 * and the day that date serials count from, and only if the wanted sheet exists are styles and
 * shared strings loaded, because SheetReader needs both before it meets the first cell. XML parts
 * are streamed forward through Part, so the order of reads matters. Broken content is thrown as
 * Damaged from any depth and caught only in readXlsxBook, which turns it into a WorkbookFailure.
 */
#include "sources/XlsxReader.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <exception>
#include <map>
#include <orcus/zip_archive.hpp>
#include <orcus/zip_archive_stream.hpp>

namespace hvn::sources {
namespace {

// What makes a workbook unreadable; the text says what is wrong with the file.
struct Damaged {
    // A clause that readXlsxBook puts after "is damaged: ", so it starts in lower case, says "its"
    // for the workbook and has no full stop.
    QString what;
};

// The zip package; part names compare without letter case, as the package format says.
class Package {
public:
    // The stream takes the caller's buffer as a pointer and a length, so the bytes have to outlive
    // the package.
    explicit Package(const QByteArray& bytes)
        : m_stream(reinterpret_cast<const uint8_t*>(bytes.constData()), std::size_t(bytes.size())), m_zip(&m_stream)
    {
        try {
            m_zip.load();
        } catch (const std::exception& e) {
            throw Damaged{QStringLiteral("its zip directory cannot be read (%1)").arg(QString::fromUtf8(e.what()))};
        }
        for (std::size_t i = 0; i < m_zip.get_file_entry_count(); ++i) {
            const std::string_view n = m_zip.get_file_entry_name(i);
            // When two entries differ only in letter case, emplace keeps the first and ignores the
            // later one.
            m_names.emplace(QString::fromUtf8(n.data(), qsizetype(n.size())).toLower(), std::string(n));
        }
    }
    [[nodiscard]] bool has(const QString& part) const { return m_names.count(part.toLower()) > 0; }
    // The part's bytes; a part that is not there or does not inflate is damage.
    [[nodiscard]] std::vector<unsigned char> read(const QString& part) const
    {
        const auto it = m_names.find(part.toLower());
        if (it == m_names.end())
            throw Damaged{QStringLiteral("its part %1 is missing").arg(part)};
        std::vector<unsigned char> buf;
        bool ok = false;
        try {
            ok = m_zip.read_file_entry(it->second, buf);
        } catch (const std::exception&) {
            // A throw and a false return from the zip reader mean the same to callers: the part is
            // there but cannot be unpacked.
            ok = false;
        }
        if (!ok)
            throw Damaged{QStringLiteral("its part %1 cannot be unpacked").arg(part)};
        // The zip reader ends the bytes with a NUL for its own parsers.
        while (!buf.empty() && buf.back() == 0)
            buf.pop_back();
        return buf;
    }

private:
    // m_zip is built on a pointer to this stream, so the stream is declared first: it is
    // constructed before the archive and destroyed after it.
    orcus::zip_archive_stream_blob m_stream;
    orcus::zip_archive m_zip;
    // Lower-cased part name to the name as the zip directory spells it. Lookups use the key, but
    // the archive is asked for the stored spelling.
    std::map<QString, std::string> m_names;
};

// An XML part read element by element; a part that is not well-formed is damage.
class Part {
public:
    Part(const Package& package, const QString& name)
        : m_name(name), m_bytes(package.read(name)),
          m_xml(QByteArray::fromRawData(reinterpret_cast<const char*>(m_bytes.data()), qsizetype(m_bytes.size())))
    {
    }
    // For loops that must see end elements, which nextStart() passes over. Such a loop has to call
    // check() itself when it is done.
    QXmlStreamReader& xml() { return m_xml; }
    // The next start element, or false at the end of the part.
    bool nextStart()
    {
        while (!m_xml.atEnd())
            if (m_xml.readNext() == QXmlStreamReader::StartElement)
                return true;
        // atEnd() is also true after a parse error, so without this check a broken part would look
        // like one that simply ended early.
        check();
        return false;
    }
    void check() const
    {
        if (!m_xml.hasError())
            return;
        if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            throw Damaged{QStringLiteral("its part %1 is cut short (it ends at line %2)").arg(m_name).arg(m_xml.lineNumber())};
        throw Damaged{QStringLiteral("its part %1 is not well-formed (line %2: %3)")
                          .arg(m_name)
                          .arg(m_xml.lineNumber())
                          .arg(m_xml.errorString())};
    }
    // Matches the local name, so "id" finds r:id whatever prefix the file uses. An absent
    // attribute gives an empty view. Use or copy the view before the reader moves on.
    [[nodiscard]] QStringView attr(QStringView local) const
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes())
            if (a.name() == local)
                return a.value();
        return {};
    }
    // The text of the current element and its children, without phonetic runs.
    QString text()
    {
        // Starts on the element's start tag and stops just after its end tag, so a caller counting
        // depth must not count that end tag again.
        QString out;
        int depth = 1;
        // Depth at which an rPh element opened, 0 outside one. In
        // <si><t>A</t><rPh><t>b</t></rPh></si> rPh opens at depth 2, "b" is dropped, and the end
        // tag at depth 2 resets this, leaving "A".
        int phonetic = 0;
        while (depth > 0 && !m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (m_xml.name() == u"rPh")
                    phonetic = depth;
                break;
            case QXmlStreamReader::EndElement:
                if (depth == phonetic)
                    phonetic = 0;
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (!phonetic)
                    out += m_xml.text();
                break;
            default: break;
            }
        }
        check();
        return out;
    }

private:
    QString m_name;
    // m_xml reads these bytes in place, since fromRawData makes no copy. They must stay declared
    // before m_xml and must not be changed while it is in use.
    std::vector<unsigned char> m_bytes;
    QXmlStreamReader m_xml;
};

// Keeps the trailing slash; a part in the root gives an empty string, because lastIndexOf returns
// -1 and left(0) is taken.
QString folderOf(const QString& part) { return part.left(part.lastIndexOf(u'/') + 1); }

// A relationship target against the part that names it; "/x" is from the package root.
QString resolve(const QString& base, QString target)
{
    // Against "xl/workbook.xml", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/styles.xml" becomes "xl/styles.xml". The result has no leading slash, as Package
    // expects, and a ".." at the root is ignored.
    QStringList parts = target.startsWith(u'/') ? QStringList() : folderOf(base).split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : target.split(u'/', Qt::SkipEmptyParts)) {
        if (piece == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (piece != u".") {
            parts.append(piece);
        }
    }
    return parts.join(u'/');
}

struct Relation {
    QString type; // the last piece of the type, "worksheet", "styles"...
    QString target;
};

// Relationships of a part by id, taken from its companion part: "xl/workbook.xml" has them in
// "xl/_rels/workbook.xml.rels". Without a companion the map is empty, which is no damage in
// itself. A repeated id keeps the last entry.
std::map<QString, Relation> relationsOf(const Package& package, const QString& part)
{
    std::map<QString, Relation> out;
    const QString rels = folderOf(part) + QStringLiteral("_rels/") + part.mid(part.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
    if (!package.has(rels))
        return out;
    Part xml(package, rels);
    while (xml.nextStart()) {
        // External targets are addresses outside the package, so resolving them to a part name
        // would make no sense.
        if (xml.xml().name() != u"Relationship" || xml.attr(u"TargetMode") == u"External")
            continue;
        const QString type = xml.attr(u"Type").toString();
        out[xml.attr(u"Id").toString()] = Relation{type.mid(type.lastIndexOf(u'/') + 1), resolve(part, xml.attr(u"Target").toString())};
    }
    return out;
}

struct Sheet {
    QString name;
    QString part;
};

// relations is kept beyond the sheet lookup because the styles and shared strings parts are found
// through it too.
struct Workbook {
    // Day 0 of the 1900 date system. Counted from here, day 61 is 1 March 1900, which agrees with
    // Excel although its calendar holds a 29 February 1900.
    QDate dayZero{1899, 12, 30};
    std::vector<Sheet> sheets;
    std::map<QString, Relation> relations;
};

// An absent attribute arrives as an empty view and so counts as false.
bool truthy(QStringView v) { return v == u"1" || v == u"true" || v == u"on"; }

Workbook readWorkbook(const Package& package)
{
    QString main = QStringLiteral("xl/workbook.xml");
    for (const auto& [id, rel] : relationsOf(package, QStringLiteral("_rels/.rels")))
        if (rel.type == u"officeDocument")
            main = rel.target;
    if (!package.has(main))
        throw Damaged{QStringLiteral("it has no workbook part (%1)").arg(main)};
    Workbook book;
    book.relations = relationsOf(package, main);
    Part xml(package, main);
    std::vector<std::pair<QString, QString>> named; // name, relation id
    while (xml.nextStart()) {
        const QStringView n = xml.xml().name();
        if (n == u"workbookPr" && truthy(xml.attr(u"date1904")))
            book.dayZero = QDate(1904, 1, 1);
        else if (n == u"sheet")
            named.emplace_back(xml.attr(u"name").toString(), xml.attr(u"id").toString());
    }
    for (const auto& [name, id] : named) {
        const auto rel = book.relations.find(id);
        // A sheet whose id leads nowhere fails the whole workbook rather than vanishing from the
        // list.
        if (rel == book.relations.end())
            throw Damaged{QStringLiteral("its sheet \"%1\" has no part").arg(name)};
        // Sheets of other types, such as chart sheets, have no cell grid and are left out, so
        // positions in book.sheets can differ from the tab order.
        if (rel->second.type == u"worksheet")
            book.sheets.push_back(Sheet{name, rel->second.target});
    }
    return book;
}

// Empty when the workbook has no such part; readStyles and sharedStrings take that as nothing to
// load. Among several of one type the first in text order of the ids wins, where "rId10" comes
// before "rId2".
QString partOfType(const Workbook& book, QStringView type)
{
    for (const auto& [id, rel] : book.relations)
        if (rel.type == type)
            return rel.target;
    return {};
}

// Cells cite these strings by position, so an empty si still adds an entry; skipping it would
// shift every later index.
std::vector<std::string> sharedStrings(const Package& package, const QString& part)
{
    std::vector<std::string> out;
    if (part.isEmpty())
        return out;
    Part xml(package, part);
    while (xml.nextStart())
        if (xml.xml().name() == u"si")
            out.push_back(xml.text().toStdString());
    return out;
}

// Built-in number formats have no code in the styles part; their number tells.
struct Styles {
    std::map<std::size_t, std::string> codes; // format id -> code
    std::vector<SerialShape> shapes;          // cell format -> shape
    // A format index beyond the list is read as a plain number instead of being treated as damage.
    [[nodiscard]] SerialShape shapeOf(std::size_t xf) const { return xf < shapes.size() ? shapes[xf] : SerialShape::Number; }
};

// Gathers the format ids first and turns them into shapes after the whole part is read, so the
// result does not depend on whether a numFmt comes before the xf that uses it.
Styles readStyles(const Package& package, const QString& part)
{
    Styles s;
    if (part.isEmpty())
        return s;
    Part xml(package, part);
    // xf elements also occur in cellStyleXfs, but a cell's "s" counts only those in cellXfs.
    // Taking both would shift the indexes and give cells the wrong shape.
    bool cellXfs = false;
    std::vector<std::size_t> xfFormats;
    while (!xml.xml().atEnd()) {
        const QXmlStreamReader::TokenType t = xml.xml().readNext();
        if (t == QXmlStreamReader::EndElement && xml.xml().name() == u"cellXfs")
            cellXfs = false;
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.xml().name();
        if (n == u"numFmt")
            s.codes[xml.attr(u"numFmtId").toULong()] = xml.attr(u"formatCode").toString().toStdString();
        else if (n == u"cellXfs")
            cellXfs = true;
        else if (n == u"xf" && cellXfs)
            xfFormats.push_back(xml.attr(u"numFmtId").toULong());
    }
    xml.check();
    for (const std::size_t id : xfFormats) {
        const auto code = s.codes.find(id);
        // An id without a code in the part is passed with an empty code, leaving serialShape to
        // judge by the number alone.
        s.shapes.push_back(serialShape(id, code == s.codes.end() ? std::string_view() : std::string_view(code->second)));
    }
    return s;
}

// The grid limits of the xlsx format; the last cell is XFD1048576.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// "AB12": zero-based column and row; false when it is no cell reference.
bool cellRef(QStringView ref, int& row, int& col)
{
    qsizetype i = 0;
    int c = 0, r = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        // Base 26 with digits 1 to 26 and no zero: "AB" gives 1, then 1 * 26 + 2 = 28, so col is
        // 27. Checking the limit at each letter also keeps a long run from overflowing; the row
        // digits are handled likewise.
        c = c * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (c > kMaxCols)
            return false;
    }
    if (i == 0 || i == ref.size())
        return false;
    for (; i < ref.size(); ++i) {
        if (!ref[i].isDigit())
            return false;
        r = r * 10 + (ref[i].unicode() - u'0');
        if (r > kMaxRows)
            return false;
    }
    if (r < 1)
        return false;
    // The outputs are written only on success, so a rejected reference leaves the caller's
    // position as it was.
    row = r - 1;
    col = c - 1;
    return true;
}

const QString kErrorTexts[] = {QStringLiteral("#NULL!"), QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                               QStringLiteral("#REF!"), QStringLiteral("#NAME?"), QStringLiteral("#NUM!"),
                               QStringLiteral("#N/A")};

// Good for one sheet: read() moves the cells out at the end. Styles and strings are held by
// reference and must outlive the reader.
class SheetReader {
public:
    SheetReader(const Styles& styles, const std::vector<std::string>& strings, const QDate& dayZero)
        : m_styles(styles), m_strings(strings), m_dayZero(dayZero)
    {
    }
    SheetCells read(Part& xml)
    {
        // Elements named row or c count only inside sheetData; the same names elsewhere in the
        // part are ignored.
        bool inData = false;
        int row = -1;
        int col = -1;
        while (!xml.xml().atEnd()) {
            const QXmlStreamReader::TokenType t = xml.xml().readNext();
            if (t == QXmlStreamReader::EndElement && xml.xml().name() == u"sheetData")
                inData = false;
            if (t != QXmlStreamReader::StartElement)
                continue;
            const QStringView n = xml.xml().name();
            if (n == u"sheetData") {
                inData = true;
            } else if (inData && n == u"row") {
                const QStringView r = xml.attr(u"r");
                // A row without a number follows the previous one: after r="5" (row 4) it becomes
                // row 5. Text that is no number converts to 0, gives -1 and is rejected below.
                row = r.isEmpty() ? row + 1 : r.toInt() - 1;
                if (row < 0 || row >= kMaxRows)
                    throw Damaged{QStringLiteral("a row number of its sheet (%1) is out of range").arg(r.toString())};
                // One before the first column, so that a first cell without a reference lands in
                // column 0.
                col = -1;
            } else if (inData && n == u"c") {
                const QStringView ref = xml.attr(u"r");
                if (ref.isEmpty()) {
                    ++col;
                } else if (!cellRef(ref, row, col)) {
                    throw Damaged{QStringLiteral("its sheet names a cell \"%1\" that cannot be").arg(ref.toString())};
                }
                if (row < 0 || col >= kMaxCols)
                    throw Damaged{QStringLiteral("its sheet has a cell outside any row")};
                cell(xml, row, col);
            }
        }
        xml.check();
        return std::move(m_cells);
    }

private:
    void cell(Part& xml, int row, int col)
    {
        // Type and format are taken before reading on, because the attributes belong to the start
        // tag and are gone after the next read.
        const QString type = xml.attr(u"t").toString();
        const std::size_t xf = xml.attr(u"s").toULong();
        QString value;
        bool hasValue = false;
        // The three branches for child elements each consume their own end tag, so the only end
        // element seen here is that of the cell itself, which ends the loop.
        int depth = 1;
        while (depth > 0 && !xml.xml().atEnd()) {
            const QXmlStreamReader::TokenType t = xml.xml().readNext();
            if (t == QXmlStreamReader::EndElement) {
                --depth;
            } else if (t == QXmlStreamReader::StartElement) {
                const QStringView n = xml.xml().name();
                if (n == u"v") {
                    value = xml.xml().readElementText();
                    hasValue = true;
                } else if (n == u"is") {
                    value = xml.text();
                    hasValue = true;
                } else {
                    xml.xml().skipCurrentElement(); // the formula, extensions
                }
            }
        }
        xml.check();
        // A cell with only a format or only a formula has no value and leaves no entry.
        if (hasValue)
            put(row, col, type, xf, value);
    }

    void put(int row, int col, const QString& type, std::size_t xf, const QString& value)
    {
        if (type == u"s") {
            bool ok = false;
            // The value is a zero-based index: with 3 strings, 0 to 2 are valid and 3 is damage.
            // An empty value fails the conversion and is damage too, unlike an empty number, which
            // is skipped.
            const qulonglong i = value.trimmed().toULongLong(&ok);
            if (!ok || i >= m_strings.size())
                throw Damaged{QStringLiteral("its sheet cites a shared string %1 it does not hold").arg(value)};
            m_cells.set(row, col, m_strings[i]);
        } else if (type == u"b") {
            m_cells.set(row, col, booleanText(value.trimmed() == u"1" || value.trimmed() == u"true"));
        } else if (type == u"d") {
            m_cells.set(row, col, isoDateText(value.trimmed(), xf));
        } else if (type == u"str" || type == u"inlineStr" || type == u"e") {
            // Formula text, inline text and error values such as #N/A are stored as written,
            // without trimming.
            m_cells.set(row, col, value);
        } else if (!value.isEmpty()) {
            bool ok = false;
            const double number = value.trimmed().toDouble(&ok);
            if (!ok)
                throw Damaged{QStringLiteral("its sheet holds \"%1\" as a number").arg(value.left(40))};
            // Dates and times are stored as plain numbers, so only the cell's format tells 45000
            // the quantity from 45000 the day.
            m_cells.set(row, col, serialText(number, m_styles.shapeOf(xf), m_dayZero));
        }
    }

    // An ISO 8601 date cell, shown as its format shows dates (a time format shows the time).
    QString isoDateText(const QString& v, std::size_t xf) const
    {
        QDateTime at = QDateTime::fromString(v, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime(QDate::fromString(v, Qt::ISODate), QTime(0, 0));
        if (!at.isValid()) {
            // Neither a date-time nor a date: try a bare time, with or without the leading T. Text
            // that fits none of these is kept unchanged rather than reported as damage.
            const QTime t = QTime::fromString(v.startsWith(u'T') ? v.mid(1) : v, Qt::ISODateWithMs);
            return t.isValid() ? timeText(t) : v;
        }
        // Integer division drops the milliseconds: 10:15:30.750 is 36930750 ms, giving 36930 s and
        // so 10:15:30.
        const QTime t = QTime(0, 0).addSecs(at.time().msecsSinceStartOfDay() / 1000);
        return m_styles.shapeOf(xf) == SerialShape::Time ? timeText(t) : dateTimeText(at.date(), t);
    }

    // Held by reference, as is m_strings, so neither may be a temporary passed to the constructor.
    const Styles& m_styles;
    const std::vector<std::string>& m_strings;
    QDate m_dayZero;
    SheetCells m_cells;
};

} // namespace

bool readXlsxBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                  WorkbookFailure& failure)
{
    try {
        const Package package(bytes);
        const Workbook wb = readWorkbook(package);
        const Sheet* wanted = nullptr;
        for (const Sheet& s : wb.sheets) {
            book.sheets.append(s.name);
            if (!wanted && !wantedSheet.isEmpty() && s.name.compare(wantedSheet, Qt::CaseInsensitive) == 0)
                wanted = &s;
        }
        // An exact match beats the caseless one from the first pass: with sheets "Data" and
        // "DATA", asking for "DATA" first picks "Data" and is corrected here.
        for (const Sheet& s : wb.sheets)
            if (s.name == wantedSheet)
                wanted = &s;
        book.found = wanted != nullptr;
        if (!wanted)
            return true;
        // Checked only for the wanted sheet, so a missing part of another sheet does not stop this
        // one from being read.
        if (!package.has(wanted->part))
            throw Damaged{QStringLiteral("the part of its sheet \"%1\" (%2) is missing").arg(wanted->name, wanted->part)};
        const Styles styles = readStyles(package, partOfType(wb, u"styles"));
        const std::vector<std::string> strings = sharedStrings(package, partOfType(wb, u"sharedStrings"));
        Part sheet(package, wanted->part);
        book.cells = SheetReader(styles, strings, wb.dayZero).read(sheet);
        return true;
    } catch (const Damaged& d) {
        failure = {kErrWorkbookDamaged, QStringLiteral("The workbook %1 is damaged: %2. Nothing of it was read.").arg(name, d.what)};
    } catch (const std::bad_alloc&) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The workbook %1 is too large to read").arg(name)};
    }
    // Sheet names may already have been added before the failure; clearing them keeps a
    // half-filled book from reaching the caller.
    book = {};
    return false;
}

} // namespace hvn::sources
