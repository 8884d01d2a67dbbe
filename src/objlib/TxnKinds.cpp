// The transaction kinds of the company file, one entry each. A further kind is one more
// entry: its members, its party, its addresses, its line lists and its balance.
#include "objlib/Kinds.h"

namespace hvn::objlib {

namespace {

// Members shared by the kinds built here, placed first in each specification. The strings are
// joined with a plain +, so this one must end in a space, or TotalAmount$! would run into the
// first member that follows.
const QString Common = QStringLiteral(
    "TxnID! TxnNumber%! TimeCreated! RefNumber TxnDate@ Memo ExchangeRate# Subtotal$! "
    "TotalAmount$! ");

// Header members of the kinds made by sales(). Bill and PurchaseOrder leave it out and spell their
// own vendor members. The closing space is needed here too, because `extra` is appended straight
// after it.
const QString SalesHeader = QStringLiteral(
    "CustomerName>Customer+ ClassName>Class TemplateName SalesRepName>SalesRep "
    "CustomerMsgName>CustomerMsg SalesTaxItemName>Item CustomerSalesTaxCodeName>SalesTaxCode "
    "CustomerTaxCodeName>TaxCode IsToBePrinted? IsToBeEmailed? IsTaxIncluded? "
    "AmountIncludesVAT? Other Tax1Total$ Tax2Total$ SalesTaxTotal$ ");

// Makes the entry of one customer kind from what such kinds share plus `extra`, which comes last
// and so needs no closing space. The balance member stays unset; a kind that has a balance names
// it on the returned entry.
TxnKindDef sales(const char* kind, const char* display, const char* manager,
                 const QString& extra, bool shipAddress)
{
    const QString k = QString::fromLatin1(kind);
    TxnKindDef d;
    d.kind = k;
    d.display = QString::fromLatin1(display);
    d.manager = QString::fromLatin1(manager);
    d.shape = ShapeDef(k, Common + SalesHeader + extra);
    // Must name a member of the specification; SalesHeader supplies this one.
    d.entityMember = QStringLiteral("CustomerName");
    d.subs.push_back({QStringLiteral("BillAddress"), &addressShape()});
    if (shipAddress)
        d.subs.push_back({QStringLiteral("ShipAddress"), &addressShape()});
    d.lines.push_back({QStringLiteral("ItemLines"), &itemLineShape()});
    return d;
}

// Builds the whole table in the order in which txnKinds() lists it. Sub-records and line lists are
// held as pointers to shapes that outlive the table.
std::vector<TxnKindDef> build()
{
    // Ends in a space because two of its three users append more members to it.
    const QString shipping = QStringLiteral(
        "PONumber TermsName>Terms DueDate@ FOB ShipDate@ ShipMethodName>ShipMethod ");
    std::vector<TxnKindDef> v;

    TxnKindDef invoice = sales("Invoice", "Invoice", "Invoices",
        shipping + QStringLiteral("ARAccountName>Account IsPending? BalanceRemaining$! "
                                  "AppliedAmount$! IsPaid?!"), true);
    // Names the member holding the open balance, which has to be spelled as in the specification
    // just above.
    invoice.balanceMember = QStringLiteral("BalanceRemaining");
    v.push_back(std::move(invoice));

    TxnKindDef credit = sales("CreditMemo", "Credit Memo", "CreditMemos",
        shipping + QStringLiteral("ARAccountName>Account IsPending? CreditRemaining$!"), true);
    credit.balanceMember = QStringLiteral("CreditRemaining");
    v.push_back(std::move(credit));

    // The one sales() kind here without a ShipAddress, and one of those without a balance member.
    v.push_back(sales("Estimate", "Estimate", "Estimates",
        QStringLiteral("PONumber TermsName>Terms DueDate@ FOB IsActive? EstimateOption%"), false));

    v.push_back(sales("SalesOrder", "Sales Order", "SalesOrders",
        shipping + QStringLiteral("IsManuallyClosed? IsFullyInvoiced?!"), true));

    v.push_back(sales("SalesReceipt", "Sales Receipt", "SalesReceipts",
        QStringLiteral("CheckNumber PaymentMethodName>PaymentMethod DueDate@ FOB ShipDate@ "
                       "ShipMethodName>ShipMethod DepositToAccountName>Account IsPending?"), true));

    // Built by hand, since sales() would give it customer members and a customer as its party. It
    // is also the one kind here with two line lists, expenses ahead of items.
    TxnKindDef bill;
    bill.kind = QStringLiteral("Bill");
    bill.display = QStringLiteral("Bill");
    bill.manager = QStringLiteral("Bills");
    bill.shape = ShapeDef(bill.kind, Common + QStringLiteral(
        "VendorName>Vendor+ APAccountName>Account TermsName>Terms DueDate@ CurrencyName>Currency "
        "IsTaxIncluded? AmountIncludesVAT? Tax1Total$ Tax2Total$ AmountDue$! IsPaid?!"));
    bill.entityMember = QStringLiteral("VendorName");
    bill.subs.push_back({QStringLiteral("VendorAddress"), &addressShape()});
    bill.lines.push_back({QStringLiteral("ExpenseLines"), &expenseLineShape()});
    bill.lines.push_back({QStringLiteral("ItemLines"), &itemLineShape()});
    // The other entries here keep the default of TxnKindDef.
    bill.autoNumber = false;
    bill.balanceMember = QStringLiteral("AmountDue");
    v.push_back(std::move(bill));

    // A vendor kind with item lines alone. It names no balance member: its progress shows in
    // IsFullyReceived and in the FilledQuantity of its lines.
    TxnKindDef po;
    po.kind = QStringLiteral("PurchaseOrder");
    po.display = QStringLiteral("Purchase Order");
    po.manager = QStringLiteral("PurchaseOrders");
    po.shape = ShapeDef(po.kind, Common + QStringLiteral(
        "VendorName>Vendor+ TermsName>Terms DueDate@ ClassName>Class ExpectedDate@ "
        "ShipMethodName>ShipMethod FOB IsManuallyClosed? IsFullyReceived?!"));
    po.entityMember = QStringLiteral("VendorName");
    po.subs.push_back({QStringLiteral("VendorAddress"), &addressShape()});
    po.subs.push_back({QStringLiteral("ShipAddress"), &addressShape()});
    po.lines.push_back({QStringLiteral("ItemLines"), &itemLineShape()});
    v.push_back(std::move(po));
    return v;
}

} // namespace

// Built on the first call and kept for the life of the program, so the pointers to it in the kind
// entries stay valid. LinkTxnID and LinkTxnLineID name the order line a line draws on;
// FilledQuantity is the order line's side of that link.
const ShapeDef& itemLineShape()
{
    static const ShapeDef s(QStringLiteral("ItemLine"), QStringLiteral(
        "TxnLineID! ItemName>Item Desc Quantity# UnitOfMeasure>Unit Rate# RatePercent# "
        "Amount$ ClassName>Class ServiceDate@ SalesTaxCodeName>SalesTaxCode TaxCodeName>TaxCode "
        "InventorySiteName>InventorySite SerialNumber LotNumber Other1 Other2 "
        "OverrideItemAccountName>Account PriceLevelName>PriceLevel LinkTxnID LinkTxnLineID "
        "CustomerName>Customer BillableStatus% Cost# Markup# MarkupIsPercent? "
        "ManufacturerPartNumber FilledQuantity#! IsManuallyClosed? AmountIncludesVAT?"));
    return s;
}

// Has no link members and no FilledQuantity, unlike an item line.
const ShapeDef& expenseLineShape()
{
    static const ShapeDef s(QStringLiteral("ExpenseLine"), QStringLiteral(
        "TxnLineID! AccountName>Account+ Amount$ Memo CustomerName>Customer ClassName>Class "
        "BillableStatus% SalesTaxCodeName>SalesTaxCode TaxCodeName>TaxCode AmountIncludesVAT?"));
    return s;
}

// The table is built once, on first use, and not changed afterwards, so references and pointers to
// its entries can be kept.
const std::vector<TxnKindDef>& txnKinds()
{
    static const std::vector<TxnKindDef> kinds = build();
    return kinds;
}

// Compares exactly, letter case included: "Invoice" finds its entry, "invoice" gives null, as does
// a kind not in the table.
const TxnKindDef* txnKind(QStringView kind)
{
    for (const auto& k : txnKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace hvn::objlib
