#pragma once
// The lines of one purchase row (checks, card charges and credits, bills and their kin): the
// row's own expense line and its column groups, the row's item line, then the tax totals of
// CA, UK and AU editions. Each line is a table of column steps over LineWork (SalesLines.h),
// so a writer lists the columns its lines take and in which order.
#include "txn/common/SalesLines.h"

namespace hvn::settings {
struct Options;
}

namespace hvn::txn {

struct PurchaseLines {
    std::span<const LineStep> expense;         // a line when "Expenses Account" is non-blank
    bool settings::Options::*groups = nullptr; // the kind's columns-as-rows option, if any
    std::span<const LineStep> item;            // a line when "Items Item" is non-blank
    bool taxTotals = false;                    // "Tax1Total", "Tax2Total", "AmountIncludesVAT"
};

// The lines of a row while a transaction is pending; the first failure ends the row.
[[nodiscard]] LineResult runPurchaseLines(WriterPass& pass, TxnDraft& draft, int row, const PurchaseLines& lines);

// The line step of a writer over its table (which must outlive the writer's table).
[[nodiscard]] RowStep purchaseLineTable(const PurchaseLines& lines);

// The tax totals of a CA, UK or AU edition, on every row: the last non-blank totals win, and
// the last row decides whether amounts include VAT (blank is no).
[[nodiscard]] LineResult taxTotalsOfRow(WriterPass& pass, TxnDraft& draft, int row);

// Expense-line columns.
[[nodiscard]] LineResult expenseAccountColumn(LineWork& w);
[[nodiscard]] LineResult expenseAmountColumn(LineWork& w);
[[nodiscard]] LineResult expenseMemoColumn(LineWork& w);
[[nodiscard]] LineResult expenseClassColumn(LineWork& w);
// Made with the "_n" retry unless the EXPENSES_CUSTOMER_NO_ADD switch is on; then as read.
[[nodiscard]] LineResult expenseCustomerColumn(LineWork& w);
// Made with the "_n" retry whatever the switch says.
[[nodiscard]] LineResult expenseCustomerAlwaysColumn(LineWork& w);
[[nodiscard]] LineResult expenseBillableColumn(LineWork& w);
// "Expenses Sales Tax Code" in a company outside the US (SDK 6 and later); a CA, UK or AU
// edition's tax code there.
[[nodiscard]] LineResult expenseSalesTaxCodeColumn(LineWork& w);
// "Sales Tax Code" as the line's tax code in CA, UK and AU editions (item lines too), unless the
// line's own caption gave one.
[[nodiscard]] LineResult purchaseTaxCodeColumn(LineWork& w);

// Item-line columns.
// "Items Item", made with the cost a new item takes: "Items Amount" under the use-amount option,
// else "Items Cost" (0 when not a number).
[[nodiscard]] LineResult purchaseItemColumn(LineWork& w);
// The same, the cost always from "Items Cost".
[[nodiscard]] LineResult costItemColumn(LineWork& w);
// "Items Qty": a zero is sent as -1 and then 0.
[[nodiscard]] LineResult itemQtyColumn(LineWork& w);
[[nodiscard]] LineResult itemDescriptionColumn(LineWork& w);
// "Items Cost": a rate, or an amount of 0 for a cost of 0.
[[nodiscard]] LineResult costOrZeroAmountColumn(LineWork& w);
// "Items Cost" always as the rate.
[[nodiscard]] LineResult costRateColumn(LineWork& w);
// "Items Amount" under the use-amount option.
[[nodiscard]] LineResult itemAmountColumn(LineWork& w);
[[nodiscard]] LineResult itemClassColumn(LineWork& w);
[[nodiscard]] LineResult itemCustomerColumn(LineWork& w);
[[nodiscard]] LineResult itemBillableColumn(LineWork& w);
// "Inventory Site" and "Serial/Lot Number" (purchase tracking) on inventory parts and assemblies.
[[nodiscard]] LineResult purchaseSiteAndSerialColumns(LineWork& w);
// The same, the site on inventory parts alone.
[[nodiscard]] LineResult partSiteAndSerialColumns(LineWork& w);
// "Items Sales Tax Code" in a company outside the US (SDK 6 and later); a CA, UK or AU edition's
// tax code there.
[[nodiscard]] LineResult itemSalesTaxCodeColumn(LineWork& w);

} // namespace hvn::txn
