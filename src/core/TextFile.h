#pragma once
// Reading and writing the program's text files: UTF-8 (a BOM dropped), UTF-16 or UTF-32 when
// the file starts with their byte-order mark, else Windows-1252 when the bytes are not valid
// UTF-8; CR LF, LF or CR line ends on input.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace hvn::core {

enum class LineEnd { CrLf, Lf };

struct TextFileResult {
    bool ok = false;
    QString text;
    QString error; // "<path>: <reason>" when !ok
};

[[nodiscard]] QString decodeText(const QByteArray& bytes);
// Bytes as Windows-1252 (the bytes it leaves undefined become U+FFFD).
[[nodiscard]] QString decodeCp1252(QByteArrayView bytes);
// False for decoded text holding NUL or other control characters text never holds: a picture,
// a workbook or a UTF-16 file without its byte-order mark.
[[nodiscard]] bool looksLikeText(QByteArrayView utf8);
// decodeText's text as UTF-8 bytes, without a UTF-16 copy of the whole: valid UTF-8 comes back
// as it is, less the BOM.
[[nodiscard]] QByteArray decodeTextToUtf8(QByteArray bytes);
[[nodiscard]] TextFileResult readTextFile(const QString& path);
// Splits at CR LF, LF or CR. A final line end does not make an extra empty line.
[[nodiscard]] QStringList splitLines(const QString& text);
// Writes atomically (a temporary file renamed over the target) as UTF-8.
[[nodiscard]] bool writeTextFile(const QString& path, const QString& text, QString* error = nullptr);
// Appends as UTF-8, creating the file when missing.
[[nodiscard]] bool appendTextFile(const QString& path, const QString& text, QString* error = nullptr);
// Joins lines with the given line end, one after every line.
[[nodiscard]] QString joinLines(const QStringList& lines, LineEnd end = LineEnd::CrLf);

} // namespace hvn::core
