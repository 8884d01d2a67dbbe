// Every figure of a sale or purchase as the package works it out, read back from the saved company
// file after hidden runs; each figure is worked by hand, and each table holds a row the file gives
// in full or that needs nothing worked out:
//   - a statement charge's amount is quantity times rate on the decimal figures, rounded once;
//   - a group line without a price or cost is priced and taxed as its members, each at its own;
//     one given a unit is refused;
//   - a job without a tax code or item of its own is taxed as its customer;
//   - a line of a sales-tax item without an amount is that item's rate on the taxable lines;
//   - an e-commerce tax the file gives is the tax, never taxed again;
//   - each tax total the file leaves blank is worked out, each it gives is kept.
#include "RunCases.h"
#include "objlib/CompanyFile.h"

namespace hvn::batch {
namespace {

using namespace testing;

// A session on the company file, for the records a case needs on file before its runs.
struct Seeding {
    objlib::AppObject app;
    explicit Seeding(const QString& company)
    {
        EXPECT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, company, 0));
    }
    void save(objlib::ListManager& m, objlib::RecordPtr r)
    {
        EXPECT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    }
};

const QStringList kTaxColumns{u"RefNumber"_qs, u"Subtotal"_qs, u"SalesTaxTotal"_qs, u"TotalAmount"_qs};

// ---- Statement charges ----------------------------------------------------------------------

// A price with more places than a cent is a rate, not money: 1000 at 0.0125 is 12.50, not
// 1000 at 0.01. 2 at 2.50 was right before.
const Case kStatementCharges{
    .name = "Statement charges",
    .runs = {{u"Statement Charge"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                                      "S1,Able,03/01/2026,Widget,1000,0.0125\n"
                                      "S2,Able,03/01/2026,Widget,4,2.675\n"
                                      "S3,Able,03/01/2026,Widget,3,1.005\n"
                                      "S4,Able,03/01/2026,Widget,2,2.50\n"_qs}},
    .books = {{u"StatementCharge"_qs,
               {u"RefNumber"_qs, u"Amount"_qs, u"BalanceRemaining"_qs},
               {u"S1|12.50|12.50"_qs, u"S2|10.70|10.70"_qs, u"S3|3.02|3.02"_qs, u"S4|5.00|5.00"_qs}}},
};

// ---- Groups -----------------------------------------------------------------------------------

// A kit of 2 bolts (sold at 2.50, bought at 1.10, 20 on hand) and an hour of labour (sold at
// 45.00, bought at no cost).
void seedKit(const QString& company)
{
    Seeding s(company);
    objlib::ItemManager& items = s.app.Items();
    s.save(items, items.AddInventory(u"Bolt"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {}, 1.10, {},
                                     2.50, {}, 20, {}));
    objlib::RecordPtr labour = items.AddServiceSalesOrPurchase(u"Labor"_qs, {}, {}, 45, u"Sales"_qs, {});
    labour->set(u"IsSalesAndPurchase", true);
    s.save(items, labour);
    objlib::RecordPtr kit = items.AddGroup(u"Kit"_qs, {});
    kit->ComponentLines().AddComponent(2, u"Bolt"_qs);
    kit->ComponentLines().AddComponent(1, u"Labor"_qs);
    s.save(items, kit);
}

struct GroupType {
    const char* type;
    const char* kind;
    const char* header;  // up to the line's columns
    const char* opening; // the cells between the reference and the line's
    const char* lineColumns;
    bool sale;
};

const GroupType kGroupTypes[] = {
    {"Invoice", "Invoice", "RefNumber,Customer,Transaction Date,", "Able,03/01/2026", "Item,Quantity,Price", true},
    {"Sales Receipt", "SalesReceipt", "RefNumber,Customer,Transaction Date,", "Able,03/01/2026", "Item,Quantity,Price",
     true},
    {"Credit Memo", "CreditMemo", "RefNumber,Customer,Transaction Date,", "Able,03/01/2026", "Item,Quantity,Price", true},
    {"Bill", "Bill", "RefNumber,Vendor,Transaction Date,", "Acme,03/01/2026", "Items Item,Items Qty,Items Cost", false},
    {"Vendor Credit", "VendorCredit", "RefNumber,Vendor,Transaction Date,", "Acme,03/01/2026",
     "Items Item,Items Qty,Items Cost", false},
    {"Item Receipt", "ItemReceipt", "RefNumber,Vendor,Transaction Date,", "Acme,03/01/2026",
     "Items Item,Items Qty,Items Cost", false},
    {"Check", "Check", "RefNumber,Bank Account,Payee,Transaction Date,", "Checking,Acme,03/01/2026",
     "Items Item,Items Qty,Items Cost", false},
};

// Sold, 3 kits are 6 bolts at 2.50 and 3 hours at 45.00: 150.00; bought, 2 kits are 4 bolts at
// 1.10: 4.40. A price or cost the row gives is kept (3 at 60.00, 2 at 5.00), as before.
std::vector<Case> groupCases()
{
    std::vector<Case> cases;
    for (const GroupType& t : kGroupTypes) {
        const QString kits = t.sale ? u"3"_qs : u"2"_qs;
        const QString row = u"%1,"_qs + QString::fromLatin1(t.opening) + u",Kit,"_qs + kits + u",%2\n"_qs;
        const QString csv = QString::fromLatin1(t.header) + QString::fromLatin1(t.lineColumns) + u'\n'
                          + row.arg(u"K1"_qs, QString()) + row.arg(u"K2"_qs, t.sale ? u"60"_qs : u"5"_qs);
        cases.push_back({.name = caseName(std::string("Group lines on ") + t.type),
                         .runs = {{QString::fromLatin1(t.type), csv}},
                         .books = {{QString::fromLatin1(t.kind),
                                    {u"RefNumber"_qs, u"ItemLine.Amount"_qs, u"TotalAmount"_qs},
                                    t.sale ? QStringList{u"K1|150.00|150.00"_qs, u"K2|180.00|180.00"_qs}
                                           : QStringList{u"K1|4.40|4.40"_qs, u"K2|10.00|10.00"_qs}}},
                         .seed = &seedKit});
    }
    return cases;
}

// A group has no unit set: a line of the kit given a unit of the file's sets is refused, naming
// the group and the unit, and its transaction is not saved; the kit without one is.
std::vector<Case> groupUnitCases()
{
    const char* const refusal = "the group \"Kit\" has no unit set, so it takes no unit of measure (\"%1\")";
    std::vector<Case> cases;
    for (const auto& [t, unit] : {std::pair{&kGroupTypes[0], u"Dozen"}, {&kGroupTypes[3], u"Case"}}) {
        const QString row = u"%1,"_qs + QString::fromLatin1(t->opening) + u",Kit,1,,%2\n"_qs;
        const QString csv = QString::fromLatin1(t->header) + QString::fromLatin1(t->lineColumns) + u",Unit of Measure\n"_qs
                          + row.arg(u"U1"_qs, QString::fromUtf16(unit)) + row.arg(u"U2"_qs, QString());
        cases.push_back({.name = caseName(std::string("A unit on a group line of a ") + t->type),
                         .runs = {{QString::fromLatin1(t->type), csv, {}, {}, 2}},
                         .books = {{QString::fromLatin1(t->kind),
                                    {u"RefNumber"_qs, u"TotalAmount"_qs},
                                    {t->sale ? u"U2|50.00"_qs : u"U2|2.20"_qs}}},
                         .company = {u"--uom"_qs},
                         .seed = &seedKit,
                         .lastStatusesHold = {QString::fromLatin1(refusal).arg(QString::fromUtf16(unit)), u"Imported"_qs}});
    }
    return cases;
}

// The kit with a discount among its members: 2 bolts at 2.50, an hour of labour at 45.00 and a
// Promo at -50.00 come to nothing. Sold at 40.00 it is saved at 40.00 (each member's share is
// worked in the library's tests); at -60.00, below the Promo, the bolts and the labour would turn
// negative: refused, naming the group, and not saved.
void seedDiscountKit(const QString& company)
{
    seedKit(company);
    Seeding s(company);
    objlib::ItemManager& items = s.app.Items();
    s.save(items, items.AddServiceSalesOrPurchase(u"Promo"_qs, {}, {}, -50, u"Sales"_qs, {}));
    objlib::RecordPtr kit = items.AddGroup(u"Bundle"_qs, {});
    kit->ComponentLines().AddComponent(2, u"Bolt"_qs);
    kit->ComponentLines().AddComponent(1, u"Labor"_qs);
    kit->ComponentLines().AddComponent(1, u"Promo"_qs);
    s.save(items, kit);
}

const Case kDiscountKit{
    .name = "A priced group with a discount among its members",
    .runs = {{u"Invoice"_qs,
              u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
              "D1,Able,03/01/2026,Bundle,1,40\n"
              "D2,Able,03/01/2026,Bundle,1,-60\n"_qs,
              {},
              {},
              2}},
    .books = {{u"Invoice"_qs, {u"RefNumber"_qs, u"ItemLine.Amount"_qs, u"TotalAmount"_qs}, {u"D1|40.00|40.00"_qs}}},
    .seed = &seedDiscountKit,
    .lastStatusesHold = {u"Imported"_qs, u"the group \"Bundle\" is at -60.00, below what its members of negative amount "
                                         "come to (-50.00)"_qs},
};

// A kit taxed as its members, through the import: US 2 Bolts (Tax) at 2.50 and 1 Labor (Non) at
// 45.00, Ann taxable at Sales Tax 7.25%; UK 2 Bolts (S 20%), 1 Cable (R 5%) at 10.90, 1 Labor (E).
void seedTaxedKit(const QString& company)
{
    Seeding s(company);
    const bool us = s.app.companyFile()->facts().Country == u"US";
    const char16_t* const codeMember = us ? u"SalesTaxCodeName" : u"TaxCodeName";
    objlib::ItemManager& items = s.app.Items();
    auto coded = [&](objlib::RecordPtr r, const QString& code) {
        r->set(codeMember, code);
        s.save(items, r);
    };
    coded(items.AddInventory(u"Bolt"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {}, 1.10, {}, 2.50,
                             {}, 20, {}),
          us ? u"Tax"_qs : u"S"_qs);
    if (!us)
        coded(items.AddInventory(u"Cable"_qs, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {}, 6.30, {},
                                 10.90, {}, 20, {}),
              u"R"_qs);
    coded(items.AddServiceSalesOrPurchase(u"Labor"_qs, {}, {}, 45, u"Sales"_qs, {}), us ? u"Non"_qs : u"E"_qs);
    objlib::RecordPtr kit = items.AddGroup(u"Kit"_qs, {});
    kit->ComponentLines().AddComponent(2, u"Bolt"_qs);
    if (!us)
        kit->ComponentLines().AddComponent(1, u"Cable"_qs);
    kit->ComponentLines().AddComponent(1, u"Labor"_qs);
    s.save(items, kit);
    objlib::RecordPtr ann = s.app.Customers().Add(u"Ann"_qs);
    if (us) {
        ann->set(u"SalesTaxCodeName", u"Tax"_qs);
        ann->set(u"SalesTaxItemName", u"Sales Tax"_qs);
    }
    s.save(s.app.Customers(), ann);
}

// US: 3 kits are 150.00, taxed 7.25% of the Bolts' 15.00 (1.09), a code on the line leaving Labor
// untaxed; they were untaxed before. UK: 2 kits are 121.80, VAT 2.00 on 10.00 of Bolts and 1.09 on
// 21.80 of Cable; S on the line stands for Cable's R, not Labor's E: 2.00 + 4.36.
const Case kTaxedKitsUS{
    .name = "Group lines taxed as their members US",
    .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code\n"
                             "G1,Ann,03/01/2026,Kit,3,,\n"
                             "G2,Ann,03/01/2026,Kit,3,,Tax\n"_qs}},
    .books = {{u"Invoice"_qs, kTaxColumns, {u"G1|150.00|1.09|151.09"_qs, u"G2|150.00|1.09|151.09"_qs}}},
    .seed = &seedTaxedKit,
};
const Case kTaxedKitsUK{
    .name = "Group lines taxed as their members UK",
    .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code\n"
                             "G1,Ann,03/01/2026,Kit,2,,\n"
                             "G2,Ann,03/01/2026,Kit,2,,S\n"_qs}},
    .books = {{u"Invoice"_qs,
               {u"RefNumber"_qs, u"Subtotal"_qs, u"Tax1Total"_qs, u"TotalAmount"_qs},
               {u"G1|121.80|3.09|124.89"_qs, u"G2|121.80|6.36|128.16"_qs}}},
    .seed = &seedTaxedKit,
    .country = u"UK"_qs,
};

// ---- Jobs -------------------------------------------------------------------------------------

// Ann Baker is taxable at the sales-tax item; her job Kitchen names no code or item, her job
// Patio is not taxable. Widget is a taxable service at 100.00.
void seedJobs(const QString& company)
{
    Seeding s(company);
    objlib::ListManager& customers = s.app.Customers();
    objlib::RecordPtr ann = customers.Add(u"Ann Baker"_qs);
    ann->set(u"SalesTaxCodeName", u"Tax"_qs);
    ann->set(u"SalesTaxItemName", u"Sales Tax"_qs);
    s.save(customers, ann);
    s.save(customers, customers.Add(u"Kitchen"_qs, true, u"Ann Baker"_qs));
    objlib::RecordPtr patio = customers.Add(u"Patio"_qs, true, u"Ann Baker"_qs);
    patio->set(u"SalesTaxCodeName", u"Non"_qs);
    s.save(customers, patio);
    s.save(s.app.Items(), s.app.Items().AddServiceSalesOrPurchase(u"Widget"_qs, {}, {}, 100, u"Sales"_qs, u"Tax"_qs));
}

// A job on file and a job the import makes are taxed as their customer (7.25% of 100.00); the
// customer herself, and a job with a code of its own, were right before.
const Case kJobs{
    .name = "Jobs",
    .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,Sales Tax Item\n"
                             "J1,Ann Baker,03/01/2026,Widget,1,,,\n"
                             "J2,Ann Baker:Kitchen,03/01/2026,Widget,1,,,\n"
                             "J3,Ann Baker:Bath,03/01/2026,Widget,1,,,\n"
                             "J4,Ann Baker:Patio,03/01/2026,Widget,1,,,\n"_qs}},
    .books = {{u"Invoice"_qs,
               kTaxColumns,
               {u"J1|100.00|7.25|107.25"_qs, u"J2|100.00|7.25|107.25"_qs, u"J3|100.00|7.25|107.25"_qs,
                u"J4|100.00||100.00"_qs}}},
    .seed = &seedJobs,
};

// ---- Tax lines --------------------------------------------------------------------------------

// A "Sales Tax" line without an amount is 7.25% of the taxable lines (100.00 of T1; 100.00 of
// T3's 150.00, whose customer names no sales-tax item); one with an amount is the tax as given.
const Case kTaxLines{
    .name = "Tax lines",
    .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,Sales Tax Item\n"
                             "T1,Able,03/01/2026,Widget,1,100,Tax,Sales Tax\n"
                             "T1,Able,03/01/2026,Sales Tax,,,,\n"
                             "T2,Baker,03/01/2026,Widget,1,100,Tax,Sales Tax\n"
                             "T2,Baker,03/01/2026,Sales Tax,1,5,,\n"
                             "T3,Carver,03/01/2026,Widget,1,100,Tax,\n"
                             "T3,Carver,03/01/2026,Widget,1,50,Non,\n"
                             "T3,Carver,03/01/2026,Sales Tax,,,,\n"_qs}},
    .books = {{u"Invoice"_qs,
               {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs, u"SalesTaxTotal"_qs, u"TotalAmount"_qs},
               {u"T1|Widget|100.00||107.25"_qs, u"T1|Sales Tax|7.25||107.25"_qs, u"T2|Widget|100.00||105.00"_qs,
                u"T2|Sales Tax|5.00||105.00"_qs, u"T3|Widget|100.00||157.25"_qs, u"T3|Widget|50.00||157.25"_qs,
                u"T3|Sales Tax|7.25||157.25"_qs}}},
};

// ---- E-commerce tax ---------------------------------------------------------------------------

// 2 at 19.99 with 8.00 of shipping: the file's tax of 2.00 is the tax (49.98); without one the
// tax is worked out, 7.25% of the taxable 39.98 (50.88), as before.
const Case kShopTax{
    .name = "E-commerce tax",
    .runs = {{u"Invoice"_qs,
              u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,Sales Tax Item,Shipping,SalesTax\n"
              "E1,Able,03/01/2026,Widget,2,19.99,Tax,Sales Tax,8.00,2.00\n"
              "E2,Baker,03/01/2026,Widget,2,19.99,Tax,Sales Tax,8.00,\n"_qs,
              {u"eCom"_qs}}},
    .books = {{u"Invoice"_qs,
               {u"RefNumber"_qs, u"ItemLine.ItemName"_qs, u"ItemLine.Amount"_qs, u"Subtotal"_qs, u"SalesTaxTotal"_qs,
                u"TotalAmount"_qs},
               {u"E1|Widget|39.98|49.98|0.00|49.98"_qs, u"E1|Online Shipping|8.00|49.98|0.00|49.98"_qs,
                u"E1|Online Taxes|2.00|49.98|0.00|49.98"_qs, u"E2|Widget|39.98|47.98|2.90|50.88"_qs,
                u"E2|Online Shipping|8.00|47.98|2.90|50.88"_qs}}},
};

// ---- CA totals --------------------------------------------------------------------------------

// GQ on 100.00 is GST 5.00 and QST 9.975, so 9.98: a blank total is worked out beside a given
// one; both given, or both blank, were right before.
const Case kCanadianTotals{
    .name = "CA tax totals",
    .runs = {{u"Invoice"_qs, u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,Tax1Total,Tax2Total\n"
                             "C1,Able,03/01/2026,Widget,1,100,GQ,4.50,\n"
                             "C2,Baker,03/01/2026,Widget,1,100,GQ,,7.00\n"
                             "C3,Carver,03/01/2026,Widget,1,100,GQ,4.99,6.99\n"
                             "C4,Dunn,03/01/2026,Widget,1,100,GQ,,\n"_qs}},
    .books = {{u"Invoice"_qs,
               {u"RefNumber"_qs, u"Subtotal"_qs, u"Tax1Total"_qs, u"Tax2Total"_qs, u"TotalAmount"_qs},
               {u"C1|100.00|4.50|9.98|114.48"_qs, u"C2|100.00|5.00|7.00|112.00"_qs, u"C3|100.00|4.99|6.99|111.98"_qs,
                u"C4|100.00|5.00|9.98|114.98"_qs}}},
    .country = u"CA"_qs,
};

std::vector<Case> allCases()
{
    std::vector<Case> cases{kStatementCharges, kJobs,        kTaxLines,    kShopTax,
                            kCanadianTotals,   kTaxedKitsUS, kTaxedKitsUK, kDiscountKit};
    for (Case& c : cases)
        c.name = caseName(c.name);
    for (Case& c : groupCases())
        cases.push_back(std::move(c));
    for (Case& c : groupUnitCases())
        cases.push_back(std::move(c));
    return cases;
}

class SaleFigures : public ::testing::TestWithParam<Case> {};

INSTANTIATE_TEST_SUITE_P(Cases, SaleFigures, ::testing::ValuesIn(allCases()), paramName);

TEST_P(SaleFigures, EachFigureIsWhatThePackageWorksOut)
{
    runCase(GetParam());
}

} // namespace
} // namespace hvn::batch
