/*
 * Turns a compact text spec into the ordered members of a shape and an index from name to
 * position. The spec is split at spaces, parseMember reads one token at a time, and a repeated
 * name keeps its first definition.
 */
#include "objlib/Kinds.h"

namespace hvn::objlib {

namespace {

// Marks are peeled off the end until a character that is not one, so "Amount$+" gives the name
// Amount, type Money and Required. What follows '>' becomes ref, where only a trailing '+' is a
// mark.
MemberDef parseMember(QString token)
{
    MemberDef d;
    if (const int gt = token.indexOf(QLatin1Char('>')); gt >= 0) {
        d.ref = token.mid(gt + 1);
        token.truncate(gt);
        if (d.ref.endsWith(QLatin1Char('+'))) {
            d.ref.chop(1);
            d.flags |= Required;
        }
    }
    while (!token.isEmpty()) {
        const QChar c = token.back();
        if (c == QLatin1Char('?')) d.type = MemberType::Flag;
        else if (c == QLatin1Char('%')) d.type = MemberType::Integer;
        else if (c == QLatin1Char('#')) d.type = MemberType::Number;
        else if (c == QLatin1Char('$')) d.type = MemberType::Money;
        else if (c == QLatin1Char('@')) d.type = MemberType::Date;
        else if (c == QLatin1Char('!')) d.flags |= ReadOnly;
        else if (c == QLatin1Char('*')) d.flags |= Secret;
        else if (c == QLatin1Char('+')) d.flags |= Required;
        else break;
        token.chop(1);
    }
    d.name = token;
    return d;
}

} // namespace

ShapeDef::ShapeDef(QString name, const QString& spec) : m_name(std::move(name))
{
    const QStringList tokens = spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& t : tokens) {
        MemberDef d = parseMember(t);
        if (m_index.contains(d.name))
            continue; // a shape spelled from shared parts may name a member twice
        m_index.insert(d.name, int(m_members.size()));
        m_members.push_back(std::move(d));
    }
}

} // namespace hvn::objlib
