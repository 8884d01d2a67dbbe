#include "mapped/Merge.h"
#include "mapping/FieldLengths.h"

#include "core/Numbers.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "mapped/Formula.h"
#include "mapped/Lookups.h"
#include "settings/Options.h"
#include "core/TxnLog.h"


#include <algorithm>
#include <optional>
#include <vector>

namespace hvn::mapped {
namespace {

enum class SourceKind { Column, Static, Formula };

struct MapEntry {
    QString key;     // fg3 column key
    QString caption; // fg2 caption without carriage returns
    SourceKind kind = SourceKind::Column;
    int column = 0;     // fg1 column
    QString text;       // fixed value or formula (after "=")
    int maxLength = -1; // -1: no length
    int fg3Col = -1;
    bool lookedUp = false; // a cross-reference lookup applies to the field
    bool transactionDate = false;
};

// Rows of plain ASCII whose fields take the file's cells as they are (no lookup, no formula,
// nothing cut) go from the file grid's bytes to the mapped grid's without a QString of a cell.
class AsciiRows {
public:
    // Whether the map lets any row go this way.
    static bool apply(const std::vector<MapEntry>& map)
    {
        return std::all_of(map.begin(), map.end(), [](const MapEntry& e) {
            return !e.lookedUp && e.kind != SourceKind::Formula && (e.kind != SourceKind::Static || isAscii(e.text));
        });
    }

    explicit AsciiRows(const std::vector<MapEntry>& map) : m_map(map)
    {
        for (const MapEntry& e : map) {
            m_static.push_back(e.kind == SourceKind::Static ? e.text.toLatin1() : QByteArray());
            m_width = std::max(m_width, std::size_t(std::max(e.fg3Col + 1, 0)));
        }
    }

    // Row i merged; false, and nothing done, when the row must take the general road.
    bool merge(const core::Grid& fg1, core::Grid& fg3, int i, bool truncate)
    {
        m_file.resize(std::size_t(fg1.cols()));
        if (!fg1.asciiCells(i, m_file))
            return false;
        // The columns past the last one a field fills stay empty.
        m_out.assign(std::min(m_width, std::size_t(fg3.cols())), std::string_view());
        bool filled = false;
        for (std::size_t k = 0; k < m_map.size(); ++k) {
            const MapEntry& e = m_map[k];
            std::string_view value;
            if (e.kind == SourceKind::Column) {
                value = std::size_t(e.column) < m_file.size() ? core::trim(m_file[std::size_t(e.column)])
                                                              : std::string_view();
                if (value.empty())
                    continue;
                if (e.transactionDate && !dateOf(value))
                    return false;
            } else {
                value = std::string_view(m_static[k].constData(), std::size_t(m_static[k].size()));
            }
            if (e.fg3Col < 0 || std::size_t(e.fg3Col) >= m_out.size())
                continue;
            if (truncate && e.maxLength >= 0 && value.size() > std::size_t(e.maxLength))
                return false;
            filled = true;
            m_out[std::size_t(e.fg3Col)] = value;
        }
        if (!filled)
            return true;
        if (fg3.rows() < i + 1)
            fg3.setRows(i + 1);
        fg3.setRowUtf8(i, m_out);
        return true;
    }

private:
    static bool isAscii(const QString& s)
    {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c.unicode() < 0x80; });
    }
    // The standard form of a date cell, in place; false when it is not ASCII.
    bool dateOf(std::string_view& value)
    {
        // The rows of one transaction mostly give the same date.
        if (value != m_lastDate) {
            const QString normal = normaliseTransactionDate(QString::fromLatin1(value.data(), qsizetype(value.size())));
            if (!isAscii(normal))
                return false;
            m_lastDate.assign(value);
            m_lastNormal = normal.toStdString();
        }
        value = m_lastNormal;
        return true;
    }

    const std::vector<MapEntry>& m_map;
    std::vector<QByteArray> m_static;
    std::vector<std::string_view> m_file;
    std::vector<std::string_view> m_out;
    std::size_t m_width = 0;
    std::string m_lastDate;
    std::string m_lastNormal;
};

struct MergeFailure {
    int line;
    QString description;
};

QString noCrLf(QString s)
{
    return s.remove(QStringLiteral("\r\n"));
}

// "", "N" and "D" carry no length (-1); anything else must be a whole number. False: neither.
bool lengthOf(const QString& code, int& maxLength)
{
    maxLength = -1;
    if (code.isEmpty() || code == u"N" || code == u"D")
        return true;
    bool ok = false;
    const int n = code.toInt(&ok);
    if (!ok || n < 0)
        return false;
    maxLength = n;
    return true;
}

// fg1 column of a bound name: the drop-down entry equal to it (entry k is fg1 column k).
int boundColumn(const core::Grid& fg2, int row)
{
    const QString cell = fg2.text(row, 1);
    if (core::trim(cell).isEmpty() || cell.startsWith(u'\r'))
        return -1;
    const QString name = noCrLf(cell);
    const QStringList entries = fg2.colComboList(1);
    for (int k = 1; k < entries.size(); ++k)
        if (entries.at(k) == name)
            return k;
    return -1;
}

std::vector<MapEntry> buildMap(const MergeRun& run, std::optional<MergeFailure>& failure)
{
    std::vector<MapEntry> map;
    const QStringList& fields = run.layout.fieldList;
    for (int p = 1; p < run.fg2.rows(); ++p) {
        MapEntry e;
        e.caption = QString(run.fg2.text(p, 0)).remove(u'\r');
        e.key = p - 1 < fields.size() ? fieldCaption(fields.at(p - 1)) : core::trim(e.caption);
        const int col = boundColumn(run.fg2, p);
        const QString value = run.fg2.text(p, 2);
        if (col >= 1) {
            e.kind = SourceKind::Column;
            e.column = col;
        } else if (core::trim(run.fg2.text(p, 1)).isEmpty() && !core::trim(value).isEmpty()) {
            e.kind = value.startsWith(u'=') ? SourceKind::Formula : SourceKind::Static;
            e.text = e.kind == SourceKind::Formula ? noCrLf(value.mid(1)) : noCrLf(value);
        } else {
            continue;
        }
        const bool lengthRead = lengthOf(run.fg2.text(p, 3), e.maxLength);
        e.fg3Col = run.fg3.colIndex(e.key);
        if (!lengthRead || e.fg3Col < 0) {
            failure = MergeFailure{
                5,
                !lengthRead
                    ? QStringLiteral("Length code \"%1\" of the field \"%2\" is not a number").arg(run.fg2.text(p, 3), e.key)
                    : QStringLiteral("No column of the mapped grid is keyed \"%1\"").arg(e.key)};
            return {};
        }
        map.push_back(std::move(e));
    }
    return map;
}

// A reference, word or code is never cut into another one: it is left whole and its row
// refused, naming the field and its length.
QString truncated(const QString& v, const MapEntry& e, bool truncate, QString& refused)
{
    if (!truncate || e.maxLength < 0 || v.size() <= e.maxLength)
        return v;
    if (!mapping::holdsWordOrCode(e.key) && !mapping::holdsReference(e.key))
        return v.left(e.maxLength);
    refused = QStringLiteral("%1 \"%2\" cannot be cut: the %1 column cannot exceed %3 characters.")
                  .arg(e.key, v)
                  .arg(e.maxLength);
    return v;
}

// The map of the run, sorted by file column, each field marked for lookup and date, with the
// company lists loaded; none when the map is refused (said to the user).
std::optional<std::vector<MapEntry>> prepareMap(MergeRun& run, CrossReference& xref)
{
    setupFG3(run.fg3, run.layout);
    run.log.clear();
    std::optional<MergeFailure> failure;
    std::vector<MapEntry> map = buildMap(run, failure);
    if (failure) {
        if (run.prompter)
            run.prompter->ask(core::errorReport(QStringLiteral("Error in frmVizad: Function Populate_FG3"), failure->line,
                                                failure->description, 13));
        return std::nullopt;
    }
    // Rows are visited file column by file column, so lookups and missing lines come in that order.
    std::stable_sort(map.begin(), map.end(), [](const MapEntry& a, const MapEntry& b) {
        return (a.kind == SourceKind::Column ? a.column : 0) < (b.kind == SourceKind::Column ? b.column : 0);
    });

    xref.setStatusSink(run.status);
    xref.loadTables(run.layout.importType, run.smallQuery);
    run.log.clear(); // the loaders' leftovers never reach the report
    for (MapEntry& e : map) {
        // A fixed value is the user's own word, but "Do not add new ..." is too: what it names
        // must be on file as a cell's name must.
        e.lookedUp = e.kind == SourceKind::Column ? xref.looksUp(e.key)
                                                  : e.kind == SourceKind::Static && xref.guardsNewNames(e.key);
        e.transactionDate = e.caption == u"Transaction Date";
    }
    return map;
}

// Rows that take the general road: each cell as text, through dates, lookups, formulas and
// cutting to length. A row is filled in one go: its cells, then the whole texts of the cells
// cut to fit, then the refusals.
class TextRows {
public:
    TextRows(const std::vector<MapEntry>& map, CrossReference& xref, bool truncate)
        : m_map(map), m_xref(xref), m_truncate(truncate)
    {
    }

    void merge(const core::Grid& fg1, core::Grid& fg3, int i)
    {
        // Only the cells the last row filled are emptied again.
        if (m_texts.size() != fg3.cols())
            m_texts.fill(QString(), fg3.cols());
        for (const int col : m_filledCols)
            m_texts[col] = QString();
        m_filledCols.clear();
        m_wholes.clear();
        m_refusals.clear();
        bool filled = false;
        for (const MapEntry& e : m_map) {
            QString value;
            if (!valueOf(e, fg1, i, value))
                continue;
            if (e.fg3Col < 0 || e.fg3Col >= m_texts.size())
                continue;
            filled = true;
            m_filledCols.push_back(e.fg3Col);
            forgetWhole(e.fg3Col);
            // The marker is tested before cutting, so a short field still shows it whole.
            if (e.kind == SourceKind::Formula && value.contains(kFormulaError)) {
                m_texts[e.fg3Col] = kFormulaError;
                continue;
            }
            QString refused;
            m_texts[e.fg3Col] = truncated(value, e, m_truncate, refused);
            if (!refused.isEmpty())
                m_refusals.emplace_back(e.fg3Col, refused);
            // Rows are grouped on what the file gave, not on what fits the field.
            if (m_texts[e.fg3Col] != value)
                m_wholes.emplace_back(e.fg3Col, value);
        }
        if (!filled)
            return;
        if (fg3.rows() < i + 1)
            fg3.setRows(i + 1);
        fg3.setRowTexts(i, m_texts);
        for (const auto& [col, whole] : m_wholes)
            fg3.setWholeText(i, col, whole);
        for (const auto& [col, why] : m_refusals)
            fg3.setRefused(i, col, why);
    }

private:
    // The field's value in row i, a lookup's miss kept as a refusal; false: an empty cell, which
    // fills nothing.
    bool valueOf(const MapEntry& e, const core::Grid& fg1, int i, QString& value)
    {
        if (e.kind == SourceKind::Column) {
            value = fg1.trimmedText(i, e.column);
            if (value.isEmpty())
                return false;
            if (e.transactionDate) {
                // The rows of one transaction mostly give the same date.
                if (value != m_lastDate.first)
                    m_lastDate = {value, normaliseTransactionDate(value)};
                value = m_lastDate.second;
            }
            if (e.lookedUp) {
                const QString given = value;
                QString missed;
                value = m_xref.lookup(e.key, value, &missed);
                // The writers must not go on without what the cell named.
                if (!missed.isEmpty())
                    m_refusals.emplace_back(e.fg3Col, QStringLiteral("%1 \"%2\": %3").arg(e.key, given, missed));
            }
        } else if (e.kind == SourceKind::Static) {
            value = e.text;
            if (e.lookedUp && !core::trim(value).isEmpty()) {
                QString missed;
                value = m_xref.lookup(e.key, core::trim(value), &missed, true);
                if (!missed.isEmpty())
                    m_refusals.emplace_back(e.fg3Col,
                                            QStringLiteral("%1 \"%2\": %3").arg(e.key, core::trim(e.text), missed));
            }
        } else {
            value = evaluateFormula(e.text, fg1, i);
        }
        return true;
    }

    void forgetWhole(int col)
    {
        std::erase_if(m_wholes, [col](const auto& w) { return w.first == col; });
    }

    const std::vector<MapEntry>& m_map;
    CrossReference& m_xref;
    const bool m_truncate;
    QStringList m_texts;
    std::vector<int> m_filledCols;
    std::vector<std::pair<int, QString>> m_wholes;
    std::vector<std::pair<int, QString>> m_refusals;
    std::pair<QString, QString> m_lastDate; // the last date cell read and its standard form
};

// Every file row into fg3: the ASCII road where the map and the row allow it, else the text one.
void mergeRows(MergeRun& run, const std::vector<MapEntry>& map, CrossReference& xref)
{
    const bool truncate = run.options.chkTruncate.checked;
    const int n = run.fg1.rows() - 1;
    const int m = run.fg1.cols() - 1;
    std::optional<AsciiRows> ascii;
    if (AsciiRows::apply(map))
        ascii.emplace(map);
    TextRows text(map, xref, truncate);
    const QString progress = QStringLiteral("Matching fields...Please wait - Processing ");
    QString line;
    // fg3 grows a row at a time: room for all of them at once, not in doublings past the count.
    if (m >= 1)
        run.fg3.reserveRows(n + 1);
    for (int i = 1; i <= n && m >= 1; ++i) {
        if (run.status) {
            core::progressText(line, progress, i, n);
            run.status(line);
        }
        if (ascii && ascii->merge(run.fg1, run.fg3, i, truncate))
            continue;
        text.merge(run.fg1, run.fg3, i);
    }
}

} // namespace

QString normaliseTransactionDate(const QString& value)
{
    if (const auto d = core::parseDate(value))
        return core::formatDate(*d);
    // Then the text before a blank (a time after the date), then before a "T" (ISO 8601).
    QString cut = value;
    if (const qsizetype blank = cut.indexOf(u' '); blank >= 0)
        cut = cut.left(blank);
    if (const auto d = core::parseDate(cut))
        return core::formatDate(*d);
    if (const qsizetype t = cut.indexOf(u'T'); t >= 0)
        if (const auto d = core::parseDate(cut.left(t)))
            return core::formatDate(*d);
    return value;
}

MergeResult populateFG3(MergeRun& run)
{
    MergeResult result;
    result.exceptionsCaption = QStringLiteral("Lists Missing in QuickBooks");
    CrossReference xref(run.options, run.lookups, run.log);
    const std::optional<std::vector<MapEntry>> map = prepareMap(run, xref);
    if (!map)
        return result;
    mergeRows(run, *map, xref);
    result.ok = true;
    result.exceptionsOccurred = xref.exceptionsOccurred();
    return result;
}

} // namespace hvn::mapped
