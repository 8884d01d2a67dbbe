#pragma once
// A kind's members: their types, the list each cites, their read-only and secret marks, and the
// sub-objects and line lists that hold further members.
#include "objlib/records/Value.h"
#include <QHash>
#include <QString>
#include <cstring>
#include <vector>

namespace hvn::objlib {

enum MemberFlag : unsigned {
    NoFlag = 0,
    ReadOnly = 1, // computed by the library; writers cannot set it
    Secret = 2,   // card numbers and SSNs: masked in the communication log
    Required = 4, // Validate and Save refuse the record without it
};

struct MemberDef {
    QString name;
    MemberType type = MemberType::Text;
    QString ref; // kind of the list the member cites by full name; "Name" = any name list
    unsigned flags = NoFlag;
};

// An ordered member set, described by a compact text: "Name RefNumber! Quantity# Amount$
// TxnDate@ IsPending? JobStatus% SSN* CustomerName>Customer+" (suffixes: ? flag, % integer,
// # number, $ money, @ date, ! read-only, * secret, + required, >Kind cites that list).
class ShapeDef {
public:
    ShapeDef() = default;
    ShapeDef(QString name, const QString& spec);
    [[nodiscard]] const QString& name() const { return m_name; }
    // Looked up without copying the name: members are asked for by literals, row after row, so
    // the table is probed by a hash of the length and a few characters and the name compared
    // as memory.
    [[nodiscard]] int indexOf(QStringView member) const
    {
        const std::size_t n = std::size_t(member.size());
        for (std::size_t at = slotHash(member) & m_mask;; at = (at + 1) & m_mask) {
            const int i = m_slots[at];
            if (i < 0)
                return -1;
            const QString& name = m_members[std::size_t(i)].name;
            if (std::size_t(name.size()) == n && std::memcmp(name.constData(), member.data(), n * sizeof(QChar)) == 0)
                return i;
        }
    }
    [[nodiscard]] const MemberDef& at(int i) const { return m_members[std::size_t(i)]; }
    [[nodiscard]] int size() const { return int(m_members.size()); }
    [[nodiscard]] const std::vector<MemberDef>& members() const { return m_members; }
    // The members in the order a stored object lists its keys, and each key as stored text.
    [[nodiscard]] const std::vector<int>& keyOrder() const { return m_keyOrder; }
    [[nodiscard]] const QByteArray& storedKey(int i) const { return m_storedKeys[std::size_t(i)]; }
    // The members that cite a list or are required, in order: what a check of references reads.
    [[nodiscard]] const std::vector<int>& citing() const { return m_citing; }

private:
    [[nodiscard]] static std::size_t slotHash(QStringView s)
    {
        const std::size_t n = std::size_t(s.size());
        if (n == 0)
            return 0;
        const char16_t* c = s.utf16();
        std::size_t h = n * 0x9E3779B97F4A7C15ull;
        h ^= (std::size_t(c[0]) << 16 | std::size_t(c[n - 1])) * 0xC2B2AE3D27D4EB4Full;
        h ^= (std::size_t(c[n / 2]) << 16 | std::size_t(c[n / 3])) * 0x165667B19E3779F9ull;
        return h ^ (h >> 29);
    }

    QString m_name;
    std::vector<MemberDef> m_members;
    std::vector<int> m_slots{-1}; // member numbers by slotHash, -1 for none; a power of two long
    std::size_t m_mask = 0;
    std::vector<int> m_keyOrder;
    std::vector<QByteArray> m_storedKeys;
    std::vector<int> m_citing;
};

struct SubDef {
    QString member; // "BillAddress"
    const ShapeDef* shape = nullptr;
};

struct LineListDef {
    QString member; // "ItemLines"
    const ShapeDef* shape = nullptr;
};

} // namespace hvn::objlib
