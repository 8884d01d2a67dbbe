#pragma once
// How one move of stock is costed against an item's figures as they stand just before it, in
// date order: purchases at their amount, sales and returns at the average cost, adjustments as
// they say. With nothing on hand the cost is the last average the item had (its purchase cost
// when it never had one); a quantity of 0 holds a value of 0, so a purchase that covers units
// sold short trues their cost up. Used by the stock ledger only: `companyfile check` works the
// same figures out on its own.
#include "core/Numbers.h"
#include <optional>

namespace hvn::objlib::Stock {

inline constexpr double kQuantityEps = 1e-6;

// An item's figures at one point of its history.
struct Figures {
    double quantity = 0;
    core::Money value;
    std::optional<double> average; // the last average known, kept through a quantity of 0
};

enum class Rule : int {
    AtAmount = 0,  // purchases and what undoes them: the line's amount, without its tax
    AtAverage = 1, // sales and returns
    Adjust = 2,    // adjustments: to a new figure or by a difference
};

// What a line asks of one item, as stored beside its move so that a later re-costing needs
// neither the line nor its item decoded again.
struct Input {
    Rule rule = Rule::AtAmount;
    double quantity = 0;                 // signed, in the item's base unit; an adjustment's difference
    std::optional<double> newQuantity;   // adjustments
    std::optional<core::Money> value;    // AtAmount: the signed amount; Adjust: a difference given
    std::optional<core::Money> newValue; // adjustments
};

struct Moved {
    double quantity = 0;
    core::Money value;
    bool operator==(const Moved&) const = default;
};

// What the input moves from `now`, and `now` moved on by it.
[[nodiscard]] Moved cost(Figures& now, const Input& in, double purchaseCost);

} // namespace hvn::objlib::Stock
