#pragma once
// Full names of lists with levels: "A:B:C", top level first. A missing name is made level by
// level, each level under the full name of the level above; levels that exist stay as they are.
#include "lists/ListReports.h"

namespace hvn::lists {

// Adds and saves one level (its own name, the parent's full name, whether it is the last
// level); false after a failure it has put into *failure.
using AddLevel = std::function<bool(const QString& level, const QString& parentFullName, bool leaf, Failure* failure)>;

// Makes every missing level of fullName. A name without ":" is added at the top level without
// a further Find (the caller has looked for it already). findLine numbers the Find of a level
// in the caller's failure reports.
[[nodiscard]] bool createLevels(objlib::ListManager& m, const QString& fullName, int findLine, const AddLevel& add,
                                Failure* failure);

} // namespace hvn::lists
