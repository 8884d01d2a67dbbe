#include "objlib/TxnRules.h"
#include "objlib/ListStore.h"
#include "objlib/TxnStore.h"
#include <QJsonDocument>

namespace hvn::objlib::TxnRules {

namespace {

QString nextKey(const Record& rec)
{
    return QStringLiteral("NextRef.") + rec.kind();
}

std::optional<double> itemPrice(Db& db, const QString& itemName)
{
    const auto row = ListStore::findInKind(db, QStringLiteral("Item"), foldKey(itemName));
    if (!row)
        return std::nullopt;
    const QJsonObject m = QJsonDocument::fromJson(row->data.toUtf8()).object().value(QStringLiteral("m")).toObject();
    const QJsonValue price = m.value(QStringLiteral("SalesPrice"));
    if (price.isUndefined() || price.isNull())
        return std::nullopt;
    return price.toDouble();
}

const QString kRangeText = QStringLiteral("The %1 is outside the money range (at most 99,999,999,999,999.99 either way)");

// False when the line's amount, given or computed, leaves the money range.
bool computeLine(Line& line, Db& db, bool sales)
{
    if (line.shape().indexOf(u"Rate") < 0 || line.isSet(u"Amount")) {
        if (!line.isSet(u"Amount"))
            return true;
        const core::Money amount = line.money(u"Amount");
        if (!amount.inRange())
            return false;
        line.put(u"Amount", amount.rounded(2));
        if (line.isSet(u"Quantity") && !line.isSet(u"Rate") && line.number(u"Quantity") != 0
            && line.shape().indexOf(u"Rate") >= 0)
            line.put(u"Rate", amount.toDouble() / line.number(u"Quantity"));
        return true;
    }
    if (!line.isSet(u"Rate") && sales && !line.text(u"ItemName").isEmpty())
        if (const auto price = itemPrice(db, line.text(u"ItemName")))
            line.put(u"Rate", *price);
    if (!line.isSet(u"Rate"))
        return true;
    const double qty = line.isSet(u"Quantity") ? line.number(u"Quantity") : 1.0;
    const std::optional<core::Money> amount = core::Money::fromDoubleChecked(qty * line.number(u"Rate"));
    if (!amount)
        return false;
    line.put(u"Amount", amount->rounded(2));
    return true;
}

} // namespace

QString computeLines(Record& rec, Db& db)
{
    const bool sales = !rec.txnDef()->entityMember.isEmpty() && rec.txnDef()->entityMember == u"CustomerName";
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            if (!computeLine(*list.Item(i), db, sales))
                return kRangeText.arg(QStringLiteral("amount of %1 %2").arg(name).arg(i));
    return {};
}

QString computeTotals(Record& rec)
{
    std::optional<core::Money> subtotal = core::Money();
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count() && subtotal; ++i)
            subtotal = core::Money::checkedSum(*subtotal, list.Item(i)->money(u"Amount"));
    if (!subtotal)
        return kRangeText.arg(QStringLiteral("subtotal"));
    std::optional<core::Money> total = subtotal;
    for (const char16_t* tax : {u"SalesTaxTotal", u"Tax1Total", u"Tax2Total"}) {
        if (rec.isSet(tax))
            rec.put(tax, rec.money(tax).rounded(2));
        if (total)
            total = core::Money::checkedSum(*total, rec.money(tax));
    }
    if (!total)
        return kRangeText.arg(QStringLiteral("total"));
    rec.put(u"Subtotal", *subtotal);
    rec.put(u"TotalAmount", *total);
    const QString& balance = rec.txnDef()->balanceMember;
    if (!balance.isEmpty()) {
        const std::optional<core::Money> open = core::Money::checkedSum(*total, -rec.money(u"AppliedAmount"));
        if (!open)
            return kRangeText.arg(QStringLiteral("open balance"));
        rec.put(balance, *open);
        if (rec.shape().indexOf(u"IsPaid") >= 0)
            rec.put(u"IsPaid", *open == core::Money());
    }
    return {};
}

void defaultDate(Record& rec)
{
    if (!rec.isSet(u"TxnDate"))
        rec.put(u"TxnDate", QDate::currentDate());
}

bool assignRef(Record& rec, CompanyFile& cf, bool autoAssign)
{
    if (!rec.txnDef()->autoNumber || rec.isSet(u"RefNumber") || !autoAssign)
        return true;
    qint64 next = cf.meta(nextKey(rec)).toLongLong();
    if (next < 1)
        next = 1;
    while (TxnStore::refExists(cf.db(), rec.kind(), QString::number(next)))
        ++next;
    rec.put(u"RefNumber", QString::number(next));
    return true;
}

bool noteRef(const Record& rec, CompanyFile& cf)
{
    if (!rec.txnDef()->autoNumber)
        return true;
    bool numeric = false;
    const qint64 n = rec.text(u"RefNumber").toLongLong(&numeric);
    if (!numeric || n < 1)
        return true;
    const qint64 next = cf.meta(nextKey(rec)).toLongLong();
    return n < next || cf.setMeta(nextKey(rec), QString::number(n + 1));
}

} // namespace hvn::objlib::TxnRules
