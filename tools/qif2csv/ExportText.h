#pragma once
// The export's text, handed out in pieces so that the converter's memory does not grow with the
// export: decoded as the program decodes text files (UTF-8, else Windows-1252, told apart by a
// first pass over the bytes; a UTF-16 or UTF-32 byte-order mark decodes the file at once).
// A control character no text holds (a NUL byte) stops the reading, naming its line.
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace hvn::qif {

class ExportText {
public:
    // The whole text as one piece (tests, the fuzz target).
    static ExportText fromString(QString text);
    // The file at path; false with a reason when it cannot be read.
    [[nodiscard]] static bool open(const QString& path, ExportText& out, QString& error);

    // The next piece; false at the end, or when error() is set.
    [[nodiscard]] bool next(QString& piece);
    // Back to the first piece, for a second reading; false when the file cannot be read again.
    [[nodiscard]] bool rewind();
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    [[nodiscard]] bool check(const QString& piece);

    std::function<bool(QString&, QString&)> m_read; // piece, error
    std::function<bool()> m_rewind;
    QString m_error;
    int m_line = 1;
    bool m_afterCr = false;
};

} // namespace hvn::qif
