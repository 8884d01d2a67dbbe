#pragma once
// The program's one way of writing a text as UTF-8: the logs, the saved log and every text file
// it writes go through here, so a text reads the same in each. A lone surrogate (the grid keeps
// them; an .xlsx `_xD800_` escape makes one), which UTF-8 cannot carry, is written as U+FFFD.
#include <QByteArray>
#include <QStringView>

namespace hvn::core {

// The bytes putUtf8 may take for a text of `units` UTF-16 units: at most three a unit.
[[nodiscard]] constexpr qsizetype utf8Room(qsizetype units)
{
    return units * 3;
}
// putUtf8 from the first unit that is not ASCII on.
char* putUtf8From(char* out, QStringView text, qsizetype from);
// Writes text's UTF-8 at out, which has utf8Room(text.size()) bytes of room; returns its end.
// Plain ASCII, most of what the program writes, is narrowed here as it is copied.
inline char* putUtf8(char* out, QStringView text)
{
    const char16_t* const p = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype k = 0; k < n; ++k) {
        if (p[k] >= 0x80)
            return putUtf8From(out, text, k);
        out[k] = char(p[k]);
    }
    return out + n;
}
// Appends text's UTF-8 to out.
void appendUtf8(QByteArray& out, QStringView text);
[[nodiscard]] QByteArray utf8(QStringView text);

} // namespace hvn::core
