// The rule of grouped rows at work in the frame (the rule itself is RowGrouping.h; nothing here is
// about item groups): the header columns a kind declares (HeaderColumns.cpp) are its first row's;
// a later row leaving one blank reads the first row's, and one giving another value is refused or
// not used.
#include "txn/common/RowGrouping.h"
#include "txn/common/ImpliedValues.h"
#include "txn/common/SalesHeader.h"
#include "txn/common/WriterFrame.h"
#include "txn/common/WriterPassParts.h"

#include "core/Text.h"
#include "objlib/AppObject.h"

#include <QStringList>

#include <algorithm>
#include <string_view>

namespace hvn::txn {

void WriterPass::startHeader(int i)
{
    m_header = &headerLayout(kindOfRow(i));
    m_notReadHere.clear();
}

void WriterPass::notReadHere(core::Literal16 caption)
{
    if (const int col = column(caption); col >= 0)
        m_notReadHere.push_back(col);
}

const WriterPass::HeaderLayout& WriterPass::headerLayout(const WriterSpec& kind)
{
    for (const auto& [spec, layout] : m_headerLayouts)
        if (spec == &kind)
            return *layout;
    auto owned = std::make_unique<HeaderLayout>();
    HeaderLayout& layout = *owned;
    layout.header.assign(std::size_t(std::max(m_env.fg3.cols(), 0)), false);
    // A writer of several kinds groups on its own key and party whatever the kind's table says.
    std::vector<HeaderColumn> columns = headerColumns(kind);
    if (&kind != &m_spec)
        for (const HeaderColumn& own : headerColumns(m_spec))
            if (own.kind == GroupedRowColumn::Key || own.kind == GroupedRowColumn::Party)
                columns.push_back(own);
    for (const HeaderColumn& c : columns) {
        const int col = m_env.fg3.colIndex(c.caption);
        if (col < 0 || layout.header[std::size_t(col)] || !applies(c.when, *this))
            continue;
        layout.header[std::size_t(col)] = true;
        layout.cols.push_back(col);
        layout.kinds.push_back(c.kind);
    }
    m_headerLayouts.emplace_back(&kind, std::move(owned));
    return layout;
}

bool WriterPass::isHeaderColumn(int col) const
{
    return m_header && std::size_t(col) < m_header->header.size() && m_header->header[std::size_t(col)]
        && std::find(m_notReadHere.begin(), m_notReadHere.end(), col) == m_notReadHere.end();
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
    // A kind declares many more header columns than a file fills: a column no row fills is blank
    // on this row too, and the row is not read for it.
    if (const std::uint64_t generation = grid.filledGeneration(); m_header->filledGeneration != generation) {
        m_header->filled.clear();
        for (std::size_t h = 0; h < m_header->cols.size(); ++h)
            if (grid.dataMayHoldText(m_header->cols[h]))
                m_header->filled.push_back(h);
        m_header->filledGeneration = generation;
    }
    for (const std::size_t h : m_header->filled) {
        const int col = m_header->cols[h];
        const GroupedRowColumn kind = m_header->kinds[h];
        if (col == partyCol || kind == GroupedRowColumn::Party || (!m_notReadHere.empty() && !isHeaderColumn(col)))
            continue;
        // Most later rows leave the cell blank or repeat it: told on the bytes of plain ASCII.
        if (std::string_view later8; grid.asciiText(i, col, later8)) {
            later8 = core::trim(later8);
            if (std::string_view first8;
                later8.empty() || (grid.asciiText(first, col, first8) && core::trim(first8) == later8))
                continue;
        }
        const QString later = grid.trimmedText(i, col);
        if (later.isEmpty())
            continue;
        const QString caption = grid.colKey(col);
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
        // Another grouping reference is another transaction; whatever else names it refuses.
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
