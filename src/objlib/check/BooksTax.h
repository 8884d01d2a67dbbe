#pragma once
// The tax of stored transactions worked out again for the books check, on its own: from the code
// and rates each line was saved with (never the tax codes, items or customers as they are now)
// and by none of the code that works it out at save.
//   US: the lines saved taxable, summed, at the rate the transaction was saved at, rounded once.
//   CA, UK, AU: each line at its own rates, rounded on the line; in CA the first part (GST or
//   HST) goes to Tax1Total, the second (PST or QST) to Tax2Total.
//   A group line priced as its members is taxed as them: each member's amount at the rates kept
//   with it (US: taxable where its rate is not 0), as a line of its own; a code the line gives is
//   the one each of its taxed members was taxed at.
//   US: a line kept at a code that is not taxable carries no tax, and a taxed one the
//   transaction's rate; one kept at a taxable code carries it unless the customer's code kept
//   with the transaction is not taxable.
// Amounts that include tax hold it: it is amount x part / (100% + whole rate).
// Every total the save worked out is worked out again, one beside a given total too; a line's own
// code is the code it was taxed at.
#include "core/Numbers.h"
#include "objlib/records/Record.h"
#include <QSet>
#include <QStringList>

namespace hvn::objlib::BooksTax {

struct Parts {
    core::Money first, second;
};

// The tax on top of an amount, or within it, at a whole rate of which `second` percent is the
// second part; each part at cents, half away from zero.
[[nodiscard]] Parts ofAmount(core::Money amount, double wholePercent, double secondPercent, bool amountIncludesTax);

// One sentence when a stored transaction holds other totals than its stored lines give again,
// for the totals the save worked out (nothing for a tax given as it stands); one for each line
// whose own code is not the one it was taxed at; in the US one for each line kept at a code that
// is not taxable (`untaxed`, folded names) or at another rate than the transaction's, yet taxed,
// and for each line kept at a taxable code left untaxed though its customer's code is taxable;
// and one for each group line whose kept code is not the one its taxed members were taxed at.
[[nodiscard]] QStringList problems(const QString& country, const Record& rec, const QString& name,
                                   const QSet<QString>& untaxed);

} // namespace hvn::objlib::BooksTax
