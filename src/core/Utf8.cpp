#include "core/Utf8.h"

#include <QStringEncoder>

namespace hvn::core {

char* putUtf8From(char* out, QStringView text, qsizetype from)
{
    // The units before `from` are ASCII, so no surrogate pair is cut there. Stateless, the
    // encoder writes a lone surrogate as U+FFFD instead of keeping it for a next call.
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    return encoder.appendToBuffer(out + from, text.sliced(from));
}

void appendUtf8(QByteArray& out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + utf8Room(text.size()));
    out.truncate(putUtf8(out.data() + at, text) - out.constData());
}

QByteArray utf8(QStringView text)
{
    QByteArray out;
    appendUtf8(out, text);
    return out;
}

} // namespace hvn::core
