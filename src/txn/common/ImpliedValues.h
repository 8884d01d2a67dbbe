#pragma once
// The header cells whose blank stands for a value: what a transaction takes when its first row
// leaves the cell blank. A later row of the transaction naming that value agrees with the blank
// (in any letter case, a currency by its code too); one naming another is told against it.
#include "lists/ListContext.h"
#include "objlib/records/Record.h"

#include <QString>
#include <QStringView>
#include <optional>

namespace hvn::txn {

struct ImpliedValue {
    QString value;  // what the blank stands for
    QString whence; // where the transaction takes it ("its customer's")
    QString later;  // the later row's cell as the record it names, to compare with the value
};

// What the header column `caption`, left blank on the first row of `txn`, stands for; nothing for
// a column whose blank stands for nothing, and while nothing is on file for it.
[[nodiscard]] std::optional<ImpliedValue> impliedHeaderValue(lists::ListContext& cx, QStringView caption,
                                                             const objlib::Record& txn, const QString& later);

} // namespace hvn::txn
