/*
 * Keeps an editable copy of a grid, so edits reach the original only through saveInto. The copy is
 * built in steps: emptyLike gives the shape, copyTexts the cells and, for the mapped grid,
 * copyMarks the formatting. The source noted at creation later decides the caption, the
 * renumbering after a deletion and whether header colours go back. The remaining functions work
 * out the window's size and keep its placement in the settings, in twips.
 */
#include "mapped/GridZoom.h"

#include "core/Numbers.h"
#include "core/Prompter.h"
#include "settings/SettingsStore.h"

#include <cmath>
#include <limits>

namespace hvn::mapped {
namespace {

const QString kLoadTitle = QStringLiteral("Error in frmGridZoom: Sub Form_Load");

// The shape of a grid without its cells: counts, fixed rows and columns, keys and drop-downs.
core::Grid emptyLike(const core::Grid& g, int rows)
{
    // Rows are passed separately because the copy may have lost some by the time it is saved; the
    // columns follow g.
    core::Grid out(rows, g.cols());
    out.setFixedRows(g.fixedRows());
    out.setFixedCols(g.fixedCols());
    for (int c = 0; c < g.cols(); ++c) {
        out.setColKey(c, g.colKey(c));
        out.setColComboList(c, g.colComboList(c));
    }
    return out;
}

void copyTexts(const core::Grid& from, core::Grid& to)
{
    for (int r = 0; r < from.rows(); ++r)
        to.setRowTexts(r, from.rowTexts(r));
}

// The header's text colours, then each cell's background and bold (rows marked bold whole too).
void copyMarks(const core::Grid& from, core::Grid& to, bool headerColours)
{
    for (int r = 0; r < from.rows(); ++r) {
        to.setRowBold(r, from.rowBold(r));
        for (int c = 0; c < from.cols(); ++c) {
            const core::CellStyle s = from.style(r, c);
            // Starts from the target's own style, so whatever is not copied here stays as it was.
            core::CellStyle t = to.style(r, c);
            t.back = s.back;
            t.bold = s.bold;
            if (r == 0 && headerColours)
                t.fore = s.fore;
            to.setStyle(r, c, t);
        }
    }
}

// Reads one stored number; reports and gives nothing when the text is not one.
std::optional<int> storedNumber(const settings::SettingsStore& store, const QString& key, core::Prompter& prompter)
{
    const std::optional<double> n = core::parseNumber(store.read(kGridZoomSection, key), core::Regional::plain());
    if (!n) {
        prompter.ask(core::errorReport(kLoadTitle, 2, QStringLiteral("Type mismatch"), 13));
        return std::nullopt;
    }
    // Tested before the conversion, as an int could not hold a value such as 3000000000.
    if (std::fabs(*n) > double(std::numeric_limits<int>::max())) {
        prompter.ask(core::errorReport(kLoadTitle, 2, QStringLiteral("Overflow"), 6));
        return std::nullopt;
    }
    // Fractions are rounded, halves away from zero: 2.5 becomes 3.
    return int(std::lround(*n));
}

} // namespace

GridZoom GridZoom::ofFileGrid(const core::Grid& fg1)
{
    GridZoom z(ZoomSource::FileGrid);
    z.m_fg = emptyLike(fg1, fg1.rows());
    copyTexts(fg1, z.m_fg);
    return z;
}

GridZoom GridZoom::ofMappedGrid(const core::Grid& fg3)
{
    GridZoom z(ZoomSource::MappedGrid);
    z.m_fg = emptyLike(fg3, fg3.rows());
    copyTexts(fg3, z.m_fg);
    copyMarks(fg3, z.m_fg, true);
    return z;
}

QString GridZoom::gridCaption() const
{
    return m_source == ZoomSource::MappedGrid ? QStringLiteral("Import file fields mapped to QuickBooks fields")
                                              : QStringLiteral("File Contents");
}

bool GridZoom::deleteSelectedRows(core::Prompter& prompter, const ZoomHooks& hooks)
{
    std::vector<int> rows;
    // Selected fixed rows are dropped here, so the header cannot be deleted; a selection of
    // nothing else counts as none.
    for (const int r : m_fg.selectedRows())
        if (r >= m_fg.fixedRows())
            rows.push_back(r);
    if (rows.empty()) {
        prompter.tell(kNoRowsSelected, QString(), core::Icon::Information);
        return false;
    }
    hooks.setBusy(true);
    hooks.setStatus(QStringLiteral("Deleting Rows..."));
    m_fg.removeRows(std::move(rows));
    // Column 0 of a file grid holds the row number, so it is written anew: after row 2 of 4 goes,
    // rows 1, 3 and 4 become 1, 2 and 3.
    if (tag() != u"fg3")
        for (int r = 1; r < m_fg.rows(); ++r)
            m_fg.setText(r, 0, QString::number(r));
    hooks.setBusy(false);
    hooks.setStatus(QStringLiteral("Idle"));
    return true;
}

void GridZoom::saveInto(core::Grid& target) const
{
    // Keys and drop-downs come from the target, texts and row count from the copy, so both need
    // the same columns.
    core::Grid next = emptyLike(target, m_fg.rows());
    const bool mapped = m_source == ZoomSource::MappedGrid;
    for (int r = 0; r < m_fg.rows(); ++r)
        for (int c = 0; c < m_fg.cols(); ++c)
            next.setText(r, c, m_fg.text(r, c));
    copyMarks(m_fg, next, mapped);
    target = std::move(next);
}

int pixelsToTwips(int pixels, double dotsPerInch)
{
    // An inch has 1440 twips; an unknown resolution counts as 96 dots per inch. 100 pixels at 96
    // give 1500 twips, and twipsToPixels turns these back into 100.
    return int(std::lround(pixels * 1440.0 / (dotsPerInch > 0 ? dotsPerInch : 96.0)));
}

int twipsToPixels(int twips, double dotsPerInch)
{
    return int(std::lround(twips * (dotsPerInch > 0 ? dotsPerInch : 96.0) / 1440.0));
}

QSize zoomStartSize(QSize design, QSize pageGrid, QSize chrome, QSize screen)
{
    // A page grid of 400 by 200 with chrome of 40 by 60 asks for 540 by 310; a design size of 600
    // by 300 makes that 600 by 310. The screen limit comes last, so it wins over the design size,
    // and an invalid screen size sets no limit.
    const QSize wanted = (pageGrid * 5 / 4 + chrome).expandedTo(design);
    return screen.isValid() ? wanted.boundedTo(screen) : wanted;
}

ZoomPlacement readZoomPlacement(const settings::SettingsStore& store, core::Prompter& prompter)
{
    ZoomPlacement p;
    if (store.read(kGridZoomSection, QStringLiteral("SaveWindow")) != u"1")
        return p;
    // An empty Height means that no placement was stored: the box is still ticked, but the four
    // values stay unset.
    if (!store.read(kGridZoomSection, QStringLiteral("Height")).isEmpty()) {
        // In the order the window takes them; a bad value ends the restoring there.
        std::optional<int>* targets[] = {&p.top, &p.left, &p.height, &p.width};
        const char* keys[] = {"Top", "Left", "Height", "Width"};
        for (int i = 0; i < 4; ++i) {
            *targets[i] = storedNumber(store, QString::fromLatin1(keys[i]), prompter);
            // Values read before the bad one are kept: a bad Height still answers Top and Left,
            // with Width unset and saveWindow false.
            if (!*targets[i])
                return p;
        }
    }
    p.saveWindow = true;
    return p;
}

void storeZoomPlacement(settings::SettingsStore& store, const ZoomPlacement& placement)
{
    // An unset value is written as an empty text too, which for Height is what readZoomPlacement
    // tests.
    const auto text = [&placement](const std::optional<int>& v) {
        return placement.saveWindow && v ? QString::number(*v) : QString();
    };
    store.write(kGridZoomSection, QStringLiteral("SaveWindow"),
                placement.saveWindow ? QStringLiteral("1") : QStringLiteral("0"));
    store.write(kGridZoomSection, QStringLiteral("Height"), text(placement.height));
    store.write(kGridZoomSection, QStringLiteral("Width"), text(placement.width));
    store.write(kGridZoomSection, QStringLiteral("Left"), text(placement.left));
    store.write(kGridZoomSection, QStringLiteral("Top"), text(placement.top));
    (void)store.flush();
}

} // namespace hvn::mapped
