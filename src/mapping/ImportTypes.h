#pragma once
// The import types: 25 transaction types, the separator entry and 11 list types, in the
// order of the import-type combo; each names the field list it uses.
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace hvn::mapping {

// The 35 field lists, in the order the builder builds them.
enum class ListId : int {
    SalesReceipt,
    Invoice,
    InvoiceLinkSalesOrder,
    SalesOrder,
    JournalEntry,
    Estimate,
    Check,
    CreditCardCharge,
    CreditCardCredit,
    PurchaseOrder,
    Bill,
    TimeTracking,
    Deposit,
    VendorCredit,
    CreditMemo,
    ReceivePayment,
    PurchaseOrderBill,
    ItemReceipt,
    ItemReceiptBill,
    InvoiceCreditMemo,
    BillPayment,
    InventoryAdjustment,
    CustomerList,
    VendorList,
    EmployeeList,
    ItemList,
    OtherNameList,
    AccountList,
    StatementCharge,
    ClassList,
    ItemAssembly,
    PriceLevelList,
    ItemGroup,
    BankStatement,
    ItemFixedAsset,
};
inline constexpr int kListCount = 35;

// The program name of a list ("InvoiceFields"), for messages and tests.
[[nodiscard]] QString listName(ListId id);

// The four transaction types that only a start-up switch puts into the combo.
enum class Listed { Always, EmplCheck, InvoiceCreditMemo, InvoiceSO, POBill };

struct ImportType {
    const char* text;
    std::optional<ListId> list; // none for the separator
    Listed listed;
};

// Every entry of the combo, the switch-only ones included, in order.
[[nodiscard]] const std::array<ImportType, 37>& importTypeTable();

struct ComboFlags {
    bool showEmplCheck = false;
    bool showInvoiceCreditMemo = false;
    bool showInvoiceSO = false;
    bool showPOBill = false;
};

// The combo's entries for this run.
[[nodiscard]] QStringList importTypeEntries(const ComboFlags& flags);

// The list an import type's display text selects (exact comparison); none for the separator
// or a text that names no type.
[[nodiscard]] std::optional<ListId> listOf(const QString& importType);

// Entries beginning "---" are no import type.
[[nodiscard]] bool isSeparatorEntry(const QString& text);

inline const QString kListsSeparator = QStringLiteral("--------- Lists ---------");
inline const QString kPickImportTypeWarning = QStringLiteral("Please select a transaction or list type to import");

} // namespace hvn::mapping
