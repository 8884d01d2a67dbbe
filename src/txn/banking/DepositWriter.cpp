// Deposits: the rows of one reference make one deposit, its account, date, memo and currency
// from the first row, and one line per row.
#include "txn/banking/BankingSteps.h"
#include "txn/banking/BankingWriters.h"

#include <array>

namespace hvn::txn {

namespace {

using C = Conv;
using W = When;

const std::array<HeaderStep, 5> kHeader{{
    {1, u"Deposit to Account", u"DepositToAccountName", C::Text, W::Always, &makeBankAccount, nullptr},
    {2, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {3, u"Deposit Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {4, u"Currency", nullptr, C::Text, W::MultiCurrency, nullptr, &currencyStep},
    {5, u"Exchange Rate", u"ExchangeRate", C::Double, W::MultiCurrency, nullptr, nullptr},
}};

// "Received From" comes first, by depositPayer.
const std::array<LineCell, 6> kLine{{
    {12, u"From Account", u"FromAccountName", C::Text, nullptr},
    {13, u"Memo", u"Memo", C::Text, nullptr},
    {14, u"Chk No.", u"CheckNumber", C::Text, nullptr},
    {15, u"Payment Method", u"PaymentMethodName", C::Text, &makePaymentMethod},
    {16, u"Class", u"ClassName", C::Text, &makeClass},
    {17, u"Amount", u"Amount", C::Money, nullptr},
}};

LineResult depositLine(WriterPass& pass, TxnDraft& draft, int row)
{
    objlib::Line& line = draft.addLineTo(QStringLiteral("DepositLines"), row);
    const QString payer = pass.cell(row, QStringLiteral("Received From"));
    if (!payer.isEmpty()) {
        const lists::ClashRetry r = depositPayer(pass, payer);
        if (!r.ok)
            return clashFailure(pass, 11, r);
        const LineResult set = setMember(line, u"EntityName", r.name, writerPlace(pass.spec().writerName), 11);
        if (!set.ok)
            return set;
    }
    return fillLine(pass, line, row, kLine);
}

} // namespace

const WriterSpec& depositSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteDeposit");
        s.txnKind = QStringLiteral("Deposit");
        s.errorPrefix = QStringLiteral("Deposits  ");
        s.duplicates = false;
        // A deposit takes its first row's header: a later row of another account, date or
        // currency is refused, another memo is not used.
        setHeader(s, kHeader);
        s.line = &depositLine;
        return s;
    }();
    return spec;
}

bool WriteDeposit(WriterEnv& env, bool bValidate)
{
    return runWriter(depositSpec(), env, bValidate);
}

} // namespace hvn::txn
