// Invoices drawn from sales orders on file. The header is the invoice's, except that blank
// terms take the top-level customer's and the exchange rate needs the multicurrency company
// preference. Each row's line is the invoice's, without site or serial number, and is then
// tied to the first line of its item on the sales order that "SO RefNumber" names; a row whose
// line cannot be tied loses it again and ends with the reason as its status.
#include "txn/invoices/InvoiceWriter.h"

#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/TxnRules.h"
#include "settings/Options.h"

#include <array>
#include <cmath>
#include <vector>

namespace hvn::txn {

namespace {

constexpr int kTermsStep = 12;
constexpr int kExchangeRateStep = 23;
constexpr int kSiteStep = 10;
constexpr int kLinkStep = 12;

// Quantities are compared as decimals of five places, never as binary fractions: an open 0.3
// less a filled 0.1 covers a row of 0.2.
qint64 decimalUnits(double quantity)
{
    return std::llround(quantity * 100000.0);
}

LineResult termsOrTopCustomerTerms(HeaderWork& h)
{
    const QString terms = h.cell(u"Terms");
    if (!terms.isEmpty()) {
        makeTerms(h.pass.lists(), terms);
        h.txn.set(u"TermsName", terms);
        return LineResult::success();
    }
    const QString customer = h.txn.text(u"CustomerName");
    const qsizetype colon = customer.indexOf(u':');
    if (colon < 0)
        return LineResult::success();
    objlib::ListManager& customers = h.pass.env().app.Customers();
    customers.Clear();
    if (const objlib::RecordPtr top = customers.Find(customer.left(colon)))
        h.txn.set(u"TermsName", top->text(u"TermsName"));
    return LineResult::success();
}

std::vector<HeaderStep> headerSteps()
{
    std::vector<HeaderStep> steps;
    for (HeaderStep s : invoiceHeaderSteps()) {
        if (s.step == kTermsStep)
            s = {kTermsStep, nullptr, nullptr, Conv::Text, When::Always, nullptr, &termsOrTopCustomerTerms};
        else if (s.step == kExchangeRateStep)
            s.when = When::MultiCurrencyOnly;
        steps.push_back(s);
    }
    return steps;
}

// What the pending invoice already takes of an order line through rows before this one.
qint64 takenByDraft(objlib::Record& invoice, const QString& orderId, const QString& lineId)
{
    qint64 taken = 0;
    const objlib::LineList& lines = invoice.ItemLines();
    for (int i = 1; i < lines.Count(); ++i) {
        const objlib::Line& l = *lines.Item(i);
        if (l.text(u"LinkTxnID") == orderId && l.text(u"LinkTxnLineID") == lineId)
            taken += decimalUnits(objlib::TxnRules::lineQuantity(l));
    }
    return taken;
}

// The reason the row's line cannot be tied to the order, or none once it is tied.
QString linkLine(objlib::Record& invoice, objlib::Line& line, objlib::Record& order)
{
    // The invoice names its customer as the row typed it; the company file finds the record
    // whatever the letter case, so the order is of that customer when the names agree so.
    if (!sameParty(order.text(u"CustomerName"), invoice.text(u"CustomerName")))
        return kCustomerMismatch;
    objlib::LineList& orderLines = order.ItemLines();
    const QString item = line.text(u"ItemName");
    const int count = orderLines.Count();
    for (int i = 1; i <= count; ++i) {
        const objlib::Line& ordered = *orderLines.Item(i);
        if (!objlib::sameNameKey(ordered.text(u"ItemName"), item))
            continue;
        // Only the first line of the item is tried, even when a later one has room.
        const qint64 open = decimalUnits(ordered.number(u"Quantity")) - decimalUnits(ordered.number(u"FilledQuantity"))
                          - takenByDraft(invoice, order.TxnID(), ordered.TxnLineID());
        if (open < decimalUnits(objlib::TxnRules::lineQuantity(line)))
            return kQuantityExceeds;
        line.set(u"LinkTxnID", order.TxnID());
        line.set(u"LinkTxnLineID", ordered.TxnLineID());
        return {};
    }
    return kMatchingItemNotFound;
}

// Takes the row's line out of the invoice again; the row ends with the reason as its status.
LineResult setAside(WriterPass& pass, TxnDraft& draft, int row, const QString& reason)
{
    pass.env().exceptionsOccurred = true;
    draft.rollback({draft.itemOrigins().size() - 1, draft.expenseOrigins().size()});
    pass.setAside(row, reason);
    return LineResult::success();
}

// Ties the row's last line to its sales order, or takes that line out again.
LineResult linkStep(WriterPass& pass, TxnDraft& draft, int row)
{
    objlib::Record& invoice = draft.record();
    const int lineCount = invoice.ItemLines().Count();
    if (draft.itemOrigins().empty() || draft.itemOrigins().back().row != row || lineCount == 0)
        return LineResult::success();
    // A negative quantity would pass the open-quantity test and then unbalance the order's
    // filled quantity: the row's line is taken out, as for the other reasons.
    if (objlib::TxnRules::lineQuantity(*invoice.ItemLines().Item(lineCount)) < 0)
        return setAside(pass, draft, row, kNegativeQuantity);
    objlib::TxnManager& orders = pass.env().app.SalesOrders();
    orders.Clear();
    orders.setOptionFlag(true);
    if (!orders.QueryAnyCase(pass.cell(row, QStringLiteral("SO RefNumber"))))
        return LineResult::failure(writerPlace(pass.spec().writerName), kLinkStep, orders.lastError().description,
                                   kLibraryRefused);
    const objlib::RecordPtr order = orders.Count() > 0 ? orders.Item(1) : nullptr;
    const QString reason = order ? linkLine(invoice, *invoice.ItemLines().Item(lineCount), *order) : kSalesOrderNotFound;
    orders.Clear();
    return reason.isEmpty() ? LineResult::success() : setAside(pass, draft, row, reason);
}

LineResult linkedLine(WriterPass& pass, TxnDraft& draft, int row)
{
    static const std::vector<LineStep> steps = invoiceLineStepsWithout(kSiteStep);
    const LineResult r = runLineSteps(pass, draft, row, steps);
    return r.ok ? linkStep(pass, draft, row) : r;
}

} // namespace

const WriterSpec& invoiceLinkSalesOrderSpec()
{
    static const WriterSpec spec = [] {
        static const std::vector<HeaderStep> header = headerSteps();
        WriterSpec s;
        s.writerName = QStringLiteral("WriteInvoiceLinkSalesOrder");
        s.txnKind = QStringLiteral("Invoice");
        s.errorPrefix = QStringLiteral("Invoices  ");
        s.checkARAccount = true;
        s.honoursAutoAssign = true;
        setHeader(s, header);
        // Read by the terms step in place of the table's plain column.
        declareHeaderColumns(s, std::array{core::Literal16(u"Terms")});
        s.line = &linkedLine;
        s.beforeNew = [](objlib::TxnManager& m) { m.setOptionFlag(true); };
        // An invoice whose every line was taken out: its rows already say why.
        s.silentLibraryError = [](const objlib::ErrorList& errors) {
            return errors.Count() == 1 && errors.Item(1).Number == objlib::err::NoLines;
        };
        return s;
    }();
    return spec;
}

bool WriteInvoiceLinkSalesOrder(WriterEnv& env, bool bValidate)
{
    return runWriter(invoiceLinkSalesOrderSpec(), env, bValidate);
}

} // namespace hvn::txn
