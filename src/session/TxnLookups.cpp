/*
 * Finds existing transactions, receivable accounts and price-level prices by querying the
 * library's managers through the session context. The duplicate check is driven by one table that
 * maps an import type to a transaction kind and a party test; existingTxnByParty reads the same
 * table, so both agree on a type. The other two lookups start from the customer record and follow
 * its currency or its price level. Their empty result covers both a plain miss, which is silent,
 * and a failure, which is shown to the user first; the duplicate check shows nothing and hands its
 * error back.
 */
#include "session/TxnLookups.h"
#include "session/SessionContext.h"
#include "core/Decimal.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "objlib/AppObject.h"
#include "objlib/TxnRules.h"
#include "objlib/records/NameKey.h"
#include <QLocale>

namespace hvn::session {

namespace {

// PayeeWhenGiven: a payee given must match, ignoring case (names are one name space that
// ignores case); without one the reference alone decides.
enum class PartyTest { None, VendorExact, CustomerAnyCase, PayeeWhenGiven };

// Several import types may share a kind: "Item Receipt w/Bill" is looked up among the bills.
struct ExistingType {
    const char16_t* type; // the import type's text
    const char16_t* kind; // the object library's transaction kind
    PartyTest party;
};

// Item receipts and inventory adjustments are looked up by reference number too, so their
// writers' skip option works. A reference is the key of a type: only bills, received payments
// (and the payments and charges keyed by their party) tell two transactions of one reference
// apart by their party, so a corrected payee finds the transaction it corrects.
const ExistingType ExistingTypes[] = {
    {u"Estimate", u"Estimate", PartyTest::None},
    {u"Invoice", u"Invoice", PartyTest::None},
    {u"Invoice Link Sales Order", u"Invoice", PartyTest::None},
    {u"Sales Order", u"SalesOrder", PartyTest::None},
    {u"Sales Receipt", u"SalesReceipt", PartyTest::None},
    {u"Journal Entry", u"JournalEntry", PartyTest::None},
    {u"Check", u"Check", PartyTest::None},
    {u"Check (Employee)", u"Check", PartyTest::None},
    {u"Credit Card Charge", u"CreditCardCharge", PartyTest::None},
    {u"Credit Card Credit", u"CreditCardCredit", PartyTest::None},
    {u"Purchase Order", u"PurchaseOrder", PartyTest::None},
    {u"Purchase Order with Bill", u"PurchaseOrder", PartyTest::None},
    {u"Vendor Credit", u"VendorCredit", PartyTest::None},
    {u"Credit Memo", u"CreditMemo", PartyTest::None},
    {u"Item Receipt", u"ItemReceipt", PartyTest::None},
    {u"Item Receipt w/Bill", u"Bill", PartyTest::VendorExact},
    {u"Bill Payment", u"BillPayment", PartyTest::PayeeWhenGiven},
    {u"Inventory Adjustment", u"InventoryAdjustment", PartyTest::None},
    {u"Bill", u"Bill", PartyTest::VendorExact},
    {u"Receive Payment", u"ReceivePayment", PartyTest::CustomerAnyCase},
    {u"Statement Charge", u"StatementCharge", PartyTest::CustomerAnyCase},
};

// Compares the type's text exactly, letter case included; for a type that gives nullptr no query
// is made.
const ExistingType* existingType(const QString& type)
{
    for (const ExistingType& t : ExistingTypes)
        if (type == QStringView(t.type))
            return &t;
    return nullptr;
}

// Trimming serves only the blank test; the text returned keeps its outer blanks. The result refers
// to one of the arguments, which must outlive it.
const QString& typeOf(const QString& txnType, const QString& importType)
{
    return core::trim(txnType).isEmpty() ? importType : txnType;
}

} // namespace

bool existingTxnByParty(const QString& txnType, const QString& importType)
{
    const ExistingType* t = existingType(typeOf(txnType, importType));
    return t && t->party != PartyTest::None;
}

namespace {

const QString ARTitle = QStringLiteral("Error in frmVizad: Function GetARAccount");
const QString PriceTitle = QStringLiteral("Error in modMain: Function RetrievePriceLevelPrice");

// A failed Find: the manager's error list says so; a plain miss leaves it empty.
bool findFailed(objlib::ListManager& m)
{
    return m.Errors().Count() > 0;
}

// Each error of the failed request in its own box: "Line: n Code" CR Message.
void reportEach(SessionContext& ctx, int line, const objlib::ErrorList& errors)
{
    // Code and Message are filled in by one arg call, so a percent mark in Code cannot be taken
    // for the place of Message.
    for (const objlib::Error& e : errors)
        ctx.prompter.tell(QStringLiteral("Line: %1 %2\r%3").arg(line).arg(e.Code, e.Message), PriceTitle);
}

} // namespace

// Queries the reference, then passes over candidates in turn: those in besides, those of another
// account, those failing the party test. The first one left answers true.
bool IsExistingTxn(SessionContext& ctx, const QString& refNum, const QString& entity, const QString& txnType,
                   const QString& importType, objlib::Error* error, const QSet<QString>& besides, const QString& account)
{
    // Cleared before any return, so a caller reusing the object does not see an earlier call's
    // error.
    if (error)
        *error = {};
    if (core::trim(refNum).isEmpty())
        return false;
    const ExistingType* t = existingType(typeOf(txnType, importType));
    if (!t)
        return false;
    objlib::TxnManager* m = ctx.app.txnManager(t->kind);
    if (!m) // the library keeps no transactions of that kind
        return false;
    m->Clear();
    if (!m->Query(refNum, refNum, false, 0, 1, {})) {
        if (error && m->Errors().Count() > 0)
            *error = m->Errors().Item(1);
        return false;
    }
    const QString member = m->def().entityMember;
    const QString& accountMember = objlib::TxnRules::keyAccountMember(m->def());
    for (int i = 1; i <= m->Count(); ++i) {
        const objlib::RecordPtr r = m->Item(i);
        if (besides.contains(r->TxnID()))
            continue;
        // The account narrows the search only when the kind has a key account member; otherwise it
        // is ignored. For check 101 with account Savings, a check 101 on Checking is passed over
        // and the loop goes on.
        if (!account.isEmpty() && !accountMember.isEmpty() && !objlib::sameNameKey(r->text(accountMember), account))
            continue;
        // Each break leaves only the switch, so a candidate of another party does not end the
        // search: if bill 500 exists for vendors A and B, a call for B passes A's bill and goes on
        // to its own.
        switch (t->party) {
        case PartyTest::None: return true;
        case PartyTest::VendorExact:
            if (r->text(member) == entity)
                return true;
            break;
        case PartyTest::CustomerAnyCase:
            if (objlib::sameNameKey(r->text(member), entity))
                return true;
            break;
        case PartyTest::PayeeWhenGiven:
            if (entity.isEmpty() || objlib::sameNameKey(r->text(member), entity))
                return true;
            break;
        }
    }
    return false;
}

QString GetARAccount(SessionContext& ctx, const QString& customer)
{
    objlib::ListManager& customers = ctx.app.Customers();
    const objlib::RecordPtr c = customers.Find(customer);
    if (!c) {
        if (findFailed(customers))
            ctx.reportManagerError(ARTitle, 1, customers);
        return {};
    }
    const QString currency = c->text(u"CurrencyName");
    // Without this return an empty currency would equal that of an account that has none, and the
    // first such account would be chosen.
    if (currency.isEmpty())
        return {};
    objlib::AccountManager& accounts = ctx.app.Accounts();
    if (!accounts.QueryByType(objlib::AccountsReceivable, 0, {})) {
        ctx.reportManagerError(ARTitle, 2, accounts);
        return {};
    }
    for (int i = 1; i <= accounts.Count(); ++i) {
        const objlib::RecordPtr a = accounts.Item(i);
        // The first match in the query's order wins, and letter case counts.
        if (a->text(u"CurrencyName") == currency)
            return a->FullName();
    }
    return {};
}

// The level's type selects the calculation: FixedPercentage works on basePrice, PerItem ignores
// basePrice and takes the price stored for the item, and another type gives empty text.
QString RetrievePriceLevelPrice(SessionContext& ctx, const QString& customer, const QString& item, double basePrice)
{
    objlib::ListManager& customers = ctx.app.Customers();
    customers.Clear();
    const objlib::RecordPtr c = customers.Find(customer);
    if (!c) {
        if (findFailed(customers))
            reportEach(ctx, 1, customers.Errors());
        return {};
    }
    objlib::PriceLevelManager& levels = ctx.app.PriceLevels();
    levels.Clear();
    const objlib::RecordPtr level = levels.Find(c->text(u"PriceLevelName"));
    if (!level) {
        if (findFailed(levels))
            ctx.reportManagerError(PriceTitle, 2, levels);
        return {};
    }
    const QString type = level->text(u"PriceLevelType");
    if (type == u"FixedPercentage") {
        const std::optional<QString> price = core::Decimal::raisedByPercent(basePrice, level->number(u"FixedPercentage"));
        // A calculation without a result is reported as an overflow, and the caller gets empty
        // text.
        if (!price) {
            ctx.report(PriceTitle, 3, QStringLiteral("Overflow"), 6);
            return {};
        }
        return *price;
    }
    if (type == u"PerItem") {
        const objlib::LineList& entries = level->PriceLevelItems();
        for (int i = 1; i <= entries.Count(); ++i) {
            const objlib::Line* e = entries.Item(i);
            // The first entry for the item wins. Its price is returned as the shortest text that
            // reads back as the same double, 22.5 as "22.5".
            if (objlib::sameNameKey(e->text(u"ItemName"), item))
                return QString::number(e->number(u"CustomPrice"), 'g', QLocale::FloatingPointShortest);
        }
    }
    return {};
}

} // namespace hvn::session
