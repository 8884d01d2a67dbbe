#pragma once
// The program's version: the version label, the About window and the update check use it.
#include <QString>

namespace hvn::app {

inline constexpr int kVersionMajor = 5, kVersionMinor = 0, kVersionRevision = 0;
// The version information's legal notice, shown by the About window.
inline const QString kLegalCopyright = QStringLiteral("Copyright (C) 2026 Halvern Software. All rights reserved.");

} // namespace hvn::app
