/*
 * Registers the invoice, estimate, sales order and sales receipt writers with the wizard's
 * dispatch. Each call fills a new WriterEnv from the wizard's present state, company facts and
 * custom-field names, then runs the writer with the validate flag. The callbacks hold the wizard
 * by reference, so they must not be called once it is gone.
 */
#include "shell/SalesWriters.h"

#include "mapping/CompanyTables.h"
#include "objlib/AppObject.h"
#include "app/Program.h"
#include "shell/Wizard.h"
#include "txn/invoices/InvoiceWriter.h"
#include "txn/sales/SalesTxnWriters.h"

namespace hvn::shell {

namespace {

// Copies field by field, so a fact left out of this list does not reach the writers.
session::CompanyFacts writerFacts(const CompanyFacts& f)
{
    session::CompanyFacts s;
    s.Country = f.country;
    s.SdkAtLeast6 = f.sdkAtLeast6;
    s.SdkAtLeast7 = f.sdkAtLeast7;
    s.MultiCurrency = f.multiCurrency;
    s.InventorySites = f.inventorySites;
    s.SalesSerialLot = f.salesSerialLot;
    s.PurchaseSerialLot = f.purchaseSerialLot;
    s.NonUSEdition = f.nonUSEdition;
    s.NonUSMultiCurrency = f.nonUSMultiCurrency;
    s.QBVersionNumber = f.qbVersionNumber;
    s.UseUOM = f.useUOM;
    return s;
}

mapping::CustomFieldNames companyCustomFields(objlib::AppObject& app)
{
    std::vector<mapping::CustomFieldDef> defs;
    objlib::CustomFieldDefManager& m = app.CustomFieldDefs();
    for (const auto& [owner, kind] : {std::pair{objlib::OwnerCustomer, mapping::CustomFieldDef::Kind::Customer},
                                      std::pair{objlib::OwnerItem, mapping::CustomFieldDef::Kind::Item}}) {
        // Both rounds share one manager, so it is emptied first; names left from the customer
        // round could otherwise be listed as item fields too. A query that fails adds no names for
        // its owner, and the loop still goes on. Items count from 1.
        m.Clear();
        if (m.QueryByOwner(owner))
            for (int i = 1; i <= m.Count(); ++i)
                defs.push_back({kind, m.Item(i)->Name});
    }
    return mapping::customFieldNames(defs);
}

using Pass = bool (*)(txn::WriterEnv&, bool);

// One pass of a writer over the wizard's state and its transaction log.
bool runPass(Wizard& w, Pass pass, bool validate)
{
    txn::WriterEnv env(w.app(), w.program().ask(), w.options(), w.fg3(), w.TxnLog, w.IgnoreErrors,
                       w.ExceptionsOccurred, w.StopImport);
    env.autoRunMode = w.program().autoRunMode;
    env.importType = w.importTypeName();
    env.statusPrefix = w.StatusPrefix;
    env.msgBoxTitle = w.msgBoxTitle();
    env.clearAddrValue = w.ClearAddrValue;
    env.facts = writerFacts(w.facts());
    // Read again for each pass, so a validate pass followed by an import pass queries the custom
    // fields twice.
    env.customFields = companyCustomFields(w.app());
    // A pointer, not a copy: the pass sees the program's own switches.
    env.switches = &w.program().switches;
    env.status = [&w](const QString& text) { w.setStatus(text); };
    env.pumpEvents = [&w] { w.pumpEvents(); };
    env.loadExceptions = [&w] { w.showTransactionLog(); };
    return pass(env, validate);
}

} // namespace

void plugSalesWriters(Wizard& wizard)
{
    struct Plug {
        const char16_t* name;
        Pass pass;
    };
    static constexpr Plug kPlugs[] = {
        {u"WriteInvoice", &txn::WriteInvoice},
        {u"WriteEstimate", &txn::WriteEstimate},
        {u"WriteSalesOrder", &txn::WriteSalesOrder},
        {u"WriteSalesReceipt", &txn::WriteSalesReceipt},
    };
    for (const Plug& p : kPlugs)
        (void)wizard.dispatch().setWriter(QString::fromUtf16(p.name), [&wizard, pass = p.pass](bool validate) {
            return runPass(wizard, pass, validate);
        });
}

} // namespace hvn::shell
