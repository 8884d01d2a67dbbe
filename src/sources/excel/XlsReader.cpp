#include "sources/excel/XlsReader.h"

#include "core/TextFile.h"
#include "sources/excel/BiffRecords.h"
#include "sources/text/CodePages.h"
#include "sources/excel/CompoundFile.h"
#include "sources/excel/XlsFormulaTokens.h"

#include <algorithm>
#include <QtEndian>
#include <cstring>
#include <set>

namespace hvn::sources {
namespace {

using biff::biffOf;
using biff::Damaged;
using biff::isBof;
using biff::Pieces;
using biff::Record;
using biff::Records;
using biff::requireSize;
namespace rec = biff::rec;

struct Locked {};
// Its texts are in a code page nothing here decodes.
struct UnknownPage {
    QString caption;
};

// What a stand-alone BIFF2-4 stream's begin record says it holds.
constexpr quint16 kWorksheet = 0x0010;

// The workbook's global records: code page, date system, formats, sheets and shared strings.
// A BIFF2-4 file is one worksheet whose stream holds these records among its cells.
struct Globals {
    int biff = 8;
    CodePageDecoder codepage;
    QDate dayZero{1899, 12, 30};
    std::map<std::size_t, std::string> formats;
    std::vector<std::size_t> xfFormat;
    bool formatInCell = false; // BIFF2 without cell formats: each cell names its number format
    struct Sheet {
        QString name;
        qsizetype offset;
    };
    std::vector<Sheet> sheets;
    SharedStrings strings;
    // BIFF8 references to sheets: each names a workbook, the file itself or another one.
    std::vector<bool> externalBook;    // by workbook reference, in order
    std::vector<quint16> sheetRefBook; // by sheet reference: its workbook reference
    [[nodiscard]] bool citesOtherWorkbook(quint16 sheetRef) const
    {
        return sheetRef < sheetRefBook.size() && sheetRefBook[sheetRef] < externalBook.size()
            && externalBook[sheetRefBook[sheetRef]];
    }

    // Texts of one-byte characters in the workbook's code page (BIFF2 to BIFF5).
    [[nodiscard]] bool byteTexts() const { return biff < 8; }
    [[nodiscard]] QString bytesText(QByteArrayView bytes) const { return codepage.decode(bytes); }
    // A cell's text: its length (8 bits in BIFF2, else 16), then BIFF8 flags and characters or
    // bytes, in `parts` (a record and its CONTINUE records). Cut short, it keeps what it holds.
    [[nodiscard]] QString cellString(const Record& r, qsizetype at, std::vector<QByteArrayView> more = {}) const
    {
        const qsizetype lengthSize = biff == 2 ? 1 : 2;
        if (r.data.size() < at + lengthSize)
            throw Damaged{QStringLiteral("a text record at byte %1 is too short").arg(r.offset)};
        if (byteTexts()) {
            const quint16 n = biff == 2 ? r.u8(at) : r.u16(at);
            return bytesText(r.data.sliced(at + lengthSize, std::min<qsizetype>(n, r.data.size() - at - lengthSize)));
        }
        Pieces p;
        p.add(r.data.sliced(at));
        for (const QByteArrayView v : more)
            p.add(v);
        return p.cellText();
    }
};

// A format code: BIFF8 a Unicode string, BIFF2 to BIFF5 bytes after an 8-bit length.
std::string formatCode(const Globals& g, const Record& r, qsizetype at)
{
    if (g.byteTexts()) {
        requireSize(r, at + 1, false);
        const quint8 n = r.u8(at);
        requireSize(r, at + 1 + n, false);
        return g.bytesText(r.data.sliced(at + 1, n)).toStdString();
    }
    Pieces p;
    p.add(r.data.sliced(at));
    return p.unicode(true).toStdString();
}

// A cell format's number format; up to BIFF4 only the version's own record counts.
void readXf(Globals& g, const Record& r)
{
    if (r.type == rec::Xf) {
        requireSize(r, 4, false);
        g.xfFormat.push_back(r.u16(2));
    } else if (r.type == (g.biff == 2 ? rec::Xf2 : g.biff == 3 ? rec::Xf3 : g.biff == 4 ? rec::Xf4 : 0)) {
        requireSize(r, 3, false);
        g.xfFormat.push_back(g.biff == 2 ? r.u8(2) & 0x3F : r.u8(1));
    }
}

void readFormat(Globals& g, const Record& r)
{
    // Up to BIFF4 formats are numbered in the order they come; BIFF4's record begins with two
    // bytes of its own.
    if (g.biff <= 4)
        g.formats[g.formats.size()] = formatCode(g, r, r.type == rec::Format ? 2 : 0);
    else if (r.type == rec::Format) {
        requireSize(r, 3, false);
        g.formats[r.u16(0)] = formatCode(g, r, 2);
    }
}

void readBoundSheet(Globals& g, const Record& r)
{
    requireSize(r, 8, false);
    const qsizetype offset = r.u32(0);
    const bool worksheet = r.u8(5) == 0;
    QString name;
    if (g.byteTexts()) {
        const quint8 n = r.u8(6);
        requireSize(r, 7 + n, false);
        name = g.bytesText(r.data.sliced(7, n));
    } else {
        Pieces p;
        p.add(r.data.sliced(6));
        name = p.unicode(false);
    }
    if (worksheet)
        g.sheets.push_back(Globals::Sheet{name, offset});
}

// The shared strings, which go on in the CONTINUE records after their own.
void readSharedStrings(Globals& g, const Record& r, Records& records)
{
    requireSize(r, 8, false);
    Pieces p;
    p.add(r.data.sliced(8));
    while (records.peek(rec::Continue)) {
        Record c;
        (void)records.next(c);
        p.add(c.data);
    }
    const quint32 unique = r.u32(4);
    for (quint32 i = 0; i < unique; ++i) {
        const QByteArray text = p.unicode(true).toUtf8();
        g.strings.add(std::string_view(text.constData(), std::size_t(text.size())));
    }
}

// A workbook reference: the file itself (its sheet count, then 0x0401), an add-in's functions
// (1, then 0x3A01), or another workbook (its path follows).
void readSupBook(Globals& g, const Record& r)
{
    const bool own = r.data.size() == 4 && (r.u16(2) == 0x0401 || r.u16(2) == 0x3A01);
    g.externalBook.push_back(!own);
}

// The sheet references: a workbook reference and its first and last sheet, each.
void readExternSheet(Globals& g, const Record& r)
{
    requireSize(r, 2, false);
    const qsizetype count = std::min<qsizetype>(r.u16(0), (r.data.size() - 2) / 6);
    for (qsizetype i = 0; i < count; ++i)
        g.sheetRefBook.push_back(r.u16(2 + 6 * i));
}

Globals readGlobals(const QByteArray& stream)
{
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || !isBof(r.type) || r.data.size() < 4)
        throw Damaged{QStringLiteral("its workbook stream does not start as a workbook does")};
    Globals g;
    g.biff = biffOf(r.type, r.u16(0));
    while (true) {
        if (!records.next(r))
            throw Damaged{QStringLiteral("its workbook stream ends before the end of its global records")};
        switch (r.type) {
        case rec::Eof:
            // BIFF2 cells without cell formats to cite name their number format themselves.
            if (g.biff == 2 && g.xfFormat.empty()) {
                g.formatInCell = true;
                for (std::size_t i = 0; i < g.formats.size(); ++i)
                    g.xfFormat.push_back(i);
            }
            return g;
        case rec::Filepass: throw Locked{};
        case rec::Codepage: {
            requireSize(r, 2);
            // BIFF8 texts are UTF-16 whatever the page says.
            QString caption;
            if (g.byteTexts() && !CodePageDecoder::forPage(r.u16(0), g.codepage, caption))
                throw UnknownPage{caption};
            break;
        }
        case rec::Datemode:
            requireSize(r, 2);
            if (r.u16(0) == 1)
                g.dayZero = QDate(1904, 1, 1);
            break;
        case rec::Xf:
        case rec::Xf2:
        case rec::Xf3:
        case rec::Xf4: readXf(g, r); break;
        case rec::Format:
        case rec::Format2: readFormat(g, r); break;
        case rec::BoundSheet: readBoundSheet(g, r); break;
        case rec::Sst: readSharedStrings(g, r, records); break;
        case rec::SupBook:
            if (g.biff == 8)
                readSupBook(g, r);
            break;
        case rec::ExternSheet:
            if (g.biff == 8)
                readExternSheet(g, r);
            break;
        default: break;
        }
    }
}

// The whole stream walked by its records: every part begins where the one before ended, with
// its own begin and end records, and every sheet the workbook lists begins where it says.
void checkStructure(const QByteArray& stream, const Globals& g)
{
    Records records(stream, 0);
    Record r;
    std::set<qsizetype> starts;
    int depth = 0;
    while (records.next(r)) {
        if (depth == 0) {
            if (!isBof(r.type)) {
                // Some writers leave zeros after the last part.
                if (std::all_of(stream.begin() + r.offset, stream.end(), [](char c) { return c == 0; }))
                    break;
                throw Damaged{QStringLiteral("its workbook stream has a record at byte %1 outside any part").arg(r.offset)};
            }
            starts.insert(r.offset);
        }
        if (isBof(r.type))
            ++depth;
        else if (r.type == rec::Eof)
            --depth;
    }
    if (depth != 0)
        throw Damaged{QStringLiteral("its workbook stream is cut short")};
    for (const Globals::Sheet& s : g.sheets)
        if (!starts.count(s.offset))
            throw Damaged{QStringLiteral("its sheet \"%1\" does not begin where the workbook says").arg(s.name)};
}

class SheetReader {
public:
    explicit SheetReader(const Globals& g) : m_g(g), m_shapes(serialShapes(g.xfFormat, g.formats)) {}

    // `book` learns the formula cells whose results the file does not hold.
    SheetCells read(const QByteArray& stream, qsizetype offset, XlsBook& book)
    {
        Records records(stream, offset);
        Record r;
        int depth = 0;
        while (records.next(r)) {
            if (isBof(r.type))
                ++depth;
            else if (r.type == rec::Eof && --depth == 0) {
                book.formulas = m_formulas.unkept();
                return std::move(m_cells);
            } else if (depth == 1 && m_g.biff == 2)
                cell2(r, records);
            else if (depth == 1)
                cell(r, records);
        }
        throw Damaged{QStringLiteral("a sheet is cut short")};
    }

private:
    void at(const Record& r, int& row, int& col) const
    {
        row = r.u16(0);
        col = r.u16(2);
        if (col > 255)
            throw Damaged{QStringLiteral("a cell at byte %1 lies outside any sheet").arg(r.offset)};
    }
    void number(int row, int col, std::size_t xf, double v)
    {
        m_cells.set(row, col, serialText(v, xf < m_shapes.size() ? m_shapes[xf] : SerialShape::Number, m_g.dayZero));
    }
    void boolErr(int row, int col, quint8 value, quint8 isError)
    {
        m_cells.set(row, col, isError ? errorCodeText(value) : booleanText(value != 0));
    }

    void cell(const Record& r, Records& records)
    {
        int row = 0, col = 0;
        switch (r.type) {
        case rec::Number:
            requireSize(r, 14);
            at(r, row, col);
            number(row, col, r.u16(4), r.f64(6));
            break;
        case rec::Rk:
            requireSize(r, 10);
            at(r, row, col);
            number(row, col, r.u16(4), rkNumber(r.u32(6)));
            break;
        case rec::MulRk: {
            requireSize(r, 12, false);
            const qsizetype n = (r.data.size() - 6) / 6;
            at(r, row, col);
            if ((r.data.size() - 6) % 6 != 0 || r.u16(r.data.size() - 2) != col + n - 1 || col + n - 1 > 255)
                throw Damaged{
                    QStringLiteral("a record at byte %1 of its workbook stream has the wrong length").arg(r.offset)};
            for (qsizetype i = 0; i < n; ++i)
                number(row, int(col + i), r.u16(4 + 6 * i), rkNumber(r.u32(6 + 6 * i)));
            break;
        }
        case rec::LabelSst: {
            requireSize(r, 10);
            at(r, row, col);
            const quint32 i = r.u32(6);
            if (i >= m_g.strings.size())
                throw Damaged{QStringLiteral("a cell cites a shared text %1 the workbook does not hold").arg(i)};
            m_cells.set(row, col, m_g.strings.at(i));
            break;
        }
        case rec::Label:
        case rec::RString:
            requireSize(r, 8, false);
            at(r, row, col);
            m_cells.set(row, col, m_g.cellString(r, 6));
            break;
        case rec::BoolErr:
            requireSize(r, 8);
            at(r, row, col);
            boolErr(row, col, r.u8(6), r.u8(7));
            break;
        case rec::Formula:
        case rec::Formula3:
        case rec::Formula4:
            // BIFF3 and BIFF4 formulas end their fixed part two bytes sooner than BIFF5's.
            if (r.type == (m_g.biff == 3 ? rec::Formula3 : m_g.biff == 4 ? rec::Formula4 : rec::Formula)) {
                requireSize(r, m_g.biff <= 4 ? 18 : 20, false);
                at(r, row, col);
                // The tokens follow their length: BIFF5 and BIFF8 keep four bytes more first.
                const qsizetype cce = m_g.biff <= 4 ? 16 : 20;
                formula(row, col, r.u16(4), r.data.sliced(6, 8), tokensAt(r, cce, r.u16(cce)), records);
            }
            break;
        case rec::Blank: requireSize(r, 6); break;
        case rec::Row: requireSize(r, 16); break;
        case rec::Dimension: requireSize(r, m_g.biff <= 5 ? 10 : 14); break;
        default: break;
        }
    }

    // BIFF2 cells: row, column, three bytes of attributes (the first names the cell format, 63
    // the one of the IXFE record before it; the second the number format), then the value.
    void cell2(const Record& r, Records& records)
    {
        constexpr qsizetype kHead = 7;
        if (r.type == rec::Ixfe2) {
            requireSize(r, 2);
            m_ixfe = r.u16(0);
        }
        if (r.type < rec::Blank2 || r.type > rec::Formula)
            return;
        requireSize(r, kHead, false);
        int row = 0, col = 0;
        at(r, row, col);
        const std::size_t cellFormat = r.u8(4) & 0x3F;
        const std::size_t format = m_g.formatInCell ? r.u8(5) & 0x3F : cellFormat == 63 ? m_ixfe : cellFormat;
        switch (r.type) {
        case rec::Blank2: requireSize(r, kHead); break;
        case rec::Integer2:
            requireSize(r, kHead + 2);
            number(row, col, format, r.u16(kHead));
            break;
        case rec::Number2:
            requireSize(r, kHead + 8);
            number(row, col, format, r.f64(kHead));
            break;
        case rec::Label2: m_cells.set(row, col, m_g.cellString(r, kHead)); break;
        case rec::BoolErr2:
            requireSize(r, kHead + 2);
            boolErr(row, col, r.u8(kHead), r.u8(kHead + 1));
            break;
        case rec::Formula:
            requireSize(r, kHead + 10, false);
            formula(row, col, format, r.data.sliced(kHead, 8), tokensAt(r, kHead + 9, r.u8(kHead + 9)), records);
            break;
        default: break;
        }
    }

    // The formula's tokens after their length at `lengthAt` (16 bits, 8 in BIFF2); cut to what
    // the record holds.
    [[nodiscard]] QByteArrayView tokensAt(const Record& r, qsizetype lengthAt, qsizetype length) const
    {
        const qsizetype from = lengthAt + (m_g.biff == 2 ? 1 : 2);
        return r.data.sliced(std::min(from, r.data.size()))
            .first(std::min(length, std::max<qsizetype>(0, r.data.size() - from)));
    }

    // A formula cell shows the result the file keeps with it (8 bytes); a text result follows in
    // a STRING record. A text operation kept with a number is no result of the formula's.
    void formula(int row, int col, std::size_t xf, QByteArrayView result, QByteArrayView tokens, Records& records)
    {
        const auto cites = [&] {
            for (const quint16 ref : formulaSheetRefs(tokens, m_g.biff))
                if (m_g.citesOtherWorkbook(ref))
                    return true;
            return false;
        };
        const auto citesSheet = [&] { return !formulaSheetRefs(tokens, m_g.biff).empty(); };
        if (qFromLittleEndian<quint16>(result.data() + 6) != 0xFFFF && formulaGivesText(tokens, m_g.biff)) {
            m_formulas.missing(row, col, cites());
            return;
        }
        if (qFromLittleEndian<quint16>(result.data() + 6) != 0xFFFF) {
            double v;
            std::memcpy(&v, result.data(), 8);
            v = qFromLittleEndian(v);
            m_formulas.kept(row, col, v == 0, v == 0 && cites(), v == 0 && citesSheet());
            number(row, col, xf, v);
            return;
        }
        switch (quint8(result[0])) {
        case 0: {
            // Array and shared-formula records may stand between the formula and its text; a
            // formula without its text record shows nothing.
            Record s;
            qsizetype before = records.at();
            while (records.next(s) && (s.type == rec::SharedFormula || s.type == rec::Array || s.type == rec::Table))
                before = records.at();
            if (s.type != (m_g.biff == 2 ? rec::String2 : rec::String)) {
                records.rewind(before);
                m_formulas.missing(row, col, cites());
                return;
            }
            std::vector<QByteArrayView> more;
            while (!m_g.byteTexts() && records.peek(rec::Continue)) {
                Record c;
                (void)records.next(c);
                more.push_back(c.data);
            }
            const QString text = m_g.cellString(s, 0, std::move(more));
            // An empty text kept for a formula citing another sheet, as for an empty result of
            // its own below: a writer that leaves the results to a spreadsheet keeps that for the
            // header cells it builds from another sheet, and a header read empty matches no map.
            if (text.isEmpty() && citesSheet()) {
                m_formulas.missing(row, col, cites());
                return;
            }
            m_formulas.kept(row, col, text.isEmpty(), text.isEmpty() && cites(), false);
            m_cells.set(row, col, text);
            return;
        }
        case 1: m_cells.set(row, col, booleanText(result[2] != 0)); break;
        case 2: m_cells.set(row, col, errorCodeText(quint8(result[2]))); break;
        case 3:
            // An empty text kept for a formula citing another sheet, as writers that leave the
            // results to a spreadsheet keep it for every formula: that sheet holds the value.
            if (citesSheet())
                m_formulas.missing(row, col, cites());
            else
                m_formulas.kept(row, col, true);
            return;
        default: m_formulas.missing(row, col, cites()); return; // no kind of result
        }
        m_formulas.kept(row, col, false);
    }

    const Globals& m_g;
    std::vector<SerialShape> m_shapes;
    SheetCells m_cells;
    FormulaTally m_formulas;
    std::size_t m_ixfe = 0;
};

// A BIFF2-4 file holds one worksheet; it is named as the office suite names it.
const QString kOlderSheetName = QStringLiteral("Sheet1");

} // namespace

XlsKind xlsKindOf(const QByteArray& bytes)
{
    if (isCompoundFile(bytes))
        return XlsKind::Biff;
    // BIFF2 to BIFF4 streams stand alone, starting with their begin record: a worksheet is read
    // here, a BIFF4 workbook of several sheets, a chart or a macro sheet by the office suite.
    if (bytes.size() >= 8 && bytes[0] == 0x09 && QByteArrayView("\x00\x02\x04\x08", 4).contains(bytes[1])) {
        const bool worksheet = bytes[1] != 0x08 && qFromLittleEndian<quint16>(bytes.constData() + 6) == kWorksheet;
        return worksheet ? XlsKind::OlderSheet : XlsKind::Older;
    }
    const QByteArray head = bytes.left(64 * 1024);
    const QByteArray utf8 = core::decodeTextToUtf8(head);
    if (!head.isEmpty() && core::looksLikeText(utf8) && !utf8.trimmed().startsWith('<'))
        return XlsKind::Text;
    return XlsKind::Unknown;
}

bool readXlsBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsBook& book,
                 WorkbookFailure& failure)
{
    try {
        CompoundStream cs;
        if (xlsKindOf(bytes) == XlsKind::OlderSheet) {
            cs.found = true;
            cs.bytes = bytes;
        } else {
            cs = compoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        }
        if (!cs.damage.isEmpty())
            throw Damaged{cs.damage};
        if (!cs.found)
            throw Damaged{QStringLiteral("it holds no workbook stream")};
        Globals g = readGlobals(cs.bytes);
        if (g.biff <= 4)
            g.sheets = {Globals::Sheet{kOlderSheetName, 0}};
        checkStructure(cs.bytes, g);
        book.excel95 = g.biff == 5;
        // A sheet without a name cannot be chosen: it is not listed, and asking for no sheet reads none.
        const Globals::Sheet* wanted = nullptr;
        for (const Globals::Sheet& s : g.sheets) {
            if (s.name.isEmpty())
                continue;
            book.sheets.append(s.name);
            if (!wanted && !wantedSheet.isEmpty() && s.name.compare(wantedSheet, Qt::CaseInsensitive) == 0)
                wanted = &s;
        }
        for (const Globals::Sheet& s : g.sheets)
            if (!wantedSheet.isEmpty() && s.name == wantedSheet)
                wanted = &s;
        book.found = wanted != nullptr;
        if (wanted)
            book.cells = SheetReader(g).read(cs.bytes, wanted->offset, book);
        return true;
    } catch (const Damaged& d) {
        failure = damagedWorkbook(name, d.what);
    } catch (const SheetTooLarge& d) {
        failure = tooLargeWorkbook(name, d.what);
    } catch (const Locked&) {
        failure = protectedWorkbook(name);
    } catch (const UnknownPage& p) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The workbook %1 keeps its texts in the %2, which cannot be "
                                                          "decoded here. Save it as an Excel 97-2003 or later workbook and "
                                                          "try again.")
                                               .arg(name, p.caption)};
    } catch (const std::bad_alloc&) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The workbook %1 is too large to read").arg(name)};
    }
    book = {};
    return false;
}

} // namespace hvn::sources
