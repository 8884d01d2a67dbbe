#include "sources/XlsReader.h"

#include "core/TextFile.h"
#include "sources/CompoundFile.h"

#include <QStringDecoder>
#include <algorithm>
#include <QtEndian>
#include <cstring>
#include <set>

namespace hvn::sources {
namespace {

struct Damaged {
    QString what;
};
struct Locked {};

namespace rec {
constexpr quint16 Bof = 0x0809, Eof = 0x000A, Continue = 0x003C, Filepass = 0x002F, Codepage = 0x0042,
                  Datemode = 0x0022, Format = 0x041E, Xf = 0x00E0, BoundSheet = 0x0085, Sst = 0x00FC,
                  Number = 0x0203, Rk = 0x027E, MulRk = 0x00BD, LabelSst = 0x00FD, Label = 0x0204, RString = 0x00D6,
                  BoolErr = 0x0205, Formula = 0x0006, String = 0x0207, Blank = 0x0201, Row = 0x0208,
                  SharedFormula = 0x04BC, Array = 0x0221, Table = 0x0236, Dimension = 0x0200;
}

constexpr qsizetype kMaxRecord = 8224;

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    qsizetype offset = 0;
    [[nodiscard]] quint8 u8(qsizetype at) const { return quint8(data[at]); }
    [[nodiscard]] quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(data.data() + at); }
    [[nodiscard]] quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(data.data() + at); }
    [[nodiscard]] double f64(qsizetype at) const
    {
        double d;
        std::memcpy(&d, data.data() + at, 8);
        return qFromLittleEndian(d);
    }
};

// The records of the workbook stream from an offset; a record that runs past the stream is damage.
class Records {
public:
    Records(const QByteArray& stream, qsizetype from) : m_s(stream), m_at(from) {}
    bool next(Record& r)
    {
        if (m_at + 4 > m_s.size())
            return false;
        r.offset = m_at;
        r.type = qFromLittleEndian<quint16>(m_s.constData() + m_at);
        const quint16 size = qFromLittleEndian<quint16>(m_s.constData() + m_at + 2);
        if (size > kMaxRecord || m_at + 4 + size > m_s.size())
            throw Damaged{QStringLiteral("a record at byte %1 of its workbook stream runs past its end").arg(m_at)};
        r.data = QByteArrayView(m_s.constData() + m_at + 4, size);
        m_at += 4 + size;
        return true;
    }
    [[nodiscard]] bool peek(quint16 type) const
    {
        return m_at + 4 <= m_s.size() && qFromLittleEndian<quint16>(m_s.constData() + m_at) == type;
    }
    [[nodiscard]] qsizetype at() const { return m_at; }
    void rewind(qsizetype to) { m_at = to; }

private:
    const QByteArray& m_s;
    qsizetype m_at;
};

// A string's bytes may go on in CONTINUE records; where its characters are cut, the next part
// starts with a byte that says whether they are one or two bytes wide.
class Pieces {
public:
    void add(QByteArrayView v) { m_parts.push_back(v); }
    quint8 u8()
    {
        settle();
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 u16() { return quint16(u8() | (u8() << 8)); }
    quint32 u32() { return quint32(u16()) | (quint32(u16()) << 16); }
    void skip(quint32 n)
    {
        for (; n > 0; --n)
            (void)u8();
    }
    // `cutOk`: a text cut short by the end of the last part keeps the characters it holds.
    QString chars(quint32 count, bool wide, bool cutOk = false)
    {
        QString out;
        out.reserve(std::min<quint32>(count, kMaxRecord));
        while (count > 0) {
            if (m_at == m_parts[m_part].size()) {
                if (cutOk && m_part + 1 >= m_parts.size())
                    break;
                next();
                wide = (u8() & 1) != 0;
                continue;
            }
            const qsizetype width = wide ? 2 : 1;
            const qsizetype take = std::min<qsizetype>(count, (m_parts[m_part].size() - m_at) / width);
            if (take == 0) {
                if (cutOk && m_part + 1 >= m_parts.size())
                    break;
                throw Damaged{QStringLiteral("a text is cut in the middle of a character")};
            }
            const char* p = m_parts[m_part].data() + m_at;
            for (qsizetype i = 0; i < take; ++i)
                out.append(wide ? QChar(char16_t(qFromLittleEndian<quint16>(p + 2 * i))) : QChar(char16_t(quint8(p[i]))));
            m_at += take * width;
            count -= quint32(take);
        }
        return out;
    }
    // A Unicode string: length of 8 or 16 bits, flags, characters, then runs and extra data.
    QString unicode(bool longLength)
    {
        const quint32 count = longLength ? u16() : u8();
        const quint8 flags = u8();
        const quint32 runs = (flags & 0x08) ? u16() : 0;
        const quint32 extra = (flags & 0x04) ? u32() : 0;
        QString out = chars(count, (flags & 0x01) != 0);
        skip(4 * runs);
        skip(extra);
        return out;
    }
    // A cell's own text, which nothing follows: a record shorter than the length it declares
    // keeps the characters it holds, as other readers show them.
    QString cellText()
    {
        const quint32 count = u16();
        if (left() < 1)
            return {};
        const quint8 flags = u8();
        const qsizetype header = ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
        if (left() < header)
            return {};
        skip(quint32(header));
        return chars(count, (flags & 0x01) != 0, true);
    }

private:
    [[nodiscard]] qsizetype left() const
    {
        qsizetype n = m_parts[m_part].size() - m_at;
        for (std::size_t i = m_part + 1; i < m_parts.size(); ++i)
            n += m_parts[i].size();
        return n;
    }
    void settle()
    {
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size())
            next();
        if (m_part >= m_parts.size())
            throw Damaged{QStringLiteral("a text runs past its record")};
    }
    void next()
    {
        if (++m_part >= m_parts.size())
            throw Damaged{QStringLiteral("a text runs past its record")};
        m_at = 0;
    }
    std::vector<QByteArrayView> m_parts;
    std::size_t m_part = 0;
    qsizetype m_at = 0;
};

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#N/A");
    }
}

double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

// "A1" for row 0, column 0.
QString cellName(int row, int col)
{
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

// The workbook's global records: code page, date system, formats, sheets and shared strings.
struct Globals {
    bool biff5 = false;
    int codepage = 1252;
    QDate dayZero{1899, 12, 30};
    std::map<std::size_t, std::string> formats;
    std::vector<std::size_t> xfFormat;
    struct Sheet {
        QString name;
        qsizetype offset;
    };
    std::vector<Sheet> sheets;
    std::vector<std::string> strings;

    [[nodiscard]] QString bytesText(QByteArrayView bytes) const
    {
        QStringDecoder decoder(QByteArray("CP") + QByteArray::number(codepage == 0x8000 ? 10000 : codepage));
        if (codepage != 1252 && decoder.isValid())
            return decoder(bytes);
        return core::decodeText(bytes.toByteArray());
    }
    // A cell's text: 16-bit length, then BIFF8 flags and characters or BIFF5 bytes, in `parts`
    // (a record and its CONTINUE records). Cut short, it keeps what it holds.
    [[nodiscard]] QString cellString(const Record& r, qsizetype at, std::vector<QByteArrayView> more = {}) const
    {
        if (r.data.size() < at + 2)
            throw Damaged{QStringLiteral("a text record at byte %1 is too short").arg(r.offset)};
        if (biff5) {
            const quint16 n = r.u16(at);
            return bytesText(r.data.sliced(at + 2, std::min<qsizetype>(n, r.data.size() - at - 2)));
        }
        Pieces p;
        p.add(r.data.sliced(at));
        for (const QByteArrayView v : more)
            p.add(v);
        return p.cellText();
    }
};

void requireSize(const Record& r, qsizetype min, bool exact = true)
{
    if (exact ? r.data.size() != min : r.data.size() < min)
        throw Damaged{QStringLiteral("a record at byte %1 of its workbook stream has the wrong length").arg(r.offset)};
}

Globals readGlobals(const QByteArray& stream)
{
    Records records(stream, 0);
    Record r;
    if (!records.next(r) || r.type != rec::Bof || r.data.size() < 4)
        throw Damaged{QStringLiteral("its workbook stream does not start as a workbook does")};
    Globals g;
    g.biff5 = r.u16(0) == 0x0500;
    while (true) {
        if (!records.next(r))
            throw Damaged{QStringLiteral("its workbook stream ends before the end of its global records")};
        switch (r.type) {
        case rec::Eof: return g;
        case rec::Filepass: throw Locked{};
        case rec::Codepage: requireSize(r, 2); g.codepage = r.u16(0); break;
        case rec::Datemode:
            requireSize(r, 2);
            if (r.u16(0) == 1)
                g.dayZero = QDate(1904, 1, 1);
            break;
        case rec::Xf: requireSize(r, 4, false); g.xfFormat.push_back(r.u16(2)); break;
        case rec::Format: {
            requireSize(r, 3, false);
            QString code;
            if (g.biff5) {
                const quint8 n = r.u8(2);
                requireSize(r, 3 + n, false);
                code = g.bytesText(r.data.sliced(3, n));
            } else {
                Pieces p;
                p.add(r.data.sliced(2));
                code = p.unicode(true);
            }
            g.formats[r.u16(0)] = code.toStdString();
            break;
        }
        case rec::BoundSheet: {
            requireSize(r, 8, false);
            const qsizetype offset = r.u32(0);
            const bool worksheet = r.u8(5) == 0;
            QString name;
            if (g.biff5) {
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
            break;
        }
        case rec::Sst: {
            requireSize(r, 8, false);
            Pieces p;
            p.add(r.data.sliced(8));
            while (records.peek(rec::Continue)) {
                Record c;
                (void)records.next(c);
                p.add(c.data);
            }
            const quint32 unique = r.u32(4);
            for (quint32 i = 0; i < unique; ++i)
                g.strings.push_back(p.unicode(true).toStdString());
            break;
        }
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
            if (r.type != rec::Bof) {
                // Some writers leave zeros after the last part.
                if (std::all_of(stream.begin() + r.offset, stream.end(), [](char c) { return c == 0; }))
                    break;
                throw Damaged{QStringLiteral("its workbook stream has a record at byte %1 outside any part").arg(r.offset)};
            }
            starts.insert(r.offset);
        }
        if (r.type == rec::Bof)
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
    explicit SheetReader(const Globals& g) : m_g(g)
    {
        for (const std::size_t id : g.xfFormat) {
            const auto code = g.formats.find(id);
            m_shapes.push_back(serialShape(id, code == g.formats.end() ? std::string_view() : std::string_view(code->second)));
        }
    }

    // `missing`: the formula cells whose results the file does not hold.
    SheetCells read(const QByteArray& stream, qsizetype offset, QStringList& missing)
    {
        Records records(stream, offset);
        Record r;
        int depth = 0;
        while (records.next(r)) {
            if (r.type == rec::Bof)
                ++depth;
            else if (r.type == rec::Eof && --depth == 0) {
                // A writer that leaves the results to a spreadsheet gives text formulas no text
                // and every formula 0: none of the sheet's results is the file's own.
                if (!m_formulas.textless.isEmpty())
                    missing = m_formulas.textless;
                else if (!m_formulas.cells.isEmpty() && m_formulas.zeros == std::size_t(m_formulas.cells.size()))
                    missing = m_formulas.cells;
                return std::move(m_cells);
            }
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
            number(row, col, r.u16(4), rkValue(r.u32(6)));
            break;
        case rec::MulRk: {
            requireSize(r, 12, false);
            const qsizetype n = (r.data.size() - 6) / 6;
            at(r, row, col);
            if ((r.data.size() - 6) % 6 != 0 || r.u16(r.data.size() - 2) != col + n - 1 || col + n - 1 > 255)
                throw Damaged{QStringLiteral("a record at byte %1 of its workbook stream has the wrong length").arg(r.offset)};
            for (qsizetype i = 0; i < n; ++i)
                number(row, int(col + i), r.u16(4 + 6 * i), rkValue(r.u32(6 + 6 * i)));
            break;
        }
        case rec::LabelSst: {
            requireSize(r, 10);
            at(r, row, col);
            const quint32 i = r.u32(6);
            if (i >= m_g.strings.size())
                throw Damaged{QStringLiteral("a cell cites a shared text %1 the workbook does not hold").arg(i)};
            m_cells.set(row, col, m_g.strings[i]);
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
            m_cells.set(row, col, r.u8(7) ? errorText(r.u8(6)) : booleanText(r.u8(6) != 0));
            break;
        case rec::Formula: formula(r, records); break;
        case rec::Blank: requireSize(r, 6); break;
        case rec::Row: requireSize(r, 16); break;
        case rec::Dimension: requireSize(r, m_g.biff5 ? 10 : 14); break;
        default: break;
        }
    }

    // A formula cell shows the result the file keeps with it; a text result follows in a STRING
    // record.
    void formula(const Record& r, Records& records)
    {
        requireSize(r, 20, false);
        int row = 0, col = 0;
        at(r, row, col);
        m_formulas.cells.append(cellName(row, col));
        if (r.u16(12) != 0xFFFF) {
            const double v = r.f64(6);
            m_formulas.zeros += v == 0 ? 1 : 0;
            number(row, col, r.u16(4), v);
            return;
        }
        switch (r.u8(6)) {
        case 0: {
            // Array and shared-formula records may stand between the formula and its text; a
            // formula without its text record shows nothing.
            Record s;
            qsizetype before = records.at();
            while (records.next(s) && (s.type == rec::SharedFormula || s.type == rec::Array || s.type == rec::Table))
                before = records.at();
            if (s.type != rec::String) {
                records.rewind(before);
                m_formulas.textless.append(cellName(row, col));
                return;
            }
            std::vector<QByteArrayView> more;
            while (!m_g.biff5 && records.peek(rec::Continue)) {
                Record c;
                (void)records.next(c);
                more.push_back(c.data);
            }
            m_cells.set(row, col, m_g.cellString(s, 0, std::move(more)));
            return;
        }
        case 1: m_cells.set(row, col, booleanText(r.u8(8) != 0)); return;
        case 2: m_cells.set(row, col, errorText(r.u8(8))); return;
        default: return; // an empty text
        }
    }

    struct Formulas {
        QStringList cells;    // every formula cell, by name
        std::size_t zeros = 0; // of them with the number 0 for a result
        QStringList textless; // text formulas without their text
    };

    const Globals& m_g;
    std::vector<SerialShape> m_shapes;
    SheetCells m_cells;
    Formulas m_formulas;
};

} // namespace

XlsKind xlsKindOf(const QByteArray& bytes)
{
    if (isCompoundFile(bytes))
        return XlsKind::Biff;
    // BIFF2 to BIFF4 streams stand alone, starting with their begin record.
    if (bytes.size() >= 4 && bytes[0] == 0x09 && QByteArrayView("\x00\x02\x04\x08", 4).contains(bytes[1]))
        return XlsKind::Older;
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
        const CompoundStream cs = compoundStream(bytes, {QStringLiteral("Workbook"), QStringLiteral("Book")});
        if (!cs.damage.isEmpty())
            throw Damaged{cs.damage};
        if (!cs.found)
            throw Damaged{QStringLiteral("it holds no workbook stream")};
        const Globals g = readGlobals(cs.bytes);
        checkStructure(cs.bytes, g);
        book.excel95 = g.biff5;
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
            book.cells = SheetReader(g).read(cs.bytes, wanted->offset, book.formulasWithoutResults);
        return true;
    } catch (const Damaged& d) {
        failure = {kErrWorkbookDamaged, QStringLiteral("The workbook %1 is damaged: %2. Nothing of it was read.").arg(name, d.what)};
    } catch (const Locked&) {
        failure = {kErrWorkbookUnreadable,
                   QStringLiteral("The workbook %1 is protected with a password. Save it without one and try again.").arg(name)};
    } catch (const std::bad_alloc&) {
        failure = {kErrWorkbookUnreadable, QStringLiteral("The workbook %1 is too large to read").arg(name)};
    }
    book = {};
    return false;
}

} // namespace hvn::sources
