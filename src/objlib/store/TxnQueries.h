#pragma once
// Finding stored transactions: by reference, by party, by id; none of them is decoded here (see
// TxnDecode, and TxnDependents for those that name another). Then the transactions still owed, as the index
// of the ones not paid holds them: what auto-apply needs to put them in order without reading
// the transactions themselves.
#include "objlib/store/Db.h"
#include "objlib/store/TxnRow.h"
#include <QDate>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace hvn::objlib::TxnStore {

// Which transactions of a kind with a balance a query keeps (a kind without one keeps all).
enum class Balance {
    Any,
    Open,    // a balance above zero
    NotPaid, // a balance other than zero
};

// The ids of the transactions found, by id; none of them is read or decoded (see peek).
// Both bounds empty: only transactions whose reference is empty. Otherwise an empty bound is open.
[[nodiscard]] std::vector<qint64> query(Db& db, const QString& kind, const QString& from, const QString& to,
                                        Balance balance = Balance::Any);
// As query with one reference (not empty), with each header as stored: the few found are read
// by the same statement that finds them, and held by the connection while it shows none of them
// written since and no row of the table written but one of another reference (see TxnCache).
[[nodiscard]] std::vector<TxnRow> queryRef(Db& db, const QString& kind, const QString& ref, Balance balance = Balance::Any);
// Its statement (kind, reference), planned once: the connection keeps every statement to one
// plan whatever is bound (see Db::openAs), so the probe of txn_ref is all a lookup costs.
inline constexpr core::Literal RefRowsSql = "SELECT id, data, balance FROM txn WHERE kind = ?1 AND ref_number = ?2 "
                                            "ORDER BY id";
// An index holds the transactions not paid, so a party's open ones are found without reading
// its paid ones.
[[nodiscard]] std::vector<qint64> queryByEntity(Db& db, const QString& kind, const QString& entityFold,
                                                Balance balance = Balance::Any);
[[nodiscard]] std::vector<TxnRow> all(Db& db, const QString& kind);
[[nodiscard]] std::optional<TxnRow> byId(Db& db, const QString& kind, qint64 id);
[[nodiscard]] bool refExists(Db& db, const QString& kind, const QString& ref);
// A party's transactions by kind: those that owe nothing (or keep no balance) in txn_settled,
// the others in txn_unpaid, so a new open one is put into one index of its party, not several;
// in a long history each such index costs a page read and written. Sorted by the caller.
inline constexpr core::Literal PartyTxnsSql
    = "SELECT id, NULL FROM txn WHERE kind = ?1 AND entity = ?2 AND coalesce(balance, 0) = 0 "
      "UNION ALL SELECT id, NULL FROM txn WHERE kind = ?1 AND entity = ?2 AND balance <> 0";
struct OpenRef {
    qint64 id = 0;
    QString date; // as stored: ISO text, whose order is the dates'
};

// The transactions of the kind and party whose balance is above zero, oldest first (by date,
// then id), up to the first at which their balances together reach `reach` (money units): an
// amount of that size pays no transaction of the kind past it.
[[nodiscard]] std::vector<OpenRef> openOf(Db& db, const QString& kind, const QString& entityFold, qint64 reach);
// Its statement (kind, party): in the order wanted straight from txn_unpaid, so the reader stops
// at the last it needs; the earlier form of that index (a date's in balance order) is sorted.
inline constexpr core::Literal OldestOpenSql = "SELECT id, txn_date, balance FROM txn INDEXED BY txn_unpaid "
                                               "WHERE kind = ?1 AND entity = ?2 AND balance <> 0 AND balance > 0 "
                                               "ORDER BY txn_date, id";

// The transactions of the kind and party owing exactly `owing` (money units), oldest first (by
// date, then id), from an index alone, each handed to `take` until it says it has what it needs:
// auto-apply pays one of them before any older one, and a party may owe the same on each of
// its invoices.
void owingExactly(Db& db, const QString& kind, const QString& entityFold, qint64 owing,
                  const std::function<bool(OpenRef&&)>& take);
// Its statement (kind, party, amount). txn_receivable_owing holds the kinds a customer's payment
// is applied to by itself; any other kind finds none here.
// The amount is above zero; a range on the balance beside it would make the engine sort.
inline constexpr core::Literal OwingExactlySql = "SELECT id, txn_date FROM txn WHERE kind IN ('Invoice', "
                                                 "'StatementCharge') AND kind = ?1 AND entity = ?2 AND balance <> 0 "
                                                 "AND balance = ?3 ORDER BY txn_date, id";

// The ids of the kind's transactions whose reference is `ref` by the fold, by id, of the balance
// asked for: read from the reference index at each spelling of the reference (of its first
// letters when they are many, see foldSpellings), not across every reference of the kind. Its
// statement (kind, from, to, folded reference) is read once for each.
[[nodiscard]] std::vector<qint64> refAnyCase(Db& db, const QString& kind, const QString& ref, Balance balance);
inline constexpr core::Literal RefAnyCaseSql = "SELECT id, balance FROM txn WHERE kind = ?1 AND ref_number >= ?2 "
                                               "AND ref_number <= ?3 AND hvn_fold(ref_number) = ?4 ORDER BY id";

// The ids of the transactions of the kind with a balance above zero whose reference is `refFold`
// once case-folded, by id. Read from every open one of the kind: for a reference the exact
// lookup did not find as given.
[[nodiscard]] std::vector<qint64> openOfRefAnyCase(Db& db, const QString& kind, const QString& refFold);
inline constexpr core::Literal OpenOfRefAnyCaseSql = "SELECT id, NULL FROM txn INDEXED BY txn_unpaid WHERE kind = ?1 "
                                                     "AND balance <> 0 AND balance > 0 AND hvn_fold(ref_number) = ?2";

// The ids of the vendor's bills not paid whose amount due is `owing` (money units), by id, from
// an index alone; the first `atMost` of them when that is above zero.
[[nodiscard]] std::vector<qint64> billsOwing(Db& db, const QString& vendorFold, qint64 owing, qint64 atMost = 0);
// Its statement (vendor, amount, how many; -1 for all). The bills owing an amount are one run of
// txn_bill_owing in id order, so the first few are read and no other, however many bills the
// vendor has; a file without that index (another program held it when this one opened it) is
// read through txn_unpaid.
inline constexpr core::Literal BillsOwingSql = "SELECT id, NULL FROM txn WHERE kind = 'Bill' AND entity = ?1 "
                                               "AND balance <> 0 AND balance = ?2 ORDER BY id LIMIT ?3";

// The ids of the customer's statement charges with a balance above zero whose reference is
// `refFold` once folded, by id: each charge keeps its reference folded (ref_fold), so the open
// charges of a reference are found in txn_charge_ref however many the customer has. A file
// without that index (another program held it when this one opened it) reads the customer's
// open charges.
[[nodiscard]] std::vector<qint64> chargesOfRef(Db& db, const QString& customerFold, const QString& refFold);
// Its statement (customer, folded reference).
inline constexpr core::Literal ChargesOfRefSql = "SELECT id, NULL FROM txn WHERE kind = 'StatementCharge' "
                                                 "AND balance > 0 AND entity = ?1 AND ref_fold = ?2";

} // namespace hvn::objlib::TxnStore
