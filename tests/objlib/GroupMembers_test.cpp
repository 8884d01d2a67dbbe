// Group lines priced, taxed and stocked as their members on every kind that takes an item line
// priced from the item, in each edition; each figure worked by hand and read back from the saved
// file, and the books check run after every save.
//
// The kit: 2 Bolts (inventory, sold at 2.50, bought at 1.20) and 1 hour of Labor (a service sold
// at 45.00 and bought at no cost, never taxed); outside the US also 1 Cable (inventory, sold at
// 10.90, bought at 6.30) at a second code. US: Bolt Tax, Labor Non, the customer at Sales Tax
// 7.25%. UK: Bolt S 20%, Cable R 5%, Labor E. CA: Bolt G 5%, Cable S 5% GST and 7% PST, Labor E.
// AU: Bolt GST 10%, Cable FRE 0%, Labor ITS (not taxable).
#include "GroupMembersFixture.h"

#include <tuple>

namespace hvn::objlib::test {

namespace {

using core::Money;

struct Edition {
    const char* country;
    double kits;          // on each line
    const char* codes[3]; // Bolt, Cable, Labor; no Cable in the US kit
    // Sold: subtotal, Tax1Total (US: SalesTaxTotal), Tax2Total, total.
    const char* sold[4];
    // Bought at cost: the same, and what Bolt and Cable go into stock at.
    const char* bought[4];
    const char* boughtStock[2];
    // Sold with a code on the group line: that code, Tax1Total (US: SalesTaxTotal), Tax2Total, total.
    const char* lineCode;
    const char* soldCoded[3];
    // Bought with amounts that include tax: Tax1Total, Tax2Total, and Bolt's and Cable's stock.
    const char* included[4];
    // The same for one kit bought at 10.00 including tax, spread as 2.76 of Bolts and 7.24 of Cable.
    const char* pricedIncluded[4];
};

// US 3 kits sold: 6 x 2.50 + 3 x 45.00 = 150.00, tax 7.25% of 15.00 = 1.0875, 1.09. Elsewhere
// 2 kits sold: 4 x 2.50 = 10.00, 2 x 10.90 = 21.80, 2 x 45.00 = 90.00, 121.80; UK 2.00 + 1.09;
// CA GST 0.50 + 1.09, PST 1.526; AU 1.00. Bought: 4 x 1.20 = 4.80, 2 x 6.30 = 12.60 (US 6 x 1.20
// = 7.20); UK 0.96 + 0.63, CA GST 0.24 + 0.63, PST 0.882, AU 0.48. A code on the line stands for
// the members that bear tax alone: US Tax leaves Labor untaxed (1.09, not 10.88 on 150.00); UK S
// on 10.00 and 21.80 is 2.00 + 4.36; CA H (13%) 1.30 + 2.834; AU GST 1.00, GST-free Cable keeping
// FRE. Amounts including tax: UK 4.80 holds 0.80, 12.60 holds 0.60; CA 4.80 holds 0.2286 GST,
// 12.60 holds 0.5625 GST and 0.7875 PST; AU 4.80 holds 0.4364.
const Edition kEditions[] = {
    {"US",
     3,
     {"Tax", nullptr, "Non"},
     {"150.00", "1.09", "0.00", "151.09"},
     {"7.20", "0.00", "0.00", "7.20"},
     {"7.20", nullptr},
     "Tax",
     {"1.09", "0.00", "151.09"},
     {nullptr, nullptr, nullptr, nullptr},
     {nullptr, nullptr, nullptr, nullptr}},
    {"UK",
     2,
     {"S", "R", "E"},
     {"121.80", "3.09", "0.00", "124.89"},
     {"17.40", "1.59", "0.00", "18.99"},
     {"4.80", "12.60"},
     "S",
     {"6.36", "0.00", "128.16"},
     {"1.40", "0.00", "4.00", "12.00"},
     {"0.80", "0.00", "2.30", "6.90"}},
    {"CA",
     2,
     {"G", "S", "E"},
     {"121.80", "1.59", "1.53", "124.92"},
     {"17.40", "0.87", "0.88", "19.15"},
     {"4.80", "12.60"},
     "H",
     {"4.13", "0.00", "125.93"},
     {"0.79", "0.79", "4.57", "11.25"},
     {"0.45", "0.45", "2.63", "6.47"}},
    {"AU",
     2,
     {"GST", "FRE", "ITS"},
     {"121.80", "1.00", "0.00", "122.80"},
     {"17.40", "0.48", "0.00", "17.88"},
     {"4.80", "12.60"},
     "GST",
     {"1.00", "0.00", "122.80"},
     {"0.44", "0.00", "4.36", "12.60"},
     {"0.25", "0.00", "2.51", "7.24"}},
};

} // namespace

TEST_F(GroupMembers, EveryKindTakingAGroupPricesTaxesAndStocksItAsItsMembers)
{
    const std::vector<const TxnKindDef*> kinds = kindsTakingGroups();
    ASSERT_GE(kinds.size(), 12u); // invoices, receipts, credits, estimates, orders, bills, checks, cards...
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.country);
        start(e.country, e.codes);
        int n = 0;
        for (const TxnKindDef* def : kinds) {
            SCOPED_TRACE(def->kind.toStdString());
            const bool sale = isSale(*def);
            const RecordPtr r = saveKits(*def, u"K%1"_qs.arg(++n), e.kits);
            ASSERT_NE(r, nullptr);
            const char* const* want = sale ? e.sold : e.bought;
            EXPECT_EQ(figures(*r), (QStringList{text(want[0]), text(want[1]), text(want[2]), text(want[3])}));
            EXPECT_EQ(r->ItemLines().Item(1)->money(u"Amount").toString(2), text(want[0]));
            const std::optional<GroupParts::Parts> parts = GroupParts::read(*r->ItemLines().Item(1));
            ASSERT_TRUE(parts && parts->members);
            // Its tax is worked out as any other's, so the books check works it out again (a US
            // purchase carries none).
            EXPECT_EQ(r->flag(u"IsTaxComputed"), def->shape.indexOf(u"IsTaxComputed") >= 0 && (sale || !m_us));
            // A purchase kind that moves stock puts each inventory member in at its amount.
            if (!sale && moved(*r, 1) != Money()) {
                EXPECT_EQ(unsignedOf(moved(*r, 1)).toString(2), text(e.boughtStock[0]));
                if (e.boughtStock[1]) {
                    EXPECT_EQ(unsignedOf(moved(*r, 2)).toString(2), text(e.boughtStock[1]));
                }
                EXPECT_EQ(parts->parts[0].value.value_or(Money()).toString(2), text(e.boughtStock[0]));
            }
            expectBooksAddUp();
        }
    }
}

TEST_F(GroupMembers, ACodeOnTheGroupLineStandsForTheMembersThatBearTaxAlone)
{
    for (const Edition& e : kEditions) {
        SCOPED_TRACE(e.country);
        start(e.country, e.codes);
        const RecordPtr r = saveKits(*txnKind(u"Invoice"), u"C1"_qs, e.kits, QString::fromLatin1(e.lineCode));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(figures(*r),
                  (QStringList{text(e.sold[0]), text(e.soldCoded[0]), text(e.soldCoded[1]), text(e.soldCoded[2])}));
        expectBooksAddUp();
    }
}

// Amounts that include tax: each member's own tax comes out of its amount, and the rest goes into
// stock; the line's amount is the members' (or its own, spread) and its total with it. At 10.00:
// UK 2.76 holds 0.46 at 20%, 7.24 holds 0.3448 at 5%; CA 2.76 holds 0.1314 GST, 7.24 at 12% holds
// 0.3232 GST and 0.4525 PST; AU 2.76 holds 0.2509, 7.24 at FRE none.
TEST_F(GroupMembers, BoughtWithAmountsIncludingTaxEachMemberGoesInLessItsOwnTax)
{
    for (const Edition& e : kEditions) {
        if (!e.included[0])
            continue; // US purchases carry no tax
        SCOPED_TRACE(e.country);
        start(e.country, e.codes);
        for (const char* kind : {"Bill", "ItemReceipt", "Check", "CreditCardCharge"}) {
            // At the members' costs, and one kit at a cost of its own spread over them.
            for (const auto& [ref, kits, rate, subtotal, want] :
                 {std::tuple{u"I1"_qs, e.kits, std::optional<double>(), u"17.40"_qs, e.included},
                  std::tuple{u"I2"_qs, 1.0, std::optional<double>(10), u"10.00"_qs, e.pricedIncluded}}) {
                SCOPED_TRACE(::testing::Message() << kind << " " << ref.toStdString());
                const RecordPtr r = saveKits(*txnKind(QString::fromLatin1(kind)), ref, kits, {}, true, std::nullopt, rate);
                ASSERT_NE(r, nullptr);
                EXPECT_EQ(figures(*r), (QStringList{subtotal, text(want[0]), text(want[1]), subtotal}));
                EXPECT_EQ(moved(*r, 1).toString(2), text(want[2]));
                EXPECT_EQ(moved(*r, 2).toString(2), text(want[3]));
                expectBooksAddUp();
            }
        }
    }
}

// A rewrite that changes the line's quantity works its members and their tax out again.
TEST_F(GroupMembers, ARewriteWorksTheMembersOutAgain)
{
    start(kEditions[1].country, kEditions[1].codes); // UK
    const RecordPtr first = saveKits(*txnKind(u"Invoice"), u"R1"_qs, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(figures(*first), (QStringList{u"60.90"_qs, u"1.55"_qs, u"0.00"_qs, u"62.45"_qs}));
    TxnManager& m = app->Invoices();
    RecordPtr again = m.GetByTxnID(first->TxnID());
    again->ItemLines().Item(1)->set(u"Quantity", 2.0);
    again->ItemLines().Item(1)->unset(u"Amount");
    ASSERT_TRUE(m.Save(again)) << m.Errors().messages().join(u';').toStdString();
    EXPECT_EQ(figures(*m.GetByTxnID(first->TxnID())), (QStringList{u"121.80"_qs, u"3.09"_qs, u"0.00"_qs, u"124.89"_qs}));
    expectBooksAddUp();
}

// A US line of the sales-tax item without an amount is its rate on the taxable members alone:
// 7.25% of the 15.00 of Bolts in 3 kits is 1.09.
TEST_F(GroupMembers, AUSSalesTaxLineIsWorkedOnTheTaxableMembers)
{
    start(kEditions[0].country, kEditions[0].codes);
    TxnManager& m = app->Invoices();
    m.Clear();
    RecordPtr r = m.New();
    r->set(u"CustomerName", u"Baker"_qs);
    Line& kit = r->ItemLines().Add();
    kit.set(u"ItemName", u"Kit"_qs);
    kit.set(u"Quantity", 3.0);
    r->ItemLines().Add().set(u"ItemName", u"Sales Tax"_qs);
    ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
    const RecordPtr back = m.GetByTxnID(r->TxnID());
    EXPECT_EQ(back->ItemLines().Item(2)->money(u"Amount").toString(2), u"1.09"_qs);
    EXPECT_EQ(back->money(u"TotalAmount").toString(2), u"151.09"_qs);
    expectBooksAddUp();
}

// The books check works a group line's tax out again from the parts the save kept, in each
// edition, as `companyfile check` runs it. A sound transaction stays clean, also after the first
// member's code changes since, and its code's rate (US: the sales-tax item's); one whose tax total
// beside a given one was worked out too. Bought with amounts that include tax outside the US.
TEST_F(GroupMembers, TheBooksCheckFindsTheMembersTaxAgainAfterListsChange)
{
    struct Since {
        const char* rateOwner; // the code (US: the sales-tax item) whose rate changes
        double rate;
        const char* untaxed; // Bolt's code then
    };
    const Since since[] = {{"Sales Tax", 9, "Non"}, {"S", 17.5, "E"}, {"G", 6, "E"}, {"GST", 12.5, "FRE"}};
    for (std::size_t n = 0; n < std::size(kEditions); ++n) {
        const Edition& e = kEditions[n];
        SCOPED_TRACE(e.country);
        start(e.country, e.codes);
        const RecordPtr sold = saveKits(*txnKind(u"Invoice"), u"G1"_qs, e.kits);
        ASSERT_NE(sold, nullptr);
        EXPECT_TRUE(sold->flag(u"IsTaxComputed"));
        if (!m_us) {
            const RecordPtr bought = saveKits(*txnKind(u"Bill"), u"B1"_qs, e.kits, {}, true);
            ASSERT_NE(bought, nullptr);
            EXPECT_TRUE(bought->flag(u"IsTaxComputed"));
        }
        if (e.country == std::string("CA")) {
            const RecordPtr back = saveKits(*txnKind(u"Invoice"), u"G2"_qs, e.kits, {}, false, Money::fromUnits(16000));
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(figures(*back), (QStringList{u"121.80"_qs, u"1.60"_qs, u"1.53"_qs, u"124.93"_qs}));
            EXPECT_TRUE(back->text(u"TaxTotalsWorked").contains(u"Tax2Total"_qs));
        }
        const auto expectClean = [this] {
            QStringList problems;
            EXPECT_EQ(checkExit(&problems), 0) << problems.join(u'\n').toStdString();
        };
        expectClean();
        const QString owner = QString::fromLatin1(since[n].rateOwner);
        if (m_us)
            setRecord(app->Items(), owner, u"TaxRate", since[n].rate);
        else
            setRecord(app->TaxCodes(), owner, u"TaxRate", since[n].rate);
        expectClean();
        setRecord(app->Items(), u"Bolt"_qs, m_us ? u"SalesTaxCodeName" : u"TaxCodeName",
                  QString::fromLatin1(since[n].untaxed));
        expectClean();
    }
}

// A group transaction's tax total written over, or a member's kept rate or amount, is reported
// with the tax the kept parts give, worked by hand: US 7.25% of the taxable members, rounded once;
// elsewhere each member at its own rates (CA: the second part of the whole to Tax2Total). A member
// kept at another code than its group line's is reported by its code.
TEST_F(GroupMembers, TheBooksCheckReportsADamagedTotalOrMemberOfAGroupTransaction)
{
    const auto total = [](const char16_t* which, qint64 cents) {
        return [which, cents](Record& r) {
            const Money now = Money::fromUnits(cents * 100);
            const Money change = now - r.money(which);
            r.put(which, now);
            for (const char16_t* m : {u"TotalAmount", u"BalanceRemaining"})
                r.put(m, r.money(m) + change);
        };
    };
    const auto member = [](std::size_t k, const std::function<void(GroupParts::Part&)>& how) {
        return [k, how](Record& r) {
            Line& line = *r.ItemLines().Item(1);
            std::optional<GroupParts::Parts> parts = GroupParts::read(line);
            ASSERT_TRUE(parts && parts->parts.size() > k);
            how(parts->parts[k]);
            GroupParts::write(line, *parts);
        };
    };
    const auto untaxed = [](GroupParts::Part& p) { p.rate = 0; };
    const auto dearer = [](GroupParts::Part& p) { p.amount += Money::fromUnits(10000); };
    struct Row {
        const char* what;
        std::size_t edition;
        const char* kind;
        std::optional<Money> givenTax1; // at save; none for a tax worked out whole
        std::function<void(Record&)> damage;
        const char* again;              // the totals the check works out
        const char* lineCode = nullptr; // on the group line at save
        const char* says = nullptr;     // what the check says of the line instead, when the totals still agree
    };
    const auto recoded = [member](std::size_t k, const char* code) {
        return member(k, [code](GroupParts::Part& p) { p.code = QString::fromLatin1(code); });
    };
    const Row rows[] = {
        {"US tax total", 0, "Invoice", std::nullopt, total(u"SalesTaxTotal", 110),
         "SalesTaxTotal 1.09, Tax1Total 0.00, Tax2Total 0.00"},
        {"UK tax total", 1, "Invoice", std::nullopt, total(u"Tax1Total", 310),
         "SalesTaxTotal 0.00, Tax1Total 3.09, Tax2Total 0.00"},
        {"CA second tax total", 2, "Invoice", std::nullopt, total(u"Tax2Total", 154),
         "SalesTaxTotal 0.00, Tax1Total 1.59, Tax2Total 1.53"},
        {"AU tax total", 3, "Invoice", std::nullopt, total(u"Tax1Total", 101),
         "SalesTaxTotal 0.00, Tax1Total 1.00, Tax2Total 0.00"},
        {"US Bolt's kept rate 0: nothing taxable", 0, "Invoice", std::nullopt, member(0, untaxed),
         "SalesTaxTotal 0.00, Tax1Total 0.00, Tax2Total 0.00"},
        {"UK Bolt's kept rate 0: Cable's 1.09 alone", 1, "Invoice", std::nullopt, member(0, untaxed),
         "SalesTaxTotal 0.00, Tax1Total 1.09, Tax2Total 0.00"},
        {"CA Cable's second part 0: 12% of 21.80 all first", 2, "Invoice", std::nullopt,
         member(1, [](GroupParts::Part& p) { p.rate2 = 0; }), "SalesTaxTotal 0.00, Tax1Total 3.12, Tax2Total 0.00"},
        {"US Bolts kept at 16.00", 0, "Invoice", std::nullopt, member(0, dearer),
         "SalesTaxTotal 1.16, Tax1Total 0.00, Tax2Total 0.00"},
        {"AU Bolts kept at 11.00", 3, "Invoice", std::nullopt, member(0, dearer),
         "SalesTaxTotal 0.00, Tax1Total 1.10, Tax2Total 0.00"},
        {"CA second total worked beside a given GST", 2, "Invoice", Money::fromUnits(16000), total(u"Tax2Total", 154),
         "SalesTaxTotal 0.00, Tax2Total 1.53"},
        {"UK bill including tax, Bolt's kept rate 0: 0.60 in Cable's 12.60", 1, "Bill", std::nullopt, member(0, untaxed),
         "Tax1Total 0.60, Tax2Total 0.00"},
        // A member that bore tax kept at another code than its line's, at the same rate, in each
        // edition alike: the totals agree, the code does not.
        {"UK Bolts kept at ES under S", 1, "Invoice", std::nullopt, recoded(0, "ES"), nullptr, "S",
         "its tax code S is not the ES its member \"Bolt\" was taxed at"},
        {"CA Cable kept at HA under H", 2, "Invoice", std::nullopt, recoded(1, "HA"), nullptr, "H",
         "its tax code H is not the HA its member \"Cable\" was taxed at"},
        {"AU Bolts kept at NCG under GST", 3, "Invoice", std::nullopt, recoded(0, "NCG"), nullptr, "GST",
         "its tax code GST is not the NCG its member \"Bolt\" was taxed at"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        start(kEditions[row.edition].country, kEditions[row.edition].codes);
        const TxnKindDef& def = *txnKind(QString::fromLatin1(row.kind));
        const RecordPtr r = saveKits(def, u"D1"_qs, kEditions[row.edition].kits, QString::fromLatin1(row.lineCode),
                                     !isSale(def), row.givenTax1);
        ASSERT_NE(r, nullptr);
        expectBooksAddUp();
        damage(*r, row.damage);
        QStringList problems;
        EXPECT_EQ(checkExit(&problems), 1);
        const QString all = problems.join(u'\n');
        if (row.says) {
            EXPECT_EQ(problems, QStringList{u"%1 \"D1\" (%2) ItemLines 1: "_qs.arg(def.kind, r->TxnID())
                                            + QString::fromLatin1(row.says)});
            continue;
        }
        EXPECT_TRUE(all.contains(u"%1 \"D1\" (%2): its tax ("_qs.arg(def.kind, r->TxnID()))) << all.toStdString();
        EXPECT_TRUE(all.contains(u"is not what its lines give at their rates (%1)"_qs.arg(QString::fromLatin1(row.again))))
            << all.toStdString();
    }
}

} // namespace hvn::objlib::test
