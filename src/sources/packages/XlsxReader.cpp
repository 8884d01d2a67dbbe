/*
 * Turns one worksheet of an .xlsx package into cells of display text. readWorkbook lists the
 * worksheets and the package relations; the loader at the end then reads styles, shared strings
 * and the wanted sheet, in that order, because SheetHandler holds references to the first two and
 * writes a cell's text as soon as the cell closes. The strings and the sheet go through
 * xlsx::parse, which feeds the handlers window by window and compares the bytes unpacked with
 * their need(). Impossible content is thrown as Damaged from wherever it is met.
 */
#include "sources/packages/XlsxReader.h"

#include "sources/packages/PackageParts.h"
#include "sources/packages/XlsxStream.h"
#include "sources/packages/ZipPackage.h"

#include <QDateTime>
#include <QtEndian>
#include <QXmlStreamReader>
#include <cctype>
#include <charconv>
#include <exception>
#include <map>
#include <orcus/sax_parser.hpp>

namespace hvn::sources {
namespace {

using Damaged = PackageDamage;

// Letter case counts, and an empty view is false, so a flag without a value reads as unset.
bool truthy(QStringView v)
{
    return v == u"1" || v == u"true" || v == u"on";
}

// Sheets are gathered first and matched to their relations after the part has been read, which
// keeps them in workbook order.
PackageWorkbook readWorkbook(const ZipPackage& package, LoadBudget& budget)
{
    const QString main = mainPart(package, QStringLiteral("xl/workbook.xml"));
    if (!package.has(main))
        throw Damaged{QStringLiteral("it has no workbook part (%1)").arg(main)};
    PackageWorkbook book;
    book.relations = relationsOf(package, main, &budget);
    XmlPart xml(package, main);
    std::vector<std::pair<QString, QString>> named; // name, relation id
    while (xml.nextStart()) {
        const QStringView n = xml.xml().name();
        if (n == u"workbookPr" && truthy(xml.attr(u"date1904")))
            book.dayZero = QDate(1904, 1, 1);
        else if (n == u"sheet") {
            named.emplace_back(xml.attr(u"name").toString(), xml.attr(u"id").toString());
            // Its name and relation while the list is made, then its name twice and its part.
            budget.keep(LoadBudget::Names, 3 * keptBytes(named.back().first) + 2 * keptBytes(named.back().second));
        }
    }
    for (const auto& [name, id] : named) {
        const auto rel = book.relations.find(id);
        // Checked for each sheet, not just the wanted one, so a single unresolved id refuses the
        // workbook.
        if (rel == book.relations.end())
            throw Damaged{QStringLiteral("its sheet \"%1\" has no part").arg(name)};
        // A sheet whose relation has another type, such as a chart sheet, is left out of the list
        // without being damage.
        if (rel->second.type == u"worksheet")
            book.sheets.push_back(PackageSheet{name, rel->second.target});
    }
    return book;
}

// A text longer than a cell may hold is damage.
void bound(std::string& text, const QString& where)
{
    // The byte test comes first, so an overlong text is refused before it is decoded. The
    // assignment inside the condition leaves the caller's text unescaped, so a text must pass here
    // only once: "_x005F_x0041_" becomes "_x0041_", and a second pass would make it "A".
    if (text.size() > xlsx::kMaxCellBytes || (text = xlsx::unescaped(text), xlsx::utf16Length(text) > xlsx::kMaxCellChars))
        throw Damaged{
            QStringLiteral("%1 holds more than %2 characters, more than a cell can").arg(where).arg(xlsx::kMaxCellChars)};
}

// Builds one string per <si>, joining the text of all its <t> elements, so the runs "Net " and
// "price" give "Net price". Text outside <t> and phonetic text are dropped.
struct StringsHandler : orcus::sax_handler {
    xlsx::Depth depth;
    SharedStrings strings;
    std::string current;
    bool inItem = false, inT = false;
    std::uint64_t allowance = 0;
    void start_element(const orcus::sax::parser_element& e)
    {
        // Tags reopened at the head of a window leave here with the state untouched, so a string
        // split between two windows goes on where it stopped.
        if (!depth.start(e.name))
            return;
        if (e.name == "si") {
            current.clear();
            inItem = true;
        }
        inT = inItem && e.name == "t";
    }
    void end_element(const orcus::sax::parser_element& e)
    {
        depth.end();
        inT = false;
        if (e.name == "si") {
            // Taken before bound() decodes the text, so it counts the bytes as written: a string
            // of 10 bytes adds 1024 + 16 * 10 = 1184.
            allowance += xlsx::kCellAllowance + xlsx::kCellTextFactor * current.size();
            bound(current, where({}));
            // Empty strings are added too, since cells cite a string by its position and a gap
            // would shift the later ones.
            strings.add(current);
            // Cleared only after bound(), whose message names the string through where(), which
            // looks at inItem.
            inItem = false;
        }
    }
    void characters(std::string_view v, bool)
    {
        if (!inT || depth.phonetic)
            return;
        current.append(v);
        // Stops a huge text while it is still arriving. bound() tests the same limit first, so
        // this call throws.
        if (current.size() > xlsx::kMaxCellBytes)
            bound(current, where({}));
    }
    [[nodiscard]] std::uint64_t need() const { return xlsx::kBaseAllowance + allowance; }
    [[nodiscard]] QString where(const QString& part) const
    {
        // While an item is open, the count of finished strings is the zero-based number of the one
        // being read.
        return inItem ? QStringLiteral("its shared string %1").arg(strings.size()) : QStringLiteral("its part %1").arg(part);
    }
    [[nodiscard]] bool inText() const { return inT; }
};

SharedStrings sharedStrings(const ZipPackage& package, const PackageWorkbook& wb, const LoadBudgetPtr& budget)
{
    const QString part = targetOfType(wb.relations, u"sharedStrings");
    // A workbook without the part gets an empty list; a cell that still cites a string is then
    // refused in put().
    if (part.isEmpty())
        return SharedStrings(budget);
    StringsHandler h;
    h.strings = SharedStrings(budget);
    h.strings.allowFor(sheetsBound(package, wb));
    xlsx::parse(package, part, h);
    // The list is a member of a local object, so a plain return would copy it.
    return std::move(h.strings);
}

// Built-in number formats have no code in the styles part; their number tells.
struct Styles {
    std::map<std::size_t, std::string> codes; // format id -> code
    std::vector<SerialShape> shapes;          // cell format -> shape
    // A cell format the styles part does not list shows its numbers plainly instead of being
    // damage.
    [[nodiscard]] SerialShape shapeOf(std::size_t xf) const { return xf < shapes.size() ? shapes[xf] : SerialShape::Number; }
};

// Maps each cell format, by its position in <cellXfs>, to the shape its serial numbers are shown
// in. Without a styles part both lists stay empty and shapeOf() answers Number.
Styles readStyles(const ZipPackage& package, const QString& part, LoadBudget& budget)
{
    Styles s;
    if (part.isEmpty())
        return s;
    XmlPart xml(package, part);
    bool cellXfs = false;
    std::vector<std::size_t> xfFormats;
    while (!xml.xml().atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::EndElement && xml.xml().name() == u"cellXfs")
            cellXfs = false;
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = xml.xml().name();
        if (n == u"numFmt") {
            // A format id declared twice keeps the later code.
            std::string& code = s.codes[xml.attr(u"numFmtId").toULong()];
            code = xml.attr(u"formatCode").toString().toStdString();
            budget.keep(LoadBudget::Styles, 64 + code.size());
        } else if (n == u"cellXfs") {
            // <xf> elements also stand in other lists of the part, but a cell's s attribute counts
            // those of <cellXfs> alone, so the others must not shift the positions.
            cellXfs = true;
        } else if (n == u"xf" && cellXfs) {
            xfFormats.push_back(xml.attr(u"numFmtId").toULong());
            budget.keep(LoadBudget::Styles, sizeof(std::size_t) + sizeof(SerialShape));
        }
    }
    // atEnd() is also true after a parse error, so the loop's end alone does not mean the part was
    // read through.
    xml.check();
    // Worked out after the loop, when every code is known, so the order of formats and codes in
    // the part does not matter.
    s.shapes = serialShapes(xfFormats, s.codes);
    return s;
}

// The size of an Excel 2007 sheet, whose last cell is XFD1048576.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

// The whole text must be a number: "", "12x", "+5" and an overflowing value give -1. A written
// minus sign is accepted, so callers test for a range and not just for -1.
int toInt(std::string_view v)
{
    int out = -1;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    return ec == std::errc() && end == v.data() + v.size() ? out : -1;
}

// "AB12": zero-based column and row; false when it is no cell reference.
bool cellRef(std::string_view ref, int& row, int& col)
{
    std::size_t i = 0;
    int c = 0;
    for (; i < ref.size() && std::isalpha(static_cast<unsigned char>(ref[i])); ++i) {
        // Letters are digits of base 26 that run from 1 to 26: "AB" gives 1, then 1 * 26 + 2 = 28,
        // which is column 27 counted from zero.
        c = c * 26 + (std::toupper(static_cast<unsigned char>(ref[i])) - 'A' + 1);
        // Tested at each letter, so a long run of letters stops before c can overflow.
        if (c > kMaxCols)
            return false;
    }
    // Without leading letters the row is forced to -1; without digits toInt() gives -1. Both fail
    // the range test below.
    const int r = i == 0 ? -1 : toInt(ref.substr(i));
    if (r < 1 || r > kMaxRows)
        return false;
    // Written only once the whole reference is accepted, so a refused one leaves the caller's
    // position alone.
    row = r - 1;
    col = c - 1;
    return true;
}

// Whether a formula's text cites another workbook: "[1]Prices!A1", "'[2]My prices'!B3",
// "[1]!Rate", a reference to the package's n-th external link. A table's columns
// ("Sales[Amount]", "Sales[[#This Row],[Qty]]") and texts in quotes are no citation.
bool citesOtherWorkbook(std::string_view f)
{
    bool quoted = false;
    for (std::size_t i = 0; i < f.size(); ++i) {
        if (f[i] == '"')
            quoted = !quoted; // a doubled quote inside a text closes and opens it again
        if (quoted || f[i] != '[')
            continue;
        // A bracket right after a name opens a table's column, even one named with digits: in
        // "Sales[2020]+1" the bracket follows "s" and is passed over.
        const bool afterName = i > 0
                            && (std::isalnum(static_cast<unsigned char>(f[i - 1])) || f[i - 1] == '_' || f[i - 1] == '.'
                                || f[i - 1] == '[' || f[i - 1] == ']');
        std::size_t j = i + 1;
        while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])))
            ++j;
        // At least one digit, the closing bracket and something after it are needed. The tests on
        // the next character keep out "Sales[@[2020]]", whose inner bracket follows "@" and not a
        // name.
        if (!afterName && j > i + 1 && j + 1 < f.size() && f[j] == ']' && f[j + 1] != ']' && f[j + 1] != ',')
            return true;
    }
    return false;
}

// The cells of a sheet part, each written as its type and number format show it.
class SheetHandler : public orcus::sax_handler {
public:
    // Styles and strings are kept by reference, so both must outlive the handler.
    SheetHandler(const Styles& styles, const SharedStrings& strings, const QDate& dayZero, const QString& sheet)
        : m_styles(styles), m_strings(strings), m_dayZero(dayZero), m_sheet(sheet)
    {
    }
    xlsx::Depth depth;
    SheetCells cells;
    FormulaTally formulas;

    // Attributes arrive before their element's start_element(), so they are copied here and picked
    // up there.
    void attribute(const orcus::sax::parser_attribute& a)
    {
        if (a.name == "r")
            m_r.assign(a.value);
        else if (a.name == "t")
            m_t.assign(a.value);
        else if (a.name == "s")
            m_s.assign(a.value);
        else if (a.name == "si")
            m_si.assign(a.value);
    }
    void start_element(const orcus::sax::parser_element& e)
    {
        if (!depth.start(e.name))
            return;
        if (e.name == "sheetData") {
            m_inData = true;
        } else if (m_inData && e.name == "row") {
            // A row without a number follows the one before it; m_row starts at -1, so the first
            // such row is 0. A number that cannot be read comes out as -2 and fails the range
            // test.
            m_row = m_r.empty() ? m_row + 1 : toInt(m_r) - 1;
            if (m_row < 0 || m_row >= kMaxRows)
                throw Damaged{
                    QStringLiteral("a row number of its sheet (%1) is out of range").arg(QString::fromStdString(m_r))};
            // The first cell without a reference then lands in column 0.
            m_col = -1;
            // Each row past the last adds its markup, so no more than the sheet's rows ever do.
            if (m_row > m_lastRow) {
                // Rows add at most 1048576 * 256 bytes, or 256 MB, in all; a row number repeated
                // or going backwards adds nothing.
                m_allowance += xlsx::kRowAllowance;
                m_lastRow = m_row;
            }
        } else if (m_inData && e.name == "c") {
            // A cell without a reference takes the next column; one with a reference sets both row
            // and column, and later unnumbered cells go on from there.
            if (m_r.empty())
                ++m_col;
            else if (!cellRef(m_r, m_row, m_col))
                throw Damaged{
                    QStringLiteral("its sheet names a cell \"%1\" that cannot be").arg(QString::fromStdString(m_r))};
            if (m_row < 0 || m_col >= kMaxCols)
                throw Damaged{QStringLiteral("its sheet has a cell outside any row")};
            m_inCell = true;
            // Copied because <f> has a t attribute of its own, which overwrites m_t before the
            // cell closes.
            m_type = m_t;
            m_inline = m_type == "inlineStr";
            // A missing, unreadable or negative format number falls back to cell format 0.
            m_xf = m_s.empty() ? 0 : std::size_t(std::max(0, toInt(m_s)));
            m_value.clear();
            m_hasValue = m_formula = m_cites = false;
            m_cellBytes = 0;
        } else if (m_inCell) {
            // An inline string's text is in <is> alone, any other cell's in <v>.
            if (e.name == (m_inline ? "is" : "v"))
                m_hasValue = true;
            if (e.name == "is")
                m_inIs = true;
            if (e.name == "f") {
                m_formula = m_inFormula = true;
                m_formulaText.clear();
                // Stays -1 for a formula that is not shared, which noteCitation() takes as
                // belonging to no group.
                m_shared = m_t == "shared" ? toInt(m_si) : -1;
            }
            m_inValue = m_inline ? m_inIs && e.name == "t" : e.name == "v";
        }
        // Cleared after each element, since an attribute the next one lacks would otherwise keep
        // this one's value.
        m_r.clear();
        m_t.clear();
        m_s.clear();
        m_si.clear();
    }
    void end_element(const orcus::sax::parser_element& e)
    {
        depth.end();
        m_inValue = false;
        if (e.name == "sheetData") {
            m_inData = false;
        } else if (m_inCell && e.name == "is") {
            m_inIs = false;
        } else if (m_inFormula && e.name == "f") {
            m_inFormula = false;
            // The formula's text is complete only here, and tallyFormula() needs the answer when
            // the cell closes.
            noteCitation();
        } else if (m_inCell && e.name == "c") {
            if (m_formula)
                tallyFormula();
            // A cell that has only a format, such as <c r="A1" s="3"/>, sets nothing.
            if (m_hasValue)
                put();
            // Formula text counts as well as the value: "42" with the formula "A1*2" is 6 bytes
            // and adds 1024 + 16 * 6 = 1120. A cell with an empty value adds nothing.
            if (!m_value.empty())
                m_allowance += xlsx::kCellAllowance + xlsx::kCellTextFactor * m_cellBytes;
            // Done last, because where() names the cell only while m_inCell is set and put() may
            // still throw.
            m_inCell = m_inIs = false;
        }
    }
    void characters(std::string_view v, bool)
    {
        if (!m_inCell || depth.phonetic)
            return;
        m_cellBytes += v.size();
        if (m_inFormula) {
            m_formulaText.append(v);
            if (m_formulaText.size() > xlsx::kMaxCellBytes)
                bound(m_formulaText, where({}));
        }
        if (!m_inValue)
            return;
        m_value.append(v);
        if (m_value.size() > xlsx::kMaxCellBytes)
            bound(m_value, where({}));
    }
    [[nodiscard]] std::uint64_t need() const { return xlsx::kBaseAllowance + m_allowance; }
    [[nodiscard]] QString where(const QString& part) const
    {
        return m_inCell ? QStringLiteral("its cell %1 of sheet \"%2\"").arg(cellName(m_row, m_col), m_sheet)
                        : QStringLiteral("its part %1").arg(part);
    }
    [[nodiscard]] bool inText() const { return m_inValue; }

private:
    // A formula cell without a value, or with an empty one where a number belongs, keeps no
    // result: as scripts and web applications write them, leaving it to a spreadsheet.
    void tallyFormula()
    {
        const bool numeric = m_type.empty() || m_type == "n";
        // An empty <v> counts as a missing result for a number but not for a text formula, whose
        // result may be an empty text.
        if (!m_hasValue || (numeric && m_value.empty())) {
            formulas.missing(m_row, m_col, m_cites);
            return;
        }
        // from_chars leaves the number alone when it fails, so starting at -1 keeps an unreadable
        // value from passing for zero.
        double number = -1;
        if (numeric)
            std::from_chars(m_value.data(), m_value.data() + m_value.size(), number);
        // The third argument is true for a result of 0 or an empty text.
        formulas.kept(m_row, m_col, numeric ? number == 0 : m_type == "str" && m_value.empty(), m_cites);
    }

    // A shared formula's cells after the first give only its number; the first tells for all.
    void noteCitation()
    {
        if (m_shared >= 0 && m_formulaText.empty()) {
            const auto it = m_sharedCites.find(m_shared);
            // If B2 opens group 0 with "[1]Prices!A1*2", a later cell with only si="0" finds true
            // here. One met before its group's text counts as citing nothing.
            m_cites = it != m_sharedCites.end() && it->second;
            return;
        }
        m_cites = citesOtherWorkbook(m_formulaText);
        if (m_shared >= 0)
            m_sharedCites[m_shared] = m_cites;
    }

    // Chooses the cell's text by its type; a type not named here is read as a number.
    void put()
    {
        const std::string_view v(m_value);
        if (m_type == "s") {
            if (v.empty())
                return; // an empty cell
            const int i = toInt(v);
            // Text that is no number comes back from toInt() as -1 and is refused together with
            // numbers past the end.
            if (i < 0 || std::size_t(i) >= m_strings.size())
                throw Damaged{QStringLiteral("its sheet cites a shared string %1 it does not hold")
                                  .arg(QString::fromStdString(m_value))};
            if (const QByteArray* text = m_strings.cited(std::size_t(i)))
                cells.cite(m_row, m_col, *text);
            else
                cells.set(m_row, m_col, m_strings.at(std::size_t(i)));
        } else if (m_type == "b") {
            cells.set(m_row, m_col, booleanText(v == "1" || v == "true"));
        } else if (m_type == "d") {
            cells.set(m_row, m_col, isoDateText(QString::fromUtf8(v.data(), qsizetype(v.size())).trimmed()));
        } else if (m_type == "str" || m_inline) {
            // bound() replaces m_value, after which the view v may point at freed text; that is
            // why the next line passes m_value.
            bound(m_value, where({}));
            cells.set(m_row, m_col, m_value);
        } else if (m_type == "e") {
            cells.set(m_row, m_col, v);
        } else if (!v.empty()) {
            double number = 0;
            // The whole text has to be consumed and fit a double, so "1.5x" and "1e400" are both
            // damage.
            const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), number);
            if (ec != std::errc() || end != v.data() + v.size())
                throw Damaged{
                    QStringLiteral("its sheet holds \"%1\" as a number")
                        .arg(QString::fromUtf8(v.substr(0, 40).data(), qsizetype(std::min<std::size_t>(v.size(), 40))))};
            cells.set(m_row, m_col, serialText(number, m_styles.shapeOf(m_xf), m_dayZero));
        }
    }

    // An ISO 8601 date cell, shown as its format shows dates (a time format shows the time).
    QString isoDateText(const QString& v) const
    {
        // Tried as a date with a time, then a date alone, then a time alone with or without its
        // leading T. Text that is none of these is shown as written.
        QDateTime at = QDateTime::fromString(v, Qt::ISODateWithMs);
        if (!at.isValid())
            at = QDateTime(QDate::fromString(v, Qt::ISODate), QTime(0, 0));
        if (!at.isValid()) {
            const QTime t = QTime::fromString(v.startsWith(u'T') ? v.mid(1) : v, Qt::ISODateWithMs);
            return t.isValid() ? timeText(t) : v;
        }
        // Fractions of a second are cut off, not rounded: 14:30:15.900 shows as 14:30:15.
        const QTime t = QTime(0, 0).addSecs(at.time().msecsSinceStartOfDay() / 1000);
        return m_styles.shapeOf(m_xf) == SerialShape::Time ? timeText(t) : dateTimeText(at.date(), t);
    }

    const Styles& m_styles;
    const SharedStrings& m_strings;
    QDate m_dayZero;
    QString m_sheet;
    std::string m_r, m_t, m_s, m_si; // attributes of the element being opened
    bool m_inData = false, m_inCell = false, m_inValue = false, m_hasValue = false, m_inline = false, m_inIs = false,
         m_formula = false, m_inFormula = false, m_cites = false;
    std::string m_formulaText;
    int m_shared = -1;                 // the shared formula the cell's belongs to
    std::map<int, bool> m_sharedCites; // whether each shared formula cites another workbook
    std::size_t m_cellBytes = 0;       // all the text of the cell being read
    std::uint64_t m_allowance = 0;     // what the cells read so far may unpack to
    // All start at -1, for nothing read yet; m_lastRow is the highest row that has added its
    // allowance.
    int m_row = -1, m_col = -1, m_lastRow = -1;
    std::string m_type, m_value;
    std::size_t m_xf = 0;
};

} // namespace

bool readXlsxBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                  WorkbookFailure& failure)
{
    return readPackageBook(bytes, name, wantedSheet, book, failure, readWorkbook,
                           [](const ZipPackage& package, const PackageWorkbook& wb, const PackageSheet& wanted,
                              XlsxBook& out, const LoadBudgetPtr& budget) {
        const Styles styles = readStyles(package, targetOfType(wb.relations, u"styles"), *budget);
        const SharedStrings strings = sharedStrings(package, wb, budget);
        SheetHandler sheet(styles, strings, wb.dayZero, wanted.name);
        // Set before the parse, since cells are stored while the part is still unpacking.
        sheet.cells.useBudget(budget);
        xlsx::parse(package, wanted.part, sheet);
        // Reached only when the whole sheet was read; if the parse throws, no half-read cells get
        // into the book.
        out.cells = std::move(sheet.cells);
        noteFormulas(sheet.formulas, out);
    });
}

} // namespace hvn::sources
