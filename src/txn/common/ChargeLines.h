#pragma once
// The item-and-amount lines an e-commerce sales transaction closes with: shipping, handling,
// discount and sales tax, each naming the item chosen for it and the amount of its cell.
#include "txn/common/LineContext.h"

namespace hvn::txn {

struct ChargeLine {
    QString item;          // the e-commerce item setting
    QString amountCaption; // the fg3 column of the amount
    bool isTax = false;    // the transaction's tax as the file gives it
};

// The four charges in the order they are added.
[[nodiscard]] std::vector<ChargeLine> chargeLines(const settings::Options& options);

// One line with the item (as given, not trimmed) and the amount. The amount is trimmed in
// place; blank or zero adds no line; a text that is not a number fails and adds nothing.
[[nodiscard]] LineResult writeChargeLine(TxnDraft& draft, int row, const QString& item, QString& amount);

// The charge lines of a transaction from its last row, when the e-commerce option is ticked.
// The frame calls it in the import pass, after every other line and before the save. A failure
// takes back the charge lines this call added. A tax line added is the transaction's tax: the
// tax totals it leaves unset are given as zero, so no tax is worked out on top of it.
[[nodiscard]] LineResult writeChargeLines(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx);

} // namespace hvn::txn
