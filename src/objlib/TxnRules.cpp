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

void computeLine(Line& line, Db& db, bool sales)
{
    if (line.shape().indexOf(u"Rate") < 0 || line.isSet(u"Amount")) {
        if (line.isSet(u"Amount") && line.isSet(u"Quantity") && !line.isSet(u"Rate")
            && line.number(u"Quantity") != 0 && line.shape().indexOf(u"Rate") >= 0)
            line.put(u"Rate", line.money(u"Amount").toDouble() / line.number(u"Quantity"));
        return;
    }
    if (!line.isSet(u"Rate") && sales && !line.text(u"ItemName").isEmpty())
        if (const auto price = itemPrice(db, line.text(u"ItemName")))
            line.put(u"Rate", *price);
    if (!line.isSet(u"Rate"))
        return;
    const double qty = line.isSet(u"Quantity") ? line.number(u"Quantity") : 1.0;
    line.put(u"Amount", core::Money::fromDouble(qty * line.number(u"Rate")).rounded(2));
}

} // namespace

void computeLines(Record& rec, Db& db)
{
    const bool sales = !rec.txnDef()->entityMember.isEmpty() && rec.txnDef()->entityMember == u"CustomerName";
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            computeLine(*list.Item(i), db, sales);
}

void computeTotals(Record& rec)
{
    core::Money subtotal;
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            subtotal += list.Item(i)->money(u"Amount");
    core::Money total = subtotal + rec.money(u"SalesTaxTotal") + rec.money(u"Tax1Total") + rec.money(u"Tax2Total");
    rec.put(u"Subtotal", subtotal);
    rec.put(u"TotalAmount", total);
    const QString& balance = rec.txnDef()->balanceMember;
    if (!balance.isEmpty()) {
        const core::Money applied = rec.money(u"AppliedAmount");
        rec.put(balance, total - applied);
        if (rec.shape().indexOf(u"IsPaid") >= 0)
            rec.put(u"IsPaid", (total - applied) == core::Money());
    }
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
