#pragma once
// What the company file keeps of its inventory parts and assemblies: each one's quantity on hand
// and value, and the quantity of each serial or lot number. Purchases add at their cost, sales
// take out at the average cost, credit memos put back, vendor credits take out, adjustments move
// both. Each stored line holds what it moved (QuantityDifference, ValueDifference), so a
// transaction rewritten or deleted takes back exactly that, and the books can be added up again
// from the stored transactions alone.
#include "objlib/Db.h"
#include "objlib/ErrorList.h"
#include "objlib/Record.h"
#include <optional>

namespace hvn::objlib::Stock {

struct OnHand {
    double quantity = 0;
    core::Money value;
};

// The tables of stock, where missing.
[[nodiscard]] bool addTables(Db& db);
// The record of what each stored line moved, by item and date, made and filled from the stored
// lines where missing (a file made before it was kept). One SQL transaction.
[[nodiscard]] bool keepMoves(Db& db);
// A new item's opening quantity (its QuantityOnHand when added) at its purchase cost.
[[nodiscard]] bool openItem(Db& db, const Record& item);
// Refusals of what the record would take out of the file as it is now: a serial number sold
// already, more of a lot than is on hand.
void check(Db& db, const Record& rec, ErrorList& out);
// Fills what each inventory line moves and moves it; ahead of the record's write.
[[nodiscard]] bool move(Db& db, Record& rec);
// Takes back what a stored transaction moved, ahead of rewriting or deleting it.
[[nodiscard]] bool takeBack(Db& db, const Record& rec);
// The item record's QuantityOnHand, AverageCost and TotalValue as they are now.
void showOnHand(Db& db, Record& item);
// Files made before stock was kept: every item's figures worked out again from its opening and
// the stored transactions, in the order they were saved. One SQL transaction.
[[nodiscard]] bool rebuild(Db& db);
// One sentence per inventory item whose figures are not its opening plus what its transactions
// moved, or per stored line of one that moved nothing.
[[nodiscard]] QStringList problems(Db& db);

} // namespace hvn::objlib::Stock
