// Multicurrency company files and a recipe for every transaction type that takes a currency:
// the types are those whose field list offers "Exchange Rate" or "Currency". A type that comes
// to take a currency has to join the recipes below.
#pragma once

#include "RunCases.h"
#include "core/Decimal.h"
#include "mapping/FieldCatalogue.h"
#include "mapping/ImportTypes.h"
#include "objlib/AppObject.h"
#include "objlib/ListManagers.h"
#include "objlib/records/TypeCodes.h"

namespace hvn::batch::testing {

inline const QString kUsd = u"US Dollar"_qs;
inline const QString kEuro = u"Euro"_qs;
constexpr double kUsdRate = 1.3687425; // on file; the rows give no rate
constexpr double kEuroRate = 1.5;

// What an account the row names is: and thereby which of three accounts it is given.
enum class Role { None, Bank, Card, Receivable, Payable };
// What decides the transaction's currency: its party, its account, or a journal's first line.
enum class By { Party, Account, Journal };

struct Recipe {
    QString type;
    QString kind; // read back as
    By by;
    Role role;
    QString partyCurrency; // empty: the home currency (an employee)
    // Columns and a row's cells: %1 the reference, %2 the account, %3 the Currency cell, %4 the
    // amount.
    QString header;
    QString row;
    QStringList switches = {};
    testing::Run before = {}; // a run first, for what the rows pay or link to
    // The writer reads the Currency cell its field list offers (the employee check's does not).
    bool readsCell = true;
};

inline const std::vector<Recipe>& recipes()
{
    const QString sale = u"RefNumber,Customer,Transaction Date,Currency,Item,Quantity,Price"_qs;
    const QString saleRow = u"%1,Boston Client,03/01/2026,%3,Consulting,1,%4\n"_qs;
    const QString order = u"PO Number,Vendor,Transaction Date,Currency,Item,Quantity,Rate"_qs;
    const QString orderRow = u"%1,Hudson Supply,03/01/2026,%3,Parts,1,%4\n"_qs;
    const QString billed = u"RefNumber,Vendor,Transaction Date,Currency,AP Account,Expenses Account,Expenses Amount"_qs;
    const QString billedRow = u"%1,Hudson Supply,03/01/2026,%3,%2,Payroll Expenses,%4\n"_qs;
    const QString drawn = u"RefNumber,%1,Payee,Transaction Date,Currency,Expenses Account,Expenses Amount"_qs;
    const QString drawnRow = u"%1,%2,Hudson Supply,03/01/2026,%3,Payroll Expenses,%4\n"_qs;
    static const std::vector<Recipe> all = {
        {u"Estimate"_qs, u"Estimate"_qs, By::Party, Role::None, kUsd, sale, saleRow},
        {u"Sales Order"_qs, u"SalesOrder"_qs, By::Party, Role::None, kUsd, sale, saleRow},
        {u"Invoice"_qs, u"Invoice"_qs, By::Party, Role::None, kUsd, sale, saleRow},
        {u"Credit Memo"_qs, u"CreditMemo"_qs, By::Party, Role::None, kUsd, sale, saleRow},
        {u"Invoice Credit Memo"_qs,
         u"Invoice"_qs,
         By::Party,
         Role::None,
         kUsd,
         u"Transaction Type (I/C),"_qs + sale,
         u"I,"_qs + saleRow,
         {u"/INVOICECREDITMEMO"_qs}},
        {u"Invoice Link Sales Order"_qs,
         u"Invoice"_qs,
         By::Party,
         Role::None,
         kUsd,
         sale + u",SO RefNumber"_qs,
         saleRow.chopped(1) + u",SO1\n"_qs,
         {u"/INVOICESO=1"_qs},
         {u"Sales Order"_qs, sale + u"\nSO1,Boston Client,03/01/2026,,Consulting,20,100.00\n"_qs}},
        {u"Sales Receipt"_qs, u"SalesReceipt"_qs, By::Party, Role::Bank, kUsd, sale + u",Deposit To"_qs,
         saleRow.chopped(1) + u",%2\n"_qs},
        {u"Receive Payment"_qs, u"ReceivePayment"_qs, By::Party, Role::Bank, kUsd,
         u"Customer,Check Number,Transaction Date,Currency,Amount,Deposit To"_qs,
         u"Boston Client,%1,03/10/2026,%3,%4,%2\n"_qs},
        {u"Purchase Order"_qs, u"PurchaseOrder"_qs, By::Party, Role::None, kUsd, order, orderRow},
        {u"Purchase Order with Bill"_qs,
         u"PurchaseOrder"_qs,
         By::Party,
         Role::None,
         kUsd,
         order,
         orderRow,
         {u"/POBILL=1"_qs}},
        {u"Bill"_qs, u"Bill"_qs, By::Party, Role::Payable, kUsd, billed, billedRow},
        {u"Vendor Credit"_qs, u"VendorCredit"_qs, By::Party, Role::Payable, kUsd, billed, billedRow},
        {u"Item Receipt"_qs, u"ItemReceipt"_qs, By::Party, Role::Payable, kUsd,
         u"RefNumber,Vendor,Transaction Date,Currency,AP Account,Items Item,Items Qty,Items Cost"_qs,
         u"%1,Hudson Supply,03/01/2026,%3,%2,Parts,1,%4\n"_qs},
        {u"Bill Payment"_qs,
         u"BillPayment"_qs,
         By::Party,
         Role::Bank,
         kUsd,
         u"RefNumber,Payee,Apply to Bill RefNumber,Currency,Amount,Transaction Date,Payment Method,Bank Account"_qs,
         u"%1,Hudson Supply,BIG,%3,%4,03/10/2026,Check,%2\n"_qs,
         {},
         {u"Bill"_qs, billed + u"\n"_qs + u"BIG,Hudson Supply,03/01/2026,,,Payroll Expenses,5000.00\n"_qs}},
        {u"Check"_qs, u"Check"_qs, By::Account, Role::Bank, kUsd, drawn.arg(u"Bank Account"_qs), drawnRow},
        {u"Check (Employee)"_qs,
         u"Check"_qs,
         By::Account,
         Role::Bank,
         QString(),
         drawn.arg(u"Bank Account"_qs),
         QString(drawnRow).replace(u"Hudson Supply"_qs, u"Dana Cole"_qs),
         {u"/EMPLCHECK=1"_qs},
         {},
         false},
        {u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, By::Account, Role::Card, kUsd,
         drawn.arg(u"Credit Card Account"_qs), drawnRow},
        {u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, By::Account, Role::Card, kUsd,
         drawn.arg(u"Credit Card Account"_qs), drawnRow},
        {u"Deposit"_qs, u"Deposit"_qs, By::Account, Role::Bank, QString(),
         u"RefNumber,Deposit to Account,Transaction Date,Currency,From Account,Amount"_qs,
         u"%1,%2,03/01/2026,%3,Opening Balance Equity,%4\n"_qs},
        {u"Journal Entry"_qs, u"JournalEntry"_qs, By::Journal, Role::Bank, QString(),
         u"RefNumber,Transaction Date,Currency,Account,Debit,Credit"_qs,
         u"%1,03/01/2026,%3,%2,%4,\n%1,03/01/2026,%3,Opening Balance Equity,,%4\n"_qs},
    };
    return all;
}

// The home-currency, party's and third accounts of a role.
inline QStringList accountsOf(Role role)
{
    switch (role) {
    case Role::None: return {QString()};
    case Role::Bank: return {u"Checking"_qs, u"US Checking"_qs, u"Euro Checking"_qs};
    case Role::Card: return {u"Visa"_qs, u"US Visa"_qs, u"Euro Visa"_qs};
    case Role::Receivable:
        return {u"Accounts Receivable"_qs, u"Accounts Receivable - USD"_qs, u"Accounts Receivable - EUR"_qs};
    case Role::Payable: return {u"Accounts Payable"_qs, u"Accounts Payable - USD"_qs, u"Accounts Payable - EUR"_qs};
    }
    return {};
}

// The field lists of a multicurrency file of the edition, as a recent library gives them.
inline mapping::FieldLists multicurrencyLists(const QString& country)
{
    mapping::CatalogueInput in;
    in.facts.Country = in.sessionCountry = country;
    in.qbxmlVersion = 13.0f;
    in.facts.SdkAtLeast6 = in.facts.SdkAtLeast7 = in.facts.SdkAtLeast8 = true;
    in.facts.NonUSEdition = true;
    in.facts.MultiCurrency = in.facts.NonUSMultiCurrency = true;
    return mapping::buildFieldLists(in, mapping::BuildOrder::StartUp).lists;
}

// The transaction types whose field list takes a currency.
inline QStringList typesTakingCurrency(const mapping::FieldLists& lists)
{
    QStringList out;
    for (const mapping::ImportType& t : mapping::importTypeTable()) {
        const QString text = QString::fromLatin1(t.text);
        const mapping::FieldList* list = t.list ? lists.forImportType(text) : nullptr;
        if (!list || text.endsWith(u" List"_qs))
            continue;
        const QStringList captions = list->captions();
        if (captions.contains(u"Currency"_qs) || captions.contains(u"Exchange Rate"_qs))
            out << text;
    }
    return out;
}

// A dollar and a euro customer and vendor; each party in a currency brings its A/R or A/P account
// in it.
inline void seedDollarAndEuroParties(objlib::AppObject& app)
{
    for (const auto& [manager, name, currency] :
         {std::tuple{&app.Customers(), u"Boston Client"_qs, kUsd}, std::tuple{&app.Customers(), u"Paris Client"_qs, kEuro},
          std::tuple{&app.Vendors(), u"Hudson Supply"_qs, kUsd}, std::tuple{&app.Vendors(), u"Lyon Supply"_qs, kEuro}}) {
        objlib::RecordPtr r = manager->Add(name);
        r->set(u"CurrencyName", currency);
        ASSERT_TRUE(manager->Save(r)) << manager->Errors().messages().join(u';').toStdString();
    }
}

// The file's foreign banks and cards are made as a user makes them: the accounts first, then
// their currencies given by `companyfile currency`, by code or name in any case.
inline void seedCurrencies(Machine& m, const QString& home)
{
    {
        objlib::AppObject app;
        ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, m.company, 0));
        for (const auto& [name, rate] : {std::pair{kUsd, kUsdRate}, std::pair{kEuro, kEuroRate}}) {
            objlib::RecordPtr c = app.Currencies().Find(name);
            ASSERT_TRUE(c);
            c->set(u"ExchangeRate", rate);
            ASSERT_TRUE(app.Currencies().Save(c));
        }
        for (const auto& [type, name] :
             {std::pair{objlib::Bank, u"US Checking"_qs}, std::pair{objlib::Bank, u"Euro Checking"_qs},
              std::pair{objlib::CreditCard, u"Visa"_qs}, std::pair{objlib::CreditCard, u"US Visa"_qs},
              std::pair{objlib::CreditCard, u"Euro Visa"_qs}}) {
            objlib::RecordPtr a = app.Accounts().Add(type, name, {});
            ASSERT_TRUE(app.Accounts().Save(a)) << app.Accounts().Errors().messages().join(u';').toStdString();
        }
        seedDollarAndEuroParties(app);
        objlib::RecordPtr e = app.Employees().Add(u"Dana Cole"_qs);
        ASSERT_TRUE(app.Employees().Save(e));
    }
    for (const auto& [account, currency] :
         {std::pair{u"US Checking"_qs, u"usd"_qs}, std::pair{u"Euro Checking"_qs, u"EUR"_qs},
          std::pair{u"US Visa"_qs, u"US Dollar"_qs}, std::pair{u"Euro Visa"_qs, u"euro"_qs}}) {
        const Outcome set = runProgram(kCompanyTool, {u"currency"_qs, m.company, account, currency}, m.environment());
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    }
    EXPECT_EQ(m.listing(u"Account"_qs, {u"FullName"_qs, u"CurrencyName"_qs}).filter(u"Checking|"_qs),
              (QStringList{u"Checking|"_qs + home, u"Euro Checking|Euro"_qs, u"US Checking|US Dollar"_qs}));
}

// A run of a file of rows mapped column for column, named `name` in the machine's folder.
inline Outcome runRows(Machine& m, const Run& run, const QString& name, const QStringList& switches)
{
    const QString source = m.dir.filePath(name + u".csv"_qs);
    const QString map = m.dir.filePath(name + u" map.dat"_qs);
    for (const auto& [path, text] : {std::pair{source, run.csv}, std::pair{map, identityMap(run.csv)}}) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    return m.hvn(source, map, QStringList{u"/AUTORUN"_qs, u"/HIDE"_qs} + switches, {}, run.type);
}

} // namespace hvn::batch::testing
