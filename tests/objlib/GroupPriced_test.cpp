// Group lines with a price, cost or amount of their own, on every kind that takes a group, in each
// edition: the line's amount spread over its members in proportion to what they come to at their
// own prices (costs), to the cent with the cents left to the largest remainders; each member taxed
// at its own code (a code on the line standing for the codes of the members that bear tax) and, on a purchase,
// put into stock at its share less its own tax, at home. Each figure worked by hand; the books
// check run after every save.
//
// One kit at sales prices: US Bolts 5.00 + Labor 45.00 = 50.00; elsewhere Bolts 5.00 + Cable 10.90
// + Labor 45.00 = 60.90. At costs: US Bolts 2.40 (Labor costs nothing); elsewhere 2.40 + 6.30 = 8.70.
#include "GroupMembersFixture.h"

namespace hvn::objlib::test {

namespace {

struct PricedRow {
    const char* what;
    const char* country;
    const char* codes[3]; // Bolt, Cable, Labor
    double rate;          // of the one kit
    const char* lineCode; // on the group line, or none
    bool sale;
    const char* shares[3]; // Bolt, Cable (none in the US), Labor
    // Subtotal, Tax1Total (US: SalesTaxTotal), Tax2Total, total.
    const char* figures[4];
    const char* stock[2]; // purchases: Bolt's and Cable's stock value
};

const char* const kUS[3] = {"Tax", nullptr, "Non"};
const char* const kUK[3] = {"S", "R", "E"};
const char* const kCA[3] = {"G", "S", "E"};
const char* const kAU[3] = {"GST", "FRE", "ITS"};
const char* const kUKZero[3] = {"S", "Z", "E"};
const char* const kCAZero[3] = {"G", "Z", "E"};

#define CODES(c)                                                                                                            \
    {                                                                                                                       \
        c[0], c[1], c[2]                                                                                                    \
    }

// Sold at 50.00 outside the US: 5000 x 500 / 6090 = 410.5, 5000 x 1090 / 6090 = 894.9, 5000 x 4500
// / 6090 = 3694.6 cents: 4998 rounded down, the 2 cents left to Cable (.91) and Labor (.58). At
// 75.00: 615.8, 1342.4, 5541.9: the 2 cents to Labor (.87) and Bolt (.76). US at 33.33: 333.3 and
// 2999.7: the cent to Labor. Bought at 10.00: 275.9 and 724.1 cents, the cent to Bolt.
const PricedRow kRows[] = {
    // The kit sold below its members' sum: the Bolts' share taxed, 7.25% of 4.00 = 0.29.
    {"US below", "US", CODES(kUS), 40, nullptr, true, {"4.00", nullptr, "36.00"}, {"40.00", "0.29", "0.00", "40.29"}, {}},
    {"US rounding cent",
     "US",
     CODES(kUS),
     33.33,
     nullptr,
     true,
     {"3.33", nullptr, "30.00"},
     {"33.33", "0.24", "0.00", "33.57"},
     {}},
    {"US above", "US", CODES(kUS), 61, nullptr, true, {"6.10", nullptr, "54.90"}, {"61.00", "0.44", "0.00", "61.44"}, {}},
    {"US code Non on the line",
     "US",
     CODES(kUS),
     40,
     "Non",
     true,
     {"4.00", nullptr, "36.00"},
     {"40.00", "0.00", "0.00", "40.00"},
     {}},
    // UK: 20% of 4.10 = 0.82, 5% of 8.95 = 0.4475; at 75.00 1.232 and 0.671; S on the line 1.79.
    {"UK below", "UK", CODES(kUK), 50, nullptr, true, {"4.10", "8.95", "36.95"}, {"50.00", "1.27", "0.00", "51.27"}, {}},
    {"UK above", "UK", CODES(kUK), 75, nullptr, true, {"6.16", "13.42", "55.42"}, {"75.00", "1.90", "0.00", "76.90"}, {}},
    {"UK code S on the line",
     "UK",
     CODES(kUK),
     50,
     "S",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "2.61", "0.00", "52.61"},
     {}},
    // CA: GST 0.205 and 0.4475, PST 0.6265; at 75.00 0.308, 0.671 and 0.9394; H 13%: 0.533, 1.1635.
    {"CA below", "CA", CODES(kCA), 50, nullptr, true, {"4.10", "8.95", "36.95"}, {"50.00", "0.66", "0.63", "51.29"}, {}},
    {"CA above", "CA", CODES(kCA), 75, nullptr, true, {"6.16", "13.42", "55.42"}, {"75.00", "0.98", "0.94", "76.92"}, {}},
    {"CA code H on the line",
     "CA",
     CODES(kCA),
     50,
     "H",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "1.69", "0.00", "51.69"},
     {}},
    // AU: 10% of 4.10, of 6.16 = 0.616; GST on the line leaves GST-free Cable at FRE: 0.41 alone.
    {"AU below", "AU", CODES(kAU), 50, nullptr, true, {"4.10", "8.95", "36.95"}, {"50.00", "0.41", "0.00", "50.41"}, {}},
    {"AU above", "AU", CODES(kAU), 75, nullptr, true, {"6.16", "13.42", "55.42"}, {"75.00", "0.62", "0.00", "75.62"}, {}},
    {"AU code GST on the line",
     "AU",
     CODES(kAU),
     50,
     "GST",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "0.41", "0.00", "50.41"},
     {}},
    // The line's standard code over a standard, a zero-rated and an exempt member: only the
    // standard one takes it. UK S: 20% of 4.10 = 0.82; CA H: 13% of 4.10 = 0.533.
    {"UK code S over S, Z and E",
     "UK",
     CODES(kUKZero),
     50,
     "S",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "0.82", "0.00", "50.82"},
     {}},
    {"CA code H over G, Z and E",
     "CA",
     CODES(kCAZero),
     50,
     "H",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "0.53", "0.00", "50.53"},
     {}},
    // Bought at 10.00 with S on the line: 20% of the Bolts' 2.76 = 0.552; Cable stays at Z.
    {"UK bought, code S over S, Z and E",
     "UK",
     CODES(kUKZero),
     10,
     "S",
     false,
     {"2.76", "7.24", "0.00"},
     {"10.00", "0.55", "0.00", "10.55"},
     {"2.76", "7.24"}},
    // Bought at 10.00, above the members' costs: US all to the Bolts; UK 20% of 2.76 = 0.552, 5% of
    // 7.24 = 0.362; CA GST 0.138 + 0.362, PST 0.5068; AU 0.276.
    {"US bought",
     "US",
     CODES(kUS),
     10,
     nullptr,
     false,
     {"10.00", nullptr, "0.00"},
     {"10.00", "0.00", "0.00", "10.00"},
     {"10.00", nullptr}},
    {"UK bought",
     "UK",
     CODES(kUK),
     10,
     nullptr,
     false,
     {"2.76", "7.24", "0.00"},
     {"10.00", "0.91", "0.00", "10.91"},
     {"2.76", "7.24"}},
    {"CA bought",
     "CA",
     CODES(kCA),
     10,
     nullptr,
     false,
     {"2.76", "7.24", "0.00"},
     {"10.00", "0.50", "0.51", "11.01"},
     {"2.76", "7.24"}},
    {"AU bought",
     "AU",
     CODES(kAU),
     10,
     nullptr,
     false,
     {"2.76", "7.24", "0.00"},
     {"10.00", "0.28", "0.00", "10.28"},
     {"2.76", "7.24"}},
};

#undef CODES

} // namespace

TEST_F(GroupMembers, APricedGroupLineIsSpreadOverItsMembersTaxedAndStockedAsThem)
{
    const std::vector<const TxnKindDef*> kinds = kindsTakingGroups();
    for (const PricedRow& row : kRows) {
        SCOPED_TRACE(row.what);
        start(row.country, row.codes);
        int n = 0;
        for (const TxnKindDef* def : kinds) {
            if (isSale(*def) != row.sale)
                continue;
            SCOPED_TRACE(def->kind.toStdString());
            const RecordPtr r = saveKits(*def, u"P%1"_qs.arg(++n), 1, QString::fromLatin1(row.lineCode ? row.lineCode : ""),
                                         false, std::nullopt, row.rate);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(figures(*r),
                      (QStringList{text(row.figures[0]), text(row.figures[1]), text(row.figures[2]), text(row.figures[3])}));
            const std::optional<GroupParts::Parts> parts = GroupParts::read(*r->ItemLines().Item(1));
            ASSERT_TRUE(parts && parts->members);
            QStringList shares, want;
            for (const GroupParts::Part& p : parts->parts)
                shares << p.amount.toString(2);
            for (const char* s : row.shares)
                if (s)
                    want << QString::fromLatin1(s);
            EXPECT_EQ(shares, want);
            if (!row.sale && moved(*r, 1) != core::Money()) {
                EXPECT_EQ(unsignedOf(moved(*r, 1)).toString(2), text(row.stock[0]));
                if (row.stock[1]) {
                    EXPECT_EQ(unsignedOf(moved(*r, 2)).toString(2), text(row.stock[1]));
                }
            }
            expectBooksAddUp();
        }
    }
}

namespace {

// Kits with a discount among their members, a member at a price below nothing, in the US with
// Baker at 7.25%: Widget (Tax) sold at 10.00, bought at 4.00; Labor (Non) 45.00, bought at
// nothing; Promo (Non) -50.00, bought at -2.00; Gift (Tax) at nothing. Bundle = Widget + Labor +
// Promo: 5.00 (bought 2.00); Even = 5 Widgets + Promo: 0.00; Under = Widget + Promo: -40.00;
// Freebies = 3 Gifts: 0.00; Coupon = Promo alone. The line less its members' sum goes to the
// members of an amount above nothing in proportion to theirs, the cents left to the largest
// remainders; a discount or a member at nothing keeps its own.
struct DiscountRow {
    const char* what;
    const char* kind;
    const char* kit;
    double quantity;
    double rate;                     // the line's amount when its quantity is 0
    std::vector<const char*> shares; // by member, in the kit's order
    const char* figures[3];          // subtotal, SalesTaxTotal, total
    const char* refusal;             // what the save says when it refuses the line
};

// Bundle at 40.00: 35.00 over 10.00 and 45.00 is 636.4 and 2863.6 cents, the cent left to Labor;
// tax 7.25% of 16.36 = 1.186. At 3.00: -2.00 is -36.4 and -163.6, the cent to Widget; 7.25% of
// 9.64 = 0.699. Two at 5.00 are their members' 10.00: 7.25% of 20.00 = 1.45. Two returned at
// 20.00 are -40.00, the mirror of two sold: 30.00 over 20.00 and 90.00 is 545.5 and 2454.5 cents,
// the cent to Labor; 7.25% of -25.45 = -1.845. An amount of 40.00 at no quantity leaves every
// member at nothing and goes to the Widget and Labor as one kit of them, 727.3 and 3272.7 cents,
// the cent to Labor; 7.25% of 7.27 = 0.527. Even at 30.00: all 30.00 to the Widgets, 7.25% of
// 80.00 = 5.80. Under at 25.00: 65.00 to the Widget, 7.25% of 75.00 = 5.4375; at -45.00: -5.00,
// 7.25% of 5.00 = 0.3625. Bought first, at 10.00: 8.00 to the Widget, Labor at nothing keeping
// 0.00, the Widget into stock at its 12.00.
const DiscountRow kDiscountRows[] = {
    {"bought above its members' costs",
     "Bill",
     "Bundle",
     1,
     10,
     {"12.00", "0.00", "-2.00"},
     {"10.00", nullptr, "10.00"},
     nullptr},
    {"sum positive, sold above it",
     "Invoice",
     "Bundle",
     1,
     40,
     {"16.36", "73.64", "-50.00"},
     {"40.00", "1.19", "41.19"},
     nullptr},
    {"sum positive, sold below it",
     "Invoice",
     "Bundle",
     1,
     3,
     {"9.64", "43.36", "-50.00"},
     {"3.00", "0.70", "3.70"},
     nullptr},
    {"sum positive, sold at it",
     "Invoice",
     "Bundle",
     2,
     5,
     {"20.00", "90.00", "-100.00"},
     {"10.00", "1.45", "11.45"},
     nullptr},
    {"sum positive, two returned",
     "Invoice",
     "Bundle",
     -2,
     20,
     {"-25.45", "-114.55", "100.00"},
     {"-40.00", "-1.85", "-41.85"},
     nullptr},
    {"sum positive, an amount at no quantity",
     "Invoice",
     "Bundle",
     0,
     40,
     {"7.27", "32.73", "0.00"},
     {"40.00", "0.53", "40.53"},
     nullptr},
    {"sum positive, below its discount",
     "Invoice",
     "Bundle",
     1,
     -60,
     {},
     {},
     "the group \"Bundle\" is at -60.00, below what its members of negative amount come to (-50.00), so its other "
     "members would turn negative"},
    {"sum zero, sold above it", "Invoice", "Even", 1, 30, {"80.00", "-50.00"}, {"30.00", "5.80", "35.80"}, nullptr},
    {"sum negative, sold above it", "Invoice", "Under", 1, 25, {"75.00", "-50.00"}, {"25.00", "5.44", "30.44"}, nullptr},
    {"sum negative, sold below it", "Invoice", "Under", 1, -45, {"5.00", "-50.00"}, {"-45.00", "0.36", "-44.64"}, nullptr},
    {"sum negative, below its discount",
     "Invoice",
     "Under",
     1,
     -60,
     {},
     {},
     "the group \"Under\" is at -60.00, below what its members of negative amount come to (-50.00), so its other "
     "members would turn negative"},
    {"members all at nothing, priced",
     "Invoice",
     "Freebies",
     1,
     12,
     {},
     {},
     "the group \"Freebies\" is at 12.00 but its members come to 0.00, and none of them has an amount above zero to "
     "take the difference"},
    {"members all at nothing, at nothing", "Invoice", "Freebies", 1, 0, {"0.00"}, {"0.00", "0.00", "0.00"}, nullptr},
    {"a discount alone, priced",
     "Invoice",
     "Coupon",
     1,
     -40,
     {},
     {},
     "the group \"Coupon\" is at -40.00 but its members come to -50.00, and none of them has an amount above zero to "
     "take the difference"},
};

} // namespace

TEST_F(GroupMembers, APricedGroupWithADiscountSpreadsTheDifferenceOverItsOtherMembers)
{
    start("US", kUS);
    inventory(u"Widget"_qs, 4, 10, "Tax");
    const auto service = [this](const QString& name, double price, double cost, const char* c) {
        RecordPtr r = app->Items().AddServiceSalesOrPurchase(name, {}, {}, price, u"Sales"_qs, {});
        r->set(u"IsSalesAndPurchase", true);
        r->set(u"PurchaseCost", cost);
        code(*r, c);
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    };
    service(u"Promo"_qs, -50, -2, "Non");
    service(u"Gift"_qs, 0, 0, "Tax");
    const auto kit = [this](const QString& name, const std::vector<std::pair<double, QString>>& members) {
        RecordPtr r = app->Items().AddGroup(name, {});
        for (const auto& [per, item] : members)
            r->ComponentLines().AddComponent(per, item);
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    };
    kit(u"Bundle"_qs, {{1, u"Widget"_qs}, {1, u"Labor"_qs}, {1, u"Promo"_qs}});
    kit(u"Even"_qs, {{5, u"Widget"_qs}, {1, u"Promo"_qs}});
    kit(u"Under"_qs, {{1, u"Widget"_qs}, {1, u"Promo"_qs}});
    kit(u"Freebies"_qs, {{3, u"Gift"_qs}});
    kit(u"Coupon"_qs, {{1, u"Promo"_qs}});
    int n = 0;
    for (const DiscountRow& row : kDiscountRows) {
        SCOPED_TRACE(row.what);
        const TxnKindDef& def = *txnKind(QString::fromLatin1(row.kind));
        TxnManager& m = *app->txnManager(def.kind);
        const std::size_t before = TxnStore::all(app->companyFile()->db(), def.kind).size();
        m.Clear();
        RecordPtr r = m.New();
        r->set(def.entityMember, isSale(def) ? u"Baker"_qs : u"Acme"_qs);
        r->set(def.refMember, u"N%1"_qs.arg(++n));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", QString::fromLatin1(row.kit));
        l.set(u"Quantity", row.quantity);
        if (row.quantity == 0)
            l.set(u"Amount", core::Money::fromUnits(qint64(row.rate) * 10000));
        else
            l.set(u"Rate", row.rate);
        const bool saved = m.Save(r);
        if (row.refusal) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(m.Errors().messages(), QStringList{u"ItemLines 1: "_qs + QString::fromLatin1(row.refusal)});
            EXPECT_EQ(TxnStore::all(app->companyFile()->db(), def.kind).size(), before);
            expectBooksAddUp();
            continue;
        }
        ASSERT_TRUE(saved) << m.Errors().messages().join(u';').toStdString();
        const RecordPtr back = m.GetByTxnID(r->TxnID());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(figures(*back),
                  (QStringList{text(row.figures[0]), text(row.figures[1]), u"0.00"_qs, text(row.figures[2])}));
        const std::optional<GroupParts::Parts> parts = GroupParts::read(*back->ItemLines().Item(1));
        ASSERT_TRUE(parts && parts->members);
        QStringList shares, want;
        for (const GroupParts::Part& p : parts->parts)
            shares << p.amount.toString(2);
        for (const char* s : row.shares)
            want << QString::fromLatin1(s);
        EXPECT_EQ(shares, want);
        if (!isSale(def)) {
            EXPECT_EQ(moved(*back, 1).toString(2), text(row.shares[0]));
        }
        expectBooksAddUp();
    }
}

// A priced kit bought in Euro at 1.5: each member goes into stock at its share at home, 2.76 and
// 7.24 at 1.5 = 4.14 and 10.86 (US: the Bolts' 10.00 at 15.00), apart from any tax on top.
TEST_F(GroupMembers, AForeignPricedGroupStocksEachShareAtHome)
{
    struct Row {
        const char* country;
        const char* codes[3];
        const char* stock[2];
    };
    const Row rows[] = {
        {"US", {"Tax", nullptr, "Non"}, {"15.00", nullptr}},
        {"UK", {"S", "R", "E"}, {"4.14", "10.86"}},
        {"CA", {"G", "S", "E"}, {"4.14", "10.86"}},
        {"AU", {"GST", "FRE", "ITS"}, {"4.14", "10.86"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.country);
        start(row.country, row.codes, true);
        const RecordPtr r = saveKits(*txnKind(u"Bill"_qs), u"F1"_qs, 1, {}, false, std::nullopt, 10.0, u"Lyon"_qs);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->text(u"CurrencyName"), u"Euro"_qs);
        EXPECT_EQ(moved(*r, 1).toString(2), text(row.stock[0]));
        if (row.stock[1]) {
            EXPECT_EQ(moved(*r, 2).toString(2), text(row.stock[1]));
        }
        expectBooksAddUp();
    }
}

} // namespace hvn::objlib::test
