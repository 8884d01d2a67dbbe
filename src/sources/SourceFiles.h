#pragma once
// File operations the source loaders share: reading a source as text, the size-and-date text
// behind the same-file record, and deleting a work file.
#include "sources/SourceOptions.h"

#include <QByteArray>
#include <QString>

namespace hvn::sources {

// Error numbers of the reports, as the rest of the program knows them.
inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrPastEndOfFile = 62;
inline constexpr long kErrPermissionDenied = 70;
inline constexpr long kErrFileAccess = 75;
inline constexpr long kErrOutOfMemory = 7;
inline constexpr long kErrBadFileFormat = 321;

struct SourceText {
    bool ok = false;
    QString text;
    long errorNumber = 0;
    QString description; // names the file
};

// The whole file decoded as UTF-8 (BOM dropped) or else Windows-1252.
[[nodiscard]] SourceText readSourceText(const QString& path);

struct SourceBytes {
    bool ok = false;
    QByteArray utf8;
    long errorNumber = 0;
    QString description;
};

// The longest line a source may hold. No file of rows comes near it; a file of one endless line
// would otherwise be held whole, several times over, before anything was said of it.
inline constexpr qsizetype kMaxLineMb = 4;
inline constexpr qsizetype kMaxLineBytes = kMaxLineMb << 20;

// The same text as UTF-8 bytes, for readers that split it without a UTF-16 copy. A line longer
// than kMaxLineBytes is refused, naming the file and the line, when the reading reaches it.
[[nodiscard]] SourceBytes readSourceUtf8(const QString& path);

// Size in bytes, a TAB, the last-modified date and time ("yyyy-MM-dd HH:mm:ss", local time).
// A file that cannot be read gives the standard error report and "".
[[nodiscard]] QString getFileSizeDate(const QString& path, const SourceContext& ctx);

// Deletes the file when there is one; true when it is gone or was never there. A file that
// cannot be deleted gives its own error box and false.
[[nodiscard]] bool DeleteFile(const QString& path, const SourceContext& ctx);

} // namespace hvn::sources
