/*
 * Shared steps that move grid cells into a banking transaction's header or line, reporting trouble
 * through LineResult. A deposit line settles its payer with depositPayer, turns an unresolved
 * clash into a row failure with clashFailure, then has fillLine work through its cell table.
 */
#include "txn/banking/BankingSteps.h"

#include "core/Numbers.h"
#include "lists/Customers.h"
#include "lists/NameKinds.h"

namespace hvn::txn {

namespace {
constexpr long kOverflow = 6;
}

LineResult currencyStep(HeaderWork& h)
{
    const QString code = h.cell(u"Currency");
    // A blank cell leaves CurrencyName untouched and still counts as success.
    if (code.isEmpty())
        return LineResult::success();
    const QString name = h.pass.lists().currencyName(code);
    h.txn.set(u"CurrencyName", name.isEmpty() ? code : name);
    return LineResult::success();
}

lists::ClashRetry depositPayer(WriterPass& pass, const QString& name)
{
    if (lists::CheckEntity(pass.lists(), name))
        return {name, true, {}};
    // The name that succeeds may carry a suffix, so callers must store the returned name, not the
    // cell's.
    return lists::writeWithClashRetries(name,
                                        [&](const QString& tried) { return lists::WriteCustomerName(pass.lists(), tried); });
}

LineResult fillLine(WriterPass& pass, objlib::Line& line, int row, std::span<const LineCell> cells)
{
    const QString where = writerPlace(pass.spec().writerName);
    for (const LineCell& c : cells) {
        const QString caption = c.caption.toString();
        const QString text = pass.cell(row, caption);
        if (text.isEmpty())
            continue;
        if (c.make)
            c.make(pass.lists(), text);
        objlib::Value value = text;
        // Only Money is converted here; a Date or Double entry would reach setMember as plain
        // text.
        if (c.conv == Conv::Money) {
            const auto money = core::Money::parseAmount(text);
            if (!money)
                return cellMismatch(pass, c.step, caption, text);
            value = *money;
        }
        const LineResult r = setMember(line, QStringView(c.member), value, where, c.step);
        // Members set by earlier cells stay on the line; nothing is undone here.
        if (!r.ok)
            return r;
    }
    return LineResult::success();
}

LineResult clashFailure(const WriterPass& pass, int step, const lists::ClashRetry& r)
{
    return LineResult::failure(writerPlace(pass.spec().writerName), step, r.error, kOverflow);
}

} // namespace hvn::txn
