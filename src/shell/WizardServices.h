#pragma once
// What the wizard asks of other subsystems: the session with the accounting package and the
// mapped-data grid. Each member is a function object a test may replace; an empty member takes
// the wizard's stand-in (WizardServiceDefaults.cpp) (the session's connection, the mapped-data grid).
#include <QString>
#include <functional>

namespace hvn::shell {

class Wizard;

struct WizardServices {
    // Opens the session; "OK" or the text of the failure (quiet: shows nothing itself).
    std::function<QString(Wizard&, bool debugLog, bool testReqProcessor, bool suppressErrorMsg)> isQuickBooksRunning;
    std::function<void(Wizard&)> connectionClose;
    // "US", "CA", "UK" or "AU".
    std::function<QString(Wizard&)> getCountry;
    // Reads the company's currency table before an import.
    std::function<void(Wizard&)> getCurrencyNamesCodes;
    // fg3 for an import type: one column per field, no rows.
    std::function<void(Wizard&, const QString& importType)> setupFG3;
    // The merge of fg1 through fg2 into fg3; sets ExceptionsOccurred and TxnLog for missing names.
    // False when it failed (reported) and fg3 holds no merged rows.
    std::function<bool(Wizard&)> populateFG3;
    // Tests fg3 and marks its failing cells; "" when it passed, else the text to show.
    std::function<QString(Wizard&)> validateFG3;
};

} // namespace hvn::shell
