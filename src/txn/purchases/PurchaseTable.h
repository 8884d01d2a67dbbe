#pragma once
// The frame's table of a purchase kind that groups on the reference and the payee, with a
// header table and the purchase line tables; its references are numbers within the account of
// `accountCaption` when given (a check number within its bank account).
#include "txn/common/PurchaseHeader.h"
#include "txn/common/PurchaseLines.h"

namespace hvn::txn {

inline WriterSpec purchaseSpec(const QString& writerName, const QString& txnKind, const QString& errorPrefix,
                               std::span<const HeaderStep> header, const PurchaseLines& lines,
                               const QString& accountCaption = {})
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = txnKind;
    s.errorPrefix = errorPrefix;
    setHeader(s, header);
    s.line = purchaseLineTable(lines);
    s.partyCaption = QStringLiteral("Payee");
    s.keyAccountCaption = accountCaption;
    return s;
}

} // namespace hvn::txn
