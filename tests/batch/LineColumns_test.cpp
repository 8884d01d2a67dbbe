// A column a grouped type does not declare a header column is each row's own: from the program's
// import types and field lists, every field the type offers but its declared header columns is
// run in a two-row transaction whose later row leaves it blank, then gives another value than the
// first row; the later row's saved line must be the line that row saves alone, with no remark,
// and what the later row gives alone must not be dropped from the transaction's header. The tax
// codes of the four editions are run apart, their figures worked by hand.
#include "CurrencyFiles.h"
#include "GroupSamples.h"

#include "objlib/AppObject.h"
#include "shell/ImportDispatch.h"
#include "shell/TxnWriters.h"
#include "txn/common/RowGrouping.h"
#include "txn/common/WriterFrame.h"

#include <set>

namespace hvn::batch::linecolumns {

using namespace testing;
using namespace groupsamples;

// A line column's value on the first row, and another.
struct Values {
    QString first, other;
};

const std::map<QString, Values>& valuesByCaption()
{
    static const std::map<QString, Values> table = {
        {u"Item"_qs, {u"Gadget"_qs, u"Sprocket"_qs}},
        {u"Items Item"_qs, {u"Widget"_qs, u"Sprocket"_qs}},
        {u"Quantity"_qs, {u"3"_qs, u"4"_qs}},
        {u"Items Qty"_qs, {u"3"_qs, u"4"_qs}},
        {u"Adj Qty"_qs, {u"3"_qs, u"4"_qs}},
        {u"New Qty"_qs, {u"30"_qs, u"40"_qs}},
        {u"Price"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Rate"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Amount"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Items Cost"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Items Amount"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Expenses Amount"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"Adj Value"_qs, {u"6.00"_qs, u"7.00"_qs}},
        {u"New Value"_qs, {u"60.00"_qs, u"70.00"_qs}},
        {u"Description"_qs, {u"First note"_qs, u"Own note"_qs}},
        {u"Items Description"_qs, {u"First note"_qs, u"Own note"_qs}},
        {u"Expenses Memo"_qs, {u"First note"_qs, u"Own note"_qs}},
        {u"Item Line Class"_qs, {u"East"_qs, u"West"_qs}},
        {u"Items Class"_qs, {u"East"_qs, u"West"_qs}},
        {u"Expenses Class"_qs, {u"East"_qs, u"West"_qs}},
        {u"Service Date"_qs, {u"03/05/2026"_qs, u"03/06/2026"_qs}},
        {u"Other1"_qs, {u"First one"_qs, u"Own one"_qs}},
        {u"Other2"_qs, {u"First two"_qs, u"Own two"_qs}},
        {u"Sales Tax Code"_qs, {u"Non"_qs, u"Tax"_qs}},
        {u"Items Customer"_qs, {u"Ann Baker"_qs, u"Cara Diaz"_qs}},
        {u"Expenses Customer"_qs, {u"Ann Baker"_qs, u"Cara Diaz"_qs}},
        {u"Items Billable"_qs, {u"N"_qs, u"Y"_qs}},
        {u"Expenses Billable"_qs, {u"N"_qs, u"Y"_qs}},
        {u"Billable"_qs, {u"N"_qs, u"Y"_qs}},
        {u"Expenses Account"_qs, {u"Payroll Expenses"_qs, u"Office Supplies"_qs}},
        {u"From Account"_qs, {u"Sales"_qs, u"Payroll Expenses"_qs}},
        {u"Manuf Part Number"_qs, {u"MP-1"_qs, u"MP-2"_qs}},
        {u"Markup"_qs, {u"10"_qs, u"20"_qs}},
        {u"Markup Is Percent"_qs, {u"N"_qs, u"Y"_qs}},
        {u"Item Account"_qs, {u"Sales"_qs, u"Other Income"_qs}},
        {u"Customer"_qs, {u"Ann Baker"_qs, u"Cara Diaz"_qs}},
        {u"Received From"_qs, {u"Ann Baker"_qs, u"Cara Diaz"_qs}},
        {u"Discount Account"_qs, {u"Sales"_qs, u"Other Income"_qs}},
        {u"Discount Amount"_qs, {u"1.00"_qs, u"2.00"_qs}},
        {u"Memo"_qs, {u"First note"_qs, u"Own note"_qs}},
        {u"Chk No."_qs, {u"101"_qs, u"102"_qs}},
        {u"Class"_qs, {u"East"_qs, u"West"_qs}},
        {u"Payment Method"_qs, {u"Check"_qs, u"Cash"_qs}},
        {u"Is Bill Paid"_qs, {u"N"_qs, u"Y"_qs}},
        {u"Vendor Acct No"_qs, {u"A-1"_qs, u"A-2"_qs}},
        {u"Terms"_qs, {u"Net 30"_qs, u"Net 15"_qs}},
        {u"Apply to Invoice (blank auto-applies)"_qs, {u"INV-1"_qs, u"INV-2"_qs}},
    };
    return table;
}

struct LineCase {
    std::string name;
    QString writer;
    QString column;
    // A later row leaving it blank fails the validation (a required field), as it should, or
    // means more than a blank: only another value is run.
    bool otherValueOnly = false;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

// Fields not run here: what the sample's rows name but cannot give another value of.
const std::set<std::pair<QString, QString>>& notRun()
{
    static const std::set<std::pair<QString, QString>> fields = {
        // Part of the grouping key: another letter is another transaction.
        {u"WriteInvoiceCreditMemo"_qs, u"Transaction Type (I/C)"_qs},
        // The order a row links to or receives against, and that order's items: the seeds hold
        // those of the sample's own rows only.
        {u"WriteInvoiceLinkSalesOrder"_qs, u"SO RefNumber"_qs},
        {u"WriteInvoiceLinkSalesOrder"_qs, u"Item"_qs},
        {u"WriteItemReceipt"_qs, u"Receive Against PO #"_qs},
        {u"WriteItemReceiptBill"_qs, u"Receive Against PO #"_qs},
    };
    return fields;
}

// Fields whose blank says more than "this row gives none": run with another value only.
const std::set<std::pair<QString, QString>>& blankSaysMore()
{
    static const std::set<std::pair<QString, QString>> fields = {
        // A payment row without an invoice auto-applies alone; a later row of a payment that names
        // its invoices leaves its amount unapplied.
        {u"WriteReceivePayment2"_qs, u"Apply to Invoice (blank auto-applies)"_qs},
    };
    return fields;
}

// Every field of every grouped type's field list that is not one of its declared header columns.
std::vector<LineCase> lineCases()
{
    std::vector<LineCase> out;
    const shell::ImportDispatch dispatch;
    const std::map<QString, Sample> all = samples();
    for (const shell::DispatchEntry& e : dispatch.entries()) {
        const txn::WriterSpec* spec = shell::txnWriterSpec(e.writerName);
        const auto sample = all.find(e.writerName);
        // A journal line alone does not balance: no row of a journal entry stands alone.
        if (!spec || !txn::groupsRows(*spec) || sample == all.end() || e.writerName == u"WriteJournalEntry")
            continue;
        const mapping::FieldList* list = usLists().forImportType(sample->second.type);
        if (!list)
            continue;
        const QStringList named = txn::headerCaptions(*spec);
        for (const mapping::Field& f : list->fields())
            if (!named.contains(f.name) && !notRun().contains({e.writerName, f.name}))
                out.push_back({caseName((e.writerName + u' ' + f.name).toStdString()), e.writerName, f.name,
                               f.required || blankSaysMore().contains({e.writerName, f.name})});
    }
    return out;
}

// The sample's rows as transactions: T0 the first row alone; then for each later value (blank,
// another) the first row and the later row, and that later row alone. The first row's cell is
// always the first value.
QString caseRows(const Sample& s, const QString& key, const QString& column, const Values& v, const QStringList& laters)
{
    QStringList header = s.csv.section(u'\n', 0, 0).split(u',');
    QStringList a = s.csv.section(u'\n', 1, 1).split(u','), b = s.csv.section(u'\n', 2, 2).split(u',');
    qsizetype at = header.indexOf(column);
    if (at < 0) {
        header << column;
        a << QString();
        b << QString();
        at = header.size() - 1;
    }
    const qsizetype keyAt = header.indexOf(key);
    const auto row = [&](QStringList cells, const QString& ref, const QString& cell) {
        cells[keyAt] = ref;
        cells[at] = cell;
        return cells.join(u',') + u'\n';
    };
    QString out = header.join(u',') + u'\n' + row(a, u"T0"_qs, v.first);
    int n = 0;
    for (const QString& later : laters) {
        const QString two = u"T%1"_qs.arg(++n), one = u"T%1"_qs.arg(++n);
        out += row(a, two, v.first) + row(b, two, later) + row(b, one, later);
    }
    return out;
}

// Hands each listed row of a kind to each(head, row, opens), opens when the row starts its
// transaction, in the order saved.
template <typename Each>
void eachListedRow(const Machine& m, const QString& kind, Each each)
{
    const std::vector<QStringList> rows = csvRows(m.show(kind));
    if (rows.empty())
        return;
    const QStringList& head = rows.front();
    const qsizetype id = head.indexOf(u"TxnID"_qs);
    for (std::size_t r = 1; r < rows.size(); ++r)
        each(head, rows[r], r == 1 || rows[r].value(id) != rows[r - 1].value(id));
}

// The header members of each saved transaction of a kind, by transaction in the order saved.
std::vector<std::map<QString, QString>> savedHeaders(const Machine& m, const QString& kind)
{
    std::vector<std::map<QString, QString>> out;
    eachListedRow(m, kind, [&](const QStringList& head, const QStringList& row, bool opens) {
        if (!opens)
            return;
        out.emplace_back();
        for (qsizetype c = 0; c < head.size(); ++c)
            if (!head[c].contains(u'.'))
                out.back()[head[c]] = row.value(c);
    });
    return out;
}

// The header members the later row's value sets alone (T4 against T0) that the transaction of
// both rows (T3) left as the first row's: the later row's value dropped without a word.
QStringList droppedMembers(const std::map<QString, QString>& first, const std::map<QString, QString>& both,
                           const std::map<QString, QString>& alone)
{
    QStringList out;
    for (const auto& [member, value] : alone)
        if (const auto f = first.find(member), b = both.find(member);
            f != first.end() && b != both.end() && f->second != value && b->second == f->second)
            out << member + u'=' + value;
    return out;
}

// The line members of each saved transaction of a kind, by transaction in the order saved.
std::vector<QStringList> savedLines(const Machine& m, const QString& kind)
{
    std::vector<QStringList> out;
    eachListedRow(m, kind, [&](const QStringList& head, const QStringList& row, bool opens) {
        if (opens)
            out.emplace_back();
        QStringList cells;
        for (qsizetype c = 0; c < head.size(); ++c)
            // A stock adjustment's differences follow the stock the rows before it left, and what
            // an order's line has filled follows its bill.
            if (head[c].contains(u'.') && !head[c].contains(u"TxnLineID"_qs) && !head[c].contains(u"TxnID"_qs)
                && !head[c].endsWith(u"Difference"_qs) && !head[c].endsWith(u"FilledQuantity"_qs))
                cells << head[c] + u'=' + row.value(c);
        out.back() << cells.join(u'|');
    });
    return out;
}

class LineColumns : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineColumns, ALaterRowsLineIsTheLineItSavesAlone)
{
    const LineCase& c = GetParam();
    Sample s = samples().at(c.writer);
    // The order's lines are the rows'; its bill takes what is open on them.
    if (c.writer == u"WritePurchaseOrderBill")
        s.kind = u"PurchaseOrder"_qs;
    // The sample's two rows where they differ, else the table's.
    const QStringList header = s.csv.section(u'\n', 0, 0).split(u',');
    const qsizetype at = header.indexOf(c.column);
    const QString a = s.csv.section(u'\n', 1, 1).split(u',').value(at), b = s.csv.section(u'\n', 2, 2).split(u',').value(at);
    const auto known = valuesByCaption().find(c.column);
    const bool sampled = at >= 0 && !a.isEmpty() && !b.isEmpty() && a != b;
    const Values values = sampled || known == valuesByCaption().end() ? Values{a, b} : known->second;
    ASSERT_NE(values.first, values.other) << "no values for the column " << c.column.toStdString();
    const QStringList laters = c.otherValueOnly ? QStringList{values.other} : QStringList{QString(), values.other};
    const txn::WriterSpec& spec = *shell::txnWriterSpec(c.writer);
    Machine m;
    m.saveWizardSettings();
    seedInventoryItems(m.company, u"Sprocket"_qs);
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, u"0"_qs);
    int n = 0;
    const auto run = [&](const QString& type, const QString& csv, const QStringList& switches) {
        m.dropLogs();
        return runRows(m, testing::Run{type, csv}, u"run%1"_qs.arg(++n), switches);
    };
    for (const Seed& seed : s.seeds)
        ASSERT_EQ(run(seed.type, seed.csv, seed.switches).exitCode, 0) << m.onlyLog().toStdString();
    const std::vector<QStringList> before = savedLines(m, s.kind);
    const std::size_t headersBefore = savedHeaders(m, s.kind).size();

    const Outcome o = run(s.type, caseRows(s, spec.keyCaption, c.column, values, laters), s.switches);
    const QStringList statuses = loggedStatuses(m.onlyLog());
    ASSERT_EQ(statuses.size(), 1 + 3 * laters.size()) << m.onlyLog().toStdString();
    ASSERT_EQ(statuses[0], u"Imported"_qs) << m.onlyLog().toStdString();
    std::vector<QStringList> saved = savedLines(m, s.kind);
    saved.erase(saved.begin(), saved.begin() + qsizetype(before.size()));
    ASSERT_FALSE(saved.empty());
    const QStringList first = saved[0];
    std::size_t txn = 1;
    const auto next = [&] { return txn < saved.size() ? saved[txn++] : QStringList(); };
    for (qsizetype pair = 0; pair < laters.size(); ++pair) {
        SCOPED_TRACE(laters[pair].isEmpty() ? "left blank" : "another value");
        const QString later = statuses[1 + pair * 3 + 1], alone = statuses[1 + pair * 3 + 2];
        if (!alone.startsWith(u"Imported"_qs) && !alone.contains(u"at least one line item"_qs)) {
            // What the row cannot be alone it cannot be as a later row either.
            EXPECT_FALSE(later.startsWith(u"Imported"_qs)) << later.toStdString() << " alone: " << alone.toStdString();
            continue;
        }
        // No remark of the grouping rule; a remark of the writer's own is the row's alone too.
        EXPECT_TRUE(later.startsWith(u"Imported"_qs)) << later.toStdString();
        EXPECT_FALSE(later.contains(u" not used"_qs)) << later.toStdString();
        if (alone == u"Imported"_qs) {
            EXPECT_EQ(later, alone);
        }
        // The transaction of both rows holds the first row's lines and those the later row
        // makes alone: none when alone it makes none.
        QStringList both = next();
        QStringList expected = first;
        if (alone.startsWith(u"Imported"_qs))
            expected += next();
        both.sort();
        expected.sort();
        EXPECT_EQ(both, expected) << m.show(s.kind).toStdString();
    }
    // Every transaction saved: the header of both rows holds what the later row with another
    // value gives alone.
    if (std::vector<std::map<QString, QString>> headers = savedHeaders(m, s.kind);
        headers.size() == headersBefore + 1 + 2 * std::size_t(laters.size())) {
        headers.erase(headers.begin(), headers.begin() + qsizetype(headersBefore));
        EXPECT_EQ(droppedMembers(headers[0], headers[headers.size() - 2], headers.back()), QStringList())
            << m.show(s.kind).toStdString();
    }
    EXPECT_NE(o.exitCode, 1) << o.err.toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
}

// ---- Tax codes by edition -------------------------------------------------------------------

struct Edition {
    QString country;
    QString standard, zero; // the codes of Tea and Book
    QString taxColumn;      // where the saved transaction keeps its tax
    QStringList rows;       // "ref,customer,first item,its code,later item,its code"
    QString tax;            // on each transaction: one line of 10.00 at the standard rate, by hand
};

void PrintTo(const Edition& e, std::ostream* os)
{
    *os << e.country.toStdString();
}

// Every invoice is a standard-rated Tea and a zero-rated Book of 10.00 each; a blank code is
// the item's own, so each is taxed on the Tea alone. A US customer takes a row's code only when
// no row of its transaction gives another: a Non line first leaves its Tax line taxed.
std::vector<Edition> editions()
{
    return {
        {u"US"_qs,
         u"Tax"_qs,
         u"Non"_qs,
         u"SalesTaxTotal"_qs,
         {u"E1,Able,Tea,Tax,Book,"_qs, u"E2,Baker,Tea,Tax,Book,Non"_qs, u"E3,Carver,Book,Non,Tea,Tax"_qs},
         u"0.73"_qs}, // 7.25% of 10.00 is 0.725
        {u"UK"_qs,
         u"S"_qs,
         u"Z"_qs,
         u"Tax1Total"_qs,
         {u"E1,Able,Tea,S,Book,"_qs, u"E2,Baker,Book,Z,Tea,"_qs, u"E3,Carver,Tea,S,Book,Z"_qs, u"E4,Dunn,Book,Z,Tea,S"_qs},
         u"2.00"_qs}, // 20%
        {u"CA"_qs,
         u"G"_qs,
         u"Z"_qs,
         u"Tax1Total"_qs,
         {u"E1,Able,Tea,G,Book,"_qs, u"E2,Baker,Book,Z,Tea,"_qs, u"E3,Carver,Tea,G,Book,Z"_qs, u"E4,Dunn,Book,Z,Tea,G"_qs},
         u"0.50"_qs}, // GST 5%
        {u"AU"_qs,
         u"GST"_qs,
         u"FRE"_qs,
         u"Tax1Total"_qs,
         {u"E1,Able,Tea,GST,Book,"_qs, u"E2,Baker,Book,FRE,Tea,"_qs, u"E3,Carver,Tea,GST,Book,FRE"_qs,
          u"E4,Dunn,Book,FRE,Tea,GST"_qs},
         u"1.00"_qs}, // 10%
    };
}

class LineTaxCodes : public ::testing::TestWithParam<Edition> {};

TEST_P(LineTaxCodes, EachLineIsTaxedAtItsOwnCodeElseItsItems)
{
    const Edition& e = GetParam();
    Machine m;
    m.newEdition(e.country);
    m.saveWizardSettings();
    {
        objlib::AppObject app;
        ASSERT_TRUE(app.Session().OpenSession(u"test"_qs, u"test"_qs, 2, {}, m.company, 0));
        const QString member = e.country == u"US" ? u"SalesTaxCodeName"_qs : u"TaxCodeName"_qs;
        for (const auto& [item, code] : {std::pair{u"Tea"_qs, e.standard}, std::pair{u"Book"_qs, e.zero}}) {
            objlib::RecordPtr r = app.Items().AddServiceSalesOrPurchase(item, {}, {}, 10, u"Sales"_qs, {});
            r->set(member, code);
            ASSERT_TRUE(app.Items().Save(r)) << app.Items().Errors().messages().join(u';').toStdString();
        }
    }
    const bool us = e.country == u"US";
    QString csv = u"RefNumber,Customer,Transaction Date,Item,Quantity,Price,Sales Tax Code"_qs
                + (us ? u",Sales Tax Item\n"_qs : u"\n"_qs);
    QStringList expected;
    for (const QString& row : e.rows) {
        const QStringList c = row.split(u',');
        for (int line = 0; line < 2; ++line)
            csv += u"%1,%2,03/01/2026,%3,1,10.00,%4"_qs.arg(c[0], c[1], c[2 + 2 * line], c[3 + 2 * line])
                 + (us ? u",Sales Tax\n"_qs : u"\n"_qs);
        expected << u"%1|20.00|%2"_qs.arg(c[0], e.tax);
    }
    const QStringList types = {u"Invoice"_qs, u"Sales Receipt"_qs, u"Credit Memo"_qs, u"Estimate"_qs, u"Sales Order"_qs};
    const QStringList kinds = {u"Invoice"_qs, u"SalesReceipt"_qs, u"CreditMemo"_qs, u"Estimate"_qs, u"SalesOrder"_qs};
    for (qsizetype t = 0; t < types.size(); ++t) {
        SCOPED_TRACE(types[t].toStdString());
        m.dropLogs();
        const Outcome o = runRows(m, testing::Run{types[t], csv}, u"run%1"_qs.arg(t), {});
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(loggedStatuses(m.onlyLog()), QStringList(e.rows.size() * 2, u"Imported"_qs)) << m.onlyLog().toStdString();
        QStringList figures = m.listing(kinds[t], {u"RefNumber"_qs, u"Subtotal"_qs, e.taxColumn});
        figures.removeDuplicates();
        EXPECT_EQ(figures, expected) << m.show(kinds[t]).toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
    }
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, LineTaxCodes, ::testing::ValuesIn(editions()),
                         [](const ::testing::TestParamInfo<Edition>& info) { return info.param.country.toStdString(); });

INSTANTIATE_TEST_SUITE_P(EveryGroupedType, LineColumns, ::testing::ValuesIn(lineCases()),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.name; });

} // namespace hvn::batch::linecolumns
