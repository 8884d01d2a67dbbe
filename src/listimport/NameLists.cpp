/*
 * Imports customers and vendors, one record per row, through two row steps that runListWriter
 * drives. A row step converts its amount, date and number cells first, then finds or makes the
 * record, writes addresses, text and cited names, applies the converted values and saves; custom
 * fields follow the save. The order matters: finding a customer can already save parent records,
 * and citing a name can add to other lists, so a cell that does not convert has to fail the row
 * before either happens.
 */
#include "listimport/NameLists.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Employees.h"
#include "lists/Levels.h"
#include "lists/SimpleLists.h"
#include "lists/TaxAndWage.h"
#include "listimport/ListCustomFields.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

#include <algorithm>
#include <cmath>

namespace hvn::listimport {

namespace {

// Handed to RowOutcome as the failing step. The numbers do not follow the order of the run:
// ConvertStep can fail a row before FindStep is reached.
enum Step { FindStep = 2, LevelStep = 3, ConvertStep = 5, SaveStep = 7 };

// A converted cell waiting for its record: nothing is written before every cell converts.
struct Assignment {
    bool card = false; // a member of the credit-card block
    const char16_t* member;
    objlib::Value value;
};

enum class Convert { Money, Date, Int16 };

struct ConvertedColumn {
    const char16_t* caption;
    const char16_t* member;
    Convert as;
    bool card = false;
};

constexpr ConvertedColumn kCustomerConverted[] = {
    {u"Job Start Date", u"JobStartDate", Convert::Date},
    {u"Job Projected End", u"JobProjectedEndDate", Convert::Date},
    {u"Job End Date", u"JobEndDate", Convert::Date},
};
constexpr ConvertedColumn kCardConverted[] = {
    {u"Credit Card Exp. Month", u"ExpirationMonth", Convert::Int16, true},
    {u"Credit Card Exp. Year", u"ExpirationYear", Convert::Int16, true},
};
constexpr ConvertedColumn kCreditLimit[] = {{u"Credit Limit", u"CreditLimit", Convert::Money}};

constexpr TextColumn kCustomerText[] = {{u"Resale No.", u"ResaleNumber"}, {u"Job Description", u"JobDesc"}};
constexpr TextColumn kVendorText[] = {{u"Tax ID", u"VendorTaxIdent"}, {u"Print on Check", u"PrintOnCheckName"}};
constexpr TextColumn kTaxRegistration[] = {{u"Tax Registration No.", u"TaxRegistrationNumber"}};
constexpr TextColumn kCardText[] = {
    {u"Credit Card Number", u"CreditCardNumber"},
    {u"Credit Card Name on Card", u"NameOnCard"},
    {u"Credit Card Address", u"CreditCardAddress"},
    {u"Credit Card Postal Code", u"CreditCardPostalCode"},
};

// A cell naming a record of a small list: the list's writer makes it first.
struct CitedColumn {
    const char16_t* caption;
    const char16_t* member;
    // The pointer type returns void, so a writer with a result, such as WriteSalesTaxItem, needs a
    // lambda that drops it.
    void (*write)(lists::ListContext&, const QString&);
};

constexpr CitedColumn kCustomerCited[] = {
    {u"Customer Type", u"CustomerTypeName", lists::WriteCustomerType},
    {u"Terms", u"TermsName", lists::WriteTerms},
    {u"Sales Rep", u"SalesRepName", lists::WriteSalesRep},
    {u"Payment Method", u"PaymentMethodName", lists::WritePaymentMethod},
};
// After the tax code, in the catalogue's order.
constexpr CitedColumn kCustomerCitedAfterTax[] = {
    {u"Sales Tax Item", u"SalesTaxItemName",
     [](lists::ListContext& cx, const QString& n) { (void)lists::WriteSalesTaxItem(cx, n); }},
    {u"Job Type", u"JobTypeName", lists::WriteCustomerJobType},
};
constexpr CitedColumn kVendorCited[] = {
    {u"Vendor Type", u"VendorTypeName", lists::WriteVendorType},
    {u"Terms", u"TermsName", lists::WriteTerms},
};

struct Word {
    const char16_t* word;
    int code;
};
constexpr Word kJobStatus[] = {{u"NONE", 0},        {u"PENDING", 1}, {u"AWARDED", 2},
                               {u"IN PROGRESS", 3}, {u"CLOSED", 4},  {u"NOT AWARDED", 5}};

std::optional<objlib::Value> convert(Convert as, const QString& text)
{
    switch (as) {
    case Convert::Money:
        if (const auto m = core::Money::parseAmount(text))
            return objlib::Value(*m);
        return std::nullopt;
    case Convert::Date:
        if (const auto d = core::parseDate(text))
            return objlib::Value(*d);
        return std::nullopt;
    case Convert::Int16:
        // The rounded value is tested, as that is what gets stored: 32767.4 passes as 32767, while
        // 32767.5 rounds to 32768 and is refused. In the default rounding mode halves go to the
        // even neighbour, so 2.5 gives 2.
        if (const auto n = core::parseNumber(text); n && std::nearbyint(*n) >= -32768 && std::nearbyint(*n) <= 32767)
            return objlib::Value(qint64(std::nearbyint(*n)));
        return std::nullopt;
    }
    return std::nullopt;
}

// Completes the text of notConverted, as in "Credit Limit" is not an amount: abc. A new Convert
// value needs its word here and its case in convert.
const char16_t* kindWord(Convert as)
{
    switch (as) {
    case Convert::Money: return u"an amount";
    case Convert::Date: return u"a date";
    case Convert::Int16: return u"a whole number";
    }
    return u"";
}

// Converts the non-blank cells of the columns; false with the failure when one does not convert.
template <std::size_t N>
bool convertColumns(const ListPass& pass, int row, const ConvertedColumn (&cols)[N], std::vector<Assignment>& out,
                    RowOutcome* failure)
{
    // Values are added to out, so several calls build one list for applyConverted. The first cell
    // that does not convert ends the scan, so a row reports one bad column at a time.
    for (const ConvertedColumn& c : cols) {
        const QString text = pass.cell(row, QString::fromUtf16(c.caption));
        if (text.isEmpty())
            continue;
        const std::optional<objlib::Value> v = convert(c.as, text);
        if (!v) {
            *failure = notConverted(ConvertStep, QString::fromUtf16(c.caption), QStringView(kindWord(c.as)), text);
            return false;
        }
        out.push_back({c.card, c.member, *v});
    }
    return true;
}

void applyConverted(objlib::Record& rec, const std::vector<Assignment>& values)
{
    // The cast gives both arms the type MemberSet&, which lets one set() call serve either target.
    // CreditCardInfo() is called here for card values only.
    for (const Assignment& a : values)
        (a.card ? static_cast<objlib::MemberSet&>(rec.CreditCardInfo()) : rec).set(a.member, a.value);
}

template <std::size_t N>
void writeCited(ListPass& pass, int row, objlib::Record& rec, const CitedColumn (&cols)[N])
{
    for (const CitedColumn& c : cols) {
        const QString name = pass.cell(row, QString::fromUtf16(c.caption));
        if (name.isEmpty())
            continue;
        // The small list's record is made before the member names it; the other way round the
        // row's record could cite a name the company does not hold.
        c.write(pass.lists(), name);
        rec.set(c.member, name);
    }
}

// A US company makes a missing sales-tax code; the other editions hold their own tax codes,
// which a row names but never makes, so a code they lack is refused by name.
void writeTaxCode(ListPass& pass, int row, objlib::Record& rec)
{
    const QString code = pass.cell(row, QStringLiteral("Sales Tax Code"));
    if (code.isEmpty())
        return;
    if (pass.lists().company.NonUSEdition) {
        rec.set(u"TaxCodeName", code);
        return;
    }
    lists::WriteSalesTaxCode(pass.lists(), code);
    rec.set(u"SalesTaxCodeName", code);
}

bool customerCardsOn(const ListPass& pass)
{
    return pass.options().chkEnableCCFields.checked;
}

bool taxRegistrationOn(const session::CompanyFacts& c)
{
    return c.taxRegistrationApplies();
}

// The row's own cells of a customer, after its address and before its save.
void writeCustomerCells(ListPass& pass, int row, objlib::Record& rec)
{
    writeActiveAndNotes(pass, row, rec);
    writePersonColumns(pass, row, rec);
    writeTextColumns(pass, row, rec, std::begin(kCustomerText), std::end(kCustomerText));
    writeCited(pass, row, rec, kCustomerCited);
    writeTaxCode(pass, row, rec);
    writeCited(pass, row, rec, kCustomerCitedAfterTax);
    // The answer of WritePriceLevel decides: on false the member keeps its value and the row goes
    // on without a failure.
    if (const QString level = pass.cell(row, QStringLiteral("Price Level"));
        !level.isEmpty() && lists::WritePriceLevel(pass.lists(), level))
        rec.set(u"PriceLevelName", level);
    // A credit limit turns the create option on; a blank one turns it off and keeps the limit.
    rec.set(u"CreateOption", qint64(pass.cell(row, QStringLiteral("Credit Limit")).isEmpty() ? 0 : 1));
    // The cell is raised to match the upper-case table: "In Progress" gives 3. A blank or a word
    // not listed sets nothing, so the record's job status stays as it is.
    const QString status = pass.cell(row, QStringLiteral("Job Status")).toUpper();
    for (const Word& w : kJobStatus)
        if (status == QStringView(w.word))
            rec.set(u"JobStatus", qint64(w.code));
    if (taxRegistrationOn(pass.lists().company))
        writeTextColumns(pass, row, rec, std::begin(kTaxRegistration), std::end(kTaxRegistration));
    // The same option guards the conversion of the expiry cells in customerRow. The two tests have
    // to stay alike, or the card block would be filled in part.
    if (customerCardsOn(pass))
        writeTextColumns(pass, row, rec.CreditCardInfo(), std::begin(kCardText), std::end(kCardText));
}

// The record a row names, or the new record of its last level (its parents made and saved).
RowOutcome customerRecord(ListPass& pass, int row, const QString& name, objlib::RecordPtr* rec, bool* isNew)
{
    objlib::AppObject& app = pass.app();
    objlib::ListManager& m = app.Customers();
    m.Clear();
    *rec = m.Find(name);
    *isNew = !*rec;
    if (*rec)
        return RowOutcome::imported();
    // An empty result alone does not tell "not there" from "could not look". With an error set no
    // record is made, since the name may well exist.
    if (m.lastError().isSet())
        return RowOutcome::refused(FindStep, m, nullptr);
    const QString currency = pass.cell(row, QStringLiteral("Currency"));
    RowOutcome refused;
    // Makes one level of the name. A parent is saved at once so that the level below can name it;
    // the leaf is handed back unsaved, because the row's cells still have to go in before saveRow
    // saves it.
    const lists::AddLevel add = [&](const QString& level, const QString& parent, bool leaf, lists::Failure* f) {
        objlib::RecordPtr r = app.Company().Customers().Add(level, true, parent);
        r->set(u"CreateOption", qint64(0));
        setNewCurrency(pass.lists(), *r, currency);
        if (leaf) {
            *rec = r;
            return true;
        }
        if (app.Customers().Save(r))
            return true;
        // Taken here while the parent record is at hand: its errors go into refused, and the code
        // after createLevels no longer has that record.
        refused = RowOutcome::refused(LevelStep, app.Customers(), r);
        *f = lists::failureAt(LevelStep, app.Customers());
        return false;
    };
    lists::Failure f;
    if (lists::createLevels(m, name, FindStep, add, &f))
        return RowOutcome::imported();
    // refused is Failed just when a parent's save was turned down. Otherwise it still has its
    // default kind, the failure came from createLevels itself, and f.line gives the step.
    return refused.kind == RowOutcome::Kind::Failed ? refused : RowOutcome::refused(f.line, m, nullptr);
}

// The save of a row's record and its custom fields.
RowOutcome saveRow(ListPass& pass, int row, objlib::ListManager& m, objlib::RecordPtr& rec)
{
    if (!m.Save(rec)) {
        const objlib::ErrorList& errors = rec->Errors();
        // A refused save still counts as done when the record has a ListID and the notes notice is
        // the one kind of error listed; the custom fields are then written too. The isEmpty test
        // is needed because all_of is true for an empty list, which would turn a refusal without
        // details into a success.
        const bool notesOnly = !errors.isEmpty() && !rec->ListID().isEmpty()
                            && std::all_of(errors.begin(), errors.end(), isNotesNotice);
        if (!notesOnly)
            return RowOutcome::refused(SaveStep, m, rec);
    }
    return customFieldsAfterSave(pass, row, rec->FullName());
}

RowOutcome customerRow(ListPass& pass, int row)
{
    std::vector<Assignment> converted;
    RowOutcome failure;
    // The chain stops at the first failure. With the card option off the expiry cells are not
    // converted, so a bad month there cannot fail the row.
    if (!convertColumns(pass, row, kCustomerConverted, converted, &failure)
        || !convertColumns(pass, row, kCreditLimit, converted, &failure)
        || (customerCardsOn(pass) && !convertColumns(pass, row, kCardConverted, converted, &failure)))
        return failure;
    objlib::RecordPtr rec;
    bool isNew = false;
    const RowOutcome found = customerRecord(pass, row, pass.cell(row, QStringLiteral("Customer Name")), &rec, &isNew);
    if (found.kind == RowOutcome::Kind::Failed)
        return found;
    if (addressesReach(pass, isNew)) {
        writeAddress(pass, row, QStringLiteral("BillTo "), rec->BillAddress());
        writeAddress(pass, row, QStringLiteral("ShipTo "), rec->ShipAddress());
    }
    writeCustomerCells(pass, row, *rec);
    applyConverted(*rec, converted);
    return saveRow(pass, row, pass.app().Customers(), rec);
}

RowOutcome vendorRow(ListPass& pass, int row)
{
    std::vector<Assignment> converted;
    RowOutcome failure;
    if (!convertColumns(pass, row, kCreditLimit, converted, &failure))
        return failure;
    objlib::AppObject& app = pass.app();
    objlib::ListManager& m = app.Vendors();
    const QString name = pass.cell(row, QStringLiteral("Vendor Name"));
    objlib::RecordPtr rec;
    // A vendor name is not split into levels, so the plain lookup serves. After true, an empty rec
    // means a new vendor and not a failed lookup.
    if (!findRecord(m, name, FindStep, &rec, &failure))
        return failure;
    const bool isNew = !rec;
    if (isNew) {
        rec = app.Company().Vendors().Add(name, true);
        setNewCurrency(pass.lists(), *rec, pass.cell(row, QStringLiteral("Currency")));
    }
    if (addressesReach(pass, isNew))
        writeAddress(pass, row, QStringLiteral("Address "), rec->Address());
    writeActiveAndNotes(pass, row, *rec);
    writePersonColumns(pass, row, *rec);
    writeTextColumns(pass, row, *rec, std::begin(kVendorText), std::end(kVendorText));
    writeCited(pass, row, *rec, kVendorCited);
    // The 1099 column only ever sets the flag.
    if (core::isYesWord(pass.cell(row, QStringLiteral("Eligible for 1099"))))
        rec->set(u"IsVendorEligibleFor1099", true);
    applyConverted(*rec, converted);
    return saveRow(pass, row, m, rec);
}

} // namespace

bool isNotesNotice(const objlib::Error& e)
{
    // The number is 0x800403E9 read as a signed 32-bit value: 2147746793 - 4294967296 =
    // -2147220503. Both tests must hold, so another error under the same number is not taken for
    // the notice. The wording is matched in English, letter case included.
    return e.Number == -2147220503 // 0x800403E9
        && e.Message.contains(QLatin1String("corresponding notes record could not be saved"));
}

const ListWriterSpec& customerListSpec()
{
    // Static because ListPass keeps a reference to the spec and not a copy, so the object has to
    // outlive the pass.
    static const ListWriterSpec spec{QStringLiteral("WriteCustomerList"), QStringLiteral("Customers  "), customerRow};
    return spec;
}

const ListWriterSpec& vendorListSpec()
{
    static const ListWriterSpec spec{QStringLiteral("WriteVendorList"), QStringLiteral("Vendors  "), vendorRow};
    return spec;
}

bool WriteCustomerList(txn::WriterEnv& env)
{
    return runListWriter(customerListSpec(), env);
}

bool WriteVendorList(txn::WriterEnv& env)
{
    return runListWriter(vendorListSpec(), env);
}

} // namespace hvn::listimport
