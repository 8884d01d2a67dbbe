#pragma once
// What the workbook readers hand the Excel loaders: one sheet's cells as text, row by row, only
// the rows that hold a cell (memory follows the cells, not the sheet's declared size), and the
// texts a cell value turns into. Numbers are written in their shortest form to 15 significant
// digits, as the sheet shows them (0.1 + 0.2 reads 0.3); dates and times, told by the cell's
// number format, as "MM/dd/yyyy" with the time after a blank when it is not midnight (the 1900
// system's day 0 and 29 February 1900, which never were, as the sheet shows them: "01/00/1900",
// "02/29/1900"); elapsed
// times ("[h]:mm") as whole hours, minutes and seconds ("40:00:00"); booleans as True/False.
#include "core/GridRow.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hvn::sources {

// Error numbers of workbook reports.
inline constexpr long kErrNoSuchSheet = 9;   // a sheet named that is not in the workbook
inline constexpr long kErrNoConverter = 429; // the office suite is not installed
inline constexpr long kErrWorkbookUnreadable = 1004;
inline constexpr long kErrWorkbookDamaged = 1005; // the file is cut short or altered: refused whole

struct WorkbookFailure {
    long number = 0;
    QString description; // names the file
};

// A workbook saved with a password to open it (an .xls with its stream encrypted, an .xlsx or
// .xlsb whose package is encrypted in a compound file).
[[nodiscard]] WorkbookFailure protectedWorkbook(const QString& name);
// A workbook refused whole for its damage (`what`: "its part ... is cut short").
[[nodiscard]] WorkbookFailure damagedWorkbook(const QString& name, const QString& what);
// A workbook refused whole for what it would grow to (`what`: "its cells hold ...", with figures).
[[nodiscard]] WorkbookFailure tooLargeWorkbook(const QString& name, const QString& what);

// What a workbook may grow to is bounded by what it holds, so a file a spreadsheet could save, up
// to its last row and column, is read while memory allows, and a small file that would grow past
// its bound is refused as too large, with its figures, before it grows. The rule, for every reader:
// - A packed part may unpack to kPartRatio times its packed bytes, and to kPartBase whatever it
//   packs to: spreadsheet parts pack 5 to 100 times, a bomb about 1,000 times. It is stopped as
//   it unpacks, once past that, so a bomb never unpacks further.
// - A sheet's cells (their text, each cell's end, the empty cells before a row's last one, each
//   row's own keeping) may take kCellsBase, kCellsPerByte for each byte of the sheet read so far
//   (its part as it has unpacked, never the size its package declares, or its stream) and one for
//   each byte of the shared strings' text: cells citing one long shared string grow past both
//   (300,000 citations of a 32,767-character string are 10 GB from a file of 27 KB).
// - Rows may hold kMaxPadding empty cells before their last ones, and kPaddingPerCell more for each
//   cell that holds a value: an honest sheet's gaps are a few columns, while a small file of rows
//   each reaching the last column (XFD) would make 16,384 cells of every one. Rows and cells
//   without a value (formatted, down to the sheet's last row) are not kept and cost nothing.
// - A package's shared-string table may keep (its text and each string's end) kStringsBase bytes
//   and kStringsPerByte for each byte its own part packs to: a string no cell cites costs what it
//   holds, whatever the sheets are, and small files of millions of empty strings are refused
//   after a few million.
inline constexpr std::uint64_t kPartBase = std::uint64_t(16) << 20;
inline constexpr std::uint64_t kPartRatio = 256;
inline constexpr std::uint64_t kCellsBase = std::uint64_t(32) << 20;
inline constexpr std::uint64_t kCellsPerByte = 4;
inline constexpr std::size_t kMaxPadding = std::size_t(1) << 22;
inline constexpr std::size_t kPaddingPerCell = 64;
inline constexpr std::uint64_t kStringsBase = std::uint64_t(16) << 20;
inline constexpr std::uint64_t kStringsPerByte = 8;

// What a part of `packed` bytes may unpack to.
[[nodiscard]] constexpr std::uint64_t partAllowance(std::uint64_t packed)
{
    return std::max(kPartBase, kPartRatio * packed);
}
// What a sheet's cells may take, from the bytes of the sheet read so far and of the shared
// strings' text.
[[nodiscard]] constexpr std::uint64_t cellsAllowance(std::uint64_t sheetBytes, std::uint64_t sharedText)
{
    return kCellsBase + kCellsPerByte * sheetBytes + sharedText;
}

// What a shared-string table whose part packs to `packed` bytes may keep.
[[nodiscard]] constexpr std::uint64_t stringsAllowance(std::uint64_t packed)
{
    return kStringsBase + kStringsPerByte * packed;
}

// Thrown past a bound of a sheet's cells, of a part or of the shared strings; the readers refuse
// the workbook as too large, saying which (`what`: "its cells hold ...").
struct SheetTooLarge {
    QString what;
};

// "1.5 MB" or "20 KB": a figure of a refusal.
[[nodiscard]] QString sizeText(std::uint64_t bytes);

// A workbook's shared-string table, its texts back to back. Its ends are kept in small blocks and
// its text grows no further than the table may keep, so it takes what it keeps, not twice that.
class SharedStrings {
public:
    // What the table may keep, from its part's packed bytes (stringsAllowance); any size until given.
    void allowFor(std::uint64_t packed)
    {
        m_packed = packed;
        m_allowed = stringsAllowance(packed);
    }
    // Throws SheetTooLarge past what the table may keep or 4 GB of text.
    void add(std::string_view utf8);
    [[nodiscard]] std::size_t size() const { return m_ends.size(); }
    [[nodiscard]] std::size_t bytes() const { return m_text.size(); }
    [[nodiscard]] std::string_view at(std::size_t i) const
    {
        const std::uint32_t from = i ? m_ends[i - 1] : 0;
        return std::string_view(m_text).substr(from, m_ends[i] - from);
    }

private:
    std::string m_text;
    std::deque<std::uint32_t> m_ends;
    std::uint64_t m_allowed = std::numeric_limits<std::uint64_t>::max(), m_packed = 0;
};

// The formula cells of a sheet whose results the file does not keep, as a reader hands them on:
// the first kNamedCells named ("B2"), how many in all, whether any cites another workbook, and
// every one's place (row << 32 | column), to find what a conversion made of each.
struct UnkeptFormulas {
    QStringList named;
    std::size_t count = 0;
    bool citeOtherWorkbook = false;
    std::vector<std::uint64_t> cells;
};

// Tells the formulas whose results the file keeps from those it does not. A kept result is the
// formula's value, 0 and an empty text too, except where a format always keeps one (.xlsb: a
// writer that leaves the results to a spreadsheet keeps 0 or an empty text for every formula,
// so a sheet of nothing else keeps none), and except 0 or an empty text kept for a formula citing
// another workbook, which cannot be told from no result and cannot be checked here. Cells are
// kept as positions, so a sheet of a million formulas costs 8 MB here.
class FormulaTally {
public:
    explicit FormulaTally(bool everyBlankIsUnkept = false) : m_everyBlankIsUnkept(everyBlankIsUnkept) {}
    // A formula cell whose file keeps no result; `cites`: the formula cites another workbook.
    void missing(int row, int col, bool cites = false);
    // A formula cell with the result the file keeps; `blank`: 0 or an empty text. `citesSheet`:
    // the formula cites another sheet, whose writer may have left every result to a spreadsheet
    // as 0 or an empty text: a sheet whose every formula is such keeps none.
    void kept(int row, int col, bool blank, bool cites = false, bool citesSheet = false);
    [[nodiscard]] UnkeptFormulas unkept() const;

private:
    [[nodiscard]] const std::vector<std::uint64_t>* unkeptCells() const;
    std::vector<std::uint64_t> m_missing, m_blank;
    std::size_t m_formulas = 0;
    bool m_missingCites = false;
    const bool m_everyBlankIsUnkept;
};

// Formula cells without results are named up to this many.
inline constexpr std::size_t kNamedCells = 10;

// "B12" from a zero-based row and column.
[[nodiscard]] QString cellName(int row, int col);

// The texts of one sheet's cells. Each row is kept as the grid keeps one, a single block of its
// cells' ends and UTF-8 text back to back, made once the row's cells have come (a row is filled
// as text and ends, then packed); rows without any text are not kept. A sheet takes little more
// than its cells' text and ends, and the grid can be made from it a row at a time.
class SheetCells {
public:
    struct Row {
        int number = 0;                 // sheet row, from 0
        core::gridrow::PackedRow cells; // cell c is cells' cell c
    };
    // What the cells may take, from what the file holds (cellsAllowance); kCellsBase until given.
    // A reader gives it again as its sheet unpacks, each time with the bytes read so far.
    void allowFor(std::uint64_t sheetBytes, std::uint64_t sharedText)
    {
        m_sheetBytes = sheetBytes;
        m_sharedText = sharedText;
        m_allowed = cellsAllowance(sheetBytes, sharedText);
    }
    // Empty texts are not stored. Cells normally come in order; any order is accepted. Throws
    // SheetTooLarge when the sheet's text and cells would take more than allowed.
    void set(int row, int col, std::string_view utf8);
    void set(int row, int col, const QString& text);
    [[nodiscard]] const std::vector<Row>& rows() const { return packed(); }
    [[nodiscard]] bool empty() const { return m_rows.empty() && !m_open.filled; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] std::size_t cellCount() const { return m_cells; }
    // Row i of rows() as texts, one per column up to width().
    [[nodiscard]] QStringList texts(std::size_t i) const;
    // The text of one cell; empty where there is none.
    [[nodiscard]] std::string_view at(int row, int col) const;
    void dropFirstRow();
    // Hands the rows over, leaving this empty: a reader of the rows may free each as it goes.
    [[nodiscard]] std::vector<Row> takeRows()
    {
        packed();
        m_cells = 0;
        m_bytes = 0;
        m_taken = 0;
        m_padding = 0;
        return std::exchange(m_rows, {});
    }

private:
    // A row as its cells come: text and ends, one end for each cell up to its last.
    struct Filling {
        int number = 0;
        bool filled = false;
        std::string utf8;
        std::vector<std::uint32_t> ends;
    };
    // The row being filled packed after the others; readers see every row packed.
    const std::vector<Row>& packed() const;
    [[nodiscard]] const Row* findRow(int row) const;
    // Puts a cell into a row as it comes; `counted`: the cell was empty.
    static void put(Filling& r, std::size_t c, std::string_view utf8, bool& counted);
    static Filling unpacked(const Row& r);
    mutable std::vector<Row> m_rows; // ascending, every one before the row being filled
    mutable Filling m_open;          // the last row, while its cells come
    int m_width = 0;
    std::size_t m_cells = 0;
    std::size_t m_bytes = 0;   // the text of every row
    std::size_t m_taken = 0;   // that text, every row's own and its cells' ends, empty cells' too
    std::size_t m_padding = 0; // empty cells before a cell, kept as ends
    std::uint64_t m_allowed = kCellsBase, m_sheetBytes = 0, m_sharedText = 0;
};

// The sheet a load asks for among a workbook's sheet names: the one of that name, else the first
// of that name in other letter case (names are unique regardless of it); -1 for none or an
// empty name.
[[nodiscard]] qsizetype sheetIndex(const QStringList& names, const QString& wanted);

[[nodiscard]] QString booleanText(bool value);
[[nodiscard]] QString numberText(double value);
[[nodiscard]] QString dateTimeText(const QDate& date, const QTime& time);
[[nodiscard]] QString timeText(const QTime& time);

// What a number format shows of a serial number.
enum class SerialShape { Number, Date, Time, DateTime, Elapsed };
// From the format's built-in number (14-22, 27-36, 45-47, 50-58 are dates and times) and its
// code. Colour, condition and locale sections ("[Magenta]", "[>100]", "[$-409]") are not date
// codes; "[h]", "[mm]", "[ss]" are elapsed time.
[[nodiscard]] SerialShape serialShape(std::size_t builtinId, std::string_view code);
// A serial number under a date system given by its day zero (1899-12-30 or 1904-01-01).
[[nodiscard]] QString serialText(double serial, SerialShape shape, const QDate& dayZero);

// Each cell format's shape, from the number format each names and the workbook's format codes
// (a number without a code is a built-in format).
[[nodiscard]] std::vector<SerialShape> serialShapes(const std::vector<std::size_t>& xfFormats,
                                                    const std::map<std::size_t, std::string>& codes);

// The binary formats' shared pieces: an RK number (a 30-bit integer or the high bits of a
// double, perhaps divided by 100) and the text of an error code ("#DIV/0!").
[[nodiscard]] double rkNumber(std::uint32_t rk);
[[nodiscard]] QString errorCodeText(std::uint8_t code);

} // namespace hvn::sources
