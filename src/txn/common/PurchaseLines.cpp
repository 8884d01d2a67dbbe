/*
 * Builds the lines of one purchase row on the pending draft. runPurchaseLines adds the expense
 * line, the column groups, the item line and the tax totals in that order, and the first failure
 * ends the row. A line travels as a LineWork through the caller's table of column functions: a
 * column reads its cell, writes the list record it refers to where one may be missing, and sets a
 * member of the line. Table order matters, because a later column can test what an earlier one has
 * set.
 */
#include "txn/common/PurchaseLines.h"

#include "app/Switches.h"
#include "core/Numbers.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/ListReports.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "txn/common/Billable.h"
#include "txn/common/ExpenseGroups.h"
#include "txn/common/SalesHeader.h"

#include <array>

namespace hvn::txn {

namespace {

// The number a failure carries when the retries for a customer's name end without one that could
// be written.
constexpr long kOverflow = 6;

using C = Conv;
using W = When;

// The money steps skip a blank cell, so a total set by an earlier row stays on the record. The
// yes/no step sets its member for a blank cell too, so there the latest row wins.
const std::array<HeaderStep, 3> kTaxTotals{{
    {40, u"Tax1Total", u"Tax1Total", C::Money, W::NonUS, nullptr, nullptr},
    {41, u"Tax2Total", u"Tax2Total", C::Money, W::NonUS, nullptr, nullptr},
    {42, u"AmountIncludesVAT", u"AmountIncludesVAT", C::YesOrNo, W::NonUS, nullptr, nullptr},
}};

LineResult runSteps(LineWork& w, std::span<const LineStep> steps)
{
    // The step number goes into the work before the column runs, since columns such as
    // customerColumn put it in their failures.
    for (const LineStep& s : steps) {
        w.step = s.step;
        if (LineResult r = s.column(w); !r.ok)
            return r;
    }
    return LineResult::success();
}

bool nonUSTaxFields(const LineWork& w)
{
    // The same fact When::TaxIncluded tests for header steps, so header and line tax fields follow
    // one condition.
    const session::CompanyFacts& f = w.pass.facts();
    return f.taxIncludedApplies();
}

LineResult textColumn(LineWork& w, core::Literal16 caption, QStringView member)
{
    const QString v = w.cell(caption);
    return v.isEmpty() ? LineResult::success() : w.set(member, v);
}

// "Expenses Sales Tax Code" and "Items Sales Tax Code": outside the US (SDK 6 and later). In a
// CA, UK or AU edition the code is one of the edition's tax codes, as "Sales Tax Code" is there;
// the US sales-tax code list is empty in those files.
LineResult lineSalesTaxCode(LineWork& w, core::Literal16 caption)
{
    if (!nonUSTaxFields(w))
        return LineResult::success();
    return textColumn(w, caption, w.pass.nonUSEdition() ? u"TaxCodeName" : u"SalesTaxCodeName");
}

LineResult classColumn(LineWork& w, core::Literal16 caption)
{
    const QString cls = w.cell(caption);
    if (cls.isEmpty())
        return LineResult::success();
    lists::WriteClass(w.pass.lists(), cls);
    return w.set(u"ClassName", cls);
}

// The customer of a line, made when missing and renamed "_1", "_2" ... while another name list
// holds the name.
LineResult customerColumn(LineWork& w, core::Literal16 caption, bool make)
{
    const QString name = w.cell(caption);
    if (name.isEmpty())
        return LineResult::success();
    // Without making, the name goes out as read: no list is written and no clash is looked for.
    if (!make)
        return w.set(u"CustomerName", name);
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&w](const QString& tried) { return lists::WriteCustomerName(w.pass.lists(), tried); });
    if (!r.ok)
        return LineResult::failure(writerPlace(w.pass.spec().writerName), w.step, r.error, kOverflow);
    // The name that was accepted, which may differ from the cell: "Smith" can come back as
    // "Smith_1", and the line must refer to that record.
    return w.set(u"CustomerName", r.name);
}

LineResult billableColumn(LineWork& w, core::Literal16 caption)
{
    const QString b = w.cell(caption);
    return b.isEmpty() ? LineResult::success() : w.set(u"BillableStatus", qint64(ReturnBillableStatus(b)));
}

LineResult itemWithCost(LineWork& w, core::Literal16 costCaption)
{
    const QString name = w.cell(u"Items Item");
    // A blank or unreadable cost counts as 0 here, so the item can still be made. Rejecting an
    // unreadable cost is left to the line's own cost columns, costRateColumn and
    // costOrZeroAmountColumn.
    const double cost = core::parseNumber(w.cell(costCaption)).value_or(0);
    lists::WriteItem(w.pass.lists(), name, cost, w.cell(u"Items Description"), true);
    return w.set(u"ItemName", name);
}

} // namespace

LineResult runPurchaseLines(WriterPass& pass, TxnDraft& draft, int row, const PurchaseLines& lines)
{
    // The cell is tested before addExpenseLine, so a row without an account adds no empty line to
    // the draft. The item line below follows the same rule, and one row may give both.
    if (!lines.expense.empty() && !pass.cell(row, QStringLiteral("Expenses Account")).isEmpty()) {
        LineWork w{pass, draft, draft.addExpenseLine(row, LineRole::Row), row};
        if (LineResult r = runSteps(w, lines.expense); !r.ok)
            return r;
    }
    // Every filled group is written, also on a row whose own "Expenses Account" is blank: the
    // money the file gives is never dropped.
    if (lines.groups && pass.options().*lines.groups)
        if (LineResult r = writeExpenseGroups(draft, pass.env().fg3, row, pass.lines()); !r.ok)
            return r;
    if (!lines.item.empty() && !pass.cell(row, QStringLiteral("Items Item")).isEmpty()) {
        LineWork w{pass, draft, draft.addItemLine(row, LineRole::Row), row};
        if (LineResult r = runSteps(w, lines.item); !r.ok)
            return r;
    }
    return lines.taxTotals ? taxTotalsOfRow(pass, draft, row) : LineResult::success();
}

RowStep purchaseLineTable(const PurchaseLines& lines)
{
    // The step keeps a reference, not a copy: a PurchaseLines built as a temporary argument would
    // be gone by the time the step runs.
    return [&lines](WriterPass& pass, TxnDraft& draft, int row) { return runPurchaseLines(pass, draft, row, lines); };
}

LineResult taxTotalsOfRow(WriterPass& pass, TxnDraft& draft, int row)
{
    // Going through runHeaderSteps puts the totals on the transaction record rather than on a
    // line, and applies the NonUS condition of the table; elsewhere this succeeds and sets
    // nothing.
    return runHeaderSteps(pass, draft, row, kTaxTotals);
}

LineResult expenseAccountColumn(LineWork& w)
{
    // No blank test is needed under runPurchaseLines, which adds the expense line for a filled
    // account cell alone.
    const QString account = w.cell(u"Expenses Account");
    lists::WriteExpenseAccount(w.pass.lists(), account);
    return w.set(u"AccountName", account);
}

LineResult expenseAmountColumn(LineWork& w)
{
    const QString amount = w.cell(u"Expenses Amount");
    if (amount.isEmpty())
        return LineResult::success();
    const auto money = core::Money::parseAmount(amount);
    // Text that does not read as money fails the row instead of leaving the line without its
    // amount.
    return money ? w.set(u"Amount", *money) : w.mismatch(QStringLiteral("Expenses Amount"), amount);
}

LineResult expenseMemoColumn(LineWork& w)
{
    return textColumn(w, u"Expenses Memo", u"Memo");
}
LineResult expenseClassColumn(LineWork& w)
{
    return classColumn(w, u"Expenses Class");
}

LineResult expenseCustomerColumn(LineWork& w)
{
    const app::Switches* s = w.pass.env().switches;
    // With no switches object the customer is made, the same as when the switch is off.
    return customerColumn(w, u"Expenses Customer", !(s && s->has(QStringLiteral("EXPENSES_CUSTOMER_NO_ADD"))));
}

LineResult expenseCustomerAlwaysColumn(LineWork& w)
{
    return customerColumn(w, u"Expenses Customer", true);
}
LineResult expenseBillableColumn(LineWork& w)
{
    return billableColumn(w, u"Expenses Billable");
}

LineResult expenseSalesTaxCodeColumn(LineWork& w)
{
    return lineSalesTaxCode(w, u"Expenses Sales Tax Code");
}

LineResult purchaseTaxCodeColumn(LineWork& w)
{
    // The row's code serves both its lines; a line's own code, given already, is kept.
    if (!w.pass.nonUSEdition() || w.line.isSet(u"TaxCodeName"))
        return LineResult::success();
    // The isSet test above sees just the columns that have already run, so the line's own tax code
    // column has to stand earlier in the table than this one.
    return textColumn(w, u"Sales Tax Code", u"TaxCodeName");
}

LineResult purchaseItemColumn(LineWork& w)
{
    // With "Items Amount" 120 and "Items Cost" 40, a new item is made with cost 120 under the
    // option and 40 without it.
    return itemWithCost(w, w.pass.options().UseAmount ? core::Literal16(u"Items Amount") : core::Literal16(u"Items Cost"));
}

LineResult costItemColumn(LineWork& w)
{
    return itemWithCost(w, u"Items Cost");
}

LineResult itemQtyColumn(LineWork& w)
{
    return quantityFrom(w, u"Items Qty");
}

LineResult itemDescriptionColumn(LineWork& w)
{
    return textColumn(w, u"Items Description", u"Desc");
}

LineResult costOrZeroAmountColumn(LineWork& w)
{
    const QString cost = w.cell(u"Items Cost");
    if (cost.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(cost);
    if (!v)
        return w.mismatch(QStringLiteral("Items Cost"), cost);
    // Both "0" and "0.00" read as zero and send an amount of 0 with no rate; "12.5" is sent as the
    // rate 12.5.
    return *v == 0 ? w.set(u"Amount", core::Money()) : setRateTwice(w, *v);
}

LineResult costRateColumn(LineWork& w)
{
    const QString cost = w.cell(u"Items Cost");
    if (cost.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(cost);
    return v ? w.set(u"Rate", *v) : w.mismatch(QStringLiteral("Items Cost"), cost);
}

LineResult itemAmountColumn(LineWork& w)
{
    const QString amount = w.cell(u"Items Amount");
    // With the option off the cell is not parsed at all, so unreadable text in it does not fail
    // the row.
    if (!w.pass.options().UseAmount || amount.isEmpty())
        return LineResult::success();
    const auto money = core::Money::parseAmount(amount);
    return money ? w.set(u"Amount", *money) : w.mismatch(QStringLiteral("Items Amount"), amount);
}

LineResult itemClassColumn(LineWork& w)
{
    return classColumn(w, u"Items Class");
}
LineResult itemCustomerColumn(LineWork& w)
{
    // EXPENSES_CUSTOMER_NO_ADD has no say here: an item line's customer is made even when the
    // switch is on.
    return customerColumn(w, u"Items Customer", true);
}
LineResult itemBillableColumn(LineWork& w)
{
    return billableColumn(w, u"Items Billable");
}
LineResult purchaseSiteAndSerialColumns(LineWork& w)
{
    return siteAndSerialOf(w, w.pass.facts().PurchaseSerialLot, true);
}

LineResult partSiteAndSerialColumns(LineWork& w)
{
    return siteAndSerialOf(w, w.pass.facts().PurchaseSerialLot, false);
}

LineResult itemSalesTaxCodeColumn(LineWork& w)
{
    return lineSalesTaxCode(w, u"Items Sales Tax Code");
}

} // namespace hvn::txn
