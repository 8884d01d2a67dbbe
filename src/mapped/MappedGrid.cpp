/*
 * Lays out the empty mapped grid from the raw field list, and holds the caption and import-type
 * rules that the merge and the validation share with it.
 */
#include "mapped/MappedGrid.h"

#include "core/Text.h"

#include <array>

namespace hvn::mapped {

QString fieldCaption(const QString& entry)
{
    // Stars go wherever they stand, not just at the end; "Ref^suffix *" passes through
    // "Ref^suffix" to "Ref".
    QString text = entry;
    text.remove(QLatin1Char('*'));
    text = core::trimRight(text);
    const qsizetype hat = text.indexOf(QLatin1Char('^'));
    if (hat >= 0)
        text = text.left(hat);
    return core::trim(text);
}

bool isRequiredEntry(const QString& entry, bool noReq)
{
    // Only the very last character counts, so a blank after the star makes the entry optional.
    return !noReq && entry.endsWith(QLatin1Char('*'));
}

bool isSalesTxn(const QString& importType)
{
    static const std::array<QString, 5> types{QStringLiteral("Invoice"), QStringLiteral("Sales Order"),
                                              QStringLiteral("Sales Receipt"), QStringLiteral("Estimate"),
                                              QStringLiteral("Credit Memo")};
    for (const QString& t : types)
        if (t == importType)
            return true;
    return false;
}

bool isTaxCodeType(const QString& importType)
{
    return isSalesTxn(importType) || importType == u"Invoice Credit Memo" || importType == u"Invoice Link Sales Order";
}

void setupFG3(core::Grid& fg3, const LayoutInput& in)
{
    fg3.clear();
    const int n = int(in.fieldList.size());
    fg3.resize(1, n);
    fg3.setFixedCols(0);
    fg3.setFixedRows(1);
    for (int c = 0; c < n; ++c) {
        const QString& entry = in.fieldList.at(c);
        const QString caption = fieldCaption(entry);
        fg3.setText(0, c, caption);
        fg3.setColKey(c, caption);
        // Red is more than decoration: Validator::run reads this header colour to decide which
        // columns are required.
        if (isRequiredEntry(entry, in.noReq))
            fg3.setForeColor(0, c, core::kRed);
    }
    // Chosen by position, not key: Validator::taxCodes checks the same last column, so the
    // tax-code field must end the list.
    if (n > 0 && isTaxCodeType(in.importType))
        fg3.setColComboList(n - 1, in.taxCodes);
}

} // namespace hvn::mapped
