/*
 * Performs the steps behind the options frame and the two settings pages on the plain Options
 * data. Opening sets the auto-assign caption and then settles which of the auto-assign and
 * duplicate boxes may be used. Saving writes the file type, refuses a ticked cross-reference box
 * without a list choice, and otherwise copies the boxes into the form variables around the
 * caller's store and rebuild steps. A refusal returns before those steps, but the file type has
 * been written by then.
 */
#include "settings/OptionsFrame.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

namespace hvn::settings {
namespace {

struct CaptionRow {
    const char16_t* type;
    const char16_t* caption;
    bool untick;
};

// A row with true makes opening the frame untick the auto-assign box for that import type; the
// other rows change only the caption.
constexpr CaptionRow kCaptions[] = {
    {u"Estimate", u"Let QuickBooks Auto-Assign Estimate Numbers", false},
    {u"Invoice", u"Let QuickBooks Auto-Assign Invoice Numbers", false},
    {u"Invoice Link Sales Order", u"Let QuickBooks Auto-Assign Invoice Numbers", false},
    {u"Sales Order", u"Let QuickBooks Auto-Assign Sales Order Numbers", false},
    {u"Sales Receipt", u"Let QuickBooks Auto-Assign Sales Receipt Numbers", false},
    {u"Journal Entry", u"Let QuickBooks Auto-Assign Journal Entry Numbers", false},
    {u"Check", u"Set all checks as To Be Printed", false},
    {u"Check (Employee)", u"Set all checks as To Be Printed", false},
    {u"Credit Card Charge", u"Let QuickBooks Auto-Assign Credit Card Charge Numbers", true},
    {u"Purchase Order", u"Let QuickBooks Auto-Assign Purchase Order Numbers", false},
    {u"Bill", u"Let QuickBooks Auto-Assign Bill Numbers", true},
    {u"Time Tracking", u"Let QuickBooks Auto-Assign Time Tracking Numbers", true},
    {u"Deposit", u"Let QuickBooks Auto-Assign Deposit Numbers", true},
    {u"Vendor Credit", u"Let QuickBooks Auto-Assign Vendor Credit Numbers", true},
    {u"Credit Memo", u"Let QuickBooks Auto-Assign Credit Memo Numbers", false},
    {u"Receive Payment", u"Let QuickBooks Auto-Assign Receive Payment Numbers", false},
    {u"Credit Card Credit", u"Let QuickBooks Auto-Assign Credit Card Credit Numbers", false},
    {u"Purchase Order with Bill", u"Let QuickBooks Auto-Assign Purchase Order/Bill Numbers", false},
};

void tellCritical(const Options& o, const QString& text)
{
    // These two boxes carry no title of their own.
    if (o.hooks.prompter)
        o.hooks.prompter->tell(text, QString(), core::Icon::Critical);
}

} // namespace

std::optional<AutoAssignCaption> autoAssignCaption(const QString& importType)
{
    // The type must match exactly, letter case included. A type not in the table gives nullopt,
    // and the caller keeps the current caption and tick.
    for (const CaptionRow& r : kCaptions)
        if (importType == QStringView(r.type))
            return AutoAssignCaption{QString::fromUtf16(r.caption), r.untick};
    return std::nullopt;
}

void cmdOptions_Click(Options& o, const QString& importType)
{
    if (const auto c = autoAssignCaption(importType)) {
        o.chkQBInvoiceAssignCaption = c->caption;
        // Has to come before the tests below, which read the box. For "Bill" with the box ticked,
        // it is unticked here and the duplicate boxes are then enabled instead of being cleared.
        if (c->untick)
            o.setChecked(&Options::chkQBInvoiceAssign, false);
    }
    if (o.chkQBInvoiceAssign.checked) {
        o.untickAndDisable(&Options::chkIgnoreDups);
        o.untickAndDisable(&Options::chkDeleteDups);
    } else {
        o.enable(&Options::chkIgnoreDups);
        o.enable(&Options::chkDeleteDups);
    }
    // If auto-assign was ticked, the block above has cleared both duplicate boxes, so this can
    // only take auto-assign away when it was already unticked.
    if (o.chkDeleteDups.checked || o.chkIgnoreDups.checked)
        o.untickAndDisable(&Options::chkQBInvoiceAssign);
    else
        o.enable(&Options::chkQBInvoiceAssign);
}

OptSaveResult cmdOptSave_Click(Options& o, SettingsStore& settings, const OptSaveSteps& steps)
{
    // bFileType follows the chosen structure alone, while FileType also needs chkEcom. With
    // optFileStructure 1 and chkEcom unticked, bFileType is -1 but FileType is 0 and "0" is
    // stored.
    o.bFileType = o.optFileStructure == 0 ? 0 : -1;
    const bool columns = o.bFileType == -1 && o.chkEcom.checked;
    settings.write(QStringLiteral("FileType"), QStringLiteral("FileType"),
                   columns ? QStringLiteral("1") : QStringLiteral("0"));
    (void)settings.flush();
    o.FileType = columns ? 1 : 0;

    // An entry of blanks counts as no choice. Unticking the box runs its rule, which also clears
    // and greys the list, so the user has to tick it again before choosing.
    if (o.chkItemXRef.checked && core::trim(o.cboItemXRef.text()).isEmpty()) {
        tellCritical(o, kItemXRefMissing);
        o.setChecked(&Options::chkItemXRef, false);
        return OptSaveResult::ItemXRefMissing;
    }
    if (o.chkJE_Offset_Account.checked && core::trim(o.cboJE_Offset_Account.text()).isEmpty()) {
        tellCritical(o, kOffsetAccountMissing);
        o.setChecked(&Options::chkJE_Offset_Account, false);
        return OptSaveResult::OffsetAccountMissing;
    }
    // Either step may be unset and is then skipped. store() runs while the variables assigned
    // below still hold their earlier values.
    if (steps.store)
        steps.store();
    o.CustCompany = o.chkCust_Company.checked;
    o.BillColRow = o.chkBillColRow.checked;
    o.CheckColRow = o.chkCheckColRow.checked;
    o.JEDebitCredit = o.chkJE_DebitCredit.checked;
    if (steps.rebuild)
        steps.rebuild();
    o.AcctXRef = o.chkAcctXRef.checked;
    // An unticked box gives an empty name, so a non-empty ItemXRefField or JEOffsetAccount after
    // saving means the option is on.
    o.ItemXRefField = o.chkItemXRef.checked ? o.cboItemXRef.text() : QString();
    o.JEOffsetAccount = o.chkJE_Offset_Account.checked ? o.cboJE_Offset_Account.text() : QString();
    o.LogError = o.chkLog_Error.checked;
    return OptSaveResult::Saved;
}

void cboQBItemType_Click(Options& o)
{
    const QString kind = o.cboQBItemType.text();
    const bool inventory = kind == u"Inventory Part";
    // Any other text, the empty one included, leaves the four account lists as they are.
    if (!inventory && kind != u"Service" && kind != u"Other Charge" && kind != u"Non-Inventory Part")
        return;
    using C = Combo Options::*;
    const C others[] = {&Options::cboQBAssetAccount, &Options::cboQBIncomeAccount, &Options::cboQBCOGSAccount};
    // An inventory part uses the asset, income and COGS lists, the other kinds the single account
    // list. Greying also drops the selection, so going from "Inventory Part" to "Service" and back
    // leaves the three lists empty.
    if (inventory) {
        o.clearAndGrey(&Options::cboQBAccount);
        for (C c : others)
            (o.*c).enabled = true;
    } else {
        o.cboQBAccount.enabled = true;
        for (C c : others)
            o.clearAndGrey(c);
    }
}

bool ValidateEcomSettings(const Options& o)
{
    // The boxes come from ecomKeys(), so a row added there becomes a required box here too.
    for (const EcomKey& k : ecomKeys())
        if (core::trim(o.*k.box).isEmpty())
            return false;
    return true;
}

} // namespace hvn::settings
