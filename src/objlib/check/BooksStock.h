#pragma once
// The books check of stock: each inventory item's figures worked out again from its opening and
// its stored lines, on their own, and compared with what the file keeps.
#include "objlib/store/Db.h"
#include <QStringList>

namespace hvn::objlib::BooksStock {

// One sentence per inventory item whose figures, or what one of its lines moved, are not what
// its opening and its stored lines give in date order, worked out without the stock tables.
[[nodiscard]] QStringList problems(Db& db);

} // namespace hvn::objlib::BooksStock
