/*
 * Gathers the cells of a sheet within bounds on memory and on empty cells, and turns stored
 * numbers, dates and codes into cell text. SheetCells keeps finished rows packed and sorted by
 * number, with one row open for filling; while rows arrive in ascending order, set only appends,
 * and a later row causes the open one to be packed. SharedStrings keeps its strings in one run of
 * text with end offsets, under a bound of its own. FormulaTally collects the formulas whose
 * results were not kept. serialShape finds what a number format shows, and serialText then writes
 * a serial number in that shape.
 */
#include "sources/WorkbookCells.h"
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

WorkbookFailure damagedWorkbook(const QString& name, const QString& what)
{
    return {kErrWorkbookDamaged, QStringLiteral("The workbook %1 is damaged: %2. Nothing of it was read.").arg(name, what)};
}

WorkbookFailure tooLargeWorkbook(const QString& name, const QString& what)
{
    return {kErrWorkbookUnreadable,
            QStringLiteral("The workbook %1 is too large to read: %2. Nothing of it was read.").arg(name, what)};
}

// Const to the caller, yet it moves the open row into m_rows. References into m_rows taken earlier
// may no longer hold afterwards, and two threads must not call it at once.
const std::vector<SheetCells::Row>& SheetCells::packed() const
{
    if (m_open.filled) {
        m_rows.push_back(Row{m_open.number, core::gridrow::PackedRow::fromUtf8(m_open.utf8, m_open.ends)});
        m_open = {};
    }
    return m_rows;
}

// Searches the packed rows only, which must be sorted by number. The open row is not among them,
// so callers check it first.
const SheetCells::Row* SheetCells::findRow(int row) const
{
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row, [](const Row& r, int n) { return r.number < n; });
    return at != m_rows.end() && at->number == row ? &*at : nullptr;
}

SheetCells::Filling SheetCells::unpacked(const Row& r)
{
    const core::gridrow::RowView v(r.cells.block());
    // Each entry of ends is the offset just after its cell, so a cell runs from the previous end
    // to its own, and the last end is the length of the row's text.
    Filling out{r.number, true, {}, {}};
    for (std::uint32_t i = 0; i < v.count(); ++i)
        out.ends.push_back(v.end(i));
    out.utf8.assign(reinterpret_cast<const char*>(v.text()), v.count() ? v.end(v.count() - 1) : 0);
    return out;
}

void SheetCells::put(Filling& r, std::size_t c, std::string_view utf8, bool& counted)
{
    if (c >= r.ends.size()) {
        const std::uint32_t end = std::uint32_t(r.utf8.size());
        // Empty cells repeat the end before them. With ends {2, 2}, writing "xyz" at column 3
        // first gives {2, 2, 2} and then {2, 2, 2, 5}.
        r.ends.resize(c, end); // empty cells up to this one
        r.utf8.append(utf8);
        r.ends.push_back(std::uint32_t(r.utf8.size()));
        counted = true;
        return;
    }
    // A cell written again or out of order: the rest of the row moves.
    const std::uint32_t from = c ? r.ends[c - 1] : 0;
    const std::uint32_t to = r.ends[c];
    // Only a cell that was empty until now counts as new, so writing over a value does not raise
    // the cell count.
    counted = from == to;
    r.utf8.replace(from, to - from, utf8);
    // Signed, because a shorter text pulls the later ends back: "x" in place of "abc" moves each
    // end from this cell on by -2.
    const std::int64_t grow = std::int64_t(utf8.size()) - std::int64_t(to - from);
    for (std::size_t i = c; i < r.ends.size(); ++i)
        r.ends[i] = std::uint32_t(std::int64_t(r.ends[i]) + grow);
}

void SheetCells::set(int row, int col, std::string_view utf8)
{
    // An empty text is not stored, so it does not clear a value written earlier either.
    if (utf8.empty() || row < 0 || col < 0)
        return;
    const std::size_t c = std::size_t(col);
    const bool inOpen = m_open.filled && m_open.number == row;
    // The open row lies after all packed ones, so a row beyond it cannot exist yet and the search
    // is skipped.
    const Row* existing = inOpen || (m_open.filled && row > m_open.number) ? nullptr : findRow(row);
    const bool newRow = !inOpen && existing == nullptr;
    const std::size_t held = inOpen   ? m_open.ends.size()
                           : existing ? core::gridrow::RowView(existing->cells.block()).count()
                                      : 0;
    // Counted before the cell is kept: its text, the ends of the cells up to it (empty ones
    // too) and a new row's own keeping. A cell written again counts twice, which only errs early
    // on a sheet already near the bound.
    const std::size_t padding = c > held ? c - held : 0;
    // A row holding 2 cells that is written at column 5 gains 3 empty ones, columns 2 to 4. The
    // allowance grows with the cells that hold values, so a wide but well-filled sheet passes
    // where a nearly empty one is refused.
    if (std::uint64_t(m_padding) + padding > kMaxPadding + std::uint64_t(kPaddingPerCell) * (m_cells + 1))
        throw SheetTooLarge{QStringLiteral("its rows would hold more than %1 empty cells before their last ones for the %2 "
                                           "cells that hold a value (its row %3 reaches column %4)")
                                .arg(m_padding + padding)
                                .arg(m_cells + 1)
                                .arg(row + 1)
                                .arg(cellName(0, col).chopped(1))};
    // "abc" at column 5 of a row holding 2 cells costs 3 bytes of text and four ends of 4 bytes,
    // 19 in all.
    const std::size_t cost = utf8.size() + (c >= held ? (c + 1 - held) * sizeof(std::uint32_t) : 0)
                           + (newRow ? sizeof(Row) : 0);
    // Comparing against m_allowed - cost, after testing cost itself, keeps the unsigned arithmetic
    // from wrapping.
    if (cost > m_allowed || m_taken > m_allowed - cost) {
        const QString from = QStringLiteral("the %1 of its sheet read and %2 of shared strings")
                                 .arg(sizeText(m_sheetBytes), sizeText(m_sharedText));
        // Picks the message by what fills the space: more than half text blames the cells,
        // otherwise the empty cells in wide rows.
        if (m_bytes + utf8.size() > (m_taken + cost) / 2) // mostly text
            throw SheetTooLarge{
                QStringLiteral("its cells would take more than %1, %2 of it text, from %3 (%4 cells read, to row %5)")
                    .arg(sizeText(m_allowed), sizeText(m_bytes + utf8.size()), from)
                    .arg(m_cells + 1)
                    .arg(row + 1)};
        // cellName(0, col) ends in the row digit 1; chopping it leaves the column letters, so
        // column 27 reads "AB".
        throw SheetTooLarge{
            QStringLiteral("its rows would take more than %1 with the empty cells before each row's last one, "
                           "from %2 (its row %3 reaches column %4)")
                .arg(sizeText(m_allowed), from)
                .arg(row + 1)
                .arg(cellName(0, col).chopped(1))};
    }
    // The totals change only after both bounds have passed, so a refused cell leaves the sheet as
    // it was.
    m_taken += cost;
    m_bytes += utf8.size();
    m_padding += padding;
    m_width = std::max(m_width, col + 1);
    bool counted = false;
    // The fast path takes the open row or a new row after everything held. This keeps m_rows
    // sorted without a search and the open row the last of all.
    if (inOpen || (newRow && (!m_open.filled || row > m_open.number) && (m_rows.empty() || row > m_rows.back().number))) {
        if (!inOpen) {
            // Closes the previous open row, if there is one, before its place is taken.
            packed();
            m_open.number = row;
            m_open.filled = true;
        }
        put(m_open, c, utf8, counted);
    } else {
        // A row before the one being filled: unpacked, changed and packed again in its place.
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                         [](const Row& r, int n) { return r.number < n; });
        // When the row is not new, the earlier search has found it, so at points to that very row.
        Filling r = newRow ? Filling{row, true, {}, {}} : unpacked(*at);
        put(r, c, utf8, counted);
        Row again{row, core::gridrow::PackedRow::fromUtf8(r.utf8, r.ends)};
        // Inserting at the lower bound keeps the rows in ascending order, which findRow needs.
        if (newRow)
            m_rows.insert(at, std::move(again));
        else
            *at = std::move(again);
    }
    if (counted)
        ++m_cells;
}

void SheetCells::set(int row, int col, const QString& text)
{
    // Held in a variable because the view passed on points into it and must stay valid during the
    // call.
    const QByteArray utf8 = text.toUtf8();
    set(row, col, std::string_view(utf8.constData(), std::size_t(utf8.size())));
}

QStringList SheetCells::texts(std::size_t i) const
{
    QStringList out;
    // The index counts the rows held, not the rows of the sheet, and one out of range throws. Each
    // list gets m_width entries, so all rows come out equally long.
    const core::gridrow::RowView r(packed().at(i).cells.block());
    for (std::uint32_t c = 0; c < std::uint32_t(m_width); ++c) {
        const std::string_view v = r.cell(c);
        out.append(QString::fromUtf8(v.data(), qsizetype(v.size())));
    }
    return out;
}

// The view points into the row's own storage. Use it before the next call that changes the cells
// or packs the open row.
std::string_view SheetCells::at(int row, int col) const
{
    if (col < 0)
        return {};
    if (m_open.filled && m_open.number == row) {
        if (std::size_t(col) >= m_open.ends.size())
            return {};
        const std::uint32_t from = col ? m_open.ends[std::size_t(col) - 1] : 0;
        return std::string_view(m_open.utf8).substr(from, m_open.ends[std::size_t(col)] - from);
    }
    const Row* r = findRow(row);
    return r ? core::gridrow::RowView(r->cells.block()).cell(std::uint32_t(col)) : std::string_view();
}

// Drops the first row held, whatever its number. The other rows keep their numbers, and the width
// and totals stay as they were.
void SheetCells::dropFirstRow()
{
    if (!packed().empty())
        m_rows.erase(m_rows.begin());
}

void SharedStrings::add(std::string_view utf8)
{
    // Counts the text with this string and one four-byte end for each string, this one included.
    const std::uint64_t keeps = m_text.size() + utf8.size() + sizeof(std::uint32_t) * (m_ends.size() + 1);
    if (keeps > m_allowed)
        throw SheetTooLarge{QStringLiteral("its shared strings number more than %1 and would take more than %2, from a "
                                           "part of %3")
                                .arg(m_ends.size())
                                .arg(sizeText(m_allowed), sizeText(m_packed))};
    // The ends are 32-bit offsets, so the whole text has to fit them even where m_allowed is
    // larger. The subtraction cannot wrap, as this test has kept m_text within that limit.
    if (utf8.size() > std::numeric_limits<std::uint32_t>::max() - m_text.size())
        throw SheetTooLarge{QStringLiteral("its shared strings hold more than %1 of text")
                                .arg(sizeText(std::numeric_limits<std::uint32_t>::max()))};
    const std::size_t need = m_text.size() + utf8.size();
    // Doubling keeps repeated appends cheap, and the cap at m_allowed keeps the last doubling from
    // reserving memory that may never be used.
    if (need > m_text.capacity())
        m_text.reserve(std::size_t(
            std::min<std::uint64_t>(std::max(2 * m_text.capacity(), need), std::max<std::uint64_t>(m_allowed, need))));
    m_text.append(utf8);
    m_ends.push_back(std::uint32_t(m_text.size()));
}

QString sizeText(std::uint64_t bytes)
{
    // Kilobytes are rounded up, so 1 byte reads "1 KB" and 1025 bytes read "2 KB"; from 1 MB on
    // there is one decimal.
    if (bytes < (std::uint64_t(1) << 20))
        return QStringLiteral("%1 KB").arg((bytes + 1023) >> 10);
    return QStringLiteral("%1 MB").arg(double(bytes) / double(1 << 20), 0, 'f', 1);
}

namespace {

// The row goes into the upper half and the column into the lower, so positions sort row by row.
// The casts to 32 bits come first so that the sign of a column cannot spill into the row.
// notComputed takes positions apart in the same way.
std::uint64_t position(int row, int col)
{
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

void FormulaTally::kept(int row, int col, bool blank, bool cites, bool citesSheet)
{
    // A blank result that cites another workbook is treated as no result at all, since the blank
    // cannot be told from a value never fetched.
    if (blank && cites) {
        missing(row, col, true);
        return;
    }
    ++m_formulas;
    // Other blanks are only suspects: they are noted here and judged by unkeptCells once all
    // formulas have been counted.
    if (blank && (m_everyBlankIsUnkept || citesSheet))
        m_blank.push_back(position(row, col));
}

const std::vector<std::uint64_t>* FormulaTally::unkeptCells() const
{
    if (!m_missing.empty())
        return &m_missing;
    // Blanks count as unkept only when no formula of the sheet has another result. Five formulas
    // with five noted blanks give the list; with four noted blanks they give nothing.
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
    // Comparing addresses tells which list was chosen. The blank list needs no such mark, because
    // kept sends citing blanks to the missing ones.
    out.citeOtherWorkbook = cells == &m_missing && m_missingCites;
    for (std::size_t i = 0; i < std::min(kNamedCells, out.count); ++i)
        out.named.append(positionName((*cells)[i]));
    return out;
}

QString cellName(int row, int col)
{
    QString letters;
    // Column letters have no zero digit, hence the c - 1 at each step. Column 27 starts at c = 28,
    // gives "B", goes on with c = 1, gives "A", and ends as "AB".
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

qsizetype sheetIndex(const QStringList& names, const QString& wanted)
{
    if (wanted.isEmpty())
        return -1;
    // An exact match wins over an earlier name that differs only in letter case.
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
    // Midnight and an invalid time both leave the date alone; serialText passes an invalid time on
    // purpose for date-only formats.
    return time.isValid() && time != QTime(0, 0) ? d + QLatin1Char(' ') + timeText(time) : d;
}

namespace {

// A day of 1900 that never was, written as the settings write a date: its numbers in their order,
// with their separator.
QString neverWasText(int month, int day)
{
    // QDate cannot hold these days, so the text is put together by hand. Day first with "/" as
    // separator, 29 February reads "29/02/1900".
    const core::Regional& form = core::regional();
    const QString d = QString::number(day).rightJustified(2, u'0'), m = QString::number(month).rightJustified(2, u'0');
    const QString y = QStringLiteral("1900");
    const QStringList parts = form.yearFirst ? QStringList{y, m, d}
                            : form.dayFirst  ? QStringList{d, m, y}
                                             : QStringList{m, d, y};
    return parts.join(form.dateSeparator);
}

// Built-in number formats are known by id and may come without a code, so the ids that show a date
// or a time have to be listed.
bool builtinDateTime(std::size_t id)
{
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// A subset of the ids above. Id 46 is among them, but serialShape has already returned it as
// elapsed time.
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
    // "[hh]" passes because each letter equals the first; "[Red]" fails on its first letter.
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
    // The code [Red]d\-mm "day";0 gives "dmm ": the colour, the escaped dash and the quoted word
    // drop out, and the semicolon ends the scan.
    std::string out;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // Each of these three marks takes the next character with it, so that character must
            // not be read as a date letter.
            ++i;
        } else if (c == '[') {
            const std::size_t end = code.find(']', i);
            // A bracket that is never closed ends the scan, and the letters found so far decide.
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

SerialShape serialShape(std::size_t builtinId, std::string_view code)
{
    // Without a telling code the built-in id decides; any other code overrules the id.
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
    // codeLetters writes a bracket only for an elapsed section, so "[h]:mm" is caught here before
    // its letters could pass for a time of day.
    if (letters.find('[') != std::string::npos)
        return SerialShape::Elapsed;
    const bool day = letters.find_first_of("dy") != std::string::npos;
    const bool time = letters.find_first_of("hs") != std::string::npos;
    // "m" alone is a month; beside hours or seconds it is minutes.
    const bool month = !time && letters.find('m') != std::string::npos;
    // "d/m h:mm" has a day and a time and is a DateTime, "mmm" alone is a Date, and "mm:ss" is a
    // Time because the seconds make its "m" minutes.
    if (day || month)
        return time ? SerialShape::DateTime : SerialShape::Date;
    return time ? SerialShape::Time : SerialShape::Number;
}

QString serialText(double serial, SerialShape shape, const QDate& dayZero)
{
    // Negative, very large and non-finite serials are written as plain numbers. This must come
    // before the rounding below, which has no use for them.
    if (shape == SerialShape::Number || !std::isfinite(serial) || serial < 0 || serial > 2958466)
        return numberText(serial);
    if (shape == SerialShape::Elapsed) {
        // Hours are not cut at 24: 1.5 is 129600 seconds and reads "36:00:00".
        const qint64 total = std::llround(serial * 86400.0);
        return QStringLiteral("%1:%2:%3")
            .arg(total / 3600, 2, 10, QLatin1Char('0'))
            .arg(total / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(total % 60, 2, 10, QLatin1Char('0'));
    }
    double days = std::floor(serial);
    // Rounded to the second, as the sheet shows it.
    qint64 seconds = std::llround((serial - days) * 86400.0);
    // Rounding can reach a full day: 45000.999999 gives 86400 seconds, which becomes day 45001 at
    // 00:00:00. Without the carry the time would wrap to midnight of the wrong day.
    if (seconds >= 86400) {
        seconds -= 86400;
        days += 1;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (shape == SerialShape::Time)
        return timeText(time);
    // The 1900 system counts a day 0 and a 29 February 1900 that never were, and its serials
    // before that day are a day early. The two days that never were read as the sheet shows
    // them, which no date field takes, rather than as a day that was.
    QString shown;
    // Counted from 30 December 1899, serial 61 falls on 1 March 1900 as it should. Serial 1 would
    // fall on 31 December, so 1 to 59 move on by a day, while 0 and 60 get their text by hand.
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

// The result runs parallel to xfFormats, so the same index finds a cell format and its shape. An
// id without a code passes an empty one, which leaves the choice to the built-in ids.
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

double rkNumber(std::uint32_t rk)
{
    double v;
    // With this bit set, the upper 30 bits are a signed integer and the shift keeps the sign.
    // Otherwise they are the top bits of a double whose other bits are zero.
    if (rk & 0x02) {
        v = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    // The lowest bit asks for a division by 100: 4939 is 1234 shifted left by two with both bits
    // set, and gives 12.34.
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
    // An unknown code still gives an error text, so the cell does not pass for an empty one.
    default: return QStringLiteral("#N/A");
    }
}

} // namespace hvn::sources
