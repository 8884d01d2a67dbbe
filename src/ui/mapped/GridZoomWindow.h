#pragma once
// frmGridZoom: a larger, resizable window over a copy of fg1 or fg3, where cells are edited
// and rows deleted; Save writes the copy back, Cancel and the close box drop it. A view over
// GridZoom, which holds every rule.
#include "mapped/GridZoom.h"
#include "ui/core/GridTableWidget.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace hvn::core {
class Prompter;
} // namespace hvn::core
namespace hvn::settings {
class SettingsStore;
}

namespace hvn::mapped {

class GridZoomWindow final : public QDialog {
    Q_OBJECT
public:
    struct Env {
        core::Prompter& prompter;
        settings::SettingsStore& store;
        ZoomHooks hooks;
        QSize pageGrid = {}; // the grid the window enlarges, for its first size
    };

    // Form_Load over a copy made by GridZoom; Save writes into target.
    GridZoomWindow(GridZoom zoom, core::Grid& target, Env env, QWidget* parent = nullptr);

    // cmdZoom_Click (FileGrid) and cmdZoom1_Click (MappedGrid): copies the grid, shows the
    // window modally over parent and returns when it closes; true when Save wrote back.
    static bool open(ZoomSource source, core::Grid& target, Env env, QWidget* parent);

    [[nodiscard]] GridZoom& zoom() { return m_zoom; }
    [[nodiscard]] core::GridTableWidget* view() const { return m_view; }

    void cmdDeleteRows_Click();
    // False when the copy failed; the window then stays open.
    bool cmdOptSave_Click();
    void cmdOptCancel_Click();

private:
    void buildButtons();
    void startSize();
    void Form_Load();

    GridZoom m_zoom;
    core::Grid& m_target;
    Env m_env;
    core::GridTableWidget* m_view = nullptr;
    QLabel* m_caption = nullptr;
    QPushButton* m_delete = nullptr;
    QCheckBox* m_saveWindow = nullptr;
};

} // namespace hvn::mapped
