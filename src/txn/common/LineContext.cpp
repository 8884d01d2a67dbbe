/*
 * Keeps the lines of a transaction in step with the grid rows they came from, and gives the line
 * writers their common tools. Each line added through the draft also enters its row in a list at
 * the same position, which is how a line number leads back to a row and how a rollback knows what
 * to remove. The rest binds the list-record writers to a context, looks up writer names by
 * transaction kind, and turns a member the line refuses into a failure result.
 */
#include "txn/common/LineContext.h"

#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/SimpleLists.h"

#include <array>

namespace hvn::txn {

LineResult LineResult::failure(const QString& where, int step, const QString& description, long number)
{
    LineResult r;
    r.ok = false;
    r.where = where;
    r.step = step;
    r.description = description;
    r.number = number;
    return r;
}

core::Message LineResult::report() const
{
    return core::errorReport(QStringLiteral("Error in ") + where, step, description, number);
}

namespace {

// A line list the kind has, found once; a kind without it answers by the record's rule (a
// scratch list, the record marked) at every ask.
objlib::LineList& knownLines(objlib::Record& record, objlib::LineList*& known, const QString& name)
{
    // Only a list that was found is remembered. For a kind without it the pointer stays null, so
    // the next call searches again and goes through record.lines once more.
    if (!known) {
        auto& lists = record.lineLists();
        const auto it = lists.find(name);
        if (it == lists.end())
            return record.lines(name);
        known = &it->second;
    }
    return *known;
}

} // namespace

objlib::LineList& TxnDraft::itemLines()
{
    static const QString name = QStringLiteral("ItemLines");
    return knownLines(*m_record, m_itemLines, name);
}

objlib::LineList& TxnDraft::expenseLines()
{
    static const QString name = QStringLiteral("ExpenseLines");
    return knownLines(*m_record, m_expenseLines, name);
}

objlib::Line& TxnDraft::addItemLine(int row, LineRole role)
{
    if (m_items.capacity() == 0)
        m_items.reserve(4); // as the line list does
    // Origin n - 1 belongs to line n, so the entry and the line must be added together. Adding to
    // the record's list directly would shift every later pairing.
    m_items.push_back({row, role});
    return itemLines().Add();
}

objlib::Line& TxnDraft::addExpenseLine(int row, LineRole role)
{
    m_expenses.push_back({row, role});
    return expenseLines().Add();
}

objlib::Line& TxnDraft::addLineTo(const QString& listName, int row)
{
    // For lists other than ItemLines and ExpenseLines: rowOfLine looks those two up in their own
    // vectors and would not see rows entered here. A mark does not count these lines either, so
    // rollback leaves them in place.
    auto it = std::find_if(m_otherRows.begin(), m_otherRows.end(), [&](const auto& l) { return l.first == listName; });
    if (it == m_otherRows.end())
        it = m_otherRows.insert(m_otherRows.end(), {listName, {}});
    it->second.push_back(row);
    return m_record->lines(listName).Add();
}

int TxnDraft::rowOfLine(const QString& listName, int line) const
{
    const auto at = [line](const auto& rows, auto rowOf) {
        return line >= 1 && std::size_t(line) <= rows.size() ? rowOf(rows[std::size_t(line - 1)]) : 0;
    };
    if (listName == u"ItemLines")
        return at(m_items, [](const LineOrigin& o) { return o.row; });
    if (listName == u"ExpenseLines")
        return at(m_expenses, [](const LineOrigin& o) { return o.row; });
    for (const auto& [name, rows] : m_otherRows)
        if (name == listName)
            return at(rows, [](int row) { return row; });
    return 0;
}

void TxnDraft::rollback(Mark m)
{
    while (m_items.size() > m.items) {
        m_items.pop_back();
        (void)itemLines().Remove(itemLines().Count());
    }
    while (m_expenses.size() > m.expenses) {
        m_expenses.pop_back();
        (void)expenseLines().Remove(expenseLines().Count());
    }
}

ListWriters listWriters(lists::ListContext& cx)
{
    // Every writer is set here, so the checks for an unset one matter only to a context filled in
    // another way.
    ListWriters w;
    w.item = [&cx](const QString& name, double price, const QString& description) {
        lists::WriteItem(cx, name, price, description, false);
    };
    w.salesTaxCode = [&cx](const QString& code) { lists::WriteSalesTaxCode(cx, code); };
    w.expenseAccount = [&cx](const QString& account) { lists::WriteExpenseAccount(cx, account); };
    w.className = [&cx](const QString& name) { lists::WriteClass(cx, name); };
    w.customerName = [&cx](const QString& name) { return lists::WriteCustomerName(cx, name); };
    return w;
}

namespace {

// A null name means that the kind has no writer of that sort.
struct KindRow {
    const char16_t* kind;
    const char16_t* chargeLine;
    const char16_t* itemGroups;
    const char16_t* expenseGroups;
    const char16_t* customFields;
};

// The size has to follow the rows: one row too many does not compile, but a size set too high adds
// rows with a null kind that an empty kind name would match.
constexpr std::array<KindRow, 10> kKinds{{
    {u"Estimate", u"WriteEstimateLine", u"WriteEstimateLineFields", nullptr, u"WriteEstimateCustomFields"},
    {u"Invoice", u"WriteInvoiceLine", u"WriteInvoiceLineFields", nullptr, u"WriteInvoiceCustomFields"},
    {u"SalesReceipt", u"WriteSalesRecLine", u"WriteSalesReceiptLineFields", nullptr, u"WriteSalesReceiptCustomFields"},
    {u"SalesOrder", u"WriteSalesOrderLine", u"WriteSalesOrderLineFields", nullptr, u"WriteSalesOrderCustomFields"},
    {u"CreditMemo", u"WriteCreditMemoLine", nullptr, nullptr, u"WriteCreditMemoCustomFields"},
    {u"PurchaseOrder", nullptr, nullptr, nullptr, u"WritePurchaseOrderCustomFields"},
    {u"Bill", nullptr, nullptr, u"WriteBillExpenseLineFields", nullptr},
    {u"Check", nullptr, nullptr, u"WriteCheckExpenseLineFields", nullptr},
    {u"CreditCardCharge", nullptr, nullptr, u"WriteCreditCardExpenseLineFields", nullptr},
    {u"CreditCardCredit", nullptr, nullptr, u"WriteCreditCardCreditExpenseLineFields", nullptr},
}};

QString text(const char16_t* s)
{
    return s ? QString::fromUtf16(s) : QString();
}

} // namespace

KindWriters kindWriters(const QString& kind)
{
    // The match is exact, letter case included. An unknown kind gets four empty names, which
    // callers read as having no such writers.
    for (const KindRow& k : kKinds)
        if (kind == QStringView(k.kind))
            return {text(k.chargeLine), text(k.itemGroups), text(k.expenseGroups), text(k.customFields)};
    return {};
}

QString writerPlace(const QString& name)
{
    return QStringLiteral("frmVizad: Function ") + name;
}

namespace {

LineResult refused(const objlib::Line& line, objlib::MemberName member, int before, const QString& where, int step)
{
    // A problem counts as this refusal's only if the count grew during the set, so an older
    // problem on the line is not reported in its place. With 2 before and 3 after, Item(3)
    // supplies the text; with no growth, a general text names the member.
    const QString why = line.problems().Count() > before ? line.problems().Item(line.problems().Count()).Message
                                                         : QStringLiteral("The line refused %1").arg(member.text());
    return LineResult::failure(where, step, why, kLibraryRefused);
}

} // namespace

LineResult setMember(objlib::Line& line, objlib::MemberName member, const objlib::Value& v, const QString& where, int step)
{
    const int before = line.problems().Count();
    if (line.set(member, v))
        return LineResult::success();
    return refused(line, member, before, where, step);
}

LineResult setWriterMember(objlib::Line& line, objlib::MemberName member, const objlib::Value& v, const QString& writerName,
                           int step)
{
    const int before = line.problems().Count();
    if (line.set(member, v))
        return LineResult::success();
    return refused(line, member, before, writerPlace(writerName), step);
}

} // namespace hvn::txn
