// Statement charges: one row, one charge. The customer is made (or renamed on a clash) before
// the duplicate tests, which match reference and customer; the other cells are a table.
#include "txn/sales/StatementChargeWriter.h"

#include "core/Numbers.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Items.h"
#include "lists/ListReports.h"
#include "txn/common/SalesHeader.h"

#include <array>

namespace hvn::txn {

namespace {

LineResult customer(WriterPass& pass, int row, QString& party)
{
    return customerPartyOfRow(pass, row, party, 3);
}

// The item is made with the row's price when the cell is a number, else with none.
LineResult item(HeaderWork& h)
{
    const QString name = h.cell(u"Item");
    if (name.isEmpty())
        return LineResult::success();
    const double price = core::parseNumber(h.cell(u"Price")).value_or(0);
    lists::WriteItem(h.pass.lists(), name, price, h.cell(u"Description"), false);
    h.txn.set(u"ItemName", name);
    return LineResult::success();
}

// A quantity of zero is sent as 0, -1 and 0, so the package keeps it as given.
LineResult quantity(HeaderWork& h)
{
    const QString text = h.cell(u"Quantity");
    if (text.isEmpty())
        return LineResult::success();
    const auto q = core::Money::parse(text);
    if (!q)
        return cellMismatch(h.pass, h.step, QStringLiteral("Quantity"), text);
    h.txn.set(u"Quantity", *q);
    if (*q == core::Money()) {
        h.txn.set(u"Quantity", -1.0);
        h.txn.set(u"Quantity", *q);
    }
    return LineResult::success();
}

void makeARAccount(lists::ListContext& cx, const QString& name)
{
    lists::WriteARAccount(cx, name);
}

using C = Conv;
using W = When;

const std::array<HeaderStep, 11> kSteps{{
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &partyAsCustomerStep},
    {4, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {5, u"RefNumber", u"RefNumber", C::Text, W::Always, nullptr, nullptr},
    {6, nullptr, nullptr, C::Text, W::Always, nullptr, &item},
    {7, nullptr, nullptr, C::Text, W::Always, nullptr, &quantity},
    {8, u"Description", u"Desc", C::Text, W::Always, nullptr, nullptr},
    // A rate keeps its places: the amount is worked once, on the decimal figures.
    {9, u"Price", u"Rate", C::Double, W::Always, nullptr, nullptr},
    {10, u"Bill Date", u"BillDate", C::Date, W::Always, nullptr, nullptr},
    {11, u"Due Date", u"DueDate", C::Date, W::Always, nullptr, nullptr},
    {12, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {13, u"AR Account", u"ARAccountName", C::Text, W::Always, &makeARAccount, nullptr},
}};

} // namespace

const WriterSpec& statementChargeSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteStatementCharge");
        s.txnKind = QStringLiteral("StatementCharge");
        s.errorPrefix = QStringLiteral("Statement Charge ");
        s.oneRowEach = true;
        s.prefixesReference = false;
        s.party = &customer;
        setHeader(s, kSteps);
        return s;
    }();
    return spec;
}

bool WriteStatementCharge(WriterEnv& env, bool bValidate)
{
    return runWriter(statementChargeSpec(), env, bValidate);
}

} // namespace hvn::txn
