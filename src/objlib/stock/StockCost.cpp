#include "objlib/stock/StockCost.h"
#include "core/Decimal.h"
#include <cmath>

namespace hvn::objlib::Stock {

namespace {

bool isZero(double q)
{
    return std::abs(q) < kQuantityEps;
}

const core::Money kOverflow = core::Money::fromUnits(core::Money::OverflowUnits);

// The part of an amount a quantity is of a whole, at cents.
core::Money share(core::Money amount, double part, double whole)
{
    return core::Decimal::scaled(amount, part, whole).value_or(kOverflow);
}

// A quantity at the cost of one unit now: its share of what is held, short or not; with nothing
// held at the last average known, and at the purchase cost when none ever was.
core::Money atUnitCost(const Figures& now, double dq, double purchaseCost)
{
    if (!isZero(now.quantity))
        return share(now.value, dq, now.quantity);
    return core::Decimal::productAtCents(dq, now.average.value_or(purchaseCost)).value_or(kOverflow);
}

core::Money atAverage(const Figures& now, double dq, double purchaseCost)
{
    const double after = now.quantity + dq;
    if (now.quantity > kQuantityEps) {
        if (isZero(after))
            return -now.value;
        if (after > 0)
            return share(now.value, dq, now.quantity);
        // All that is held goes, and the units sold short at the average they went at.
        return -now.value + atUnitCost(now, after, purchaseCost);
    }
    return atUnitCost(now, dq, purchaseCost);
}

// A purchase into stock held short: the units it covers come back to a value of 0, what is left
// over is valued at the purchase's own unit cost; the rest of its amount trues up the short sale.
core::Money purchase(const Figures& now, double dq, core::Money amount)
{
    if (now.quantity >= -kQuantityEps || dq <= 0)
        return amount;
    const double after = now.quantity + dq;
    if (after < -kQuantityEps)
        return share(now.value, after, now.quantity) - now.value;
    return share(amount, after, dq) - now.value;
}

} // namespace

Moved cost(Figures& now, const Input& in, double purchaseCost)
{
    Moved m;
    bool valueGiven = false;
    switch (in.rule) {
    case Rule::AtAmount:
        m.quantity = in.quantity;
        m.value = purchase(now, in.quantity, in.value.value_or(core::Money()));
        break;
    case Rule::AtAverage:
        m.quantity = in.quantity;
        m.value = atAverage(now, in.quantity, purchaseCost);
        break;
    case Rule::Adjust:
        m.quantity = in.newQuantity ? *in.newQuantity - now.quantity : in.quantity;
        valueGiven = in.newValue || in.value;
        if (in.newValue)
            m.value = in.newValue->rounded(2) - now.value;
        else if (in.value)
            m.value = *in.value;
        else
            m.value = atAverage(now, m.quantity, purchaseCost);
        break;
    }
    // A quantity of 0 holds a value of 0, unless an adjustment says otherwise.
    if (!valueGiven && isZero(now.quantity + m.quantity))
        m.value = -now.value;
    now.quantity += m.quantity;
    now.value += m.value;
    if (isZero(now.quantity))
        now.quantity = 0;
    else
        now.average = now.value.toDouble() / now.quantity;
    return m;
}

} // namespace hvn::objlib::Stock
