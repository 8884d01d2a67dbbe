// Group lines with a price, cost or amount of their own, on every kind that takes a group, in each
// edition: the line's amount spread over its members in proportion to what they come to at their
// own prices (costs), to the cent with the cents left to the largest remainders; each member taxed
// at its own code (a code on the line standing for the taxable members' codes) and, on a purchase,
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
    // AU: 10% of 4.10, of 6.16 = 0.616; GST on the line: 0.41 + 0.895.
    {"AU below", "AU", CODES(kAU), 50, nullptr, true, {"4.10", "8.95", "36.95"}, {"50.00", "0.41", "0.00", "50.41"}, {}},
    {"AU above", "AU", CODES(kAU), 75, nullptr, true, {"6.16", "13.42", "55.42"}, {"75.00", "0.62", "0.00", "75.62"}, {}},
    {"AU code GST on the line",
     "AU",
     CODES(kAU),
     50,
     "GST",
     true,
     {"4.10", "8.95", "36.95"},
     {"50.00", "1.31", "0.00", "51.31"},
     {}},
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
