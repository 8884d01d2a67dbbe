#pragma once
// What a group line was worked from, kept on the line (GroupParts) when it is saved: each member
// with its quantity in one group, the price or cost it was taken at, its amount, the code and
// rates it was taxed at and, on a purchase, the value it went into stock at (home currency,
// without tax). A group line is priced, taxed and stocked as these members: one without a price
// or cost at the members' own, one with a price, cost or amount of its own spread over them. A
// line of an earlier form with a price of its own kept its members' costs for stock alone
// (`members` false).
// The one reader of the kept text, and of a group's members as the group lists them: the save,
// the tax work-out, the stock ledger and the books check all read them here.
#include "core/Numbers.h"
#include "objlib/records/Record.h"

#include <optional>
#include <vector>

namespace hvn::objlib::GroupParts {

struct Part {
    QString item;
    double per = 1;                   // of the member in one group
    double price = 0;                 // the member's price or cost at the save
    core::Money amount;               // its share of the line, at cents
    QString code;                     // the code the member was taxed at; empty for none
    double rate = 0;                  // percent, all of it
    double rate2 = 0;                 // percent, its second part (CA)
    std::optional<core::Money> value; // purchases: what it put into stock, unsigned
};

struct Parts {
    bool members = false; // the line was priced, taxed and stocked as its members
    bool worked = false;  // its tax was worked out, not given
    double quantity = 0;  // the line's quantity when it was priced
    std::vector<Part> parts;
};

// A file's own copy, not an inline one: a member name takes its address at compile time, which
// GCC does not allow for an inline variable once assertions or sanitizers test it for null.
constexpr char16_t kMember[] = u"GroupParts";

// The parts in a kept text; nothing for a text that is empty or damaged.
[[nodiscard]] std::optional<Parts> parse(const QString& text);
// The parts kept on the line; nothing for a line that keeps none or keeps them damaged.
[[nodiscard]] std::optional<Parts> read(const Line& line);
void write(Line& line, const Parts& parts);

// Whether the line was priced as its members.
[[nodiscard]] bool pricedAsMembers(const Line& line);

// A member of a group (an item group, or a sales tax group) as the group lists it now: its item
// and how many of it one group holds.
struct Member {
    QString item;
    double per = 1;
};
// The members of the group record, in its order; none for a record that lists none.
[[nodiscard]] std::vector<Member> membersOf(const Record& group);

} // namespace hvn::objlib::GroupParts
