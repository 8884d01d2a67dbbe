#pragma once
// Reading and writing the program's text files: UTF-8 (a BOM dropped) or, when the bytes are
// not valid UTF-8, Windows-1252; CR LF, LF or CR line ends on input.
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
