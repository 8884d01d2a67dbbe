#pragma once
// What a saved payment did that its rows did not say: the documents it applied itself to and the
// exchange difference it booked, so that the log tells what was paid without a look in the books.
#include "objlib/records/Record.h"

#include <QString>

namespace hvn::objlib {
class AppObject;
}

namespace hvn::txn {

// The applications a record holds; 0 for a kind that applies to nothing.
[[nodiscard]] int appliedCount(const objlib::Record& rec);
// "applied itself to Invoice 1001 (40.00); exchange difference -1.50 booked to Exchange Gain or
// Loss"; "" when the save did neither. appliedByRows: the applications the rows made.
[[nodiscard]] QString paymentRemark(objlib::AppObject& app, const objlib::Record& saved, int appliedByRows);

} // namespace hvn::txn
