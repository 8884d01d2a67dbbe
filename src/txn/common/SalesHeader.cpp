/*
 * Fills a transaction's header from one row by running a table of HeaderSteps. runHeaderSteps
 * skips steps whose condition the company does not meet, then calls the step's special function or
 * lets plainColumn convert one cell into one member. The steps share a HeaderWork over the draft's
 * record, so a later step can read what an earlier one set, as the A/R account lookup does with
 * the customer's name. List records are written before the transaction refers to them, and the
 * first failure ends the header.
 */
#include "txn/common/SalesHeader.h"
#include "txn/common/AddressColumns.h"
#include "txn/common/PartyCurrency.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace hvn::txn {

namespace {

// The number a failure carries when a customer could not be written under the cell's name or a
// retried one.
constexpr long kOverflow = 6;

} // namespace

bool applies(When w, const WriterPass& pass)
{
    const session::CompanyFacts& f = pass.facts();
    switch (w) {
    case When::Always: return true;
    case When::Sdk6: return f.SdkAtLeast6;
    case When::TaxIncluded: return f.taxIncludedApplies();
    case When::MultiCurrency: return f.usesCurrencies();
    case When::MultiCurrencyOnly: return f.MultiCurrency;
    case When::NonUS: return pass.nonUSEdition();
    }
    // Reached for a value outside the enum: the step is then skipped rather than run.
    return false;
}

QString rowCurrencyCell(const HeaderWork& h, When w)
{
    // A currency given where the condition does not hold reads as blank, so callers need no test
    // of their own.
    return applies(w, h.pass) ? h.cell(u"Currency") : QString();
}

namespace {

// Order matters here: AlwaysTrue needs no cell, YesOrNo must act on a blank one, and the remaining
// conversions leave the member alone when the cell is blank.
LineResult plainColumn(const HeaderStep& s, HeaderWork& h)
{
    const objlib::MemberName member(s.member);
    if (s.conv == Conv::AlwaysTrue) {
        h.txn.set(member, true);
        return LineResult::success();
    }
    const QString text = h.pass.cell(h.row, s.caption);
    if (s.conv == Conv::YesOrNo) { // always set
        h.txn.set(member, core::isYesWord(text));
        return LineResult::success();
    }
    if (text.isEmpty())
        return LineResult::success();
    // The list entry is made before the member that names it is set, and never for a blank cell.
    if (s.make)
        s.make(h.pass.lists(), text);
    switch (s.conv) {
    case Conv::Text: h.txn.set(member, text); break;
    // Cut without a remark: a text of 30 characters loses its last 5.
    case Conv::First25: h.txn.set(member, text.left(25)); break;
    case Conv::YesOrUnset:
    case Conv::YesOrUnsetNumbers:
        // A word that is not a yes leaves the member unset; false is never sent, unlike YesOrNo.
        if (core::isYesWord(text, s.conv == Conv::YesOrUnsetNumbers))
            h.txn.set(member, true);
        break;
    case Conv::Date: {
        const auto d = core::parseDate(text);
        // The failure names the step and the cell, and the member stays as it was. Money and
        // number cells below are handled the same way.
        if (!d)
            return cellMismatch(h.pass, s.step, s.caption.toString(), text);
        h.txn.set(member, *d);
        break;
    }
    case Conv::Money: {
        const auto m = core::Money::parseAmount(text);
        if (!m)
            return cellMismatch(h.pass, s.step, s.caption.toString(), text);
        h.txn.set(member, *m);
        break;
    }
    case Conv::Double: {
        const auto d = core::parseNumber(text);
        if (!d)
            return cellMismatch(h.pass, s.step, s.caption.toString(), text);
        h.txn.set(member, *d);
        break;
    }
    case Conv::YesOrNo:
    case Conv::AlwaysTrue: break;
    }
    return LineResult::success();
}

lists::AddressValues readAddress(const HeaderWork& h, AddressBlock block)
{
    return readAddressColumns(block, h.pass.env().options.AddrLine5, [&h](core::Literal16 c) { return h.cell(c); });
}

void readCards(const HeaderWork& h, lists::CustomerValues& v)
{
    v.paymentMethod = h.cell(u"CC Payment Method");
    v.cardNumber = h.cell(u"CC Number");
    v.expiryMonth = h.cell(u"CC Expire Month");
    v.expiryYear = h.cell(u"CC Expire Year");
    v.nameOnCard = h.cell(u"CC Name on Card");
    v.cardAddress = h.cell(u"CC Address");
    v.cardPostalCode = h.cell(u"CC Postal Code");
}

// The customer's code from the rows: each row's "Sales Tax Code" is its line's, so the customer
// takes one only when no row of the transaction gives another (a US customer made or marked
// "Non" by its first line would leave its taxable lines untaxed).
QString customerTaxCode(const HeaderWork& h)
{
    const QString code = h.cell(u"Sales Tax Code");
    // Blank later cells do not count as another code, nor does a difference in letter case. Rows
    // "Tax", blank, "tax" give "Tax"; rows "Non", blank, "Tax" give nothing, and the customer is
    // written without a code.
    for (int r = h.row + 1; !code.isEmpty() && r <= h.pass.transactionEnd(h.row); ++r)
        if (const QString later = h.pass.cell(r, u"Sales Tax Code"); !later.isEmpty() && !objlib::sameNameKey(later, code))
            return {};
    return code;
}

lists::CustomerValues customerDetails(const HeaderWork& h, bool cards)
{
    const settings::Options& o = h.pass.env().options;
    const session::CompanyFacts& f = h.pass.facts();
    lists::CustomerValues v;
    v.bill = readAddress(h, AddressBlock::BillTo);
    v.ship = readAddress(h, AddressBlock::ShipTo);
    v.phone = h.cell(u"Phone");
    v.fax = h.cell(u"Fax");
    v.email = h.cell(u"Email");
    v.contact = h.cell(u"Contact Name");
    v.firstName = h.cell(u"First Name");
    v.lastName = h.cell(u"Last Name");
    v.accountNumber = h.cell(u"Customer Acct No");
    // Card details need both a step that wants them and the ticked option; otherwise those fields
    // stay empty in the values handed to the list writer.
    if (cards && o.chkEnableCCFields.checked)
        readCards(h, v);
    v.salesTaxItem = h.cell(u"Sales Tax Item");
    v.salesTaxCode = customerTaxCode(h);
    if (o.CustCompany) {
        v.companyName = h.cell(u"Company Name");
        v.customerType = h.cell(u"Customer Type");
        v.resaleNumber = h.cell(u"Customer Resale No");
    }
    v.currency = rowCurrencyCell(h);
    if (f.ukSalesTaxCountry())
        v.salesTaxCountry = h.cell(u"Sales Tax Country");
    return v;
}

LineResult customer(HeaderWork& h, bool cards)
{
    const QString name = h.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
    const lists::CustomerValues details = customerDetails(h, cards);
    // The same details go with every name tried, so a customer renamed on a clash still gets its
    // addresses, tax item and currency.
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&](const QString& tried) { return lists::WriteCustomer(h.pass.lists(), tried, details); });
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    // Checked against the accepted name, since that is the record the transaction will use, and
    // before the name is set, so a currency failure leaves CustomerName untouched by this step.
    if (LineResult c = rowCurrencyOfParty(h, QStringLiteral("Customer"), r.name, details.currency); !c.ok)
        return c;
    h.txn.set(u"CustomerName", r.name);
    // The row's tax item serves twice: in the customer's details above and on the transaction
    // itself.
    if (!details.salesTaxItem.isEmpty())
        h.txn.set(u"SalesTaxItemName", details.salesTaxItem);
    return LineResult::success();
}

LineResult address(HeaderWork& h, QStringView member, AddressBlock block)
{
    objlib::MemberSet& a = h.txn.sub(member);
    const bool line5 = h.pass.env().options.AddrLine5;
    for (const AddressColumn& p : kAddressColumns) {
        if (p.isLine5() && !line5)
            continue;
        // Clearing addresses turns a blank cell into " "; a filled cell is sent as it is.
        const QString cell = h.cell(p.caption(block));
        // A filled cell wins over the clearing value. When that value is empty too, the member is
        // not set, so a blank cell clears nothing.
        const QString& value = cell.isEmpty() ? h.pass.env().clearAddrValue : cell;
        if (!value.isEmpty())
            a.set(p.member, value);
    }
    return LineResult::success();
}

} // namespace

LineResult cellMismatch(const WriterPass& pass, int step, const QString& caption, const QString& text)
{
    // Both texts go in through one arg call, so a "%2" inside the cell's own text is not taken for
    // a placeholder. A cell "abc" under "Exchange Rate" reads: Type mismatch: "abc" in "Exchange
    // Rate" does not convert.
    return LineResult::failure(writerPlace(pass.spec().writerName), step,
                               QStringLiteral("Type mismatch: \"%1\" in \"%2\" does not convert").arg(text, caption),
                               kTypeMismatch);
}

LineResult runHeaderSteps(WriterPass& pass, TxnDraft& draft, int row, std::span<const HeaderStep> steps)
{
    HeaderWork h{pass, draft.record(), row};
    for (const HeaderStep& s : steps) {
        if (!applies(s.when, pass))
            continue;
        // Set before the step runs, because the failures built in the steps take their number from
        // here.
        h.step = s.step;
        // A special function replaces the plain conversion entirely; the step's caption and member
        // are then not used here.
        const LineResult r = s.special ? s.special(h) : plainColumn(s, h);
        if (!r.ok)
            return r;
    }
    return LineResult::success();
}

RowStep headerTable(std::span<const HeaderStep> steps)
{
    // The span is copied but not the steps it points at, so the table must live as long as the
    // returned step; a static array does.
    return [steps](WriterPass& pass, TxnDraft& draft, int row) { return runHeaderSteps(pass, draft, row, steps); };
}

void setHeader(WriterSpec& s, std::span<const HeaderStep> steps)
{
    // The runnable step and the table it came from are set together, so code that inspects
    // headerSteps sees the same steps that run.
    s.header = headerTable(steps);
    s.headerSteps = steps;
}

LineResult customerStep(HeaderWork& h)
{
    return customer(h, true);
}
LineResult customerWithoutCardsStep(HeaderWork& h)
{
    return customer(h, false);
}

LineResult refNumberStep(HeaderWork& h)
{
    // The frame has set the session's numbering flag from the same option.
    const bool autoAssign = h.pass.env().options.chkQBInvoiceAssign.checked;
    const QString ref = h.cell(u"RefNumber");
    // Under auto-assign a filled "RefNumber" is ignored, and a blank one leaves the member unset
    // in either case.
    if (!autoAssign && !ref.isEmpty())
        h.txn.set(u"RefNumber", h.pass.reference(ref));
    return LineResult::success();
}

LineResult billToStep(HeaderWork& h)
{
    return address(h, u"BillAddress", AddressBlock::BillTo);
}
LineResult shipToStep(HeaderWork& h)
{
    return address(h, u"ShipAddress", AddressBlock::ShipTo);
}

LineResult customerMessageStep(HeaderWork& h)
{
    QString message = h.cell(u"Customer Message");
    if (message.isEmpty())
        return LineResult::success();
    lists::WriteCustomerMessages(h.pass.lists(), message); // takes the ":" out of message
    // Must come after the call above, which edits the text in place: the member has to name the
    // message as it was written to the list.
    h.txn.set(u"CustomerMsgName", message);
    return LineResult::success();
}

LineResult arAccountByEditionStep(HeaderWork& h)
{
    // A company with neither a non-US edition nor multi-currency gets no A/R account from this
    // step, even if the cell is filled.
    if (!h.pass.nonUSEdition() && !h.pass.facts().MultiCurrency)
        return LineResult::success();
    const QString cell = h.cell(u"AR Account");
    // The cell counts only with the option on, and is used as read without making the account.
    // Otherwise the account is looked up.
    if (h.pass.env().options.NonUSARAccount && !cell.isEmpty()) {
        h.txn.set(u"ARAccountName", cell);
        return LineResult::success();
    }
    // Reads the customer's name back from the record, so the customer step has to stand earlier in
    // the table. An empty answer leaves the member unset.
    const QString account = session::GetARAccount(h.pass.session(), h.txn.text(u"CustomerName"));
    if (!account.isEmpty())
        h.txn.set(u"ARAccountName", account);
    return LineResult::success();
}

LineResult arAccountColumnStep(HeaderWork& h)
{
    const QString cell = h.cell(u"AR Account");
    if (h.pass.facts().NonUSEdition || cell.isEmpty())
        return LineResult::success();
    // Unlike arAccountByEditionStep, this makes the named account and has no lookup to fall back
    // on when the cell is blank.
    lists::WriteARAccount(h.pass.lists(), cell);
    h.txn.set(u"ARAccountName", cell);
    return LineResult::success();
}

// This and the similar functions below give the list writers the signature HeaderStep::make calls,
// so a table can name them; plainColumn passes them a non-blank cell.
void makeTerms(lists::ListContext& cx, const QString& n)
{
    lists::WriteTerms(cx, n);
}
void makeRep(lists::ListContext& cx, const QString& n)
{
    lists::WriteSalesRep(cx, n);
}
void makeShipMethod(lists::ListContext& cx, const QString& n)
{
    lists::WriteShipMethod(cx, n);
}
void makeClass(lists::ListContext& cx, const QString& n)
{
    lists::WriteClass(cx, n);
}
LineResult customerPartyOfRow(WriterPass& pass, int row, QString& party, int step)
{
    const QString caption = QStringLiteral("Customer");
    // Set before the blank test, so a blank cell also clears whatever party the caller held.
    party = pass.cell(row, caption);
    if (party.isEmpty())
        return LineResult::success();
    const lists::ClashRetry r = lists::writeWithClashRetries(
        party, [&](const QString& tried) { return lists::WriteCustomerName(pass.lists(), tried); });
    if (!r.ok)
        return LineResult::failure(writerPlace(pass.spec().writerName), step, r.error, kOverflow);
    // The accepted name is written back into the grid, so later reads of this row's cell find the
    // renamed customer, such as "Smith_1", instead of the clashing name.
    pass.env().fg3.setCell(row, caption, r.name);
    party = r.name;
    return LineResult::success();
}

LineResult partyAsCustomerStep(HeaderWork& h)
{
    // Takes the party held by the pass, not the row's cell, and makes no list record itself;
    // customerPartyOfRow does that work.
    if (!h.pass.party().isEmpty())
        h.txn.set(u"CustomerName", h.pass.party());
    return LineResult::success();
}

void makePaymentMethod(lists::ListContext& cx, const QString& n)
{
    lists::WritePaymentMethod(cx, n);
}
void makeBankAccount(lists::ListContext& cx, const QString& n)
{
    lists::WriteBankAccount(cx, n);
}

} // namespace hvn::txn
