#pragma once
// QIF registers (bank, cash, credit card, other asset and liability accounts), with split
// lines: a transaction with splits gives one work-file line per split, each carrying the
// transaction's own fields. Sections that are no register (categories, classes, memorised
// transactions, investments, prices) are passed over and named in the notes.
#include "WorkFile.h"

namespace hvn::qif {

[[nodiscard]] Conversion convertQif(const QString& text);

// A QIF date ("6/17/97", "8/ 1/97", "1/ 2'03", "12/25/2001", "12-25-01") as MM/dd/yyyy;
// empty when it is no date.
[[nodiscard]] QString qifDate(const QString& text);

} // namespace hvn::qif
