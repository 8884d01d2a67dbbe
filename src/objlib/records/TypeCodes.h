#pragma once
// The codes of account and item types, as the callers pass them and the records keep them
// (AccountType, ItemType): the lists' managers take them, and the store, tax and stock read them.

namespace hvn::objlib {

// Account type codes as the callers pass them.
enum AccountTypeCode : int {
    AccountsPayable = 1,
    AccountsReceivable,
    Bank,
    CostOfGoodsSold,
    CreditCard,
    Equity,
    Expense,
    FixedAsset,
    Income,
    LongTermLiability,
    OtherAsset,
    OtherCurrentAsset,
    OtherCurrentLiability,
    OtherExpense,
    OtherIncome,
};

// Item kind codes (ItemType) as the callers pass them.
enum ItemTypeCode : int {
    ServiceItem = 1,
    InventoryItem,
    NonInventoryItem,
    OtherChargeItem,
    SubtotalItem,
    GroupItem,
    DiscountItem,
    PaymentItem,
    SalesTaxItem,
    SalesTaxGroupItem,
    AssemblyItem,
    FixedAssetItem,
};

} // namespace hvn::objlib
