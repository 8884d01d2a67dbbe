#pragma once
// The session with the accounting package: opening it (every failure turned into a text for
// the user), closing it, and the running edition's country.
//
// Start-up calls IsQuickBooksRunning(LogError, false, true) until it answers "OK", then
// GetCountry once; Finish closes and reopens with (LogError, true, false) so the
// communication log is named after the import type and the session gets the auto-assign flag.
#include "objlib/records/ErrorList.h"
#include <QString>
#include <functional>
#include <optional>

namespace hvn::core {
class Prompter;
}
namespace hvn::objlib {
class AppObject;
class Session;
} // namespace hvn::objlib
namespace hvn::settings {
struct Options;
}
namespace hvn::app {
struct Program;
}

namespace hvn::session {

inline const QString ResultOK = QStringLiteral("OK");
inline const QString ResultError = QStringLiteral("ERROR");

// The name under which the package lists this program among its integrated applications.
inline const QString IntegratedAppName = QStringLiteral("Corvane Vadazudevi");

// Number of the open failure that asks for the second form of the open.
inline constexpr qint64 SecondFormError = 0x80040431;

// The text the user is shown for a failed open; nothing for the number that asks for the
// second form. `line` is the step that failed.
[[nodiscard]] std::optional<QString> openFailureText(const objlib::CallError& error, int line);
// The access text of a package that has not granted (or has denied) this program access.
[[nodiscard]] QString accessText();
// Whether the failure has a text of its own (shown with the critical icon, no title).
[[nodiscard]] bool isListedOpenFailure(qint64 number);

// What the open reads of the main window's state at the moment of the call.
struct ConnectionState {
    QString dataFolder;
    QString importType;         // text of cboTxnType, untrimmed; empty until a type is chosen
    bool invoiceAssign = false; // chkQBInvoiceAssign
    int qbVersionNumber = 0;    // QBVersionNumber of start-up (0 for CA, UK, AU)
    QString companyPath;        // QBCompanyPath; empty: the file open in the package
    QString extra;              // the further text argument of the open calls

    [[nodiscard]] static ConnectionState of(const app::Program& p, const settings::Options& o, int qbVersionNumber);
};

class Connection {
public:
    // The open call itself (the library's OpenSession or, for the second form, OpenSessionEx);
    // a test may put a package that fails with a given number in its place.
    using OpenCall = std::function<objlib::CallError(objlib::Session&, bool secondForm, const ConnectionState&)>;

    Connection(objlib::AppObject& app, core::Prompter& prompter);

    // "OK" when the session is open; otherwise "ERROR" after a box, or in quiet mode the
    // failure's text itself. debugLog names the communication log; autoAssign hands the
    // auto-assignment choice to the session.
    [[nodiscard]] QString IsQuickBooksRunning(const ConnectionState& state, bool debugLog, bool autoAssign,
                                              bool suppressErrorMsg);
    // Closes the session; never fails, reports nothing.
    void QBConnectionClose();
    // "US", "CA", "UK" or "AU"; empty text when the version text is empty (no session).
    [[nodiscard]] QString GetCountry();

    // A failure of the second-form open is not turned into a text: the caller reports it
    // with its own handler. Set when IsQuickBooksRunning answered "ERROR" that way.
    [[nodiscard]] const objlib::CallError& raised() const { return m_raised; }

    void setOpenCall(OpenCall call) { m_open = std::move(call); }

    // The communication log's path for the import type (empty when no log is asked for).
    [[nodiscard]] static QString logFileFor(const ConnectionState& state, bool debugLog);

    // What an import of the state's type needs of the open session without reopening it: the
    // communication log named after the type, and numbering by the company file exactly when
    // the type's auto-assign option is ticked, whatever the package version or the last import.
    static void prepareForImport(objlib::Session& s, const ConnectionState& state, bool debugLog);

private:
    void applyAutoAssign(const ConnectionState& state, objlib::Session& s);
    [[nodiscard]] objlib::CallError secondForm(const ConnectionState& state, bool debugLog);
    [[nodiscard]] QString fail(const objlib::CallError& error, bool quiet);
    [[nodiscard]] QString failText(const QString& text, bool listed, bool quiet);

    objlib::AppObject& m_app;
    core::Prompter& m_prompter;
    OpenCall m_open;
    objlib::CallError m_raised;
};

} // namespace hvn::session
