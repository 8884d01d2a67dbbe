// The cells the steps read: a caption made at run time looked up by its text, a literal's
// column found once a pass by its address.
#include "txn/common/WriterFrame.h"

#include "core/Numbers.h"
#include "core/Text.h"

#include <cstdint>

namespace hvn::txn {

QString WriterPass::cell(int row, const QString& caption) const
{
    return cellAt(row, m_env.fg3.colIndex(caption));
}

int WriterPass::column(core::Literal16 literal) const
{
    // Found by the literal's address, without reading the text again: a literal's address
    // stands for the same text all run long (the type takes nothing else). The address's
    // bits mixed by Fibonacci hashing, the top eight pick one of 256 pairs of slots; of two
    // captions of one pair, the one asked for last is kept in front.
    static_assert(sizeof(m_columnSlots) / sizeof(ColumnSlot) == 512);
    const char16_t* const caption = literal.data();
    const auto at = reinterpret_cast<std::uintptr_t>(caption);
    ColumnSlot* const pair = &m_columnSlots[std::size_t((at * 0x9E3779B97F4A7C15ull) >> 56) * 2];
    if (pair[0].caption == caption)
        return pair[0].col;
    if (pair[1].caption == caption)
        return pair[1].col;
    // Out of line, so that an answer from its slot costs no more than the test above.
    const auto known = [ this, literal ]() __attribute__((noinline))
    {
        const auto [it, added] = m_columns.try_emplace(literal.data());
        if (added)
            it->second = m_env.fg3.colIndex(literal.toString());
        return it->second;
    };
    pair[1] = pair[0];
    pair[0] = ColumnSlot{caption, known()};
    return pair[0].col;
}

QString WriterPass::cellAt(int row, int col) const
{
    // Most columns of fg3 are fields no row fills: blank on every row, the header's too, and so
    // no header column a later row could differ in.
    if (col < 0 || !m_env.fg3.dataMayHoldText(col))
        return QString();
    if (inheritsAt(row, col))
        return headerValue(row, col);
    return m_env.fg3.trimmedText(row, col);
}

std::optional<double> WriterPass::number(int row, core::Literal16 caption, bool& blank) const
{
    const int col = column(caption);
    if (col >= 0 && inheritsAt(row, col)) {
        const QString text = cellAt(row, col);
        blank = text.isEmpty();
        return blank ? std::nullopt : core::parseNumber(text);
    }
    // A cell of plain ASCII is read on its bytes.
    if (std::string_view bytes; col >= 0 && m_env.fg3.asciiText(row, col, bytes)) {
        bytes = core::trim(bytes);
        blank = bytes.empty();
        return blank ? std::nullopt : core::parseAsciiNumber(bytes);
    }
    const QString text = cellAt(row, col);
    blank = text.isEmpty();
    return blank ? std::nullopt : core::parseNumber(text);
}

} // namespace hvn::txn
