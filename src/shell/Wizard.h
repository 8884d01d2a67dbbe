#pragma once
// The wizard controller: the run state of the main window and the procedures behind its
// buttons. The pipeline it drives, page by page:
//
//   source (page 0) -> fg1 (page 1) -> map fg2 (page 2) -> fg3, merge and test (page 3)
//   -> e-commerce (page 4, sales types with chkEcom) -> item settings (page 5)
//   -> Finish: validate pass, import pass through the dispatch table -> page 0.
//
// No widget lives here. The main window shows this state and forwards clicks; the batch run
// drives the same object without a display. Every box goes through the program's prompter,
// every status text and every change of the window through WizardUi.
#include "aliases/CompanyNames.h"
#include "core/Grid.h"
#include "mapping/FieldCatalogue.h"
#include "mapping/FieldLengths.h"
#include "mapping/MappingGrid.h"
#include "mapping/StoredMapPaths.h"
#include "settings/Options.h"
#include "settings/SaveSettings.h"
#include "settings/SettingsStore.h"
#include "shell/ImportDispatch.h"
#include "shell/WizardServices.h"
#include "sources/common/SourceOptions.h"
#include "sources/SourceRow.h"
#include "core/TxnLog.h"
#include "session/CompanyFacts.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace hvn::objlib {
class AppObject;
}
namespace hvn::sources {
struct ConnectChoice;
}
namespace hvn::txn {
struct WriterEnv;
}

namespace hvn::app {
struct Program;
}

namespace hvn::shell {

using app::Program;

// Where the last imported file is recorded.

// cmdNav: the four navigation buttons.
enum class NavButton { Back = 0, Next = 1, Finish = 2, Cancel = 3 };

// What the window needs to be told; every member may be empty (tests, the batch run).
struct WizardUi {
    std::function<void(const QString&)> status; // panel 1 of the status bar
    std::function<void()> changed;              // pages, buttons or options changed: show them again
    std::function<void(bool)> busy;             // the hourglass pointer
    std::function<void(int)> splash;            // advance the splash bar by so much
    std::function<void(const QString&)> focus;  // a control to put the focus on, by name
    std::function<void()> pumpEvents;           // let pending window events run (once per row)
    std::function<void()> showMissingLists;     // the missing-list window, modal
    std::function<void()> loadExceptions;       // the transaction-log window, modal
    std::function<void(int)> endNow;            // the program ends at once, no unload handler
    std::function<void()> unload;               // the main window unloads: session closed, end
    std::function<QString()> pickCompanyFile;   // a company file chosen by the user; "" when none
    std::function<QString()> newCompanyFile;    // a company file the user made and opened; "" when none
};

// The connect prompt's buttons that open or make a company file in place of the package's window;
// page 0 offers them too.
inline const QString kOpenCompanyButton = QStringLiteral("Open Company File...");
inline const QString kNewCompanyButton = QStringLiteral("New Company File...");

// The navigation buttons and the controls the window greys with them.
struct NavState {
    bool backEnabled = false, nextEnabled = true, finishEnabled = true, cancelEnabled = true;
    bool nextVisible = true, finishVisible = false;
    bool aboutEnabled = true, helpEnabled = true;
    bool aliasesVisible = false;
    // Greyed once aliases were applied, until fg3 is built again.
    bool aliasesEnabled = true;
    QString cancelTag; // "STOP" while an import runs
};

// What start-up dresses the window with.
struct WindowDress {
    QString caption;
    QString versionLabel;
    QString helpFile;
    bool helpButtonVisible = true;
    bool taxCodeVisible = true;
    QString welcome = QStringLiteral("Welcome to the Halvern Import Wizard");
    QString productLine1 = QStringLiteral("Halvern");
    QString productLine2 = QStringLiteral("Import Wizard");
    int productLine2FontSize = 0; // 0: as designed
    bool picturesShown = false;
};

class Wizard {
public:
    Wizard(Program& program, settings::SettingsStore& store, objlib::AppObject& app, WizardServices services = {});
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    void setUi(WizardUi ui) { m_ui = std::move(ui); }
    WizardServices& services() { return m_services; }
    ImportDispatch& dispatch() { return m_dispatch; }
    // The run state a writer pass works with, taken from the wizard: its fg3, options,
    // transaction log, run flags, company facts and custom-field names, and its status bar and log
    // window. Made anew for each pass (WizardWriterEnv.cpp).
    [[nodiscard]] txn::WriterEnv writerEnv();

    // Start-up: false when the program is to end (Cancel at the connection, no fields.hvn).
    [[nodiscard]] bool Init();
    // The handler of the four navigation buttons.
    void cmdNav_Click(NavButton button);
    // Page 0's company-file buttons: the file opened or made becomes the open one, the session
    // is opened on it again and its facts, field lists and lists are read anew.
    void cmdOpenCompany_Click();
    void cmdNewCompany_Click();
    // The choice of an import type (also when code selects one).
    void cboTxnType_Click();
    // "&Delete Selected Rows" of page 1: removes fg1's selected rows and numbers the rest again.
    void cmdDeleteRows_Click();
    // Page 0's source row: the file name was left; Browse/Connect. The dialog is the window's:
    // it starts in browseStartFolder() on filter fileFilterIndex() (1-based, 0 before the
    // first Browse) and hands its choice ("" for none) and filter to browseChosen.
    void txtFileName_LostFocus();
    void cmdFileOpen_Click();
    [[nodiscard]] QString browseStartFolder() const;
    [[nodiscard]] int fileFilterIndex() const { return m_fileFilterIndex; }
    void browseChosen(const QString& chosen, int filterIndex);
    // The Access and ODBC listings and Connect, plugged in by those sources.
    sources::TableListers& tableListers() { return m_tableListers; }
    // Shows a page without changing CurrentStep (start-up, the batch run).
    void SetStep(int step);
    void SetNavBtns(int step);
    void disableButtons();
    void enableButtons();
    // The activation of the main window; false when the program is to end.
    [[nodiscard]] bool Form_Activate();
    // The unload of the main window: closes the session, errors ignored.
    void Form_Unload();
    // Closing the window: false while an import runs (it becomes Stop; close afterwards).
    [[nodiscard]] bool requestClose();
    [[nodiscard]] bool closePending() const { return m_closePending; }

    // The options frame: prepare and show, save (false: the frame stays open), cancel.
    void cmdOptions_Click();
    [[nodiscard]] bool cmdOptSave_Click();
    void cmdOptCancel_Click()
    {
        m_optionsShown = false;
        changed();
    }

    // Connect, after the data-source dialog: the source's connect string (no password) becomes
    // the source name and its tables the object list. False when the connection was refused.
    bool cmdFileOpen_Connect(const sources::ConnectChoice& choice);
    [[nodiscard]] bool optionsShown() const { return m_optionsShown; }

    // Writers call this once per row: the status shows the pass and the row, events run.
    void showProgress(int row, int count);
    // Pending window events, once per row of a writer.
    void pumpEvents();
    // LoadExceptions: the transaction log of the import in its window.
    void showTransactionLog();

    // State.
    Program& program() { return m_program; }
    settings::Options& options() { return m_options; }
    const settings::Options& options() const { return m_options; }
    settings::SettingsStore& store() { return m_store; }
    objlib::AppObject& app() { return m_app; }
    core::Grid& fg1() { return m_fg1; }
    // How many times fg1 was loaded: a view shows a new load from its first row and column.
    [[nodiscard]] int fg1Loads() const { return m_fg1Loads; }
    core::Grid& fg3() { return m_fg3; }
    mapping::MappingGrid& fg2() { return *m_fg2; }
    const mapping::FieldLists& fieldLists() const { return m_fieldLists; }
    const mapping::FieldLengthTable& fieldLengths() const { return m_lengths; }
    // The company facts Init reads; the catalogue and the writers read them.
    const session::CompanyFacts& facts() const { return m_facts; }
    const NavState& nav() const { return m_nav; }
    const WindowDress& dress() const { return m_dress; }
    [[nodiscard]] int currentStep() const { return m_currentStep; }
    [[nodiscard]] int shownStep() const { return m_shownStep; }
    [[nodiscard]] QString importTypeName() const { return m_options.cboTxnType.text(); }
    [[nodiscard]] const QString& msgBoxTitle() const { return m_msgBoxTitle; }
    [[nodiscard]] const QString& statusText() const { return m_status; }
    [[nodiscard]] bool formActivated() const { return m_formActivated; }
    [[nodiscard]] bool importRunning() const { return m_nav.cancelTag == u"STOP"; }
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] const QStringList& taxCodes() const { return m_taxCodes; }
    // The raw captions of an import type's field list ("Check (Employee)" shares the check list).
    [[nodiscard]] QStringList fieldListCaptions(const QString& importType) const;
    // The source page as the loaders read it.
    [[nodiscard]] sources::SourceOptions sourceOptions() const;
    // The missing-list report of the last merge: Field, Value, Details, sorted.
    [[nodiscard]] core::Grid missingListGrid() const;

    // Run state shared with the writers.
    bool StopImport = false;
    bool IgnoreErrors = false;
    bool ExceptionsOccurred = false;
    bool LogError = false;
    QString StatusPrefix;
    QString ClearAddrValue;
    QString ExceptionsCaption;
    core::TxnLog TxnLog;
    // Set when the last import ended by Stop.
    bool importStopped = false;

    // The e-commerce page is in use for this press.
    [[nodiscard]] bool ecomPageInUse() const;
    void setStatus(const QString& text);

    // Steps Finish shares with the unattended run.
    // The warning for the first enabled new-item account combo left empty; "" when none is.
    [[nodiscard]] QString missingNewItemAccount() const;
    // The company names the alias window offers; whether their last load succeeded.
    aliases::CompanyNames AliasNames;
    bool AliasListsLoaded = false;
    // The first step of the Aliases button: the names loaded, asking first once they are.
    void loadAliasLists();
    // Apply in the alias window: fg3 replaced whole, the button greyed until fg3 is rebuilt.
    void aliasesApplied(core::Grid fg3);

    // The merge into fg3, the transaction log emptied first; false when it failed.
    [[nodiscard]] bool populate();
    // The writer passes of an import type through the dispatch table; true when an import pass
    // ran its rows. When none could, WriterRefusal may hold why.
    bool runDispatch(const QString& type);
    QString WriterRefusal;
    // Some row of the last import did not go in: a row whose status is not "Imported" (a remark
    // on an imported row leaves nothing out), or exceptions while no row was logged at all.
    [[nodiscard]] bool rowsLeftOut() const;
    // A visible batch run failed: the program's exit status is 1 whenever it ends.
    [[nodiscard]] bool batchFailed() const { return m_batchFailed; }
    // The status the program ended with through endNow.
    [[nodiscard]] std::optional<int> exitCode() const { return m_exitCode; }

private:
    // Fills every empty member of the services with its stand-in (WizardServiceDefaults.cpp).
    static void completeServices(WizardServices& s);
    void changed() const;
    void busy(bool on) const;
    void focus(const QString& control) const;
    void warn(const QString& text, const QString& control);
    void critical(const QString& text);
    void endNow(int code);
    void closingSteps();
    void cboQBItemTypeChanged();
    void optionChanged(settings::Handler h);
    void rebuildFieldLists(mapping::BuildOrder order);
    [[nodiscard]] mapping::CatalogueInput catalogueInput(bool customFields) const;
    [[nodiscard]] sources::SourceContext sourceContext();
    [[nodiscard]] settings::ReportFacts reportFacts();

    // Start-up steps.
    [[nodiscard]] bool initSteps(int& line);
    // The stages of initSteps, each setting `line` to the step it is at for the error report.
    void initProgramFacts(int& line);
    void initLists(int& line);
    [[nodiscard]] bool initCompany(int& line);
    void initPages(int& line);
    void splash(int by);
    [[nodiscard]] bool connectLoop();
    // The file the user chose or made is the open one now; false when none.
    [[nodiscard]] bool openChosenCompany();
    [[nodiscard]] bool adoptCompanyFile(const QString& path);
    void reconnectCompany();
    void loadItemCustomFields();
    void readCompanyFacts();
    void fillAccountLists();
    void fillTaxCodes();
    void dressForEdition();
    // Navigation.
    void navBack();
    void navNext(int& line);
    void advance();
    [[nodiscard]] bool nextFromSource();
    [[nodiscard]] bool nextFromFileContents();
    [[nodiscard]] bool nextFromMapping();
    [[nodiscard]] bool nextFromMapped();
    void cancelOutsideImport();
    // Finish and Stop.
    [[nodiscard]] bool accountsGiven();
    void finish(int& line);
    void stop();
    void endOfImport(bool imported);

    Program& m_program;
    settings::SettingsStore& m_store;
    objlib::AppObject& m_app;
    WizardServices m_services;
    WizardUi m_ui;
    ImportDispatch m_dispatch;
    settings::Options m_options;
    mapping::StoredMapPaths m_mapPaths;
    mapping::FieldLengthTable m_lengths;
    mapping::FieldLists m_fieldLists;
    core::Grid m_fg1;
    std::unique_ptr<mapping::MappingGrid> m_fg2;
    core::Grid m_fg3;
    session::CompanyFacts m_facts;
    NavState m_nav;
    WindowDress m_dress;
    QString m_msgBoxTitle;
    QString m_status;
    QStringList m_taxCodes;
    QString m_dialogFolder;
    sources::TableListers m_tableListers;
    int m_fileFilterIndex = 0;
    int m_currentStep = 0;
    int m_shownStep = 0;
    bool m_formActivated = false;
    bool m_optionsShown = false;
    bool m_closePending = false;
    bool m_ended = false;
    bool m_importActive = false;
    bool m_autoRunStarted = false;
    bool m_batchFailed = false;
    std::optional<int> m_exitCode;
    // Loads of fg1, and the load fg3 was merged from.
    int m_fg1Loads = 0;
    int m_fg3BuiltAt = -1;
};

// The wizard of this process, for the batch run that drives it; null outside a run.
[[nodiscard]] Wizard* activeWizard();
void setActiveWizard(Wizard* w);

} // namespace hvn::shell
