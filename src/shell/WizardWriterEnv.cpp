/*
 * Builds the environment a transaction writer works in, from the wizard's grids, options, flags
 * and program data. Plain settings are filled in at the time of the call, while the callbacks lead
 * back into the running wizard.
 */
#include "shell/Wizard.h"

#include "app/Program.h"
#include "mapping/CompanyTables.h"
#include "objlib/AppObject.h"
#include "txn/common/WriterFrame.h"

namespace hvn::shell {

namespace {

// Queries the definitions for each of the four owner kinds and gathers them in one list. An owner
// whose query fails adds nothing, and the others still count.
mapping::CustomFieldNames companyCustomFields(objlib::AppObject& app)
{
    using Kind = mapping::CustomFieldDef::Kind;
    std::vector<mapping::CustomFieldDef> defs;
    objlib::CustomFieldDefManager& m = app.CustomFieldDefs();
    for (const auto& [owner, kind] :
         {std::pair{objlib::OwnerCustomer, Kind::Customer}, std::pair{objlib::OwnerVendor, Kind::Vendor},
          std::pair{objlib::OwnerEmployee, Kind::Employee}, std::pair{objlib::OwnerItem, Kind::Item}}) {
        // The same manager serves all four queries, so it is emptied first; leftovers would be
        // filed under the wrong kind.
        m.Clear();
        if (m.QueryByOwner(owner))
            for (int i = 1; i <= m.Count(); ++i)
                defs.push_back({kind, m.Item(i)->Name});
    }
    return mapping::customFieldNames(defs);
}

} // namespace

txn::WriterEnv Wizard::writerEnv()
{
    Wizard& w = *this;
    txn::WriterEnv env(w.app(), w.program().ask(), w.options(), w.fg3(), w.TxnLog, w.IgnoreErrors, w.ExceptionsOccurred,
                       w.StopImport);
    env.autoRunMode = w.program().autoRunMode;
    env.importType = w.importTypeName();
    env.statusPrefix = w.StatusPrefix;
    env.msgBoxTitle = w.msgBoxTitle();
    env.clearAddrValue = w.ClearAddrValue;
    env.dataFolder = w.program().dataFolder;
    env.facts = w.facts();
    env.customFields = companyCustomFields(w.app());
    env.switches = &w.program().switches;
    // This and the callbacks below hold the wizard by reference, so the environment must not
    // outlive it.
    env.status = [&w](const QString& text) { w.setStatus(text); };
    env.pumpEvents = [&w] { w.pumpEvents(); };
    env.loadExceptions = [&w] { w.showTransactionLog(); };
    env.refused = [&w](const QString& why) { w.WriterRefusal = why; };
    return env;
}

} // namespace hvn::shell
