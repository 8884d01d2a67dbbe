// Inventory kept as the package keeps it: by date, then in the order saved, keyed by the item's
// record, for every line that moves stock. Each step's figures are read back from the saved file
// against figures worked out by hand, and `companyfile check` runs after each one; the check is
// shown to find each fault on a file damaged on purpose; files of an earlier form are brought up
// to date once, whoever opens them and whenever one is killed.
#include "CompanyFixture.h"
#include "objlib/CompanyFile.h"
#include "objlib/store/TestHooks.h"
#include "objlib/store/TxnCache.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "support/QStringPrint.h"
#include <QFile>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace hvn::objlib::test {

namespace {

struct Figures {
    double quantity = 0;
    double average = 0; // 0 when none is shown
    QString value;
};

// Opens the saved file through a second AppObject, so the figures come from what was written and
// not from what the test's own `app` holds in memory. A failure to open, or an item not found,
// comes back as a quantity of -999 with the reason in `value`, so the caller's comparison fails
// and shows why.
Figures onHand(const QString& path, const QString& item)
{
    AppObject other;
    if (!other.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path, 0))
        return {-999, 0, u"cannot open"_qs};
    const RecordPtr r = other.Items().Find(item);
    if (!r)
        return {-999, 0, u"not found"_qs};
    // AverageCost may be unset, and is then read as 0; the steps that end at zero or below zero on
    // hand expect that 0.
    return {r->number(u"QuantityOnHand"), r->isSet(u"AverageCost") ? r->number(u"AverageCost") : 0.0,
            r->money(u"TotalValue").toString(2)};
}

// The members are filled by position, so their order matters: {item, quantity, rate, unit, serial,
// taxCode}. A `{}` skips one, as in `{Widget, 10, 12, {}, {}, S}`. An empty unit, serial or tax
// code is never set on the line, which is how a test leaves the code to come from the item.
struct LineSpec {
    QString item{};
    double quantity = 1;
    double rate = 0;
    QString unit{};
    QString serial{};
    QString taxCode{};
};

// A fixed date, so that no result depends on the day the tests run; day(n) counts from it and
// day(0) is the date itself.
const QDate kDay(2026, 3, 1);

QDate day(int n)
{
    return kDay.addDays(n);
}

} // namespace

class StockByDate : public CompanyFixture {
protected:
    // Does nothing on purpose: the tests call start() with their own facts, and those that walk a
    // table call it again for each row.
    void SetUp() override {}

    // Must come before part(), group(), txn() or adjust(), since it opens the file behind `app`.
    // The customer and the vendor added here are the two parties that txn() writes on its
    // transactions, so their names must match those used there.
    void start(const CompanyFileFacts& facts)
    {
        open(facts);
        addList(app->Customers(), u"Baker"_qs);
        addList(app->Vendors(), u"Acme"_qs);
    }

    // `cost` is the item's purchase cost, which prices stock only where no purchase has, as when
    // an item never bought is sold. A failed ASSERT leaves this helper alone and not the test that
    // called it, though the failure is still recorded.
    void part(const QString& name, double cost, const QString& unitSet = {})
    {
        RecordPtr r = app->Items().AddInventory(name, u"Sales"_qs, u"Cost of Goods Sold"_qs, u"Inventory Asset"_qs, {}, cost,
                                                {}, 10, {}, 0, {});
        if (!unitSet.isEmpty())
            r->set(u"UnitOfMeasureSetName", unitSet);
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    // The parts named as members are saved by the callers beforehand. AddComponent takes the
    // quantity first, the reverse of the pairs passed in.
    void group(const QString& name, const std::vector<std::pair<QString, double>>& members)
    {
        RecordPtr r = app->Items().AddGroup(name, {});
        for (const auto& [item, quantity] : members)
            r->ComponentLines().AddComponent(quantity, item);
        ASSERT_TRUE(app->Items().Save(r)) << app->Items().Errors().messages().join(u';').toStdString();
    }

    // A transaction of the kind dated `date`; its TxnID, or empty with the refusal in `last`.
    QString txn(const char* kind, const QString& ref, const QDate& date, const std::vector<LineSpec>& lines,
                bool taxIncluded = false, const QString& replacing = {})
    {
        // The kind's own definition names its party and reference members, so the same code writes
        // sales, purchases and orders.
        TxnManager& m = *app->txnManager(QString::fromLatin1(kind));
        m.Clear();
        RecordPtr r = m.New();
        // A kind whose party is a customer gets Baker, and the others get the vendor Acme.
        const QString party = m.def().entityMember == u"CustomerName" ? u"Baker"_qs : u"Acme"_qs;
        r->set(m.def().entityMember, party);
        r->set(m.def().refMember, ref);
        r->set(u"TxnDate", date);
        if (taxIncluded)
            r->set(u"AmountIncludesVAT", true);
        for (const LineSpec& spec : lines) {
            Line& l = r->ItemLines().Add();
            l.set(u"ItemName", spec.item);
            l.set(u"Quantity", spec.quantity);
            l.set(u"Rate", spec.rate);
            if (!spec.unit.isEmpty())
                l.set(u"UnitOfMeasure", spec.unit);
            if (!spec.serial.isEmpty())
                l.set(u"SerialNumber", spec.serial);
            if (!spec.taxCode.isEmpty())
                l.set(u"TaxCodeName", spec.taxCode);
        }
        // With `replacing` given, the new record takes the place of that stored transaction
        // instead of being added beside it. The caller must keep the TxnID returned, as the next
        // replacement or deletion goes by it.
        const bool ok = replacing.isEmpty() ? m.Save(r) : m.Replace(r, {replacing});
        last = ok ? QString() : m.Errors().messages().join(u';');
        return ok ? r->TxnID() : QString();
    }

    // `members` decides what sort of adjustment it is: NewQuantity is a count, whose difference
    // depends on what was on hand at that date, while QuantityDifference is the move itself.
    // Whether it was saved is told by `last` and not by the TxnID returned.
    QString adjust(const QString& ref, const QDate& date, const QString& item,
                   const std::vector<std::pair<const char16_t*, Value>>& members)
    {
        TxnManager& m = app->InventoryAdjustments();
        m.Clear();
        RecordPtr r = m.New(u"Cost of Goods Sold"_qs);
        r->set(u"RefNumber", ref);
        r->set(u"TxnDate", date);
        Line& l = r->AdjustmentLines().Add();
        l.set(u"ItemName", item);
        for (const auto& [member, value] : members)
            l.set(member, value);
        last = m.Save(r) ? QString() : m.Errors().messages().join(u';');
        return r->TxnID();
    }

    // What the stored line moved, as its record reads back.
    QString movedBy(TxnManager& m, const QString& id, int line = 1)
    {
        // Fetched again by its TxnID, so a re-costing done by a later save shows up here.
        const RecordPtr r = m.GetByTxnID(id);
        if (!r)
            return u"not found"_qs;
        const Line& l = *r->ItemLines().Item(line);
        // Gives quantity, a slash and value, both signed: a sale of 4 that cost 24.00 reads
        // "-4/-24.00".
        return QStringLiteral("%1/%2").arg(l.number(u"QuantityDifference")).arg(l.money(u"ValueDifference").toString(2));
    }

    // TxnIDs kept from one step to a later one, which replaces, deletes or reads the transaction
    // again. They cannot be locals of a step, since each step is a lambda of its own.
    std::map<QString, QString> ids;
    // The refusal from the latest txn() or adjust(), empty when it was saved. Each call overwrites
    // it.
    QString last;
};

// Each scenario a file of its own; each step's figures of one item worked out by hand.
TEST_F(StockByDate, EveryStepGivesTheFiguresOfItsItemInDateOrder)
{
    // One action and the figures expected of one item after it. A step whose `run` does nothing
    // looks at a second item after the action before it, as with the gadget of a kit just sold.
    struct Step {
        const char* what;
        std::function<void()> run;
        const char* item;
        double quantity;
        double average;
        const char* value;
        const char* refusal = ""; // a part of the refusal the step must meet
    };
    // `facts` shapes the company file, `seed` adds the items and the opening purchases, and
    // `steps` then run in order on that one file, so each step's figures build on those before it.
    struct Scenario {
        const char* what;
        CompanyFileFacts facts;
        std::function<void()> seed;
        std::vector<Step> steps;
    };
    CompanyFileFacts uom;
    uom.prefs.UnitOfMeasureOn = true;
    CompanyFileFacts serials;
    // Serials are switched on for both directions, because the steps receive a number on a bill
    // and use one on an invoice.
    serials.prefs.SerialLotOnSales = serials.prefs.SerialLotOnPurchases = true;
    serials.prefs.SerialOrLotTracking = u"SerialNumber"_qs;
    CompanyFileFacts uk;
    uk.Country = u"UK"_qs;
    const std::vector<Scenario> scenarios{
        {"a name beyond ASCII, typed in other capitals",
         {},
         [&] { part(u"Crème Brûlée Kit"_qs, 2); },
         {
             {"bill of 10 at 2",
              [&] {
        txn("Bill", u"B1"_qs, day(1), {{u"Crème Brûlée Kit"_qs, 10, 2}});
              },
              "Crème Brûlée Kit", 10, 2, "20.00"},
             {"invoice of 2 typed in capitals, later",
              [&] {
        // The accented name in capitals has to reach the same stock: 10 less 2 leaves 8 at 2, or
        // 16.00. Keyed by the text as typed, the sale would not lower this item's figures.
        txn("Invoice", u"I1"_qs, day(3), {{u"CRÈME BRÛLÉE KIT"_qs, 2, 9}});
              },
              "Crème Brûlée Kit", 8, 2, "16.00"},
         {"backdated count to 4 before the invoice",
          [&] {
        // Counted on day 2, between the bill and the invoice, when 10 were on hand, so it moves
        // -6; the invoice of day 3 then takes 2 and leaves 2 at 2, or 4.00. Worked from the 8 on
        // hand at the time of saving, it would move -4 and leave 4.
        adjust(u"A1"_qs, day(2), u"Crème Brûlée Kit"_qs, {{u"NewQuantity", 4.0}});
          },
          "Crème Brûlée Kit", 2, 2, "4.00"},
        }},
        {"a group stands for its members",
         {},
         [&] {
        part(u"Widget"_qs, 2);
        part(u"Gadget"_qs, 5);
        group(u"Kit"_qs, {{u"Widget"_qs, 2}, {u"Gadget"_qs, 1}});
        txn("Bill", u"B0"_qs, day(1), {{u"Widget"_qs, 10, 3}, {u"Gadget"_qs, 10, 6}});
         },
         {
             {"invoice of one kit",
              [&] {
        // One kit takes 2 widgets and 1 gadget, each at its own average: 10 - 2 = 8 widgets at 3
        // is 24.00, and 10 - 1 = 9 gadgets at 6 is 54.00. The rate of 40 plays no part in the
        // cost.
        txn("Invoice", u"I1"_qs, day(2), {{u"Kit"_qs, 1, 40}});
              },
              "Widget", 8, 3, "24.00"},
             {"its gadget", [] {}, "Gadget", 9, 6, "54.00"},
             {"sales receipt of two kits",
              [&] {
        txn("SalesReceipt", u"S1"_qs, day(3), {{u"Kit"_qs, 2, 40}});
              },
              "Widget", 4, 3, "12.00"},
         {"credit memo returns one kit",
          [&] {
        // The two receipts left 10 - 1 - 2 = 7 gadgets; the one returned comes back at the average
        // of 6, making 8 worth 48.00.
        txn("CreditMemo", u"C1"_qs, day(4), {{u"Kit"_qs, 1, 40}});
          },
          "Gadget", 8, 6, "48.00"},
        {"bill of one kit at the members' own costs",
         [&] {
        // A kit bought brings its members in at their purchase costs. Widgets stood at 6 worth
        // 18.00, and 2 at 2 make 8 worth 22.00, or 2.75 each. Gadgets go from 8 worth 48.00 to 9
        // worth 53.00.
        txn("Bill", u"B1"_qs, day(5), {{u"Kit"_qs, 1, 9}});
         },
         "Widget", 8, 2.75, "22.00"},
        {"and the gadget at 5", [] {}, "Gadget", 9, 5.88889, "53.00"},
        }},
        {"units count in the base unit",
         uom,
         [&] {
        part(u"Bolt"_qs, 1, u"Count"_qs);
        group(u"Kit"_qs, {{u"Bolt"_qs, 2}});
         },
         {
             {"bill of one dozen at 12",
              [&] {
        // The quantity is multiplied up and the rate divided down: 1 dozen at 12 is 12 bolts at 1.
        txn("Bill", u"B1"_qs, day(1), {{u"Bolt"_qs, 1, 12, u"Dozen"_qs}});
              },
              "Bolt", 12, 1, "12.00"},
             {"invoice of 6 each",
              [&] {
        txn("Invoice", u"I1"_qs, day(2), {{u"Bolt"_qs, 6, 3, u"Each"_qs}});
              },
              "Bolt", 6, 1, "6.00"},
         {"a unit of another set is refused",
          [&] {
        // The bolt has the unit set Count, which has no Pound. The figures expected are those of
        // the step before, so a refusal must leave the stock as it was.
        txn("Invoice", u"I2"_qs, day(3), {{u"Bolt"_qs, 1, 3, u"Pound"_qs}});
          },
          "Bolt", 6, 1, "6.00", "the unit of measure \"Pound\" is not in the unit set of the item \"Bolt\""},
        // A group has no unit set: a unit of its members' set is refused on it all the same,
        // on a kind that moves no stock too.
        {"a unit on a group line of a sale is refused",
         [&] {
        txn("Invoice", u"I3"_qs, day(4), {{u"Kit"_qs, 1, 20, u"Dozen"_qs}});
         },
         "Bolt", 6, 1, "6.00",
         "Invoice \"I3\" line 1: the group \"Kit\" has no unit set, so it takes no unit of measure (\"Dozen\")"},
        {"and of a purchase",
         [&] {
        txn("Bill", u"B2"_qs, day(5), {{u"Kit"_qs, 1, 20, u"Case"_qs}});
         },
         "Bolt", 6, 1, "6.00",
         "Bill \"B2\" line 1: the group \"Kit\" has no unit set, so it takes no unit of measure (\"Case\")"},
        {"and of a sales order",
         [&] {
        txn("SalesOrder", u"O1"_qs, day(5), {{u"Kit"_qs, 1, 20, u"Each"_qs}});
         },
         "Bolt", 6, 1, "6.00", "the group \"Kit\" has no unit set, so it takes no unit of measure (\"Each\")"},
        {"the kit without a unit is sold",
         [&] {
        // Shows that the unit was the cause of the refusals above: the same kit without one sells,
        // taking 2 bolts from 6.
        txn("Invoice", u"I4"_qs, day(6), {{u"Kit"_qs, 1, 20}});
         },
         "Bolt", 4, 1, "4.00"},
        }},
        {"a purchase replaced before a sale re-costs the sale",
         {},
         [&] { part(u"Widget"_qs, 4); },
         {
             {"bill B-1 of 10 at 5",
              [&] {
        ids[u"B1"_qs] = txn("Bill", u"B-1"_qs, day(1), {{u"Widget"_qs, 10, 5}});
              },
              "Widget", 10, 5, "50.00"},
             {"invoice sells 4",
              [&] {
        ids[u"I1"_qs] = txn("Invoice", u"I1"_qs, day(2), {{u"Widget"_qs, 4, 9}});
              },
              "Widget", 6, 5, "30.00"},
         {"B-1 replaced at 6",
          [&] {
        // The sale is dated after the purchase, so its cost follows the new price: 4 at 6 is
        // 24.00, and 60.00 less that leaves 36.00. The new TxnID goes back into `ids`, because the
        // deletion later in this scenario needs it.
        ids[u"B1"_qs] = txn("Bill", u"B-1"_qs, day(1), {{u"Widget"_qs, 10, 6}}, false, ids[u"B1"_qs]);
        EXPECT_EQ(movedBy(app->Invoices(), ids[u"I1"_qs]), u"-4/-24.00"_qs);
          },
          "Widget", 6, 6, "36.00"},
         {"a bill backdated before both",
          [&] {
        // Saved last but dated first: 2 at 9 and 10 at 6 make 12 worth 78.00, or 6.50 each, so the
        // sale of 4 costs 26.00 and leaves 52.00. Once B-1 is deleted only the 2 at 9 come before
        // the sale, which then takes 4 at 9: 18.00 - 36.00 = -18.00.
        txn("Bill", u"B-0"_qs, day(0), {{u"Widget"_qs, 2, 9}});
        EXPECT_EQ(movedBy(app->Invoices(), ids[u"I1"_qs]), u"-4/-26.00"_qs);
          },
          "Widget", 8, 6.5, "52.00"},
        {"B-1 deleted: the sale is priced at what is left", [&] { ASSERT_TRUE(app->Bills().Delete(ids[u"B1"_qs], false)); },
         "Widget", -2, 0, "-18.00"},
        }},
        {"nothing or less than nothing on hand",
         {},
         [&] {
        part(u"Gizmo"_qs, 5);
        part(u"Sprocket"_qs, 5);
         },
         {
             {"bill of 10 at 6",
              [&] {
        txn("Bill", u"B1"_qs, day(1), {{u"Gizmo"_qs, 10, 6}});
              },
              "Gizmo", 10, 6, "60.00"},
             {"all sold",
              [&] {
        txn("Invoice", u"I1"_qs, day(2), {{u"Gizmo"_qs, 10, 9}});
              },
              "Gizmo", 0, 0, "0.00"},
         {"one returned comes back at the last average",
          [&] {
        // Nothing is on hand to take an average from, so the last one, 6, is what the returned
        // unit is valued at.
        txn("CreditMemo", u"C1"_qs, day(3), {{u"Gizmo"_qs, 1, 9}});
          },
          "Gizmo", 1, 6, "6.00"},
        {"three sold, two of them short",
         [&] {
        // The two that are short are costed like the one on hand: 6.00 - 3 × 6.00 = -12.00. No
        // average is shown below zero.
        txn("Invoice", u"I2"_qs, day(4), {{u"Gizmo"_qs, 3, 9}});
         },
         "Gizmo", -2, 0, "-12.00"},
        {"a purchase covering them leaves 0 at 0",
         [&] {
        // 2 at 6.50 is 13.00 against -12.00, and plain addition would leave 1.00 on no stock. Zero
        // on hand must be worth exactly 0.00.
        txn("Bill", u"B2"_qs, day(5), {{u"Gizmo"_qs, 2, 6.5}});
         },
         "Gizmo", 0, 0, "0.00"},
        {"a sale of an item never bought is at its purchase cost",
         [&] {
        // With no purchase to take a cost from, the sale uses the 5 given to part().
        txn("Invoice", u"I3"_qs, day(1), {{u"Sprocket"_qs, 1, 9}});
         },
         "Sprocket", -1, 0, "-5.00"},
        {"a purchase of 3 covers it and values the 2 left at its own cost",
         [&] {
        // Adding 18.00 to -5.00 would give 13.00 for 2 units, or 6.50 each, a price nobody paid.
        // The unit that covers the shortage is set apart, and the 2 left stay at 6, or 12.00.
        txn("Bill", u"B3"_qs, day(2), {{u"Sprocket"_qs, 3, 6}});
         },
         "Sprocket", 2, 6, "12.00"},
        }},
        {"tax included in a purchase line",
         uk,
         [&] { part(u"Widget"_qs, 2); },
         {
             {"bill of 10 at 12 including VAT at 20%",
              [&] {
        // 10 at 12 is 120.00 with 20% tax inside it, so 120 / 1.2 = 100.00 goes into stock.
        txn("Bill", u"B1"_qs, day(1), {{u"Widget"_qs, 10, 12, {}, {}, u"S"_qs}}, true);
              },
              "Widget", 10, 10, "100.00"},
        }},
        {"a serial number stands for one unit",
         serials,
         [&] { part(u"Widget"_qs, 2); },
         {
             {"received",
              [&] {
        txn("Bill", u"B1"_qs, day(1), {{u"Widget"_qs, 1, 3, {}, u"SN-1"_qs}});
              },
              "Widget", 1, 3, "3.00"},
             {"received again while on hand",
              [&] {
        txn("Bill", u"B2"_qs, day(2), {{u"Widget"_qs, 1, 3, {}, u"SN-1"_qs}});
              },
              "Widget", 1, 3, "3.00", "the serial number \"SN-1\" of the item \"Widget\" is on hand already"},
         {"two units under one serial",
          [&] {
        txn("Invoice", u"I1"_qs, day(3), {{u"Widget"_qs, 2, 9, {}, u"SN-2"_qs}});
          },
          "Widget", 1, 3, "3.00", "the serial number \"SN-2\" of the item \"Widget\" stands for one unit, not 2"},
        }},
        };
    for (const Scenario& sc : scenarios) {
        SCOPED_TRACE(sc.what);
        // An earlier scenario may have ended on a refused step, as the one with serials does; its
        // text must not be taken for a failure of this seed.
        last.clear();
        start(sc.facts);
        sc.seed();
        ASSERT_EQ(last, QString());
        for (const Step& s : sc.steps) {
            SCOPED_TRACE(s.what);
            // Steps that do nothing never set `last`, so without this they would be judged by the
            // refusal of an earlier step.
            last.clear();
            s.run();
            // Tests the first character: an empty text means that the step must be saved.
            if (*s.refusal)
                EXPECT_TRUE(last.contains(QString::fromUtf8(s.refusal))) << last.toStdString();
            else
                EXPECT_EQ(last, QString());
            const Figures f = onHand(path(), QString::fromUtf8(s.item));
            EXPECT_NEAR(f.quantity, s.quantity, 1e-9);
            // The expected averages are written to five places, as 5.88889 for 53 / 9, hence the
            // wider tolerance. Values are compared exactly, as text.
            EXPECT_NEAR(f.average, s.average, 1e-5);
            EXPECT_EQ(f.value, QString::fromLatin1(s.value));
            // Runs after refused steps too, so a refusal that had written part of its work would
            // show here.
            expectBooksAddUp();
        }
    }
}

// A re-costing rewrites lines of later transactions and none of their rows: a sale read before
// reads its new cost after, while the lookup of its reference, which the row alone answers, is
// still held and still finds it.
TEST_F(StockByDate, AReCostedSaleReadsItsNewCostWhileItsReferenceLookupStaysHeld)
{
    start({});
    part(u"Widget"_qs, 5);
    // An empty TxnID means a refusal, whose text is then printed from `last`.
    ASSERT_NE(txn("Bill", u"B1"_qs, day(1), {{u"Widget"_qs, 10, 5}}), QString()) << last.toStdString();
    const QString sale = txn("Invoice", u"S1"_qs, day(5), {{u"Widget"_qs, 2, 20}});
    ASSERT_NE(sale, QString()) << last.toStdString();
    TxnManager& invoices = app->Invoices();
    Db& db = app->companyFile()->db();
    // Asks for the range S1 to S1, the lookup by reference whose held answer is examined further
    // down.
    const auto lookUp = [&] {
        invoices.Clear();
        EXPECT_TRUE(invoices.Query(u"S1"_qs, u"S1"_qs));
        EXPECT_EQ(invoices.Count(), 1);
        invoices.Clear();
    };
    // Read twice, so both are surely held from the first read.
    for (int i = 0; i < 2; ++i) {
        lookUp();
        EXPECT_EQ(movedBy(invoices, sale), u"-2/-10.00"_qs);
    }
    // Pins what the rest of the test depends on: if the lookup were not held at this point,
    // finding it held after the next save would prove nothing about re-costing.
    ASSERT_NE(db.txnCache().findRef(u"Invoice"_qs, u"S1"_qs), nullptr);

    // Bought dearer before the sale: 10 at 5 and 10 at 8 make the two sold cost 13.00.
    ASSERT_NE(txn("Bill", u"B2"_qs, day(2), {{u"Widget"_qs, 10, 8}}), QString()) << last.toStdString();
    // Asked for again after the save rather than kept from before, since the pointer belongs to
    // the cache.
    const std::vector<TxnCache::RefRow>* held = db.txnCache().findRef(u"Invoice"_qs, u"S1"_qs);
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->size(), 1u);
    // The held row carries the numeric id, which has to be turned into a TxnID before the two can
    // be compared.
    EXPECT_EQ(TxnStore::txnId(held->front().id), sale);
    lookUp();
    EXPECT_EQ(movedBy(invoices, sale), u"-2/-13.00"_qs);
    // A second AppObject has read nothing yet, so its answer shows that the new cost reached the
    // file and not just the first one's memory.
    AppObject fresh;
    ASSERT_TRUE(fresh.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path(), 0));
    EXPECT_EQ(movedBy(fresh.Invoices(), sale), u"-2/-13.00"_qs);
    // 50.00 and 80.00 bought, less the 13.00 sold, leaves 117.00.
    EXPECT_EQ(onHand(path(), u"Widget"_qs).value, u"117.00"_qs);
    expectBooksAddUp();
}

// A purchase whose amounts include tax puts into stock the line less its own tax, whichever kind
// it is and wherever its code comes from (the row, else the item): the two add up to the line.
// Figures by hand; UK S is 20%, CA S 5% GST and 7% PST rounded on their own, AU GST 10%.
TEST_F(StockByDate, APurchaseIncludingTaxPutsTheLineLessItsOwnTaxIntoStock)
{
    // `stock` is written without a sign; for a vendor credit the test turns it negative where it
    // compares the move.
    struct Case {
        const char* country;
        const char* kind;
        bool codeOnRow; // else the item's
        double quantity, rate;
        const char* stock; // what the line puts into stock (or takes out, for a credit)
        const char* tax;
        const char* given = nullptr; // Tax1Total given at save
    };
    // The tax is rounded and the stock takes the rest, which shows at half a cent: 1.23 holds
    // 0.205 of tax, rounded to 0.21, leaving 1.02, where 1.025 rounded by itself could give 1.03
    // and a sum of 1.24. For CA, 20.50 / 1.12 = 18.30, with 0.92 and 1.28 of tax making 2.20. For
    // AU, 20.50 / 1.1 = 18.64, with 1.86 of tax.
    const Case cases[] = {
        {"UK", "Bill", true, 10, 12, "100.00", "20.00"}, // the code before got this right
        {"UK", "Bill", false, 1, 20.5, "17.08", "3.42"},
        {"UK", "Bill", true, 1, 1.23, "1.02", "0.21"},
        {"UK", "Check", false, 1, 20.5, "17.08", "3.42"},
        {"UK", "ItemReceipt", true, 10, 6, "50.00", "10.00"},
        {"UK", "ItemReceipt", false, 10, 6, "50.00", "10.00"},
        {"UK", "Bill", false, 1, 20.5, "17.08", "3.40", "3.40"},
        {"CA", "Bill", false, 1, 20.5, "18.30", "2.20"},
        {"CA", "CreditCardCharge", true, 1, 20.5, "18.30", "2.20"},
        {"CA", "VendorCredit", false, 1, 20.5, "18.30", "2.20"},
        {"AU", "Bill", false, 1, 20.5, "18.64", "1.86"},
        {"AU", "CreditCardCharge", false, 1, 20.5, "18.64", "1.86"},
        {"AU", "VendorCredit", true, 1, 20.5, "18.64", "1.86"},
        {"AU", "Check", true, 1, 20.5, "18.64", "1.86"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.country << " " << c.kind << (c.codeOnRow ? " row" : " item") << " "
                                          << c.quantity << " at " << c.rate);
        CompanyFileFacts facts;
        facts.Country = QString::fromLatin1(c.country);
        start(facts);
        part(u"Widget"_qs, 2);
        const QString code = facts.Country == u"AU" ? u"GST"_qs : u"S"_qs;
        // The code is put on the item and later left off the row, so the row has to fall back on
        // the item's.
        if (!c.codeOnRow) {
            RecordPtr item = app->Items().Find(u"Widget"_qs);
            item->set(u"TaxCodeName", code);
            ASSERT_TRUE(app->Items().Save(item)) << app->Items().Errors().messages().join(u';').toStdString();
        }
        RecordPtr visa = app->Accounts().Add(CreditCard, u"Visa"_qs, {}, {}, {}, true, {});
        ASSERT_TRUE(app->Accounts().Save(visa)) << app->Accounts().Errors().messages().join(u';').toStdString();
        // What a credit takes back was bought first at 5.00 each, tax-free.
        const bool credit = std::string_view(c.kind) == "VendorCredit";
        // Stock has to be there for a credit to take back. 10 at 5 is the 50.00 that `before`
        // starts from at the end of the loop.
        if (credit) {
            ASSERT_NE(txn("Bill", u"B0"_qs, day(1), {{u"Widget"_qs, 10, 5}}), QString()) << last.toStdString();
        }

        // Written out here rather than through txn(), which has no way to set an account or a
        // given tax total.
        TxnManager& m = *app->txnManager(QString::fromLatin1(c.kind));
        m.Clear();
        RecordPtr r = m.New();
        r->set(m.def().entityMember, u"Acme"_qs);
        r->set(u"RefNumber", u"P1"_qs);
        r->set(u"TxnDate", day(2));
        r->set(u"AmountIncludesVAT", true);
        // Sets an account only where the kind's shape has that member, so one loop serves checks,
        // card charges and the kinds that have neither.
        for (const auto& [member, account] :
             {std::pair{u"BankAccountName", u"Checking"}, {u"CreditCardAccountName", u"Visa"}})
            if (m.def().shape.indexOf(member) >= 0)
                r->set(member, QString::fromUtf16(account));
        // A given total replaces the one recorded, 3.40 for 3.42, while the stock is still
        // expected at 17.08, worked from the rate.
        if (c.given)
            r->set(u"Tax1Total", *core::Money::parse(QString::fromLatin1(c.given)));
        Line& l = r->ItemLines().Add();
        l.set(u"ItemName", u"Widget"_qs);
        l.set(u"Quantity", c.quantity);
        l.set(u"Rate", c.rate);
        if (c.codeOnRow)
            l.set(u"TaxCodeName", code);
        ASSERT_TRUE(m.Save(r)) << m.Errors().messages().join(u';').toStdString();

        // Read back after the save, so the figures compared are the stored ones.
        const RecordPtr back = m.GetByTxnID(r->TxnID());
        ASSERT_NE(back, nullptr);
        const core::Money line = back->ItemLines().Item(1)->money(u"Amount");
        // Both totals are added because the CA code splits into two taxes, each with its own
        // total.
        const core::Money tax = back->money(u"Tax1Total") + back->money(u"Tax2Total");
        const core::Money moved = back->ItemLines().Item(1)->money(u"ValueDifference");
        const core::Money stock = *core::Money::parse(QString::fromLatin1(c.stock));
        EXPECT_EQ(tax.toString(2), QString::fromLatin1(c.tax));
        EXPECT_EQ(moved, credit ? -stock : stock);
        // Left out for a given tax, where the sum need not match: 17.08 + 3.40 = 20.48 against a
        // line of 20.50.
        if (!c.given) {
            EXPECT_EQ(stock + tax, line);
        }
        const Figures f = onHand(path(), u"Widget"_qs);
        // For a credit the stock falls from 50.00: the CA one leaves 31.70 and the AU one 31.36.
        const core::Money before = credit ? *core::Money::parse(u"50"_qs) : core::Money();
        EXPECT_EQ(f.value, (credit ? before - stock : stock).toString(2));
        expectBooksAddUp();
    }
}

// The check works each item's figures out on its own: a file damaged behind the library's back
// is named, whichever table the damage is in.
TEST_F(StockByDate, TheCheckFindsAFileDamagedOnPurpose)
{
    // `damage` is SQL run straight on the tables, and `found` is a part of the message the check
    // must then give.
    struct Case {
        const char* what;
        const char* damage;
        const char* found;
    };
    // The tables keep money as whole ten-thousandths, so 10000 is 1.00 and -60000 is -6.00. Part 0
    // of a move is the line's own item, and the parts above 0 are the members of a group line.
    const Case cases[] = {
        {"a move keyed by the item's name as typed", "UPDATE stock_move SET item = 'widget' WHERE part = 0",
         "its move is kept for"},
        {"a group line that moved nothing", "DELETE FROM stock_move WHERE part > 0",
         "the group line moved nothing of its member \"Gadget\""},
        {"a value left at 0 on hand", "UPDATE stock SET value = 10000 WHERE quantity = 0",
         "Item \"Gadget\": 0 on hand valued at 1.00, but its opening and its transactions come to 0 valued at 0.00"},
        {"a sale's cost left as it was before a backdated purchase",
         "UPDATE stock_move SET value = -60000 WHERE part = 1 AND txn = (SELECT id FROM txn WHERE kind = 'Invoice')",
         "moved -2 of the item \"Widget\" valued at -6.00, but in date order it moves -2 valued at -8.00"},
        {"a line showing a figure it did not move",
         "UPDATE txn_line SET data = json_set(data, '$.ValueDifference', 0) WHERE list = 'ItemLines' "
         "AND json_extract(data, '$.ItemName') = 'Widget'",
         "shows it moved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        start({});
        part(u"Widget"_qs, 2);
        part(u"Gadget"_qs, 5);
        group(u"Kit"_qs, {{u"Widget"_qs, 2}, {u"Gadget"_qs, 1}});
        // The single gadget is used up by the kit sold next, which gives the case of a value left
        // at 0 on hand its row to damage.
        txn("Bill", u"B1"_qs, day(1), {{u"Widget"_qs, 10, 3}, {u"Gadget"_qs, 1, 6}});
        txn("Invoice", u"I1"_qs, day(3), {{u"Kit"_qs, 1, 20}});
        // Dated before the sale but saved after it. The 2 widgets sold cost 6.00 at first; with
        // 30.00 and 18.00 over 12 units the average becomes 4, so they now cost 8.00. One of the
        // cases puts the old -6.00 back.
        txn("Bill", u"B2"_qs, day(2), {{u"Widget"_qs, 2, 9}});
        ASSERT_EQ(last, QString());
        // The books must be in order before the damage, so that what the check reports afterwards
        // comes from the damage alone.
        expectBooksAddUp();
        ASSERT_TRUE(execSql(c.damage));
        const QStringList problems = checkBooks(*app->companyFile());
        // One fault may bring several messages, so it is enough that the expected one is among
        // them.
        EXPECT_TRUE(problems.join(u'\n').contains(QString::fromUtf8(c.found))) << problems.join(u'\n').toStdString();
    }
}

namespace {

// Each item's figures and what each stored line moved, as the file says them.
QString figuresOf(const QString& path)
{
    // Opening through the library comes first because that is what brings an earlier file up to
    // date; the lines read with SQLite further down are then those of the present form.
    AppObject other;
    // The error text takes the place of the figures, so a comparison with the expected ones fails
    // and shows the reason.
    if (!other.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, path, 0))
        return u"cannot open: "_qs + other.Session().lastError().description;
    QString out;
    // Both items must be in the file, so a test that uses this adds the two of them first.
    for (const char* item : {"Widget", "Gadget"}) {
        const RecordPtr r = other.Items().Find(QString::fromLatin1(item));
        out += QStringLiteral("%1 %2 %3\n")
                   .arg(QString::fromLatin1(item))
                   .arg(r->number(u"QuantityOnHand"))
                   .arg(r->money(u"TotalValue").toString(2));
    }
    // Reads the stored JSON itself, so that a figure missing from a line is not filled in by the
    // library on the way. SQLite gives 0 for a missing one, which then differs from the line's
    // true move. Ordering by id makes two files comparable as text.
    sqlite3* h = nullptr;
    sqlite3_open(path.toUtf8().constData(), &h);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT id, json_extract(data, '$.QuantityDifference'), json_extract(data, '$.ValueDifference') "
                       "FROM txn_line ORDER BY id",
                       -1, &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out += QStringLiteral("line %1 %2 %3\n")
                   .arg(sqlite3_column_int64(s, 0))
                   .arg(sqlite3_column_double(s, 1))
                   .arg(sqlite3_column_int64(s, 2));
    // The statement has to be finalized first, since sqlite3_close refuses to close a connection
    // that still has one.
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
}

// Opens the file in a process of its own (as another program would), which ends 0 when it opened.
pid_t openElsewhere(const QString& path, bool killAtCommit)
{
    // Returns as soon as the child is started, so a caller can have two of them running before it
    // waits for either.
    const pid_t pid = fork();
    if (pid == 0) {
        // Set in the child alone, so the test's own process goes on committing as usual.
        if (killAtCommit)
            testhooks::killAtCommit(0);
        CompanyFile file;
        CallError error;
        // Uses _exit so that the child does not run the exit handlers or flush the buffers it
        // inherited from the test program.
        _exit(file.open(path, &error) ? 0 : 1);
    }
    return pid;
}

// Gives the raw wait status: 0 means that the child ended by itself with 0, and other values have
// to be read with the WIF macros.
int waitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

// A file of the form before stock was kept by date: six transactions dated out of order, the
// lines without what they moved (an adjustment keeps only what it was given).
TEST_F(StockByDate, AnEarlierFormIsBroughtUpToDateOnceWhoeverOpensIt)
{
    start({});
    part(u"Widget"_qs, 2);
    part(u"Gadget"_qs, 5);
    // The order saved is day 5, 3, 1, 6, 4, 2, so working in that order would give other figures.
    // By date the widgets go 3 worth 7.53, set to 5 worth 10.00, less 4 at 2.00 leaving 1 worth
    // 2.00, then 10 at 3.17 making 11 worth 33.70, before the last adjustment adds 2.
    txn("Bill", u"B1"_qs, day(5), {{u"Widget"_qs, 10, 3.17}, {u"Gadget"_qs, 4, 6}});
    adjust(u"A1"_qs, day(3), u"Widget"_qs, {{u"NewQuantity", 5.0}, {u"NewValue", 10.0}});
    txn("Bill", u"B2"_qs, day(1), {{u"Widget"_qs, 3, 2.51}});
    adjust(u"A2"_qs, day(6), u"Widget"_qs, {{u"QuantityDifference", 2.0}});
    txn("Invoice", u"I1"_qs, day(4), {{u"Widget"_qs, 4, 9}, {u"Gadget"_qs, 1, 9}});
    // Both differences are given here, so they are the user's own figures and stay in the earlier
    // form, unlike those worked out.
    adjust(u"A3"_qs, day(2), u"Gadget"_qs,
           {{u"QuantityDifference", -1.0}, {u"ValueDifference", core::Money::fromDouble(-4.5)}});
    ASSERT_EQ(last, QString());
    expectBooksAddUp();
    // Taken while the file is still in the present form; each file brought up to date below must
    // give exactly this.
    const QString live = figuresOf(path());
    // Closes the file before its tables are rewritten and copied, and before the forks further
    // down, as an open SQLite connection must not be carried into a child process.
    app.reset();
    // Turns the file back into the earlier form: the move tables and the later columns of `stock`
    // go, and so do the line figures that were worked out, while those that were given stay. The
    // format mark is set back as well, since it tells which form the file is in.
    ASSERT_TRUE(execSql(
        "DROP TABLE stock_move; DROP TABLE stock_number; "
        "CREATE TABLE stock2 AS SELECT item, opening_quantity, opening_value, quantity, value FROM stock; "
        "DROP TABLE stock; ALTER TABLE stock2 RENAME TO stock; "
        "UPDATE txn_line SET data = json_remove(data, '$.QuantityDifference', '$.ValueDifference') "
        "WHERE list = 'ItemLines'; "
        "UPDATE txn_line SET data = json_remove(data, '$.ValueDifference', '$.IsValueComputed') "
        "WHERE list = 'AdjustmentLines' AND (json_extract(data, '$.IsValueComputed') OR json_extract(data, '$.NewValue') IS NOT NULL); "
        "UPDATE txn_line SET data = json_remove(data, '$.QuantityDifference') "
        "WHERE list = 'AdjustmentLines' AND json_extract(data, '$.NewQuantity') IS NOT NULL; "
        "UPDATE meta SET value = 'hvn-company-2' WHERE key = 'format'"));
    const QString earlier = path() + u".earlier"_qs;
    ASSERT_TRUE(QFile::copy(path(), earlier));
    // Opening a file brings it up to date in place, so each trial needs a copy not yet opened. The
    // old copy is removed first because QFile::copy does not overwrite, and the name ".two" is
    // used three times.
    const auto fresh = [&](const QString& name) {
        const QString p = path() + name;
        QFile::remove(p);
        EXPECT_TRUE(QFile::copy(earlier, p));
        return p;
    };
    {
        SCOPED_TRACE("opened once, then again");
        const QString p = fresh(u".once"_qs);
        EXPECT_EQ(figuresOf(p), live);
        // The second opening meets a file already brought up to date and must not apply the work
        // again.
        EXPECT_EQ(figuresOf(p), live);
    }
    // Which process reaches the file first is left to the system, so the race is run three times.
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(trial);
        SCOPED_TRACE("opened by two programs at once");
        const QString p = fresh(u".two"_qs);
        const pid_t a = openElsewhere(p, false);
        // Started before the first is waited for, so that the two overlap. Both must open the
        // file, whichever of them does the work.
        const pid_t b = openElsewhere(p, false);
        EXPECT_EQ(waitFor(a), 0);
        EXPECT_EQ(waitFor(b), 0);
        EXPECT_EQ(figuresOf(p), live);
    }
    {
        SCOPED_TRACE("killed with its work done, before its commit");
        const QString p = fresh(u".killed"_qs);
        const int status = waitFor(openElsewhere(p, true));
        // Makes sure the child really died at its commit; had it ended normally, the next line
        // would only repeat the plain case.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        // The work of the killed process was never committed, so this opening has to do it again
        // from the start and reach the same figures.
        EXPECT_EQ(figuresOf(p), live);
    }
}

// Files the earlier forms wrote: lines without the rates they were taxed at, a purchase including
// tax put into stock at its whole amount, and (before stock was kept by date) an adjustment to a
// new quantity keeping the value worked out in the order saved as if it had been given. Opened by
// this build they hold what the same rows give when imported anew.
TEST_F(StockByDate, AFileOfAnEarlierFormHoldsWhatTheSameRowsGiveAnew)
{
    CompanyFileFacts uk;
    uk.Country = u"UK"_qs;
    start(uk);
    part(u"Widget"_qs, 2);
    part(u"Gadget"_qs, 5);
    // The widget takes its tax code from the item, while the gadget lines below carry theirs on
    // the row, so the file has both sources.
    RecordPtr item = app->Items().Find(u"Widget"_qs);
    item->set(u"TaxCodeName", u"S"_qs);
    ASSERT_TRUE(app->Items().Save(item)) << app->Items().Errors().messages().join(u';').toStdString();
    txn("Bill", u"B1"_qs, day(1), {{u"Widget"_qs, 10, 6}}, true);    // 50.00 into stock, VAT 10.00
    adjust(u"A1"_qs, day(3), u"Widget"_qs, {{u"NewQuantity", 4.0}}); // 6 out at 5.00
    // 4 at 12 is 48.00 with tax, or 40.00 without, so a gadget costs 10.00 and the one sold next
    // leaves 3 worth 30.00.
    txn("Bill", u"B2"_qs, day(2), {{u"Gadget"_qs, 4, 12, {}, {}, u"S"_qs}}, true);
    txn("Invoice", u"I1"_qs, day(4), {{u"Gadget"_qs, 1, 20, {}, {}, u"S"_qs}});
    ASSERT_EQ(last, QString());
    expectBooksAddUp();
    const QString live = figuresOf(path());
    // Checks the expected text against figures worked out by hand before the upgraded files are
    // compared with it: 10 widgets worth 50.00, counted down to 4, leave 20.00.
    EXPECT_TRUE(live.startsWith(u"Widget 4 20.00\nGadget 3 30.00\n"_qs)) << live.toStdString();
    app.reset();
    // What every earlier form lacks: the rates on the lines, and a purchase's stock less its tax
    // when the code was its item's.
    ASSERT_TRUE(
        execSql("UPDATE txn_line SET data = json_remove(data, '$.LineTaxCodeName', '$.LineTaxRate', '$.LineTax2Rate'); "
                "UPDATE txn_line SET data = json_set(data, '$.ValueDifference', 600000) "
                "WHERE list = 'ItemLines' AND json_extract(data, '$.ItemName') = 'Widget';"));
    // The common starting point for the forms below. Its widget bill now shows 60.00 moved into
    // stock, the whole amount with tax, where 50.00 is right.
    const QString kept = path() + u".kept"_qs;
    ASSERT_TRUE(QFile::copy(path(), kept));
    struct Form {
        const char* tag;
        const char* sql; // what that form wrote besides
    };
    // The form before stock was kept by date also wrote the count's value as if it had been given:
    // 6 out at the taxed price of 6.00 is -36.00, kept as -360000. Brought up to date, it has to
    // become 6 at 5.00 again.
    const Form forms[] = {
        {"hvn-company-4", ""},
        {"hvn-company-3",
         "DROP TABLE stock_move; DROP TABLE stock_number; "
         "CREATE TABLE stock2 AS SELECT item, opening_quantity, opening_value, quantity, value FROM stock; "
         "DROP TABLE stock; ALTER TABLE stock2 RENAME TO stock; "
         "UPDATE txn_line SET data = json_set(json_remove(data, '$.IsValueComputed'), '$.ValueDifference', -360000) "
         "WHERE list = 'AdjustmentLines';"},
    };
    for (const Form& f : forms) {
        SCOPED_TRACE(f.tag);
        const QString p = path() + u'.' + QString::fromLatin1(f.tag);
        ASSERT_TRUE(QFile::copy(kept, p));
        sqlite3* h = nullptr;
        // Each form's SQL is empty or ends in a semicolon, so the statement that sets the format
        // mark can simply follow it.
        const std::string sql = std::string(f.sql) + "UPDATE meta SET value = '" + f.tag + "' WHERE key = 'format';";
        ASSERT_EQ(sqlite3_open(p.toUtf8().constData(), &h), SQLITE_OK);
        // EXPECT rather than ASSERT, so that the connection is closed even when the SQL fails.
        EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
        // This is the opening that brings the file up to date; the one below finds it done and
        // looks at the books and at a line.
        EXPECT_EQ(figuresOf(p), live);
        AppObject other;
        ASSERT_TRUE(other.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, p, 0));
        EXPECT_EQ(checkBooks(*other.companyFile()).join(u'\n').toStdString(), std::string());
        other.Bills().Clear();
        ASSERT_TRUE(other.Bills().Query(u"B1"_qs, u"B1"_qs));
        ASSERT_EQ(other.Bills().Count(), 1);
        const Line& line = *other.Bills().Item(1)->ItemLines().Item(1);
        // The rates were stripped from the lines above and the bill's row had no code of its own,
        // so S and 20 can only have been worked out again from the item's code.
        EXPECT_EQ(line.text(u"LineTaxCodeName"), u"S"_qs);
        EXPECT_EQ(line.number(u"LineTaxRate"), 20);
    }
}

} // namespace hvn::objlib::test
