#include "sources/packages/XlsbReader.h"

#include "sources/packages/PackageParts.h"
#include "sources/excel/XlsFormulaTokens.h"
#include "sources/packages/XlsxStream.h"
#include "sources/packages/ZipPackage.h"

#include <QtEndian>
#include <cstring>
#include <optional>
#include <unordered_set>

namespace hvn::sources {
namespace {

using Damaged = PackageDamage;

// Record types of the binary parts.
namespace brt {
constexpr std::uint32_t RowHdr = 0, CellBlank = 1, CellRk = 2, CellError = 3, CellBool = 4, CellReal = 5, CellSt = 6,
                        CellIsst = 7, FmlaString = 8, FmlaNum = 9, FmlaBool = 10, FmlaError = 11, SstItem = 19, Fmt = 44,
                        Xf = 47, CellRString = 62, BeginSheetData = 145, EndSheetData = 146, WbProp = 153, BundleSh = 156,
                        BeginCellXfs = 617, EndCellXfs = 618, ShrFmla = 427;
// The workbook's supporting links, in order (another workbook or a DDE/OLE source; the
// workbook itself; the calling sheet; an add-in's functions), then its sheet references (Xti),
// each naming one of them.
constexpr std::uint32_t SupBookSrc = 355, SupSelf = 357, SupSame = 358, ExternSheet = 362, SupAddin = 667;
// The short forms of CellBlank to CellIsst (12 to 18): the same value without the column, which
// is the previous cell's plus one.
constexpr std::uint32_t ShortBlank = 12, ShortIsst = 18, kShortOffset = ShortBlank - CellBlank;
} // namespace brt

// No record a workbook writes comes near this: the longest hold a cell's 32,767 characters and
// their formatting runs.
constexpr std::uint32_t kMaxRecord = 1u << 20;
constexpr std::uint32_t kMaxRows = 1048576;
constexpr std::uint32_t kMaxCols = 16384;
constexpr qsizetype kPiece = 1 << 20;

// One record's body, its fields read with their bounds checked.
struct Record {
    std::uint32_t type = 0;
    QByteArrayView data;
    std::uint64_t offset = 0; // where the record begins in its part
    QString part;

    [[noreturn]] void tooShort() const
    {
        throw Damaged{QStringLiteral("a record at byte %1 of its part %2 is shorter than its fields").arg(offset).arg(part)};
    }
    void need(qsizetype at, qsizetype n) const
    {
        if (at < 0 || n > data.size() - at)
            tooShort();
    }
    [[nodiscard]] std::uint8_t u8(qsizetype at) const
    {
        need(at, 1);
        return std::uint8_t(data[at]);
    }
    [[nodiscard]] std::uint16_t u16(qsizetype at) const
    {
        need(at, 2);
        return qFromLittleEndian<quint16>(data.data() + at);
    }
    [[nodiscard]] std::uint32_t u32(qsizetype at) const
    {
        need(at, 4);
        return qFromLittleEndian<quint32>(data.data() + at);
    }
    [[nodiscard]] double f64(qsizetype at) const
    {
        need(at, 8);
        double d;
        std::memcpy(&d, data.data() + at, 8);
        return qFromLittleEndian(d);
    }
    // A string of 16-bit characters after its 32-bit count; a count of 0xFFFFFFFF is no string
    // where `nullable`. `at` moves past it.
    [[nodiscard]] QString wide(qsizetype& at, bool nullable = false) const
    {
        const std::uint32_t count = u32(at);
        at += 4;
        if (nullable && count == 0xFFFFFFFFu)
            return {};
        if (count > xlsx::kMaxCellChars)
            throw Damaged{
                QStringLiteral("a record at byte %1 of its part %2 holds a text of %3 characters, more than a cell can")
                    .arg(offset)
                    .arg(part)
                    .arg(count)};
        need(at, qsizetype(count) * 2);
        QString out(qsizetype(count), Qt::Uninitialized);
        for (qsizetype i = 0; i < qsizetype(count); ++i)
            out[i] = QChar(char16_t(qFromLittleEndian<quint16>(data.data() + at + 2 * i)));
        at += qsizetype(count) * 2;
        return out;
    }
};

// The records of a binary part as it unpacks: a type of one or two bytes and a size of one to
// four, seven bits in each byte. The part may unpack to no more than its allowance, which grows
// with the cells read.
class Records {
public:
    Records(const ZipPackage& package, const QString& part) : m_in(package.open(part)), m_part(part) {}
    std::uint64_t allowance = xlsx::kBaseAllowance;
    // The bytes of the records read so far.
    [[nodiscard]] std::uint64_t consumed() const { return m_consumed; }

    bool next(Record& r)
    {
        if (!fill(1))
            return false;
        const std::uint64_t offset = m_consumed;
        const std::uint32_t type = number(2, "type");
        const std::uint32_t size = number(4, "length");
        if (size > kMaxRecord)
            throw Damaged{QStringLiteral("a record at byte %1 of its part %2 declares %3 bytes, more than any record holds")
                              .arg(offset)
                              .arg(m_part)
                              .arg(size)};
        if (!fill(size))
            cutShort();
        r.type = type;
        r.data = QByteArrayView(m_buf.constData() + m_at, size);
        r.offset = offset;
        r.part = m_part;
        m_at += size;
        m_consumed += size;
        return true;
    }

private:
    [[noreturn]] void cutShort() const { throw Damaged{QStringLiteral("its part %1 is cut short").arg(m_part)}; }
    // At least `n` unread bytes in the buffer; false at the end of the part.
    bool fill(qsizetype n)
    {
        if (m_buf.size() - m_at >= n)
            return true;
        m_buf.remove(0, m_at);
        m_at = 0;
        while (m_buf.size() < n) {
            if (!m_in.readInto(m_buf, std::max<qsizetype>(kPiece, n - m_buf.size())))
                return false;
            if (m_in.unpacked() > allowance)
                throw SheetTooLarge{
                    QStringLiteral("its part %1 unpacks to more than its cells could need (stopped after %2, "
                                   "when its cells read so far could need %3)")
                        .arg(m_part, sizeText(m_in.unpacked()), sizeText(allowance))};
        }
        return true;
    }
    std::uint32_t number(int maxBytes, const char* what)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < maxBytes; ++i) {
            if (!fill(1))
                cutShort();
            const std::uint8_t b = std::uint8_t(m_buf[m_at++]);
            ++m_consumed;
            v |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80))
                return v;
        }
        throw Damaged{QStringLiteral("a record at byte %1 of its part %2 has a %3 longer than the format allows")
                          .arg(m_consumed)
                          .arg(m_part, QLatin1String(what))};
    }

    PartStream m_in;
    QString m_part;
    QByteArray m_buf;
    qsizetype m_at = 0;
    std::uint64_t m_consumed = 0;
};

PackageWorkbook readWorkbook(const ZipPackage& package, LoadBudget& budget)
{
    const QString main = mainPart(package, QStringLiteral("xl/workbook.bin"));
    if (!package.has(main))
        throw Damaged{QStringLiteral("it has no workbook part (%1)").arg(main)};
    PackageWorkbook book;
    book.relations = relationsOf(package, main, &budget);
    Records records(package, main);
    Record r;
    std::vector<bool> links; // by supporting link: whether it leads out of the workbook
    while (records.next(r)) {
        if (r.type == brt::WbProp && (r.u32(0) & 1))
            book.dayZero = QDate(1904, 1, 1);
        if (r.type == brt::SupBookSrc || r.type == brt::SupSelf || r.type == brt::SupSame || r.type == brt::SupAddin)
            links.push_back(r.type == brt::SupBookSrc);
        if (r.type == brt::ExternSheet) {
            // Each sheet reference: its link, first and last sheet. A record cut short keeps
            // the references it holds.
            const std::uint64_t count = std::min<std::uint64_t>(r.u32(0), std::uint64_t(r.data.size() - 4) / 12);
            for (std::uint64_t i = 0; i < count; ++i) {
                const std::uint32_t link = r.u32(4 + qsizetype(12 * i));
                book.outsideRefs.push_back(link < links.size() && links[link]);
            }
        }
        if (r.type != brt::BundleSh)
            continue;
        qsizetype at = 8; // hidden state, tab id
        const QString id = r.wide(at, true);
        const QString name = r.wide(at);
        const auto rel = book.relations.find(id);
        if (rel == book.relations.end())
            throw Damaged{QStringLiteral("its sheet \"%1\" has no part").arg(name)};
        // Chart, dialog and macro sheets hold no cells to load.
        if (rel->second.type == u"worksheet") {
            budget.keep(LoadBudget::Names, 2 * keptBytes(name) + keptBytes(rel->second.target));
            book.sheets.push_back(PackageSheet{name, rel->second.target});
        }
    }
    return book;
}

// Each cell format's shape by its number format.
std::vector<SerialShape> readStyles(const ZipPackage& package, const QString& part, LoadBudget& budget)
{
    if (part.isEmpty())
        return {};
    Records records(package, part);
    Record r;
    std::map<std::size_t, std::string> codes;
    std::vector<std::size_t> xfFormats;
    bool cellXfs = false;
    while (records.next(r)) {
        if (r.type == brt::Fmt) {
            qsizetype at = 2;
            std::string& code = codes[r.u16(0)];
            code = r.wide(at).toStdString();
            budget.keep(LoadBudget::Styles, 64 + code.size());
        } else if (r.type == brt::BeginCellXfs || r.type == brt::EndCellXfs) {
            cellXfs = r.type == brt::BeginCellXfs;
        } else if (r.type == brt::Xf && cellXfs) {
            xfFormats.push_back(r.u16(2));
            budget.keep(LoadBudget::Styles, sizeof(std::size_t) + sizeof(SerialShape));
        }
    }
    return serialShapes(xfFormats, codes);
}

// A rich string: flags, then its text (the runs and phonetic text after it are not the cell's).
QString richText(const Record& r, qsizetype at)
{
    ++at;
    return r.wide(at);
}

SharedStrings sharedStrings(const ZipPackage& package, const PackageWorkbook& wb, const LoadBudgetPtr& budget)
{
    SharedStrings out(budget);
    const QString part = targetOfType(wb.relations, u"sharedStrings");
    if (part.isEmpty())
        return out;
    out.allowFor(sheetsBound(package, wb));
    Records records(package, part);
    Record r;
    while (records.next(r))
        if (r.type == brt::SstItem) {
            const QByteArray text = richText(r, 0).toUtf8();
            out.add(std::string_view(text.constData(), std::size_t(text.size())));
            records.allowance += xlsx::kCellAllowance + xlsx::kCellTextFactor * std::size_t(text.size());
        }
    return out;
}

// The cells of a sheet part, each written as its record and number format show it.
class SheetReader {
public:
    SheetReader(const std::vector<SerialShape>& shapes, const SharedStrings& strings, const PackageWorkbook& book,
                const QString& sheet)
        : m_shapes(shapes), m_strings(strings), m_dayZero(book.dayZero), m_outsideRefs(book.outsideRefs), m_sheet(sheet)
    {
    }

    FormulaTally formulas{true};
    void useBudget(const LoadBudgetPtr& budget) { m_cells.useBudget(budget); }

    SheetCells read(const ZipPackage& package, const QString& part)
    {
        Records records(package, part);
        Record r;
        bool inData = false;
        while (records.next(r)) {
            settleFirstShared(r);
            if (r.type == brt::BeginSheetData || r.type == brt::EndSheetData)
                inData = r.type == brt::BeginSheetData;
            else if (inData && r.type == brt::RowHdr)
                records.allowance += row(r);
            else if (inData
                     && (r.type <= brt::FmlaError || r.type == brt::CellRString
                         || (r.type >= brt::ShortBlank && r.type <= brt::ShortIsst)))
                records.allowance += xlsx::kCellAllowance + xlsx::kCellTextFactor * cell(r);
        }
        settleFirstShared(Record{});
        return std::move(m_cells);
    }

private:
    // Gives what the row may add to its part: each row past the last adds its markup.
    std::uint64_t row(const Record& r)
    {
        m_col = -1;
        m_row = r.u32(0);
        if (m_row >= kMaxRows)
            throw Damaged{
                QStringLiteral("a row number of its sheet \"%1\" (%2) is out of range").arg(m_sheet).arg(m_row + 1)};
        if (std::int64_t(m_row) <= m_lastRow)
            return 0;
        m_lastRow = std::int64_t(m_row);
        return xlsx::kRowAllowance;
    }

    // Writes the cell; gives the bytes of its text.
    std::size_t cell(const Record& r)
    {
        const bool isShort = r.type >= brt::ShortBlank && r.type <= brt::ShortIsst;
        const std::uint32_t type = isShort ? r.type - brt::kShortOffset : r.type;
        // The value follows the column (none in the short form) and the cell format.
        qsizetype at = isShort ? 4 : 8;
        const std::int64_t col = isShort ? m_col + 1 : std::int64_t(r.u32(0));
        if (m_row >= kMaxRows || col >= kMaxCols)
            throw Damaged{QStringLiteral("its sheet \"%1\" has a cell outside any row or column (at byte %2 of its part %3)")
                              .arg(m_sheet)
                              .arg(r.offset)
                              .arg(r.part)};
        m_col = col;
        const std::size_t xf = r.u32(at - 4) & 0xFFFFFF;
        const int row = int(m_row), c = int(col);
        QString text;
        switch (type) {
        case brt::CellBlank: return 0;
        case brt::CellRk: text = number(xf, rkNumber(r.u32(at))); break;
        case brt::CellReal: text = number(xf, r.f64(at)); break;
        case brt::CellError: text = errorCodeText(r.u8(at)); break;
        case brt::CellBool: text = booleanText(r.u8(at) != 0); break;
        case brt::CellSt: text = r.wide(at); break;
        // A formula always keeps a value here; a writer that leaves the results to a spreadsheet
        // keeps 0 or an empty text for every one.
        case brt::FmlaNum: {
            const double v = r.f64(at);
            keptFormula(r, at + 8, row, c, v == 0);
            text = number(xf, v);
            break;
        }
        case brt::FmlaString:
            text = r.wide(at);
            keptFormula(r, at, row, c, text.isEmpty());
            break;
        case brt::FmlaError:
        case brt::FmlaBool:
            keptFormula(r, at + 1, row, c, false);
            text = type == brt::FmlaBool ? booleanText(r.u8(at) != 0) : errorCodeText(r.u8(at));
            break;
        case brt::CellRString: text = richText(r, at); break;
        case brt::CellIsst: {
            const std::uint32_t i = r.u32(at);
            if (i >= m_strings.size())
                throw Damaged{
                    QStringLiteral("its sheet \"%1\" cites a shared string %2 it does not hold").arg(m_sheet).arg(i)};
            if (const QByteArray* cited = m_strings.cited(i))
                m_cells.cite(row, c, *cited);
            else
                m_cells.set(row, c, m_strings.at(i));
            return m_strings.at(i).size();
        }
        default: return 0;
        }
        m_cells.set(row, c, text);
        return std::size_t(text.size());
    }

    // A formula's tokens, their length at `at`; empty when the record holds none.
    static QByteArrayView tokensAt(const Record& r, qsizetype at)
    {
        if (at + 4 > r.data.size())
            return {};
        const std::uint32_t length = qFromLittleEndian<quint32>(r.data.data() + at);
        return length > r.data.size() - at - 4 ? QByteArrayView() : r.data.sliced(at + 4, length);
    }

    [[nodiscard]] bool citesOutside(QByteArrayView tokens) const
    {
        for (const quint16 ref : formulaSheetRefs(tokens, kXlsbTokens))
            if (ref < m_outsideRefs.size() && m_outsideRefs[ref])
                return true;
        return false;
    }

    // The formula of the cell whose value is at `valueEnd`, with the result it keeps. A cell of a
    // shared formula holds only where that formula is (its row among the tokens, its column among
    // the extra bytes after them); the formula itself follows the first cell sharing it, so that
    // cell waits for the next record.
    void keptFormula(const Record& r, qsizetype valueEnd, int row, int col, bool blank)
    {
        const QByteArrayView tokens = tokensAt(r, valueEnd + 2); // after two bytes of flags
        constexpr quint8 tExp = 0x01;
        if (tokens.size() != 5 || quint8(tokens[0]) != tExp) {
            formulas.kept(row, col, blank, citesOutside(tokens));
            return;
        }
        const std::uint32_t firstRow = qFromLittleEndian<quint32>(tokens.data() + 1);
        const qsizetype extra = valueEnd + 2 + 4 + tokens.size();
        const std::optional<std::uint32_t> firstCol = extra + 8 <= r.data.size() ? std::optional(
                                                          qFromLittleEndian<quint32>(r.data.data() + extra + 4))
                                                                                 : std::nullopt;
        if (firstCol && firstRow == std::uint32_t(row) && *firstCol == std::uint32_t(col)) {
            m_firstShared = FirstShared{row, col, blank};
            return;
        }
        const bool cites = firstCol && m_citingShared.count(std::uint64_t(firstRow) << 32 | *firstCol);
        formulas.kept(row, col, blank, cites);
    }

    // The first cell of a shared formula, once the record after it is known: the formula when it
    // is one, whose references tell whether every cell sharing it cites another workbook.
    void settleFirstShared(const Record& r)
    {
        if (!m_firstShared)
            return;
        const FirstShared first = *std::exchange(m_firstShared, std::nullopt);
        bool cites = false;
        if (r.type == brt::ShrFmla && r.data.size() >= 16) {
            // The range sharing it (16 bytes), then the formula's tokens.
            cites = citesOutside(tokensAt(r, 16));
            if (cites)
                m_citingShared.insert(std::uint64_t(std::uint32_t(first.row)) << 32 | std::uint32_t(first.col));
        }
        formulas.kept(first.row, first.col, first.blank, cites);
    }

    [[nodiscard]] QString number(std::size_t xf, double v) const
    {
        return serialText(v, xf < m_shapes.size() ? m_shapes[xf] : SerialShape::Number, m_dayZero);
    }

    const std::vector<SerialShape>& m_shapes;
    const SharedStrings& m_strings;
    QDate m_dayZero;
    const std::vector<bool>& m_outsideRefs;
    QString m_sheet;
    struct FirstShared {
        int row, col;
        bool blank;
    };
    std::optional<FirstShared> m_firstShared;
    std::unordered_set<std::uint64_t> m_citingShared; // first cells of shared formulas citing outside
    std::uint32_t m_row = kMaxRows;                   // no row yet
    std::int64_t m_col = -1;                          // the row's last cell; -1 before its first
    std::int64_t m_lastRow = -1;                      // the highest row number so far
    SheetCells m_cells;
};

} // namespace

bool readXlsbBook(const QByteArray& bytes, const QString& name, const QString& wantedSheet, XlsxBook& book,
                  WorkbookFailure& failure)
{
    return readPackageBook(bytes, name, wantedSheet, book, failure, readWorkbook,
                           [](const ZipPackage& package, const PackageWorkbook& wb, const PackageSheet& sheet, XlsxBook& out,
                              const LoadBudgetPtr& budget) {
        const std::vector<SerialShape> shapes = readStyles(package, targetOfType(wb.relations, u"styles"), *budget);
        const SharedStrings strings = sharedStrings(package, wb, budget);
        SheetReader reader(shapes, strings, wb, sheet.name);
        reader.useBudget(budget);
        out.cells = reader.read(package, sheet.part);
        noteFormulas(reader.formulas, out);
    });
}

} // namespace hvn::sources
