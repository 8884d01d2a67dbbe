#pragma once
// A kind's members: their types, the list each cites, their read-only and secret marks, and the
// sub-objects and line lists that hold further members.
#include "core/Literal.h"
#include "objlib/records/Value.h"
#include <QHash>
#include <QString>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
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
// A member's name as a caller gives it: a literal (u"Amount"), whose one address stands for its
// text all run long, or a text made at run time. The literal's constructor runs at compile time
// and takes only an array the compiler sees whole, so no text made at run time passes for one.
class MemberName {
public:
    template <std::size_t N>
    consteval MemberName(const char16_t (&text)[N]) // NOLINT(google-explicit-constructor): literals convert
        : MemberName(core::Literal16(text))
    {
    }
    constexpr MemberName(core::Literal16 literal) // NOLINT(google-explicit-constructor)
        : m_text(literal), m_literal(literal.data())
    {
    }
    template <class Text>
    requires(!std::is_array_v<Text> && !std::same_as<Text, core::Literal16> && std::convertible_to<const Text&, QStringView>)
        MemberName(const Text& text) // NOLINT(google-explicit-constructor): any text converts
        : m_text(text)
    {
    }
    [[nodiscard]] constexpr QStringView text() const { return m_text; }
    // The literal's address; nothing for a text made at run time.
    [[nodiscard]] constexpr const char16_t* literal() const { return m_literal; }

private:
    QStringView m_text;
    const char16_t* m_literal = nullptr;
};

class ShapeDef {
public:
    ShapeDef() = default;
    ShapeDef(QString name, const QString& spec);
    [[nodiscard]] const QString& name() const { return m_name; }
    // Looked up without copying the name: members are asked for by literals, row after row, so
    // the table is probed by a hash of the length and a few characters and the name compared
    // as memory.
    [[nodiscard]] int indexOf(MemberName member) const
    {
        return member.literal() ? indexOfLiteral(member.literal(), member.text()) : indexOfText(member.text());
    }
    [[nodiscard]] int indexOfText(QStringView member) const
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
    // A literal's member is found by its address once its text was looked up: rows ask for the
    // same few literals of the same few shapes over and over. Kept per thread, by the shape's
    // serial (a shape made later where another was gets a serial of its own) and the address.
    [[nodiscard]] int indexOfLiteral(const char16_t* literal, QStringView member) const
    {
        struct Found {
            std::uint64_t shape = 0;
            const char16_t* literal = nullptr;
            int index = -1;
        };
        constexpr int kBits = 10;
        thread_local Found found[1 << kBits];
        const std::uint64_t key = std::uint64_t(reinterpret_cast<std::uintptr_t>(literal)) ^ (m_serial << 32);
        Found& f = found[(key * 0x9E3779B97F4A7C15ull) >> (64 - kBits)];
        if (f.literal != literal || f.shape != m_serial)
            f = {m_serial, literal, indexOfText(member)};
        return f.index;
    }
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
    std::uint64_t m_serial = 0; // one for every shape made from a spec, never used again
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
