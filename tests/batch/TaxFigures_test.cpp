// The figures the package works out, read back from the saved company file after hidden runs:
//   - a line's amount is quantity times rate on the decimal figures, rounded once to cents, from
//     a text file and from a workbook's numbers alike;
//   - a transaction that gives no tax gets its edition's tax from its lines (US: the taxable
//     lines at the rate of the sales-tax item or group, rounded once; CA, UK, AU: each line's code
//     at its rates, rounded on each line), a given tax total is kept, and a replace that changes
//     a line's code works the tax out again.
#include "HiddenMachine.h"
#include "support/ZipWriter.h"

namespace hvn::batch {
namespace {

using namespace testing;

// A map binding each column of the file to the field of its own name.
QString identityMap(const QString& header)
{
    QString map = u"[HVN 4.0 Map]\r\n"_qs;
    for (const QString& column : header.split(u','))
        map += column + u',' + column + u"\r\n"_qs;
    return map;
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One hidden run of a type over a text file whose first line names the columns.
void runText(Machine& m, const QString& type, const QString& csv, const QStringList& ticked = {})
{
    m.dropLogs();
    for (const QString& key : {u"IgnoreDups"_qs, u"DeleteDups"_qs})
        m.saveSetting(key, ticked.contains(key) ? u"1"_qs : u"0"_qs);
    const QString source = m.dir.filePath(u"rows.csv"_qs);
    const QString map = m.dir.filePath(u"rows map.dat"_qs);
    write(source, csv.toUtf8());
    write(map, identityMap(csv.section(u'\n', 0, 0)).toUtf8());
    const Outcome o = m.hvn(source, map, {u"/AUTORUN"_qs, u"/HIDE"_qs}, {}, type);
    EXPECT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
}

// ---- Line amounts ---------------------------------------------------------------------------

struct LineAmount {
    const char* quantity;
    const char* rate;
    const char* amount; // worked by hand on the decimals
};

// Products on a half cent, most of which a binary double puts just below it.
const LineAmount kLineAmounts[] = {
    {"1", "1.005", "1.01"}, {"1", "0.145", "0.15"},  {"1", "1.015", "1.02"},  {"1.1", "1.15", "1.27"},
    {"3", "0.335", "1.01"}, {"0.5", "0.01", "0.01"}, {"1.5", "0.01", "0.02"}, {"2", "0.0025", "0.01"},
    {"1", "2.675", "2.68"}, {"4", "1.25", "5.00"},   {"1", "0.125", "0.13"},  {"7", "0.015", "0.11"},
};

struct SalesType {
    const char* type;
    const char* kind;
};
const SalesType kSalesTypes[] = {{"Invoice", "Invoice"}, {"Sales Receipt", "SalesReceipt"}, {"Estimate", "Estimate"}};

const QString kLineHeader = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price"_qs;

QString ref(int i)
{
    return u"L%1"_qs.arg(i + 1);
}

// The same rows as a workbook: the quantities and rates are numbers, the rest inline text.
QByteArray workbookOfLines()
{
    const auto text = [](const char* cell, const QString& v) {
        return "<c r=\"" + QByteArray(cell) + "\" t=\"inlineStr\"><is><t>" + v.toUtf8() + "</t></is></c>";
    };
    const auto number = [](const char* cell, const char* v) {
        return "<c r=\"" + QByteArray(cell) + "\"><v>" + QByteArray(v) + "</v></c>";
    };
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet "
                       "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\">";
    const QStringList captions = kLineHeader.split(u',');
    const char* columns = "ABCDEF";
    for (int c = 0; c < captions.size(); ++c)
        sheet += text((QByteArray(1, columns[c]) + "1").constData(), captions[c]);
    sheet += "</row>";
    int r = 2;
    for (std::size_t i = 0; i < std::size(kLineAmounts); ++i, ++r) {
        const QByteArray n = QByteArray::number(r);
        sheet += "<row r=\"" + n + "\">" + text(("A" + n).constData(), ref(int(i)))
               + text(("B" + n).constData(), u"Baker"_qs) + text(("C" + n).constData(), u"03/01/2026"_qs)
               + text(("D" + n).constData(), u"Widget"_qs) + number(("E" + n).constData(), kLineAmounts[i].quantity)
               + number(("F" + n).constData(), kLineAmounts[i].rate) + "</row>";
    }
    return sheet + "</sheetData></worksheet>";
}

// Quantity times rate on the decimals, rounded once, from text cells and from workbook numbers,
// on every sales type that works a line's amount out.
TEST(TaxFigures, LineAmountsAreWorkedOnTheDecimalFiguresAndRoundedOnce)
{
    QString csv = kLineHeader + u'\n';
    QStringList expected;
    for (std::size_t i = 0; i < std::size(kLineAmounts); ++i) {
        const LineAmount& c = kLineAmounts[i];
        csv += u"%1,Baker,03/01/2026,Widget,%2,%3\n"_qs.arg(ref(int(i)), QString::fromLatin1(c.quantity),
                                                            QString::fromLatin1(c.rate));
        expected << ref(int(i)) + u'|' + QString::fromLatin1(c.amount);
    }
    expected.sort();
    for (const bool fromWorkbook : {false, true}) {
        for (const SalesType& t : kSalesTypes) {
            SCOPED_TRACE(std::string(t.type) + (fromWorkbook ? " from a workbook" : " from text"));
            Machine m;
            m.saveWizardSettings();
            if (fromWorkbook) {
                m.dropLogs();
                const QString source = m.dir.filePath(u"lines.xlsx"_qs);
                const QString map = m.dir.filePath(u"lines map.dat"_qs);
                write(source, hvn::test::xlsxOf({workbookOfLines()}));
                write(map, identityMap(kLineHeader).toUtf8());
                const Outcome o = m.hvn(source, map, {u"/AUTORUN"_qs, u"/HIDE"_qs, u"/XL_SHEET=Sheet1"_qs}, {},
                                        QString::fromLatin1(t.type));
                EXPECT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
            } else {
                runText(m, QString::fromLatin1(t.type), csv);
            }
            EXPECT_EQ(m.listing(QString::fromLatin1(t.kind), {u"RefNumber"_qs, u"ItemLine.Amount"_qs}), expected);
            const Outcome checked = m.checkBooks();
            EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
        }
    }
}

// ---- Tax by edition -------------------------------------------------------------------------

struct Taxed {
    const char* ref;
    const char* subtotal;
    const char* tax1; // SalesTaxTotal in a US file
    const char* tax2;
    const char* total;
};

struct EditionCase {
    std::string name;
    QString country;
    QString type;
    QString kind;
    QString csv;
    std::vector<Taxed> taxed;
    QString replaced = {}; // a second run with replace ticked
    std::vector<Taxed> afterReplace = {};
};

void PrintTo(const EditionCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kUSInvoice = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,Sales Tax Item"_qs;
const QString kFigureInvoice = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code,AmountIncludesVAT,"
                               "Tax1Total,Tax2Total"_qs;
const QString kBill = u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount,Sales Tax Code,"
                      "AmountIncludesVAT,Tax1Total"_qs;

std::vector<EditionCase> editionCases()
{
    return {
        // 7.25% on the taxable 100.00 alone; a group of 7.25% and 1.5% on 30.00 is 2.625; three
        // lines of 0.10 are taxed once on 0.30 (0.02175), not line by line (0.03); a customer
        // whose code is not taxable (its rows give no other) pays none, on its taxable items too; a line of the sales-tax
        // item is the tax as given; a
        // sales-tax item the import makes on its way has rate 0.
        {"US invoices",
         u"US"_qs,
         u"Invoice"_qs,
         u"Invoice"_qs,
         kUSInvoice
             + u"\n"
               "US1,Able,03/01/2026,Widget,1,100,Tax,Sales Tax\n"
               "US1,Able,03/01/2026,Gadget,1,50,Non,Sales Tax\n"
               "US2,Baker,03/01/2026,Widget,1,19.99,Tax,Local\n"
               "US2,Baker,03/01/2026,Widget,1,10.01,Tax,Local\n"
               "US3,Carver,03/01/2026,Widget,1,0.10,Tax,Sales Tax\n"
               "US3,Carver,03/01/2026,Widget,1,0.10,Tax,Sales Tax\n"
               "US3,Carver,03/01/2026,Widget,1,0.10,Tax,Sales Tax\n"
               "US4,Charity,03/01/2026,Widget,1,100,Non,Sales Tax\n"
               "US4,Charity,03/01/2026,Widget,1,100,,Sales Tax\n"
               "US5,Dunn,03/01/2026,Widget,1,100,Tax,Sales Tax\n"
               "US5,Dunn,03/01/2026,Sales Tax,1,5,Tax,Sales Tax\n"
               "US6,Evans,03/01/2026,Widget,1,100,Tax,County Tax\n"_qs,
         {{"US1", "150.00", "7.25", "", "157.25"},
          {"US2", "30.00", "2.63", "", "32.63"},
          {"US3", "0.30", "0.02", "", "0.32"},
          {"US4", "200.00", "", "", "200.00"},
          {"US5", "105.00", "", "", "105.00"},
          {"US6", "100.00", "", "", "100.00"}},
         kUSInvoice
             + u"\n"
               "US1,Able,03/01/2026,Widget,1,100,Tax,Sales Tax\n"
               "US1,Able,03/01/2026,Gadget,1,50,Tax,Sales Tax\n"_qs,
         {{"US1", "150.00", "10.88", "", "160.88"}}},
        {"US sales receipts",
         u"US"_qs,
         u"Sales Receipt"_qs,
         u"SalesReceipt"_qs,
         kUSInvoice + u"\nSR1,Able,03/01/2026,Widget,3,33.33,Tax,Local\nSR1,Able,03/01/2026,Gadget,1,10,Non,Local\n"_qs,
         {{"SR1", "109.99", "8.75", "", "118.74"}}},
        // The review's invoice of 1,200.00 at S; each code at its rate; VAT out of amounts that
        // include it; two lines of 0.03 rounded each (0.01 + 0.01); a given VAT kept.
        {"UK invoices",
         u"UK"_qs,
         u"Invoice"_qs,
         u"Invoice"_qs,
         kFigureInvoice
             + u"\n"
               "K1,Able,03/01/2026,Widget,1,1200,S,,,\n"
               "K2,Baker,03/01/2026,Widget,1,100,S,,,\n"
               "K2,Baker,03/01/2026,Widget,1,100,R,,,\n"
               "K2,Baker,03/01/2026,Widget,1,100,Z,,,\n"
               "K2,Baker,03/01/2026,Widget,1,100,E,,,\n"
               "K3,Carver,03/01/2026,Widget,1,120,S,Y,,\n"
               "K4,Dunn,03/01/2026,Widget,1,0.03,S,,,\n"
               "K4,Dunn,03/01/2026,Widget,1,0.03,S,,,\n"
               "K5,Eames,03/01/2026,Widget,1,100,S,,7.77,\n"_qs,
         {{"K1", "1200.00", "240.00", "", "1440.00"},
          {"K2", "400.00", "25.00", "", "425.00"},
          {"K3", "120.00", "20.00", "", "120.00"},
          {"K4", "0.06", "0.02", "", "0.08"},
          {"K5", "100.00", "7.77", "", "107.77"}},
         kFigureInvoice + u"\nK1,Able,03/01/2026,Widget,1,1200,Z,,,\n"_qs,
         {{"K1", "1200.00", "", "", "1200.00"}}},
        {"UK bills",
         u"UK"_qs,
         u"Bill"_qs,
         u"Bill"_qs,
         kBill
             + u"\nB1,Acme,03/01/2026,Office Supplies,100,S,,\nB1,Acme,03/01/2026,Office Supplies,50,E,,\n"
               "B2,Acme,03/01/2026,Office Supplies,60,S,Y,\nB3,Acme,03/01/2026,Office Supplies,100,S,,19.99\n"_qs,
         {{"B1", "150.00", "20.00", "", "170.00"},
          {"B2", "60.00", "10.00", "", "60.00"},
          {"B3", "100.00", "19.99", "", "119.99"}}},
        // GST into Tax1, PST and QST into Tax2, each line rounded: GQ on 100.00 is 5.00 and
        // 9.975, so 9.98; amounts that include GST and QST have both taken out.
        {"CA invoices",
         u"CA"_qs,
         u"Invoice"_qs,
         u"Invoice"_qs,
         kFigureInvoice
             + u"\n"
               "C1,Able,03/01/2026,Widget,1,100,G,,,\n"
               "C2,Baker,03/01/2026,Widget,1,100,S,,,\n"
               "C2,Baker,03/01/2026,Widget,1,50,E,,,\n"
               "C3,Carver,03/01/2026,Widget,1,100,GQ,,,\n"
               "C4,Dunn,03/01/2026,Widget,1,100,H,,,\n"
               "C4,Dunn,03/01/2026,Widget,1,100,P,,,\n"
               "C5,Eames,03/01/2026,Widget,1,114.98,GQ,Y,,\n"
               "C6,Frost,03/01/2026,Widget,1,100,S,,4.99,6.99\n"_qs,
         {{"C1", "100.00", "5.00", "", "105.00"},
          {"C2", "150.00", "5.00", "7.00", "162.00"},
          {"C3", "100.00", "5.00", "9.98", "114.98"},
          {"C4", "200.00", "13.00", "7.00", "220.00"},
          {"C5", "114.98", "5.00", "9.98", "114.98"},
          {"C6", "100.00", "4.99", "6.99", "111.98"}},
         kFigureInvoice + u"\nC3,Carver,03/01/2026,Widget,1,100,G,,,\n"_qs,
         {{"C3", "100.00", "5.00", "", "105.00"}}},
        {"CA bills",
         u"CA"_qs,
         u"Bill"_qs,
         u"Bill"_qs,
         kBill + u"\nB1,Acme,03/01/2026,Office Supplies,200,S,,\n"_qs,
         {{"B1", "200.00", "10.00", "14.00", "224.00"}}},
        {"AU invoices",
         u"AU"_qs,
         u"Invoice"_qs,
         u"Invoice"_qs,
         kFigureInvoice
             + u"\n"
               "A1,Able,03/01/2026,Widget,1,100,GST,,,\n"
               "A1,Able,03/01/2026,Widget,1,100,FRE,,,\n"
               "A2,Baker,03/01/2026,Widget,1,110,GST,Y,,\n"
               "A3,Carver,03/01/2026,Widget,1,100,GST,,9.50,\n"_qs,
         {{"A1", "200.00", "10.00", "", "210.00"},
          {"A2", "110.00", "10.00", "", "110.00"},
          {"A3", "100.00", "9.50", "", "109.50"}}},
    };
}

// Each transaction of a listing once: its subtotal, tax and total.
QStringList taxFigures(const Machine& m, const QString& kind, const QString& country)
{
    const QStringList columns{u"RefNumber"_qs, u"Subtotal"_qs, country == u"US" ? u"SalesTaxTotal"_qs : u"Tax1Total"_qs,
                              u"Tax2Total"_qs, u"TotalAmount"_qs};
    QStringList out = m.listing(kind, columns);
    out.removeDuplicates();
    return out;
}

QStringList expectedFigures(const std::vector<Taxed>& taxed, const QStringList& kept = {})
{
    QStringList out = kept;
    for (const Taxed& t : taxed) {
        const QString line = QStringList{QString::fromLatin1(t.ref), QString::fromLatin1(t.subtotal),
                                         QString::fromLatin1(t.tax1), QString::fromLatin1(t.tax2),
                                         QString::fromLatin1(t.total)}
                                 .join(u'|');
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [&](const QString& l) { return l.section(u'|', 0, 0) == QString::fromLatin1(t.ref); }),
                  out.end());
        out << line;
    }
    out.sort();
    return out;
}

class TaxByEdition : public ::testing::TestWithParam<EditionCase> {};

INSTANTIATE_TEST_SUITE_P(Editions, TaxByEdition, ::testing::ValuesIn(editionCases()), [](const auto& info) {
    std::string out;
    for (char ch : info.param.name)
        out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
});

TEST_P(TaxByEdition, TaxWithoutTaxColumnsIsWorkedOutAndGivenTaxIsKept)
{
    const EditionCase& c = GetParam();
    Machine m;
    m.newEdition(c.country);
    m.saveWizardSettings();
    if (c.country == u"US") {
        // A rate set as the user sets it, and a group of it with the file's everyday item.
        {
            objlib::AppObject app;
            ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, m.company, 0));
            objlib::ItemManager& items = app.Items();
            objlib::RecordPtr city = items.AddSalesTax(u"City Tax"_qs, {}, 0, {});
            ASSERT_TRUE(items.Save(city));
            objlib::RecordPtr local = items.AddSalesTaxGroup(u"Local"_qs, {});
            local->ComponentLines().AddComponent(1, u"Sales Tax"_qs);
            local->ComponentLines().AddComponent(1, u"City Tax"_qs);
            ASSERT_TRUE(items.Save(local)) << items.Errors().messages().join(u';').toStdString();
        }
        const Outcome rated = runProgram(kCompanyTool, {u"rate"_qs, m.company, u"City Tax"_qs, u"1.5"_qs}, m.environment());
        ASSERT_EQ(rated.exitCode, 0) << rated.err.toStdString();
    }
    runText(m, c.type, c.csv);
    const QStringList first = expectedFigures(c.taxed);
    EXPECT_EQ(taxFigures(m, c.kind, c.country), first) << m.show(c.kind).toStdString();
    if (!c.replaced.isEmpty()) {
        runText(m, c.type, c.replaced, {u"DeleteDups"_qs});
        EXPECT_EQ(taxFigures(m, c.kind, c.country), expectedFigures(c.afterReplace, first)) << m.show(c.kind).toStdString();
    }
    if (c.kind == u"Invoice" && c.country == u"US") {
        const QStringList rates = m.listing(u"Item"_qs, {u"FullName"_qs, u"TaxRate"_qs});
        for (const QString& item : {u"County Tax|0"_qs, u"City Tax|1.5"_qs, u"Sales Tax|7.25"_qs})
            EXPECT_TRUE(rates.contains(item)) << item.toStdString() << "\n" << rates.join(u'\n').toStdString();
    }
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
}

} // namespace
} // namespace hvn::batch
