#pragma once
// Populate_FG3: the file rows of fg1 through the binding of fg2 become the mapped-data grid
// fg3, with fixed values, formulas, normalised transaction dates, cross-reference lookups and
// truncation to the field lengths.
//
// fg2 layout: column 0 the caption, 1 the bound fg1 column name (a name of fg2's drop-down
// list of column 1, whose entry 0 is the blank entry), 2 a fixed value or "=formula", 3 the
// length code ("N", "D", a maximum length or ""). fg2 row p belongs to entry p-1 of the field
// list.
#include "core/Grid.h"
#include "mapped/MappedGrid.h"

#include <QString>
#include <functional>

namespace hvn::core {
class Prompter;
}
namespace hvn::settings {
struct Options;
}
namespace hvn::core {
class TxnLog;
}

namespace hvn::mapped {

class LookupSource;

struct MergeRun {
    const core::Grid& fg1;
    const core::Grid& fg2;
    core::Grid& fg3;
    LayoutInput layout;
    settings::Options& options;
    core::TxnLog& log;
    LookupSource* lookups = nullptr; // null: no company lists, no lookups
    bool smallQuery = false;         // fetch the lists in name ranges
    core::Prompter* prompter = nullptr;
    std::function<void(const QString&)> status;
};

struct MergeResult {
    bool ok = false;                 // false: reported; fg3 is left with its header row only
    bool exceptionsOccurred = false; // some name is missing in the company file
    QString exceptionsCaption;       // the log window's label for the missing-lists report
    [[nodiscard]] bool merged(const core::Grid& fg3) const { return ok && fg3.rows() >= 2; }
};

[[nodiscard]] MergeResult populateFG3(MergeRun& run);

// The date rule of the "Transaction Date" field: a readable date becomes the standard date
// text; anything else stays as typed, for the validation to show.
[[nodiscard]] QString normaliseTransactionDate(const QString& value);

} // namespace hvn::mapped
