// Map files over a mapping grid of five fields and a loaded file of three columns. A map that
// is not applied must leave the grid as it was.
#include "FuzzCheck.h"

#include "core/Prompter.h"
#include "core/TextFile.h"
#include "mapping/MapFile.h"
#include "mapping/MappingGrid.h"

using namespace hvn;
using hvn::fuzz::require;

namespace {

core::Grid mappingGrid()
{
    core::Grid g(1, mapping::kMappingCols);
    for (const char16_t* field : {u"Customer", u"Memo", u"Amount", u"Other", u"RefNumber"})
        g.addRow({QString::fromUtf16(field), {}, {}, {}});
    g.setColComboList(mapping::kSourceCol,
                      {QStringLiteral(" "), QStringLiteral("Cust,Name|X"), QStringLiteral("Amt"), QStringLiteral("Note")});
    return g;
}

QStringList cells(const core::Grid& g)
{
    QStringList out;
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            out.append(g.text(r, c));
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = core::decodeText(fuzz::bytesOf(data, size));
    core::Grid fg2 = mappingGrid();
    const QStringList before = cells(fg2);
    core::ScriptedPrompter prompter;
    const mapping::MapLoadResult r = mapping::applyMapText(fg2, text, prompter, QStringLiteral("fuzz"));
    require(fg2.rows() == 6 && fg2.cols() == mapping::kMappingCols, "the grid keeps its shape");
    if (r != mapping::MapLoadResult::Applied) {
        require(prompter.asked().size() == 1, "a map not applied says why once");
        require(cells(fg2) == before, "a map not applied writes no cell");
        return 0;
    }
    require(prompter.asked().empty(), "an applied map asks nothing");
    // What was applied saves and loads back.
    core::Grid again = mappingGrid();
    require(mapping::applyMapText(again, mapping::composeMapText(fg2), prompter, QStringLiteral("fuzz"))
                == mapping::MapLoadResult::Applied,
            "a saved map loads");
    return 0;
}
