#include "txn/common/PartyCurrency.h"

#include "lists/ListContext.h"
#include "objlib/AppObject.h"
#include "objlib/CurrencyRules.h"
#include "objlib/ErrorList.h"
#include "objlib/NameKey.h"
#include "txn/common/LineContext.h"

namespace hvn::txn {

LineResult rowCurrencyOfParty(const HeaderWork& h, const QString& kind, const QString& party, const QString& cell)
{
    if (cell.isEmpty() || party.isEmpty())
        return LineResult::success();
    objlib::CompanyFile* file = h.pass.env().app.companyFile();
    if (!file)
        return LineResult::success();
    const QString own = objlib::CurrencyRules::partyCurrency(file->db(), file->facts(), kind, party);
    if (own.isEmpty())
        return LineResult::success();
    const QString byCode = h.pass.lists().company.currencyName(cell);
    if (objlib::sameNameKey(byCode.isEmpty() ? cell : byCode, own))
        return LineResult::success();
    return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step,
                               QStringLiteral("The row's currency \"%1\" is not the currency of its %2 \"%3\", %4")
                                   .arg(cell, kind.toLower(), party, own),
                               objlib::err::WrongCurrency);
}

} // namespace hvn::txn
