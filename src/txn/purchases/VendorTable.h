#pragma once
// The frame's tables of the vendor-side kinds: bills and vendor credits group on the reference
// with the vendor as their party and make sure of an A/P account first; purchase orders group
// on "PO Number" and leave numbering to the company file when asked.
#include "txn/purchases/PurchaseParties.h"
#include "txn/purchases/PurchaseTable.h"

namespace hvn::txn {

inline WriterSpec vendorSpec(const QString& writerName, const QString& txnKind, const QString& errorPrefix,
                             std::span<const HeaderStep> header, const PurchaseLines& lines)
{
    WriterSpec s = purchaseSpec(writerName, txnKind, errorPrefix, header, lines);
    s.checkAPAccount = true;
    s.partyCaption = QStringLiteral("Vendor");
    s.partyList = QStringLiteral("Vendor");
    declareVendorColumns(s, kVendorAddressCells);
    return s;
}

inline WriterSpec orderSpec(const QString& writerName, std::span<const HeaderStep> header, RowStep line,
                            const VendorCells& vendor)
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = QStringLiteral("PurchaseOrder");
    s.errorPrefix = QStringLiteral("Purchase Orders  ");
    s.keyCaption = QStringLiteral("PO Number");
    s.honoursAutoAssign = true;
    setHeader(s, header);
    s.line = std::move(line);
    declareVendorColumns(s, vendor);
    declareOrderColumns(s);
    return s;
}

// The expense line of a bill or a vendor credit row.
inline constexpr LineStep kVendorExpense[] = {
    {20, &expenseAccountColumn},      {21, &expenseAmountColumn},   {22, &expenseMemoColumn},
    {23, &expenseClassColumn},        {24, &expenseCustomerColumn}, {25, &expenseBillableColumn},
    {26, &expenseSalesTaxCodeColumn}, {27, &purchaseTaxCodeColumn},
};

} // namespace hvn::txn
