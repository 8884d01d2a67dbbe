#include "lists/Customers.h"
#include "lists/Levels.h"
#include "lists/ListReports.h"
#include "lists/SimpleLists.h"
#include "lists/TaxAndWage.h"
#include <cmath>

namespace hvn::lists {

using objlib::ListManager;
using objlib::Record;
using objlib::RecordPtr;

namespace {

enum Step { FindStep = 2, AddStep = 3, FillStep = 5, ActivateStep = 6, SaveStep = 7 };

const QString CustomerTitle = QStringLiteral("Error in frmVizad: Function WriteCustomer");
const QString NameTitle = QStringLiteral("Error in frmVizad: Function WriteCustomerName");
const QString FillParentTitle = QStringLiteral("Error in frmVizad: Function WriteCustomerFillParent");

// A whole number of 16 bits, as the card's expiry members take it.
std::optional<qint64> toInt16(const QString& text)
{
    const std::optional<double> d = core::parseNumber(text);
    if (!d)
        return std::nullopt;
    const double r = std::nearbyint(*d);
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return qint64(r);
}

// The card members; false when an expiry value is no 16-bit whole number.
bool fillCard(ListContext& cx, Record& c, const CustomerValues& v)
{
    if (!v.paymentMethod.isEmpty()) {
        WritePaymentMethod(cx, v.paymentMethod);
        c.set(u"PaymentMethodName", v.paymentMethod);
    }
    objlib::MemberSet& card = c.CreditCardInfo();
    setIfGiven(card, u"CreditCardNumber", v.cardNumber);
    for (const auto& [value, member] :
         {std::pair{&v.expiryMonth, u"ExpirationMonth"}, std::pair{&v.expiryYear, u"ExpirationYear"}}) {
        if (value->isEmpty())
            continue;
        const std::optional<qint64> n = toInt16(*value);
        if (!n)
            return false;
        card.set(member, *n);
    }
    setIfGiven(card, u"NameOnCard", v.nameOnCard);
    setIfGiven(card, u"CreditCardAddress", v.cardAddress);
    setIfGiven(card, u"CreditCardPostalCode", v.cardPostalCode);
    return true;
}

// Lines 1 to 4 are always written, a blank one as " ", so a new address never keeps a line of
// the old one; the other parts only when given. A row that gives no cell of the address at all
// leaves the stored one as it is.
void fillCustomerAddress(objlib::MemberSet& a, AddressValues v)
{
    if (v == AddressValues{})
        return;
    for (QString* line : {&v.line1, &v.line2, &v.line3, &v.line4})
        if (line->isEmpty())
            *line = QStringLiteral(" ");
    fillAddress(a, v);
}

// The tax code and item of a transaction's rows are that transaction's: they give a new customer
// its own, never change those of one on file (one "Non" sale would leave every later taxable sale
// of the customer untaxed, and a tax item named once would tax every later sale at its rate).
// The customer fill; a failure carries the step it stopped at.
Failure fillCustomer(ListContext& cx, Record& c, const CustomerValues& v, bool isNew)
{
    fillCustomerAddress(c.BillAddress(), v.bill);
    fillCustomerAddress(c.ShipAddress(), v.ship);
    setIfGiven(c, u"Phone", v.phone);
    setIfGiven(c, u"Fax", v.fax);
    setIfGiven(c, u"Email", v.email);
    setIfGiven(c, u"Contact", v.contact);
    setIfGiven(c, u"FirstName", v.firstName.left(25));
    setIfGiven(c, u"LastName", v.lastName.left(25));
    setIfGiven(c, u"AccountNumber", v.accountNumber.left(40));
    setIfGiven(c, u"SalesTaxCountry", v.salesTaxCountry);
    if (cx.options.CustCompany) {
        setIfGiven(c, u"CompanyName", v.companyName);
        setIfGiven(c, u"ResaleNumber", v.resaleNumber);
        if (!v.customerType.isEmpty()) {
            WriteCustomerType(cx, v.customerType);
            c.set(u"CustomerTypeName", v.customerType);
        }
    }
    if (cx.options.chkEnableCCFields.checked && !fillCard(cx, c, v))
        return typeMismatchAt(FillStep);
    if (cx.company.usEdition() || cx.company.SdkAtLeast6) {
        // The other editions keep their own tax codes; a US code list would not know them.
        if (isNew)
            setIfGiven(c, cx.company.NonUSEdition ? u"TaxCodeName" : u"SalesTaxCodeName", v.salesTaxCode);
        if (!v.salesTaxItem.isEmpty() && WriteSalesTaxItem(cx, v.salesTaxItem) && isNew)
            c.set(u"SalesTaxItemName", v.salesTaxItem);
    }
    return {};
}

// The report of both writers; answers the clash text when the library gave it.
// Quiet (the user chose to ignore further errors) shows nothing but still answers a name
// clash, so whether a name is renamed never depends on what earlier rows did.
QString reportCustomer(ListContext& cx, const QString& title, const Failure& f, const RecordPtr& rec, const QString& name,
                       bool quiet)
{
    if (cx.app.Company().Customers().Errors().Count() < 1 || !rec) {
        if (!quiet)
            showStandard(cx, title, f);
        return {};
    }
    QString result;
    for (const objlib::Error& e : rec->Errors()) {
        if (e.Message == NameClashText)
            result = NameClashText;
        else if (!quiet)
            showLibraryError(cx, title, f.line, e, name, std::nullopt);
    }
    return result;
}

// How a writer sets up each customer level it adds, before its save.
using PrepareNew = std::function<void(Record& added, bool singleLevel)>;

// Adds the missing levels of a new customer; `inHand` is the last record added.
bool createCustomer(ListContext& cx, const QString& name, const PrepareNew& prepare, RecordPtr* inHand, Failure* f)
{
    const bool single = !name.contains(QLatin1Char(':'));
    const AddLevel add = [&](const QString& level, const QString& parent, bool, Failure* out) {
        *inHand = cx.app.Company().Customers().Add(level, true, parent);
        (*inHand)->set(u"CreateOption", 0);
        prepare(**inHand, single);
        if (cx.app.Customers().SaveOrTake(*inHand))
            return true;
        *out = failureAt(AddStep, cx.app.Customers());
        return false;
    };
    return createLevels(cx.app.Customers(), name, FindStep, add, f);
}

// The full name of a customer on file and active, when the row gives nothing to fill: the find
// and save would leave the record as it is and write nothing, so only its name is read. With
// the communication log kept, the find and the save are made and logged as ever.
std::optional<QString> activeAsItIs(ListContext& cx, const QString& name, const CustomerValues& v)
{
    // The currency and the tax code serve a new customer only (a tax item is still made).
    CustomerValues given = v;
    given.salesTaxCode.clear();
    if (cx.app.logging() || !givesNothingButCurrency(given))
        return std::nullopt;
    ListManager& m = cx.app.Customers();
    m.Clear();
    const std::optional<ListManager::StoredName> stored = m.FindName(name);
    if (!stored || !stored->active)
        return std::nullopt;
    return stored->fullName;
}

} // namespace

void WriteCustomerFillParent(ListContext& cx, Record& customer, const CustomerValues& v)
{
    if (cx.options.chkListUpdate.checked)
        return;
    const Failure f = fillCustomer(cx, customer, v, true);
    if (f.isSet())
        showStandard(cx, FillParentTitle, f);
}

QString WriteCustomer(ListContext& cx, const QString& name, const CustomerValues& v)
{
    const bool updateOnly = cx.options.chkListUpdate.checked;
    if (std::optional<QString> done = cx.memo.saved(cx.app, u"Customer", name, v, updateOnly))
        return *done;
    if (std::optional<QString> kept = activeAsItIs(cx, name, v)) {
        cx.memo.noteAsIs(cx.app, u"Customer", name, v.currency, updateOnly, *kept);
        return *kept;
    }
    ListManager& m = cx.app.Customers();
    Failure f;
    m.Clear();
    RecordPtr rec = m.Find(name);
    const bool isNew = !rec;
    if (isNew && m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else if (isNew) {
        const PrepareNew prepare = [&](Record& added, bool single) {
            const bool mc = cx.company.usesCurrencies();
            if (single && mc && !v.currency.isEmpty()) {
                const QString currency = cx.currencyName(v.currency);
                added.set(u"CurrencyName", currency.isEmpty() ? v.currency : currency);
            } else if (!single && cx.options.CustomerFillParent) {
                WriteCustomerFillParent(cx, added, v);
            }
        };
        (void)createCustomer(cx, name, prepare, &rec, &f);
    }
    if (!f.isSet() && (isNew || fillsExisting(cx))) {
        if (isNew)
            rec->set(u"CreateOption", 0);
        f = fillCustomer(cx, *rec, v, isNew);
    }
    if (!f.isSet() && !rec->IsActive())
        rec->setIsActive(true);
    if (!f.isSet() && !m.Save(rec))
        f = failureAt(SaveStep, m);
    if (!f.isSet()) {
        cx.memo.noteSaved(cx.app, u"Customer", name, v, updateOnly, rec->FullName());
        return rec->FullName();
    }
    return reportCustomer(cx, CustomerTitle, f, rec, name, cx.run.IgnoreErrors);
}

QString WriteCustomerName(ListContext& cx, const QString& name)
{
    if (std::optional<QString> done = cx.memo.fullName(cx.app, u"CustomerName", name))
        return *done;
    ListManager& m = cx.app.Customers();
    Failure f;
    RecordPtr rec = m.Find(name);
    if (rec) {
        if (!rec->IsActive()) {
            rec->setIsActive(true);
            if (!m.Save(rec))
                f = failureAt(ActivateStep, m);
        }
    } else if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else {
        const bool ukTaxCountry = cx.company.ukSalesTaxCountry();
        const PrepareNew prepare = [ukTaxCountry](Record& added, bool) {
            if (ukTaxCountry)
                added.set(u"SalesTaxCountry", QStringLiteral("United Kingdom"));
        };
        (void)createCustomer(cx, name, prepare, &rec, &f);
    }
    if (!f.isSet()) {
        cx.memo.note(cx.app, u"CustomerName", name, rec->FullName());
        return rec->FullName();
    }
    return reportCustomer(cx, NameTitle, f, rec, name, false);
}

} // namespace hvn::lists
