// Alias files: a text is refused (no marker line) or read as a grid of four columns, and the
// grid saved again reads back cell for cell.
#include "FuzzCheck.h"

#include "aliases/AliasFile.h"
#include "core/TextFile.h"

using namespace hvn;
using hvn::fuzz::require;

namespace {

QStringList cells(const core::Grid& g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        out.append(g.rowTexts(r));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = core::decodeText(fuzz::bytesOf(data, size));
    const std::optional<core::Grid> read = aliases::parseAliasText(text);
    if (!read) {
        require(!text.contains(aliases::kAliasMarker), "a text with the marker is read");
        return 0;
    }
    require(read->cols() == 4 && read->rows() >= 1, "four columns under a header row");
    const std::optional<core::Grid> again = aliases::parseAliasText(aliases::aliasFileText(*read));
    require(again.has_value(), "a saved alias file reads");
    require(cells(*again) == cells(*read), "a saved alias file reads back cell for cell");
    return 0;
}
