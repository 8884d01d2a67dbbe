#pragma once
// What the workbook readers hand the Excel loaders: one sheet's cells as text, from A1, row by
// row, and the texts a cell value turns into. Numbers are written in their shortest form to 15
// significant digits, as the sheet shows them (0.1 + 0.2 reads 0.3);
// dates and times, told by the cell's number format, as "MM/dd/yyyy" with the time after a blank
// when it is not midnight.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <cstddef>
#include <string_view>
#include <vector>

namespace hvn::sources {

// Error numbers of workbook reports.
inline constexpr long kErrNoSuchSheet = 9;       // a sheet named that is not in the workbook
inline constexpr long kErrNoConverter = 429;     // the office suite is not installed
inline constexpr long kErrWorkbookUnreadable = 1004;

struct WorkbookFailure {
    long number = 0;
    QString description; // names the file
};

// Rows may be shorter than the widest; missing cells are empty.
struct SheetCells {
    std::vector<QStringList> rows;
    [[nodiscard]] int width() const;
};

[[nodiscard]] QString numberText(double value);
[[nodiscard]] QString dateTimeText(const QDate& date, const QTime& time);
[[nodiscard]] QString timeText(const QTime& time);

// What a number format shows of a serial number.
enum class SerialShape { Number, Date, Time, DateTime };
// From the format's built-in number (14-22, 27-36, 45-47, 50-58 are dates and times) and its code.
[[nodiscard]] SerialShape serialShape(std::size_t builtinId, std::string_view code);
// A serial number under a date system given by its day zero (1899-12-30 or 1904-01-01).
[[nodiscard]] QString serialText(double serial, SerialShape shape, const QDate& dayZero);

} // namespace hvn::sources
