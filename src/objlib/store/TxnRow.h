#pragma once
// What the store hands out of a stored transaction without decoding it: its row as stored, and
// what paying it reads of its header.
#include "objlib/records/Kinds.h"
#include <QByteArray>
#include <QString>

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
    // In a multicurrency file: ExchangeRate (0 when unset), TotalAmountInHomeCurrency and
    // AppliedAmountInHomeCurrency, each zero when unset.
    double rate = 0;
    core::Money homeTotal;
    core::Money homeApplied;
    QByteArray data; // the header as stored, when it was read from the file
};

} // namespace hvn::objlib
