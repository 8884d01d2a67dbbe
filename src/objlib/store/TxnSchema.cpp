#include "objlib/store/TxnSchema.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/records/Kinds.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnCache.h"
#include <QJsonDocument>
#include <functional>

// The changes to the transaction tables that files made before need, and the party indexes the
// lookups read through.

namespace hvn::objlib::TxnStore {

namespace {

// Whether the statement gives a row.
bool yields(Db& db, core::Literal sql)
{
    StmtUse s = db.prepare(sql);
    const bool yes = s && s->step();
    return yes;
}

bool hasBalanceColumn(Db& db)
{
    return yields(db, "SELECT 1 FROM pragma_table_info('txn') WHERE name = 'balance'");
}

// Holds the date, the id and the balance too, so the open transactions of a party come oldest
// first (by date, then id) from the index alone, and a reader stops at the last it needs.
const char* const UnpaidIndex = "CREATE INDEX txn_unpaid ON txn (kind, entity, txn_date, id, balance) WHERE balance <> 0";

// Files made before kept a date's open transactions in balance order: read oldest first, they
// had to be sorted whole.
bool unpaidIndexCurrent(Db& db)
{
    return yields(db, "SELECT 1 FROM pragma_index_info('txn_unpaid') WHERE name = 'id'");
}

// A vendor's bills not paid by the amount they owe, in id order within an amount, for a payment
// by payee and amount. Bills alone: an open invoice goes into one index of its customer, not two
// (in a long history each costs a page read and written at the customer's place).
const char* const BillsOwingIndex
    = "CREATE INDEX IF NOT EXISTS txn_bill_owing ON txn (kind, entity, balance) WHERE kind = 'Bill' AND balance <> 0";

// A customer's open invoices and statement charges by the amount they owe, oldest first within
// an amount: a payment left to apply itself pays one owing exactly its amount before the oldest.
const char* const ReceivableOwingIndex
    = "CREATE INDEX IF NOT EXISTS txn_receivable_owing ON txn (kind, entity, balance, txn_date, id) "
      "WHERE kind IN ('Invoice', 'StatementCharge') AND balance <> 0";

// A customer's statement charges with a balance by their reference folded, for a payment naming
// one.
const char* const ChargeRefIndex = "CREATE INDEX IF NOT EXISTS txn_charge_ref ON txn (entity, ref_fold) "
                                   "WHERE kind = 'StatementCharge' AND balance > 0";

// Files made before kept the charges by their reference upper-cased, which folds ASCII alone.
bool chargeRefIndexCurrent(Db& db)
{
    return yields(db, "SELECT 1 FROM pragma_index_info('txn_charge_ref') WHERE name = 'ref_fold'");
}

bool hasRefFoldColumn(Db& db)
{
    return yields(db, "SELECT 1 FROM pragma_table_info('txn') WHERE name = 'ref_fold'");
}

// Adds a column the file lacks and fills it, in one SQL transaction; true when the file has it
// (already, or now).
bool addColumn(Db& db, bool (*has)(Db&), const char* alter, const std::function<bool()>& fill)
{
    if (has(db))
        return true;
    Transaction tx(db);
    if (!tx.ok())
        return false;
    // Another program may have brought the file up to date while this one waited for the lock.
    if (has(db))
        return true;
    return db.exec(alter) && fill() && tx.commit();
}

// Fills a column of one row as a file is brought up to date (?1 the row, ?2 the value).
template <typename Value>
bool fillRow(Db& db, core::Literal sql, qint64 id, const Value& value)
{
    StmtUse s = db.prepare(sql);
    if (!s)
        return false;
    s->bind(1, id).bind(2, value);
    const TxnCache::Write write(db.txnCache(), TxnCache::Keeps::NoLookups);
    return s->run();
}

} // namespace

bool addBalanceColumn(Db& db)
{
    return addColumn(db, hasBalanceColumn, "ALTER TABLE txn ADD COLUMN balance INTEGER", [&db] {
        for (const TxnKindDef& def : txnKinds()) {
            if (def.balanceMember.isEmpty())
                continue;
            for (const TxnRow& row : all(db, def.kind)) {
                Record rec(&def);
                rec.loadJson(QJsonDocument::fromJson(row.data).object());
                if (!fillRow(db, "UPDATE txn SET balance = ?2 WHERE id = ?1", row.id,
                             qint64(rec.money(def.balanceMember).units())))
                    return false;
            }
        }
        return db.exec(UnpaidIndex);
    });
}

bool addRefFoldColumn(Db& db)
{
    // The index of the reference upper-cased is put in this form by keepPartyIndexes.
    return addColumn(db, hasRefFoldColumn, "ALTER TABLE txn ADD COLUMN ref_fold TEXT", [&db] {
        StmtUse charges = db.prepare("SELECT id, ref_number FROM txn WHERE kind = 'StatementCharge'");
        std::vector<std::pair<qint64, QString>> found;
        while (charges && charges->step())
            found.emplace_back(charges->integer(0), charges->text(1));
        charges = {};
        if (db.failure() != DbFailure::None)
            return false;
        for (const auto& [id, ref] : found)
            if (!fillRow(db, "UPDATE txn SET ref_fold = ?2 WHERE id = ?1", id, foldKey(ref)))
                return false;
        return true;
    });
}

bool keepPartyIndexes(Db& db)
{
    const auto current = [&db] {
        StmtUse s = db.prepare("SELECT count(*) = 4 AND max(name = 'txn_settled') AND max(name = 'txn_bill_owing') "
                               "AND max(name = 'txn_charge_ref') AND max(name = 'txn_receivable_owing') "
                               "FROM sqlite_schema WHERE type = 'index' AND name IN ('txn_settled', 'txn_bill_owing', "
                               "'txn_charge_ref', 'txn_receivable_owing', 'txn_entity', 'txn_owing')");
        const bool yes = s && s->step() && s->integer(0) == 1;
        return yes && unpaidIndexCurrent(db) && chargeRefIndexCurrent(db);
    };
    if (current())
        return true;
    Transaction tx(db);
    if (!tx.ok())
        return false;
    // Looked at again under the write lock: another program may have done it meanwhile.
    const bool unpaid = unpaidIndexCurrent(db) || (db.exec("DROP INDEX IF EXISTS txn_unpaid") && db.exec(UnpaidIndex));
    const bool charges = chargeRefIndexCurrent(db) || db.exec("DROP INDEX IF EXISTS txn_charge_ref");
    return unpaid && charges
        && db.exec("CREATE INDEX IF NOT EXISTS txn_settled ON txn (kind, entity) WHERE coalesce(balance, 0) = 0")
        && db.exec(BillsOwingIndex) && db.exec(ChargeRefIndex) && db.exec(ReceivableOwingIndex)
        && db.exec("DROP INDEX IF EXISTS txn_entity") && db.exec("DROP INDEX IF EXISTS txn_owing") && tx.commit();
}

} // namespace hvn::objlib::TxnStore
