#pragma once
// What saving a transaction does to others, inside the save's own SQL transaction: lines linked
// to order lines raise their filled quantity, payments lower the open balance of what they pay.
// Undoing a stored transaction (before it is rewritten or deleted) takes its effects back.
#include "objlib/store/Db.h"
#include "objlib/records/ErrorList.h"
#include "objlib/records/Record.h"

namespace hvn::objlib {
class LineItems;
}

namespace hvn::objlib::TxnEffects {

// Refusals of the record's links and applications against the file as it is now: a missing
// transaction or line, another party's transaction, more than is open; and of what it asks of
// stock, each line's item found through `items`.
void vet(Db& db, const Record& rec, LineItems& items, ErrorList& out);
// A payment set to apply itself gets one AppliedTo entry per open transaction of its party,
// oldest first, until its total is used up.
[[nodiscard]] bool autoApply(Db& db, Record& rec);
// Adds (sign 1) or takes back (sign -1) the record's effects on the transactions it names.
[[nodiscard]] bool apply(Db& db, const Record& rec, int sign);
// Library-computed members of the stored copy (filled quantities, applied amounts) carried into
// the record about to replace it, so a stale copy does not undo what others wrote.
void carryComputed(const Record& stored, Record& rec);

} // namespace hvn::objlib::TxnEffects
