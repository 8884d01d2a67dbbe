/*
 * Loads the QuickBooks names used for aliases, asking before a repeat load, and takes in the
 * edited alias grid.
 */
#include "shell/Wizard.h"
#include "app/Program.h"
#include "core/Prompter.h"

namespace hvn::shell {

namespace {
const QString kRequery = QStringLiteral(
    "Requery QuickBooks for new entities added?\r\nThis may take a very long time if you have large lists.\r\n"
    "Click cancel to use the names previously loaded.");
}

void Wizard::loadAliasLists()
{
    if (AliasListsLoaded
        && m_program.ask().ask({kRequery, {}, core::Icon::Question, core::Buttons::OkCancel, std::nullopt, std::nullopt})
               != core::Answer::Ok)
        return;
    busy(true);
    const session::SessionContext cx{m_app, m_program.ask(), [this](const QString& s) { setStatus(s); }, {}};
    // The result is stored, so after a load that returned false the next call queries again
    // without asking.
    AliasListsLoaded = aliases::LoadAliasLists(cx, m_program.switches.hasExact(QStringLiteral("SMALL_QUERY")), AliasNames);
    busy(false);
}

void Wizard::aliasesApplied(core::Grid fg3)
{
    m_fg3 = std::move(fg3);
    // Applying the grid switches the aliases command off.
    m_nav.aliasesEnabled = false;
    changed();
}

} // namespace hvn::shell
