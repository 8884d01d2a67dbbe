/*
 * Fills the empty members of a WizardServices with default functions and leaves the ones already
 * set alone. The session members go through a Connection made for each call from the wizard's app
 * object and prompter. The grid members are placeholders that bring no data into fg3.
 */
#include "shell/WizardServices.h"
#include "objlib/AppObject.h"
#include "session/Connection.h"
#include "shell/Program.h"
#include "shell/Wizard.h"


namespace hvn::shell {
namespace {

session::ConnectionState stateOf(Wizard& w)
{
    return session::ConnectionState::of(w.program(), w.options(), w.facts().qbVersionNumber);
}

QString openSession(Wizard& w, bool debugLog, bool forImport, bool quiet)
{
    session::Connection c(w.app(), w.program().ask());
    return c.IsQuickBooksRunning(stateOf(w), debugLog, forImport, quiet);
}

QString sessionCountry(Wizard& w)
{
    return session::Connection(w.app(), w.program().ask()).GetCountry();
}

} // namespace

// Has to run before the first service call, because an empty std::function throws when called.
void completeServices(WizardServices& s)
{
    if (!s.isQuickBooksRunning)
        s.isQuickBooksRunning = &openSession;
    if (!s.connectionClose)
        s.connectionClose = [](Wizard& w) { session::Connection(w.app(), w.program().ask()).QBConnectionClose(); };
    if (!s.getCountry)
        s.getCountry = &sessionCountry;
    if (!s.getCurrencyNamesCodes)
        s.getCurrencyNamesCodes = [](Wizard&) {};
    // The mapped-data grid arrives with its own subsystem; until then fg3 stays empty and the
    // mapping page says that nothing was mapped.
    if (!s.setupFG3)
        s.setupFG3 = [](Wizard& w, const QString&) { w.fg3() = core::Grid(1, 0); };
    if (!s.populateFG3)
        s.populateFG3 = [](Wizard&) {};
    // An empty text is the sign for "passed", so this default never holds the wizard back.
    if (!s.validateFG3)
        s.validateFG3 = [](Wizard&) { return QString(); };
}

} // namespace hvn::shell
