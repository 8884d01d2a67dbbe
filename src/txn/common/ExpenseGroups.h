#pragma once
// Expense column groups: one bill, check or credit-card row carrying further expense lines in
// "Expenses Account1", "Expenses Amount1", ... up to ColRowCount groups.
#include "core/Numbers.h"
#include "txn/common/LineContext.h"

namespace hvn::txn {

struct ExpenseGroup {
    int number = 0;
    QString account;
    core::Money amount;
    QString memo;
    QString className;
    QString customer;
    int billable = 0; // the billable word's code, 0 for an empty cell
};

struct ExpenseGroupsRead {
    std::vector<ExpenseGroup> groups; // groups with an account and a non-zero amount
    LineResult result;                // an amount that is not a number fails
};

// The number of groups: 0 counts as 15 and is stored back; below 0 there are none.
[[nodiscard]] int expenseGroupCount(settings::Options* options);

// Reads the groups of one fg3 row. A group without an account is skipped unread; one whose
// amount is blank or zero adds nothing.
[[nodiscard]] ExpenseGroupsRead readExpenseGroups(const core::Grid& fg3, int row, int count, const QString& where = {});

// Appends one expense line per group, making sure account, customer (retried as "_1", "_2"...
// when another name list holds the name) and class exist. The frame calls it for every row,
// after the row's own expense line when it has one. Any failure adds no line at all.
[[nodiscard]] LineResult writeExpenseGroups(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx);

} // namespace hvn::txn
