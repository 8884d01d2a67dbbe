// Bank statements: every row is a transaction of its own, a deposit when its amount is above
// zero, a check drawn for the amount with its sign turned when it is zero or below; a row
// without an amount is of the kind of the row before it (a check for the first).
#include "txn/banking/BankingSteps.h"
#include "txn/banking/BankingWriters.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "settings/Options.h"
#include "txn/common/PurchaseHeader.h"

#include <array>

namespace hvn::txn {

namespace {

const QString kDeposit = QStringLiteral("Deposit");
const QString kCheck = QStringLiteral("Check");
const QString kAmount = QStringLiteral("Amount");

enum StepNo { StepAmount = 3, StepPayee = 5, StepDate = 6, StepLine = 10 };

// The kind of a row: from its own amount, else from the nearest row above that has one.
QString kindOfRow(const WriterPass& pass, int row)
{
    for (int r = row; r >= 1; --r)
        if (const auto amount = core::Money::parseAmount(pass.cell(r, kAmount)))
            return *amount > core::Money() ? kDeposit : kCheck;
    return kCheck;
}

struct RowWork {
    WriterPass& pass;
    objlib::Record& txn;
    int row;
    QString where = writerPlace(pass.spec().writerName);
    [[nodiscard]] QString cell(core::Literal16 caption) const { return pass.cell(row, caption); }
    LineResult set(objlib::Line& line, int step, objlib::MemberName member, const objlib::Value& v) const
    {
        return setMember(line, member, v, where, step);
    }
};

void bankAccount(const RowWork& w, QStringView member)
{
    const QString bank = w.cell(u"Bank Account");
    if (!bank.isEmpty()) {
        lists::WriteBankAccount(w.pass.lists(), bank);
        w.txn.set(member, bank);
    }
}

// "Transaction Date" and "Memo" of the transaction.
LineResult dateAndMemo(const RowWork& w)
{
    const QString date = w.cell(u"Transaction Date");
    if (!date.isEmpty()) {
        const auto d = core::parseDate(date);
        if (!d)
            return cellMismatch(w.pass, StepDate, QStringLiteral("Transaction Date"), date);
        w.txn.set(u"TxnDate", *d);
    }
    const QString memo = w.cell(u"Memo");
    if (!memo.isEmpty())
        w.txn.set(u"Memo", memo);
    return LineResult::success();
}

const std::array<LineCell, 3> kDepositLine{{
    {12, u"Memo", u"Memo", Conv::Text, nullptr},
    {13, u"Chk No.", u"CheckNumber", Conv::Text, nullptr},
    {14, u"Amount", u"Amount", Conv::Money, nullptr},
}};

LineResult depositRow(const RowWork& w, TxnDraft& draft)
{
    bankAccount(w, u"DepositToAccountName");
    LineResult r = dateAndMemo(w);
    if (!r.ok)
        return r;
    objlib::Line& line = draft.record().DepositLines().Add();
    const QString payer = w.cell(u"Payee");
    if (!payer.isEmpty()) {
        const lists::ClashRetry name = depositPayer(w.pass, payer);
        if (!name.ok)
            return clashFailure(w.pass, StepPayee, name);
        if (r = w.set(line, StepPayee, u"EntityName", name.name); !r.ok)
            return r;
    }
    const QString account = w.cell(u"Account");
    if (!account.isEmpty()) {
        (void)lists::WriteAccount(w.pass.lists(), 9, account); // an income account
        if (r = w.set(line, StepLine, u"FromAccountName", account); !r.ok)
            return r;
    }
    return fillLine(w.pass, line, w.row, kDepositLine);
}

LineResult checkRow(const RowWork& w, TxnDraft& draft)
{
    w.txn.set(u"IsToBePrinted", false);
    w.txn.set(u"RefNumber", w.cell(u"Chk No.")); // also when empty
    bankAccount(w, u"BankAccountName");
    // The payee's list or a new vendor, and the address of a payee on file.
    HeaderWork h{w.pass, w.txn, w.row, StepPayee};
    LineResult r = checkPayeeStep(h);
    if (r.ok)
        r = dateAndMemo(w);
    if (!r.ok)
        return r;
    const session::CompanyFacts& f = w.pass.facts();
    if (f.taxIncludedApplies() && core::isYesWord(w.cell(u"Is Tax Included")))
        w.txn.set(u"IsTaxIncluded", true);
    const QString account = w.cell(u"Account");
    if (account.isEmpty())
        return LineResult::success(); // a check without lines, which the company file refuses
    objlib::Line& line = draft.addExpenseLine(w.row, LineRole::Row);
    lists::WriteExpenseAccount(w.pass.lists(), account);
    r = w.set(line, StepLine, u"AccountName", account);
    const QString amount = w.cell(u"Amount");
    if (r.ok && !amount.isEmpty())
        r = w.set(line, StepLine, u"Amount", -*core::Money::parseAmount(amount));
    const QString memo = w.cell(u"Memo");
    if (r.ok && !memo.isEmpty())
        r = w.set(line, StepLine, u"Memo", memo);
    return r;
}

LineResult statementRow(WriterPass& pass, TxnDraft& draft, int row)
{
    const QString amount = pass.cell(row, kAmount);
    // A row whose amount is no number makes no transaction and no list record.
    if (!amount.isEmpty() && !core::Money::parseAmount(amount))
        return cellMismatch(pass, StepAmount, kAmount, amount);
    const RowWork w{pass, draft.record(), row};
    return draft.record().kind() == kDeposit ? depositRow(w, draft) : checkRow(w, draft);
}

} // namespace

const WriterSpec& bankStatementSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteBankStatement");
        s.txnKind = kCheck;
        s.errorPrefix = QStringLiteral("Checks  ");
        s.kindErrorPrefix.insert(kDeposit, QStringLiteral("deposits  "));
        s.kindOf = &kindOfRow;
        s.duplicates = false;
        s.oneRowEach = true;
        s.header = &statementRow;
        s.noLinesHint = true; // only a check can lack its line
        return s;
    }();
    return spec;
}

bool WriteBankStatement(WriterEnv& env, bool bValidate)
{
    return runWriter(bankStatementSpec(), env, bValidate);
}

} // namespace hvn::txn
