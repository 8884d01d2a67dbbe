// The invoice header: 27 steps over the group's first row, in the order the list records are
// made. Plain columns are rows of one table; the steps that do more have a function each.
#include "txn/invoices/InvoiceWriter.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"

#include <array>

namespace hvn::txn {

namespace {

const QString kWhere = writerPlace(QStringLiteral("WriteInvoice"));
constexpr long kOverflow = 6;

struct Header {
    WriterPass& pass;
    objlib::Record& inv;
    int row;
    [[nodiscard]] QString cell(const char16_t* caption) const { return pass.cell(row, QString::fromUtf16(caption)); }
};

enum class Conv { Text, Date, Money, Double, YesOrUnset, YesOrNo, First25 };
// When a column is read at all.
enum class When { Always, Sdk6, TaxIncluded, MultiCurrency, NonUS };
using Maker = void (*)(lists::ListContext&, const QString&);
using Special = LineResult (*)(Header&);

struct Step {
    int step;
    const char16_t* caption; // plain columns
    const char16_t* member;
    Conv conv;
    When when;
    Maker make;      // the list record made first
    Special special; // a step of its own instead of the plain column
};

bool applies(When w, const Header& h)
{
    const session::CompanyFacts& f = h.pass.facts();
    switch (w) {
    case When::Always: return true;
    case When::Sdk6: return f.SdkAtLeast6;
    case When::TaxIncluded: return f.Country != u"US" && f.SdkAtLeast6;
    case When::MultiCurrency: return f.MultiCurrency || f.NonUSMultiCurrency;
    case When::NonUS: return h.pass.nonUSEdition();
    }
    return false;
}

LineResult mismatch(int step, const QString& caption, const QString& text)
{
    return LineResult::failure(kWhere, step,
                               QStringLiteral("Type mismatch: \"%1\" in \"%2\" does not convert").arg(text, caption),
                               kTypeMismatch);
}

LineResult plainColumn(const Step& s, Header& h)
{
    const QString caption = QString::fromUtf16(s.caption);
    const QString text = h.pass.cell(h.row, caption);
    const QStringView member(s.member);
    if (s.conv == Conv::YesOrNo) { // always set
        h.inv.set(member, core::isYesWord(text));
        return LineResult::success();
    }
    if (text.isEmpty())
        return LineResult::success();
    if (s.make)
        s.make(h.pass.lists(), text);
    switch (s.conv) {
    case Conv::Text: h.inv.set(member, text); break;
    case Conv::First25: h.inv.set(member, text.left(25)); break;
    case Conv::YesOrUnset:
        if (core::isYesWord(text))
            h.inv.set(member, true);
        break;
    case Conv::Date: {
        const auto d = core::parseDate(text);
        if (!d)
            return mismatch(s.step, caption, text);
        h.inv.set(member, *d);
        break;
    }
    case Conv::Money: {
        const auto m = core::Money::parse(text);
        if (!m)
            return mismatch(s.step, caption, text);
        h.inv.set(member, *m);
        break;
    }
    case Conv::Double: {
        const auto d = core::parseNumber(text);
        if (!d)
            return mismatch(s.step, caption, text);
        h.inv.set(member, *d);
        break;
    }
    case Conv::YesOrNo: break;
    }
    return LineResult::success();
}

lists::CustomerValues customerDetails(const Header& h)
{
    const settings::Options& o = h.pass.env().options;
    const session::CompanyFacts& f = h.pass.facts();
    lists::CustomerValues v;
    auto address = [&](lists::AddressValues& a, const QString& block) {
        auto c = [&](const char* part) { return h.pass.cell(h.row, block + QString::fromLatin1(part)); };
        a = {c(" Line1"), c(" Line2"), c(" Line3"), c(" Line4"), {}, c(" City"), c(" State"), c(" PostalCode"),
             c(" Country")};
        if (o.AddrLine5)
            a.line5 = c(" Line5");
    };
    address(v.bill, QStringLiteral("BillTo"));
    address(v.ship, QStringLiteral("ShipTo"));
    v.phone = h.cell(u"Phone");
    v.fax = h.cell(u"Fax");
    v.email = h.cell(u"Email");
    v.contact = h.cell(u"Contact Name");
    v.firstName = h.cell(u"First Name");
    v.lastName = h.cell(u"Last Name");
    v.accountNumber = h.cell(u"Customer Acct No");
    if (o.chkEnableCCFields.checked) {
        v.paymentMethod = h.cell(u"CC Payment Method");
        v.cardNumber = h.cell(u"CC Number");
        v.expiryMonth = h.cell(u"CC Expire Month");
        v.expiryYear = h.cell(u"CC Expire Year");
        v.nameOnCard = h.cell(u"CC Name on Card");
        v.cardAddress = h.cell(u"CC Address");
        v.cardPostalCode = h.cell(u"CC Postal Code");
    }
    v.salesTaxItem = h.cell(u"Sales Tax Item");
    v.salesTaxCode = h.cell(u"Sales Tax Code");
    if (o.CustCompany) {
        v.companyName = h.cell(u"Company Name");
        v.customerType = h.cell(u"Customer Type");
        v.resaleNumber = h.cell(u"Customer Resale No");
    }
    if (f.MultiCurrency || f.NonUSMultiCurrency)
        v.currency = h.cell(u"Currency");
    if (f.MultiCurrency && h.pass.env().app.Session().QBXMLVersionNumber() >= 11
        && h.pass.env().app.Session().Country() == u"UK")
        v.salesTaxCountry = h.cell(u"Sales Tax Country");
    return v;
}

LineResult customer(Header& h)
{
    const QString name = h.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
    const lists::CustomerValues details = customerDetails(h);
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&](const QString& tried) { return lists::WriteCustomer(h.pass.lists(), tried, details); });
    if (!r.ok)
        return LineResult::failure(kWhere, 3, r.error, kOverflow);
    h.inv.set(u"CustomerName", r.name);
    const QString taxItem = h.cell(u"Sales Tax Item");
    if (!taxItem.isEmpty())
        h.inv.set(u"SalesTaxItemName", taxItem);
    return LineResult::success();
}

LineResult arAccount(Header& h)
{
    if (!h.pass.nonUSEdition() && !h.pass.facts().MultiCurrency)
        return LineResult::success();
    const QString cell = h.cell(u"AR Account");
    if (h.pass.env().options.NonUSARAccount && !cell.isEmpty()) {
        h.inv.set(u"ARAccountName", cell);
        return LineResult::success();
    }
    const QString account = session::GetARAccount(h.pass.session(), h.inv.text(u"CustomerName"));
    if (!account.isEmpty())
        h.inv.set(u"ARAccountName", account);
    return LineResult::success();
}

LineResult refNumber(Header& h)
{
    const QString ref = h.cell(u"RefNumber");
    if (!h.pass.env().options.chkQBInvoiceAssign.checked && !ref.isEmpty())
        h.inv.set(u"RefNumber", h.pass.reference(ref));
    return LineResult::success();
}

LineResult address(Header& h, QStringView member, const QString& block)
{
    static const std::array<std::pair<const char*, const char16_t*>, 9> parts{{
        {" Line1", u"Line1"}, {" Line2", u"Line2"}, {" Line3", u"Line3"}, {" Line4", u"Line4"},
        {" Line5", u"Line5"}, {" City", u"City"}, {" State", u"State"}, {" PostalCode", u"PostalCode"},
        {" Country", u"Country"},
    }};
    objlib::MemberSet& a = h.inv.sub(member);
    for (const auto& [suffix, field] : parts) {
        if (QStringView(field) == u"Line5" && !h.pass.env().options.AddrLine5)
            continue;
        // Clearing blanks what the file leaves empty; a given line is stored as given.
        QString value = h.pass.cell(h.row, block + QString::fromLatin1(suffix));
        if (value.isEmpty())
            value = h.pass.env().clearAddrValue;
        if (!value.isEmpty())
            a.set(field, value);
    }
    return LineResult::success();
}

LineResult billTo(Header& h) { return address(h, u"BillAddress", QStringLiteral("BillTo")); }
LineResult shipTo(Header& h) { return address(h, u"ShipAddress", QStringLiteral("ShipTo")); }

LineResult customerMessage(Header& h)
{
    QString message = h.cell(u"Customer Message");
    if (message.isEmpty())
        return LineResult::success();
    lists::WriteCustomerMessages(h.pass.lists(), message); // takes the ":" out of message
    h.inv.set(u"CustomerMsgName", message);
    return LineResult::success();
}

LineResult arAccountColumn(Header& h)
{
    const QString cell = h.cell(u"AR Account");
    if (h.pass.facts().NonUSEdition || cell.isEmpty())
        return LineResult::success();
    lists::WriteARAccount(h.pass.lists(), cell);
    h.inv.set(u"ARAccountName", cell);
    return LineResult::success();
}

void makeTerms(lists::ListContext& cx, const QString& n) { lists::WriteTerms(cx, n); }
void makeRep(lists::ListContext& cx, const QString& n) { lists::WriteSalesRep(cx, n); }
void makeShipMethod(lists::ListContext& cx, const QString& n) { lists::WriteShipMethod(cx, n); }
void makeClass(lists::ListContext& cx, const QString& n) { lists::WriteClass(cx, n); }

using C = Conv;
using W = When;

const std::array<Step, 27> kSteps{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, u"Is Tax Included", u"IsTaxIncluded", C::YesOrUnset, W::TaxIncluded, nullptr, nullptr},
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &customer},
    {4, nullptr, nullptr, C::Text, W::Always, nullptr, &arAccount},
    {5, u"Ship Date", u"ShipDate", C::Date, W::Always, nullptr, nullptr},
    {6, u"Is Pending", u"IsPending", C::YesOrNo, W::Always, nullptr, nullptr},
    {7, u"Template Name", u"TemplateName", C::Text, W::Always, nullptr, nullptr},
    {8, u"To Be Printed", u"IsToBePrinted", C::YesOrUnset, W::Always, nullptr, nullptr},
    {9, u"To Be E-Mailed", u"IsToBeEmailed", C::YesOrUnset, W::Sdk6, nullptr, nullptr},
    {10, u"Other", u"Other", C::Text, W::Sdk6, nullptr, nullptr},
    {11, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumber},
    {12, u"Terms", u"TermsName", C::Text, W::Always, &makeTerms, nullptr},
    {13, u"PO Number", u"PONumber", C::First25, W::Always, nullptr, nullptr},
    {14, nullptr, nullptr, C::Text, W::Always, nullptr, &billTo},
    {15, nullptr, nullptr, C::Text, W::Always, nullptr, &shipTo},
    {16, u"Rep", u"SalesRepName", C::Text, W::Always, &makeRep, nullptr},
    {17, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {18, u"Ship Method", u"ShipMethodName", C::Text, W::Always, &makeShipMethod, nullptr},
    {19, nullptr, nullptr, C::Text, W::Always, nullptr, &customerMessage},
    {20, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {21, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {22, u"FOB", u"FOB", C::Text, W::Always, nullptr, nullptr},
    {23, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
    {24, nullptr, nullptr, C::Text, W::Always, nullptr, &arAccountColumn},
    {25, u"Tax1Total", u"Tax1Total", C::Money, W::NonUS, nullptr, nullptr},
    {26, u"Tax2Total", u"Tax2Total", C::Money, W::NonUS, nullptr, nullptr},
    {27, u"AmountIncludesVAT", u"AmountIncludesVAT", C::YesOrNo, W::NonUS, nullptr, nullptr},
}};

} // namespace

LineResult invoiceHeader(WriterPass& pass, TxnDraft& draft, int row)
{
    Header h{pass, draft.record(), row};
    for (const Step& s : kSteps) {
        if (!applies(s.when, h))
            continue;
        const LineResult r = s.special ? s.special(h) : plainColumn(s, h);
        if (!r.ok)
            return r;
    }
    return LineResult::success();
}

} // namespace hvn::txn
