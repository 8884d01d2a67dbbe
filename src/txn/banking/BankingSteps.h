#pragma once
// Steps the banking writers share: the currency of a header, the payee of a deposit line and
// a line filled from a table of its cells.
#include "lists/ListReports.h"
#include "txn/common/SalesHeader.h"

#include <span>

namespace hvn::txn {

// "Currency": the name of the company currency whose code the cell holds, else the cell.
[[nodiscard]] LineResult currencyStep(HeaderWork& h);

// The name a deposit line takes for a payer: as it is when a name list holds it, else a
// customer made of it (renamed "_1", "_2"... while another list holds the name).
[[nodiscard]] lists::ClashRetry depositPayer(WriterPass& pass, const QString& name);
// A name that still clashed after the last retry, as a failure of the row at that step.
[[nodiscard]] LineResult clashFailure(const WriterPass& pass, int step, const lists::ClashRetry& r);

// One cell of a line: the list record made first, then the member from the trimmed cell; an
// empty cell sets nothing.
struct LineCell {
    int step;
    core::Literal16 caption;
    const char16_t* member;
    Conv conv; // Text or Money
    Maker make;
};

// Fills the line from the row's cells in the table's order; the first failure ends it.
[[nodiscard]] LineResult fillLine(WriterPass& pass, objlib::Line& line, int row, std::span<const LineCell> cells);

} // namespace hvn::txn
