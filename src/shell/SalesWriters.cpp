#include "shell/SalesWriters.h"

#include "shell/Wizard.h"
#include "shell/WizardWriterEnv.h"
#include "txn/invoices/InvoiceWriter.h"

namespace hvn::shell {

namespace {

using Pass = bool (*)(txn::WriterEnv&, bool);

// One pass of a writer over the wizard's state and its transaction log.
bool runPass(Wizard& w, Pass pass, bool validate)
{
    txn::WriterEnv env = wizardWriterEnv(w);
    return pass(env, validate);
}

} // namespace

void plugSalesWriters(Wizard& wizard)
{
    (void)wizard.dispatch().setWriter(QStringLiteral("WriteInvoice"), [&wizard](bool validate) {
        return runPass(wizard, &txn::WriteInvoice, validate);
    });
}

} // namespace hvn::shell
