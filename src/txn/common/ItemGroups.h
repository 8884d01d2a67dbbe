#pragma once
// Numbered item columns: one row of an e-commerce file carrying up to fifteen further items
// ("Item1" ... "Item15" with their quantity, description, price or amount, class and tax code),
// each becoming one more item line after the row's own line.
#include "core/Numbers.h"
#include "txn/common/LineContext.h"

#include <optional>

namespace hvn::txn {

inline constexpr int kItemGroups = 15;

struct ItemGroup {
    int number = 0;
    QString item;
    QString description;
    double quantity = 0;               // blank reads as 0
    double price = 0;                  // what the item writer receives; blank reads as 0
    std::optional<core::Money> amount; // with UseAmount, when not zero
    std::optional<double> rate;        // without UseAmount, when the price cell is not blank
    QString className;
    QString taxCode;
};

struct ItemGroupsRead {
    std::vector<ItemGroup> groups; // the groups that name an item, in order
    LineResult result;             // a quantity, price or amount that is not a number fails
};

// Reads the groups of one fg3 row. A group with a blank item is skipped unread; a missing
// column reads as blank.
[[nodiscard]] ItemGroupsRead readItemGroups(const core::Grid& fg3, int row, bool useAmount, const QString& where = {});

// Whether the row names an item in any numbered column.
[[nodiscard]] bool hasItemGroups(const core::Grid& fg3, int row);

// Appends one line per group that names an item, making sure the item (and, in US editions,
// the tax code) exists. Validate and import passes alike. Any failure adds no line at all.
[[nodiscard]] LineResult writeItemGroups(TxnDraft& draft, const core::Grid& fg3, int row, LineContext& ctx);

} // namespace hvn::txn
