#pragma once
// The unattended run: one whole import without a user, through the wizard controller that
// start-up has prepared (saved settings and switches applied). It walks the pages the user
// would: source (0), file contents (1), mapping (2), mapped data (3) and item settings (5),
// then runs the import type's writer passes and saves the batch log.
//
//   checks -> load fg1 -> fg2 + map -> merge fg3 -> validate -> new-item accounts
//   -> writer passes (dispatch table) -> batch log -> the main window unloads
#include "batch/BatchLog.h"

#include <QString>
#include <functional>

namespace hvn::shell {
class Wizard;
}
namespace hvn::app {
struct Program;
class Switches;
} // namespace hvn::app

namespace hvn::batch {

// The wait after a page (a repaint first in a visible run).
using Pause = std::function<void()>;

// "OK" when the run ended the program (imported, or a source without data rows), else
// "Error - " and the reason. The caller has set the program's autoRunMode.
[[nodiscard]] QString AutoRun(shell::Wizard& w, BatchLog& log, const Pause& pause = {});

// The first switch that names a file, folder, map, import type, sheet or company file and is
// given empty, said as the run's reason; "" when there is none.
[[nodiscard]] QString emptySwitchReason(const app::Switches& switches);

// A hidden run refused for such a switch before anything is opened: its "Error - " reason, also
// written to the batch log; "" when every switch names something.
[[nodiscard]] QString refuseEmptySwitch(app::Program& p);

// The run as the entry starts it: every message of a batch prompter goes to the batch log;
// a failed hidden run saves its log with the reason at the end.
[[nodiscard]] QString runBatch(app::Program& p, shell::Wizard& w, const Pause& pause = {}, BatchLog::Clock clock = {});

// The page pause of a visible run: a repaint, then a quarter of a second. Hidden runs do not pause.
[[nodiscard]] Pause pageDelay(const app::Program& p);

// Puts the run behind the entry's seam.
void installAutoRunner();

// A hidden run whose start-up ended it before the run began: the messages start-up showed
// become the reason, "Error - " + them, written to the batch log as a run's failure would be.
[[nodiscard]] QString recordFailedStart(app::Program& p, const QStringList& said, const QString& logFileFolder);

} // namespace hvn::batch
