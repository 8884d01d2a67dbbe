#pragma once
// Bringing the stock of a file of an earlier form up to date, from its stored lines.
#include "objlib/store/Db.h"
#include <QString>

namespace hvn::objlib::Stock {

// Files of an earlier form: each taxed line given the rates its tax was worked out at, and the
// moves of every stored line worked out again from each item's opening, in date order, each line
// given what it moved. Where adjustments did not yet mark the value they were given apart from
// one worked out (`valuesMarked` false), what the earlier form worked out is worked out again;
// lines that kept their rates already (`ratesKept`) keep them. Each purchase line keeps what its
// stock value was worked from. Inside the caller's transaction.
[[nodiscard]] bool rebuild(Db& db, const QString& country, bool valuesMarked, bool ratesKept);

} // namespace hvn::objlib::Stock
