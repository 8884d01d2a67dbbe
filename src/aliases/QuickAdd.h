#pragma once
// Quick add: a payee (vendor, customer, employee, other name) or an account (expense, income,
// other current asset, other current liability) created in the company file by name, through
// the list-record writers, while aliases are defined.
#include "lists/ListContext.h"

#include <QString>
#include <QStringList>

namespace hvn::aliases {

enum class QuickAddMode { Payee, Account };

inline const QString kEnterName = QStringLiteral("Please enter in a name!");

// The captions of the four kinds, option 0 to 3.
[[nodiscard]] QStringList quickAddCaptions(QuickAddMode mode);

struct QuickAddResult {
    bool blank = false; // the name was blank: warned, nothing written
    QString name;       // the trimmed name, added to the drop-down; empty after a failure
};

// Creates the record of kind option (0 to 3). A name another kind of name already holds is
// reported and counts as a failure, as does any failure the writer reports.
[[nodiscard]] QuickAddResult quickAdd(lists::ListContext& cx, QuickAddMode mode, int option, const QString& typed);

} // namespace hvn::aliases
