/*
 * Reloads a saved transaction by its TxnID, copies custom-field cells from its rows onto the
 * header and the item lines, and saves the record once at the end. Item cells find their line by
 * position: the draft's line origins are taken to run parallel to the reloaded lines, so the two
 * counts are compared first. A failure on the way returns before the save.
 */
#include "txn/common/TxnCustomFields.h"

#include "core/Text.h"
#include "objlib/AppObject.h"

namespace hvn::txn {

namespace {

using Kind = mapping::CustomFieldDef::Kind;

struct HeaderFields {
    Kind kind;
    const std::vector<QString>* names;
};

// The result points into `n`, so it is valid only while those name lists live.
HeaderFields headerFields(const QString& txnKind, const mapping::CustomFieldNames& n)
{
    if (txnKind == u"PurchaseOrder")
        return {Kind::Vendor, &n.vendor};
    return {Kind::Customer, &n.customer};
}

// The first item line of the row that is the row's own or one of its groups.
int lineOfRow(const std::vector<LineOrigin>& origins, int row)
{
    // The result counts from 1, with 0 for no line: origins of rows 2, 3 and 3, none of them a
    // charge, give 2 for row 3.
    for (std::size_t i = 0; i < origins.size(); ++i)
        if (origins[i].row == row && origins[i].role != LineRole::Charge)
            return int(i) + 1;
    return 0;
}

void setValues(objlib::CustomFieldList& target, const core::Grid& fg3, int row, Kind kind, const std::vector<QString>& names)
{
    for (const QString& name : names) {
        const QString v = customFieldValue(fg3.cell(row, mapping::customFieldCaption(kind, name)));
        // On the header the last filled cell wins: "Red" in row 4 and "Blue" in row 5 leave
        // "Blue", while a blank row 5 keeps "Red".
        if (!v.isEmpty())
            target.Item(name).Value = v;
    }
}

bool anyValue(const core::Grid& fg3, int row, Kind kind, const std::vector<QString>& names)
{
    for (const QString& name : names)
        if (!customFieldValue(fg3.cell(row, mapping::customFieldCaption(kind, name))).isEmpty())
            return true;
    return false;
}

} // namespace

QString customFieldValue(const QString& cell)
{
    const QString t = core::trim(cell);
    int cut = 0;
    // A surrogate pair takes two units but counts as one character: an emoji followed by 40
    // letters keeps the emoji and 29 letters, 31 units in all.
    for (int chars = 0; cut < t.size() && chars < kCustomFieldLength; ++chars)
        cut += (t.at(cut).isHighSurrogate() && cut + 1 < t.size()) ? 2 : 1;
    return t.left(cut);
}

LineResult writeCustomFields(const TxnDraft& draft, const core::Grid& fg3, const std::vector<int>& rows, LineContext& ctx)
{
    const QString kind = draft.record().kind();
    const QString name = kindWriters(kind).customFields;
    const QString where = writerPlace(name.isEmpty() ? QStringLiteral("WriteInvoiceCustomFields") : name);
    const HeaderFields header = headerFields(kind, ctx.customFields);
    const std::vector<QString>& items = ctx.customFields.item;
    // Tested before the writer name, so a kind that takes no custom fields fails only when there
    // are field names to write.
    if (header.names->empty() && items.empty())
        return LineResult::success();
    if (name.isEmpty())
        return LineResult::failure(where, 1, QStringLiteral("A %1 takes no custom fields").arg(draft.record().display()),
                                   kLibraryRefused);

    // Without an app the manager stays null, which ends in the same failure as a record that is
    // not found.
    objlib::TxnManager* m = ctx.app ? ctx.app->txnManager(kind) : nullptr;
    objlib::RecordPtr rec;
    if (m) {
        m->Clear();
        m->setOptionFlag(true);
        rec = m->GetByTxnID(draft.record().TxnID(), true, {});
    }
    if (!rec)
        return LineResult::failure(
            where, 1,
            QStringLiteral("The saved %1 %2 could not be read back").arg(draft.record().display(), draft.record().TxnID()),
            kNotFound);
    const std::vector<LineOrigin>& origins = draft.itemOrigins();
    // Without item fields no line is touched, so a differing count does not matter then.
    if (!items.empty() && rec->ItemLines().Count() != int(origins.size()))
        return LineResult::failure(where, 4,
                                   QStringLiteral("The saved %1 has %2 item lines where %3 were written")
                                       .arg(draft.record().display())
                                       .arg(rec->ItemLines().Count())
                                       .arg(origins.size()),
                                   kNotFound);

    for (int row : rows) {
        setValues(rec->CustomFields(), fg3, row, header.kind, *header.names);
        if (items.empty())
            continue;
        // A row without a line fails only if it holds item values; blank cells let it pass.
        const int line = lineOfRow(origins, row);
        if (line > 0)
            setValues(rec->ItemLines().Item(line)->CustomFields(), fg3, row, Kind::Item, items);
        else if (anyValue(fg3, row, Kind::Item, items))
            return LineResult::failure(where, 4, QStringLiteral("Row %1 has item custom fields but no item line").arg(row),
                                       kNotFound);
    }
    if (!rec->SaveCustomFields())
        return LineResult::failure(where, 5, rec->Errors().messages().join(QStringLiteral("; ")), kLibraryRefused);
    return LineResult::success();
}

} // namespace hvn::txn
