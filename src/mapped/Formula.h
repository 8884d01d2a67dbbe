#pragma once
// Formula cells of the map: "=[Qty]*[Price]", "=[First]&" "&[Last]". One operator kind per
// formula, taken left to right without precedence; file columns in square brackets, literals
// otherwise.
#include "core/Grid.h"

#include <QString>

namespace hvn::mapped {

inline const QString kFormulaError = QStringLiteral("#FORMULA ERROR#");

// Evaluates a formula (the text after "=") over row `row` of the file grid fg1, whose columns
// are found by their keys. A formula that cannot be evaluated gives kFormulaError; it never
// throws and never ends the merge.
[[nodiscard]] QString evaluateFormula(const QString& formula, const core::Grid& fg1, int row);

} // namespace hvn::mapped
