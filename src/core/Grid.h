#pragma once
// The headless grid behind fg1, fg2, fg3 and the zoom, alias and log grids. Row 0 holds the
// captions; columns can carry a key (the field caption) for lookups by name. Windows show it
// through a table model; the core reads and writes it directly.
#include "core/GridRow.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace hvn::core {

// 0xAARRGGBB; 0 means "the grid's default colour".
using Rgb = std::uint32_t;
inline constexpr Rgb kRed = 0xFFFF0000;
inline constexpr Rgb kYellow = 0xFFFFFF00;
inline constexpr Rgb kDefaultColor = 0;

struct CellStyle {
    Rgb fore = kDefaultColor;
    Rgb back = kDefaultColor;
    bool bold = false;
    bool operator==(const CellStyle&) const = default;
};

class Grid {
public:
    Grid() = default;
    Grid(int rows, int cols) { resize(rows, cols); }
    // A grid over whole rows, each padded to the widest; loaders of large files build their
    // rows first and hand them over without copying a cell.
    [[nodiscard]] static Grid fromRows(std::vector<std::vector<QString>> rows);
    // Appends a row given as UTF-8 cells back to back, cell i ending at ends[i] in utf8 (ends
    // ascending, the last no further than utf8's end); the grid widens to hold it. Returns its
    // index. Loaders of large files fill the grid this way without a QString per cell.
    int appendRowUtf8(std::string_view utf8, std::span<const std::uint32_t> ends);
    // A row made elsewhere, citations and all; the grid widens to it.
    int appendRow(gridrow::PackedRow row);

    [[nodiscard]] int rows() const { return m_rows; }
    [[nodiscard]] int cols() const { return m_cols; }
    // Keeps what fits; new cells are empty.
    void resize(int rows, int cols);
    void setRows(int rows) { resize(rows, m_cols); }
    // Room for that many rows, for a caller that adds them one at a time up to a count it knows.
    void reserveRows(int rows);
    void setCols(int cols) { resize(m_rows, cols); }
    void clear() { *this = Grid(); }

    [[nodiscard]] int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n) { m_fixedRows = n; }
    [[nodiscard]] int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n) { m_fixedCols = n; }

    // Out-of-range reads give "", out-of-range writes are ignored.
    [[nodiscard]] QString text(int row, int col) const;
    // Whether text(row, col) is "", without making the text.
    [[nodiscard]] bool isEmpty(int row, int col) const { return !inRange(row, col) || m_cells[row].isEmpty(col); }
    void setText(int row, int col, const QString& value);
    [[nodiscard]] QStringList rowTexts(int row) const;
    // The bytes of a cell when they are plain ASCII, as in most rows: readers that only test,
    // trim or copy a cell need no QString of it. An empty cell gives no bytes. False when the
    // row holds other text: read text().
    [[nodiscard]] bool asciiText(int row, int col, std::string_view& bytes) const;
    // The same for a whole row: cells[c] for each column c < cells.size() (none past cols()).
    // False, and cells untouched, when the row holds other text.
    [[nodiscard]] bool asciiCells(int row, std::span<std::string_view> cells) const;
    // trim(text(row, col)), made without decoding a cell of plain ASCII twice. Most cells the
    // writers ask for are empty: those are answered here, without a call.
    [[nodiscard]] QString trimmedText(int row, int col) const
    {
        return !inRange(row, col) || m_cells[row].isEmpty(col) ? QString() : trimmedFilled(row, col);
    }
    // A row's block as gridrow lays it out, for readers that walk its cells in order; a row
    // out of range reads as a row of no cells.
    [[nodiscard]] gridrow::RowView rowView(int row) const
    {
        return gridrow::RowView(row >= 0 && row < m_rows ? m_cells[std::size_t(row)].block() : nullptr);
    }
    // The first column from col on whose cell holds text; cols() when none.
    [[nodiscard]] int nextFilled(int row, int col) const;
    // Whether some row from fromRow on holds text in each column.
    [[nodiscard]] std::vector<bool> filledColumns(int fromRow) const;
    // False only when no cell of the column below the caption row holds text. Worked out on
    // the first ask and then kept by every write (a column once filled stays true), so the
    // writers' reads of the many columns no row fills are answered without reaching a row.
    [[nodiscard]] bool dataMayHoldText(int col) const
    {
        if (!m_filledKnown)
            workOutFilled();
        return col >= 0 && col < m_cols && m_filled[std::size_t(col)];
    }
    // Moves on whenever dataMayHoldText may have turned true for a column: a reader that kept the
    // columns it answered true for reads them again when this differs from what it kept.
    [[nodiscard]] std::uint64_t filledGeneration() const
    {
        if (!m_filledKnown)
            workOutFilled();
        return m_filledGeneration;
    }
    void setRowTexts(int row, const QStringList& values);
    // The same with each column's text given as UTF-8 bytes (cells[c] for column c), packed
    // as they are: a row built from another grid's bytes needs no QString of a cell.
    void setRowUtf8(int row, std::span<const std::string_view> cells);
    // Appends a row; returns its index.
    int addRow(const QStringList& values = {});
    void insertRow(int row, const QStringList& values = {});
    void removeRow(int row);
    // Removes many rows in one pass; the result equals removing them one by one.
    void removeRows(std::vector<int> rows);

    // Column keys: lookups by caption. colIndex gives the first column with that key, or -1.
    void setColKey(int col, const QString& key);
    [[nodiscard]] QString colKey(int col) const;
    [[nodiscard]] int colIndex(const QString& key) const;
    // The cell of a row in the column keyed by caption; "" when no such column.
    [[nodiscard]] QString cell(int row, const QString& key) const;
    bool setCell(int row, const QString& key, const QString& value);
    // The text a cell held before the merge cut it to its field's length; the cell's own text
    // when it was not cut. Grouping reads it, so values that differ only past the cut stay
    // apart. Writing the cell forgets it.
    void setWholeText(int row, int col, const QString& whole);
    [[nodiscard]] QString wholeText(int row, int col) const;
    [[nodiscard]] QString wholeCell(int row, const QString& key) const { return wholeText(row, colIndex(key)); }
    // Why the merge could not fill a cell as the file gave it (a name a lookup did not find, a
    // reference too long for its field): the row then goes nowhere. Giving the cell a value
    // forgets it; the first mark of the row is its reason.
    void setRefused(int row, int col, const QString& why);
    [[nodiscard]] QString rowRefused(int row) const;
    // Why the merge could not fill this cell; "" when it could.
    [[nodiscard]] QString cellRefused(int row, int col) const;

    // Validation reads and clears every cell's style; most grids have none, which costs no call.
    // A cell of a bold row is bold without a style of its own: a million rows refused whole
    // keep a flag each, not a style for each of their cells.
    [[nodiscard]] CellStyle style(int row, int col) const
    {
        CellStyle s = m_styles.empty() ? CellStyle{} : storedStyle(row, col);
        s.bold = s.bold || rowBold(row);
        return s;
    }
    void setStyle(int row, int col, CellStyle s)
    {
        s.bold = s.bold && !rowBold(row);
        if (!m_styles.empty() || s != CellStyle{})
            storeStyle(row, col, s);
    }
    void setForeColor(int row, int col, Rgb c);
    void setBackColor(int row, int col, Rgb c);
    void clearStyles();
    // Whether a cell of a row after the given one has a style of its own.
    [[nodiscard]] bool hasStylesAfter(int row) const;
    // The cells after row 0 whose background is `back`, by row and then column: found among the
    // cells with a style, not by asking every cell of the grid.
    [[nodiscard]] std::vector<std::pair<int, int>> cellsWithBack(Rgb back) const;
    [[nodiscard]] bool rowBold(int row) const;
    void setRowBold(int row, bool bold);
    [[nodiscard]] bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    // A row the program added to show what it wrote (a journal entry's balancing line): no
    // data of the file, so a later import leaves it out.
    [[nodiscard]] bool rowGenerated(int row) const;
    void setRowGenerated(int row, bool generated);

    // Drop-down entries offered in a column's cells (a real list, never a "|"-joined text).
    void setColComboList(int col, const QStringList& entries);
    [[nodiscard]] QStringList colComboList(int col) const;

    // Selected data rows (ascending, unique).
    void setSelectedRows(std::vector<int> rows);
    [[nodiscard]] const std::vector<int>& selectedRows() const { return m_selected; }
    // The cell the user looks at: moved to the first failure after validation.
    int cursorRow = 0;
    int cursorCol = 0;

private:
    // Few rows have a cut cell or a refusal: those lists live apart, so a large grid keeps
    // 16 bytes a row beside its cells rather than two empty lists.
    struct RowNotes {
        std::vector<std::pair<int, QString>> whole;  // (column, text before the cut)
        std::vector<std::pair<int, QString>> missed; // (column, why the merge could not fill it)
    };
    struct RowInfo {
        bool bold = false;
        bool hidden = false;
        bool generated = false;
        std::unique_ptr<RowNotes> notes;

        RowInfo() = default;
        RowInfo(const RowInfo& o)
            : bold(o.bold),
              hidden(o.hidden),
              generated(o.generated),
              notes(o.notes ? std::make_unique<RowNotes>(*o.notes) : nullptr)
        {
        }
        RowInfo& operator=(const RowInfo& o)
        {
            if (this != &o)
                *this = RowInfo(o);
            return *this;
        }
        RowInfo(RowInfo&&) noexcept = default;
        RowInfo& operator=(RowInfo&&) noexcept = default;
        ~RowInfo() = default;

        [[nodiscard]] bool hasWhole() const { return notes && !notes->whole.empty(); }
        [[nodiscard]] bool hasMissed() const { return notes && !notes->missed.empty(); }
        RowNotes& notesToWrite()
        {
            if (!notes)
                notes = std::make_unique<RowNotes>();
            return *notes;
        }
    };
    void forgetWhole(int row, int col);
    void workOutFilled() const;
    // A row just written: its filled columns join dataMayHoldText's, once those are known.
    void noteFilledRow(int row);
    [[nodiscard]] QString trimmedFilled(int row, int col) const;
    [[nodiscard]] CellStyle storedStyle(int row, int col) const;
    void storeStyle(int row, int col, const CellStyle& s);
    [[nodiscard]] bool inRange(int r, int c) const { return r >= 0 && c >= 0 && r < m_rows && c < m_cols; }
    [[nodiscard]] static std::uint64_t styleKey(int r, int c)
    {
        return (std::uint64_t(std::uint32_t(r)) << 32) | std::uint32_t(c);
    }
    void rebuildKeyIndex();
    // Recent colIndex answers: writers ask for the same captions row after row, and comparing
    // the caption held in its slot costs less than hashing it.
    struct KeyHit {
        QString key;
        int col = -1;
    };
    void forgetKeyHits() { m_keyHits.fill(KeyHit{}); }

    int m_rows = 0;
    int m_cols = 0;
    int m_fixedRows = 1;
    int m_fixedCols = 0;
    std::vector<gridrow::PackedRow> m_cells; // m_cells[row].text(col)
    std::vector<RowInfo> m_rowInfo;
    std::vector<QString> m_colKeys;
    std::vector<QStringList> m_combo;
    std::unordered_map<QString, int> m_keyIndex;
    mutable std::array<KeyHit, 128> m_keyHits{};
    std::unordered_map<std::uint64_t, CellStyle> m_styles;
    std::vector<int> m_selected;
    // By column, whether it may hold text (one entry a column while known).
    mutable std::vector<char> m_filled;
    mutable bool m_filledKnown = false;
    mutable std::uint64_t m_filledGeneration = 0;
};

} // namespace hvn::core
