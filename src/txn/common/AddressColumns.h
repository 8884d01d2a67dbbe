#pragma once
// The columns of the address blocks, spelled once for every writer: each part of an address in
// the order of the address (line 5 after line 4), the member it fills, the field it is read into
// and its column's caption in each block. The captions are literals, whose columns the pass
// finds once; the compiler checks that each is its block's name, a blank and its member, so a
// typo cannot leave a column unread.
#include "core/Literal.h"
#include "lists/RowValues.h"

#include <array>
#include <cstddef>

namespace hvn::txn {

// The address blocks a row gives: a vendor's or a check's "Address", and a customer's or an
// order's "BillTo" and "ShipTo".
enum class AddressBlock { Address, BillTo, ShipTo };
inline constexpr std::array<core::Literal16, 3> kAddressBlockNames{u"Address", u"BillTo", u"ShipTo"};

struct AddressColumn {
    core::Literal16 member;
    QString lists::AddressValues::*value;
    std::array<core::Literal16, 3> captions; // by AddressBlock

    [[nodiscard]] constexpr core::Literal16 caption(AddressBlock b) const { return captions[std::size_t(b)]; }
    [[nodiscard]] constexpr bool isLine5() const { return value == &lists::AddressValues::line5; }
};

inline constexpr std::array<AddressColumn, 9> kAddressColumns{{
    {u"Line1", &lists::AddressValues::line1, {u"Address Line1", u"BillTo Line1", u"ShipTo Line1"}},
    {u"Line2", &lists::AddressValues::line2, {u"Address Line2", u"BillTo Line2", u"ShipTo Line2"}},
    {u"Line3", &lists::AddressValues::line3, {u"Address Line3", u"BillTo Line3", u"ShipTo Line3"}},
    {u"Line4", &lists::AddressValues::line4, {u"Address Line4", u"BillTo Line4", u"ShipTo Line4"}},
    {u"Line5", &lists::AddressValues::line5, {u"Address Line5", u"BillTo Line5", u"ShipTo Line5"}},
    {u"City", &lists::AddressValues::city, {u"Address City", u"BillTo City", u"ShipTo City"}},
    {u"State", &lists::AddressValues::state, {u"Address State", u"BillTo State", u"ShipTo State"}},
    {u"PostalCode", &lists::AddressValues::postalCode, {u"Address PostalCode", u"BillTo PostalCode", u"ShipTo PostalCode"}},
    {u"Country", &lists::AddressValues::country, {u"Address Country", u"BillTo Country", u"ShipTo Country"}},
}};

namespace detail {

// The caption is the block's name, a blank and the member.
constexpr bool spelledAs(core::Literal16 caption, core::Literal16 block, core::Literal16 member)
{
    const auto c = caption.view();
    return c.size() == block.size() + 1 + member.size() && c.substr(0, block.size()) == block.view()
        && c[block.size()] == u' ' && c.substr(block.size() + 1) == member.view();
}

constexpr bool addressColumnsAgree()
{
    for (std::size_t i = 0; i < kAddressColumns.size(); ++i) {
        for (std::size_t b = 0; b < kAddressBlockNames.size(); ++b)
            if (!spelledAs(kAddressColumns[i].captions[b], kAddressBlockNames[b], kAddressColumns[i].member))
                return false;
        // Each field once.
        for (std::size_t j = 0; j < i; ++j)
            if (kAddressColumns[j].value == kAddressColumns[i].value)
                return false;
    }
    return true;
}

} // namespace detail

static_assert(detail::addressColumnsAgree(), "an address caption is not its block's name, a blank and its member");

// The one read of an address block's cells: line 5 only when asked for.
template <class Cell>
[[nodiscard]] lists::AddressValues readAddressColumns(AddressBlock block, bool line5, Cell&& cell)
{
    lists::AddressValues a;
    for (const AddressColumn& c : kAddressColumns)
        if (line5 || !c.isLine5())
            a.*c.value = cell(c.caption(block));
    return a;
}

} // namespace hvn::txn
