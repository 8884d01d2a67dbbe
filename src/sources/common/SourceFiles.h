#pragma once
// File operations the source loaders share: reading a source a piece at a time, the size-and-date
// text behind the same-file record, and deleting a work file.
#include "sources/common/SourceOptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace hvn::sources {

// Error numbers of the reports, as the rest of the program knows them.
inline constexpr long kErrFileNotFound = 53;
inline constexpr long kErrPastEndOfFile = 62;
inline constexpr long kErrPermissionDenied = 70;
inline constexpr long kErrFileAccess = 75;
inline constexpr long kErrOutOfMemory = 7;
inline constexpr long kErrBadFileFormat = 321;

// The longest record a source may hold, a quoted field running over lines included. No file of
// rows comes near it; a file of one endless line would otherwise be held whole before anything
// was said of it.
inline constexpr qsizetype kMaxLineMb = 4;
inline constexpr qsizetype kMaxLineBytes = kMaxLineMb << 20;

// A source read a piece at a time as UTF-8, decoded as readSourceUtf8 decodes it: valid UTF-8
// as it is (a BOM dropped), else Windows-1252, found out as the bytes arrive; after a UTF-16 or
// UTF-32 byte-order mark, those code units, decoded piece by piece too (a unit or a surrogate
// pair cut at the end of a piece waits for the next; one left unpaired is U+FFFD).
class SourcePieces {
public:
    enum class Next {
        Text,    // the next piece
        End,     // no more
        Restart, // the text is no UTF-8 after all: it begins again, as Windows-1252
        Failed,  // errorNumber and description say why
    };
    explicit SourcePieces(const QString& path);
    [[nodiscard]] Next next(QByteArray& utf8);
    long errorNumber = 0;
    QString description; // names the file

private:
    [[nodiscard]] Next fail(long number, const QString& reason);
    [[nodiscard]] QByteArray wideToUtf8(QByteArray raw, bool atEnd);
    QString m_path;
    QFile m_file;
    bool m_opened = false, m_utf8 = true, m_first = true;
    QByteArray m_carry; // a character (or a wide code unit) cut at the end of the last piece
    int m_unit = 0;     // 2 or 4 after a UTF-16 or UTF-32 mark
    bool m_bigEndian = false;
    char16_t m_high = 0; // a high surrogate ending the last piece, waiting for its pair
};

// Size in bytes, a TAB, the last-modified date and time ("yyyy-MM-dd HH:mm:ss", local time).
// A file that cannot be read gives the standard error report and "".
[[nodiscard]] QString getFileSizeDate(const QString& path, const SourceContext& ctx);

// Deletes the file when there is one; true when it is gone or was never there. A file that
// cannot be deleted gives its own error box and false.
[[nodiscard]] bool DeleteFile(const QString& path, const SourceContext& ctx);

} // namespace hvn::sources
