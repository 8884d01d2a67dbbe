/*
 * Keeps rows in one flat vector and finds them through a hash per column. append fills both
 * together, find goes from a value to a row number through the hash, and lookup then reads a cell
 * of that row.
 */
#include "session/XRefTable.h"
#include "core/Text.h"
#include "objlib/records/NameKey.h"

namespace hvn::session {

XRefTable::XRefTable(int columns) : m_columns(columns), m_first(std::size_t(columns)) {}

void XRefTable::reset()
{
    m_rows.clear();
    for (auto& index : m_first)
        index.clear();
    m_loaded = true;
}

QString XRefTable::key(const QString& text) const
{
    return objlib::foldKey(text);
}

void XRefTable::append(const QStringList& cells)
{
    // Taken before the cells are pushed: in a two-column table with three rows it is 3, but after
    // the new row's last push rowCount() is 4.
    const int row = rowCount();
    for (int c = 0; c < m_columns; ++c) {
        const QString value = c < cells.size() ? cells.at(c) : QString();
        m_rows.push_back(value);
        // Empty cells are stored to keep the columns aligned but get no index entry.
        if (value.isEmpty())
            continue;
        auto& index = m_first[std::size_t(c)];
        const QString k = key(value);
        if (!index.contains(k)) // the first row wins
            index.insert(k, row);
    }
}

const QString& XRefTable::cell(int row, int column) const
{
    // Row 2, column 1 of a four-column table is position 9; a column at or past m_columns would
    // land in a later row.
    return m_rows.at(std::size_t(row) * std::size_t(m_columns) + std::size_t(column));
}

int XRefTable::find(const QString& value, int column) const
{
    if (column < 0 || column >= m_columns)
        return -1;
    const QString k = key(core::trim(value));
    if (k.isEmpty())
        return -1;
    const auto& index = m_first[std::size_t(column)];
    const auto it = index.constFind(k);
    return it == index.cend() ? -1 : it.value();
}

QString XRefTable::lookup(const QString& value, int column, int resultColumn) const
{
    const int row = find(value, column);
    // Empty text can also be the content of an empty cell; find tells the two apart.
    if (row < 0 || resultColumn < 0 || resultColumn >= m_columns)
        return {};
    return cell(row, resultColumn);
}

} // namespace hvn::session
