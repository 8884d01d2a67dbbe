#include "core/Grid.h"

#include <algorithm>

namespace hvn::core {

void Grid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (cols < m_cols)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first & 0xFFFFFFFFu) >= cols ? m_styles.erase(it) : std::next(it);
    if (rows < m_rows)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first >> 32) >= rows ? m_styles.erase(it) : std::next(it);
    m_cells.resize(rows);
    for (auto& r : m_cells)
        r.resize(cols);
    m_rowInfo.resize(rows);
    m_colKeys.resize(cols);
    m_combo.resize(cols);
    m_rows = rows;
    m_cols = cols;
    std::erase_if(m_selected, [rows](int r) { return r >= rows; });
    rebuildKeyIndex();
}

QString Grid::text(int row, int col) const
{
    return inRange(row, col) ? m_cells[row][col] : QString();
}

void Grid::setText(int row, int col, const QString& value)
{
    if (inRange(row, col))
        m_cells[row][col] = value;
}

QStringList Grid::rowTexts(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rows)
        return out;
    for (const auto& s : m_cells[row])
        out.append(s);
    return out;
}

void Grid::setRowTexts(int row, const QStringList& values)
{
    if (row < 0 || row >= m_rows)
        return;
    for (int c = 0; c < m_cols; ++c)
        m_cells[row][c] = c < values.size() ? values[c] : QString();
}

int Grid::addRow(const QStringList& values)
{
    insertRow(m_rows, values);
    return m_rows - 1;
}

void Grid::insertRow(int row, const QStringList& values)
{
    row = std::clamp(row, 0, m_rows);
    std::vector<QString> cells(m_cols);
    for (int c = 0; c < m_cols && c < values.size(); ++c)
        cells[c] = values[c];
    m_cells.insert(m_cells.begin() + row, std::move(cells));
    m_rowInfo.insert(m_rowInfo.begin() + row, RowInfo{});
    ++m_rows;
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
    std::erase(m_selected, row);
    for (int& r : m_selected)
        if (r > row)
            --r;
}

Grid Grid::fromRows(std::vector<std::vector<QString>> rows)
{
    Grid g;
    std::size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    for (auto& r : rows)
        r.resize(cols);
    g.m_rows = int(rows.size());
    g.m_cols = int(cols);
    g.m_cells = std::move(rows);
    g.m_rowInfo.resize(g.m_rows);
    g.m_colKeys.resize(cols);
    g.m_combo.resize(cols);
    return g;
}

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
        if (w != r) {
            m_cells[w] = std::move(m_cells[r]);
            m_rowInfo[w] = m_rowInfo[r];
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
    std::erase_if(m_selected, removed);
    for (int& r : m_selected)
        r = moved(r);
}

void Grid::setColKey(int col, const QString& key)
{
    if (col < 0 || col >= m_cols)
        return;
    m_colKeys[col] = key;
    rebuildKeyIndex();
}

QString Grid::colKey(int col) const
{
    return (col >= 0 && col < m_cols) ? m_colKeys[col] : QString();
}

int Grid::colIndex(const QString& key) const
{
    const auto it = m_keyIndex.find(key);
    return it == m_keyIndex.end() ? -1 : it->second;
}

QString Grid::cell(int row, const QString& key) const { return text(row, colIndex(key)); }

bool Grid::setCell(int row, const QString& key, const QString& value)
{
    const int c = colIndex(key);
    if (c < 0 || row < 0 || row >= m_rows)
        return false;
    m_cells[row][c] = value;
    return true;
}

void Grid::rebuildKeyIndex()
{
    m_keyIndex.clear();
    for (int c = m_cols - 1; c >= 0; --c)
        if (!m_colKeys[c].isEmpty())
            m_keyIndex[m_colKeys[c]] = c;
}

CellStyle Grid::style(int row, int col) const
{
    const auto it = m_styles.find(styleKey(row, col));
    return it == m_styles.end() ? CellStyle{} : it->second;
}

void Grid::setStyle(int row, int col, const CellStyle& s)
{
    if (!inRange(row, col))
        return;
    if (s == CellStyle{})
        m_styles.erase(styleKey(row, col));
    else
        m_styles[styleKey(row, col)] = s;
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

void Grid::clearStyles()
{
    m_styles.clear();
    for (auto& ri : m_rowInfo)
        ri.bold = false;
}

bool Grid::rowBold(int row) const { return row >= 0 && row < m_rows && m_rowInfo[row].bold; }
void Grid::setRowBold(int row, bool bold)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].bold = bold;
}
bool Grid::rowHidden(int row) const { return row >= 0 && row < m_rows && m_rowInfo[row].hidden; }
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

void Grid::setSelectedRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= m_rows; });
    m_selected = std::move(rows);
}

} // namespace hvn::core
