#pragma once
// Applying aliases: every data row whose payee (or vendor) text contains an alias's keywords
// takes that alias's payee in the "Name" column and its account in the account column; the
// last matching alias wins. Apply then hands back a whole new mapped grid.
#include "core/Grid.h"

#include <QString>

namespace hvn::aliases {

inline const QString kNameColumn = QStringLiteral("Name");
inline const QString kNotAllAssigned = QStringLiteral(
    "Not all transactions have been assigned an alias and an account. Cannot apply until all required fields are "
    "filled in");

// The six import types with a payee: "Bank Statement", "Bill", "Check", "Credit Card Charge",
// "Credit Card Credit", "Vendor Credit" (exact text).
[[nodiscard]] bool isAliasTxn(const QString& importType);

struct AliasColumns {
    QString payee;   // searched for the keywords; takes the alias payee at Apply
    QString account; // takes the alias account
};
[[nodiscard]] AliasColumns aliasColumnsFor(const QString& importType);

// The alias window's copy of fg3: its texts, keys and header colours, with "Name" inserted as
// the fourth column. Other cell colours and bold rows are not carried over.
[[nodiscard]] core::Grid aliasDataGrid(const core::Grid& fg3);

void ApplyAliases(const core::Grid& aliases, core::Grid& data, const AliasColumns& columns);

// Marks empty Name and account cells yellow; the first such data row, 0 when none.
[[nodiscard]] int markUnassigned(core::Grid& data, const AliasColumns& columns);

// The mapped grid after Apply: fg3's columns and keys, the data's texts, the Name column's
// payee in the payee column. Built whole so fg3 is replaced in one step.
[[nodiscard]] core::Grid appliedMappedGrid(const core::Grid& data, const core::Grid& fg3, const AliasColumns& columns);

} // namespace hvn::aliases
