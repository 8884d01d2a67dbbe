#pragma once
// SQL of the transactions and their lines.
#include "objlib/Db.h"
#include "objlib/Record.h"
#include <vector>

namespace hvn::objlib {

struct TxnRow {
    qint64 id = 0;
    QByteArray data; // the header's JSON, as stored
};

// What paying a transaction reads of it, taken from its stored header without decoding the
// record: the lookup, the checks and the update of one payment row share one read of it.
struct PaidHeader {
    const TxnKindDef* def = nullptr;
    qint64 id = 0;
    QString ref;       // the kind's reference member, as stored
    QString party;     // the kind's entity member, as stored
    QString arAccount; // ARAccountName, APAccountName as stored (empty when unset)
    QString apAccount;
    bool isPaid = false;
    core::Money balance; // the kind's balance member (zero for a kind without one)
    core::Money applied; // AppliedAmount
    core::Money total;   // TotalAmount
    QByteArray data;     // the header as stored, when it was read from the file
};

namespace TxnStore {

// Which transactions of a kind with a balance a query keeps (a kind without one keeps all).
enum class Balance {
    Any,
    Open,    // a balance above zero
    NotPaid, // a balance other than zero
};

[[nodiscard]] bool insert(Db& db, Record& rec);
// Rewrites the header and the lines; lines keep their TxnLineID.
[[nodiscard]] bool update(Db& db, Record& rec);
// Rewrites the header alone, for a change that leaves the lines as stored (a balance).
[[nodiscard]] bool updateHeader(Db& db, const Record& rec);
// Sets what is applied to a stored transaction of a kind with a balance, and the balance and
// paid flag that follow from its stored total, in its header and balance column; the rest of
// its header is neither decoded nor encoded. False when the balance leaves the money range.
[[nodiscard]] bool updateApplied(Db& db, const PaidHeader& stored, core::Money applied);
[[nodiscard]] bool remove(Db& db, qint64 id);
// The ids of the transactions found, by id; none of them is read or decoded (see peek).
// Both bounds empty: only transactions whose reference is empty. Otherwise an empty bound is open.
[[nodiscard]] std::vector<qint64> query(Db& db, const QString& kind, const QString& from, const QString& to,
                                        Balance balance = Balance::Any);
// As query with one reference (not empty), with each header as stored: the few found are read
// by the same statement that finds them, and held by the connection while it shows none of them
// written since and no row of the table written but one of another reference (see TxnCache).
[[nodiscard]] std::vector<TxnRow> queryRef(Db& db, const QString& kind, const QString& ref, Balance balance = Balance::Any);
// An index holds the transactions not paid, so a party's open ones are found without reading
// its paid ones.
[[nodiscard]] std::vector<qint64> queryByEntity(Db& db, const QString& kind, const QString& entityFold,
                                                Balance balance = Balance::Any);
[[nodiscard]] std::vector<TxnRow> all(Db& db, const QString& kind);
[[nodiscard]] std::optional<TxnRow> byId(Db& db, const QString& kind, qint64 id);
// The stored transactions whose lines name transaction `id` of that kind (a payment applied to
// it, a line linked to its lines), each with its kind, in the order they were saved.
[[nodiscard]] std::vector<std::pair<const TxnKindDef*, TxnRow>> dependents(Db& db, const QString& kind, qint64 id);
[[nodiscard]] bool refExists(Db& db, const QString& kind, const QString& ref);
// The record of a row, the caller's own to change; decoded once while its row is unchanged
// (see TxnCache).
[[nodiscard]] RecordPtr load(Db& db, const TxnKindDef& def, const TxnRow& row);
// The decoded record of a row, shared and read-only.
[[nodiscard]] std::shared_ptr<const Record> decoded(Db& db, const TxnKindDef& def, const TxnRow& row);
// The stored transaction of that kind and id, shared and read-only, or nothing; one decoded
// already is neither read nor decoded again.
[[nodiscard]] std::shared_ptr<const Record> peek(Db& db, const TxnKindDef& def, qint64 id);
// As peek, for a reader of the header alone: a transaction not decoded yet is read without its
// lines (withoutLines), which costs half as much. Never to be written back.
[[nodiscard]] std::shared_ptr<const Record> peekHeader(Db& db, const TxnKindDef& def, qint64 id);
// A party's transactions by kind: those that owe nothing (or keep no balance) in txn_settled,
// the others in txn_unpaid, so a new open one is put into one index of its party, not several;
// in a long history each such index costs a page read and written. Sorted by the caller.
inline constexpr core::Literal PartyTxnsSql =
    "SELECT id, NULL FROM txn WHERE kind = ?1 AND entity = ?2 AND coalesce(balance, 0) = 0 "
    "UNION ALL SELECT id, NULL FROM txn WHERE kind = ?1 AND entity = ?2 AND balance <> 0";
// Gives a file (its balance column made) the party indexes above, in place of the index of all
// of a party's transactions and that of the balances owed that earlier files kept; true when
// it has them. A file another program holds keeps its indexes, which the queries also use.
[[nodiscard]] bool keepPartyIndexes(Db& db);
// The transaction of that id if it is of one of the kinds, as paying it reads it, or nothing;
// read once while its row is unchanged (see TxnCache).
[[nodiscard]] std::optional<PaidHeader> paidHeader(Db& db, const QStringList& kinds, qint64 id);
// The same of a row read already, of that kind.
[[nodiscard]] PaidHeader paidHeader(Db& db, const TxnKindDef& def, const TxnRow& row);
// The same of a record in memory.
[[nodiscard]] PaidHeader paidOf(const Record& rec);
// Files made before the stored balance: adds the column and its index and fills it from the
// stored records, in one SQL transaction. True when the file has them (already, or now).
[[nodiscard]] bool addBalanceColumn(Db& db);
[[nodiscard]] QString txnId(qint64 id);
// The row id inside a TxnID text, 0 when it is not one of ours.
[[nodiscard]] qint64 rowOf(const QString& txnId);

} // namespace TxnStore

} // namespace hvn::objlib
