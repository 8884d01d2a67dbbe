#pragma once
// Sections and keys of the settings file that differ from a known one only by letter case. The
// program reads the names exactly, so such a value is passed over; an unattended run says so,
// naming the known one, where its user looks: the batch log's head and standard error.
#include <QStringList>

namespace hvn::app {
struct Program;
}

namespace hvn::settings {

class SettingsStore;

[[nodiscard]] QStringList caseSlipNotices(const SettingsStore& store);
void sayCaseSlips(const SettingsStore& store, const app::Program& program);

} // namespace hvn::settings
