#pragma once
// "The company file open in the running package": the path that `companyfile open` stored in
// the object library's own per-user settings file (not the program's settings).
#include <QString>

namespace hvn::objlib {

[[nodiscard]] QString openCompanyPath();
[[nodiscard]] bool setOpenCompanyPath(const QString& path);
// Checks that PATH is a company file and makes it the open one; false with the reason.
[[nodiscard]] bool openCompanyFile(const QString& path, QString* error);
// Where that setting lives (under $XDG_CONFIG_HOME).
[[nodiscard]] QString openCompanySettingsFile();

} // namespace hvn::objlib
