/*
 * Carries the wizard's run state and the handlers behind its controls, apart from any widget. The
 * constructor fills the services, builds the mapping grid and registers the transaction and list
 * writers; after that the handlers change options, grids or button flags and call changed so that
 * the window shows them. Calls to the window go through the WizardUi callbacks, tested first so
 * that the same code runs without a window. m_currentStep is the step the wizard is at and
 * m_shownStep the page on view; closingSteps brings the two together.
 */
#include "shell/Wizard.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "shell/ListWriters.h"
#include "shell/TxnWriters.h"
#include "core/Prompter.h"
#include "mapping/ImportTypes.h"
#include "objlib/AppObject.h"
#include "settings/OptionsFrame.h"
#include "app/Program.h"
#include "txn/common/WriterFrame.h"

#include <algorithm>

namespace hvn::shell {
namespace {
// Not owned: whoever sets it has to clear it with null before that wizard is destroyed.
Wizard* g_active = nullptr;
}

Wizard* activeWizard()
{
    return g_active;
}
void setActiveWizard(Wizard* w)
{
    g_active = w;
}

Wizard::Wizard(Program& program, settings::SettingsStore& store, objlib::AppObject& app, WizardServices services)
    : m_program(program), m_store(store), m_app(app), m_services(std::move(services)), m_mapPaths(store)
{
    completeServices(m_services);
    m_tableListers = sources::databaseListers();
    m_fg2 = std::make_unique<mapping::MappingGrid>(
        m_program, m_mapPaths, [this](const QString& type, const QString& field) { return m_lengths.code(type, field); });
    m_fg2->setStatusSink([this](const QString& text) { setStatus(text); });
    settings::OptionHooks& h = m_options.hooks;
    h.qbxmlVersionNumber = [this] { return double(m_app.Session().QBXMLVersionNumber()); };
    h.creditCardInfoAllowed = [this] { return m_app.Company().Preferences().CreditCardInfoAllowed; };
    h.changed = [this](settings::Handler which) { optionChanged(which); };
    h.prompter = &m_program.ask();
    // Captures this, as do the hooks above, so the object must stay where it is; the class deletes
    // copying.
    const MakeWriterEnv makeEnv = [this] { return writerEnv(); };
    plugTxnWriters(m_dispatch, makeEnv);
    plugListWriters(m_dispatch, makeEnv);
    // The window and its boxes carry the edition's title from the first box on (the connect prompt).
    dressForEdition();
}

Wizard::~Wizard() = default;

void Wizard::setStatus(const QString& text)
{
    // Copied, not shared: a pass rewrites its line in place row after row, and a share kept here
    // would have it take new memory for each.
    m_status.resize(text.size());
    std::copy(text.cbegin(), text.cend(), m_status.begin());
    if (m_ui.status)
        m_ui.status(text);
}

void Wizard::changed() const
{
    if (m_ui.changed)
        m_ui.changed();
}

void Wizard::busy(bool on) const
{
    if (m_ui.busy)
        m_ui.busy(on);
}

void Wizard::focus(const QString& control) const
{
    if (m_ui.focus)
        m_ui.focus(control);
}

void Wizard::warn(const QString& text, const QString& control)
{
    // The wait pointer goes before the box opens; the focus moves only after tell returns.
    busy(false);
    m_program.ask().tell(text, m_msgBoxTitle, core::Icon::Warning);
    focus(control);
}

void Wizard::critical(const QString& text)
{
    busy(false);
    m_program.ask().tell(text, m_msgBoxTitle, core::Icon::Critical);
}

void Wizard::endNow(int code)
{
    // Recorded before the window is told, so ended and exitCode hold also where no endNow callback
    // is set. With the main window's callback this returns, and the caller has to stop by itself.
    m_ended = true;
    m_exitCode = code;
    busy(false);
    if (m_ui.endNow)
        m_ui.endNow(code);
}

bool Wizard::ecomPageInUse() const
{
    static const QStringList sales = {QStringLiteral("Invoice"), QStringLiteral("Sales Order"),
                                      QStringLiteral("Sales Receipt"), QStringLiteral("Estimate"),
                                      QStringLiteral("Credit Memo")};
    return m_options.chkEcom.checked && sales.contains(importTypeName());
}

void Wizard::showProgress(int row, int count)
{
    // Adds no space before the row, so StatusPrefix has to end with its own: row 3 of 120 gives
    // the prefix and then "3 of 120".
    setStatus(StatusPrefix + QString::number(row) + QStringLiteral(" of ") + QString::number(count));
    // Events run here so that a click on Stop can be handled while a pass holds the thread.
    if (m_ui.pumpEvents)
        m_ui.pumpEvents();
}

void Wizard::pumpEvents()
{
    if (m_ui.pumpEvents)
        m_ui.pumpEvents();
}

void Wizard::showTransactionLog()
{
    if (m_ui.loadExceptions)
        m_ui.loadExceptions();
}

void Wizard::optionChanged(settings::Handler h)
{
    switch (h) {
    case settings::Handler::TxnType: cboTxnType_Click(); break;
    case settings::Handler::QBItemType: settings::cboQBItemType_Click(m_options); break;
    case settings::Handler::FileType: sources::optFileType_Click(m_options, m_options.optFileType); break;
    case settings::Handler::HasFieldNames:
        // The box reloads the source under its new setting, also once the file is on screen.
        busy(true);
        (void)sources::chkHasFieldNames_Click(m_fg1, sourceOptions(), sourceContext());
        ++m_fg1Loads;
        busy(false);
        break;
    }
    changed();
}

void Wizard::cmdDeleteRows_Click()
{
    busy(true);
    (void)sources::cmdDeleteRows_Click(m_fg1, sourceContext());
    // The selection holds row numbers from before the deletion, which could now point at other
    // rows.
    m_fg1.setSelectedRows({});
    busy(false);
    changed();
}

void Wizard::cboTxnType_Click()
{
    const QString type = importTypeName();
    // A separator is no import type: fg3 and the check boxes stay as the last real type left them.
    if (mapping::isSeparatorEntry(type)) {
        warn(mapping::kPickImportTypeWarning, QStringLiteral("cboTxnType"));
        return;
    }
    m_services.setupFG3(*this, type);
    if (type == u"Time Tracking")
        (void)m_options.selectText(&settings::Options::cboQBItemType, QStringLiteral("Service"));
    m_options.chkListUpdate.enabled = type != u"Receive Payment";
    // Looks for "List" with a capital anywhere in the name; only enabled changes, not whether the
    // box is checked.
    m_options.chkValidate.enabled = !type.contains(u"List");
    changed();
}

void Wizard::SetStep(int step)
{
    m_shownStep = step;
    SetNavBtns(step);
    changed();
}

void Wizard::SetNavBtns(int step)
{
    // An unattended run keeps its button flags, though SetStep still moves the shown page.
    if (m_program.autoRunMode)
        return;
    m_nav.backEnabled = step != 0;
    m_nav.nextEnabled = true;
    m_nav.finishVisible = false;
    m_nav.nextVisible = true;
}

void Wizard::disableButtons()
{
    m_nav.backEnabled = m_nav.nextEnabled = m_nav.finishEnabled = m_nav.cancelEnabled = false;
    m_nav.aboutEnabled = m_nav.helpEnabled = false;
    changed();
}

void Wizard::enableButtons()
{
    // Turns all on rather than restoring earlier values, so closingSteps has to switch Back off
    // again on page 0.
    m_nav.backEnabled = m_nav.nextEnabled = m_nav.finishEnabled = m_nav.cancelEnabled = true;
    m_nav.aboutEnabled = m_nav.helpEnabled = true;
    changed();
}

void Wizard::closingSteps()
{
    if (m_currentStep == 0)
        m_nav.backEnabled = false;
    m_nav.finishVisible = m_currentStep == 5;
    m_nav.nextVisible = !m_nav.finishVisible;
    // Step 4 is the e-commerce page. When it is not in use, for example for a bill, the wizard
    // falls back to 3; Next is visible at both, so the flags set above still hold.
    if (m_currentStep == 4 && !ecomPageInUse())
        m_currentStep = 3;
    m_shownStep = m_currentStep;
    busy(false);
    changed();
}

void Wizard::txtFileName_LostFocus()
{
    busy(true);
    sources::txtFileName_LostFocus(m_options, sourceContext(), m_tableListers);
    busy(false);
    changed();
}

void Wizard::cmdFileOpen_Click()
{
    if (m_options.optFileType != 1 || !m_tableListers.connect)
        return;
    m_tableListers.connect(m_options, sourceContext());
    changed();
}

QString Wizard::browseStartFolder() const
{
    return sources::browseStartFolder(m_options.BrowsePath,
                                      m_store.read(settings::kFilePathKey.section, settings::kFilePathKey.key));
}

void Wizard::browseChosen(const QString& chosen, int filterIndex)
{
    busy(true);
    const bool picked = sources::browseChosen(m_options, chosen, sourceContext(), m_tableListers);
    // A choice that was not taken leaves the filter index and the stored path as they were.
    if (picked) {
        m_fileFilterIndex = filterIndex;
        // browseStartFolder reads through kFilePathKey, so both have to name the same entry for
        // the path to be found again.
        m_store.write(QStringLiteral("FilePath"), QStringLiteral("FilePath"), m_options.txtFileName);
    }
    busy(false);
    changed();
    // The check on leaving the box lists the sheets again once the user moves on.
    if (picked)
        focus(QStringLiteral("txtFileName"));
}

sources::SourceContext Wizard::sourceContext()
{
    // Filled by position, so the order must match the members of SourceContext. The status
    // callback captures this and must not outlive the wizard.
    return sources::SourceContext{m_program.ask(), m_msgBoxTitle, [this](const QString& t) { setStatus(t); },
                                  m_program.programFolder, m_program.appDataFolder};
}

} // namespace hvn::shell
