// Text decoding and line splitting: the UTF-16 and UTF-8 decoders agree, and lines split,
// joined and split again come back the same.
#include "FuzzCheck.h"

#include "core/TextFile.h"

using namespace hvn;
using hvn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const QString text = core::decodeText(bytes);
    const QByteArray utf8 = core::decodeTextToUtf8(bytes);
    require(text.toUtf8() == utf8, "both decoders give the same text");
    require(core::looksLikeText(utf8) == core::looksLikeText(text.toUtf8()), "text test is stable");

    const QStringList lines = core::splitLines(text);
    for (const QString& l : lines)
        require(!l.contains(QLatin1Char('\r')) && !l.contains(QLatin1Char('\n')), "no line end inside a line");
    require(core::splitLines(core::joinLines(lines, core::LineEnd::CrLf)) == lines, "CR LF round trip");
    require(core::splitLines(core::joinLines(lines, core::LineEnd::Lf)) == lines, "LF round trip");
    return 0;
}
