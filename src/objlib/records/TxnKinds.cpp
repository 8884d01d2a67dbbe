// The transaction kinds of the company file, one entry each. A further kind is one more
// entry: its members, its party, its addresses, its line lists and its balance.
#include "objlib/records/TxnKinds.h"
#include "objlib/records/ListKinds.h"

namespace hvn::objlib {

namespace {

// These fragments are joined as plain text, so one that others may follow ends in a space; without
// it `ExchangeRate#` and `Subtotal$!` would fuse into one token. HomeApplied and Exchange end
// without one and therefore stand last in a kind's text.
const QString Ids = QStringLiteral("TxnID! TxnNumber%! TimeCreated! RefNumber TxnDate@ Memo ExchangeRate# ");
const QString Totals = QStringLiteral("Subtotal$! TotalAmount$! ");
// Kept in multicurrency files for every transaction that keeps a currency.
const QString HomeTotal = QStringLiteral("TotalAmountInHomeCurrency$! ");

// What payments in another currency have cleared of a transaction, in the home currency.
const QString HomeApplied = QStringLiteral("AppliedAmountInHomeCurrency$!");
// A payment in another currency at another rate than what it pays: the difference in the home
// currency (a gain when positive) and the account it is booked to.
const QString Exchange = QStringLiteral("ExchangeGainLoss$! ExchangeGainLossAccountName>Account!");

// The caller may give Tax1Total, Tax2Total and SalesTaxTotal, while SalesTaxPercentage,
// IsTaxComputed and TaxTotalsWorked are the library's and set() refuses them.
const QString SalesHeader = QStringLiteral(
    "CustomerName>Customer+ CurrencyName>Currency! ClassName>Class TemplateName SalesRepName>SalesRep "
    "CustomerMsgName>CustomerMsg SalesTaxItemName>Item CustomerSalesTaxCodeName>SalesTaxCode "
    "CustomerTaxCodeName>TaxCode IsToBePrinted? IsToBeEmailed? IsTaxIncluded? "
    "AmountIncludesVAT? Other Tax1Total$ Tax2Total$ SalesTaxTotal$ SalesTaxPercentage#! IsTaxComputed?! TaxTotalsWorked! ");

const QString PurchaseTax = QStringLiteral(
    "IsTaxIncluded? AmountIncludesVAT? Tax1Total$ Tax2Total$ IsTaxComputed?! TaxTotalsWorked! CurrencyName>Currency ");

// Used whole by invoices, credit memos and sales orders. Estimates and sales receipts spell out
// the part they take; an estimate, for one, has no ship date or method.
const QString Shipping = QStringLiteral("PONumber TermsName>Terms DueDate@ FOB ShipDate@ ShipMethodName>ShipMethod ");

// Fills in what the kinds share: names, shape and party. Addresses, line lists, balance and effect
// keep their defaults until the caller sets them.
TxnKindDef entry(const char* kind, const char* display, const char* manager, const QString& members, const char* entity)
{
    TxnKindDef d;
    d.kind = QString::fromLatin1(kind);
    d.display = QString::fromLatin1(display);
    d.manager = QString::fromLatin1(manager);
    // A kind whose caller gives the total names TotalAmount itself, without the read-only mark.
    d.totalGiven = members.contains(u"TotalAmount$ ") || members.endsWith(u"TotalAmount$");
    // ShapeDef keeps the first of two tokens with the same name. For ReceivePayment, whose members
    // hold `TotalAmount$ `, putting Totals in front would let `TotalAmount$!` win and make the
    // total read-only, so just Subtotal goes in.
    d.shape = ShapeDef(d.kind, Ids + (d.totalGiven ? QStringLiteral("Subtotal$! ") : Totals) + HomeTotal + members);
    // Empty for deposits and journal entries, whose headers name no party; otherwise the name of a
    // member in the shape.
    d.entityMember = QString::fromLatin1(entity);
    return d;
}

// The entries keep pointers to shapes that live as function statics, so the addresses stay good
// for the whole run and the kinds with item lines share one shape.
void addLines(TxnKindDef& d, bool expenses, bool items)
{
    if (expenses)
        d.lines.push_back({QStringLiteral("ExpenseLines"), &expenseLineShape()});
    if (items)
        d.lines.push_back({QStringLiteral("ItemLines"), &itemLineShape()});
}

TxnKindDef sales(const char* kind, const char* display, const char* manager, const QString& extra, bool shipAddress)
{
    TxnKindDef d = entry(kind, display, manager, SalesHeader + extra, "CustomerName");
    d.subs.push_back({QStringLiteral("BillAddress"), &addressShape()});
    // On a kind without this entry, Record::ShipAddress() hands out a scratch set and marks the
    // record, so Validate and Save refuse it.
    if (shipAddress)
        d.subs.push_back({QStringLiteral("ShipAddress"), &addressShape()});
    addLines(d, false, true);
    d.priceMember = QStringLiteral("SalesPrice");
    return d;
}

// Checks and card charges and credits: a payee, an account paid from, expense and item lines.
TxnKindDef payee(const char* kind, const char* display, const char* manager, const char* account)
{
    // The account's name is spliced in front of `>Account+ `, so `BankAccountName` becomes a
    // required member citing the Account list. The payee may come from any name list and is not
    // required.
    TxnKindDef d = entry(kind, display, manager,
                         QString::fromLatin1(account) + QStringLiteral(">Account+ PayeeName>Name IsToBePrinted? ")
                             + PurchaseTax,
                         "PayeeName");
    d.subs.push_back({QStringLiteral("Address"), &addressShape()});
    addLines(d, true, true);
    d.autoNumber = false;
    d.priceMember = QStringLiteral("PurchaseCost");
    return d;
}

// Vendor transactions: bills, vendor credits, item receipts.
TxnKindDef vendor(const char* kind, const char* display, const char* manager, const QString& extra)
{
    // The vendor is required, the payables account is not. `extra` comes last, so it needs no
    // closing space and may be empty, as for item receipts.
    TxnKindDef d = entry(kind, display, manager,
                         QStringLiteral("VendorName>Vendor+ APAccountName>Account ") + PurchaseTax + extra, "VendorName");
    // Named VendorAddress, unlike the Address of checks and purchase orders: Record::Address() on
    // a bill gives the scratch set and marks the record.
    d.subs.push_back({QStringLiteral("VendorAddress"), &addressShape()});
    addLines(d, true, true);
    d.autoNumber = false;
    d.priceMember = QStringLiteral("PurchaseCost");
    return d;
}

// A kind starts from one of the helpers, gets what sets it apart, and is moved into the list; the
// local must not be read after the move.
void salesKinds(std::vector<TxnKindDef>& v)
{
    TxnKindDef invoice = sales("Invoice", "Invoice", "Invoices",
                               Shipping
                                   + QStringLiteral("ARAccountName>Account IsPending? BalanceRemaining$! "
                                                    "AppliedAmount$! IsPaid?! ")
                                   + HomeApplied,
                               true);
    // Members are named here by text, so the spelling has to match a token of the kind's own
    // member text, in this case `BalanceRemaining$!`.
    invoice.balanceMember = QStringLiteral("BalanceRemaining");
    invoice.effect = TxnEffect::FillsOrder;
    invoice.targetKinds = {QStringLiteral("SalesOrder")};
    v.push_back(std::move(invoice));

    TxnKindDef credit = sales("CreditMemo", "Credit Memo", "CreditMemos",
                              Shipping + QStringLiteral("ARAccountName>Account IsPending? CreditRemaining$!"), true);
    // What is left of a credit is kept in CreditRemaining; there is no AppliedAmount or IsPaid
    // beside it as on an invoice.
    credit.balanceMember = QStringLiteral("CreditRemaining");
    v.push_back(std::move(credit));

    v.push_back(sales("Estimate", "Estimate", "Estimates",
                      QStringLiteral("PONumber TermsName>Terms DueDate@ FOB IsActive? EstimateOption%"), false));

    // IsManuallyClosed is the caller's to set, IsFullyInvoiced the library's to compute; purchase
    // orders pair IsManuallyClosed with IsFullyReceived in the same way.
    v.push_back(sales("SalesOrder", "Sales Order", "SalesOrders",
                      Shipping + QStringLiteral("IsManuallyClosed? IsFullyInvoiced?!"), true));

    v.push_back(sales("SalesReceipt", "Sales Receipt", "SalesReceipts",
                      QStringLiteral("CheckNumber PaymentMethodName>PaymentMethod DueDate@ FOB ShipDate@ "
                                     "ShipMethodName>ShipMethod DepositToAccountName>Account IsPending?"),
                      true));

    // Built from entry() instead of sales(), because a statement charge is a single line spelled
    // in its header: item, quantity, rate and amount stand there, with no addresses, line lists or
    // sales tax members.
    TxnKindDef charge = entry(
        "StatementCharge", "Statement Charge", "StatementCharges",
        QStringLiteral(
            "CustomerName>Customer+ CurrencyName>Currency! ItemName>Item+ Desc Quantity# UnitOfMeasure>Unit Rate# "
            "Amount$ ClassName>Class ARAccountName>Account BillDate@ DueDate@ "
            "OverrideItemAccountName>Account BalanceRemaining$! AppliedAmount$! IsPaid?! ")
            + HomeApplied,
        "CustomerName");
    charge.needsLines = false;
    charge.autoNumber = false;
    // The amount is the header's own Amount member. TotalAmount stays read-only, since the text
    // holds `Amount$` but not `TotalAmount$`.
    charge.amountInHeader = true;
    charge.priceMember = QStringLiteral("SalesPrice");
    charge.balanceMember = QStringLiteral("BalanceRemaining");
    v.push_back(std::move(charge));

    // `TotalAmount$ ` without a `!` is what entry() looks for, so the caller states the total,
    // while UnusedPayment stays computed.
    TxnKindDef payment = entry("ReceivePayment", "Receive Payment", "ReceivePayments",
                               QStringLiteral("CustomerName>Customer+ ARAccountName>Account PaymentMethodName>PaymentMethod "
                                              "CheckNumber DepositToAccountName>Account IsAutoApply? CurrencyName>Currency "
                                              "TotalAmount$ UnusedPayment$! ")
                                   + Exchange,
                               "CustomerName");
    payment.lines.push_back({QStringLiteral("AppliedTo"), &appliedToShape()});
    payment.needsLines = false;
    // RefNumber is still a member, as it comes with Ids; this kind points to CheckNumber instead.
    payment.refMember = QStringLiteral("CheckNumber");
    payment.effect = TxnEffect::PaysBalance;
    // Targets are kind names rather than pointers, so Check and JournalEntry can be named before
    // purchaseKinds and bankingKinds have built them.
    payment.targetKinds = {QStringLiteral("Invoice"), QStringLiteral("StatementCharge"), QStringLiteral("Check"),
                           QStringLiteral("JournalEntry")};
    v.push_back(std::move(payment));
}

void purchaseKinds(std::vector<TxnKindDef>& v)
{
    TxnKindDef bill = vendor("Bill", "Bill", "Bills",
                             QStringLiteral("TermsName>Terms DueDate@ AmountDue$! AppliedAmount$! IsPaid?! ") + HomeApplied);
    // The open balance is AmountDue here and BalanceRemaining on an invoice, so code that works on
    // either has to go through balanceMember.
    bill.balanceMember = QStringLiteral("AmountDue");
    bill.effect = TxnEffect::FillsOrder;
    bill.targetKinds = {QStringLiteral("PurchaseOrder")};
    v.push_back(std::move(bill));

    TxnKindDef credit = vendor("VendorCredit", "Vendor Credit", "VendorCredits", QStringLiteral("CreditRemaining$!"));
    credit.balanceMember = QStringLiteral("CreditRemaining");
    v.push_back(std::move(credit));

    // Fills purchase orders as a bill does, but has no balance member of its own.
    TxnKindDef receipt = vendor("ItemReceipt", "Item Receipt", "ItemReceipts", {});
    receipt.effect = TxnEffect::FillsOrder;
    receipt.targetKinds = {QStringLiteral("PurchaseOrder")};
    v.push_back(std::move(receipt));

    // Not made by vendor(): a purchase order has no payables account and no expense lines, its
    // address is called Address, and autoNumber keeps its default.
    TxnKindDef po = entry("PurchaseOrder", "Purchase Order", "PurchaseOrders",
                          QStringLiteral("VendorName>Vendor+ TermsName>Terms DueDate@ ClassName>Class ExpectedDate@ "
                                         "ShipMethodName>ShipMethod FOB ShipToEntityName>Name VendorMsg TemplateName "
                                         "IsToBePrinted? IsToBeEmailed? Other1 Other2 IsManuallyClosed? "
                                         "IsFullyReceived?! ")
                              + PurchaseTax,
                          "VendorName");
    po.subs.push_back({QStringLiteral("Address"), &addressShape()});
    addLines(po, false, true);
    po.priceMember = QStringLiteral("PurchaseCost");
    v.push_back(std::move(po));

    v.push_back(payee("Check", "Check", "Checks", "BankAccountName"));
    // The two card kinds have identical members, so a charge and a credit can be told apart by
    // kind alone.
    v.push_back(payee("CreditCardCharge", "Credit Card Charge", "CreditCardCharges", "CreditCardAccountName"));
    v.push_back(payee("CreditCardCredit", "Credit Card Credit", "CreditCardCredits", "CreditCardAccountName"));

    // PaymentKind 1 pays from BankAccountName (a check), 2 charges CreditCardAccountName.
    TxnKindDef billPayment = entry("BillPayment", "Bill Payment", "BillPayments",
                                   QStringLiteral("PayeeName>Vendor+ PaymentKind% BankAccountName>Account "
                                                  "CreditCardAccountName>Account APAccountName>Account IsToBePrinted? "
                                                  "CurrencyName>Currency TotalAmount$ ")
                                       + Exchange,
                                   "PayeeName");
    billPayment.subs.push_back({QStringLiteral("Address"), &addressShape()});
    // The same line shape as a customer payment's. The shape leaves both accounts optional, since
    // which one applies depends on PaymentKind.
    billPayment.lines.push_back({QStringLiteral("AppliedTo"), &appliedToShape()});
    billPayment.autoNumber = false;
    billPayment.effect = TxnEffect::PaysBalance;
    billPayment.targetKinds = {QStringLiteral("Bill")};
    v.push_back(std::move(billPayment));
}

void bankingKinds(std::vector<TxnKindDef>& v)
{
    TxnKindDef deposit = entry(
        "Deposit", "Deposit", "Deposits",
        QStringLiteral("DepositToAccountName>Account+ CurrencyName>Currency CashBackAccountName>Account "
                       "CashBackAmount$ CashBackMemo"),
        "");
    // The lambda keeps the shape in a static of its own: the list stores its address, so the shape
    // has to outlive this function.
    deposit.lines.push_back({QStringLiteral("DepositLines"),
                             [] {
        static const ShapeDef s(QStringLiteral("DepositLine"),
                                QStringLiteral("TxnLineID! EntityName>Name FromAccountName>Account+ Memo CheckNumber "
                                               "PaymentMethodName>PaymentMethod ClassName>Class Amount$"));
        return &s;
                             }()});
    deposit.autoNumber = false;
    v.push_back(std::move(deposit));

    // The header names no party; names stand on the journal's lines, each with an EntityName of
    // its own.
    TxnKindDef journal = entry("JournalEntry", "Journal Entry", "JournalEntries",
                               QStringLiteral("CurrencyName>Currency IsAdjustment? IsHomeCurrencyAdjustment?"), "");
    journal.lines.push_back({QStringLiteral("JournalLines"),
                             [] {
        // The side is carried by IsDebit beside a single Amount, as AddJournalLine takes them, so
        // a reader needs both members to place a line.
        static const ShapeDef s(
            QStringLiteral("JournalLine"),
            QStringLiteral("TxnLineID! AccountName>Account+ IsDebit? Amount$ Memo EntityName>Name ClassName>Class "
                           "SalesTaxItemName>Item TaxCodeName>TaxCode BillableStatus% ItemSalesTaxName>Item"));
        return &s;
                             }()});
    journal.journalBalance = true;
    v.push_back(std::move(journal));

    // Hours and minutes are two whole numbers: one and a half hours is given as 1 and 30, not as
    // 1.5.
    TxnKindDef time = entry("TimeTracking", "Time Tracking", "TimeTrackings",
                            QStringLiteral("EntityName>Name+ CustomerName>Customer ServiceItemName>Item "
                                           "PayrollItemName>PayrollWageItem DurationHours% DurationMinutes% Notes "
                                           "ClassName>Class BillableStatus% IsBillable?"),
                            "EntityName");
    time.needsLines = false;
    time.autoNumber = false;
    v.push_back(std::move(time));

    // The customer is the party here and yet optional; the account is what the record must have.
    TxnKindDef adjustment = entry("InventoryAdjustment", "Inventory Adjustment", "InventoryAdjustments",
                                  QStringLiteral("AccountName>Account+ ClassName>Class CustomerName>Customer "
                                                 "InventorySiteName>InventorySite"),
                                  "CustomerName");
    adjustment.lines.push_back({QStringLiteral("AdjustmentLines"),
                                [] {
        // QuantityDifference and ValueDifference are open to the caller here, though the members
        // of the same names on an item line are read-only.
        static const ShapeDef s(
            QStringLiteral("InventoryAdjustmentLine"),
            QStringLiteral(
                "TxnLineID! ItemName>Item+ NewQuantity# NewValue# QuantityDifference# ValueDifference$ IsValueComputed?! "
                "SerialNumber LotNumber InventorySiteLocationName"));
        return &s;
                                }()});
    adjustment.newMember = QStringLiteral("AccountName");
    v.push_back(std::move(adjustment));
}

// Anyone walking txnKinds() sees this order: the seven sales kinds, then purchases, then banking.
std::vector<TxnKindDef> build()
{
    std::vector<TxnKindDef> v;
    salesKinds(v);
    purchaseKinds(v);
    bankingKinds(v);
    return v;
}

} // namespace

const ShapeDef& itemLineShape()
{
    // With 42 members, six more fit in the 48 marks a MemberSet holds in place. ItemName carries
    // no required mark, so a line may have just a description.
    static const ShapeDef s(
        QStringLiteral("ItemLine"),
        QStringLiteral("TxnLineID! ItemName>Item Desc Quantity# UnitOfMeasure>Unit Rate# RatePercent# "
                       "Amount$ ClassName>Class ServiceDate@ SalesTaxCodeName>SalesTaxCode TaxCodeName>TaxCode "
                       "InventorySiteName>InventorySite SerialNumber LotNumber Other1 Other2 "
                       "OverrideItemAccountName>Account PriceLevelName>PriceLevel LinkTxnID LinkTxnLineID "
                       "CustomerName>Customer BillableStatus% Cost# Markup# MarkupIsPercent? "
                       "ManufacturerPartNumber FilledQuantity#! IsManuallyClosed? AmountIncludesVAT? "
                       "QuantityDifference#! ValueDifference$! LineTaxCodeName! LineTaxRate#! LineTax2Rate#! "
                       "StockValue$! StockRate#! StockTaxRate#! StockTax2Rate#! StockUnit! StockUnitRatio#! GroupParts!"));
    return s;
}

const ShapeDef& expenseLineShape()
{
    // Unlike the item on an item line, the account is required here.
    static const ShapeDef s(
        QStringLiteral("ExpenseLine"),
        QStringLiteral("TxnLineID! AccountName>Account+ Amount$ Memo CustomerName>Customer ClassName>Class "
                       "BillableStatus% SalesTaxCodeName>SalesTaxCode TaxCodeName>TaxCode AmountIncludesVAT? "
                       "LineTaxCodeName! LineTaxRate#! LineTax2Rate#!"));
    return s;
}

// One application of a payment: the transaction paid, the amount, the discount taken.
const ShapeDef& appliedToShape()
{
    // TxnID has no `!` here, unlike in a header, because the caller names the transaction paid. It
    // is required but cites no list, as it points to a transaction. TxnType and HomeAmount are the
    // library's.
    static const ShapeDef s(
        QStringLiteral("AppliedTo"),
        QStringLiteral(
            "TxnLineID! TxnID+ PaymentAmount$ DiscountAmount$ DiscountAccountName>Account TxnType! HomeAmount$!"));
    return s;
}

const std::vector<TxnKindDef>& txnKinds()
{
    // Built on the first call and constant from then on, so pointers into it stay valid. That call
    // needs this file's QString constants to be constructed already, so it must not come from
    // another file's static initializer.
    static const std::vector<TxnKindDef> kinds = build();
    return kinds;
}

// Compares the whole name, case included, and gives nullptr for an unknown kind. `Bill` passes the
// seven sales kinds and stops at the eighth entry; `BillPayment` does not match there and goes on.
const TxnKindDef* txnKind(QStringView kind)
{
    // Taken by reference, because the address of a loop copy would dangle after the return.
    for (const auto& k : txnKinds())
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace hvn::objlib
