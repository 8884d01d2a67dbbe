// Invoices linked to sales orders on a temporary company file: each row's line tied to the
// first line of its item on the order, or taken out with one of the four reasons as the row's
// status; open quantities as the file holds them less what the pending invoice already takes.
#include "txn_invoices/InvoiceFixture.h"
#include "objlib/check/BooksCheck.h"

#include "objlib/AppObject.h"

namespace hvn::txn::test {

namespace {

using Rows = std::vector<QStringList>;

// Sets up two customers and two items, saves sales orders into the company file and imports grid
// rows against them. Tests call SetUpOrders before importing, because both the import and lineName
// need the saved orders. The results are then read from three sides: the saved invoice's lines,
// the orders' filled quantities and the row statuses in the log. Loops that run several cases call
// fresh first, since the file, the orders, the flags and the prompter's texts would otherwise
// carry over.
class LinkSalesOrder : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        importType = QStringLiteral("Invoice Link Sales Order");
        addList(app->Customers(), QStringLiteral("Baker"));
        addList(app->Customers(), QStringLiteral("Cole"));
        addItem(QStringLiteral("Widget"), 10);
        addItem(QStringLiteral("Gadget"), 4);
    }

    // Saves an order whose lines keep the sequence given, so a line's place in the argument is the
    // number lineName later reports for it.
    objlib::RecordPtr salesOrder(const QString& ref, const QString& customer,
                                 const std::vector<std::pair<QString, double>>& lines)
    {
        objlib::TxnManager& m = app->SalesOrders();
        m.Clear();
        objlib::RecordPtr so = m.New();
        so->set(u"CustomerName", customer);
        so->set(u"RefNumber", ref);
        for (const auto& [item, quantity] : lines) {
            objlib::Line& l = so->ItemLines().Add();
            l.set(u"ItemName", item);
            l.set(u"Quantity", quantity);
            l.set(u"Rate", 1.0);
        }
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; a failed save is reported and the test goes on.
        EXPECT_TRUE(m.Save(so)) << m.Errors().messages().join(u';').toStdString();
        return so;
    }

    // The filled quantity of each line of the order as the company file holds it now.
    std::vector<double> filled(const objlib::RecordPtr& so)
    {
        // The record passed in lends only its TxnID. The quantities come from the record fetched
        // here, as the import may have changed the order since it was saved.
        objlib::TxnManager& m = app->SalesOrders();
        m.Clear();
        const objlib::RecordPtr back = m.GetByTxnID(so->TxnID());
        std::vector<double> out;
        // Items count from 1. If the order is not found the loop does not run, and the empty
        // result fails the caller's comparison instead of dereferencing null.
        for (int i = 1; back && i <= back->ItemLines().Count(); ++i)
            out.push_back(back->ItemLines().Item(i)->number(u"FilledQuantity"));
        return out;
    }

    // Each saved line of the invoice as item, quantity and the order line it is tied to.
    QStringList linkedLines(const QString& ref)
    {
        // Stays empty when no invoice has this number, which is what the cases with no surviving
        // line expect. If several invoices had it, their lines would follow one another in one
        // list.
        QStringList out;
        for (const objlib::RecordPtr& inv : invoices(ref))
            for (int i = 1; i <= inv->ItemLines().Count(); ++i) {
                const objlib::Line& l = *inv->ItemLines().Item(i);
                // The quantity prints in its short form, so 5 gives "5" and not "5.0"; the
                // expected texts, such as "Widget 5 SO-1#1", rely on that.
                out << QStringLiteral("%1 %2 %3").arg(l.text(u"ItemName")).arg(l.number(u"Quantity")).arg(lineName(l));
            }
        return out;
    }

    // Turns a line's two link IDs into readable text: "-" for a line with no link, "SO-1#2" for
    // the second line of SO-1, and "?" for a link that matches no line in m_orders. Both the
    // order's ID and the line's ID must match.
    QString lineName(const objlib::Line& l) const
    {
        if (l.text(u"LinkTxnID").isEmpty())
            return QStringLiteral("-");
        for (std::size_t i = 0; i < m_orders.size(); ++i)
            for (int n = 1; n <= m_orders[i]->ItemLines().Count(); ++n)
                if (m_orders[i]->TxnID() == l.text(u"LinkTxnID")
                    && m_orders[i]->ItemLines().Item(n)->TxnLineID() == l.text(u"LinkTxnLineID"))
                    return m_orders[i]->text(u"RefNumber") + u'#' + QString::number(n);
        return QStringLiteral("?");
    }

    // Clears the log first so that the statuses read afterwards belong to this import alone, which
    // matters where a test imports twice.
    bool importRows(const Rows& rows)
    {
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"SO RefNumber"_qs, u"Item"_qs, u"Quantity"_qs}, rows);
        log.clear();
        return importAll(invoiceLinkSalesOrderSpec());
    }

    // Widget 5, Gadget 2, Widget 10: the second Widget line is never tried.
    void SetUpOrders()
    {
        // SO-1 must be pushed first: the tests read its filled quantities through
        // m_orders.front().
        m_orders.push_back(salesOrder(QStringLiteral("SO-1"), QStringLiteral("Baker"),
                                      {{u"Widget"_qs, 5}, {u"Gadget"_qs, 2}, {u"Widget"_qs, 10}}));
        m_orders.push_back(salesOrder(QStringLiteral("SO-2"), QStringLiteral("Baker"), {{u"Gadget"_qs, 0.3}}));
    }

    // A company file of its own, as a new test would have.
    void fresh()
    {
        // Orders of the previous file must go before new ones are pushed, or front() would still
        // be the old SO-1.
        m_orders.clear();
        SetUp();
        // A case with a refused row leaves exceptionsOccurred true, which would fail the next case
        // that expects a clean import.
        exceptionsOccurred = ignoreErrors = false;
        prompter.reset();
    }

    std::vector<objlib::RecordPtr> m_orders;
};

TEST_F(LinkSalesOrder, EachRowLinksOrFailsWithItsReason)
{
    struct Case {
        const char* name;
        Rows rows;
        QStringList statuses;
        QStringList lines;          // the saved invoice's lines
        std::vector<double> filled; // SO-1 afterwards
    };
    const QString imported = kImportedStatus;
    const std::vector<Case> cases = {
        {"an open quantity equal to the row's passes",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"5"_qs}},
         {imported},
         {u"Widget 5 SO-1#1"_qs},
         {5, 0, 0}},
        {"only the first line of the item is tried",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"6"_qs}},
         {kQuantityExceeds},
         {},
         {0, 0, 0}},
        {"a zero quantity passes",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Gadget"_qs, u"0"_qs}},
         {imported},
         {u"Gadget 0 SO-1#2"_qs},
         {0, 0, 0}},
        {"a negative quantity is refused on its row; the order stays right",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"2"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"-1"_qs}},
         {imported, kNegativeQuantity},
         {u"Widget 2 SO-1#1"_qs},
         {2, 0, 0}},
        {"no such order",
         {{u"I1"_qs, u"Baker"_qs, u"SO-9"_qs, u"Widget"_qs, u"1"_qs}},
         {kSalesOrderNotFound},
         {},
         {0, 0, 0}},
        {"another customer's order",
         {{u"I1"_qs, u"Cole"_qs, u"SO-1"_qs, u"Widget"_qs, u"1"_qs}},
         {kCustomerMismatch},
         {},
         {0, 0, 0}},
        {"the order's customer typed in another case",
         {{u"I1"_qs, u"BAKER"_qs, u"SO-1"_qs, u"Widget"_qs, u"1"_qs}},
         {imported},
         {u"Widget 1 SO-1#1"_qs},
         {1, 0, 0}},
        {"an item named in another case is the order's item",
         {{u"I1"_qs, u"Baker"_qs, u"so-1 "_qs, u"widget"_qs, u"1"_qs}},
         {imported},
         {u"Widget 1 SO-1#1"_qs},
         {1, 0, 0}},
        {"a failing row leaves the others of its invoice",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Gadget"_qs, u"3"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"2"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-9"_qs, u"Gadget"_qs, u"1"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Gadget"_qs, u"2"_qs}},
         {kQuantityExceeds, imported, kSalesOrderNotFound, imported},
         {u"Widget 2 SO-1#1"_qs, u"Gadget 2 SO-1#2"_qs},
         {2, 2, 0}},
        {"rows of one invoice never overdraw an order line together",
         {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"3"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"3"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"2"_qs}},
         {imported, kQuantityExceeds, imported},
         {u"Widget 3 SO-1#1"_qs, u"Widget 2 SO-1#1"_qs},
         {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SetUpOrders();

        // True even where no row is imported; refused rows show in the statuses and in
        // exceptionsOccurred, not in this result.
        EXPECT_TRUE(importRows(c.rows));

        EXPECT_EQ(rowStatuses(), c.statuses);
        EXPECT_EQ(extraLines, 0) << "each row logged once";
        EXPECT_EQ(linkedLines(u"I1"_qs), c.lines);
        EXPECT_EQ(filled(m_orders.front()), c.filled);
        // The right side builds a list of the same length holding only the imported status, so one
        // refused row is enough to expect the flag: imported plus negative quantity differs from
        // imported twice.
        EXPECT_EQ(exceptionsOccurred, c.statuses != QStringList(c.statuses.size(), imported));
        EXPECT_TRUE(questions().isEmpty()) << questions().join(u'|').toStdString();
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

TEST_F(LinkSalesOrder, ASecondImportSeesWhatTheFirstFilled)
{
    SetUpOrders();
    // Fatal on failure, since the quantities expected below are what this import leaves open.
    ASSERT_TRUE(importRows({{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"3"_qs},
                            {u"I1"_qs, u"Baker"_qs, u"SO-2"_qs, u"Gadget"_qs, u"0.1"_qs}}));
    EXPECT_EQ(filled(m_orders.front()), (std::vector<double>{3, 0, 0}));

    // 2 of Widget are open, and 0.3 less 0.1 of the Gadget is 0.2 in decimal.
    ASSERT_TRUE(importRows({{u"I2"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"3"_qs},
                            {u"I2"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"2"_qs},
                            {u"I2"_qs, u"Baker"_qs, u"SO-2"_qs, u"Gadget"_qs, u"0.2"_qs}}));
    // Widget has 5 less 3 open, so 3 is refused and 2 fits. In binary doubles 0.3 - 0.1 comes out
    // slightly below 0.2, so a plain comparison would wrongly refuse the Gadget row.
    EXPECT_EQ(rowStatuses(), (QStringList{kQuantityExceeds, kImportedStatus, kImportedStatus}));
    EXPECT_EQ(linkedLines(u"I2"_qs), (QStringList{u"Widget 2 SO-1#1"_qs, u"Gadget 0.2 SO-2#1"_qs}));
    EXPECT_EQ(filled(m_orders.front()), (std::vector<double>{5, 0, 0}));
}

TEST_F(LinkSalesOrder, AnInvoiceLeftWithoutLinesIsDroppedWithoutAQuestionUnlessItHasOtherErrors)
{
    struct Case {
        const char* name;
        Rows rows;
        bool asked;
    };
    // In the first case SO-9 does not exist and 9 exceeds the 5 open, so both lines go and nothing
    // else is wrong with the invoice. In the second the blank customer is an error of the invoice
    // itself, and that brings the question.
    const std::vector<Case> cases = {
        {"only the lines are missing",
         {{u"I1"_qs, u"Baker"_qs, u"SO-9"_qs, u"Widget"_qs, u"1"_qs},
          {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"9"_qs}},
         false},
        {"the customer is missing too", {{u"I1"_qs, u""_qs, u"SO-1"_qs, u"Widget"_qs, u"1"_qs}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        SetUpOrders();

        EXPECT_TRUE(importRows(c.rows));

        EXPECT_TRUE(invoices(u"I1"_qs).empty());
        EXPECT_EQ(questions().isEmpty(), !c.asked) << questions().join(u'|').toStdString();
        // The rows say why their lines went, once each, never "Imported".
        int extra = 0;
        const QStringList statuses = statusesByRow(log.entries(), fg3, &extra);
        EXPECT_EQ(extra, 0);
        // Any of the three reasons is accepted; the check is that a dropped invoice's row never
        // reads as imported.
        for (const QString& s : statuses)
            EXPECT_TRUE(s == kSalesOrderNotFound || s == kQuantityExceeds || s == kCustomerMismatch) << s.toStdString();
        // The summary is the last text shown, so a question asked earlier in the import does not
        // disturb this check.
        EXPECT_EQ(prompter.texts().last(), summaryText(importType, true, false));
    }
}

// The middle row's line is taken out, so the second saved line comes from the third row. Pairing
// by position would give it Green instead of Blue.
TEST_F(LinkSalesOrder, ItemCustomFieldsPairWithTheRowEachSavedLineCameFrom)
{
    SetUpOrders();
    options.CustomFields = true;
    customFields.item = {u"Color"_qs};
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"SO RefNumber"_qs, u"Item"_qs, u"Quantity"_qs, u"cfi-Color"_qs},
                     {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"1"_qs, u"Red"_qs},
                      {u"I1"_qs, u"Baker"_qs, u"SO-9"_qs, u"Widget"_qs, u"1"_qs, u"Green"_qs},
                      {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Gadget"_qs, u"1"_qs, u"Blue"_qs}});

    EXPECT_TRUE(importAll(invoiceLinkSalesOrderSpec()));

    const auto found = invoices(u"I1"_qs);
    ASSERT_EQ(found.size(), 1u);
    app->Invoices().Clear();
    const objlib::RecordPtr back = app->Invoices().GetByTxnID(found.front()->TxnID());
    ASSERT_TRUE(back);
    QStringList colors;
    for (int i = 1; i <= back->ItemLines().Count(); ++i) {
        // A line without the field shows as "-", so a lost value fails the comparison below
        // instead of dereferencing null.
        const objlib::CustomField* f = back->ItemLines().Item(i)->CustomFields().find(u"Color"_qs);
        colors << (f ? f->Value : u"-"_qs);
    }
    EXPECT_EQ(colors, (QStringList{u"Red"_qs, u"Blue"_qs}));
    EXPECT_EQ(rowStatuses(), (QStringList{kImportedStatus, kSalesOrderNotFound, kImportedStatus}));
}

// The first row's last line, Gadget 2, exactly fits SO-1#2, while its Widget line is saved
// unlinked. In the second row the last line, Widget 9, exceeds the 5 open and is taken out; Gadget
// 1 stays, unlinked and not held to the order, though the row's status is the refusal.
TEST_F(LinkSalesOrder, WithNumberedItemColumnsOnlyTheRowsLastLineIsLinkedOrTakenOut)
{
    SetUpOrders();
    options.chkEcom.checked = true;
    options.FileType = 1;
    fg3 = mappedGrid(
        {u"RefNumber"_qs, u"Customer"_qs, u"SO RefNumber"_qs, u"Item"_qs, u"Quantity"_qs, u"Item1"_qs, u"Quantity1"_qs},
        {{u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Widget"_qs, u"1"_qs, u"Gadget"_qs, u"2"_qs},
         {u"I1"_qs, u"Baker"_qs, u"SO-1"_qs, u"Gadget"_qs, u"1"_qs, u"Widget"_qs, u"9"_qs}});

    EXPECT_TRUE(importAll(invoiceLinkSalesOrderSpec()));

    EXPECT_EQ(linkedLines(u"I1"_qs), (QStringList{u"Widget 1 -"_qs, u"Gadget 2 SO-1#2"_qs, u"Gadget 1 -"_qs}));
    EXPECT_EQ(rowStatuses(), (QStringList{kImportedStatus, kQuantityExceeds}));
}

// Runs only the spec's header step on a draft, so no line is linked and the row can name SO-9,
// which is never created.
TEST_F(LinkSalesOrder, BlankTermsTakeTheTopLevelCustomersTerms)
{
    struct Case {
        const char* name;
        QString customer, terms;
        QString expected; // "unset" when the invoice carries no terms member
    };
    // Acme has Net 30 and Acme:Site has Net 10, so Net 30 for Acme:Site:Job 3 shows that the first
    // level is used and not the nearest parent. Baker expects no member at all, while Newco
    // expects a member that is set but empty.
    const std::vector<Case> cases = {
        {"a job of Acme", u"Acme:Job 12"_qs, u""_qs, u"Net 30"_qs},
        {"the top level, not the parent", u"Acme:Site:Job 3"_qs, u""_qs, u"Net 30"_qs},
        {"a customer without levels", u"Baker"_qs, u""_qs, u"unset"_qs},
        {"terms in the row win", u"Acme:Job 12"_qs, u"Net 15"_qs, u"Net 15"_qs},
        {"a top level made by this import has none", u"Newco:Job 1"_qs, u""_qs, u""_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        for (const char* t : {"Net 30", "Net 10"}) {
            objlib::RecordPtr terms = app->Terms().Add(QString::fromLatin1(t));
            ASSERT_TRUE(app->Terms().Save(terms));
        }
        objlib::RecordPtr acme = addList(app->Customers(), u"Acme"_qs);
        acme->set(u"TermsName", u"Net 30"_qs);
        ASSERT_TRUE(app->Customers().Save(acme));
        objlib::RecordPtr site = addList(app->Customers(), u"Site"_qs, u"Acme"_qs);
        site->set(u"TermsName", u"Net 10"_qs);
        ASSERT_TRUE(app->Customers().Save(site));
        fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Terms"_qs, u"SO RefNumber"_qs, u"Item"_qs},
                         {{u"I1"_qs, c.customer, c.terms, u"SO-9"_qs, u"Widget"_qs}});
        WriterEnv e = env();
        WriterPass pass(invoiceLinkSalesOrderSpec(), e, true);
        TxnDraft draft(app->Invoices().New());
        ASSERT_TRUE(invoiceLinkSalesOrderSpec().header(pass, draft, 1).ok);
        const objlib::Record& inv = draft.record();
        // Asks isSet first, because the text alone would not tell terms set to empty from terms
        // never set.
        EXPECT_EQ(inv.isSet(u"TermsName") ? inv.text(u"TermsName") : u"unset"_qs, c.expected);
    }
}

} // namespace

} // namespace hvn::txn::test
