/*
 * Works on a copy of the mapped grid that has one extra column, "Name". aliasDataGrid makes the
 * copy, ApplyAliases fills in names and accounts from the aliases, markUnassigned finds rows still
 * lacking either, and appliedMappedGrid folds "Name" into the payee column and drops it again.
 * Columns are found by key through AliasColumns, because the extra column shifts the positions
 * after it.
 */
#include "aliases/ApplyAliases.h"
#include "core/Text.h"

#include <algorithm>

namespace hvn::aliases {

namespace {
constexpr int kNamePosition = 3;
}

bool isAliasTxn(const QString& importType)
{
    static const QStringList types = {QStringLiteral("Bank Statement"),
                                      QStringLiteral("Bill"),
                                      QStringLiteral("Check"),
                                      QStringLiteral("Credit Card Charge"),
                                      QStringLiteral("Credit Card Credit"),
                                      QStringLiteral("Vendor Credit")};
    return types.contains(importType);
}

AliasColumns aliasColumnsFor(const QString& importType)
{
    // The types whose payee column is "Payee"; the others (bills, vendor credits) have "Vendor".
    static const QStringList payeeTypes = {QStringLiteral("Bank Statement"), QStringLiteral("Check"),
                                           QStringLiteral("Credit Card Charge"), QStringLiteral("Credit Card Credit")};
    // A "Bill" gives "Vendor" and "Expenses Account", a "Bank Statement" gives "Payee" and
    // "Account".
    AliasColumns c;
    c.account = importType == u"Bank Statement" ? QStringLiteral("Account") : QStringLiteral("Expenses Account");
    c.payee = payeeTypes.contains(importType) ? QStringLiteral("Payee") : QStringLiteral("Vendor");
    return c;
}

core::Grid aliasDataGrid(const core::Grid& fg3)
{
    // With fewer than three columns the new one goes at the end instead of past it.
    const int at = std::min(kNamePosition, fg3.cols());
    core::Grid g(fg3.rows(), fg3.cols() + 1);
    g.setFixedRows(fg3.fixedRows());
    g.setFixedCols(fg3.fixedCols());
    for (int c = 0; c < fg3.cols(); ++c) {
        // Columns from the insertion point on move one to the right: column 2 stays, column 3
        // becomes 4. Keys, colours and texts must shift alike.
        const int to = c < at ? c : c + 1;
        g.setColKey(to, fg3.colKey(c));
        g.setForeColor(0, to, fg3.style(0, c).fore);
    }
    g.setColKey(at, kNameColumn);
    for (int r = 0; r < fg3.rows(); ++r) {
        QStringList cells = fg3.rowTexts(r);
        cells.insert(at, r == 0 ? kNameColumn : QString());
        g.setRowTexts(r, cells);
    }
    return g;
}

void ApplyAliases(const core::Grid& aliases, core::Grid& data, const AliasColumns& columns)
{
    const int name = data.colIndex(kNameColumn);
    const int payee = data.colIndex(columns.payee);
    const int account = data.colIndex(columns.account);
    // Clears what an earlier run left, including the yellow of markUnassigned, so names of changed
    // or deleted aliases don't remain. The account text is not cleared: a row that no alias
    // matches keeps the one it has.
    for (int r = 1; r < data.rows(); ++r) {
        data.setText(r, name, QString());
        data.setBackColor(r, name, core::kDefaultColor);
        data.setBackColor(r, account, core::kDefaultColor);
    }
    if (payee < 0)
        return;
    // Trimmed and upper-cased once per row here, not again for each alias in the loops below.
    std::vector<QString> searched(std::size_t(data.rows()));
    for (int r = 1; r < data.rows(); ++r)
        searched[std::size_t(r)] = core::trim(data.text(r, payee)).toUpper();
    // Aliases run in grid order without stopping at a match, so a later one overwrites an earlier
    // one. With "SHELL" in row 1 and "SHELL OIL" in row 2, the text "Shell Oil 123" ends up with
    // the values of row 2.
    for (int a = 1; a < aliases.rows(); ++a) {
        const QString keywords = core::trim(aliases.cell(a, QStringLiteral("Keywords"))).toUpper();
        const QString aliasPayee = core::trim(aliases.cell(a, QStringLiteral("Payee")));
        const QString aliasAccount = core::trim(aliases.cell(a, QStringLiteral("Account")));
        for (int r = 1; r < data.rows(); ++r) {
            const QString& text = searched[std::size_t(r)];
            // An empty cell is matched by no alias, not even one without keywords.
            if (text.isEmpty() || !text.contains(keywords))
                continue;
            data.setText(r, name, aliasPayee);
            data.setText(r, account, aliasAccount);
        }
    }
}

// Goes through the whole grid even after a failure, so that the user sees all gaps at once. If
// rows 2 and 5 are lacking, both are marked and 2 is returned.
int markUnassigned(core::Grid& data, const AliasColumns& columns)
{
    const int name = data.colIndex(kNameColumn);
    const int account = data.colIndex(columns.account);
    int first = 0;
    for (int r = 1; r < data.rows(); ++r) {
        bool failed = false;
        for (int c : {name, account}) {
            if (core::trim(data.text(r, c)).isEmpty()) {
                data.setBackColor(r, c, core::kYellow);
                failed = true;
            }
        }
        if (failed && first == 0)
            first = r;
    }
    return first;
}

core::Grid appliedMappedGrid(const core::Grid& data, const core::Grid& fg3, const AliasColumns& columns)
{
    const int name = data.colIndex(kNameColumn);
    if (name < 0)
        return fg3;
    // Starting from a copy of fg3 keeps its column keys. The styles are cleared because they
    // belong to the old contents; the header colours are put back at the end.
    core::Grid out = fg3;
    out.clearStyles();
    out.setRows(data.rows());
    const int payee = data.colIndex(columns.payee);
    for (int r = 0; r < data.rows(); ++r) {
        QStringList cells = data.rowTexts(r);
        // Must come before the removal, since both indexes count in the data's layout. With payee
        // at 2 and "Name" at 3, cell 3 is copied into 2 and then removed, which leaves fg3's
        // column count. The header row keeps its payee title.
        if (r > 0 && payee >= 0)
            cells[payee] = cells.value(name);
        cells.removeAt(name);
        out.setRowTexts(r, cells);
        out.setRowBold(r, data.rowBold(r));
    }
    for (int c = 0; c < out.cols(); ++c)
        out.setForeColor(0, c, fg3.style(0, c).fore);
    return out;
}

} // namespace hvn::aliases
