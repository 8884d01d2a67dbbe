#pragma once
// Layout of the mapped-data grid fg3: one column per field of the import type, keyed by its
// caption, required fields with a red header, and the tax codes offered in the last column of
// the types that carry one.
#include "core/Grid.h"

#include <QString>
#include <QStringList>

namespace hvn::mapped {

// The caption (and column key) of a raw field-list entry such as "Item Account *" or
// "Ref^suffix *": "*" dropped, trailing blanks dropped, the "^" suffix cut off, outer blanks
// trimmed. The merge uses the same rule, so fg2 rows and fg3 columns always meet.
[[nodiscard]] QString fieldCaption(const QString& entry);
// A required entry ends in "*" (never under NOREQ).
[[nodiscard]] bool isRequiredEntry(const QString& entry, bool noReq);

// The five sales types.
[[nodiscard]] bool isSalesTxn(const QString& importType);
// The sales types plus "Invoice Credit Memo" and "Invoice Link Sales Order".
[[nodiscard]] bool isTaxCodeType(const QString& importType);

struct LayoutInput {
    QString importType;
    QStringList fieldList; // raw entries, " *" and "^" marks included
    bool noReq = false;
    QStringList taxCodes; // the company's tax-code names, in the company's order
};

// SetupFG3: empties fg3 down to its header row and lays it out for the import type.
void setupFG3(core::Grid& fg3, const LayoutInput& in);

} // namespace hvn::mapped
