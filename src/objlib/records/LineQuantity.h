#pragma once
// How many a line counts, as every reader of lines reads it: the save's amounts and links, the
// stock it moves and the books check.
#include "objlib/records/Record.h"

namespace hvn::objlib::TxnRules {

// A line's quantity as its amount reads it: a line without one is one unit. What a linked line
// takes of its order line is read the same way.
[[nodiscard]] double lineQuantity(const MemberSet& line);

} // namespace hvn::objlib::TxnRules
