#pragma once
// QIF registers (bank, cash, credit card, other asset and liability accounts), with split
// lines: a transaction with splits gives one work-file line per split, each with the split's
// own category, memo and amount beside the transaction's fields. Sections that are no register
// (categories, classes, memorised transactions, investments, prices) are passed over and
// named in the notes. The text is read a line at a time.
#include "WorkFile.h"

namespace hvn::qif {

[[nodiscard]] Conversion convertQif(const PieceSource& pieces, const LineSink& sink);

// A QIF date ("6/17/97", "8/ 1/97", "1/ 2'03", "12/25/2001", "12-25-01") as MM/dd/yyyy; a
// dotted date ("13.01.2024") is day first, as the exports that write it are. Empty when it is
// no date.
[[nodiscard]] QString qifDate(const QString& text);

// A category as the work file writes it: a transfer "[Savings]" as "Savings", marked.
struct Category {
    QString name;
    bool transfer = false;
};
[[nodiscard]] Category qifCategory(const QString& text);

} // namespace hvn::qif
