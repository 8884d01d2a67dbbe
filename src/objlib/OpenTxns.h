#pragma once
// The transactions still owed, as the index of the ones not paid holds them: what auto-apply
// needs to put them in order without reading the transactions themselves.
#include "objlib/TxnStore.h"
#include <QDate>
#include <vector>

namespace hvn::objlib::TxnStore {

struct OpenRef {
    qint64 id = 0;
    QString date; // as stored: ISO text, whose order is the dates'
};

// The transactions of the kind and party whose balance is above zero, oldest first (by date,
// then id), up to the first at which their balances together reach `reach` (money units): an
// amount of that size pays no transaction of the kind past it.
[[nodiscard]] std::vector<OpenRef> openOf(Db& db, const QString& kind, const QString& entityFold, qint64 reach);

// The ids of the vendor's bills not paid whose amount due is `owing` (money units), by id, from
// an index alone; the first `atMost` of them when that is above zero.
[[nodiscard]] std::vector<qint64> billsOwing(Db& db, const QString& vendorFold, qint64 owing, qint64 atMost = 0);
// Its statement (vendor, amount, how many; -1 for all). The bills owing an amount are one run of
// txn_bill_owing in id order, so the first few are read and no other, however many bills the
// vendor has; a file without that index (another program held it when this one opened it) is
// read through txn_unpaid.
inline constexpr core::Literal BillsOwingSql = "SELECT id, NULL FROM txn WHERE kind = 'Bill' AND entity = ?1 "
                                             "AND balance <> 0 AND balance = ?2 ORDER BY id LIMIT ?3";

} // namespace hvn::objlib::TxnStore
