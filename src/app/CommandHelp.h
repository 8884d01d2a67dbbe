#pragma once
// What `hvn --help` prints: the switches of an unattended run, the exit codes and where the
// manual is. Printed without a display; docs/unattended.md gives the same tables.
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::app {

struct SwitchHelp {
    const char* form;    // as typed: "/TEXT_FILE=path"
    const char* meaning; // one line
};
struct ExitHelp {
    const char* code; // "0", "2", "1 (or another)"
    const char* meaning;
};

[[nodiscard]] const std::vector<SwitchHelp>& unattendedSwitchHelp();
[[nodiscard]] const std::vector<ExitHelp>& exitCodeHelp();
// The manual's path inside the program's source and installation.
inline constexpr const char* kUnattendedManual = "docs/unattended.md";

// Whether the arguments ask for the help: --help, -h, /? or /HELP alone.
[[nodiscard]] bool asksForHelp(const QStringList& args);
// The help text, lines ending in "\n".
[[nodiscard]] QString commandHelp();

} // namespace hvn::app
