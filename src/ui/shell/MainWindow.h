#pragma once
// frmVizad: the six wizard pages stacked, the options frame over them, the navigation
// buttons and the status bar. A view over the Wizard controller; every rule lives there.
#include "shell/Wizard.h"

#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QPushButton;
class QStackedWidget;

namespace hvn::mapping {
class MappingPage;
}
namespace hvn::mapped {
enum class ZoomSource;
}
namespace hvn::settings {
class OptionsWindow;
class EcomPage;
class ItemSettingsPage;
class OptionControls;
} // namespace hvn::settings

namespace hvn::shell {

class GridPage;
class SidePanelWidget;
class SplashWindow;
class SourcePage;

class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Wizard& wizard, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up with the splash bar; false when the program is to end.
    [[nodiscard]] bool init(std::function<void(int)> splash);
    // The interactive start: the splash shown with its bar at 10, start-up advancing it, this
    // window shown, then the splash closed. False (the splash closed, this window not shown)
    // when start-up failed or ended the program.
    [[nodiscard]] bool startUnderSplash(std::unique_ptr<SplashWindow> splash);
    // Shows the controller's state again.
    void refresh();
    // The navigation buttons and the pages, for tests and the screens tool.
    QPushButton* navButton(int index) const { return m_nav[std::size_t(index)]; }
    QStackedWidget* pages() const { return m_pages; }
    settings::OptionsWindow* optionsFrame() const { return m_options; }
    // How the program ends at once (exit code); tests replace it.
    void setEndNow(std::function<void(int)> endNow) { m_endNow = std::move(endNow); }
    void activate();
    // The Aliases button: the company names, then the alias window over a copy of fg3.
    void cmdAliases_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void click(int button);
    void focusControl(const QString& name);
    void showMissingLists();
    void showTransactionLog();
    QWidget* buildButtons();
    GridPage* buildFileGridPage();
    static QWidget* withSide(SidePanelWidget* side, QWidget* page);
    // The buttons under the grids of pages 1 and 3, and the About and Help buttons.
    QPushButton* zoomButton(const QString& name, mapped::ZoomSource source);
    void cmdZoom_Click(mapped::ZoomSource source);
    void cmdAbout_Click();
    void cmdHelp_Click();
    WizardUi makeUi();

    Wizard& m_wizard;
    QStackedWidget* m_pages = nullptr;
    SourcePage* m_source = nullptr;
    GridPage* m_fileGrid = nullptr;
    mapping::MappingPage* m_mapping = nullptr;
    GridPage* m_mapped = nullptr;
    settings::EcomPage* m_ecom = nullptr;
    settings::ItemSettingsPage* m_items = nullptr;
    settings::OptionsWindow* m_options = nullptr;
    std::array<QPushButton*, 4> m_nav{};
    QPushButton* m_about = nullptr;
    QPushButton* m_help = nullptr;
    QPushButton* m_aliases = nullptr;
    QWidget* m_buttonRow = nullptr;
    std::array<SidePanelWidget*, 2> m_sides{};
    std::unique_ptr<settings::OptionControls> m_pageControls;
    std::function<void(int)> m_endNow;
    bool m_refreshing = false;
    int m_fg1LoadShown = 0;
};

} // namespace hvn::shell
