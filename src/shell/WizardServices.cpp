#include "shell/WizardServices.h"
#include "objlib/AppObject.h"
#include "shell/Program.h"
#include "shell/Wizard.h"

#include <QDir>

namespace hvn::shell {
namespace {

// Until the session subsystem plugs in: the object library's own open, quiet.
QString openSession(Wizard& w, bool debugLog, bool forImport, bool)
{
    objlib::Session& s = w.app().Session();
    if (debugLog) {
        const QString type = forImport ? w.importTypeName() + QLatin1Char(' ') : QString();
        s.setLogFile(QDir(w.program().dataFolder).filePath(type + QStringLiteral("Error Log.txt")));
    }
    if (s.isOpen())
        s.CloseSession();
    if (!s.OpenSession(QStringLiteral("HVN"), w.program().edition.applicationTitle, 2, {},
                       w.options().QBCompanyPath, 0))
        return s.lastError().description;
    if (forImport)
        s.setAutoAssignFlag(w.options().chkQBInvoiceAssign.checked);
    return QStringLiteral("OK");
}

QString sessionCountry(Wizard& w)
{
    const QString c = w.app().Session().Country();
    return c.isEmpty() ? QStringLiteral("US") : c;
}

} // namespace

void completeServices(WizardServices& s)
{
    if (!s.isQuickBooksRunning)
        s.isQuickBooksRunning = &openSession;
    if (!s.connectionClose)
        s.connectionClose = [](Wizard& w) { w.app().Session().CloseSession(); };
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
    if (!s.validateFG3)
        s.validateFG3 = [](Wizard&) { return QString(); };
}

} // namespace hvn::shell
