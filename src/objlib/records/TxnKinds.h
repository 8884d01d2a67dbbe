#pragma once
// The transaction kinds of the company file.
#include "objlib/records/ShapeDef.h"
#include <QStringList>

namespace hvn::objlib {

// What the lines of a kind do to other transactions when it is saved.
enum class TxnEffect {
    None,
    FillsOrder,  // item lines linked to order lines raise their filled quantity
    PaysBalance, // AppliedTo entries lower the open balance of the transactions they name
};

struct TxnKindDef {
    QString kind;         // "Invoice"
    QString display;      // "Invoice"
    QString manager;      // "Invoices"
    ShapeDef shape;       // the common transaction members come first
    QString entityMember; // "CustomerName": the party, as queries by entity see it
    std::vector<SubDef> subs;
    std::vector<LineListDef> lines;
    bool needsLines = true;
    bool autoNumber = true;                          // RefNumber numbered when unset and auto-assign is on
    QString balanceMember;                           // "BalanceRemaining", "CreditRemaining", "AmountDue" or empty
    bool journalBalance = false;                     // the IsDebit lines must equal the other lines
    QString refMember = QStringLiteral("RefNumber"); // what Query's bounds compare with
    bool totalGiven = false;                         // TotalAmount is the caller's, not the sum of the lines
    bool amountInHeader = false;                     // one charge in the header: Quantity x Rate = Amount
    QString priceMember;                             // item member that fills a missing rate ("SalesPrice")
    QString newMember;                               // member New's first text fills ("AccountName")
    TxnEffect effect = TxnEffect::None;
    QStringList targetKinds; // kinds the lines link to or pay
};

[[nodiscard]] const std::vector<TxnKindDef>& txnKinds();
[[nodiscard]] const TxnKindDef* txnKind(QStringView kind);

// Line shapes shared by several kinds.
[[nodiscard]] const ShapeDef& itemLineShape();
[[nodiscard]] const ShapeDef& expenseLineShape();
[[nodiscard]] const ShapeDef& appliedToShape();

} // namespace hvn::objlib
