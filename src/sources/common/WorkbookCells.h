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
#include <memory>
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

// What a workbook may grow to is bounded, so a file a spreadsheet could save is read whole while
// it fits the budget of a load, and a small file that would grow past a bound is refused as too
// large, with its figures, before it grows. The rule, for every reader:
// - A packed part may unpack to kPartRatio times its packed bytes, and to kPartBase whatever it
//   packs to: spreadsheet parts pack 5 to 100 times, a bomb about 1,000 times. It is stopped as
//   it unpacks, once past that, so a bomb never unpacks further.
// - What a load keeps (its sheet's cells, its shared strings, its styles, its sheet names and
//   relationships) is counted as it is kept, against one budget for them all (LoadBudget): an
//   honest file costs what its distinct content costs, however well it packs. A cell citing a
//   long shared string keeps a reference to the string's one copy, so a text cited by every row
//   costs its citations, not its length again for each.
// - The text a sheet's cells hand on, each citation read out to its whole text, may be
//   kReadOutBudget: the import reads every cell and keeps what it writes, a few times what it
//   reads. 100,000 notes of 980 characters (93 MB) import within 300 MB; 300,000 citations of a
//   32,767-character string would read out 10 GB from a file of 27 KB, and 4,000 distinct
//   strings of that length (125 MB) take the import past 400 MB.
// - A shared-string table holds no more strings than the sheets could cite: a sheet unpacks to
//   no more than its part's bound, and a cell citing a string takes kCitationBytes of it at the
//   least, so a small file of millions of empty strings is refused after a few million.
// - Rows may hold kMaxPadding empty cells before their last ones, and kPaddingPerCell more for each
//   cell that holds a value: an honest sheet's gaps are a few columns, while a small file of rows
//   each reaching the last column (XFD) would make 16,384 cells of every one. Rows and cells
//   without a value (formatted, down to the sheet's last row) are not kept and cost nothing.
inline constexpr std::uint64_t kPartBase = std::uint64_t(16) << 20;
inline constexpr std::uint64_t kPartRatio = 256;
inline constexpr std::size_t kMaxPadding = std::size_t(1) << 22;
inline constexpr std::size_t kPaddingPerCell = 64;
inline constexpr std::uint64_t kLoadBudget = std::uint64_t(256) << 20;
inline constexpr std::uint64_t kReadOutBudget = std::uint64_t(112) << 20;
inline constexpr std::uint64_t kCitationBytes = 8;

// What a part of `packed` bytes may unpack to.
[[nodiscard]] constexpr std::uint64_t partAllowance(std::uint64_t packed)
{
    return std::max(kPartBase, kPartRatio * packed);
}

// Thrown past a bound of a sheet's cells, of a part or of the load's budget; the readers refuse
// the workbook as too large, saying which (`what`: "its cells hold ...").
struct SheetTooLarge {
    QString what;
};

// "1.5 MB" or "20 KB": a figure of a refusal.
[[nodiscard]] QString sizeText(std::uint64_t bytes);

// What one load keeps, by kind, counted as each is kept. Past the budget the load is
// refused with what each kind took.
class LoadBudget {
public:
    enum Kind { Cells, Strings, Styles, Names, kKinds };
    explicit LoadBudget(std::uint64_t budget = kLoadBudget) : m_budget(budget) {}
    // Counts `bytes` more of a kind; false, counting nothing, when they would pass the budget.
    [[nodiscard]] bool take(Kind kind, std::uint64_t bytes)
    {
        if (bytes > m_budget || kept() > m_budget - bytes)
            return false;
        m_kept[kind] += bytes;
        return true;
    }
    // The refusal of `bytes` more of a kind; `where` ends it (" (to row 12)").
    [[nodiscard]] SheetTooLarge refusal(Kind kind, std::uint64_t bytes, const QString& where = {}) const;
    // take(), throwing the refusal.
    void keep(Kind kind, std::uint64_t bytes)
    {
        if (!take(kind, bytes))
            throw refusal(kind, bytes);
    }
    [[nodiscard]] std::uint64_t kept() const;
    [[nodiscard]] std::uint64_t kept(Kind kind) const { return m_kept[kind]; }

private:
    std::uint64_t m_kept[kKinds] = {};
    std::uint64_t m_budget;
};

// A workbook's shared-string table, its texts back to back. Its ends are kept in small blocks and
// its text grows no further than the budget allows, so it takes what it keeps, not twice that.
// A text of kCitedBytes or more is kept on its own, for cells to cite (cited()).
class SharedStrings {
public:
    static constexpr std::size_t kCitedBytes = 64;
    explicit SharedStrings(std::shared_ptr<LoadBudget> budget = std::make_shared<LoadBudget>()) : m_budget(std::move(budget))
    {
    }
    // How many strings the sheets could cite, from what their parts may unpack to.
    void allowFor(std::uint64_t sheetBytes) { m_most = std::max<std::uint64_t>(1, sheetBytes / kCitationBytes); }
    // Throws SheetTooLarge past the budget, the strings the sheets could cite or 4 GB of text.
    void add(std::string_view utf8);
    [[nodiscard]] std::size_t size() const { return m_ends.size(); }
    [[nodiscard]] std::size_t bytes() const { return m_text.size() + m_longBytes; }
    [[nodiscard]] std::string_view at(std::size_t i) const
    {
        if (const QByteArray* t = cited(i))
            return {t->constData(), std::size_t(t->size())};
        const std::uint32_t from = i ? m_ends[i - 1] : 0;
        return std::string_view(m_text).substr(from, m_ends[i] - from);
    }
    // The string's own copy when it is kept on its own, else null.
    [[nodiscard]] const QByteArray* cited(std::size_t i) const;

private:
    std::string m_text;
    std::deque<std::uint32_t> m_ends;
    std::vector<std::pair<std::size_t, QByteArray>> m_long; // by string, ascending
    std::size_t m_longBytes = 0;
    std::uint64_t m_most = std::numeric_limits<std::uint64_t>::max();
    std::shared_ptr<LoadBudget> m_budget;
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
    // The budget the cells are counted against, shared with the rest of the load.
    void useBudget(std::shared_ptr<LoadBudget> budget) { m_budget = std::move(budget); }
    // Empty texts are not stored. Cells normally come in order; any order is accepted. Throws
    // SheetTooLarge when the sheet's text and cells would pass the budget.
    void set(int row, int col, std::string_view utf8);
    void set(int row, int col, const QString& text);
    // A cell citing a text kept elsewhere: the row keeps a reference to it, not a copy.
    void cite(int row, int col, const QByteArray& utf8);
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
        core::gridrow::PackedRow::Cited cited;
    };
    // The row being filled packed after the others; readers see every row packed.
    const std::vector<Row>& packed() const;
    [[nodiscard]] const Row* findRow(int row) const;
    // Puts a cell into a row as it comes; `counted`: the cell was empty.
    static void put(Filling& r, std::size_t c, std::string_view utf8, bool& counted);
    static Filling unpacked(const Row& r);
    static core::gridrow::PackedRow packedRow(const Filling& r);
    // Counts what a cell at (row, col) of `bytes` more keeps, before it is kept: `ends` of its
    // row's cells have ends, `width` of them are held (citations too); a citation adds no end.
    void count(int row, int col, std::size_t bytes, std::size_t ends, std::size_t width, bool newRow, bool citation);
    // Counts the text a cell hands on, cited or its own; throws SheetTooLarge past kReadOutBudget.
    void readOut(int row, std::size_t bytes);
    // The cells the row being filled holds, citations too.
    [[nodiscard]] std::size_t openWidth() const;
    mutable std::vector<Row> m_rows; // ascending, every one before the row being filled
    mutable Filling m_open;          // the last row, while its cells come
    int m_width = 0;
    std::size_t m_cells = 0;
    std::size_t m_bytes = 0;     // the text of every row
    std::size_t m_taken = 0;     // that text, every row's own and its cells' ends, empty cells' too
    std::size_t m_padding = 0;   // empty cells before a cell, kept as ends
    std::uint64_t m_readOut = 0; // the text the citations read out to
    std::shared_ptr<LoadBudget> m_budget = std::make_shared<LoadBudget>();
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
