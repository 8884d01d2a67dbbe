/*
 * Turns library errors into the error box shown through the prompter: reportManagerError picks the
 * manager's first error, or a general text when there is none, and hands it to report.
 */
#include "session/SessionContext.h"
#include "core/Prompter.h"
#include "objlib/ListManager.h"

namespace hvn::session {

long shownErrorNumber(qint64 number)
{
    // Keeps the low 32 bits and reads them as signed, so 4294967295 becomes -1.
    return long(qint32(quint32(quint64(number))));
}

void SessionContext::report(const QString& title, int line, const QString& description, long number) const
{
    (void)prompter.ask(core::errorReport(title, line, description, number));
}

void SessionContext::reportManagerError(const QString& title, int line, objlib::ListManager& manager) const
{
    const objlib::ErrorList& errors = manager.Errors();
    if (errors.Count() > 0)
        report(title, line, errors.Item(1).Message, errors.Item(1).Number);
    else
        report(title, line, QStringLiteral("The request failed"), 0);
}

} // namespace hvn::session
