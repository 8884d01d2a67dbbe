// Journal entries: the rows of one reference make one entry, one line per row, in the two-
// column layout (Debit, Credit) or the signed one. An entry whose lines do not balance gets a
// line to the offset account when one is set, and the import pass shows that line as a row
// at the end of the mapped grid.
#include "txn/banking/BankingSteps.h"
#include "txn/banking/BankingWriters.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/SimpleLists.h"
#include "lists/Vendors.h"
#include "settings/Options.h"
#include "txn/common/Billable.h"

#include <array>

namespace hvn::txn {

namespace {

const QString kSigned = QStringLiteral("Debit (+) or Credit(-)");
const QString kDebit = QStringLiteral("Debit");
const QString kCredit = QStringLiteral("Credit");
const QString kOffsetMemo = QStringLiteral("Offset");
const QString kUnbalanced = QStringLiteral("Journal lines do not balance");
const QString kBothSides = QStringLiteral("Debit and Credit both hold an amount; a journal line is one or the other");

// Step numbers of a line, for the "Line: n" of its reports.
enum LineStepNo { StepAccount = 11, StepDebit, StepCredit, StepMemo, StepName, StepClass, StepTaxItem, StepBillable };

using C = Conv;
using W = When;

const std::array<HeaderStep, 4> kHeader{{
    {1, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {2, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumberStep},
    {3, u"Currency", nullptr, C::Text, W::MultiCurrency, nullptr, &currencyStep},
    {4, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

struct Totals {
    core::Money debits, credits;
};

Totals totalsOf(const objlib::Record& entry)
{
    Totals t;
    if (const objlib::LineList* lines = entry.findLines(QStringLiteral("JournalLines")))
        for (int i = 1; i <= lines->Count(); ++i)
            (lines->Item(i)->flag(u"IsDebit") ? t.debits : t.credits) += lines->Item(i)->money(u"Amount");
    return t;
}

bool signedLayout(WriterPass& pass)
{
    return pass.env().fg3.colIndex(kSigned) >= 0;
}

struct LineWriter {
    WriterPass& pass;
    objlib::Line& line;
    int row;
    QString where = writerPlace(pass.spec().writerName);

    [[nodiscard]] QString cell(const QString& caption) const { return pass.cell(row, caption); }
    LineResult set(int step, objlib::MemberName member, const objlib::Value& v) const
    {
        return setMember(line, member, v, where, step);
    }
    LineResult side(int step, const QString& caption, const JournalAmount& a, bool debit) const
    {
        if (a.kind == JournalAmount::Kind::NotANumber)
            return cellMismatch(pass, step, caption, cell(caption));
        if (a.kind == JournalAmount::Kind::None)
            return LineResult::success();
        // A negative amount belongs on the other side, in either layout: no line is stored below zero.
        const bool negative = a.value < core::Money();
        const LineResult r = set(step, u"IsDebit", negative ? !debit : debit);
        return r.ok ? set(step, u"Amount", negative ? -a.value : a.value) : r;
    }
};

LineResult amounts(const LineWriter& w)
{
    if (signedLayout(w.pass))
        return w.side(StepDebit, kSigned, journalAmount(w.cell(kSigned)), true);
    const JournalAmount debit = journalAmount(w.cell(kDebit));
    const JournalAmount credit = journalAmount(w.cell(kCredit));
    // One line cannot be both: the debit would count in the totals while the line credits.
    if (debit.kind == JournalAmount::Kind::Amount && credit.kind == JournalAmount::Kind::Amount)
        return LineResult::failure(w.where, StepCredit, kBothSides, kTypeMismatch);
    const LineResult r = w.side(StepDebit, kDebit, debit, true);
    return r.ok ? w.side(StepCredit, kCredit, credit, false) : r;
}

// With the JE name columns, the name's list record by the first letter of its type.
void makeName(const LineWriter& w, const QString& name)
{
    lists::ListContext& cx = w.pass.lists();
    auto c = [&](const char* caption) { return w.cell(QString::fromLatin1(caption)); };
    const lists::AddressValues address{c("JE Name Address1"),
                                       c("JE Name Address2"),
                                       c("JE Name Address3"),
                                       c("JE Name Address4"),
                                       {},
                                       c("JE Name City"),
                                       c("JE Name State"),
                                       c("JE Name Postal Code"),
                                       {}};
    const QString type = c("JE Name Type").left(1).toUpper();
    const lists::VendorValues vendor{address, c("JE Name Account Number"), {}, c("JE Name Phone"), {}};
    if (type == u"C") {
        lists::CustomerValues v;
        v.bill = address;
        v.phone = vendor.phone;
        v.accountNumber = vendor.accountNumber;
        (void)lists::WriteCustomer(cx, name, v);
    } else if (type == u"V") {
        (void)lists::WriteVendor(cx, name, vendor);
    } else if (type == u"E") {
        (void)lists::WriteEmployee(cx, name);
    } else if (type == u"O") {
        (void)lists::WriteOtherName(cx, name, vendor);
    }
}

LineResult nameAndClass(const LineWriter& w)
{
    const QString name = w.cell(QStringLiteral("Name"));
    if (!name.isEmpty()) {
        if (w.pass.options().JEName)
            makeName(w, name);
        // A name no list holds is refused with the entry when it is checked.
        const LineResult r = w.set(StepName, u"EntityName", name);
        if (!r.ok)
            return r;
    }
    const QString className = w.cell(QStringLiteral("Class"));
    if (!className.isEmpty()) {
        lists::WriteClass(w.pass.lists(), className);
        const LineResult r = w.set(StepClass, u"ClassName", className);
        if (!r.ok)
            return r;
    }
    return LineResult::success();
}

LineResult taxAndBillable(const LineWriter& w)
{
    const session::CompanyFacts& f = w.pass.facts();
    const QString taxItem = w.cell(QStringLiteral("Sales Tax Item"));
    if (!taxItem.isEmpty() && f.nonUS() && f.SdkAtLeast6) {
        const LineResult r = w.set(StepTaxItem, u"SalesTaxItemName", taxItem);
        if (!r.ok)
            return r;
    }
    // Billable whatever the numbering option: numbering has nothing to do with it.
    const QString billable = w.cell(QStringLiteral("Billable"));
    const int code = billable.isEmpty() ? 0 : ReturnBillableStatus(billable);
    return code == 0 ? LineResult::success() : w.set(StepBillable, u"BillableStatus", code);
}

LineResult journalLine(WriterPass& pass, TxnDraft& draft, int row)
{
    objlib::Line& line = draft.addLineTo(QStringLiteral("JournalLines"), row);
    const LineWriter w{pass, line, row};
    // A row without amounts still leaves its line: no amount, a credit.
    LineResult r = w.set(StepDebit, u"Amount", core::Money());
    if (r.ok)
        r = w.set(StepDebit, u"IsDebit", false);
    const QString account = w.cell(QStringLiteral("Account"));
    if (r.ok && !account.isEmpty())
        r = w.set(StepAccount, u"AccountName", account); // left to the company file to know
    if (r.ok)
        r = amounts(w);
    const QString memo = w.cell(QStringLiteral("Memo"));
    if (r.ok && !memo.isEmpty())
        r = w.set(StepMemo, u"Memo", memo);
    if (r.ok)
        r = nameAndClass(w);
    return r.ok ? taxAndBillable(w) : r;
}

// The offset line, from the entry's own lines as they stand at closing.
LineResult balance(WriterPass& pass, TxnDraft& draft, int, int)
{
    const QString offset = core::trim(pass.options().JEOffsetAccount);
    const Totals t = totalsOf(draft.record());
    // Sides beyond the money range get no offset: the company file refuses the entry for them.
    if (offset.isEmpty() || t.debits == t.credits || !t.debits.inRange() || !t.credits.inRange())
        return LineResult::success();
    const bool debit = t.credits > t.debits;
    (void)draft.record().JournalLines().AddJournalLine(offset, debit ? t.credits - t.debits : t.debits - t.credits, debit,
                                                       {}, {}, kOffsetMemo);
    return LineResult::success();
}

// The saved entry's offset line as a row at the end of the grid, marked as no data of the file.
LineResult showOffsetRow(WriterPass& pass, TxnDraft& draft, int first, int last)
{
    core::Grid* grid = &pass.env().fg3;
    const objlib::LineList& lines = draft.record().JournalLines();
    // Every row gave one line; a line past them is the offset line.
    if (lines.Count() <= last - first + 1)
        return LineResult::success();
    const objlib::Line& offset = *lines.Item(lines.Count());
    const bool debit = offset.flag(u"IsDebit");
    const core::Money amount = offset.money(u"Amount");
    const int row = grid->addRow(QStringList(grid->cols()));
    grid->setCell(row, QStringLiteral("RefNumber"), pass.cell(last, QStringLiteral("RefNumber")));
    grid->setCell(row, QStringLiteral("Transaction Date"), pass.cell(last, QStringLiteral("Transaction Date")));
    grid->setCell(row, QStringLiteral("Account"), offset.text(u"AccountName"));
    if (signedLayout(pass))
        grid->setCell(row, kSigned, offsetAmountText(debit ? amount : -amount));
    else
        grid->setCell(row, debit ? kDebit : kCredit, offsetAmountText(amount));
    grid->setCell(row, QStringLiteral("Memo"), kOffsetMemo);
    grid->setRowGenerated(row, true);
    return LineResult::success();
}

// Offset rows an earlier import showed are no data to import again.
void dropOffsetRows(WriterPass& pass)
{
    core::Grid* grid = &pass.env().fg3;
    std::vector<int> shown;
    for (int r = 1; r < grid->rows(); ++r)
        if (grid->rowGenerated(r))
            shown.push_back(r);
    grid->removeRows(std::move(shown));
}

QString balanceFigures(const objlib::Error& e, const TxnDraft& draft, const QString& key)
{
    if (e.Message != kUnbalanced)
        return {};
    const Totals t = totalsOf(draft.record());
    return QStringLiteral("\r\n\r\nRef Number: ") + key + QStringLiteral(" Total Debits: ") + core::formatCurrency(t.debits)
         + QStringLiteral(" Total Credits: ") + core::formatCurrency(t.credits);
}

// The cell without the currency signs of the settings: every "$" goes, and so do the locale's
// own ("A$", "CA$", "£", "€"), the longer first so that "A$" is not cut to "A".
QString withoutCurrencySigns(const QString& cell)
{
    const QStringList& signs = core::regional().currencySigns;
    QString text = cell;
    for (auto sign = signs.crbegin(); sign != signs.crend(); ++sign)
        text.remove(*sign);
    return core::trim(text.remove(u'$'));
}

} // namespace

JournalAmount journalAmount(const QString& cell)
{
    const QString text = withoutCurrencySigns(core::trim(cell));
    static const QStringList none = {QString(), QStringLiteral("0"), QStringLiteral("0.00"), QStringLiteral("0.0"),
                                     QStringLiteral(".00")};
    // The same zeros written with the regional decimal separator ("0,00") are no amount either.
    if (none.contains(text) || none.contains(QString(text).replace(core::regional().decimal, u'.')))
        return {};
    const auto money = core::Money::parseAmount(text);
    if (!money)
        return {JournalAmount::Kind::NotANumber, {}};
    return {JournalAmount::Kind::Amount, *money};
}

QString offsetAmountText(core::Money amount)
{
    return amount.toCellText(0);
}

const WriterSpec& journalEntrySpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteJournalEntry");
        s.txnKind = QStringLiteral("JournalEntry");
        s.errorPrefix = QStringLiteral("Journal Entries  ");
        s.honoursAutoAssign = true;
        setHeader(s, kHeader);
        s.line = &journalLine;
        s.atStart = &dropOffsetRows;
        s.beforeClose = &balance;
        s.afterSave = &showOffsetRow;
        s.errorNote = &balanceFigures;
        return s;
    }();
    return spec;
}

bool WriteJournalEntry(WriterEnv& env, bool bValidate)
{
    return runWriter(journalEntrySpec(), env, bValidate);
}

} // namespace hvn::txn
