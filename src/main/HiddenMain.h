#pragma once
// The program's entry without windows. An unattended run where no display is available loads
// neither Qt's windowing libraries nor the wizard's windows; every other start takes the
// windowed program, which ships beside this one.
#include <QString>
#include <QStringList>
#include <functional>

namespace hvn::app {
struct Program;
}

namespace hvn::shell {

// The windowed program's file name, in the folder of this one.
inline constexpr char kWindowedProgram[] = "hvn-wizard";

// Whether windows can be shown: a platform is named or a desktop session is open.
[[nodiscard]] bool displayAvailable();

[[nodiscard]] QStringList argumentsOf(int argc, char** argv);

// The hidden batch road: start-up as in the interactive start, the unattended run, its exit
// status. removeIcon takes away the run's notification-area icon where one is shown.
int hiddenRoad(app::Program& p, const std::function<void()>& removeIcon);

// Main of the program without windows: the hidden road here when no display is available, else
// the windowed program in its place, with the same arguments and the same name.
int runWithoutWindows(int argc, char** argv);

} // namespace hvn::shell
