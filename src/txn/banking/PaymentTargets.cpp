#include "txn/banking/PaymentTargets.h"

#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"
#include "objlib/store/TxnStore.h"
#include "settings/Options.h"
#include "txn/common/SalesHeader.h"

#include <algorithm>

namespace hvn::txn {

namespace {

const QString kInvoice = QStringLiteral("Invoice");
const QString kCharge = QStringLiteral("StatementCharge");

LineResult queryFailed(const WriterPass& pass, int step, const objlib::TxnManager& m)
{
    return LineResult::failure(writerPlace(pass.spec().writerName), step, m.lastError().description, kLibraryRefused);
}

PaymentTarget targetOf(const QString& kind, objlib::PaidHeader&& h)
{
    PaymentTarget t;
    t.kind = kind;
    t.txnId = objlib::TxnStore::txnId(h.id);
    t.refNumber = std::move(h.ref);
    t.customer = std::move(h.party);
    t.balance = h.balance;
    t.arAccount = std::move(h.arAccount);
    return t;
}

// What the payment's earlier rows already apply to the transaction, discounts included: two
// rows of one check on one invoice share its balance, as pending order lines share an order line.
core::Money takenByPending(const objlib::Record& payment, const QString& txnId)
{
    core::Money taken;
    const objlib::LineList* applied = payment.findLines(QStringLiteral("AppliedTo"));
    for (int i = 1; applied && i <= applied->Count(); ++i)
        if (const objlib::Line& l = *applied->Item(i); l.text(u"TxnID") == txnId)
            taken += l.money(u"PaymentAmount") + l.money(u"DiscountAmount");
    return taken;
}

} // namespace

QString parentPart(const QString& name)
{
    const qsizetype colon = name.indexOf(u':');
    return core::trim(colon < 0 ? name : name.left(colon));
}

bool customerMatches(const QString& invoiceCustomer, const QString& rowCustomer, CustomerMatch match)
{
    // The very same name, as the row usually gives it, matches under each rule.
    if (invoiceCustomer == rowCustomer && (match != CustomerMatch::FullName || core::trim(rowCustomer) == rowCustomer))
        return true;
    // Names compare as the customer lookup finds them.
    switch (match) {
    case CustomerMatch::FullName: return objlib::sameNameKey(invoiceCustomer, core::trim(rowCustomer));
    case CustomerMatch::ParentPart: return objlib::sameNameKey(parentPart(invoiceCustomer), parentPart(rowCustomer));
    case CustomerMatch::None: return true;
    }
    return false;
}

LineResult findOpenInvoice(WriterPass& pass, int step, const QString& reference, const QString& customer,
                           CustomerMatch match, std::optional<PaymentTarget>& found)
{
    found.reset();
    objlib::TxnManager& invoices = *pass.env().app.txnManager(kInvoice);
    // Only what the payment reads of each is taken from its stored header: it is not decoded.
    const auto firstMatching = [&] {
        for (int k = 1; k <= invoices.Count(); ++k) {
            std::optional<objlib::PaidHeader> inv = invoices.PeekPaid(k);
            if (!inv)
                continue;
            if (!objlib::sameNameKey(inv->ref, reference))
                continue;
            if (!customerMatches(inv->party, customer, match))
                continue;
            found = targetOf(kInvoice, std::move(*inv));
            return;
        }
    };
    invoices.Clear();
    if (!invoices.Query(reference, reference, false, 0, objlib::TxnManager::OpenOnly))
        return queryFailed(pass, step, invoices);
    firstMatching();
    // A reference is the same in any letter case, as the company file's own references are; the
    // open invoices are read again only when the letters could differ.
    if (!found && !core::caseless(reference)) {
        invoices.Clear();
        if (!invoices.QueryOpenAnyCase(reference))
            return queryFailed(pass, step, invoices);
        firstMatching();
    }
    invoices.Clear();
    return LineResult::success();
}

LineResult findOpenCharge(WriterPass& pass, int step, const QString& reference, const QString& customerCell,
                          std::optional<PaymentTarget>& found)
{
    found.reset();
    objlib::TxnManager& charges = *pass.env().app.txnManager(kCharge);
    charges.Clear();
    // Only the customer's open charges that carry the reference are handed over, in the order of
    // all of them: the first is the one the whole list gives.
    if (!charges.QueryOpenOfRef(customerCell, reference))
        return queryFailed(pass, step, charges);
    if (charges.Count() > 0)
        if (std::optional<objlib::PaidHeader> charge = charges.PeekPaid(1))
            found = targetOf(kCharge, std::move(*charge));
    charges.Clear();
    return LineResult::success();
}

bool rowAutoApplies(WriterPass& pass, int row)
{
    if (!pass.env().options.RecPayAutoApply)
        return true;
    const QString cell = pass.env().fg3.cell(row, QStringLiteral("Auto Apply")).toUpper();
    return cell.isEmpty() || cell == u"YES" || cell == u"Y" || cell == u"TRUE" || cell == u"T" || cell == u"1";
}

RowAmount rowAmount(const WriterPass& pass, int row)
{
    RowAmount a;
    a.text = pass.cell(row, QStringLiteral("Amount"));
    if (!a.text.isEmpty())
        a.value = core::Money::parseAmount(a.text);
    return a;
}

LineResult applyPaymentRow(WriterPass& pass, objlib::Record& payment, const PaymentTarget* target, bool autoApply,
                           const RowAmount& rowAmount, int row, int step)
{
    if (autoApply) {
        payment.set(u"IsAutoApply", true);
        return LineResult::success();
    }
    payment.set(u"IsAutoApply", false);
    if (!target)
        return LineResult::success();
    const std::optional<core::Money>& amount = rowAmount.value;
    if (!amount)
        return cellMismatch(pass, step, QStringLiteral("Amount"), rowAmount.text);
    core::Money applied = *amount;
    core::Money discount;
    QString discountAccount;
    const core::Money open = std::max(core::Money(), target->balance - takenByPending(payment, target->txnId));
    if (target->capAndDiscount && *amount > open) {
        // The open balance is paid; what is left of the amount stays unapplied on the payment.
        applied = open;
    } else if (const QString d = pass.cell(row, QStringLiteral("Discount Amount")); target->capAndDiscount && !d.isEmpty()) {
        const std::optional<core::Money> v = core::Money::parseAmount(d);
        if (!v)
            return cellMismatch(pass, step, QStringLiteral("Discount Amount"), d);
        discount = *v;
        discountAccount = pass.cell(row, QStringLiteral("Discount Account"));
    }
    // Earlier rows took the whole balance: the row's amount stays unapplied, with no empty
    // application beside theirs.
    const bool nothingLeft = target->capAndDiscount && open == core::Money() && *amount > open;
    if (!nothingLeft)
        payment.AppliedTo().AddAppliedTo(target->txnId, applied, discount, discountAccount);
    // A target in the default account puts the payment there too, whatever its cell named.
    if (target->takesARAccount && target->arAccount.isEmpty())
        payment.unset(u"ARAccountName");
    else if (target->takesARAccount)
        payment.set(u"ARAccountName", target->arAccount);
    return LineResult::success();
}

LineResult missingInvoice(WriterPass& pass, int row, int step, const QString& boxText)
{
    WriterEnv& env = pass.env();
    if (!env.options.chkExceptionFile.checked) {
        env.prompter.tell(boxText, env.msgBoxTitle, core::Icon::Critical);
        pass.halt();
        return LineResult::failure(writerPlace(pass.spec().writerName), step, boxText, kNotFound);
    }
    if (!pass.validate() && !env.autoRunMode && env.status)
        env.status(core::progressText(env.statusPrefix, row, pass.lastRow())
                   + QStringLiteral(" Exception - No Matching Invoice"));
    LineResult r = LineResult::failure(writerPlace(pass.spec().writerName), step, kNoMatchingInvoice, kNotFound);
    r.quiet = true;
    return r;
}

LineResult addToPaymentTotal(WriterPass& pass, objlib::Record& payment, const RowAmount& amount, int step)
{
    if (amount.text.isEmpty())
        return LineResult::success();
    if (!amount.value)
        return cellMismatch(pass, step, QStringLiteral("Amount"), amount.text);
    const std::optional<core::Money> sum = core::Money::checkedSum(payment.money(u"TotalAmount"), *amount.value);
    if (!sum)
        return LineResult::failure(writerPlace(pass.spec().writerName), step,
                                   QStringLiteral("Overflow: the total of the payment"), 6);
    payment.set(u"TotalAmount", *sum);
    return LineResult::success();
}

} // namespace hvn::txn
