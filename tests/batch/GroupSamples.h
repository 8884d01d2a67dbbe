/*
 * Supplies sample rows and comparison helpers for tests that import two rows of one transaction,
 * alter the second row and look at what was saved. The dispatch table yields the test parameters,
 * and a parameter's writer name is the key to its sample, so the two sides meet only through that
 * string. A test puts the sample's seeds on file first, lists the kind, imports the rows or a
 * variant of them, lists the kind again and compares the two listings. Cells are split on bare
 * commas, so sample values must hold neither commas nor quotes.
 */
#pragma once
// Two rows of one transaction of every grouped type, and what they need on file first: the
// samples the grouping rule's tests start from.
#include "HiddenMachine.h"
#include "RunCases.h"

#include "mapping/FieldCatalogue.h"
#include "shell/ImportDispatch.h"
#include "shell/TxnWriters.h"
#include "txn/common/WriterFrame.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace hvn::batch::groupsamples {

using namespace testing;

// A file imported before the sample's own rows, in list order; the test stops if one does not exit
// with 0.
struct Seed {
    QString type;
    QString csv;
    QStringList switches = {};
};

// Two rows of one transaction of a type, and what the rows need on file first.
struct Sample {
    QString type;
    // Switches also pick the writer: two samples share the type "Receive Payment", and /RECPAY2 or
    // /RECPAY3 tells them apart.
    QStringList switches;
    QString kind;            // the kind the rows are saved as
    QString csv;             // header line and the two rows
    // Every column in which the two rows differ must be listed. The test takes the rest, apart
    // from the key and party columns, for header columns, and fails if the writer does not declare
    // one of them.
    QStringList lineColumns; // the columns each row gives for itself
    QString failColumn;      // the second row's cell that makes it fail, and its value
    QString failValue;
    // Option keys switched on for the failing run alone; a list that is not empty also turns the
    // whole-file validation off for that run.
    QStringList failTicked = {};
    std::vector<Seed> seeds = {};
    bool seedItems = false;
    QString partyKey = {}; // a party column a change of which starts a new transaction
};

// A writer of the dispatch table whose rows group into transactions, named for its test.
struct GroupedType {
    // The name goes through caseName() for googletest, while the writer keeps the table's spelling
    // because it is looked up in samples().
    std::string name;
    QString writer;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// GroupedType; without it a failure would print the parameter as raw bytes.
inline void PrintTo(const GroupedType& c, std::ostream* os)
{
    *os << c.name;
}

// Runs while the parameterized tests are registered, before any fixture exists, so it can rely on
// nothing a test sets up. Table entries without a writer spec, or whose rows do not group, are
// passed over.
inline std::vector<GroupedType> groupedTypes()
{
    std::vector<GroupedType> out;
    // The strings are copied into the result, so nothing returned refers to this local table.
    const shell::ImportDispatch dispatch;
    for (const shell::DispatchEntry& e : dispatch.entries())
        if (const txn::WriterSpec* spec = shell::txnWriterSpec(e.writerName); spec && txn::groupsRows(*spec))
            out.push_back({caseName(e.writerName.toStdString()), e.writerName});
    return out;
}

// A number past what an amount can hold: the row passes the validation and fails when written.
inline const QString kTooMuch = u"99999999999999999"_qs;

inline const QString kSalesHeader = u"RefNumber,Customer,Transaction Date,Memo,BillTo Line1,Item,Quantity,Price\n"_qs;
// The first five cells are alike in both rows and only the item, quantity and price differ, which
// is what kSalesLines names. A difference in a header cell would spoil the unaltered run that the
// others are compared with.
inline const QString kSalesRows = u"K1,Ann Baker,03/01/2026,Week 1,1 Mill Rd,Widget,1,10.00\n"
                                  u"K1,Ann Baker,03/01/2026,Week 1,1 Mill Rd,Gadget,2,5.00\n"_qs;
inline const QStringList kSalesLines = {u"Item"_qs, u"Quantity"_qs, u"Price"_qs};

inline Sample sales(const QString& type, const QString& kind)
{
    // The failing run puts kTooMuch in the second row's Price, so a sound first row is followed by
    // one that cannot be written.
    return {type, {}, kind, kSalesHeader + kSalesRows, kSalesLines, u"Price"_qs, kTooMuch};
}

inline Sample payee(const QString& type, const QString& kind, const QString& accountColumn, const QString& account,
                    const QStringList& switches = {})
{
    const QString header = u"RefNumber,%1,Payee,Transaction Date,Memo,Address Line1,Expenses Account,Expenses Amount\n"_qs
                               .arg(accountColumn);
    // The three-argument arg() fills all places in one pass. For a check the first row starts
    // "K1,Checking,Dana Lee" and ends "Payroll Expenses,10.00".
    const QString row = u"K1,%1,Dana Lee,03/01/2026,Week 1,1 Mill Rd,%2,%3\n"_qs;
    return {type,
            switches,
            kind,
            header + row.arg(account, u"Payroll Expenses"_qs, u"10.00"_qs)
                + row.arg(account, u"Office Supplies"_qs, u"5.00"_qs),
            {u"Expenses Account"_qs, u"Expenses Amount"_qs},
            u"Expenses Amount"_qs,
            kTooMuch};
}

inline Sample vendor(const QString& type, const QString& kind, const QString& terms)
{
    // Empty terms drop the caption here and the cell below together; dropping only one would shift
    // the later cells away from their captions.
    const QString header = u"RefNumber,Vendor,Transaction Date,Memo,%1Address Line1,Expenses Account,Expenses Amount\n"_qs
                               .arg(terms.isEmpty() ? QString() : u"Terms,"_qs);
    const QString row = u"K1,Acme Supply,03/01/2026,Week 1,"_qs + (terms.isEmpty() ? QString() : terms + u',')
                      + u"1 Mill Rd,%1,%2\n"_qs;
    return {type,
            {},
            kind,
            header + row.arg(u"Payroll Expenses"_qs, u"10.00"_qs) + row.arg(u"Office Supplies"_qs, u"5.00"_qs),
            {u"Expenses Account"_qs, u"Expenses Amount"_qs},
            u"Expenses Amount"_qs,
            kTooMuch};
}

inline Sample receipt(const QString& type)
{
    const QString header = u"RefNumber,Vendor,Transaction Date,Memo,Items Item,Items Qty,Items Cost\n"_qs;
    // The two empty braces hold the places of failTicked and seeds so that the final true reaches
    // seedItems.
    return {type,
            {},
            u"ItemReceipt"_qs,
            header + u"K1,Acme Supply,03/01/2026,Week 1,Widget,1,2.50\nK1,Acme Supply,03/01/2026,Week 1,Widget,2,2.50\n"_qs,
            {u"Items Item"_qs, u"Items Qty"_qs, u"Items Cost"_qs},
            u"Items Cost"_qs,
            kTooMuch,
            {},
            {},
            true};
}

// Every grouped writer's sample, by the writer's name in the dispatch table.
// The lines of a kind's listing without what differs between two saves of one transaction.
// The field lists of a US file as the hidden runs see it.
inline const mapping::FieldLists& usLists()
{
    // Built on the first call and shared by later ones; the reference stays valid until the
    // program ends.
    static const mapping::FieldLists lists = [] {
        mapping::CatalogueInput in;
        in.facts.Country = in.sessionCountry = u"US"_qs;
        in.qbxmlVersion = 13.0f;
        in.facts.SdkAtLeast6 = in.facts.SdkAtLeast7 = in.facts.SdkAtLeast8 = true;
        return mapping::buildFieldLists(in, mapping::BuildOrder::StartUp).lists;
    }();
    return lists;
}

inline QStringList stableLines(const Machine& m, const QString& kind)
{
    const std::vector<QStringList> rows = csvRows(m.show(kind));
    QStringList out;
    // An empty listing has no header row to read, so it counts as no lines.
    if (rows.empty())
        return out;
    std::vector<bool> keep;
    // The match is on part of the caption and is case-sensitive: TimeCreated would be dropped for
    // containing "Time". Only "id" must match whole, so captions that merely contain those letters
    // stay.
    for (const QString& c : rows.front())
        keep.push_back(!(c.contains(u"TxnID"_qs) || c.contains(u"TxnLineID"_qs) || c.contains(u"Time"_qs)
                         || c.contains(u"EditSequence"_qs) || c.contains(u"TxnNumber"_qs) || c == u"id"_qs));
    for (std::size_t r = 1; r < rows.size(); ++r) {
        QStringList cells;
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            if (std::size_t(c) < keep.size() && keep[std::size_t(c)])
                cells << rows[r][c];
        // The currency test filters these lines for "|US Dollar|", so the separator is part of
        // what callers rely on.
        out << cells.join(u'|');
    }
    // Sorted so that two listings compare equal whatever order the rows came in.
    out.sort();
    return out;
}

// What `after` holds beyond `before`, line by line.
inline QStringList added(QStringList before, const QStringList& after)
{
    // Each match strikes one line out of the by-value copy, so repeats count. With A and B before
    // and A, A, B, B after, the result is A and B; a plain set difference would give nothing, and
    // saving the same transaction again would look like no change. Lines that vanished are not
    // reported.
    QStringList out;
    for (const QString& line : after)
        if (!before.removeOne(line))
            out << line;
    return out;
}

inline QString replaced(const QString& csv, const QString& column, const QString& value)
{
    QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    const qsizetype at = lines[0].split(u',').indexOf(column);
    // Empty cells are kept here so that positions match the header: in the journal's second row
    // the blank Debit is cell 3 and Credit, 10.00, is cell 4.
    QStringList cells = lines[2].split(u',');
    cells[at] = value;
    lines[2] = cells.join(u',');
    return lines.join(u'\n') + u'\n';
}

inline std::map<QString, Sample> samples()
{
    const QString order = u"PO Number,Vendor,Transaction Date,Memo,ShipTo City,Item,Quantity,Rate\n"
                          u"K1,Acme Supply,03/01/2026,Week 1,Hull,Widget,1,2.50\n"
                          u"K1,Acme Supply,03/01/2026,Week 1,Hull,Widget,2,2.50\n"_qs;
    const QStringList orderLines = {u"Item"_qs, u"Quantity"_qs, u"Rate"_qs};
    std::map<QString, Sample> s;
    s[u"WriteInvoice"_qs] = sales(u"Invoice"_qs, u"Invoice"_qs);
    s[u"WriteEstimate"_qs] = sales(u"Estimate"_qs, u"Estimate"_qs);
    s[u"WriteSalesOrder"_qs] = sales(u"Sales Order"_qs, u"SalesOrder"_qs);
    s[u"WriteSalesReceipt"_qs] = sales(u"Sales Receipt"_qs, u"SalesReceipt"_qs);
    s[u"WriteCreditMemo"_qs] = sales(u"Credit Memo"_qs, u"CreditMemo"_qs);
    // section() cuts each row out without its line break, so the type column can be put in front
    // of each: "I,K1,Ann Baker" and so on. That column counts as a line column, so the test never
    // alters it.
    s[u"WriteInvoiceCreditMemo"_qs] = {u"Invoice Credit Memo"_qs,
                                       {u"/INVOICECREDITMEMO"_qs},
                                       u"Invoice"_qs,
                                       u"Transaction Type (I/C),"_qs + kSalesHeader + u"I,"_qs
                                           + kSalesRows.section(u'\n', 0, 0) + u"\nI,"_qs + kSalesRows.section(u'\n', 1, 1)
                                           + u'\n',
                                       kSalesLines + QStringList{u"Transaction Type (I/C)"_qs},
                                       u"Price"_qs,
                                       kTooMuch};
    // A run invoices 1 + 1 = 2 widgets against a seeded order of 500, which leaves room for the
    // many runs made on one company file.
    s[u"WriteInvoiceLinkSalesOrder"_qs] = {
        u"Invoice Link Sales Order"_qs,
        {u"/INVOICESO=1"_qs},
        u"Invoice"_qs,
        u"RefNumber,Customer,Transaction Date,Memo,SO RefNumber,Item,Quantity,Price\n"
        u"K1,Ann Baker,03/05/2026,Week 1,S-1,Widget,1,10.00\nK1,Ann Baker,03/05/2026,Week 1,S-1,Widget,1,10.00\n"_qs,
        {u"SO RefNumber"_qs, u"Item"_qs, u"Quantity"_qs, u"Price"_qs},
        u"Price"_qs,
        kTooMuch,
        {},
        {{u"Sales Order"_qs,
          u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\nS-1,Ann Baker,03/01/2026,Widget,500,10.00\n"_qs}}};
    // The debit of 10.00 on row 1 balances the credit on row 2. Memo belongs to the line here,
    // unlike in most samples, which leaves RefNumber and Transaction Date as the header.
    s[u"WriteJournalEntry"_qs] = {u"Journal Entry"_qs,
                                  {},
                                  u"JournalEntry"_qs,
                                  u"RefNumber,Transaction Date,Account,Debit,Credit,Memo\n"
                                  u"K1,03/01/2026,Payroll Expenses,10.00,,Wages\nK1,03/01/2026,Checking,,10.00,Wages\n"_qs,
                                  {u"Account"_qs, u"Debit"_qs, u"Credit"_qs, u"Memo"_qs},
                                  u"Credit"_qs,
                                  kTooMuch};
    s[u"WriteDeposit"_qs] = {u"Deposit"_qs,
                             {},
                             u"Deposit"_qs,
                             u"RefNumber,Deposit to Account,Transaction Date,Deposit Memo,From Account,Amount\n"
                             u"K1,Checking,03/02/2026,Week 1,Sales,10.00\nK1,Checking,03/02/2026,Week 1,Sales,5.00\n"_qs,
                             {u"From Account"_qs, u"Amount"_qs},
                             u"Amount"_qs,
                             kTooMuch};
    s[u"WriteCheck"_qs] = payee(u"Check"_qs, u"Check"_qs, u"Bank Account"_qs, u"Checking"_qs);
    s[u"WriteCheckEmployee"_qs] = payee(u"Check (Employee)"_qs, u"Check"_qs, u"Bank Account"_qs, u"Checking"_qs,
                                        {u"/EMPLCHECK=1"_qs});
    s[u"WriteCreditCardCharge"_qs] = payee(u"Credit Card Charge"_qs, u"CreditCardCharge"_qs, u"Credit Card Account"_qs,
                                           u"Visa"_qs);
    s[u"WriteCreditCardCredit"_qs] = payee(u"Credit Card Credit"_qs, u"CreditCardCredit"_qs, u"Credit Card Account"_qs,
                                           u"Visa"_qs);
    s[u"WriteBill"_qs] = vendor(u"Bill"_qs, u"Bill"_qs, u"Net 30"_qs);
    s[u"WriteVendorCredit"_qs] = vendor(u"Vendor Credit"_qs, u"VendorCredit"_qs, {});
    s[u"WritePurchaseOrder"_qs] = {u"Purchase Order"_qs, {}, u"PurchaseOrder"_qs, order, orderLines, u"Rate"_qs, kTooMuch};
    // The kind is Bill, so the listings compared are those of bills; the purchase orders are not
    // compared.
    s[u"WritePurchaseOrderBill"_qs] = {u"Purchase Order with Bill"_qs,
                                       {u"/POBILL=1"_qs},
                                       u"Bill"_qs,
                                       u"PO Number,Vendor,Transaction Date,Memo,Due Date,Bill RefNumber,Item,Quantity,Rate\n"
                                       u"K1,Acme Supply,03/01/2026,Week 1,03/31/2026,BB-7,Widget,1,2.50\n"
                                       u"K1,Acme Supply,03/01/2026,Week 1,03/31/2026,BB-7,Widget,2,2.50\n"_qs,
                                       orderLines,
                                       u"Rate"_qs,
                                       kTooMuch};
    s[u"WriteItemReceipt"_qs] = receipt(u"Item Receipt"_qs);
    s[u"WriteItemReceiptBill"_qs] = receipt(u"Item Receipt w/Bill"_qs);
    // receipt() presets ItemReceipt, but this writer's rows are looked for among the bills.
    s[u"WriteItemReceiptBill"_qs].kind = u"Bill"_qs;
    // The failing row names BB-404, which no seed creates. The seeded bills are 500.00 each and a
    // run pays 1.00 and 2.00, so repeated runs do not use them up.
    s[u"WriteBillPayment"_qs] = {
        u"Bill Payment"_qs,
        {},
        u"BillPayment"_qs,
        u"RefNumber,Payee,Transaction Date,Payment Method,Bank Account,Memo,Apply to Bill RefNumber,Amount\n"
        u"K1,Acme Supply,03/10/2026,Check,Checking,Week 1,BB-1,1.00\nK1,Acme Supply,03/10/2026,Check,Checking,Week 1,BB-2,2.00\n"_qs,
        {u"Apply to Bill RefNumber"_qs, u"Amount"_qs},
        u"Apply to Bill RefNumber"_qs,
        u"BB-404"_qs,
        {},
        {{u"Bill"_qs,
          u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount\n"
          u"BB-1,Acme Supply,03/01/2026,Office Supplies,500.00\nBB-2,Acme Supply,03/01/2026,Office Supplies,500.00\n"_qs}}};
    s[u"WriteInventoryAdjustment"_qs] = {
        u"Inventory Adjustment"_qs,
        {},
        u"InventoryAdjustment"_qs,
        u"RefNumber,Account,Transaction Date,Memo,Item,Adj Qty\n"
        u"K1,Cost of Goods Sold,03/05/2026,Count,Widget,1\nK1,Cost of Goods Sold,03/05/2026,Count,Kit,1\n"_qs,
        {u"Item"_qs, u"Adj Qty"_qs},
        u"Adj Qty"_qs,
        kTooMuch,
        {},
        {},
        true};
    // Shared by both payment samples, with 500.00 on each invoice so that payments of 1.00 and
    // 2.00 can be repeated run after run.
    const Seed invoices{u"Invoice"_qs,
                        u"RefNumber,Customer,Transaction Date,Item,Quantity,Price\n"
                        u"INV-1,Ann Baker,03/01/2026,Widget,1,500.00\nINV-2,Ann Baker,03/01/2026,Widget,1,500.00\n"_qs};
    s[u"WriteReceivePayment3"_qs] = {
        u"Receive Payment"_qs,
        {u"/RECPAY3"_qs},
        u"ReceivePayment"_qs,
        u"Check Number,Transaction Date,Payment Method,Deposit To,Memo,Apply to Invoice,Amount\n"
        u"701,03/12/2026,Check,Checking,Week 1,INV-1,1.00\n701,03/12/2026,Check,Checking,Week 1,INV-2,2.00\n"_qs,
        {u"Apply to Invoice"_qs, u"Amount"_qs},
        u"Apply to Invoice"_qs,
        u"NOPE-1"_qs,
        {},
        {invoices}};
    // Customer is set as partyKey, so "Ann Baker Two" on the second row is expected to start
    // another payment, not to clash with the first. The false before it only keeps seedItems off
    // and holds its place.
    s[u"WriteReceivePayment2"_qs] = {
        u"Receive Payment"_qs,
        {u"/RECPAY2"_qs},
        u"ReceivePayment"_qs,
        u"Check Number,Customer,Transaction Date,Payment Method,Deposit To,Memo,Apply to Invoice (blank auto-applies),Amount\n"
        u"2001,Ann Baker,03/20/2026,Check,Checking,Week 1,INV-1,1.00\n2001,Ann Baker,03/20/2026,Check,Checking,Week 1,INV-2,2.00\n"_qs,
        {u"Apply to Invoice (blank auto-applies)"_qs, u"Amount"_qs},
        u"Apply to Invoice (blank auto-applies)"_qs,
        u"NOPE-1"_qs,
        {},
        {invoices},
        false,
        u"Customer"_qs};
    return s;
}

} // namespace hvn::batch::groupsamples
