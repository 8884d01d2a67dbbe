/*
 * Opens the package's session, turns a failed open into a text or a message box, and closes the
 * session again. IsQuickBooksRunning drives the open: it sets the log file, makes the open call,
 * repeats it in the second form when the error number asks for that, and sets the auto-assign flag
 * last. Failures go through fail and failText, except one from the second form, which is kept in
 * m_raised for the caller. GetCountry works from the version text of the open session, so it
 * belongs after a successful open.
 */
#include "session/Connection.h"
#include "session/SessionContext.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/Session.h"
#include "settings/Options.h"
#include "settings/OptionsFrame.h"
#include "app/Program.h"
#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace hvn::session {

namespace {

// The step of the open at which the library call is made.
constexpr int OpenStep = 4;

const QString StartPackage = QStringLiteral("Please start QuickBooks and open a company file before starting this utility");
const QString OpenFile = QStringLiteral("Please open a QuickBooks file before starting this utility");
const QString Reinstall = QStringLiteral("Automation Error. Try reinstalling Halvern Rodoredo.");
const QString NotInstalled = QStringLiteral("QuickBooks needs to be installed and running to use this utility");
const QString UnlistedTitle = QStringLiteral("Error in frmVizad: Function IsQuickBooksRunning.");

struct ListedFailure {
    qint64 number;
    const QString* text; // null: the access text
};

// Searched from top to bottom by exact number. The hexadecimal values are positive 64-bit numbers
// here, 0x80040408 being 2147746824, so an error number held as a negative 32-bit value would
// match no entry.
const ListedFailure Listed[] = {
    {0x80040408, &StartPackage}, {0x80040416, &StartPackage}, {0x80040417, &OpenFile}, {0x8004041A, nullptr},
    {0x80040420, nullptr},       {0x80040111, &Reinstall},    {91, &NotInstalled},
};

// The types whose auto-assignment also depends on the edition and version.
const QStringList NumberedTypes = {
    QStringLiteral("Estimate"),       QStringLiteral("Invoice"),     QStringLiteral("Invoice Link Sales Order"),
    QStringLiteral("Purchase Order"), QStringLiteral("Sales Order"), QStringLiteral("Sales Receipt"),
};

// The default open call. lastError is read only when the library reports failure; success gives an
// empty CallError, which is what the callers test with isSet.
objlib::CallError libraryOpen(objlib::Session& s, bool secondForm, const ConnectionState& st)
{
    const bool ok = secondForm ? s.OpenSessionEx(IntegratedAppName, IntegratedAppName, 2, st.extra, st.companyPath, 1, 0)
                               : s.OpenSession(IntegratedAppName, IntegratedAppName, 2, st.extra, st.companyPath, 0);
    return ok ? objlib::CallError{} : s.lastError();
}

} // namespace

QString accessText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("You need the QuickBooks administrator to grant access for this application. "
                          "If you have already denied access for this application,")
         + crlf + QStringLiteral("you will need to exit this program and return to QuickBooks and do the following") + crlf
         + crlf + QStringLiteral("1. Click Edit/Preferences") + crlf
         + QStringLiteral("2. Select Integrated Applications and select the Company Preferences tab") + crlf
         + QStringLiteral("3. Remove the Application - Corvane Vadazudevi") + crlf
         + QStringLiteral("4. Restart the utility and when QuickBooks prompts for access choose YES, "
                          "WHENEVER THIS QUICKBOOKS COMPANY FILE IS OPEN");
}

bool isListedOpenFailure(qint64 number)
{
    for (const ListedFailure& f : Listed)
        if (f.number == number)
            return true;
    return false;
}

// A listed number gives its fixed text, so 0x80040417 gives OpenFile and 0x80040420, whose text is
// null, gives accessText. Any other number gives a report built from the step, the library's
// description and the number.
std::optional<QString> openFailureText(const objlib::CallError& error, int line)
{
    if (error.number == SecondFormError)
        return std::nullopt;
    for (const ListedFailure& f : Listed)
        if (f.number == error.number)
            return f.text ? *f.text : accessText();
    return core::errorReportText(line, error.description, shownErrorNumber(error.number));
}

// Copies the values, so a later change in the window does not reach an open that already has its
// state.
ConnectionState ConnectionState::of(const app::Program& p, const settings::Options& o, int qbVersionNumber)
{
    ConnectionState s;
    s.dataFolder = p.dataFolder;
    s.importType = o.cboTxnType.text();
    s.invoiceAssign = o.chkQBInvoiceAssign.checked;
    s.qbVersionNumber = qbVersionNumber;
    s.companyPath = o.QBCompanyPath;
    s.extra = p.msgBoxTitle();
    return s;
}

Connection::Connection(objlib::AppObject& app, core::Prompter& prompter)
    : m_app(app), m_prompter(prompter), m_open(libraryOpen)
{
}

QString Connection::logFileFor(const ConnectionState& state, bool debugLog)
{
    if (!debugLog)
        return {};
    // Trimming serves only this test: a type of nothing but blanks gives "Error Log.txt", while
    // "Invoice" gives "Invoice Error Log.txt".
    const QString name = core::trim(state.importType).isEmpty()
                           ? QStringLiteral("Error Log.txt")
                           : core::fileNameSafe(state.importType) + QStringLiteral(" Error Log.txt");
    return QDir(state.dataFolder).filePath(name);
}

// Must run on an open session, because the UK test reads its version text. For a type that is
// neither numbered nor "Journal Entry" the flag stays as it was.
void Connection::applyAutoAssign(const ConnectionState& state, objlib::Session& s)
{
    if (NumberedTypes.contains(state.importType)) {
        // The UK needs its own test because its qbVersionNumber is 0 and would pass the "below 4"
        // condition. CA and AU also have 0 and therefore follow the check box.
        const bool uk = s.QBXMLVersion().left(2) == u"UK";
        s.setAutoAssignFlag(!uk && state.qbVersionNumber < 4 && state.invoiceAssign);
    } else if (state.importType == u"Journal Entry") {
        s.setAutoAssignFlag(state.invoiceAssign);
    }
}

void Connection::prepareForImport(objlib::Session& s, const ConnectionState& state, bool debugLog)
{
    s.setLogFile(logFileFor(state, debugLog));
    // For checks the same box means "to be printed": no numbering there.
    const auto caption = settings::autoAssignCaption(state.importType);
    // A type without a caption, or with another caption, switches numbering off, so a flag set by
    // an earlier import does not carry over.
    const bool numbers = caption && caption->caption.startsWith(u"Let QuickBooks Auto-Assign");
    s.setAutoAssignFlag(numbers && state.invoiceAssign);
}

QString Connection::IsQuickBooksRunning(const ConnectionState& state, bool debugLog, bool autoAssign, bool suppressErrorMsg)
{
    // Forget the failure of an earlier attempt, or the test after the open would return "ERROR"
    // even when this open succeeds.
    m_raised = {};
    objlib::Session& s = m_app.Session();
    s.setLogFile(logFileFor(state, debugLog));
    if (!autoAssign)
        s.setAutoAssignFlag(false);
    objlib::CallError error = m_open(s, false, state);
    if (error.number == SecondFormError)
        error = secondForm(state, debugLog);
    // Set only by secondForm. This path shows no box and ignores quiet mode; the caller finds the
    // error in raised().
    if (m_raised.isSet())
        return ResultError;
    // A company path the user named that is not there: say so, not that the package is closed.
    if (error.number == objlib::openerr::FileNotFound && !state.companyPath.isEmpty()
        && !QFileInfo(state.companyPath).isFile())
        return failText(error.description, true, suppressErrorMsg);
    if (error.isSet())
        return fail(error, suppressErrorMsg);
    // The edition is read from the open session: a closed one has no version text.
    if (autoAssign)
        applyAutoAssign(state, s);
    return ResultOK;
}

// Sets the session options the second form is opened with, then keeps the outcome in m_raised as
// well as returning it. A successful open leaves m_raised empty, and IsQuickBooksRunning carries
// on as after a normal open.
objlib::CallError Connection::secondForm(const ConnectionState& state, bool debugLog)
{
    objlib::Session& s = m_app.Session();
    objlib::SessionOptions& o = s.Options();
    o.BackColor = 0x8000000F;
    o.OptionC = 0;
    o.OptionA = 1;
    o.OptionB = 1;
    s.setLogFile(logFileFor(state, debugLog));
    m_raised = m_open(s, true, state);
    return m_raised;
}

QString Connection::fail(const objlib::CallError& error, bool quiet)
{
    // IsQuickBooksRunning has dealt with the second-form number before it gets here, so the empty
    // text is just the fallback for the optional.
    return failText(openFailureText(error, OpenStep).value_or(QString()), isListedOpenFailure(error.number), quiet);
}

// In quiet mode the text itself is the result, so a caller must compare with "OK" rather than look
// for "ERROR".
QString Connection::failText(const QString& text, bool listed, bool quiet)
{
    if (quiet)
        return text;
    if (listed)
        m_prompter.tell(text, {}, core::Icon::Critical);
    else
        m_prompter.tell(text, UnlistedTitle, core::Icon::None);
    return ResultError;
}

void Connection::QBConnectionClose()
{
    m_app.Session().CloseSession();
}

QString Connection::GetCountry()
{
    objlib::Session& s = m_app.Session();
    const QString version = s.QBXMLVersion();
    const bool digit = !version.isEmpty() && version.at(0) >= u'0' && version.at(0) <= u'9';
    // A text that starts with letters carries the country in its first two: "CA3.0" gives "CA". An
    // empty text gives an empty answer.
    if (!digit)
        return version.left(2);
    // Below 6 the answer is "US" without asking the session for its country. A version of 5.4
    // rounds to 5 and gives "US"; 5.5 rounds to 6 and uses Country().
    const float number = s.QBXMLVersionNumber();
    // Halves go to the even neighbour, as the package's own rounding does.
    if (std::nearbyint(number) < 6)
        return QStringLiteral("US");
    return s.Country();
}

} // namespace hvn::session
