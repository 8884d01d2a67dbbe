// The stock tables of a file of an earlier form worked out again, in date order.
#include "objlib/stock/Stock.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/stock/StockLedger.h"
#include "objlib/stock/StockLines.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "objlib/store/LineItems.h"
#include <cmath>
#include <map>

namespace hvn::objlib::Stock {

using LedgerTables::MoveRow;
using LedgerTables::Position;

namespace {

// What an earlier form worked out that is worked out again.
struct Rework {
    QString country;
    bool valuesMarked;
    bool ratesKept;
};

// Each item's opening (quantity, value in money units) as the stock table of an earlier form
// kept it; nothing when the file has no stock table.
std::map<qint64, std::pair<double, qint64>> keptOpenings(Db& db)
{
    std::map<qint64, std::pair<double, qint64>> openings;
    StmtUse s = db.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'stock'");
    const bool kept = s && s->step();
    s.end();
    if (StmtUse o = kept ? db.prepare("SELECT item, opening_quantity, opening_value FROM stock") : StmtUse())
        while (o->step())
            openings[o->integer(0)] = {o->real(1), o->integer(2)};
    return openings;
}

// The stock tables made anew, each inventory item at its opening: the one kept where there is
// one, else what its record says.
bool reopen(Db& db, const std::map<qint64, std::pair<double, qint64>>& openings)
{
    if (!db.exec("DROP TRIGGER IF EXISTS stock_move_add; DROP TRIGGER IF EXISTS stock_move_drop; "
                 "DROP TRIGGER IF EXISTS stock_move_date; DROP TABLE IF EXISTS stock_move; "
                 "DROP TABLE IF EXISTS stock; DROP TABLE IF EXISTS stock_number;")
        || !addTables(db))
        return false;
    const ListKindDef& items = *listKind(u"Item");
    for (const qint64 type : {qint64(InventoryItem), qint64(AssemblyItem)}) {
        ListFilter f;
        f.typeCode = type;
        for (const ListRow& row : ListStore::query(db, items.kind, f))
            if (!openItem(db, *ListStore::load(items, row)))
                return false;
    }
    for (const auto& [item, opening] : openings) {
        Figures f{opening.first, core::Money::fromUnits(opening.second), std::nullopt};
        if (std::abs(f.quantity) >= kQuantityEps)
            f.average = f.value.toDouble() / f.quantity;
        StmtUse o = db.prepare("UPDATE stock SET opening_quantity = ?2, opening_value = ?3 WHERE item = ?1");
        if (!o || !o->bind(1, item).bindReal(2, f.quantity).bind(3, opening.second).run()
            || !LedgerTables::setCurrent(db, item, f))
            return false;
    }
    return true;
}

// Every stored transaction, by date and then in the order saved.
std::vector<std::pair<qint64, QString>> inDateOrder(Db& db)
{
    std::vector<std::pair<qint64, QString>> order;
    if (StmtUse s = db.prepare("SELECT id, kind FROM txn ORDER BY txn_date, id")) {
        while (s->step())
            order.emplace_back(s->integer(0), s->text(1));
    }
    return order;
}

// An earlier form stored the value it worked out for an adjustment line as if given. A line that
// counts to a new quantity without a new value gets its value worked out again; a difference of
// value beside a difference of quantity cannot be told from one the user gave, and is kept.
void unmarkWorkedValues(Record& rec)
{
    if (!rec.findLines(QStringLiteral("AdjustmentLines")))
        return;
    LineList& lines = rec.lines(u"AdjustmentLines");
    for (int i = 1; i <= lines.Count(); ++i) {
        Line& l = *lines.Item(i);
        if (l.isSet(u"NewQuantity") && !l.isSet(u"NewValue") && !l.isSet(u"IsValueComputed"))
            l.put(u"IsValueComputed", true);
    }
}

// One stored transaction: its lines given the rates its tax was worked at, and its moves costed
// against `held`, each line given what it moved.
bool replayOne(Db& db, qint64 id, const QString& kind, const Rework& rework, std::map<qint64, Figures>& held)
{
    const KindMove* m = moveOf(kind);
    const TxnKindDef& def = *txnKind(kind);
    const bool taxed = def.shape.indexOf(u"IsTaxComputed") >= 0;
    const std::optional<TxnRow> row = m || taxed ? TxnStore::byId(db, kind, id) : std::nullopt;
    if (!row)
        return true;
    RecordPtr rec = TxnStore::load(db, def, *row);
    if (taxed && !rework.ratesKept)
        Tax::keepLineRates(*rec, db, rework.country);
    if (!rework.valuesMarked)
        unmarkWorkedValues(*rec);
    LineItems items(db);
    const std::vector<Intent> intents = m ? intentsOf(db, *rec, items) : std::vector<Intent>{};
    keepBasis(*rec, intents);
    if (intents.empty())
        return !taxed || TxnStore::update(db, *rec);
    const QString date = isoDate(rec->date(u"TxnDate"));
    LineList& lines = rec->lines(linesOf(*m));
    std::vector<MoveRow> rows;
    for (const Intent& it : intents) {
        if (!held.count(it.item))
            held[it.item] = LedgerTables::current(db, it.item).value_or(Figures{});
        Figures& now = held[it.item];
        const Moved moved = cost(now, it.in, it.purchaseCost);
        Line& line = *lines.Item(it.index);
        if (it.part == 0)
            putMoved(line, *m, it, moved);
        if (!moveNumber(db, it, moved.quantity))
            return false;
        rows.push_back({Position{date, id, lineRow(line), it.part}, it.item, it.in, moved, now});
    }
    if (!TxnStore::update(db, *rec))
        return false;
    for (const MoveRow& r : rows)
        if (!LedgerTables::insert(db, r))
            return false;
    return true;
}

} // namespace

bool rebuild(Db& db, const QString& country, bool valuesMarked, bool ratesKept)
{
    const Rework rework{country, valuesMarked, ratesKept};
    // Earlier forms keyed moves by the item's name as typed and costed them in the order saved:
    // everything is worked out again from the openings and the stored lines, in date order. The
    // openings an earlier form kept are kept: an item saved again since shows what is on hand.
    if (!reopen(db, keptOpenings(db)))
        return false;
    std::map<qint64, Figures> held;
    for (const auto& [id, kind] : inDateOrder(db))
        if (!replayOne(db, id, kind, rework, held))
            return false;
    for (const auto& [item, now] : held)
        if (!LedgerTables::setCurrent(db, item, now))
            return false;
    return db.failure() == DbFailure::None;
}

} // namespace hvn::objlib::Stock
