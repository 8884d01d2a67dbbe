#pragma once
// The tax of a sales or purchase transaction, worked out from its lines as the package works it
// out when the transaction gives none.
//   US: the taxable lines (the line's sales-tax code, else its item's) times the rate of the
//   transaction's sales-tax item or group (the transaction's, else its customer's), rounded once
//   on the transaction; a customer whose code is not taxable pays none. Purchases carry none.
//   CA, UK, AU: each line's tax code (else its item's) with its rates, rounded on each line; in
//   CA the GST or HST part goes to Tax1Total, the PST or QST part to Tax2Total.
// A job without a sales-tax code or item of its own has its customer's. Amounts that include tax
// have it taken out of them. A tax total the caller gives is kept and the others are worked out;
// a US line of a sales-tax item with an amount is the tax as given, one without an amount is
// worked out at its item's rate on the taxable lines.
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"

namespace hvn::objlib {
class LineItems;
}

namespace hvn::objlib::Tax {

// At save, once the lines have their amounts: fills SalesTaxTotal or Tax1Total and Tax2Total
// and marks them worked out (IsTaxComputed), so a rewrite works them out again; each line's item
// found through `items`. An empty text, or why the tax cannot be kept (beyond the money range).
[[nodiscard]] QString work(Record& rec, Db& db, LineItems& items, const QString& country);

// A sales-tax item or group.
[[nodiscard]] bool isTaxItem(const Record* item);

// The rates of the tax a purchase line's amount includes, which its stock value leaves out: the
// rates the work-out kept on the line; when the transaction's tax was given, the rates its code
// (its own, else its item's) has at the save. None when the amounts do not include tax or the
// line has no code. Percent, all of it and its second part (CA).
struct Included {
    double rate = 0;
    double rate2 = 0;
};
[[nodiscard]] std::optional<Included> includedRates(Db& db, LineItems& items, const Record& rec, const Line& line);
// The amount less the tax it includes at those rates, each part rounded to cents.
[[nodiscard]] core::Money lessTax(core::Money amount, const Included& rates);

// A stored transaction whose tax was worked out by an earlier form, its lines given the code and
// rates they were taxed at (US: the rate kept on it), its totals left as they are.
void keepLineRates(Record& rec, Db& db, const QString& country);

// The rate of a sales-tax item, in percent, as the user sets it in the package; what is on file
// keeps the tax it was saved with. False with the reason when no such item is on file or the
// rate is no percentage from 0 to 100.
[[nodiscard]] bool setItemRate(Db& db, const QString& itemName, double percent, QString* error);

} // namespace hvn::objlib::Tax
