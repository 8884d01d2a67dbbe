#pragma once
// What the company file keeps of its inventory parts and assemblies: each one's quantity on hand,
// value and last average cost, and the quantity of each serial or lot number. Moves are kept in
// date order (then in the order saved), keyed by the item's record: purchases add at their amount
// without tax, sales take out at the average cost, credit memos put back at it, vendor credits
// take out at their amount, adjustments move both. A group line moves its inventory members; a
// quantity counts in the item's base unit. A transaction saved, rewritten or deleted before
// others of its items re-costs what those later lines moved: at once, or inside a write batch
// once for the batch, when it commits (StockBatch). Each stored line holds what it moved
// (QuantityDifference, ValueDifference).
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/records/Record.h"
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace hvn::objlib {
class LineItems;
}

namespace hvn::objlib::Stock {

struct OnHand {
    double quantity = 0;
    core::Money value;
};

// The tables of stock, where missing.
[[nodiscard]] bool addTables(Db& db);
// A new item's opening quantity (its QuantityOnHand when added) at its purchase cost.
[[nodiscard]] bool openItem(Db& db, const Record& item);
// Refusals of what the record asks of stock as the file is now: a unit not in the item's set or
// on a group, which has none; a serial number for more than one unit, received while on hand or
// sold already; more of a lot than is on hand. Each line's item found through `items`.
void refusals(Db& db, const Record& rec, LineItems& items, ErrorList& out);
// The item record's QuantityOnHand, AverageCost and TotalValue as they are now.
void showOnHand(Db& db, Record& item);

struct Pending;

// The stock moves of one write (a save, a replace, a delete), inside its SQL transaction:
// what stored transactions moved is taken back, the new record's lines move, and then each item
// touched ahead of later lines is worked forward again from there (in a batch, at its commit).
class Moves {
public:
    explicit Moves(Db& db);
    ~Moves();
    Moves(const Moves&) = delete;
    Moves& operator=(const Moves&) = delete;

    // Takes back what a stored transaction moved, ahead of rewriting or deleting it.
    [[nodiscard]] bool takeBack(const Record& stored);
    // Fills what each inventory line moves; ahead of the record's write.
    [[nodiscard]] bool move(Record& rec, LineItems& items);
    // Keeps the moves of the record just written (none after a delete) and re-costs what
    // followed them.
    [[nodiscard]] bool settle(Record* written);

private:
    Db& m_db;
    std::unique_ptr<Pending> m_pending;
};

} // namespace hvn::objlib::Stock
