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

// The ids of the transactions of the kind and party not paid whose balance is `owing` (money
// units), by id, from the index alone; the first `atMost` of them when that is above zero.
[[nodiscard]] std::vector<qint64> notPaidOwing(Db& db, const QString& kind, const QString& entityFold, qint64 owing,
                                               qint64 atMost = 0);

} // namespace hvn::objlib::TxnStore
