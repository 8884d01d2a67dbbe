#pragma once
// A cross-reference table: rows of text columns in load order, duplicates kept, and per
// column an index of the first row holding each value, so a lookup costs one hash probe
// whatever the table's size. Rows are never sorted and the table grows as far as the list.
//
// A lookup trims the value (blanks only) and compares it with the stored text by the fold of
// names (foldKey), as the company file compares them; stored text is not trimmed, so a stored
// value with outer blanks is found by no input. A blank value finds nothing.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::session {

class XRefTable {
public:
    explicit XRefTable(int columns);

    [[nodiscard]] int columnCount() const { return m_columns; }
    [[nodiscard]] int rowCount() const { return int(m_rows.size() / std::size_t(m_columns)); }
    [[nodiscard]] bool isLoaded() const { return m_loaded; }

    // Empties the table and marks it loaded (a load that finds no record still loads it).
    void reset();
    // Appends a row; missing columns are empty, extra ones are ignored.
    void append(const QStringList& cells);
    [[nodiscard]] const QString& cell(int row, int column) const;

    // The first row whose column equals the value under the rules above; -1 when none does.
    [[nodiscard]] int find(const QString& value, int column) const;
    // Column resultColumn of that row, or empty text.
    [[nodiscard]] QString lookup(const QString& value, int column, int resultColumn = 0) const;

    [[nodiscard]] QString key(const QString& text) const;

private:
    int m_columns;
    bool m_loaded = false;
    std::vector<QString> m_rows; // row-major
    std::vector<QHash<QString, int>> m_first;
};

} // namespace hvn::session
