// Every transaction kind the writers use: saved, found by TxnID, by reference and by party,
// shown by the listing and deleted, read back from the company file each time.
#include "CompanyFixture.h"
#include "objlib/Listing.h"
#include "support/QStringPrint.h"
#include <functional>

namespace hvn::objlib::test {

namespace {

using core::Money;

Money kindMoney(double d)
{
    return Money::fromDouble(d);
}

// One row of the table that drives the save and delete test. The kind string selects the manager,
// fill builds the record, and the other fields say what the queries and the listing must then
// show. Use "" for a text that does not apply, never a null pointer, because the test reads the
// first character of lineList.
struct KindCase {
    const char* kind;
    const char* party;                                 // the party QueryByEntity finds it by, or empty
    std::function<void(Record&, const QString&)> fill; // one valid record; a bill to pay
    const char* lineList;                              // the line list the listing shows, or empty
    // Lines expected over all of the record's line lists together, not just the one lineList
    // names. A check with one expense line and one item line has 2.
    int lines;
};

// Sets no amount, only quantity and rate, so a case that needs a definite line total has to choose
// the two with that in mind.
void itemLine(Record& r, const char* item, double qty, double rate)
{
    Line& l = r.ItemLines().Add();
    l.set(u"ItemName", QString::fromLatin1(item));
    l.set(u"Quantity", qty);
    l.set(u"Rate", rate);
}

void expenseLine(Record& r, double amount)
{
    Line& l = r.ExpenseLines().Add();
    l.set(u"AccountName", QStringLiteral("Payroll Expenses"));
    l.set(u"Amount", kindMoney(amount));
}

// Built once, on the first call, and shared afterwards. No fill sets the reference number, because
// the test does that beforehand through the kind's own member name.
const std::vector<KindCase>& cases()
{
    static const std::vector<KindCase> c = {
        {"Check", "Acme", [](Record& r, const QString&) {
             r.set(u"BankAccountName", QStringLiteral("Checking"));
             r.set(u"PayeeName", QStringLiteral("Acme"));
             r.Address().set(u"Line1", QStringLiteral("1 Main St"));
             // This case fills two different lists, so the test's count has to add them up. The
             // listing is only checked for the name of the first.
             expenseLine(r, 40);
             itemLine(r, "Widget", 2, 5);
         }, "ExpenseLines", 2},
        {"CreditCardCharge", "Acme", [](Record& r, const QString&) {
             r.set(u"CreditCardAccountName", QStringLiteral("Visa"));
             r.set(u"PayeeName", QStringLiteral("Acme"));
             expenseLine(r, 12.34);
         }, "ExpenseLines", 1},
        {"CreditCardCredit", "Acme", [](Record& r, const QString&) {
             r.set(u"CreditCardAccountName", QStringLiteral("Visa"));
             r.set(u"PayeeName", QStringLiteral("Acme"));
             itemLine(r, "Widget", 1, 3);
         }, "ItemLines", 1},
        {"VendorCredit", "Acme", [](Record& r, const QString&) {
             r.set(u"VendorName", QStringLiteral("Acme"));
             expenseLine(r, 7);
         }, "ExpenseLines", 1},
        {"Bill", "Acme", [](Record& r, const QString&) {
             r.set(u"VendorName", QStringLiteral("Acme"));
             itemLine(r, "Widget", 3, 4);
         }, "ItemLines", 1},
        {"ItemReceipt", "Acme", [](Record& r, const QString&) {
             r.set(u"VendorName", QStringLiteral("Acme"));
             itemLine(r, "Part", 5, 2);
         }, "ItemLines", 1},
        {"PurchaseOrder", "Acme", [](Record& r, const QString&) {
             r.set(u"VendorName", QStringLiteral("Acme"));
             r.set(u"ShipToEntityName", QStringLiteral("Baker"));
             r.set(u"VendorMsg", QStringLiteral("Rush"));
             r.set(u"IsToBePrinted", true);
             r.Address().set(u"City", QStringLiteral("Leeds"));
             itemLine(r, "Part", 10, 2);
         }, "ItemLines", 1},
        {"Deposit", "", [](Record& r, const QString&) {
             r.set(u"DepositToAccountName", QStringLiteral("Checking"));
             // The customer stands on the line and not on the deposit itself. The party is
             // therefore empty and the search by party is skipped for this kind.
             Line& l = r.DepositLines().Add();
             l.set(u"EntityName", QStringLiteral("Baker"));
             l.set(u"FromAccountName", QStringLiteral("Sales"));
             l.set(u"Amount", kindMoney(99.5));
         }, "DepositLines", 1},
        {"JournalEntry", "", [](Record& r, const QString&) {
             // Both lines carry 50 with opposite flags, so the entry balances. Baker is named on a
             // line only, which again leaves the party empty.
             r.JournalLines().AddJournalLine(QStringLiteral("Checking"), kindMoney(50), true);
             r.JournalLines().AddJournalLine(QStringLiteral("Sales"), kindMoney(50), false,
                                             QStringLiteral("Baker"));
         }, "JournalLines", 2},
        {"TimeTracking", "Eve", [](Record& r, const QString&) {
             r.set(u"EntityName", QStringLiteral("Eve"));
             r.set(u"CustomerName", QStringLiteral("Baker"));
             r.set(u"ServiceItemName", QStringLiteral("Widget"));
             r.set(u"PayrollItemName", QStringLiteral("Hourly"));
             r.set(u"DurationHours", 2);
             r.set(u"DurationMinutes", 30);
             r.set(u"BillableStatus", true);
         }, "", 0},
        {"InventoryAdjustment", "Baker", [](Record& r, const QString&) {
             r.set(u"AccountName", QStringLiteral("Cost of Goods Sold"));
             r.set(u"CustomerName", QStringLiteral("Baker"));
             // AddAdjustmentLine returns the new line, so the quantity can be set on it directly.
             // Part is the one item SetUp creates through AddInventory.
             r.AdjustmentLines().AddAdjustmentLine(QStringLiteral("Part")).set(u"QuantityDifference", 4.0);
         }, "AdjustmentLines", 1},
        {"StatementCharge", "Baker", [](Record& r, const QString&) {
             r.set(u"CustomerName", QStringLiteral("Baker"));
             r.set(u"ItemName", QStringLiteral("Widget"));
             r.set(u"Quantity", 2.0);
         }, "", 0},
        {"ReceivePayment", "Baker", [](Record& r, const QString&) {
             r.set(u"CustomerName", QStringLiteral("Baker"));
             r.set(u"TotalAmount", kindMoney(20));
             // No AppliedTo line is added and automatic applying is off, in keeping with the 0
             // lines expected below.
             r.set(u"IsAutoApply", false);
         }, "", 0},
        {"BillPayment", "Acme", [](Record& r, const QString& bill) {
             r.set(u"PayeeName", QStringLiteral("Acme"));
             r.set(u"PaymentKind", 1);
             r.set(u"BankAccountName", QStringLiteral("Checking"));
             r.set(u"TotalAmount", kindMoney(5));
             // The only case that uses the second argument of fill. It pays 5 of the 30 on the
             // bill saved in SetUp, and the applied amount equals TotalAmount.
             r.AppliedTo().AddAppliedTo(bill, kindMoney(5));
         }, "AppliedTo", 1},
    };
    return c;
}

} // namespace

// Prepares the names the cases refer to: customer Baker, vendor Acme, employee Eve, the items
// Widget and Part, the card account Visa and the wage item Hourly. A case that names something new
// needs it added here as well.
class TxnKinds : public CompanyFixture {
protected:
    void SetUp() override
    {
        // Has to come first, since everything below goes through app, which this class does not
        // set up itself.
        CompanyFixture::SetUp();
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Vendors(), QStringLiteral("Acme"));
        addList(app->Employees(), QStringLiteral("Eve"));
        addItem(QStringLiteral("Widget"), 12.5);
        // Part has a cost of 1.75 and a sales price of 3. The two must stay different, or the test
        // of purchase rates could not tell which one a line took.
        RecordPtr part = app->Items().AddInventory(QStringLiteral("Part"), QStringLiteral("Sales"),
                                                   QStringLiteral("Cost of Goods Sold"), QStringLiteral("Inventory Asset"),
                                                   {}, 1.75, {}, 3, {}, 0, {});
        // A failed ASSERT in SetUp keeps the test body from running, so the tests can rely on all
        // of these records being on file.
        ASSERT_TRUE(app->Items().Save(part)) << app->Items().Errors().messages().join(u';').toStdString();
        RecordPtr visa = app->Accounts().Add(CreditCard, QStringLiteral("Visa"), {});
        ASSERT_TRUE(app->Accounts().Save(visa));
        RecordPtr wage = app->PayrollWageItems().Add(QStringLiteral("Hourly"), QStringLiteral("Payroll Expenses"), 1);
        ASSERT_TRUE(app->PayrollWageItems().Save(wage))
            << app->PayrollWageItems().Errors().messages().join(u';').toStdString();
        // An open bill of 30 from Acme for the BillPayment case. It also means that a search of
        // the bills by Acme finds something before the Bill case has saved its own.
        RecordPtr bill = app->Bills().New();
        bill->set(u"VendorName", QStringLiteral("Acme"));
        bill->set(u"RefNumber", QStringLiteral("B-1"));
        expenseLine(*bill, 30);
        ASSERT_TRUE(app->Bills().Save(bill)) << app->Bills().Errors().messages().join(u';').toStdString();
        billId = bill->TxnID();
    }

    // TxnID of the bill saved in SetUp, taken after the save and handed to every fill.
    QString billId;
};

// Takes each kind through its whole life in one company file. Every pass deletes the record it
// saved, so the passes do not build on each other. A failed ASSERT ends the test and leaves the
// remaining kinds untried, while a failed EXPECT lets the pass go on.
TEST_F(TxnKinds, EveryKindSavesFindsQueriesListsAndDeletes)
{
    for (const KindCase& c : cases()) {
        SCOPED_TRACE(c.kind);
        TxnManager* m = app->txnManager(QString::fromLatin1(c.kind));
        ASSERT_NE(m, nullptr);
        // Compares addresses: the application and its session's company must hand out the very
        // same manager object, not two of the same kind.
        EXPECT_EQ(m, app->Session().Company().txnManager(QString::fromLatin1(c.kind)));
        // Upper case on purpose of the check: a record saved for "Acme" must be found by "ACME",
        // so the search by party has to ignore case.
        const QString party = QString::fromLatin1(c.party).toUpper();
        // Clears first so that Count reflects this query alone, and leaves its results in the
        // manager, which is why the code clears again afterwards. It uses EXPECT because ASSERT
        // returns without a value and would not compile in a lambda that returns a count.
        const auto byParty = [&] {
            m->Clear();
            EXPECT_TRUE(m->QueryByEntity(party));
            return m->Count();
        };
        // The count is compared with this starting value rather than with 1, because SetUp has
        // already saved a bill for Acme.
        const int before = party.isEmpty() ? 0 : byParty();
        m->Clear();
        RecordPtr rec = m->New();
        const QString ref = QStringLiteral("K-%1").arg(QString::fromLatin1(c.kind));
        // The member that holds the reference differs between kinds, so its name comes from the
        // kind's definition. For a check the value is "K-Check".
        rec->set(m->def().refMember, ref);
        c.fill(*rec, billId);
        ASSERT_TRUE(m->Save(rec)) << m->Errors().messages().join(u';').toStdString();
        ASSERT_FALSE(rec->TxnID().isEmpty());

        RecordPtr back = m->GetByTxnID(rec->TxnID());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->text(m->def().refMember), ref);
        int lines = 0;
        // Adds up every list the record has, so a line that landed in a wrong extra list shows
        // too. For the check this is 1 expense line plus 1 item line, 2 in all.
        for (const auto& [name, list] : back->lineLists())
            lines += list.Count();
        EXPECT_EQ(lines, c.lines);

        m->Clear();
        // The same reference is passed for both arguments, and exactly the one new record must
        // come back.
        ASSERT_TRUE(m->Query(ref, ref));
        ASSERT_EQ(m->Count(), 1);
        // Items are numbered from 1. This has to be checked before byParty runs, since that
        // replaces the manager's results.
        EXPECT_EQ(m->Item(1)->TxnID(), rec->TxnID());
        if (!party.isEmpty()) {
            EXPECT_EQ(byParty(), before + 1);
        }

        QString csv, error;
        ASSERT_TRUE(listingCsv(*app->companyFile(), QString::fromLatin1(c.kind), &csv, &error));
        // The reference appears once for each line, and a record without lines still gets one row:
        // 2 for the check, max(0, 1) = 1 for the statement charge.
        EXPECT_EQ(csv.count(ref), std::max(c.lines, 1)) << csv.toStdString();
        // True when the text is not empty; kinds without lines have no list name to look for.
        if (*c.lineList) {
            EXPECT_TRUE(csv.contains(QString::fromLatin1(c.lineList))) << csv.toStdString();
        }

        ASSERT_TRUE(m->Delete(rec->TxnID()));
        EXPECT_EQ(m->GetByTxnID(rec->TxnID()), nullptr);
        m->Clear();
        // A query that finds nothing still succeeds; only the count tells that the record is gone.
        ASSERT_TRUE(m->Query(ref, ref));
        EXPECT_EQ(m->Count(), 0);
    }
}

TEST_F(TxnKinds, EveryKindHasAManagerGetterOfItsOwnAndTheListingNamesIt)
{
    // Names the same kinds as the table in cases(), so a kind added to one belongs in the other
    // too. Storing the addresses as TxnManager pointers lets one loop check getters of different
    // types.
    const std::vector<std::pair<const char*, TxnManager*>> getters = {
        {"Check", &app->Checks()},
        {"CreditCardCharge", &app->CreditCardCharges()},
        {"CreditCardCredit", &app->CreditCardCredits()},
        {"VendorCredit", &app->VendorCredits()},
        {"Deposit", &app->Deposits()},
        {"TimeTracking", &app->TimeTrackings()},
        {"InventoryAdjustment", &app->InventoryAdjustments()},
        {"ItemReceipt", &app->ItemReceipts()},
        {"JournalEntry", &app->JournalEntries()},
        {"ReceivePayment", &app->ReceivePayments()},
        {"BillPayment", &app->BillPayments()},
        {"StatementCharge", &app->StatementCharges()},
        {"Bill", &app->Bills()},
        {"PurchaseOrder", &app->PurchaseOrders()},
    };
    const QString kinds = kindsCsv(*app->companyFile());
    for (const auto& [kind, manager] : getters) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(manager->def().kind, QString::fromLatin1(kind));
        // The newline and the comma pin the match to the whole first field of a row. Without them
        // "Bill" would also be satisfied by the row of "BillPayment".
        EXPECT_TRUE(kinds.contains(QLatin1Char('\n') + QString::fromLatin1(kind) + QLatin1Char(','))) << kinds.toStdString();
    }
    for (const char* list : {"PriceLevel", "OtherName", "UnitOfMeasureSet"})
        EXPECT_TRUE(kinds.contains(QLatin1Char('\n') + QString::fromLatin1(list) + QLatin1Char(','))) << list;
}

TEST_F(TxnKinds, PriceLevelsListOneRowPerItem)
{
    addItem(QStringLiteral("Gadget"), 4);
    RecordPtr level = app->PriceLevels().Add(QStringLiteral("Trade"));
    level->PriceLevelItems().AddPriceLevelItem(QStringLiteral("Widget"), 10);
    // Added after Widget although it sorts before it, so the row checks below tell the order of
    // adding from alphabetical order.
    level->PriceLevelItems().AddPriceLevelItem(QStringLiteral("Gadget"), 3);
    ASSERT_TRUE(app->PriceLevels().Save(level)) << app->PriceLevels().Errors().messages().join(u';').toStdString();
    QString csv, error;
    ASSERT_TRUE(listingCsv(*app->companyFile(), QStringLiteral("PriceLevels"), &csv, &error));
    // Trimming removes the final line break, which would otherwise yield an empty extra row and
    // spoil the count.
    const QStringList rows = csv.trimmed().split(QLatin1Char('\n'));
    // One heading row and two item rows. It must be an ASSERT, because the next lines index into
    // the list.
    ASSERT_EQ(rows.size(), 3) << csv.toStdString();
    EXPECT_TRUE(rows[1].contains(u"Widget"));
    EXPECT_TRUE(rows[2].contains(u"Gadget"));
}

} // namespace hvn::objlib::test

namespace hvn::objlib::test {

// Leaves Rate unset on every line, so the rate read back after saving is the one filled in from
// the item: its price on an invoice, its cost on the purchase kinds.
TEST_F(TxnKinds, LinesKnowTheirItemAndPurchasesTakeTheItemsCost)
{
    struct Case {
        const char* kind;
        const char* party;
        double rate; // Part: sales price 3, cost 1.75
    };
    const std::vector<Case> cases = {
        {"Invoice", "Baker", 3},
        {"Bill", "Acme", 1.75},
        {"PurchaseOrder", "Acme", 1.75},
        {"Check", "Acme", 1.75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        m.Clear();
        RecordPtr r = m.New();
        // The party's member also varies by kind, such as VendorName on a bill and PayeeName on a
        // check, so it is taken from the definition.
        r->set(m.def().entityMember, QString::fromLatin1(c.party));
        if (m.def().kind == u"Check")
            r->set(u"BankAccountName", QStringLiteral("Checking"));
        Line& l = r->ItemLines().Add();
        // Written in lower case to show that the item is found regardless of case; ItemInfo must
        // still report the name as "Part".
        l.set(u"ItemName", QStringLiteral("part"));
        l.set(u"Quantity", 2.0);
        // Asked before the save, so the line has to resolve its item while the record is still
        // unsaved.
        const auto info = l.ItemInfo();
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->ItemType, qint64(InventoryItem));
        EXPECT_EQ(info->FullName, QStringLiteral("Part"));
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();
        // Plain equality is fine here, as 3 and 1.75 are both exact in binary floating point.
        EXPECT_EQ(m.GetByTxnID(r->TxnID())->ItemLines().Item(1)->number(u"Rate"), c.rate);
    }
    Line& none = app->Invoices().New()->ItemLines().Add();
    none.set(u"ItemName", QStringLiteral("Nothing Such"));
    EXPECT_FALSE(none.ItemInfo().has_value());
}

} // namespace hvn::objlib::test

namespace hvn::objlib::test {

namespace {

// Every member of every kind's shapes, its lines' and its sub-objects', is found at its own
// place, as a name of its own and as part of a longer text; names it lacks are found nowhere,
// however near theirs.
TEST(ShapeMembers, EveryMemberIsFoundAtItsPlaceAndNoOtherNameIs)
{
    std::vector<const ShapeDef*> shapes;
    // The loops must bind by reference: the addresses kept in shapes point into the kind tables,
    // and a copied element would be gone after its pass.
    for (const TxnKindDef& k : txnKinds()) {
        shapes.push_back(&k.shape);
        for (const LineListDef& l : k.lines)
            if (l.shape)
                shapes.push_back(l.shape);
        for (const SubDef& s : k.subs)
            if (s.shape)
                shapes.push_back(s.shape);
    }
    for (const ListKindDef& k : listKinds())
        shapes.push_back(&k.shape);
    for (const ShapeDef* shape : shapes) {
        SCOPED_TRACE(shape->name().toStdString());
        for (int i = 0; i < shape->size(); ++i) {
            const QString& name = shape->at(i).name;
            EXPECT_EQ(shape->indexOf(name), i) << name.toStdString();
            // Puts the name inside a longer text, as in "[RefNumber]", and looks it up through a
            // view of the middle. The view has no terminator after it, so the lookup must go by
            // length. The text needs a variable of its own because the view does not own it.
            const QString longer = u'[' + name + u']';
            EXPECT_EQ(shape->indexOf(QStringView(longer).mid(1, name.size())), i) << name.toStdString();
            // For "Rate" these are "rate", "RATE", "Ratex", "Rat" and " Rate": wrong case, one
            // character too many, one too few, and a leading space.
            for (const QString& near :
                 {name.toLower(), name.toUpper(), name + u'x', name.left(name.size() - 1), u' ' + name}) {
                // A change of case can leave a name as it was, for instance upper-casing one
                // already in capitals, and then it is no near miss.
                if (near == name)
                    continue;
                const int found = shape->indexOf(near);
                // A near miss may happen to be another member's real name, so a hit is accepted if
                // the member at that place is spelled exactly like the text.
                EXPECT_TRUE(found < 0 || shape->at(found).name == near) << near.toStdString();
            }
        }
        EXPECT_EQ(shape->indexOf(u""), -1);
        EXPECT_EQ(shape->indexOf(u"NoSuchMemberAnywhere"), -1);
    }
    EXPECT_EQ(ShapeDef().indexOf(u"RefNumber"), -1);
}

// What a caller changed and what that altered are told apart for every member, in a set of any
// size: the marks of a small set live inside it, a larger one's beside it.
TEST(MemberMarks, ChangedAndAlteredHoldForSetsOfAnySize)
{
    for (const int n : {1, 47, 48, 49, 120}) {
        SCOPED_TRACE(n);
        QStringList names;
        for (int i = 0; i < n; ++i)
            names.append(QStringLiteral("M%1").arg(i));
        // The member names go in as one text separated by spaces: for three members "M0 M1 M2", at
        // places 0 to 2.
        const ShapeDef shape(QStringLiteral("Wide"), names.join(u' '));
        ASSERT_EQ(shape.size(), n);
        // The set is given a pointer to the shape, so the shape is declared first and outlives
        // both the set and its copy.
        MemberSet s(&shape);
        EXPECT_FALSE(s.anyChanged());
        EXPECT_FALSE(s.anyAltered());
        const QString last = names.back();
        ASSERT_TRUE(s.set(last, Value(QStringLiteral("a"))));
        EXPECT_TRUE(s.changed(n - 1));
        EXPECT_TRUE(s.altered(n - 1));
        // Stops short of the last member, the only one set, and does nothing when n is 1.
        for (int i = 0; i + 1 < n; ++i)
            EXPECT_FALSE(s.changed(i) || s.altered(i)) << i;

        MemberSet copy = s; // the marks go with the set
        // Drops both kinds of mark but keeps the value, and must not reach the copy taken just
        // before, whose marks have to be its own.
        s.clearChanged();
        EXPECT_FALSE(s.anyChanged() || s.anyAltered());
        EXPECT_TRUE(copy.changed(n - 1) && copy.altered(n - 1));
        EXPECT_EQ(s.text(last), QStringLiteral("a"));

        // The value it holds again: changed, not altered; an unset of a set member alters it.
        ASSERT_TRUE(s.set(last, Value(QStringLiteral("a"))));
        EXPECT_TRUE(s.changed(n - 1));
        EXPECT_FALSE(s.altered(n - 1));
        s.unset(names.front());
        EXPECT_TRUE(s.changed(0));
        // With several members, the first was never set, so unsetting it counts as changed but
        // alters nothing. With n = 1 the first is also the last and holds "a", so removing it is a
        // real alteration.
        EXPECT_EQ(s.altered(0), n == 1);
    }
}

} // namespace

} // namespace hvn::objlib::test
