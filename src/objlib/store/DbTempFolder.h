#pragma once
// Where the engine keeps a company file's temporary files: the journal that lets one request
// roll back alone spills to a file once it passes its block in memory. Left to the system's
// temporary folder, a full /tmp would fail a save as if the company file's disk were full; kept
// beside the company file, it needs only what the company file's own folder (which holds its
// write-ahead log anyway) can give.
#include <QString>

namespace hvn::objlib {

// The name of the engine's file layer that makes its temporary files in `folder` (and in the
// system's temporary folder when that folder takes none); made once per folder and kept.
[[nodiscard]] const char* tempFolderVfs(const QString& folder);

} // namespace hvn::objlib
