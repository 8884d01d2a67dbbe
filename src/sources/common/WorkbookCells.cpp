/*
 * Holds the cells of one sheet while a workbook is read, and turns raw cell values into the text
 * the import shows. SheetCells fills one open row and packs it once a later row begins; texts and
 * citations are charged to a LoadBudget before they are kept, and SheetTooLarge is thrown when a
 * limit would be passed. SharedStrings draws on the same kind of budget, and FormulaTally gathers
 * the formulas whose results the workbook lacks. The functions at the end pick a SerialShape from
 * a number format and write a serial number in that shape.
 */
#include "sources/common/WorkbookCells.h"
#include "core/Numbers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace hvn::sources {

WorkbookFailure protectedWorkbook(const QString& name)
{
    return {kErrWorkbookUnreadable,
            QStringLiteral("The workbook %1 is protected with a password. Save it without one and try again.").arg(name)};
}

// Damage has an error number of its own, while protected and too large workbooks share
// kErrWorkbookUnreadable and differ only in their text.
WorkbookFailure damagedWorkbook(const QString& name, const QString& what)
{
    return {kErrWorkbookDamaged, QStringLiteral("The workbook %1 is damaged: %2. Nothing of it was read.").arg(name, what)};
}

WorkbookFailure tooLargeWorkbook(const QString& name, const QString& what)
{
    return {kErrWorkbookUnreadable,
            QStringLiteral("The workbook %1 is too large to read: %2. Nothing of it was read.").arg(name, what)};
}

std::uint64_t LoadBudget::kept() const
{
    std::uint64_t all = 0;
    for (const std::uint64_t k : m_kept)
        all += k;
    return all;
}

SheetTooLarge LoadBudget::refusal(Kind kind, std::uint64_t bytes, const QString& where) const
{
    static const char* const kinds[kKinds] = {"its cells", "its shared strings", "its styles",
                                              "its sheet names and relationships"};
    QStringList held;
    // The refused kind is listed even when it holds nothing yet, with the refused bytes added, so
    // the sizes named add up to what the load would have needed.
    for (int k = 0; k < kKinds; ++k)
        if (m_kept[k] || k == kind)
            held.append(
                QStringLiteral("%1 %2").arg(QLatin1StringView(kinds[k]), sizeText(m_kept[k] + (k == kind ? bytes : 0))));
    return SheetTooLarge{QStringLiteral("what it keeps would take more than the %1 a load may keep (%2)%3")
                             .arg(sizeText(m_budget), held.join(QStringLiteral(", ")), where)};
}

core::gridrow::PackedRow SheetCells::packedRow(const Filling& r)
{
    core::gridrow::PackedRow row = core::gridrow::PackedRow::fromUtf8(r.utf8, r.ends);
    for (const auto& [c, text] : r.cited)
        row.cite(c, text);
    return row;
}

// Closes the open row before giving out the rows, so a reader sees it too. The row is appended
// without a search, which is right only because the open row's number is above that of every
// packed row.
const std::vector<SheetCells::Row>& SheetCells::packed() const
{
    if (m_open.filled) {
        m_rows.push_back(Row{m_open.number, packedRow(m_open)});
        m_open = {};
    }
    return m_rows;
}

// The binary search relies on m_rows being in ascending row order. The open row is not in m_rows,
// so callers look at m_open first.
const SheetCells::Row* SheetCells::findRow(int row) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Row& r, int n) { return r.number < n; });
    return at != m_rows.end() && at->number == row ? &*at : nullptr;
}

SheetCells::Filling SheetCells::unpacked(const Row& r)
{
    const core::gridrow::RowView v(r.cells.block());
    Filling out{r.number, true, {}, {}, {}};
    for (std::uint32_t i = 0; i < v.count(); ++i)
        out.ends.push_back(v.end(i));
    // The ends are running totals, so the last one is the length of the row's whole text; a row
    // without cells has none to ask.
    out.utf8.assign(reinterpret_cast<const char*>(v.text()), v.count() ? v.end(v.count() - 1) : 0);
    if (const auto* cited = r.cells.cited())
        out.cited = *cited;
    return out;
}

// A row is one run of text plus the end offset of each cell, so cell c lies between ends[c - 1]
// and ends[c]. Sets counted when the cell held nothing before, which tells set() whether to raise
// m_cells.
void SheetCells::put(Filling& r, std::size_t c, std::string_view utf8, bool& counted)
{
    // A column is either cited or held as text, so the citation goes before the text is put. The
    // cell was counted when it was cited, hence the inner result is ignored.
    if (const auto it = std::find_if(r.cited.begin(), r.cited.end(), [c](const auto& x) { return x.first == c; });
        it != r.cited.end()) {
        r.cited.erase(it); // a citing cell written again
        counted = false;
        bool ignored = false;
        put(r, c, utf8, ignored);
        return;
    }
    if (c >= r.ends.size()) {
        const std::uint32_t end = std::uint32_t(r.utf8.size());
        // With ends {3}, putting "ab" in column 3 first pads to {3, 3, 3} and then appends 5:
        // columns 1 and 2 are empty, and column 3 spans 3 to 5.
        r.ends.resize(c, end); // empty cells up to this one
        r.utf8.append(utf8);
        r.ends.push_back(std::uint32_t(r.utf8.size()));
        counted = true;
        return;
    }
    // A cell written again or out of order: the rest of the row moves.
    const std::uint32_t from = c ? r.ends[c - 1] : 0;
    const std::uint32_t to = r.ends[c];
    counted = from == to;
    r.utf8.replace(from, to - from, utf8);
    // Signed, because a shorter text moves the later ends back: replacing 5 bytes by 2 gives -3,
    // added to this cell's end and each one after it.
    const std::int64_t grow = std::int64_t(utf8.size()) - std::int64_t(to - from);
    for (std::size_t i = c; i < r.ends.size(); ++i)
        r.ends[i] = std::uint32_t(std::int64_t(r.ends[i]) + grow);
}

// Keeps a copy of the text at the given row and column. Empty text and negative positions are
// ignored, so an empty value does not clear a cell written earlier. Cells in ascending row order
// take the cheap way through the open row; an earlier row has to be found and packed anew.
void SheetCells::set(int row, int col, std::string_view utf8)
{
    if (utf8.empty() || row < 0 || col < 0)
        return;
    const std::size_t c = std::size_t(col);
    const bool inOpen = m_open.filled && m_open.number == row;
    // A row past the open one cannot be among the packed rows, so the search is spared in the
    // usual case of rows arriving in order.
    const Row* existing = inOpen || (m_open.filled && row > m_open.number) ? nullptr : findRow(row);
    const bool newRow = !inOpen && existing == nullptr;
    const std::size_t held = inOpen   ? m_open.ends.size()
                           : existing ? core::gridrow::RowView(existing->cells.block()).count()
                                      : 0;
    // Both checks come before the cell is stored, so a sheet over a limit throws without the cell
    // having been added.
    readOut(row, utf8.size());
    count(row, col, utf8.size(), held, inOpen ? openWidth() : held, newRow, false);
    m_bytes += utf8.size();
    bool counted = false;
    // A row is opened only when it comes after everything held, which keeps m_rows sorted when
    // packed() appends it later.
    if (inOpen || (newRow && (!m_open.filled || row > m_open.number) && (m_rows.empty() || row > m_rows.back().number))) {
        if (!inOpen) {
            // Packs the previous open row and empties m_open, so this must come before the new
            // number is set.
            packed();
            m_open.number = row;
            m_open.filled = true;
        }
        put(m_open, c, utf8, counted);
    } else {
        // A row before the one being filled: unpacked, changed and packed again in its place.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                         [](const Row& r, int n) { return r.number < n; });
        Filling r = newRow ? Filling{row, true, {}, {}, {}} : unpacked(*at);
        put(r, c, utf8, counted);
        Row again{row, core::gridrow::PackedRow::fromUtf8(r.utf8, r.ends)};
        if (newRow)
            m_rows.insert(at, std::move(again));
        else
            *at = std::move(again);
    }
    if (counted)
        ++m_cells;
}

void SheetCells::readOut(int row, std::size_t bytes)
{
    // A citation reads out to the whole text wherever the import reads the cell.
    if (m_readOut + bytes > kReadOutBudget)
        throw SheetTooLarge{QStringLiteral("its cells would read out to more than %1 of text (%2 cells read, to row %3)")
                                .arg(sizeText(kReadOutBudget))
                                .arg(m_cells + 1)
                                .arg(row + 1)};
    m_readOut += bytes;
}

// Cited cells add nothing to ends, so the last used column may lie beyond it: two ends and a
// citation in column 5 give a width of 6.
std::size_t SheetCells::openWidth() const
{
    std::size_t width = m_open.ends.size();
    for (const auto& cited : m_open.cited)
        width = std::max(width, std::size_t(cited.first) + 1);
    return width;
}

// Charges a cell to the budget and to the limit on empty cells. The ends argument is the number of
// offsets the row holds, while width also takes in its cited cells; a citation adds no offset, so
// the two can differ.
void SheetCells::count(int row, int col, std::size_t bytes, std::size_t ends, std::size_t width, bool newRow, bool citation)
{
    // Counted before the cell is kept: its text, the ends of the cells up to it (empty ones
    // too) and a new row's own keeping. A cell written again counts twice, which only errs early
    // on a sheet already near the budget.
    const std::size_t c = std::size_t(col);
    // A row of width 2 that gets column 5 adds 3 empty cells, for columns 2 to 4. The allowance
    // grows with the number of filled cells, so one far-off cell is accepted but a sheet made of
    // them is not.
    const std::size_t padding = c > width ? c - width : 0;
    if (std::uint64_t(m_padding) + padding > kMaxPadding + std::uint64_t(kPaddingPerCell) * (m_cells + 1))
        throw SheetTooLarge{QStringLiteral("its rows would hold more than %1 empty cells before their last ones for the %2 "
                                           "cells that hold a value (its row %3 reaches column %4)")
                                .arg(m_padding + padding)
                                .arg(m_cells + 1)
                                .arg(row + 1)
                                .arg(cellName(0, col).chopped(1))};
    // Three bytes in column 5 of a row with 2 ends cost 3 + 4 offsets of 4 bytes = 19; a new row
    // adds its Row on top. A citation pays only for its entry, passed in as bytes.
    const std::size_t cost = bytes + (!citation && c >= ends ? (c + 1 - ends) * sizeof(std::uint32_t) : 0)
                           + (newRow ? sizeof(Row) : 0);
    if (!m_budget->take(LoadBudget::Cells, cost))
        throw m_budget->refusal(LoadBudget::Cells, cost,
                                QStringLiteral(" (%1 cells read, to row %2)").arg(m_cells + 1).arg(row + 1));
    m_taken += cost;
    m_padding += padding;
    m_width = std::max(m_width, col + 1);
}

// Keeps a reference to a long text instead of copying it into the row: QByteArray shares its data,
// so the copy made here costs only the entry. This works for a new last row, or for a column of
// the open row past its ends and not yet cited; otherwise set() takes over.
void SheetCells::cite(int row, int col, const QByteArray& utf8)
{
    if (utf8.isEmpty() || row < 0 || col < 0)
        return;
    // The highest row held so far, -1 for none, so that row 0 can open an empty sheet.
    const int last = m_open.filled ? m_open.number : m_rows.empty() ? -1 : m_rows.back().number;
    const bool opens = row > last;
    const bool after = m_open.filled && m_open.number == row && std::size_t(col) >= m_open.ends.size()
                    && std::none_of(m_open.cited.begin(), m_open.cited.end(),
                                    [col](const auto& c) { return int(c.first) == col; });
    if (!opens && !after) { // out of order, or in place of a cell: copied as any cell's text
        set(row, col, std::string_view(utf8.constData(), std::size_t(utf8.size())));
        return;
    }
    // The full length is charged as text read out, but below only the entry's size is charged as
    // memory.
    readOut(row, utf8.size());
    count(row, col, sizeof(core::gridrow::PackedRow::Cited::value_type), opens ? 0 : m_open.ends.size(),
          opens ? 0 : openWidth(), opens, true);
    if (opens) {
        packed();
        m_open.number = row;
        m_open.filled = true;
    }
    m_open.cited.emplace_back(std::uint32_t(col), utf8);
    ++m_cells;
}

void SheetCells::set(int row, int col, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    set(row, col, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QStringList SheetCells::texts(std::size_t i) const
{
    QStringList out;
    // packed() closes the open row first, so the index counts that row as well. Each list has
    // m_width entries, the widest row's count, whatever this row itself holds.
    const core::gridrow::PackedRow& r = packed().at(i).cells;
    for (int c = 0; c < m_width; ++c)
        out.append(r.text(c));
    return out;
}

// Finds a cell without closing the open row. The view returned points into the stored text, so it
// must not be used after the cells change.
std::string_view SheetCells::at(int row, int col) const
{
    if (col < 0)
        return {};
    const auto citedAt = [col](const core::gridrow::PackedRow::Cited& cited) {
        for (const auto& [c, text] : cited)
            if (int(c) == col)
                return std::string_view(text.constData(), std::size_t(text.size()));
        return std::string_view();
    };
    // The open row is asked first because findRow sees packed rows only. A cited text goes before
    // the run of text, where that column is empty or past the end.
    if (m_open.filled && m_open.number == row) {
        if (const std::string_view cited = citedAt(m_open.cited); !cited.empty())
            return cited;
        if (std::size_t(col) >= m_open.ends.size())
            return {};
        const std::uint32_t from = col ? m_open.ends[std::size_t(col) - 1] : 0;
        return std::string_view(m_open.utf8).substr(from, m_open.ends[std::size_t(col)] - from);
    }
    const Row* r = findRow(row);
    if (r && r->cells.cited())
        if (const std::string_view cited = citedAt(*r->cells.cited()); !cited.empty())
            return cited;
    return r ? core::gridrow::RowView(r->cells.block()).cell(std::uint32_t(col)) : std::string_view();
}

// The remaining rows keep their own numbers; only the positions that texts() counts by move down
// by one.
void SheetCells::dropFirstRow()
{
    if (!packed().empty())
        m_rows.erase(m_rows.begin());
}

// Adds the next string; its index is the count of strings before it, so strings must come in table
// order, empty ones included. Short texts are joined into m_text, and long ones get an array of
// their own that cells can cite.
void SharedStrings::add(std::string_view utf8)
{
    // A long text on its own: its bytes, the array's own keeping and its place in the table.
    const bool own = utf8.size() >= kCitedBytes;
    if (m_ends.size() >= m_most)
        throw SheetTooLarge{
            QStringLiteral("its shared strings number more than %1, more than its sheets could cite").arg(m_most)};
    const std::uint64_t cost = sizeof(std::uint32_t) + (own ? utf8.size() + 48 : utf8.size());
    if (!m_budget->take(LoadBudget::Strings, cost))
        throw m_budget->refusal(LoadBudget::Strings, cost, QStringLiteral(" (%1 shared strings read)").arg(m_ends.size()));
    if (own) {
        m_long.emplace_back(m_ends.size(), QByteArray(utf8.data(), qsizetype(utf8.size())));
        m_longBytes += utf8.size();
        // Repeats the previous end, so a long string takes its index in the table with no bytes in
        // m_text, which is the sign cited() looks for.
        m_ends.push_back(std::uint32_t(m_text.size()));
        return;
    }
    // Ends are 32-bit offsets. Subtracting from the maximum, instead of adding the sizes, keeps
    // the test itself from overflowing.
    if (utf8.size() > std::numeric_limits<std::uint32_t>::max() - m_text.size())
        throw SheetTooLarge{QStringLiteral("its shared strings hold more than %1 of text")
                                .arg(sizeText(std::numeric_limits<std::uint32_t>::max()))};
    m_text.append(utf8);
    m_ends.push_back(std::uint32_t(m_text.size()));
}

// Gives the separate array of a long string, or null when the index is out of range or the string
// is not kept on its own. An empty string has no bytes in m_text either, so the search in m_long
// decides.
const QByteArray* SharedStrings::cited(std::size_t i) const
{
    // Only a string of no bytes in the table's text may be kept on its own.
    if (i >= m_ends.size() || m_ends[i] != (i ? m_ends[i - 1] : 0) || m_long.empty())
        return nullptr;
    const auto at = std::lower_bound(m_long.begin(), m_long.end(), i,
                                     [](const auto& l, std::size_t n) { return l.first < n; });
    return at != m_long.end() && at->first == i ? &at->second : nullptr;
}

QString sizeText(std::uint64_t bytes)
{
    // Kilobytes round up, so a single byte reads "1 KB" rather than "0 KB"; from 1 MB on one
    // decimal is shown, 1,572,864 bytes giving "1.5 MB".
    if (bytes < (std::uint64_t(1) << 20))
        return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(1 << 20), 0, 'f', 1);
}

namespace {

std::uint64_t position(int row, int col)
{
    // Row in the high half and column in the low half, so row 2, column 3 is 0x200000003. The
    // casts through 32 bits stop a sign from spreading into the other half; positionName takes the
    // two apart again.
    return std::uint64_t(std::uint32_t(row)) << 32 | std::uint32_t(col);
}

QString positionName(std::uint64_t at)
{
    return cellName(int(at >> 32), int(at & 0xFFFFFFFFu));
}

} // namespace

void FormulaTally::missing(int row, int col, bool cites)
{
    ++m_formulas;
    m_missing.push_back(position(row, col));
    m_missingCites = m_missingCites || cites;
}

// Tallies a formula that came with a stored result. A blank result that cites is taken as missing;
// another blank is only noted, and only when m_everyBlankIsUnkept or citesSheet holds, because a
// formula may rightly give empty text.
void FormulaTally::kept(int row, int col, bool blank, bool cites, bool citesSheet)
{
    if (blank && cites) {
        missing(row, col, true);
        return;
    }
    ++m_formulas;
    if (blank && (m_everyBlankIsUnkept || citesSheet))
        m_blank.push_back(position(row, col));
}

// Missing results count as soon as there is one. Noted blanks count only when they make up all the
// formulas: 3 blanks of 3 are returned, but 3 of 4 give null, since one stored value shows that
// results were kept.
const std::vector<std::uint64_t>* FormulaTally::unkeptCells() const
{
    if (!m_missing.empty())
        return &m_missing;
    if (!m_blank.empty() && m_blank.size() == m_formulas)
        return &m_blank;
    return nullptr;
}

UnkeptFormulas FormulaTally::unkept() const
{
    UnkeptFormulas out;
    const std::vector<std::uint64_t>* cells = unkeptCells();
    if (!cells)
        return out;
    out.cells = *cells;
    out.count = cells->size();
    // Comparing the pointers tells which list was chosen; noted blanks leave the flag false.
    out.citeOtherWorkbook = cells == &m_missing && m_missingCites;
    for (std::size_t i = 0; i < std::min(kNamedCells, out.count); ++i)
        out.named.append(positionName((*cells)[i]));
    return out;
}

QString cellName(int row, int col)
{
    QString letters;
    // Letters are digits from 1 to 26 with no zero, hence the c - 1. Column 27 starts as c = 28:
    // 27 % 26 gives B, then c = 1 gives A, so row 4 is "AB5".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

qsizetype sheetIndex(const QStringList& names, const QString& wanted)
{
    if (wanted.isEmpty())
        return -1;
    // An exact match anywhere goes before one that differs in letter case, even if the latter
    // comes earlier.
    const qsizetype exact = names.indexOf(wanted);
    if (exact >= 0)
        return exact;
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names[i].compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString numberText(double value)
{
    // Negative zero compares equal to 0, so it is caught here as well.
    if (value == 0)
        return QStringLiteral("0"); // not "-0"
    return core::formatNumber(value);
}

QString timeText(const QTime& time)
{
    return time.toString(QStringLiteral("HH:mm:ss"));
}

QString dateTimeText(const QDate& date, const QTime& time)
{
    const QString d = core::formatDate(date);
    // Midnight is left out, so a date-and-time cell without a time part reads as a plain date; an
    // invalid time does the same.
    return time.isValid() && time != QTime(0, 0) ? d + QLatin1Char(' ') + timeText(time) : d;
}

namespace {

// A day of 1900 that never was, written as the settings write a date: its numbers in their order,
// with their separator.
QString neverWasText(int month, int day)
{
    const core::Regional& form = core::regional();
    const QString d = QString::number(day).rightJustified(2, u'0'), m = QString::number(month).rightJustified(2, u'0');
    const QString y = QStringLiteral("1900");
    const QStringList parts = form.yearFirst ? QStringList{y, m, d}
                            : form.dayFirst  ? QStringList{d, m, y}
                                             : QStringList{m, d, y};
    return parts.join(form.dateSeparator);
}

bool builtinDateTime(std::size_t id)
{
    // Takes in the time-only ids of builtinTimeOnly too, so serialShape can ask this first and
    // split them afterwards.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

bool builtinTimeOnly(std::size_t id)
{
    return (id >= 18 && id <= 21) || (id >= 45 && id <= 47);
}

// "[h]", "[hh]", "[mm]", "[ss]": one letter repeated, elapsed time. Anything else in brackets
// is a colour, a condition or a locale.
bool elapsedSection(std::string_view inside)
{
    if (inside.empty())
        return false;
    // The first letter must be h, m or s and the rest must repeat it: "hh" passes, while "Red" and
    // "hm" do not.
    const char first = char(std::tolower(static_cast<unsigned char>(inside.front())));
    if (first != 'h' && first != 'm' && first != 's')
        return false;
    return std::all_of(inside.begin(), inside.end(),
                       [first](char ch) { return std::tolower(static_cast<unsigned char>(ch)) == first; });
}

// The letters of a format code outside quotes, escapes and brackets, lower-cased; elapsed
// sections give "[" and their letter. Only the first section counts.
std::string codeLetters(std::string_view code)
{
    // For example [h]:mm;@ gives "[h:mm", and yyyy"day" gives "yyyy", so the d of a quoted word is
    // not taken for a day.
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // These three signs take the next character as a literal, a width or a fill, so it is
            // skipped and a d or h there does not count.
            ++i;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            // A bracket that is never closed ends the scan, and the letters gathered so far stand.
            if (end == std::string_view::npos)
                break;
            const std::string_view inside = code.substr(i + 1, end - i - 1);
            if (elapsedSection(inside)) {
                out += '[';
                out += char(std::tolower(static_cast<unsigned char>(inside.front())));
            }
            i = end;
        } else if (c == ';') {
            break;
        } else {
            out += char(std::tolower(static_cast<unsigned char>(c)));
        }
    }
    return out;
}

} // namespace

// Decides how a cell's number is to be read. The built-in id counts only when there is no code or
// the code is plain General; otherwise the letters of the code decide alone.
SerialShape serialShape(std::size_t builtinId, std::string_view code)
{
    if (code.empty() || code == "General" || code == "GENERAL" || code == "general") {
        if (!builtinDateTime(builtinId))
            return SerialShape::Number;
        if (builtinId == 46)
            return SerialShape::Elapsed; // [h]:mm:ss
        return builtinTimeOnly(builtinId) ? SerialShape::Time
                                          : (builtinId == 22 ? SerialShape::DateTime : SerialShape::Date);
    }
    const std::string letters = codeLetters(code);
    if (letters.find("general") != std::string::npos)
        return SerialShape::Number;
    // Tested before the date and time letters, because an elapsed code also contains h, m or s and
    // would pass for a time of day.
    if (letters.find('[') != std::string::npos)
        return SerialShape::Elapsed;
    const bool day = letters.find_first_of("dy") != std::string::npos;
    const bool time = letters.find_first_of("hs") != std::string::npos;
    // "m" alone is a month; beside hours or seconds it is minutes.
    const bool month = !time && letters.find('m') != std::string::npos;
    // So "mm/yy" is a Date, "mm:ss" a Time and "d/m h:mm" a DateTime; a code such as "0.00" has
    // none of the letters and stays a Number.
    if (day || month)
        return time ? SerialShape::DateTime : SerialShape::Date;
    return time ? SerialShape::Time : SerialShape::Number;
}

QString serialText(double serial, SerialShape shape, const QDate& dayZero)
{
    // Serials that cannot be shown as a date are written as plain numbers, whatever the format;
    // NaN and infinities stop here too, before they reach the rounding below.
    if (shape == SerialShape::Number || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    if (shape == SerialShape::Elapsed) {
        // Hours are not wrapped at 24: 1.5 days are 129600 seconds and give "36:00:00". The 2 is a
        // least width, so 100 hours show three digits.
        const qint64 total = std::llround(serial * 86400.0);
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600, 2, 10, QLatin1Char('0'))
            .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
    }
    double days = std::floor(serial);
    // Rounded to the second, as the sheet shows it.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    // A fraction just short of a day can round up to a full one: 44927.999999 gives 86400 seconds,
    // which becomes day 44928 at 00:00:00. Left alone, the time would wrap to midnight on the day
    // before.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    // The whole days are dropped, so 1.25 reads "06:00:00".
    if (shape == SerialShape::Time)
        return timeText(time);
    // The 1900 system counts a day 0 and a 29 February 1900 that never were, and its serials
    // before that day are a day early. The two days that never were read as the sheet shows
    // them, which no date field takes, rather than as a day that was.
    QString shown;
    // Serial 1 becomes 2 days after 30 December 1899, which is 1 January 1900, and 59 becomes 60,
    // 28 February; 61 needs no shift and gives 1 March. Another day zero skips all this. The test
    // comes after the carry of the seconds, so a serial rounded up to day 60 is caught as well.
    if (dayZero == QDate(1899, 12, 30) && days <= 60) {
        if (days == 0 || days == 60)
            shown = days == 0 ? neverWasText(1, 0) : neverWasText(2, 29);
        else
            days += 1;
    }
    if (!shown.isEmpty())
        return shape == SerialShape::DateTime && time != QTime(0, 0) ? shown + QLatin1Char(' ') + timeText(time) : shown;
    const QDate date = dayZero.addDays(qint64(days));
    return shape == SerialShape::Date ? dateTimeText(date, QTime()) : dateTimeText(date, time);
}

// Gives one shape per entry of xfFormats in the same order, so a cell's format index can be used
// on the result directly. An id without a code passes an empty one, which makes serialShape go by
// the id.
std::vector<SerialShape> serialShapes(const std::vector<std::size_t>& xfFormats,
                                      const std::map<std::size_t, std::string>& codes)
{
    std::vector<SerialShape> out;
    out.reserve(xfFormats.size());
    for (const std::size_t id : xfFormats) {
        const auto code = codes.find(id);
        out.push_back(serialShape(id, code == codes.end() ? std::string_view() : std::string_view(code->second)));
    }
    return out;
}

// Unpacks a number held in 32 bits: bit 1 chooses integer or floating point, and bit 0 asks for a
// division by 100. The value 49383 is 12345 shifted left by 2 with both bits set, so it gives
// 123.45.
double rkNumber(std::uint32_t rk)
{
    double v;
    if (rk & 0x02) {
        // Shifted as a signed number, so negative integers keep their sign.
        v = double(std::int32_t(rk) >> 2);
    } else {
        // The upper 30 bits are the top of a double whose other bits are zero: 0x3FF00000 gives
        // 1.0. The mask keeps the two flag bits out of the value.
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

QString errorCodeText(std::uint8_t code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    // A code not listed still gives an error text, so the cell does not pass for an empty one.
    default: return QStringLiteral("#N/A");
    }
}

} // namespace hvn::sources
