/*
 * Supplies the functions the wizard uses for the QuickBooks session and the mapped-data grid when
 * nobody has set others. The session functions make a Connection for the one call. The grid
 * functions work on the wizard's own grids: setup lays out fg3, the merge fills it from fg1
 * through the mapping in fg2, and validation tests the result. Besides their return values, they
 * leave the missing-name flag, its caption and the cursor row on the wizard, where the navigation
 * code and the pages find them.
 */
#include "shell/Wizard.h"
#include "mapped/MappedGrid.h"
#include "mapped/Merge.h"
#include "mapped/Validate.h"
#include "objlib/AppObject.h"
#include "settings/OptionsFrame.h"
#include "settings/SettingsKeys.h"
#include "session/Connection.h"
#include "session/MergeLookups.h"
#include "app/Program.h"
#include "shell/TxnWriters.h"
#include "txn/common/WriterFrame.h"
#include "txn/common/ReferencePrefix.h"


namespace hvn::shell {
namespace {

session::ConnectionState stateOf(Wizard& w)
{
    return session::ConnectionState::of(w.program(), w.options(), w.facts().QBVersionNumber);
}

// All three flags are bool, so swapping two of them would still compile; keep their order in step
// with the service's signature.
QString openSession(Wizard& w, bool debugLog, bool forImport, bool quiet)
{
    session::Connection c(w.app(), w.program().ask());
    return c.IsQuickBooksRunning(stateOf(w), debugLog, forImport, quiet);
}

QString sessionCountry(Wizard& w)
{
    return session::Connection(w.app(), w.program().ask()).GetCountry();
}

// Shared by setup and merge, so both lay out the same columns for a type.
mapped::LayoutInput layoutOf(Wizard& w, const QString& importType)
{
    return mapped::LayoutInput{importType, w.fieldListCaptions(importType), w.options().NoReq, w.taxCodes()};
}

void setupMappedGrid(Wizard& w, const QString& importType)
{
    mapped::setupFG3(w.fg3(), layoutOf(w, importType));
}

// Runs the merge with the wizard's grids, options and log, then carries the outcome back to the
// wizard.
bool mergeMappedGrid(Wizard& w)
{
    const QString type = w.importTypeName();
    const auto status = [&w](const QString& t) { w.setStatus(t); };
    // The run holds only a pointer to this object, so it has to live until populateFG3() returns.
    session::MergeLookups lookups(session::SessionContext{w.app(), w.program().ask(), status, {}}, w.options(),
                                  w.facts().Country);
    mapped::MergeRun run{w.fg1(),
                         w.fg2().grid(),
                         w.fg3(),
                         layoutOf(w, type),
                         w.options(),
                         w.TxnLog,
                         &lookups,
                         w.program().switches.hasExact(QStringLiteral("SMALL_QUERY")),
                         &w.program().ask(),
                         status};
    const mapped::MergeResult r = mapped::populateFG3(run);
    // Adds to the flag and never clears it; Wizard::populate() resets it beforehand. The caption
    // is replaced only when this merge found exceptions.
    w.ExceptionsOccurred = w.ExceptionsOccurred || r.exceptionsOccurred;
    if (r.exceptionsOccurred)
        w.ExceptionsCaption = r.exceptionsCaption;
    // A merge that bound nothing has succeeded; the caller tells the user from fg3's rows.
    return r.ok;
}

// Collects what the tests need to know about the type and its writer, then validates fg3. An empty
// answer means that it passed.
QString validateMappedGrid(Wizard& w)
{
    const QString type = w.importTypeName();
    // The lambda below refers to this table, so it must outlive the validation. A key without a
    // code yields an empty string.
    const QHash<QString, QString> codes = mapped::lengthCodesByKey(w.fg2().grid(), w.fieldListCaptions(type));
    mapped::ValidateInput in{type,
                             w.taxCodes(),
                             w.app().Session().QBXMLVersion(),
                             [&codes](const QString& key) { return codes.value(key); },
                             &w.program().ask(),
                             [&w](const QString& t) { w.setStatus(t); },
                             {},
                             {},
                             {},
                             {}};
    // The writer depends on the type and on the two RecPay options. Without an entry or a spec,
    // the grouping and reference fields stay empty, and the prefix test below passes.
    if (const DispatchEntry* entry = w.dispatch().find(type, w.options().RecPay2, w.options().RecPay3))
        if (const txn::WriterSpec* spec = txnWriterSpec(entry->writerName)) {
            // Group key and header columns matter only to a writer that combines rows into one
            // transaction. The reference key is set for either sort.
            if (txn::groupsRows(*spec)) {
                in.groupKey = spec->keyCaption;
                in.headerColumns = txn::headerCaptions(*spec);
            }
            in.referenceKey = spec->keyCaption;
            in.referencePrefix = txn::referencePrefix(*spec, w.options());
        }
    // The box takes no more; a settings file that holds more would book other references than
    // the ones a user of the box could give.
    if (in.referencePrefix.size() > settings::kRefNoPrefixMaxLength)
        return QStringLiteral("The reference prefix [%1] %2=%3 holds %4 characters; it may hold at most %5.")
            .arg(settings::kRefNoPrefixSection, settings::kRefNoPrefixKey, in.referencePrefix)
            .arg(in.referencePrefix.size())
            .arg(settings::kRefNoPrefixMaxLength);
    // The cursor row is taken from the result so that the grid can point at the first failing row.
    // The prefix refusal above returns earlier and leaves it alone.
    const mapped::ValidationResult r = mapped::validateFG3(w.fg3(), in);
    w.fg3().cursorRow = r.firstFailingRow;
    return r.answer;
}

} // namespace

// Fills only the empty members, so a function set beforehand stays. Afterwards each can be called
// without a test; calling an empty std::function would throw.
void Wizard::completeServices(WizardServices& s)
{
    if (!s.isQuickBooksRunning)
        s.isQuickBooksRunning = &openSession;
    if (!s.connectionClose)
        s.connectionClose = [](Wizard& w) { session::Connection(w.app(), w.program().ask()).QBConnectionClose(); };
    if (!s.getCountry)
        s.getCountry = &sessionCountry;
    // Does nothing by default, so a caller need not ask whether currencies are read.
    if (!s.getCurrencyNamesCodes)
        s.getCurrencyNamesCodes = [](Wizard&) {};
    if (!s.setupFG3)
        s.setupFG3 = &setupMappedGrid;
    if (!s.populateFG3)
        s.populateFG3 = &mergeMappedGrid;
    if (!s.validateFG3)
        s.validateFG3 = &validateMappedGrid;
}

} // namespace hvn::shell
