/*
 * Builds the empty grid, tidies and numbers loaded records, and deletes the ones a user selects.
 * Both ways of removing rows end in renumberRecords, so column 0 counts up without gaps
 * afterwards. The hidden flag that hideEmptyHeaderRow sets on a lone blank row 0 is what
 * fileGridHasData later reads to call the grid empty.
 */
#include "sources/common/FileGrid.h"

#include "core/Text.h"

#include <charconv>
#include <string_view>

namespace hvn::sources {

core::Grid emptyFileGrid()
{
    core::Grid g(1, 1);
    g.setFixedRows(1);
    g.setFixedCols(1);
    return g;
}

void renumberRecords(core::Grid& fg1)
{
    for (int r = 1; r < fg1.rows(); ++r) {
        // Most rows hold their number already (a loader numbered them): no text is made for them.
        char digits[16];
        // Ten digits are the longest an int row can need, so the 16 bytes suffice and to_chars
        // cannot fail; it writes no terminator, hence the explicit length.
        const auto n = std::size_t(std::to_chars(digits, digits + sizeof digits, r).ptr - digits);
        if (std::string_view cell; fg1.asciiText(r, 0, cell) && cell == std::string_view(digits, n))
            continue;
        fg1.setText(r, 0, QString::number(r));
    }
}

void RemoveBlankRows(core::Grid& fg1)
{
    std::vector<int> blank;
    for (int r = 0; r < fg1.rows(); ++r) {
        bool empty = true;
        // Starts at column 1 because the record number in column 0 would make a blank record look
        // filled.
        for (int c = fg1.nextFilled(r, 1); c < fg1.cols() && empty; c = fg1.nextFilled(r, c + 1)) {
            std::string_view bytes;
            empty = fg1.asciiText(r, c, bytes) ? core::trim(bytes).empty() : core::trim(fg1.text(r, c)).isEmpty();
        }
        if (empty)
            blank.push_back(r);
    }
    // Rows are collected first and removed in one call, as removing inside the loop would shift
    // the indices still to be visited.
    fg1.removeRows(std::move(blank));
    renumberRecords(fg1);
}

void setColumnKeys(core::Grid& fg1)
{
    for (int c = 0; c < fg1.cols(); ++c)
        fg1.setColKey(c, core::trim(fg1.text(0, c)));
}

void hideEmptyHeaderRow(core::Grid& fg1)
{
    if (fg1.rows() == 1 && core::trim(fg1.text(0, 0)).isEmpty())
        fg1.setRowHidden(0, true);
}

bool fileGridHasData(const core::Grid& fg1)
{
    if (fg1.cols() == 0 || fg1.rows() == 0)
        return false;
    return !(fg1.rows() == 1 && fg1.rowHidden(0));
}

bool cmdDeleteRows_Click(core::Grid& fg1, const SourceContext& ctx)
{
    const std::vector<int> selected = fg1.selectedRows();
    // Only the first entry is compared with 0, which relies on the selection being in ascending
    // order.
    if (selected.empty() || selected.front() == 0) {
        ctx.prompter.tell(QStringLiteral("No rows selected. Click on a row to select it. You can use the Ctrl key to "
                                         "select and unselect multiple rows."),
                          QString(), core::Icon::Information);
        return false;
    }
    ctx.setStatus(QStringLiteral("Deleting Rows..."));
    fg1.removeRows(selected);
    renumberRecords(fg1);
    ctx.setStatus(QStringLiteral("Idle"));
    return true;
}

} // namespace hvn::sources
