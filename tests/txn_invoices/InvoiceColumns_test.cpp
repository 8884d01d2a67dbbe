// The header and line columns of an invoice, one cell at a time: each case imports one row and
// reads the member back from the invoice saved in the company file, by edition and option.
#include "txn_invoices/InvoiceFixture.h"

namespace hvn::txn::test {

namespace {

// Every case's row carries this reference, and the saved invoice is looked up by it unless the
// case lets the company file assign the number.
const QString kRef = QStringLiteral("C-1");

// Expected values are compared as text, so a case can tell a stored no ("False") from a member the
// import left alone (""). An empty options function leaves the fixture's settings as they are.
struct ColumnCase {
    // A label for whoever reads the table. The test's own name is built from the case index,
    // because gtest accepts only letters, digits and underscores there and these labels hold
    // spaces and colons.
    const char* name;
    QString country;                                // the company file's edition
    // Naming Item here replaces the default Widget, which is how the site and lot cases get the
    // inventory part Bolt.
    std::vector<std::pair<QString, QString>> cells; // besides RefNumber, Customer and Item
    QString member;                                 // "Member", "Block.Member" or "Line.Member"
    QString expected;                               // the member's text; "" when it is left unset
    std::function<void(settings::Options&)> options = {};
    bool clearAddresses = false; // "Clear Transaction Bill to/Ship to Address" ticked
};

class InvoiceColumnsTest : public InvoiceFixture, public ::testing::WithParamInterface<ColumnCase> {
protected:
    // Builds the company file a case needs: the edition, the preferences that the unit, site and
    // lot columns depend on, one customer, two items, a unit set and a tax code. It must run
    // before the import, since the writer's environment reads the company facts from the open
    // file. It returns void because ASSERT_TRUE can only be used in a function that does.
    void openEdition(const QString& country)
    {
        objlib::CompanyFileFacts facts;
        facts.Country = country;
        facts.prefs.UnitOfMeasureOn = true;
        facts.prefs.AdvancedInventoryOn = true;
        facts.prefs.InventorySitesOn = true;
        facts.prefs.SerialLotOnSales = true;
        facts.prefs.SerialOrLotTracking = QStringLiteral("LotNumber");
        open(facts);
        addList(app->Customers(), QStringLiteral("Ann"));
        addItem(QStringLiteral("Widget"), 10);
        // Bolt is the inventory counterpart to Widget. The same Inventory Site cell "Yard" is
        // expected on the line when the item is Bolt and expected to be dropped when it is Widget,
        // and the lot number "L-9" works the same way.
        objlib::RecordPtr part = app->Items().AddInventory(QStringLiteral("Bolt"), QStringLiteral("Sales"),
                                                           QStringLiteral("Cost of Goods Sold"),
                                                           QStringLiteral("Inventory Asset"), {}, 1, {}, 2, {}, 0, {});
        ASSERT_TRUE(app->Items().Save(part)) << app->Items().Errors().messages().join(u';').toStdString();
        // A set of its own beside the ones a new company holds ("Count" among them).
        objlib::RecordPtr units = app->UnitOfMeasureSets().Add(QStringLiteral("Packing"), true, {});
        // The names and abbreviations here are what the unit cases match against without regard to
        // case: "box" comes back as "Box", "EA" finds the abbreviation "ea" and comes back as the
        // unit's name "Each", and "crate" matches nothing and stays unset. Changing one of these
        // texts means changing those cases too.
        units->set(u"BaseUnitName", QStringLiteral("Each"));
        units->set(u"BaseUnitAbbreviation", QStringLiteral("ea"));
        objlib::Line& box = units->RelatedUnits().Add();
        box.set(u"Name", QStringLiteral("Box"));
        box.set(u"Abbreviation", QStringLiteral("bx"));
        box.set(u"ConversionRatio", 12.0);
        ASSERT_TRUE(app->UnitOfMeasureSets().Save(units));
        // The US edition keeps its codes in SalesTaxCodes and the others in TaxCodes, matching the
        // two members the cases read, SalesTaxCodeName and TaxCodeName. Find comes first so that a
        // code the new file already holds is not added twice. The codes S and GST of the UK and AU
        // cases are not added here.
        if (country == u"US") {
            if (!app->SalesTaxCodes().Find(QStringLiteral("Tax"))) {
                objlib::RecordPtr code = app->SalesTaxCodes().Add(QStringLiteral("Tax"), {}, 1);
                ASSERT_TRUE(app->SalesTaxCodes().Save(code));
            }
        } else if (!app->TaxCodes().Find(QStringLiteral("G"))) {
            addList(app->TaxCodes(), QStringLiteral("G"));
        }
    }

    // Resolves the dotted member path: "Memo" is read from the invoice itself, "BillAddress.Line1"
    // from that block, and "Line.Amount" from the first item line, which has index 1. The length
    // is tested first because a plain member has no second part to read.
    QString readBack(const objlib::RecordPtr& inv, const QString& member)
    {
        const QStringList path = member.split(u'.');
        if (path.size() == 1)
            return inv->text(path[0]);
        if (path[0] == u"Line")
            return inv->ItemLines().Item(1)->text(path[1]);
        return inv->sub(path[0]).text(path[1]);
    }
};

TEST_P(InvoiceColumnsTest, CellReachesTheSavedInvoice)
{
    const ColumnCase& c = GetParam();
    openEdition(c.country);
    // Options and the clearing value have to be in place before importAll, which builds the
    // writer's environment from them.
    if (c.options)
        c.options(options);
    // One blank is the value that clears an address line. With the box ticked, a blank ShipTo
    // Line2 cell is expected back as " ", while a given BillTo Line1 stays as given.
    clearAddrValue = c.clearAddresses ? QStringLiteral(" ") : QString();
    QStringList captions{u"RefNumber"_qs, u"Customer"_qs};
    QStringList row{kRef, u"Ann"_qs};
    // An invoice needs an item line for the "Line." members to be read, so Widget is added unless
    // the case brings its own Item column. Adding it regardless would give the grid two Item
    // columns.
    bool hasItem = false;
    for (const auto& [caption, value] : c.cells) {
        captions << caption;
        row << value;
        hasItem = hasItem || caption == u"Item";
    }
    if (!hasItem) {
        captions << u"Item"_qs;
        row << u"Widget"_qs;
    }
    fg3 = mappedGrid(captions, {row});
    ASSERT_TRUE(importAll());
    // With auto-assign on, the reference in the row is not used and the first invoice of a new
    // file gets number 1, so a search for C-1 would find nothing.
    const auto saved = invoices(options.chkQBInvoiceAssign.checked ? QStringLiteral("1") : kRef);
    // This stops the test before saved[0] is read from an empty list, and prints the row statuses,
    // which tell why a row was not imported.
    ASSERT_EQ(saved.size(), 1u) << rowStatuses().join(u'|').toStdString();
    EXPECT_EQ(readBack(saved[0], c.member), c.expected);
}

// Edition names as openEdition expects them. "US" selects the sales tax code list and the other
// three take the tax code list.
const QString US = QStringLiteral("US");
const QString CA = QStringLiteral("CA");
const QString UK = QStringLiteral("UK");
const QString AU = QStringLiteral("AU");

// The yes/no columns do not share one rule: a blank or "1" in Is Pending stores False, while "no"
// in To Be Printed leaves the member unset. Dates are read month first, so 3/5/2026 becomes
// 2026-03-05, and 5.255 rounds up to 5.26. Net 45, JS, East and Receivables 2 are not set up by
// openEdition, so those cases also need the import to add the entry before the invoice refers to
// it. Inserting a case renumbers the tests after it.
INSTANTIATE_TEST_SUITE_P(
    Header, InvoiceColumnsTest,
    ::testing::Values(
        ColumnCase{"date", US, {{u"Transaction Date"_qs, u"3/5/2026"_qs}}, u"TxnDate"_qs, u"2026-03-05"_qs},
        ColumnCase{"tax included outside the US", CA, {{u"Is Tax Included"_qs, u"yes"_qs}}, u"IsTaxIncluded"_qs, u"True"_qs},
        ColumnCase{"tax included not read in the US", US, {{u"Is Tax Included"_qs, u"yes"_qs}}, u"IsTaxIncluded"_qs, u""_qs},
        ColumnCase{"ship date", US, {{u"Ship Date"_qs, u"2026-03-09"_qs}}, u"ShipDate"_qs, u"2026-03-09"_qs},
        ColumnCase{"pending blank is no", US, {{u"Is Pending"_qs, u""_qs}}, u"IsPending"_qs, u"False"_qs},
        ColumnCase{"pending t is yes", US, {{u"Is Pending"_qs, u"t"_qs}}, u"IsPending"_qs, u"True"_qs},
        ColumnCase{"pending 1 is no", US, {{u"Is Pending"_qs, u"1"_qs}}, u"IsPending"_qs, u"False"_qs},
        ColumnCase{"printed Yes", US, {{u"To Be Printed"_qs, u"Yes"_qs}}, u"IsToBePrinted"_qs, u"True"_qs},
        ColumnCase{"printed no leaves it", US, {{u"To Be Printed"_qs, u"no"_qs}}, u"IsToBePrinted"_qs, u""_qs},
        ColumnCase{"e-mailed y", US, {{u"To Be E-Mailed"_qs, u"y"_qs}}, u"IsToBeEmailed"_qs, u"True"_qs},
        ColumnCase{"other", US, {{u"Other"_qs, u"Dock 4"_qs}}, u"Other"_qs, u"Dock 4"_qs},
        ColumnCase{"terms made first", US, {{u"Terms"_qs, u"Net 45"_qs}}, u"TermsName"_qs, u"Net 45"_qs},
        ColumnCase{"PO cut to 25", US, {{u"PO Number"_qs, QString(30, u'7')}}, u"PONumber"_qs, QString(25, u'7')},
        ColumnCase{"bill-to line", US, {{u"BillTo Line1"_qs, u"1 Main St"_qs}}, u"BillAddress.Line1"_qs, u"1 Main St"_qs},
        ColumnCase{"blank line without clearing", US, {{u"ShipTo Line2"_qs, u""_qs}}, u"ShipAddress.Line2"_qs, u""_qs},
        ColumnCase{"cleared: a given line stays as given",
                   US,
                   {{u"BillTo Line1"_qs, u"1 Main St"_qs}},
                   u"BillAddress.Line1"_qs,
                   u"1 Main St"_qs,
                   {},
                   true},
        ColumnCase{"cleared: a blank line is one blank",
                   US,
                   {{u"ShipTo Line2"_qs, u""_qs}},
                   u"ShipAddress.Line2"_qs,
                   u" "_qs,
                   {},
                   true},
        ColumnCase{"rep made first", US, {{u"Rep"_qs, u"JS"_qs}}, u"SalesRepName"_qs, u"JS"_qs},
        ColumnCase{"due date", US, {{u"Due Date"_qs, u"4/1/2026"_qs}}, u"DueDate"_qs, u"2026-04-01"_qs},
        ColumnCase{"ship method", US, {{u"Ship Method"_qs, u"Courier"_qs}}, u"ShipMethodName"_qs, u"Courier"_qs},
        ColumnCase{"message without colons",
                   US,
                   {{u"Customer Message"_qs, u"Thanks: see you soon"_qs}},
                   u"CustomerMsgName"_qs,
                   u"Thanks see you soon"_qs},
        ColumnCase{"memo", US, {{u"Memo"_qs, u"Spring order"_qs}}, u"Memo"_qs, u"Spring order"_qs},
        ColumnCase{"class made first", US, {{u"Class"_qs, u"East"_qs}}, u"ClassName"_qs, u"East"_qs},
        ColumnCase{"FOB", US, {{u"FOB"_qs, u"Origin"_qs}}, u"FOB"_qs, u"Origin"_qs},
        ColumnCase{"A/R account made in the US",
                   US,
                   {{u"AR Account"_qs, u"Receivables 2"_qs}},
                   u"ARAccountName"_qs,
                   u"Receivables 2"_qs},
        ColumnCase{"auto-assign numbers the invoice",
                   US,
                   {},
                   u"RefNumber"_qs,
                   u"1"_qs,
                   [](settings::Options& o) { o.chkQBInvoiceAssign.checked = true; }},
        ColumnCase{"tax 1 in cents", CA, {{u"Tax1Total"_qs, u"5.255"_qs}}, u"Tax1Total"_qs, u"5.26"_qs},
        ColumnCase{"tax 2 in the UK", UK, {{u"Tax2Total"_qs, u"1.5"_qs}}, u"Tax2Total"_qs, u"1.50"_qs},
        ColumnCase{"tax totals not read in the US", US, {{u"Tax1Total"_qs, u"5"_qs}}, u"Tax1Total"_qs, u""_qs},
        ColumnCase{"VAT blank is no in AU", AU, {{u"AmountIncludesVAT"_qs, u""_qs}}, u"AmountIncludesVAT"_qs, u"False"_qs},
        ColumnCase{"VAT true in AU", AU, {{u"AmountIncludesVAT"_qs, u"TRUE"_qs}}, u"AmountIncludesVAT"_qs, u"True"_qs},
        ColumnCase{"VAT not read in the US", US, {{u"AmountIncludesVAT"_qs, u"yes"_qs}}, u"AmountIncludesVAT"_qs, u""_qs}),
    [](const ::testing::TestParamInfo<ColumnCase>& i) { return "case" + std::to_string(i.index); });

// Numbering starts again at case0 here; the prefixes Header and Lines keep the test names apart.
// The amount case needs UseAmount switched on and shows rounding to the cent, 26.0957 becoming
// 26.10.
INSTANTIATE_TEST_SUITE_P(
    Lines, InvoiceColumnsTest,
    ::testing::Values(
        ColumnCase{"line class made first", US, {{u"Item Line Class"_qs, u"West"_qs}}, u"Line.ClassName"_qs, u"West"_qs},
        ColumnCase{"service date", US, {{u"Service Date"_qs, u"3/6/2026"_qs}}, u"Line.ServiceDate"_qs, u"2026-03-06"_qs},
        ColumnCase{"unit by name", US, {{u"Unit of Measure"_qs, u"box"_qs}}, u"Line.UnitOfMeasure"_qs, u"Box"_qs},
        ColumnCase{"unit by abbreviation", US, {{u"Unit of Measure"_qs, u"EA"_qs}}, u"Line.UnitOfMeasure"_qs, u"Each"_qs},
        ColumnCase{"unknown unit left unset", US, {{u"Unit of Measure"_qs, u"crate"_qs}}, u"Line.UnitOfMeasure"_qs, u""_qs},
        ColumnCase{"site of an inventory part",
                   US,
                   {{u"Item"_qs, u"Bolt"_qs}, {u"Inventory Site"_qs, u"Yard"_qs}},
                   u"Line.InventorySiteName"_qs,
                   u"Yard"_qs},
        ColumnCase{"no site for a service", US, {{u"Inventory Site"_qs, u"Yard"_qs}}, u"Line.InventorySiteName"_qs, u""_qs},
        ColumnCase{"lot of an inventory part",
                   US,
                   {{u"Item"_qs, u"Bolt"_qs}, {u"Serial/Lot Number"_qs, u"L-9"_qs}},
                   u"Line.LotNumber"_qs,
                   u"L-9"_qs},
        ColumnCase{"no lot for a service", US, {{u"Serial/Lot Number"_qs, u"L-9"_qs}}, u"Line.LotNumber"_qs, u""_qs},
        ColumnCase{"US tax code", US, {{u"Sales Tax Code"_qs, u"Tax"_qs}}, u"Line.SalesTaxCodeName"_qs, u"Tax"_qs},
        ColumnCase{"CA tax code", CA, {{u"Sales Tax Code"_qs, u"G"_qs}}, u"Line.TaxCodeName"_qs, u"G"_qs},
        ColumnCase{"UK tax code", UK, {{u"Sales Tax Code"_qs, u"S"_qs}}, u"Line.TaxCodeName"_qs, u"S"_qs},
        ColumnCase{"AU tax code", AU, {{u"Sales Tax Code"_qs, u"GST"_qs}}, u"Line.TaxCodeName"_qs, u"GST"_qs},
        ColumnCase{"amount in cents",
                   US,
                   {{u"Amount"_qs, u"26.0957"_qs}},
                   u"Line.Amount"_qs,
                   u"26.10"_qs,
                   [](settings::Options& o) { o.UseAmount = true; }}),
    [](const ::testing::TestParamInfo<ColumnCase>& i) { return "case" + std::to_string(i.index); });

} // namespace

} // namespace hvn::txn::test
