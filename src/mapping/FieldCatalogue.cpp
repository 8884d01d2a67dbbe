/*
 * Builds the field lists by running the base build over a copy of the previous lists and then, in
 * the full build, the widening steps the company facts and options call for. One context travels
 * through all the steps and carries the version flag, the column count and the error reports.
 * These are copied to the result only at the end, so it shows every change a step made.
 */
#include "mapping/FieldCatalogue.h"

#include "mapping/CatalogueSteps.h"

namespace hvn::mapping {

// The pointer refers into this object and must not outlive it.
const FieldList* FieldLists::forImportType(const QString& importType) const
{
    const std::optional<ListId> id = listOf(importType);
    return id ? &(*this)[*id] : nullptr;
}

CatalogueResult buildBaseFieldLists(const CatalogueInput& in, const FieldLists& previous)
{
    CatalogueResult out;
    out.lists = previous;
    detail::Context ctx{in, in.facts.SdkAtLeast6, in.colRowCount, false, false, {}};
    (void)detail::buildBaseLists(out.lists, ctx);
    out.sdkAtLeast6 = ctx.sdkAtLeast6;
    out.colRowCount = ctx.colRowCount;
    out.errors = std::move(ctx.errors);
    return out;
}

CatalogueResult buildFieldLists(const CatalogueInput& in, BuildOrder order, const FieldLists& previous)
{
    CatalogueResult out;
    out.lists = previous;
    detail::Context ctx{in, in.facts.SdkAtLeast6, in.colRowCount, false, false, {}};

    // A failed base build still goes on with the widening, as the callers do.
    (void)detail::buildBaseLists(out.lists, ctx);

    // This can only raise the flag: a version of 5.0 or none leaves it as the facts or the base
    // build set it. It has to come before the test below, which decides on the SDK 6 widening.
    if (order == BuildOrder::OptionsSave) {
        if (in.qbxmlVersion && *in.qbxmlVersion >= 6.0f)
            ctx.sdkAtLeast6 = true;
    }
    if (ctx.sdkAtLeast6)
        detail::widenSdk6(out.lists, ctx);
    detail::widenEdition(out.lists, ctx);
    if (in.facts.MultiCurrency)
        detail::widenMultiCurrency(out.lists, ctx);
    if (in.facts.InventorySites)
        detail::widenSites(out.lists, ctx);

    const bool serialLot = in.facts.SalesSerialLot || in.facts.PurchaseSerialLot;
    if (order == BuildOrder::StartUp) {
        if (serialLot)
            detail::widenSerialLot(out.lists, ctx);
        if (in.customFields)
            detail::addCustomFields(out.lists, ctx);
    } else {
        if (in.customFields)
            detail::addCustomFields(out.lists, ctx);
        if (serialLot)
            detail::widenSerialLot(out.lists, ctx);
    }

    out.sdkAtLeast6 = ctx.sdkAtLeast6;
    out.colRowCount = ctx.colRowCount;
    if (in.customFields)
        out.customFieldNames = customFieldNames(in.customFieldDefs);
    out.errors = std::move(ctx.errors);
    return out;
}

} // namespace hvn::mapping
