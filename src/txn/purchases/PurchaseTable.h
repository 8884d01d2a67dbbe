#pragma once
// The frame's table of a purchase kind that groups on the reference and the payee, with a
// header table and the purchase line tables.
#include "txn/common/PurchaseHeader.h"
#include "txn/common/PurchaseLines.h"

namespace hvn::txn {

inline WriterSpec purchaseSpec(const QString& writerName, const QString& txnKind, const QString& errorPrefix,
                               std::span<const HeaderStep> header, const PurchaseLines& lines)
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = txnKind;
    s.errorPrefix = errorPrefix;
    s.header = headerTable(header);
    s.line = purchaseLineTable(lines);
    s.partyCaption = QStringLiteral("Payee");
    return s;
}

} // namespace hvn::txn
