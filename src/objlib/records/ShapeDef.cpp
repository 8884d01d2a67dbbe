/*
 * Turns a shape's compact text into its members and the tables behind lookups, storage and
 * reference checks. parseMember reads one token; the constructor drops repeated names and then
 * builds the tables. Those tables hold positions in m_members, so the members must be complete,
 * and keep their order, before the first table is filled.
 */
#include "objlib/records/ShapeDef.h"
#include "objlib/records/JsonText.h"
#include <QSet>
#include <atomic>
#include <algorithm>

namespace hvn::objlib {

namespace {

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
    // Suffixes come off from the right until a character that is none of them: `TotalAmount$!`
    // loses `!` (read-only), then `$` (money), and leaves the name TotalAmount.
    while (!token.isEmpty()) {
        const QChar c = token.back();
        if (c == QLatin1Char('?'))
            d.type = MemberType::Flag;
        else if (c == QLatin1Char('%'))
            d.type = MemberType::Integer;
        else if (c == QLatin1Char('#'))
            d.type = MemberType::Number;
        else if (c == QLatin1Char('$'))
            d.type = MemberType::Money;
        else if (c == QLatin1Char('@'))
            d.type = MemberType::Date;
        else if (c == QLatin1Char('!'))
            d.flags |= ReadOnly;
        else if (c == QLatin1Char('*'))
            d.flags |= Secret;
        else if (c == QLatin1Char('+'))
            d.flags |= Required;
        else
            break;
        token.chop(1);
    }
    d.name = token;
    return d;
}

} // namespace

ShapeDef::ShapeDef(QString name, const QString& spec) : m_name(std::move(name))
{
    static std::atomic<std::uint64_t> made{0};
    // Counting starts at 1, as 0 stands for a shape made without a spec and for an unused entry of
    // the literal cache.
    m_serial = ++made;
    const QStringList tokens = spec.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QSet<QString> named;
    for (const QString& t : tokens) {
        MemberDef d = parseMember(t);
        if (named.contains(d.name))
            continue; // a shape spelled from shared parts may name a member twice
        named.insert(d.name);
        m_members.push_back(std::move(d));
    }
    // At most a quarter full, so a probe rarely goes past its first slot.
    std::size_t tableSize = 4;
    while (tableSize < 4 * m_members.size())
        tableSize *= 2;
    // 45 members ask for 180 slots and get 256. The power of two lets a mask replace a modulo, and
    // the free slots end the probe for an unknown name.
    m_slots.assign(tableSize, -1);
    m_mask = tableSize - 1;
    for (int i = 0; i < int(m_members.size()); ++i) {
        std::size_t at = slotHash(m_members[std::size_t(i)].name) & m_mask;
        while (m_slots[at] >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = i;
    }
    for (int i = 0; i < int(m_members.size()); ++i) {
        if (!m_members[std::size_t(i)].ref.isEmpty() || (m_members[std::size_t(i)].flags & Required))
            m_citing.push_back(i);
        m_keyOrder.push_back(i);
        QByteArray key;
        json::appendString(key, m_members[std::size_t(i)].name);
        m_storedKeys.push_back(key + ':');
    }
    std::sort(m_keyOrder.begin(), m_keyOrder.end(), [this](int a, int b) {
        return json::keyLess(m_members[std::size_t(a)].name, m_members[std::size_t(b)].name);
    });
}

} // namespace hvn::objlib
