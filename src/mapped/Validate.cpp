#include "mapped/Validate.h"
#include "core/TxnLog.h"

#include "core/Numbers.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "mapped/Formula.h"
#include "mapped/MappedGrid.h"
#include "objlib/records/NameKey.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace hvn::mapped {
namespace {

const QString kRequiredText = QStringLiteral(
    "Some required fields are missing values. All required fields must have a value before importing into QuickBooks.");
const QString kFormulaText = QStringLiteral(
    "One or more cells have a formula error. Please check your formula on the mapping screen.");
const QString kPreamble = QStringLiteral("One or more records failed validation. Please review the rows in bold. "
                                         "Missing or invalid data are highlighted in yellow. ");

// Columns of yes or no: any other word would be read as one of them unseen ("Oui" as no in an
// English setting). Some readers take "1", "-1" and "0" too, and "Is Active" its own words.
struct YesNoColumn {
    const char16_t* key;
    bool numbers = false;
    const char16_t* alsoYes = nullptr;
    const char16_t* alsoNo = nullptr;
    bool billable = false; // the billable words (core::billableWord)
};
constexpr YesNoColumn kYesNoColumns[] = {
    {u"Is Active", false, u"ACTIVE", u"INACTIVE"},
    {u"AmountIncludesVAT"},
    {u"Is Tax Included", true},
    {u"To Be Printed", true},
    {u"To Be E-Mailed", true},
    {u"Is Pending"},
    {u"Markup Is Percent"},
    {u"Is Bill Paid"},
    {u"Eligible for 1099"},
    {u"Acquired as New", true},
    {u"Print Items in Group"},
    {u"Billable", false, nullptr, nullptr, true},
    {u"Items Billable", false, nullptr, nullptr, true},
    {u"Expenses Billable", false, nullptr, nullptr, true},
};

const YesNoColumn* yesNoColumn(const QString& key)
{
    for (const YesNoColumn& c : kYesNoColumns)
        if (key == QStringView(c.key))
            return &c;
    return nullptr;
}

bool readsAsYesOrNo(const YesNoColumn& column, const QString& cell)
{
    if (column.billable)
        return core::billableWord(cell).has_value();
    if (core::yesNoWord(cell, column.numbers))
        return true;
    const QString upper = core::trim(cell).toUpper();
    return (column.alsoYes && upper == QStringView(column.alsoYes))
        || (column.alsoNo && upper == QStringView(column.alsoNo));
}

// What the checks read of a cell, in either view: the trimmed cell, the text to compare and
// parse, whether it reads as a number, and the colons that separate a name's levels.
std::string_view trimmedCell(std::string_view cell)
{
    return core::trim(cell);
}
QString trimmedCell(const QString& cell)
{
    return core::trim(cell);
}
QLatin1StringView asText(std::string_view cell)
{
    return {cell.data(), qsizetype(cell.size())};
}
const QString& asText(const QString& cell)
{
    return cell;
}
bool readsAsNumber(std::string_view t)
{
    return core::parseAsciiNumber(t).has_value();
}
bool readsAsNumber(const QString& t)
{
    return core::isNumber(t);
}
qsizetype colons(std::string_view cell)
{
    return qsizetype(std::count(cell.begin(), cell.end(), ':'));
}
qsizetype colons(const QString& cell)
{
    return cell.count(u':');
}

class Validator {
public:
    Validator(core::Grid& g, const ValidateInput& in) : m_g(g), m_in(in) {}
    ValidationResult run();

private:
    void mark(int r, int c)
    {
        m_g.setBackColor(r, c, core::kYellow);
        if (m_first == 0)
            m_first = r;
        m_marked[std::size_t(r)] = true;
    }
    void columnMessage(const QString& key, const QString& text)
    {
        if (!m_columns.contains(key))
            m_columns += QStringLiteral("\r\n\"") + key + u'"' + text;
    }
    // What a column's length code asks of its cells, read once per column.
    struct Format {
        enum Kind { None, Number, Date, Length, Unreadable } kind = None;
        int length = 0;
        QString code;
    };
    static Format formatOf(const QString& code);
    // What one column asks of each of its cells, read once per column.
    struct Column {
        QString key;
        Format format;
        bool required = false;
        bool custom = false;
        const YesNoColumn* yesNo = nullptr;
        bool header = false; // a header column of a grouped type
        QString prefix;      // put before each of its cells that is not blank
    };
    // A blank header cell on a later row of a transaction: the row takes the first row's.
    [[nodiscard]] bool takenFromRowAbove(int r, const Column& column) const
    {
        if (!column.header || r < 2 || m_keyCol < 0)
            return false;
        const QString key = core::trim(m_g.text(r, m_keyCol));
        return !key.isEmpty() && key == core::trim(m_g.text(r - 1, m_keyCol));
    }
    // The checks of one cell, written once for both of its views: the bytes of a cell of plain
    // ASCII, or its text. False when the column's length code cannot be read.
    template <typename Cell>
    bool testCell(int r, int c, const Column& column, const Cell& cell);
    // A date cell t, not blank: written back in the standard form, or marked.
    template <typename Text>
    void testDate(int r, int c, const QString& key, const Text& t);
    void priceLevelAfterNumber(int r, int c, const QString& key);
    void priceLevelAfterLength(int r, int c, const QString& key);
    void taxCodes();
    void boldRows();
    QString compose() const;

    core::Grid& m_g;
    const ValidateInput& m_in;
    int m_first = 0;
    std::vector<bool> m_marked; // by row: a cell of it marked
    QString m_general;
    QString m_columns;
    bool m_customFields = false;
    bool m_priceLevel = false;
    int m_keyCol = -1; // the group key's column of a grouped type
    // The last date text read and its standard form (none when it is no date).
    std::optional<std::pair<QString, std::optional<QString>>> m_lastDate;
};

Validator::Format Validator::formatOf(const QString& code)
{
    Format f;
    f.code = code;
    if (code.isEmpty())
        f.kind = Format::None;
    else if (code == u"N")
        f.kind = Format::Number;
    else if (code == u"D")
        f.kind = Format::Date;
    else {
        bool ok = false;
        f.length = code.toInt(&ok);
        f.kind = ok && f.length >= 0 ? Format::Length : Format::Unreadable;
    }
    return f;
}

template <typename Cell>
bool Validator::testCell(int r, int c, const Column& column, const Cell& cell)
{
    const auto t = trimmedCell(cell);
    const bool blank = t.size() == 0;
    m_customFields = m_customFields || (column.custom && !blank);
    if (column.required && blank && !takenFromRowAbove(r, column)) {
        mark(r, c);
        m_general = kRequiredText + u' ';
    }
    if (asText(t) == kFormulaError) {
        mark(r, c);
        m_general = kFormulaText;
    }
    if (column.yesNo && !blank && !readsAsYesOrNo(*column.yesNo, QString(asText(t)))) {
        mark(r, c);
        columnMessage(column.key, QStringLiteral(" column must contain a yes or no value in QuickBooks."));
    }
    const Format& format = column.format;
    switch (format.kind) {
    case Format::None: return true;
    case Format::Unreadable: return false;
    case Format::Number:
        if (!blank && !readsAsNumber(t)) {
            mark(r, c);
            columnMessage(column.key, QStringLiteral(" column must contain a numeric value in QuickBooks."));
        }
        if (m_priceLevel)
            priceLevelAfterNumber(r, c, column.key);
        return true;
    case Format::Date:
        if (!blank)
            testDate(r, c, column.key, asText(t));
        return true;
    case Format::Length: break;
    }
    // Each level of a colon-separated name may use the whole length.
    const bool prefixed = !column.prefix.isEmpty() && !blank;
    const auto size = prefixed ? column.prefix.size() + qsizetype(t.size()) : qsizetype(cell.size());
    if (size > format.length && size > qsizetype(format.length) * (colons(cell) + 1)) {
        mark(r, c);
        columnMessage(column.key, QStringLiteral(" column cannot exceed ") + format.code
                                      + (prefixed ? QStringLiteral(" characters with the reference prefix \"")
                                                        + column.prefix + QStringLiteral("\" put before it.")
                                                  : QStringLiteral(" characters.")));
    }
    if (m_priceLevel)
        priceLevelAfterLength(r, c, column.key);
    return true;
}

template <typename Text>
void Validator::testDate(int r, int c, const QString& key, const Text& t)
{
    // The rows of one transaction mostly give the same date: the last one read is kept.
    if (!m_lastDate || m_lastDate->first != t) {
        const QString text(t);
        const auto d = core::parseDate(text);
        m_lastDate.emplace(text, d ? std::optional<QString>(core::formatDate(*d)) : std::nullopt);
    }
    if (const std::optional<QString>& date = m_lastDate->second) {
        m_g.setText(r, c, *date);
    } else {
        mark(r, c);
        columnMessage(key, QStringLiteral(" column must contain a date value in QuickBooks."));
    }
}

void Validator::priceLevelAfterNumber(int r, int c, const QString& key)
{
    const QString type = core::trim(m_g.cell(r, QStringLiteral("Type")));
    const bool empty = core::trim(m_g.text(r, c)).isEmpty();
    if (key == u"Custom Price" && type == u"PerItem" && empty) {
        mark(r, c);
        columnMessage(key, QStringLiteral(" Custom Price is required for PerItem Price Level Imports."));
    } else if (key == u"Fixed Percentage" && type == u"FixedPercentage" && empty) {
        mark(r, c);
        columnMessage(key, QStringLiteral(" FixedPercentage is required for FixedPercentage Price Level Imports."));
    }
}

void Validator::priceLevelAfterLength(int r, int c, const QString& key)
{
    const QString type = core::trim(m_g.cell(r, QStringLiteral("Type")));
    const QString cell = m_g.text(r, c);
    const bool empty = core::trim(cell).isEmpty();
    if (key == u"Type" && cell != u"FixedPercentage" && cell != u"PerItem") {
        mark(r, c);
        columnMessage(key, QStringLiteral(" can only have value of FixedPercentage or PerItem."));
    } else if (key == u"Item" && type == u"PerItem" && empty) {
        mark(r, c);
        columnMessage(key, QStringLiteral(" Item is required for PerItem Price Level Imports."));
    } else if (key == u"Adjust Relative To" && !empty && type == u"PerItem" && cell != u"StandardPrice"
               && cell != u"CurrentCustomPrice" && cell != u"Cost") {
        mark(r, c);
        columnMessage(key, QStringLiteral(" can only have value of Cost or StandardPrice or CurrentCustomPrice."));
    }
}

void Validator::taxCodes()
{
    const QString edition = m_in.qbxmlVersion.left(2);
    if (edition == u"UK" || edition == u"AU" || !isTaxCodeType(m_in.importType) || m_g.cols() == 0)
        return;
    const int c = m_g.cols() - 1;
    for (int r = 1; r < m_g.rows(); ++r) {
        const QString t = core::trim(m_g.text(r, c));
        if (t.isEmpty())
            continue;
        bool known = false;
        for (const QString& code : m_in.taxCodes)
            known = known || objlib::sameNameKey(code, t);
        if (!known) {
            mark(r, c);
            m_general = kRequiredText;
        }
    }
}

// Every data cell was cleared before it was checked, so a cell is yellow only where it was
// marked; a bold row's cells are bold with it.
void Validator::boldRows()
{
    for (int r = 1; r < m_g.rows(); ++r)
        m_g.setRowBold(r, m_marked[std::size_t(r)]);
}

QString Validator::compose() const
{
    const QString columns = m_columns.mid(1);
    if (!m_general.isEmpty())
        return m_columns.isEmpty() ? m_general : kPreamble + m_general + QStringLiteral("\r\n\r\n") + columns;
    return m_columns.isEmpty() ? QString() : kPreamble + columns;
}

ValidationResult Validator::run()
{
    ValidationResult res;
    m_priceLevel = m_in.importType == u"Price Level List";
    m_keyCol = m_in.groupKey.isEmpty() ? -1 : m_g.colIndex(m_in.groupKey);
    m_marked.assign(std::size_t(std::max(m_g.rows(), 0)), false);
    // A cell is marked only once it has been cleared, so when no data cell has a style yet
    // there is nothing to clear.
    const bool clearCells = m_g.hasStylesAfter(0);
    const std::vector<bool> filled = m_g.filledColumns(1);
    for (int c = 0; c < m_g.cols(); ++c) {
        if (m_in.status)
            m_in.status(QStringLiteral("Validating...Please wait - Processing column %1 of %2").arg(c).arg(m_g.cols() - 1));
        Column column;
        column.key = m_g.colKey(c);
        const QString& key = column.key;
        const QString caption = core::trim(m_g.text(0, c)).left(4);
        column.custom = caption == u"cfc-" || caption == u"cfi-" || caption == u"cfv-" || caption == u"cfe-";
        column.required = m_g.style(0, c).fore == core::kRed;
        column.yesNo = yesNoColumn(key);
        column.header = m_in.headerColumns.contains(key);
        if (key == m_in.referenceKey)
            column.prefix = m_in.referencePrefix;
        const QString code = m_in.lengthCode ? m_in.lengthCode(key) : QString();
        column.format = formatOf(code);
        const Format& format = column.format;
        const bool required = column.required;
        // A blank cell can fail only by being required, unless the column's checks read more.
        const bool blankOnlyRequired = !m_priceLevel && format.kind != Format::Unreadable;
        // A column with no text to test or style to clear, whose blanks may stay blank: no row of it can fail.
        if (blankOnlyRequired && !required && !clearCells && !filled[std::size_t(c)])
            continue;
        // Cells of plain ASCII are tested on the grid's bytes, but for the price level's own tests.
        const bool bytesDo = !m_priceLevel && format.kind != Format::Unreadable;
        for (int r = 1; r < m_g.rows(); ++r) {
            if (clearCells)
                m_g.setStyle(r, c, core::CellStyle{});
            std::string_view bytes;
            const bool ascii = m_g.asciiText(r, c, bytes);
            if (blankOnlyRequired && ascii && bytes.empty()) {
                if (required && !takenFromRowAbove(r, column)) {
                    mark(r, c);
                    m_general = kRequiredText + u' ';
                }
                continue;
            }
            if (bytesDo && ascii) {
                (void)testCell(r, c, column, bytes);
                continue;
            }
            if (!testCell(r, c, column, m_g.text(r, c))) {
                const QString why = QStringLiteral("The field \"%1\" has the length code \"%2\", which is not a number.")
                                        .arg(key, code);
                if (m_in.prompter)
                    m_in.prompter->ask(
                        core::errorReport(QStringLiteral("Error in frmVizad: Function ValidateFG3"), 2, why, 13));
                res.answer = compose();
                if (res.answer.isEmpty())
                    res.answer = why;
                res.firstFailingRow = m_first;
                res.customFields = m_customFields;
                return res;
            }
        }
    }
    taxCodes();
    boldRows();
    res.completed = true;
    res.answer = compose();
    res.firstFailingRow = m_first;
    res.customFields = m_customFields;
    if (!res.answer.isEmpty()) {
        m_g.cursorRow = m_first;
        m_g.cursorCol = 0;
    }
    return res;
}

} // namespace

ValidationResult validateFG3(core::Grid& fg3, const ValidateInput& in)
{
    Validator v(fg3, in);
    return v.run();
}

QHash<QString, QString> lengthCodesByKey(const core::Grid& fg2, const QStringList& fieldList)
{
    QHash<QString, QString> out;
    for (int p = 1; p < fg2.rows(); ++p) {
        const QString key = p - 1 < fieldList.size() ? fieldCaption(fieldList.at(p - 1)) : core::trim(fg2.text(p, 0));
        out.insert(key, fg2.text(p, 3));
    }
    return out;
}

QStringList markedCells(const core::Grid& fg3, qsizetype named)
{
    // A long cell (a whole note) is named by its start and its length, one short line each.
    constexpr qsizetype kQuoted = 60;
    QStringList out;
    const std::vector<std::pair<int, int>> marked = fg3.cellsWithBack(core::kYellow);
    for (const auto& [r, c] : marked) {
        if (out.size() == named) {
            out.append(QStringLiteral("... and %1 more marked cells, each named in the log of the rows")
                           .arg(qsizetype(marked.size()) - named));
            break;
        }
        const QString cell = core::TxnLog::logCell(fg3.text(0, c), fg3.text(r, c));
        QString quoted = QStringLiteral("Row %1, %2: \"").arg(r).arg(fg3.text(0, c));
        if (cell.size() <= kQuoted) {
            quoted += cell + u'"';
        } else {
            const qsizetype cut = cell.at(kQuoted - 1).isHighSurrogate() ? kQuoted - 1 : kQuoted;
            quoted += cell.left(cut) + QStringLiteral("...\" (%1 characters)").arg(fg3.text(r, c).size());
        }
        // A name the merge took out leaves the cell empty: what the file gave is in its refusal.
        if (const QString why = fg3.cellRefused(r, c); !why.isEmpty() && cell.isEmpty())
            quoted += QStringLiteral(" (") + why + u')';
        out.append(quoted);
    }
    return out;
}

} // namespace hvn::mapped
