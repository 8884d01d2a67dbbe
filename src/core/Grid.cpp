/*
 * Stores a table of texts as packed rows, with row 0 taken as the captions, and keeps the data
 * beside it in step: row info, column keys, combo lists, styles and selected rows. Whatever
 * inserts, removes or moves rows must shift the row info, styles and selection along with the
 * cells. Two answers are cached: which columns may hold text, and which column a key names. Writes
 * only ever set the first, so a set flag means "perhaps", while the second is dropped whenever a
 * key or the column count changes. Texts cut short and refused values are kept as notes on their
 * row, and writing to a cell decides which of them survive.
 */
#include "core/Grid.h"
#include "core/Text.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace hvn::core {

using gridrow::PackedRow;
using gridrow::RowView;

// Negative sizes count as 0. The old m_rows and m_cols must stand until the cells, notes and
// styles are trimmed, since every shrink test compares against them.
void Grid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    // A style key holds the row in its upper 32 bits and the column in its lower 32. Entries
    // outside the new size must go, or they would show again on new cells if the grid grew back.
    if (cols < m_cols)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first & 0xFFFFFFFFu) >= cols ? m_styles.erase(it) : std::next(it);
    if (rows < m_rows)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first >> 32) >= rows ? m_styles.erase(it) : std::next(it);
    m_cells.resize(rows);
    if (cols < m_cols)
        for (auto& r : m_cells)
            r.truncate(cols);
    m_rowInfo.resize(rows);
    if (cols < m_cols)
        for (RowInfo& ri : m_rowInfo)
            if (ri.notes) {
                // Notes name their column by number, so one left behind would attach itself to a
                // new column added later at the same place.
                std::erase_if(ri.notes->whole, [cols](const auto& w) { return w.first >= cols; });
                std::erase_if(ri.notes->missed, [cols](const auto& w) { return w.first >= cols; });
            }
    m_colKeys.resize(cols);
    m_combo.resize(cols);
    // New cells are empty; rows that go leave their columns' flags, which may still be true.
    if (m_filledKnown)
        m_filled.resize(std::size_t(cols), 0);
    m_rows = rows;
    // Compared before m_cols is overwritten; the rebuild itself comes after, because it walks the
    // new column count.
    const bool keysChanged = cols != m_cols;
    m_cols = cols;
    std::erase_if(m_selected, [rows](int r) { return r >= rows; });
    // The keys belong to the columns: a change of rows alone leaves the index as it is.
    if (keysChanged)
        rebuildKeyIndex();
}

QString Grid::text(int row, int col) const
{
    return inRange(row, col) ? m_cells[row].text(col) : QString();
}

// Returns the first column from col on that holds text, or m_cols when there is none or the row is
// outside the grid, so a loop can simply run while the result is below the column count.
int Grid::nextFilled(int row, int col) const
{
    if (row < 0 || row >= m_rows || col >= m_cols)
        return m_cols;
    const int c = m_cells[row].nextFilled(col);
    return c < 0 ? m_cols : std::min(c, m_cols);
}

// A cell outside the grid counts as an empty one and succeeds; false comes only from the row
// itself, and the caller then has to take the text as a QString.
bool Grid::asciiText(int row, int col, std::string_view& bytes) const
{
    if (!inRange(row, col)) {
        bytes = {};
        return true;
    }
    return m_cells[row].asciiText(col, bytes);
}

// Fills the whole span on success: entries past the last column, or all of them for a row outside
// the grid, become empty views. After false the entries are not to be used.
bool Grid::asciiCells(int row, std::span<std::string_view> cells) const
{
    const std::size_t n = std::min<std::size_t>(cells.size(), std::size_t(m_cols));
    const bool inGrid = row >= 0 && row < m_rows;
    if (inGrid && !m_cells[row].asciiCells(cells.first(n)))
        return false;
    std::fill(cells.begin() + (inGrid ? n : 0), cells.end(), std::string_view());
    return true;
}

// The row must lie in the grid, as it is indexed here before any range check. Plain bytes are
// trimmed in place, so a QString is made only for the result.
QString Grid::trimmedFilled(int row, int col) const
{
    if (std::string_view bytes; m_cells[row].asciiText(col, bytes)) {
        if (bytes.empty())
            return {};
        // A cell of blanks alone takes the general road below: trim says what it reads as.
        if (const std::string_view t = trim(bytes); !t.empty())
            return QString::fromLatin1(t.data(), qsizetype(t.size()));
    }
    return trim(text(row, col));
}

namespace {

// Sets any[c] for each column c < any.size() whose cell of the row holds text. A cell holds text
// when its end passes the one before it.
void markFilled(const PackedRow& cells, std::vector<char>& any)
{
    char* const out = any.data();
    RowView(cells.block())
        .forEachCell(std::uint32_t(any.size()),
                     [out](std::uint32_t c, std::uint32_t from, std::uint32_t to) { out[c] |= char(to != from); });
    // Cited cells are listed apart from the block with their column numbers. Each one counts as
    // filled without a look at its text, and columns past the vector are skipped.
    if (const auto* cited = cells.cited())
        for (const auto& [c, text] : *cited)
            if (c < any.size())
                any[c] = 1;
}

} // namespace

// Answers exactly for the rows from fromRow down, always reading the cells afresh; a negative
// start means row 0.
std::vector<bool> Grid::filledColumns(int fromRow) const
{
    std::vector<char> any(std::size_t(m_cols), 0);
    for (int r = std::max(fromRow, 0); r < m_rows; ++r)
        markFilled(m_cells[std::size_t(r)], any);
    // Read from the captions or the first data row on, the answer serves dataMayHoldText too.
    if (fromRow <= 1 && !m_filledKnown) {
        m_filled = any;
        m_filledKnown = true;
        ++m_filledGeneration;
    }
    return std::vector<bool>(any.begin(), any.end());
}

// Starts at row 1, so a caption alone does not make a column count as filled. Being const, it
// writes only the cached flags and their generation.
void Grid::workOutFilled() const
{
    m_filled.assign(std::size_t(m_cols), 0);
    for (std::size_t r = 1; r < m_cells.size(); ++r)
        markFilled(m_cells[r], m_filled);
    m_filledKnown = true;
    ++m_filledGeneration;
}

// The row must already be in m_cells, and m_filled as wide as the grid. Nothing is done while the
// flags are unknown, since working them out later reads every data row anyway.
void Grid::noteFilledRow(int row)
{
    if (m_filledKnown) {
        markFilled(m_cells[std::size_t(row)], m_filled);
        ++m_filledGeneration;
    }
}

void Grid::setText(int row, int col, const QString& value)
{
    if (!inRange(row, col))
        return;
    // The text the cell holds already (a date validation writes back in its own form): nothing
    // to store, and no cut text to forget.
    RowInfo& info = m_rowInfo[row];
    // The shortcut is closed to a row with whole texts: writing the same short text again must
    // still drop the longer one kept for the cell.
    if (!info.hasWhole() && m_cells[row].holds(col, value))
        return;
    // Has to run before the store below, as it compares with the old text. Another value clears
    // the cell's refusal; the same value keeps it.
    if (info.hasMissed() && m_cells[row].text(col) != value)
        std::erase_if(info.notes->missed, [col](const auto& w) { return w.first == col; });
    m_cells[row].setText(col, value);
    forgetWhole(row, col);
    // Emptying a cell leaves the flag set, because other rows of the column may still hold text
    // and finding out would mean reading them all.
    if (m_filledKnown && !value.isEmpty() && !m_filled[std::size_t(col)]) {
        m_filled[std::size_t(col)] = 1;
        ++m_filledGeneration;
    }
}

// Adds to the row's list without replacing, so a cell refused twice has two entries; the lookups
// below report the earliest.
void Grid::setRefused(int row, int col, const QString& why)
{
    if (inRange(row, col) && !why.isEmpty())
        m_rowInfo[row].notesToWrite().missed.emplace_back(col, why);
}

QString Grid::rowRefused(int row) const
{
    if (row < 0 || row >= m_rows || !m_rowInfo[row].hasMissed())
        return {};
    return m_rowInfo[row].notes->missed.front().second;
}

QString Grid::cellRefused(int row, int col) const
{
    if (row < 0 || row >= m_rows || !m_rowInfo[row].hasMissed())
        return {};
    for (const auto& [c, why] : m_rowInfo[row].notes->missed)
        if (c == col)
            return why;
    return {};
}

void Grid::forgetWhole(int row, int col)
{
    if (m_rowInfo[row].hasWhole())
        std::erase_if(m_rowInfo[row].notes->whole, [col](const auto& w) { return w.first == col; });
}

// Call it after the cell's text is set, since setText forgets the whole text. Dropping the old
// entry first keeps at most one per cell, and a text equal to the cell's own is not stored.
void Grid::setWholeText(int row, int col, const QString& whole)
{
    if (!inRange(row, col))
        return;
    forgetWhole(row, col);
    if (whole != m_cells[row].text(col))
        m_rowInfo[row].notesToWrite().whole.emplace_back(col, whole);
}

// Without a note the cell's own text is the whole text, so callers need not ask first whether it
// was cut.
QString Grid::wholeText(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    if (const RowNotes* notes = m_rowInfo[row].notes.get())
        for (const auto& [c, w] : notes->whole)
            if (c == col)
                return w;
    return m_cells[row].text(col);
}

// The list has one entry per column of the grid, even where the packed row holds fewer cells.
QStringList Grid::rowTexts(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rows)
        return out;
    out.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        out.append(m_cells[row].text(c));
    return out;
}

void Grid::setRowTexts(int row, const QStringList& values)
{
    if (row < 0 || row >= m_rows)
        return;
    // A refusal goes with a cell given another value; a row written back as it was keeps it.
    if (RowNotes* notes = m_rowInfo[row].notes.get()) {
        // Compares with the old cells, so it must precede the replacement below. A column past the
        // end of the list reads as empty: a refusal on column 5 goes when three values are given,
        // unless that cell was empty already.
        std::erase_if(notes->missed, [&](const auto& w) { return values.value(w.first) != m_cells[row].text(w.first); });
        notes->whole.clear();
    }
    m_cells[row] = PackedRow::fromTexts(std::span(values.constData(), std::min<qsizetype>(values.size(), m_cols)));
    noteFilledRow(row);
}

void Grid::setRowUtf8(int row, std::span<const std::string_view> cells)
{
    if (row < 0 || row >= m_rows)
        return;
    // Cells past the last column are dropped; the grid is not widened here, unlike in
    // appendRowUtf8.
    cells = cells.first(std::min(cells.size(), std::size_t(m_cols)));
    if (RowNotes* notes = m_rowInfo[row].notes.get()) {
        std::erase_if(notes->missed, [&](const auto& w) {
            const std::string_view given = std::size_t(w.first) < cells.size() ? cells[std::size_t(w.first)]
                                                                               : std::string_view();
            return QString::fromUtf8(given.data(), qsizetype(given.size())) != m_cells[row].text(w.first);
        });
        notes->whole.clear();
    }
    m_cells[row] = PackedRow::fromCells(cells);
    noteFilledRow(row);
}

void Grid::reserveRows(int rows)
{
    m_cells.reserve(std::size_t(std::max(rows, 0)));
    m_rowInfo.reserve(std::size_t(std::max(rows, 0)));
}

int Grid::addRow(const QStringList& values)
{
    insertRow(m_rows, values);
    return m_rows - 1;
}

// The index is clamped, so one past the end appends. Values beyond the last column are dropped.
void Grid::insertRow(int row, const QStringList& values)
{
    row = std::clamp(row, 0, m_rows);
    m_cells.insert(m_cells.begin() + row,
                   PackedRow::fromTexts(std::span(values.constData(), std::min<qsizetype>(values.size(), m_cols))));
    m_rowInfo.insert(m_rowInfo.begin() + row, RowInfo{});
    ++m_rows;
    // A row put above the captions makes them a data row: worked out again when next asked.
    if (row == 0)
        m_filledKnown = false;
    noteFilledRow(row);
    // The moved styles go into a second map, since shifting keys in place could overwrite the
    // style of the next row before it had moved. With an insert at 2, row 2's style goes to 3 and
    // row 1's stays.
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> moved;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            moved[styleKey(r >= row ? r + 1 : r, c)] = s;
        }
        m_styles.swap(moved);
    }
    for (int& r : m_selected)
        if (r >= row)
            ++r;
}

void Grid::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    m_cells.erase(m_cells.begin() + row);
    m_rowInfo.erase(m_rowInfo.begin() + row);
    --m_rows;
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> moved;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            if (r != row)
                moved[styleKey(r > row ? r - 1 : r, c)] = s;
        }
        m_styles.swap(moved);
    }
    // The removed row leaves the selection before the others shift. With rows 4 and 5 selected and
    // 4 removed, shifting first would turn 5 into 4 and erase it too.
    std::erase(m_selected, row);
    for (int& r : m_selected)
        if (r > row)
            --r;
}

// The widest row sets the column count. Column keys start empty, so there is no key index to
// build.
Grid Grid::fromRows(std::vector<std::vector<QString>> rows)
{
    Grid g;
    std::size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    g.m_cells.reserve(rows.size());
    for (auto& r : rows) {
        g.m_cells.push_back(PackedRow::fromTexts(r));
        // Lets go of the source strings as soon as they are packed; the outer vector keeps its
        // length, which is read below for the row count.
        r = {};
    }
    g.m_rows = int(rows.size());
    g.m_cols = int(cols);
    g.m_rowInfo.resize(g.m_rows);
    g.m_colKeys.resize(cols);
    g.m_combo.resize(cols);
    return g;
}

int Grid::appendRowUtf8(std::string_view utf8, std::span<const std::uint32_t> ends)
{
    // Widening comes before the push, because resize cuts m_cells to m_rows and the column flags
    // must cover the new row when it is marked.
    if (int(ends.size()) > m_cols)
        resize(m_rows, int(ends.size()));
    m_cells.push_back(PackedRow::fromUtf8(utf8, ends));
    m_rowInfo.emplace_back();
    noteFilledRow(m_rows);
    return m_rows++;
}

int Grid::appendRow(PackedRow row)
{
    // The cell count is read before the row is moved from, and the grid widens to it so that no
    // cell is lost.
    if (row.cells() > m_cols)
        resize(m_rows, row.cells());
    m_cells.push_back(std::move(row));
    m_rowInfo.emplace_back();
    noteFilledRow(m_rows);
    return m_rows++;
}

// Takes the rows in any order, with duplicates and indexes outside the grid ignored, and closes
// all gaps in one pass instead of shifting the tail once per row.
void Grid::removeRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= m_rows; });
    if (rows.empty())
        return;
    const auto removed = [&rows](int r) { return std::binary_search(rows.begin(), rows.end(), r); };
    // Where a kept row lands: its index less the removed rows above it.
    const auto moved = [&rows](int r) { return r - int(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin()); };
    int w = 0;
    for (int r = 0; r < m_rows; ++r) {
        if (removed(r))
            continue;
        // Until the first removed row, source and target are the same, and a row must not be moved
        // onto itself.
        if (w != r) {
            m_cells[w] = std::move(m_cells[r]);
            m_rowInfo[w] = std::move(m_rowInfo[r]);
        }
        ++w;
    }
    m_cells.resize(w);
    m_rowInfo.resize(w);
    m_rows = w;
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> kept;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            if (!removed(r))
                kept[styleKey(moved(r), c)] = s;
        }
        m_styles.swap(kept);
    }
    // Removed rows go first: the mapping would give them the index of the kept row that follows.
    std::erase_if(m_selected, removed);
    for (int& r : m_selected)
        r = moved(r);
}

// Keys may repeat; the index always names the leftmost column with a key, and both halves below
// keep it so.
void Grid::setColKey(int col, const QString& key)
{
    if (col < 0 || col >= m_cols)
        return;
    const QString old = std::exchange(m_colKeys[col], key);
    if (old == key)
        return;
    forgetKeyHits();
    // Only the two keys involved change, so naming every column of a wide file stays linear.
    if (!old.isEmpty()) {
        const auto it = m_keyIndex.find(old);
        // If the index names another column, that one lies further left and still holds the key,
        // so nothing changes. Otherwise the next holder to the right takes over: with a key on
        // columns 1 and 4, renaming 1 leaves the index at 4.
        if (it != m_keyIndex.end() && it->second == col) {
            m_keyIndex.erase(it);
            for (int c = col + 1; c < m_cols; ++c)
                if (m_colKeys[c] == old) {
                    m_keyIndex[old] = c;
                    break;
                }
        }
    }
    if (!key.isEmpty()) {
        const auto [it, inserted] = m_keyIndex.try_emplace(key, col);
        if (!inserted && it->second > col)
            it->second = col;
    }
}

QString Grid::colKey(int col) const
{
    return (col >= 0 && col < m_cols) ? m_colKeys[col] : QString();
}

// Unknown keys are remembered as -1 too, so every change of keys must call forgetKeyHits. An empty
// key returns at once, as the slot reads its first and last letters.
int Grid::colIndex(const QString& key) const
{
    if (key.isEmpty())
        return -1;
    // A slot from the length and three letters: cheaper than hashing the whole caption.
    const QChar* k = key.constData();
    const auto n = std::size_t(key.size());
    // For "Qty" the sum is 3*131 + 81*31 + 116*7 + 121 = 3837, before the remainder. Keys sharing
    // a slot only displace each other, since the full key is compared before a hit is used.
    const std::size_t slot = (n * 131 + std::size_t(k[0].unicode()) * 31 + std::size_t(k[n / 2].unicode()) * 7
                              + std::size_t(k[n - 1].unicode()))
                           % m_keyHits.size();
    KeyHit& hit = m_keyHits[slot];
    if (hit.key == key)
        return hit.col;
    const auto it = m_keyIndex.find(key);
    const int col = it == m_keyIndex.end() ? -1 : it->second;
    hit = KeyHit{key, col};
    return col;
}

// An unknown key gives column -1, which reads as an empty text; use colIndex to tell that from an
// empty cell.
QString Grid::cell(int row, const QString& key) const
{
    return text(row, colIndex(key));
}

bool Grid::setCell(int row, const QString& key, const QString& value)
{
    const int c = colIndex(key);
    if (c < 0 || row < 0 || row >= m_rows)
        return false;
    setText(row, c, value);
    return true;
}

void Grid::rebuildKeyIndex()
{
    forgetKeyHits();
    m_keyIndex.clear();
    // Runs from right to left so that the leftmost column with a repeated key is written last and
    // wins.
    for (int c = m_cols - 1; c >= 0; --c)
        if (!m_colKeys[c].isEmpty())
            m_keyIndex[m_colKeys[c]] = c;
}

CellStyle Grid::storedStyle(int row, int col) const
{
    const auto it = m_styles.find(styleKey(row, col));
    return it == m_styles.end() ? CellStyle{} : it->second;
}

void Grid::storeStyle(int row, int col, const CellStyle& s)
{
    if (!inRange(row, col))
        return;
    // A default style is never stored but erases the entry, so the map holds only cells that
    // differ and row changes can skip an empty one.
    if (s != CellStyle{})
        m_styles[styleKey(row, col)] = s;
    else if (!m_styles.empty()) // clearing every cell of a grid without styles costs no lookup
        m_styles.erase(styleKey(row, col));
}

void Grid::setForeColor(int row, int col, Rgb c)
{
    CellStyle s = style(row, col);
    s.fore = c;
    setStyle(row, col, s);
}

void Grid::setBackColor(int row, int col, Rgb c)
{
    CellStyle s = style(row, col);
    s.back = c;
    setStyle(row, col, s);
}

// The caption row is left out. With the row in the upper half of the key, sorting gives row order,
// then column order: (2, 3) comes before (3, 0).
std::vector<std::pair<int, int>> Grid::cellsWithBack(Rgb back) const
{
    std::vector<std::uint64_t> keys;
    for (const auto& [key, s] : m_styles)
        if (s.back == back && (key >> 32) > 0)
            keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    std::vector<std::pair<int, int>> out;
    out.reserve(keys.size());
    for (const std::uint64_t k : keys)
        out.emplace_back(int(k >> 32), int(k & 0xFFFFFFFFu));
    return out;
}

bool Grid::hasStylesAfter(int row) const
{
    return std::any_of(m_styles.begin(), m_styles.end(), [row](const auto& s) { return int(s.first >> 32) > row; });
}

// Bold rows count as styling and are reset too; the hidden and generated marks stay.
void Grid::clearStyles()
{
    m_styles.clear();
    for (auto& ri : m_rowInfo)
        ri.bold = false;
}

bool Grid::rowBold(int row) const
{
    return row >= 0 && row < m_rows && m_rowInfo[row].bold;
}
void Grid::setRowBold(int row, bool bold)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].bold = bold;
}
bool Grid::rowGenerated(int row) const
{
    return row >= 0 && row < m_rows && m_rowInfo[row].generated;
}
void Grid::setRowGenerated(int row, bool generated)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].generated = generated;
}

bool Grid::rowHidden(int row) const
{
    return row >= 0 && row < m_rows && m_rowInfo[row].hidden;
}
void Grid::setRowHidden(int row, bool hidden)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].hidden = hidden;
}

void Grid::setColComboList(int col, const QStringList& entries)
{
    if (col >= 0 && col < m_cols)
        m_combo[col] = entries;
}

QStringList Grid::colComboList(int col) const
{
    return (col >= 0 && col < m_cols) ? m_combo[col] : QStringList();
}

// Keeps the selection sorted, without duplicates and inside the grid. Inserting, removing and
// resizing preserve that order, as they shift or drop entries without reordering them.
void Grid::setSelectedRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= m_rows; });
    m_selected = std::move(rows);
}

} // namespace hvn::core
