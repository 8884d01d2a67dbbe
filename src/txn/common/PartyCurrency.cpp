/*
 * Compares a row's currency cell with the currency its party or account is kept in, and words a
 * remark on a saved transaction whose rate the row left out. Both checks take one path: fileFor
 * decides whether there is anything to compare, CurrencyRules supplies the currency on file, and
 * sameAsRow compares the two and words the refusal. The remark only reads the saved record.
 */
#include "txn/common/PartyCurrency.h"

#include "core/Numbers.h"
#include "lists/ListContext.h"
#include "objlib/AppObject.h"
#include "objlib/CompanyFile.h"
#include "objlib/CurrencyRules.h"
#include "objlib/records/ErrorList.h"
#include "objlib/records/NameKey.h"
#include "txn/common/LineContext.h"

namespace hvn::txn {

namespace {

// `own` is the currency of the record `whose` names ("customer \"Acme\""); empty: not on file.
LineResult sameAsRow(const HeaderWork& h, const QString& own, const QString& whose, const QString& cell)
{
    if (own.isEmpty())
        return LineResult::success();
    // The cell may hold a code or a name. When the lookup gives no name for it as a code, the cell
    // itself is compared as the name.
    const QString byCode = h.pass.lists().currencyName(cell);
    if (objlib::sameNameKey(byCode.isEmpty() ? cell : byCode, own))
        return LineResult::success();
    return LineResult::failure(
        writerPlace(h.pass.spec().writerName), h.step,
        QStringLiteral("The row's currency \"%1\" is not the currency of its %2, %3").arg(cell, whose, own),
        objlib::err::WrongCurrency);
}

// What the rule needs: a cell, a name and a company file.
objlib::CompanyFile* fileFor(const HeaderWork& h, const QString& name, const QString& cell)
{
    // Null means there is nothing to check, not an error: both callers answer success on it.
    return cell.isEmpty() || name.isEmpty() ? nullptr : h.pass.env().app.companyFile();
}

QString described(const QString& kind, const QString& name)
{
    return QStringLiteral("%1 \"%2\"").arg(kind, name);
}

} // namespace

LineResult rowCurrencyOfParty(const HeaderWork& h, const QString& kind, const QString& party, const QString& cell)
{
    objlib::CompanyFile* file = fileFor(h, party, cell);
    if (!file)
        return LineResult::success();
    // The lookup gets the kind as given; only the message has it in lower case, as in customer
    // "Acme".
    return sameAsRow(h, objlib::CurrencyRules::partyCurrency(file->db(), file->facts(), kind, party),
                     described(kind.toLower(), party), cell);
}

LineResult rowCurrencyOfAccount(const HeaderWork& h, const QString& account, const QString& cell)
{
    objlib::CompanyFile* file = fileFor(h, account, cell);
    if (!file)
        return LineResult::success();
    return sameAsRow(h, objlib::CurrencyRules::accountCurrency(file->db(), file->facts(), account),
                     described(QStringLiteral("account"), account), cell);
}

QString unstatedRateRemark(objlib::CompanyFile& file, const objlib::Record& saved, bool rateGiven)
{
    const QString currency = saved.text(u"CurrencyName");
    if (rateGiven || currency.isEmpty() || !file.facts().prefs.MultiCurrencyOn
        || objlib::sameNameKey(currency, objlib::CurrencyRules::homeCurrency(file.facts().Country)))
        return {};
    const double rate = saved.number(u"ExchangeRate");
    // The rate counts as the one on file only when both numbers are exactly equal. The remark then
    // reads "taken at its rate on file, 1.25", otherwise just "taken at 1.25".
    const bool onFile = objlib::CurrencyRules::rateOnFile(file.db(), currency) == rate;
    return QStringLiteral("no exchange rate given: %1 taken at %2%3, home-currency total %4")
        .arg(currency, onFile ? QStringLiteral("its rate on file, ") : QString(), core::formatNumber(rate),
             core::formatCurrency(saved.money(u"TotalAmountInHomeCurrency")));
}

} // namespace hvn::txn
