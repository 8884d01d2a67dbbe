// Formulas over one row of a file grid: the first line is the formula, the next lines the
// row's cells, one per column.
#include "FuzzCheck.h"

#include "core/TextFile.h"
#include "mapped/Formula.h"

using namespace hvn;
using hvn::fuzz::require;

namespace {

const QStringList kColumns{QStringLiteral("Qty"),        QStringLiteral("Price"), QStringLiteral("Net-Amount"),
                           QStringLiteral("First Name"), QStringLiteral("A"),     QStringLiteral("")};

core::Grid fileGrid(const QStringList& cells)
{
    core::Grid g(2, int(kColumns.size()) + 1);
    g.setText(0, 0, QStringLiteral("Record #"));
    g.setText(1, 0, QStringLiteral("1"));
    for (int c = 0; c < kColumns.size(); ++c) {
        g.setText(0, c + 1, kColumns[c]);
        g.setColKey(c + 1, kColumns[c]);
        g.setText(1, c + 1, cells.value(c));
    }
    return g;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    QStringList lines = core::decodeText(fuzz::bytesOf(data, size)).split(QLatin1Char('\n'));
    const QString formula = lines.takeFirst();
    const core::Grid fg1 = fileGrid(lines);
    const QString result = mapped::evaluateFormula(formula, fg1, 1);
    require(mapped::evaluateFormula(formula, fg1, 1) == result, "a formula gives one answer");
    return 0;
}
