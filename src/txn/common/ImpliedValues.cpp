#include "txn/common/ImpliedValues.h"
#include "txn/common/CustomerTax.h"

#include "objlib/AccountRules.h"
#include "objlib/CurrencyRules.h"

#include <string_view>

namespace hvn::txn {

namespace {

// What a transaction that names none of the member takes instead.
using Instead = QString (*)(lists::ListContext& cx, const objlib::Record& txn, const char16_t* member);
// A later cell as the record it names.
using Named = QString (*)(lists::ListContext& cx, const QString& cell);

QString customersOwn(lists::ListContext& cx, const objlib::Record& txn, const char16_t* member)
{
    if (!txn.txnDef() || txn.txnDef()->entityMember != u"CustomerName")
        return {};
    return customerMember(cx.app, txn.text(u"CustomerName"), member);
}

// In a multicurrency file the A/R or A/P account in the transaction's currency, else the file's
// first of the type: the account the save books it in.
QString ledgerOfFile(lists::ListContext& cx, const objlib::Record& txn, const char16_t* member)
{
    objlib::CompanyFile* file = cx.app.companyFile();
    if (!file)
        return {};
    if (const objlib::RecordPtr with = objlib::CurrencyRules::withLedger(file->db(), file->facts(), txn))
        if (QString account = with->text(member); !account.isEmpty())
            return account;
    return objlib::AccountRules::ledgerAccount(file->db(), txn, member);
}

QString currencyByRule(lists::ListContext& cx, const objlib::Record& txn, const char16_t*)
{
    objlib::CompanyFile* file = cx.app.companyFile();
    return file ? objlib::CurrencyRules::txnCurrency(file->db(), file->facts(), txn) : QString();
}

QString currencyNamed(lists::ListContext& cx, const QString& cell)
{
    const QString byCode = cx.currencyName(cell);
    return byCode.isEmpty() ? cell : byCode;
}

struct Implied {
    std::u16string_view caption;
    const char16_t* member; // of the transaction: what the first row's other columns gave it
    Instead instead;
    Named named; // nullptr: the cell names the record as it is
    const char16_t* whence;
};

constexpr Implied kImplied[] = {
    {u"Sales Tax Item", u"SalesTaxItemName", &customersOwn, nullptr, u"its customer's"},
    {u"AR Account", u"ARAccountName", &ledgerOfFile, nullptr, u"the A/R account the file books it in"},
    {u"AP Account", u"APAccountName", &ledgerOfFile, nullptr, u"the A/P account the file books it in"},
    {u"Currency", u"CurrencyName", &currencyByRule, &currencyNamed, u"the currency of its party or account"},
};

} // namespace

std::optional<ImpliedValue> impliedHeaderValue(lists::ListContext& cx, QStringView caption, const objlib::Record& txn,
                                               const QString& later)
{
    for (const Implied& i : kImplied) {
        if (caption != QStringView(i.caption.data(), qsizetype(i.caption.size())))
            continue;
        if (txn.shape().indexOf(i.member) < 0)
            return std::nullopt;
        QString value = txn.text(i.member);
        if (value.isEmpty())
            value = i.instead(cx, txn, i.member);
        if (value.isEmpty())
            return std::nullopt;
        return ImpliedValue{value, QString::fromUtf16(i.whence), i.named ? i.named(cx, later) : later};
    }
    return std::nullopt;
}

} // namespace hvn::txn
