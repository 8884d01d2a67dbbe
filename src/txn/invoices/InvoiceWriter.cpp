/*
 * Builds the plain invoice's table once, on first use, and runs the shared frame over it, passing
 * on whether this is the validate pass.
 */
#include "txn/invoices/InvoiceWriter.h"

#include "txn/common/SalesHeader.h"

namespace hvn::txn {

const WriterSpec& invoiceSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteInvoice");
        s.txnKind = QStringLiteral("Invoice");
        s.errorPrefix = QStringLiteral("Invoices  ");
        s.checkARAccount = true;
        s.honoursAutoAssign = true;
        s.header = &invoiceHeader;
        // The same table that invoiceHeader runs, so the two must change together.
        s.headerSteps = invoiceHeaderSteps();
        s.line = &invoiceLine;
        return s;
    }();
    return spec;
}

bool WriteInvoice(WriterEnv& env, bool bValidate)
{
    return runWriter(invoiceSpec(), env, bValidate);
}

} // namespace hvn::txn
