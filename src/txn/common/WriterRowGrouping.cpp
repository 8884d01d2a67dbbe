// The rule of grouped rows at work in the frame (the rule itself is RowGrouping.h; nothing here is
// about item groups): the header columns a transaction's first row gives are noted as its party and
// header steps read them; a later row leaving one blank reads the first row's, and one giving
// another value is refused or not used.
#include "txn/common/RowGrouping.h"
#include "txn/common/ImpliedValues.h"
#include "txn/common/SalesHeader.h"
#include "txn/common/WriterFrame.h"
#include "txn/common/WriterPassParts.h"

#include "core/Text.h"
#include "objlib/AppObject.h"

#include <QStringList>

#include <limits>
#include <string_view>

namespace hvn::txn {

namespace {

// A column the writer reads on every row for itself, never a header column.
constexpr quint32 kOwnRowColumn = std::numeric_limits<quint32>::max();

} // namespace

QStringList namedHeaderColumns(const WriterSpec& s)
{
    QStringList out = s.moreHeaderColumns;
    if (!s.partyCaption.isEmpty())
        out << s.partyCaption;
    for (const HeaderStep& step : s.headerSteps)
        if (step.caption)
            out << step.caption.toString();
    out.removeDuplicates();
    return out;
}

void WriterPass::startHeader(int i)
{
    ++m_headerSerial;
    if (m_headerSerial == kOwnRowColumn || m_headerSerial == 0) {
        std::fill(m_headerOf.begin(), m_headerOf.end(), 0);
        m_headerSerial = 1;
    }
    m_headerCols.clear();
    if (m_headerOf.size() < std::size_t(m_env.fg3.cols()))
        m_headerOf.resize(std::size_t(m_env.fg3.cols()), 0);
    for (const WriterSpec* s : {&m_spec, &kindOfRow(i)})
        for (const int col : rowOwnColumns(*s))
            m_headerOf[std::size_t(col)] = kOwnRowColumn;
    m_headerRow = i;
}

const std::vector<int>& WriterPass::rowOwnColumns(const WriterSpec& kind)
{
    for (const auto& [spec, cols] : m_rowOwnColumns)
        if (spec == &kind)
            return cols;
    // A column the kind's header table names is its header's, whatever else reads it.
    const QStringList named = namedHeaderColumns(kind);
    std::vector<int> cols;
    for (int col = 0; col < m_env.fg3.cols(); ++col) {
        const QString caption = m_env.fg3.colKey(col);
        if ((lineColumn(caption) && !named.contains(caption)) || kind.ownRowColumns.contains(caption))
            cols.push_back(col);
    }
    m_rowOwnColumns.emplace_back(&kind, std::move(cols));
    return m_rowOwnColumns.back().second;
}

void WriterPass::noteHeaderColumn(int col) const
{
    if (std::size_t(col) >= m_headerOf.size())
        m_headerOf.resize(std::size_t(col) + 1, 0);
    quint32& of = m_headerOf[std::size_t(col)];
    if (of == m_headerSerial || of == kOwnRowColumn)
        return;
    of = m_headerSerial;
    m_headerCols.push_back(col);
}

bool WriterPass::isHeaderColumn(int col) const
{
    return std::size_t(col) < m_headerOf.size() && m_headerOf[std::size_t(col)] == m_headerSerial;
}

bool WriterPass::inheritsAt(int row, int col) const
{
    if (!m_pending || row <= m_pending->first || row > m_pending->last || !isHeaderColumn(col))
        return false;
    if (std::string_view bytes; m_env.fg3.asciiText(row, col, bytes))
        return core::trim(bytes).empty();
    return m_env.fg3.trimmedText(row, col).isEmpty();
}

QString WriterPass::headerValue(int, int col) const
{
    return m_env.fg3.trimmedText(m_pending->first, col);
}

std::optional<WriterPass::Failure> WriterPass::checkHeader(int i)
{
    const int first = m_pending->first;
    const core::Grid& grid = m_env.fg3;
    QStringList kept;
    // The payee is part of the grouping key: rows of another payee are another transaction.
    const int partyCol = grid.colIndex(m_pending->kind->partyCaption.isEmpty() ? m_spec.partyCaption
                                                                               : m_pending->kind->partyCaption);
    // Most later rows leave the cell blank or repeat it: told on the bytes of plain ASCII, the
    // later row read once rather than once a header column.
    m_laterCells.resize(std::size_t(grid.cols()));
    const bool laterAscii = grid.asciiCells(i, m_laterCells);
    for (const int col : m_headerCols) {
        if (col == partyCol)
            continue;
        if (laterAscii && std::size_t(col) < m_laterCells.size()) {
            if (m_laterCells[std::size_t(col)].empty())
                continue;
            const std::string_view later8 = core::trim(m_laterCells[std::size_t(col)]);
            if (std::string_view first8;
                later8.empty() || (grid.asciiText(first, col, first8) && core::trim(first8) == later8))
                continue;
        }
        const QString later = grid.trimmedText(i, col);
        if (later.isEmpty())
            continue;
        const QString caption = grid.colKey(col);
        // Another grouping reference is another transaction; whatever else names it refuses.
        const GroupedRowColumn kind = caption == m_pending->kind->keyCaption ? GroupedRowColumn::Refuses
                                                                             : headerColumn(caption);
        int givenRow = first;
        QString given = grid.trimmedText(first, col);
        QString whence, named = later;
        if (given.isEmpty())
            if (std::optional<ImpliedValue> implied = impliedHeaderValue(lists(), caption, m_pending->draft.record(),
                                                                         later)) {
                given = std::move(implied->value);
                whence = std::move(implied->whence);
                named = std::move(implied->later);
            }
        // A reference given on a later row only: the first row that gives it sets it.
        for (int r = first + 1; kind == GroupedRowColumn::FirstGiven && given.isEmpty() && r < i; ++r)
            if (QString t = grid.trimmedText(r, col); !t.isEmpty()) {
                given = std::move(t);
                givenRow = r;
            }
        if ((kind == GroupedRowColumn::FirstGiven && given.isEmpty()) || sameHeaderValue(given, named))
            continue;
        const HeaderClash clash{caption, given, later, kind != GroupedRowColumn::Kept, whence};
        if (clash.refuses) {
            Failure f = rowFailure(i, StepHeaderClash, headerClashText(clash, givenRow, i));
            f.first = first;
            return f;
        }
        kept << headerKeptText(clash, first, i);
    }
    if (!kept.isEmpty())
        noteRow(i, kept.join(QStringLiteral("; ")));
    return std::nullopt;
}

} // namespace hvn::txn
