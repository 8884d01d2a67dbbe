/*
 * Carries the new state of one box over to the options that depend on it. runBoxRule goes through
 * the exclusion table first and then takes the branch for that box, if there is one. Rules untick
 * other boxes through Options, which calls runBoxRule again for each box that really changes, so
 * one change can run a chain of rules. setChecked ends such a chain by returning when the state is
 * already the wanted one.
 */
#include "settings/OptionRules.h"
#include "core/Prompter.h"

namespace hvn::settings {
namespace {

using BoxRef = CheckBox Options::*;

// A box that, ticked, unticks and disables another box; unticked, enables it again.
struct Exclusion {
    BoxRef box;
    BoxRef excluded;
};

// The table works one way: the excluded boxes have no rule of their own, so ticking
// chkNoAddCustomers leaves chkCustAcctNoMap alone.
constexpr Exclusion kExclusions[] = {
    {&Options::chkCustAcctNoMap, &Options::chkNoAddCustomers},
    {&Options::chkVendAcctNoMap, &Options::chkNoAddVendors},
    {&Options::chkAcctXRef, &Options::chkNoAddAccounts},
    {&Options::chkItemXRef, &Options::chkNoAddItems},
};

void excludeOrEnable(Options& o, bool ticked, BoxRef other)
{
    if (ticked)
        o.untickAndDisable(other);
    else
        o.enable(other);
}

bool confirmDuplicates(Options& o, const QString& question)
{
    if (!o.hooks.prompter)
        return true; // Yes is the default
    return o.hooks.prompter->confirm(question, o.hooks.msgBoxTitle, core::Icon::Question, core::Answer::Yes);
}

void duplicateRule(Options& o, BoxRef self, BoxRef other, const QString& question)
{
    // Before the first activation no question is asked and chkQBInvoiceAssign is left alone, but
    // the exclusion at the end still applies.
    if (o.hooks.formActivated) {
        if ((o.*self).checked) {
            if (confirmDuplicates(o, question)) {
                o.untickAndDisable(&Options::chkQBInvoiceAssign);
            } else {
                o.enable(&Options::chkQBInvoiceAssign);
                // This runs the rule a second time, now for the unticked box, before the current
                // run goes on.
                o.setChecked(self, false);
            }
        } else {
            o.enable(&Options::chkQBInvoiceAssign);
        }
    }
    // The state is read again here because a No has just unticked the box. It also has to come
    // last: unticking chkQBInvoiceAssign enables both duplicate boxes through its own rule, and
    // this disables the other one again.
    excludeOrEnable(o, (o.*self).checked, other);
}

void creditCardRule(Options& o)
{
    const bool allowed = o.hooks.creditCardInfoAllowed ? o.hooks.creditCardInfoAllowed() : true;
    if (!o.chkEnableCCFields.checked || allowed)
        return;
    if (o.hooks.prompter)
        o.hooks.prompter->tell(kCreditCardRefused, o.hooks.msgBoxTitle, core::Icon::Critical);
    // Unticking runs this rule again; that run returns at the test above, so the message is shown
    // once.
    o.setChecked(&Options::chkEnableCCFields, false);
}

// Ticking again enables the list but does not bring back the selection lost when the box was
// unticked.
void greyUnless(Options& o, bool ticked, Combo Options::*combo)
{
    if (ticked)
        (o.*combo).enabled = true;
    else
        o.clearAndGrey(combo);
}

} // namespace

void runBoxRule(Options& o, CheckBox Options::*box)
{
    const bool ticked = (o.*box).checked;
    for (const Exclusion& e : kExclusions)
        if (e.box == box)
            excludeOrEnable(o, ticked, e.excluded);

    if (box == &Options::chkVendAcctNoMap) {
        o.VendAcctNoMap = ticked ? 1 : 0;
    } else if (box == &Options::chkItemXRef) {
        greyUnless(o, ticked, &Options::cboItemXRef);
    } else if (box == &Options::chkJE_Offset_Account) {
        greyUnless(o, ticked, &Options::cboJE_Offset_Account);
    } else if (box == &Options::chkEcom) {
        o.fraFileStructureEnabled = ticked;
    } else if (box == &Options::chkQBInvoiceAssign) {
        excludeOrEnable(o, ticked, &Options::chkIgnoreDups);
        excludeOrEnable(o, ticked, &Options::chkDeleteDups);
    } else if (box == &Options::chkPriceLevels) {
        // Below 4.0, say 3.0, ticking takes chkQBInvoiceAssign away; from 4.0 on, or without the
        // hook, ticking changes nothing here.
        if (!ticked)
            o.enable(&Options::chkQBInvoiceAssign);
        else if (o.hooks.qbxmlVersionNumber && o.hooks.qbxmlVersionNumber() < 4.0)
            o.untickAndDisable(&Options::chkQBInvoiceAssign);
    } else if (box == &Options::chkEnableCCFields) {
        creditCardRule(o);
    } else if (box == &Options::chkIgnoreDups) {
        duplicateRule(o, box, &Options::chkDeleteDups, kIgnoreDupsQuestion);
    } else if (box == &Options::chkDeleteDups) {
        duplicateRule(o, box, &Options::chkIgnoreDups, kDeleteDupsQuestion);
    } else if (box == &Options::chkHasFieldNames) {
        if (o.hooks.changed)
            o.hooks.changed(Handler::HasFieldNames);
    }
}

} // namespace hvn::settings
