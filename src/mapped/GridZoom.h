#pragma once
// The larger editing grid over fg1 or fg3 (frmGridZoom without its window): the copy taken
// when it opens, deleting selected rows, the copy back on Save, and the window's remembered
// size and position in the "GridZoom" section.
#include "core/Grid.h"

#include <QSize>
#include <QString>
#include <functional>
#include <optional>

namespace hvn::core {
class Prompter;
}
namespace hvn::settings {
class SettingsStore;
}

namespace hvn::mapped {

inline const QString kGridZoomSection = QStringLiteral("GridZoom");
inline const QString kNoRowsSelected = QStringLiteral(
    "No rows selected. Click on a row to select it. You can use the Ctrl key to select and unselect multiple rows.");

// iGridNumber: the grid the copy came from and goes back to.
enum class ZoomSource { FileGrid = 1, MappedGrid = 3 };

// The main window's status text and hourglass, as the zoom's handlers use them.
struct ZoomHooks {
    std::function<void(const QString&)> status;
    std::function<void(bool)> busy;
    void setStatus(const QString& text) const
    {
        if (status)
            status(text);
    }
    void setBusy(bool on) const
    {
        if (busy)
            busy(on);
    }
};

class GridZoom {
public:
    // cmdZoom_Click: every cell's text of fg1, nothing of its formatting.
    [[nodiscard]] static GridZoom ofFileGrid(const core::Grid& fg1);
    // cmdZoom1_Click: fg3's texts, its header text colours and each cell's background and bold.
    [[nodiscard]] static GridZoom ofMappedGrid(const core::Grid& fg3);

    [[nodiscard]] core::Grid& fg() { return m_fg; }
    [[nodiscard]] const core::Grid& fg() const { return m_fg; }
    [[nodiscard]] ZoomSource iGridNumber() const { return m_source; }
    // The window's tag: "fg3" for a copy of the mapped grid; it keeps column 0 from renumbering.
    [[nodiscard]] QString tag() const { return m_source == ZoomSource::MappedGrid ? QStringLiteral("fg3") : QString(); }
    [[nodiscard]] QString gridCaption() const;

    // cmdDeleteRows_Click over the rows selected in fg(); false when none was (the box said so).
    bool deleteSelectedRows(core::Prompter& prompter, const ZoomHooks& hooks);
    // The copy back into fg1 or fg3. The new grid is built whole and then replaces the target,
    // so a failure part way leaves the target as it was.
    void saveInto(core::Grid& target) const;

private:
    explicit GridZoom(ZoomSource source) : m_source(source) {}
    core::Grid m_fg;
    ZoomSource m_source;
};

// Size and position in twips (the window converts at the screen's logical resolution, so a
// stored size reads back as the same number of pixels).
struct ZoomPlacement {
    bool saveWindow = false;
    std::optional<int> top, left, height, width;
};
[[nodiscard]] int pixelsToTwips(int pixels, double dotsPerInch);
[[nodiscard]] int twipsToPixels(int twips, double dotsPerInch);
// The window's size when none is stored: the design size, grown until the zoom's grid (the
// window less its caption, buttons and margins: `chrome`) is a quarter larger each way than the
// page's grid it enlarges, and never larger than the screen's free area.
[[nodiscard]] QSize zoomStartSize(QSize design, QSize pageGrid, QSize chrome, QSize screen);

// Form_Load: the stored placement when "SaveWindow" is "1". A stored value that is not a
// number stops the restoring at that key, with the error report, and leaves the box unticked.
[[nodiscard]] ZoomPlacement readZoomPlacement(const settings::SettingsStore& store, core::Prompter& prompter);
// Save: "1" and the four values when the box is ticked, else "0" and four empty texts.
void storeZoomPlacement(settings::SettingsStore& store, const ZoomPlacement& placement);

} // namespace hvn::mapped
