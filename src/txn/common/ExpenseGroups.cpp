/*
 * Reads the numbered expense columns of a row into groups and writes each group as an expense
 * line. writeExpenseGroups first has readExpenseGroups parse the whole row, then lets the draft
 * add the lines, each filled by fillLine. The list hooks in the context run just before the member
 * that uses their name, and the first failure ends the filling of a line.
 */
#include "txn/common/ExpenseGroups.h"

#include "core/Text.h"
#include "lists/ListReports.h"
#include "settings/Options.h"
#include "app/Switches.h"
#include "txn/common/Billable.h"

#include <algorithm>

namespace hvn::txn {

namespace {

QString caption(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + QString::number(n);
}

struct Customer {
    QString name;
    LineResult result;
};

// The customer named for the line: the cell itself, or the first "_n" form that no other name
// list holds.
Customer customerFor(const ExpenseGroup& g, LineContext& ctx, const QString& where)
{
    // With the switch set or no hook to write the list, the customer goes on the line exactly as
    // the cell gives it.
    const bool noAdd = ctx.switches && ctx.switches->has(QStringLiteral("EXPENSES_CUSTOMER_NO_ADD"));
    if (noAdd || !ctx.lists.customerName)
        return {g.customer, {}};
    // The name that comes back can differ from the cell, "Smith_1" for "Smith", so the line must
    // take the returned name and not the group's own.
    const lists::ClashRetry r = lists::writeWithClashRetries(g.customer, ctx.lists.customerName);
    if (!r.ok)
        return {r.name, LineResult::failure(where, 9, r.error, kLibraryRefused)};
    return {r.name, {}};
}

LineResult fillLine(objlib::Line& line, const ExpenseGroup& g, LineContext& ctx, const QString& where)
{
    if (ctx.lists.expenseAccount)
        ctx.lists.expenseAccount(g.account);
    // Each later step runs only while r is ok, so the result returned is that of the first member
    // refused, with its own step number.
    LineResult r = setMember(line, u"AccountName", g.account, where, 6);
    if (r.ok)
        r = setMember(line, u"Amount", g.amount, where, 7);
    if (r.ok && !g.memo.isEmpty())
        r = setMember(line, u"Memo", g.memo, where, 8);
    // The billable code belongs to the customer: a group without one leaves its billable word
    // unused. With a customer the code is set even when it is 0.
    if (r.ok && !g.customer.isEmpty()) {
        const Customer c = customerFor(g, ctx, where);
        r = c.result;
        if (r.ok)
            r = setMember(line, u"CustomerName", c.name, where, 9);
        if (r.ok)
            r = setMember(line, u"BillableStatus", g.billable, where, 9);
    }
    if (r.ok && !g.className.isEmpty()) {
        if (ctx.lists.className)
            ctx.lists.className(g.className);
        r = setMember(line, u"ClassName", g.className, where, 10);
    }
    return r;
}

} // namespace

int expenseGroupCount(settings::Options* options)
{
    // Without options the same default applies, with nowhere to store it.
    if (!options)
        return 15;
    if (options->ColRowCount == 0)
        options->ColRowCount = 15;
    return std::max(options->ColRowCount, 0);
}

ExpenseGroupsRead readExpenseGroups(const core::Grid& fg3, int row, int count, const QString& where)
{
    ExpenseGroupsRead out;
    // Groups are numbered from 1 and a gap does not end the search: with group 2 blank, group 3 is
    // still read under its own number.
    for (int n = 1; n <= count; ++n) {
        ExpenseGroup g;
        g.number = n;
        g.account = core::trim(fg3.cell(row, caption(u"Expenses Account", n)));
        if (g.account.isEmpty())
            continue;
        // Kept in a variable because the error text names the column, such as "Expenses Amount3"
        // for n = 3.
        const QString amountColumn = caption(u"Expenses Amount", n);
        const QString amount = core::trim(fg3.cell(row, amountColumn));
        if (amount.isEmpty())
            continue;
        const auto money = core::Money::parseAmount(amount);
        if (!money) {
            out.result = LineResult::failure(
                where, 2, QStringLiteral("Type mismatch: \"%1\" in %2 is not a number").arg(amount, amountColumn),
                kTypeMismatch);
            // The groups read so far stay in the result, so a caller has to test result before
            // using them.
            return out;
        }
        if (*money == core::Money())
            continue;
        g.amount = *money;
        g.memo = core::trim(fg3.cell(row, caption(u"Expenses Memo", n)));
        g.className = core::trim(fg3.cell(row, caption(u"Expenses Class", n)));
        g.customer = core::trim(fg3.cell(row, caption(u"Expenses Customer", n)));
        g.billable = ReturnBillableStatus(core::trim(fg3.cell(row, caption(u"Expenses Billable", n))));
        out.groups.push_back(std::move(g));
    }
    return out;
}

LineResult writeExpenseGroups(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx)
{
    const QString name = kindWriters(draft.record().kind()).expenseGroups;
    const QString where = writerPlace(name.isEmpty() ? QStringLiteral("WriteBillExpenseLineFields") : name);
    if (name.isEmpty())
        return LineResult::failure(
            where, 5, QStringLiteral("A %1 takes no expense column groups").arg(draft.record().display()), kLibraryRefused);
    // The whole row is read before the first line is added, so a bad amount in a late group fails
    // with the draft still untouched.
    ExpenseGroupsRead read = readExpenseGroups(fg3, row, expenseGroupCount(ctx.options), where);
    if (!read.result.ok)
        return read.result;

    // The first callback makes an empty line for the row, the second fills it from its group.
    return draft.addLines(
        read.groups, [&]() -> objlib::Line& { return draft.addExpenseLine(row, LineRole::Group); },
        [&](objlib::Line& line, const ExpenseGroup& g) { return fillLine(line, g, ctx, where); });
}

} // namespace hvn::txn
