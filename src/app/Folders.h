#pragma once
#include <QString>

namespace hvn::app {

struct Program;

enum class SpecialFolder { Personal, AppData };

// The folder's path with a trailing "/", or "" when the system cannot name it.
[[nodiscard]] QString specialFolderPath(SpecialFolder folder);

// Sets the program's folders from the edition's title.
void computeFolders(Program& p);

// Creates DataFolder and AppDataFolder when missing. A folder that differs from the title only
// in letter case counts as present and becomes the folder used (file names here keep case).
void CheckUserFolders(Program& p);

// Writes (fileMode other than 1) or appends (fileMode 1) contents plus CR LF to a file given
// by full path (skipAppPath) or relative to DataFolder. Errors are shown, never returned.
void writeFile(const QString& filename, const QString& contents, int fileMode, bool skipAppPath);
void writeFile(Program& p, const QString& filename, const QString& contents, int fileMode, bool skipAppPath);
// Shows writeFile's box for a write that failed with that error ("<path>: <reason>").
void reportWriteError(Program& p, const QString& error);

} // namespace hvn::app
