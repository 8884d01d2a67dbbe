#pragma once
#include "core/Grid.h"
#include "core/Prompter.h"

namespace hvn::sources {

enum class LoadStatus {
    Loaded,         // grid holds the source
    Failed,         // the loader reported why; the grid is not to be used
    NotAvailable,   // this kind of source cannot be loaded yet; said so
    NothingToLoad,  // the caller loads nothing for this name
    PassingFailure, // a failure that may pass; not reported yet, worth another try
};

// What a loader hands back: a new grid, which the caller puts in place of fg1 only when loaded.
struct LoadResult {
    LoadStatus status = LoadStatus::Failed;
    core::Grid grid;
    core::Message passingReport; // a passing failure's report, for the caller to show when it gives up
};

} // namespace hvn::sources
