// Invoices and credit memos from one file. Both kinds take the invoice's header without "Is Tax
// Included", with the A/R account always found by the customer's currency, and the invoice's
// line without units of measure; "AmountIncludesVAT" is an invoice's alone.
#include "txn/invoices/InvoiceWriter.h"

#include "core/Text.h"
#include "objlib/AppObject.h"
#include "session/Connection.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"

#include <vector>

namespace hvn::txn {

namespace {

constexpr int kTaxIncludedStep = 2;
constexpr int kARAccountStep = 4;
constexpr int kVATStep = 27;
constexpr int kUnitStep = 9;

LineResult arAccountByCurrency(HeaderWork& h)
{
    if (!h.pass.nonUSEdition() && !h.pass.facts().MultiCurrency)
        return LineResult::success();
    const QString account = session::GetARAccount(h.pass.session(), h.txn.text(u"CustomerName"));
    if (!account.isEmpty())
        h.txn.set(u"ARAccountName", account);
    return LineResult::success();
}

std::vector<HeaderStep> headerSteps(bool invoice)
{
    std::vector<HeaderStep> steps;
    for (HeaderStep s : invoiceHeaderSteps()) {
        if (s.step == kTaxIncludedStep || (!invoice && s.step == kVATStep))
            continue;
        if (s.step == kARAccountStep)
            s.special = &arAccountByCurrency;
        steps.push_back(s);
    }
    return steps;
}

// The first character of the trimmed cell, upper-cased; empty for a blank cell.
QString kindLetter(const WriterPass& pass, int row)
{
    return pass.cell(row, QStringLiteral("Transaction Type (I/C)")).left(1).toUpper();
}

WriterSpec kindTable(bool invoice)
{
    static const std::vector<HeaderStep> invoiceHeader = headerSteps(true);
    static const std::vector<HeaderStep> creditHeader = headerSteps(false);
    static const std::vector<LineStep> lines = invoiceLineStepsWithout(kUnitStep);
    WriterSpec s;
    s.writerName = QStringLiteral("WriteInvoiceCreditMemo");
    s.txnKind = invoice ? QStringLiteral("Invoice") : QStringLiteral("CreditMemo");
    s.errorPrefix = invoice ? QStringLiteral("Invoices  ") : QStringLiteral("Credit Memos  ");
    s.existingType = invoice ? QStringLiteral("Invoice") : QStringLiteral("Credit Memo");
    setHeader(s, invoice ? invoiceHeader : creditHeader);
    s.line = lineTable(lines);
    return s;
}

const WriterSpec& kindSpec(const QString& letter)
{
    static const WriterSpec invoice = kindTable(true);
    static const WriterSpec credit = kindTable(false);
    return letter == u"C" ? credit : invoice;
}

} // namespace

const WriterSpec& invoiceCreditMemoSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s = kindTable(true);
        s.checkARAccount = true;
        s.honoursAutoAssign = true;
        s.kindLetter = &kindLetter;
        s.kindSpec = &kindSpec;
        s.beforeStart = &nameCommunicationLog;
        return s;
    }();
    return spec;
}

bool WriteInvoiceCreditMemo(WriterEnv& env, bool bValidate)
{
    return runWriter(invoiceCreditMemoSpec(), env, bValidate);
}

} // namespace hvn::txn
