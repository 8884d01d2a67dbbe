// The navigation buttons: Back, Next page by page, Cancel outside an import.
#include "core/Prompter.h"
#include "core/Text.h"
#include "mapping/ImportTypes.h"
#include "settings/OptionsFrame.h"
#include "app/Program.h"
#include "shell/Wizard.h"
#include "txn/common/LogGrid.h"
#include "sources/common/FileGrid.h"
#include "sources/common/SameFile.h"
#include "sources/SourceLoading.h"

#include <QFileInfo>
#include <algorithm>
#include <exception>

namespace hvn::shell {
namespace {

// The match is exact and case-sensitive, so a type must be spelled as in the list. navBack() and
// advance() use the answer to show or hide the alias button.
bool isAliasType(const QString& type)
{
    static const QStringList alias = {QStringLiteral("Bank Statement"),
                                      QStringLiteral("Bill"),
                                      QStringLiteral("Check"),
                                      QStringLiteral("Credit Card Charge"),
                                      QStringLiteral("Credit Card Credit"),
                                      QStringLiteral("Vendor Credit")};
    return alias.contains(type);
}

const QString kOverwriteQuestion = QStringLiteral(
    "Do you want to overwrite your existing mapped grid?\r\nAny changes previously made to this grid will be lost "
    "if you click Yes\r\nand a new grid will be created with the mapped fields selected below.");

} // namespace

// Turns the state of the first page's controls into the loader's terms. nextFromSource() calls it
// twice, for the same-file question and for the load, so both work from the same controls.
sources::SourceOptions Wizard::sourceOptions() const
{
    const settings::Options& o = m_options;
    sources::SourceOptions s;
    s.fileName = o.txtFileName;
    s.kind = o.optFileType == 1 ? sources::SourceKind::Dsn : sources::SourceKind::File;
    s.hasFieldNames = o.chkHasFieldNames.checked;
    // The clamp keeps the cast inside the values 0 to 2: an index of -1, a combo box with nothing
    // selected, becomes 0, and an index of 7 would become 2.
    s.delimiter = sources::FieldDelimiter(std::clamp(int(o.cboDelimiter.index), 0, 2));
    s.recordTerminator = sources::RecordTerminator(std::clamp(int(o.cboNewRecChar.index), 0, 2));
    s.sheet = o.cboXLSheet.text();
    s.resaveWorkbook = o.SaveExcel2003File;
    return s;
}

// Entry point for all four buttons. The wizard is marked busy first, so every way out has to
// release it again. An exception from a page's work ends here: it is reported and the buttons are
// enabled, and the step number stays what it was when the exception was thrown.
void Wizard::cmdNav_Click(NavButton button)
{
    busy(true);
    // Passed by reference so that the report in the catch block can tell which page failed. Back
    // and an outside-import Cancel leave it at 0.
    int line = 0;
    try {
        switch (button) {
        case NavButton::Back: navBack(); break;
        case NavButton::Next: navNext(line); break;
        case NavButton::Finish: finish(line); break;
        case NavButton::Cancel:
            if (m_nav.cancelTag == u"STOP")
                stop();
            else
                cancelOutsideImport();
            break;
        }
    } catch (const std::exception& e) {
        setStatus(QStringLiteral("Error occurred"));
        busy(false);
        QString description = QString::fromUtf8(e.what());
        m_program.ask().ask(core::errorReport(QStringLiteral("Error in frmWizard: Sub cmdNav_Click"), line, description, 5));
        enableButtons();
    }
}

// Goes back one step at a time and checks nothing on the page being left. On step 0 there is
// nowhere to go, so only the button is switched off.
void Wizard::navBack()
{
    if (m_currentStep == 0) {
        m_nav.backEnabled = false;
        closingSteps();
        return;
    }
    --m_currentStep;
    // Back from step 5 lands on 4. While the ecom page is not in use, that step counts as page 3
    // here, so the alias button shows for the types that have one.
    const bool page3 = m_currentStep == 3 || (m_currentStep == 4 && !ecomPageInUse());
    m_nav.aliasesVisible = page3 && isAliasType(importTypeName());
    closingSteps();
}

void Wizard::navNext(int& line)
{
    bool ok = true;
    // Set before the page's work starts, so an exception thrown inside it carries the right
    // number: step 0 reports 10, step 2 reports 30.
    line = 10 * (m_currentStep + 1);
    switch (m_currentStep) {
    case 0: ok = nextFromSource(); break;
    case 1: ok = nextFromFileContents(); break;
    case 2: ok = nextFromMapping(); break;
    case 3: ok = nextFromMapped(); break;
    default: break;
    }
    // A page that refuses keeps the current step. An ended wizard must not move on either, even
    // when the page's own checks passed.
    if (!ok || m_ended) {
        busy(false);
        return;
    }
    advance();
}

// Moves on after the page has agreed. Step 3 jumps to 5 when the ecom page is not in use, step 4
// must first pass its settings check, and step 5 stays where it is. The check for step 4 sits here
// because navNext() has none for that step.
void Wizard::advance()
{
    if (m_currentStep < 5) {
        if (m_currentStep == 3 && !ecomPageInUse()) {
            m_currentStep += 2;
        } else if (m_currentStep == 4) {
            if (!settings::ValidateEcomSettings(m_options)) {
                setStatus(QStringLiteral("Idle"));
                critical(settings::kEcomIncomplete);
                return;
            }
            m_currentStep += 1;
        } else {
            m_currentStep += 1;
        }
    }
    m_nav.aliasesVisible = m_currentStep == 3 && isAliasType(importTypeName());
    m_nav.backEnabled = true;
    closingSteps();
}

// Checks run from cheap to costly: a name is present, the file exists, the user accepts a repeated
// file, an import type is chosen, and only then is the source read. Returning false keeps the
// wizard on this page.
bool Wizard::nextFromSource()
{
    const settings::Options& o = m_options;
    const bool dsn = o.optFileType == 1;
    // Trimmed only to catch a name made of blanks; the tests and the load below use the text as
    // entered.
    const QString name = core::trim(o.txtFileName);
    if (name.isEmpty()) {
        warn(dsn ? QStringLiteral("Please connect to a database") : QStringLiteral("Please select an import file"),
             QStringLiteral("txtFileName"));
        return false;
    }
    if (dsn && !o.txtFileName.toUpper().startsWith(u"DSN")) {
        warn(QStringLiteral("Please connect to a database file"), QStringLiteral("txtFileName"));
        return false;
    }
    const sources::SourceContext ctx = sourceContext();
    if (!dsn) {
        if (!QFileInfo(o.txtFileName).isFile()) {
            warn(QStringLiteral("File does not exist! Please enter a valid filename."), QStringLiteral("txtFileName"));
            return false;
        }
        const auto read = [this](const settings::SectionKey& at) { return m_store.read(at.section, at.key); };
        // Name, size and time of the last imported file, read from the settings store for
        // comparison with the file now chosen. A DSN source skips this whole block.
        const sources::LastFileImported stored{read(settings::kLastFileNameKey), read(settings::kLastFileSizeKey),
                                               read(settings::kLastFileDateTimeKey)};
        if (!sources::confirmSameFile(sourceOptions(), stored, ctx)) {
            busy(false);
            return false;
        }
    }
    // The type list also holds separator entries, which are no import type. The first three
    // characters are enough to recognise one.
    if (mapping::isSeparatorEntry(importTypeName().left(3))) {
        warn(mapping::kPickImportTypeWarning, QStringLiteral("cboTxnType"));
        return false;
    }
    // A load that fails leaves the previous grid as it was and stays on this page.
    const sources::LoadOutcome out = sources::loadFileGrid(m_fg1, sourceOptions(), sources::LoadCaller::Wizard, ctx);
    // Applied before the status is tested, so a load that fails can still enable or disable the
    // header box. Without a value the box keeps its state.
    if (out.headerBoxEnabled)
        m_options.chkHasFieldNames.enabled = *out.headerBoxEnabled;
    setStatus(QStringLiteral("Idle"));
    if (out.status != sources::LoadStatus::Loaded)
        return false;
    // Counts successful loads only. nextFromMapping() compares it with m_fg3BuiltAt: after load 1
    // and its merge both are 1; going back and loading again makes it 2, and the old merge is
    // recognised as stale.
    ++m_fg1Loads;
    return true;
}

// Refuses an empty source, then builds the mapping grid for the chosen type. The grid is built on
// each Next from this page, so a changed import type brings its own fields.
bool Wizard::nextFromFileContents()
{
    if (!sources::fileGridHasData(m_fg1)) {
        enableButtons();
        busy(false);
        setStatus(QStringLiteral("Idle"));
        critical(QStringLiteral("There is no data in this file!"));
        return false;
    }
    setStatus(QStringLiteral("Loading QuickBooks fields"));
    const QString type = importTypeName();
    m_fg2->buildMappingGrid(type, fieldListCaptions(type), m_options.NoReq, m_fg1);
    setStatus(QStringLiteral("Idle"));
    return true;
}

// Saves the map, brings fg3 up to date and decides whether the mapped page may open. A failed
// merge, an fg3 without data rows or names missing from the company keep the user here; a failed
// validation does not.
bool Wizard::nextFromMapping()
{
    setStatus(QStringLiteral("Saving Map"));
    (void)m_fg2->saveMapOnNext();
    setStatus(QStringLiteral("Matching fields... Please wait"));
    bool kept = false;
    bool merged = true;
    // A grid merged from an earlier load of the file no longer matches it: build anew.
    if (m_fg3.rows() < 2 || m_fg3BuiltAt != m_fg1Loads) {
        merged = populate();
    } else {
        // Reached only when fg3 has rows from the current load. Answering No keeps them, with any
        // edits made on the mapped page.
        const core::Message q{kOverwriteQuestion,   m_msgBoxTitle,     core::Icon::Question,
                              core::Buttons::YesNo, core::Answer::Yes, core::Answer::Yes};
        if (m_program.ask().ask(q) == core::Answer::Yes)
            merged = populate();
        else
            kept = true;
    }
    setStatus(QStringLiteral("Idle"));
    // A merge that failed has said why; the wizard stays on the mapping page.
    if (!merged)
        return false;
    // Row 0 is the header, so fewer than two rows means that no data came through. The merge
    // itself reports this as success, hence the separate test.
    if (m_fg3.rows() < 2) {
        critical(QStringLiteral("No data fields were mapped to the QuickBooks fields. Map each field in Red with a "
                                "field from the import file"));
        return false;
    }
    // A kept grid is not validated here; nextFromMapped() does that when the user leaves the
    // mapped page.
    if (kept)
        return true;
    setStatus(QStringLiteral("Validating file against QuickBooks fields..."));
    // The failure text is shown but does not return false, so the user still reaches the mapped
    // page. nextFromMapped() repeats the test and holds him there until it passes.
    const QString failed = m_services.validateFG3(*this);
    if (!failed.isEmpty()) {
        setStatus(QStringLiteral("Idle"));
        critical(failed);
    }
    if (ExceptionsOccurred) {
        busy(false);
        setStatus(QStringLiteral("Idle"));
        if (m_ui.showMissingLists)
            m_ui.showMissingLists();
        return false;
    }
    setStatus(QStringLiteral("Idle"));
    return true;
}

// Runs the merge and stamps fg3 with the load it came from. The stamp is set after a failed merge
// too; fg3 then has no merged rows, so the row count makes the next attempt merge again without a
// question.
bool Wizard::populate()
{
    // Must be cleared before the merge, which only ever adds to this flag. Left set, names missing
    // in an earlier attempt would block the page for good.
    ExceptionsOccurred = false;
    TxnLog.clear();
    const bool merged = m_services.populateFG3(*this);
    m_fg3BuiltAt = m_fg1Loads;
    m_nav.aliasesEnabled = true;
    return merged;
}

// Validates again because cells may have been edited since the merge, or the grid kept without a
// test. Here a failure does block.
bool Wizard::nextFromMapped()
{
    setStatus(QStringLiteral("Validating file against QuickBooks fields..."));
    const QString failed = m_services.validateFG3(*this);
    setStatus(QStringLiteral("Idle"));
    if (!failed.isEmpty()) {
        critical(failed);
        return false;
    }
    return true;
}

void Wizard::cancelOutsideImport()
{
    const core::Message q{QStringLiteral("Exit Wizard?"), m_msgBoxTitle,    core::Icon::Question,
                          core::Buttons::OkCancel,        core::Answer::Ok, core::Answer::Ok};
    if (m_program.ask().ask(q) == core::Answer::Ok) {
        endNow(0);
        return;
    }
    closingSteps();
}

core::Grid Wizard::missingListGrid() const
{
    return txn::buildMissingListGrid(TxnLog);
}

// Employee checks share the field list of "Check". A type without a list gives no captions rather
// than an error.
QStringList Wizard::fieldListCaptions(const QString& importType) const
{
    const mapping::FieldList* list = m_fieldLists.forImportType(importType == u"Check (Employee)" ? QStringLiteral("Check")
                                                                                                  : importType);
    return list ? list->captions() : QStringList();
}

} // namespace hvn::shell
