/*
 * Keeps a group line's parts as compact JSON text on the line and reads them back: write stores
 * the text, read fetches it for parse, and pricedAsMembers goes through read. Money travels as
 * whole units, so no amount passes through a decimal form. membersOf stands apart and works from
 * the group record's own lines.
 */
#include "objlib/records/GroupParts.h"
#include "objlib/records/LineQuantity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace hvn::objlib::GroupParts {

std::optional<Parts> parse(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    // Malformed text gives a null document, so it ends here too, as does a list at the top.
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Parts out;
    out.members = o[u"members"].toBool();
    out.worked = o[u"worked"].toBool();
    out.quantity = o[u"quantity"].toDouble();
    for (const QJsonValue v : o[u"parts"].toArray()) {
        const QJsonObject p = v.toObject();
        // A missing `per` counts as 1, other missing figures as 0; an amount of 12.50 is kept as
        // 125000.
        Part part{p[u"item"].toString(),  p[u"per"].toDouble(1),
                  p[u"price"].toDouble(), core::Money::fromUnits(p[u"amount"].toInteger()),
                  p[u"code"].toString(),  p[u"rate"].toDouble(),
                  p[u"rate2"].toDouble(), std::nullopt};
        // No key leaves the value empty, which differs from a kept value of 0.
        if (p.contains(u"value"))
            part.value = core::Money::fromUnits(p[u"value"].toInteger());
        out.parts.push_back(std::move(part));
    }
    return out;
}

std::optional<Parts> read(const Line& line)
{
    if (line.shape().indexOf(kMember) < 0 || !line.isSet(kMember))
        return std::nullopt;
    return parse(line.text(kMember));
}

void write(Line& line, const Parts& parts)
{
    QJsonArray list;
    for (const Part& p : parts.parts) {
        QJsonObject o{{QStringLiteral("item"), p.item},
                      {QStringLiteral("per"), p.per},
                      {QStringLiteral("price"), p.price},
                      {QStringLiteral("amount"), qint64(p.amount.units())}};
        // Rates go in only beside a code; without one they read back as 0.
        if (!p.code.isEmpty()) {
            o.insert(QStringLiteral("code"), p.code);
            o.insert(QStringLiteral("rate"), p.rate);
            if (p.rate2 != 0)
                o.insert(QStringLiteral("rate2"), p.rate2);
        }
        if (p.value)
            o.insert(QStringLiteral("value"), qint64(p.value->units()));
        list.append(o);
    }
    QJsonObject o{{QStringLiteral("members"), parts.members},
                  {QStringLiteral("quantity"), parts.quantity},
                  {QStringLiteral("parts"), list}};
    // Left out when false, since parse takes a missing key as false.
    if (parts.worked)
        o.insert(QStringLiteral("worked"), true);
    line.put(kMember, QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)));
}

bool pricedAsMembers(const Line& line)
{
    // Damaged text also answers false.
    const std::optional<Parts> p = read(line);
    return p && p->members;
}

std::vector<Member> membersOf(const Record& group)
{
    std::vector<Member> out;
    if (const LineList* lines = group.findLines(QStringLiteral("ComponentLines")))
        for (int i = 1; i <= lines->Count(); ++i)
            out.push_back({lines->Item(i)->text(u"ItemName"), TxnRules::lineQuantity(*lines->Item(i))});
    return out;
}

} // namespace hvn::objlib::GroupParts
