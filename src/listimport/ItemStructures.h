#pragma once
// Item assemblies, item groups and fixed-asset items: consecutive rows with the same name make
// one item, its own columns from the run's first row and, for assemblies and groups, one
// component line per row. A name already used by an item of another kind is reported for every
// row of its run; a failing row is tried once more before it is passed over.
#include "listimport/ListRuns.h"

namespace hvn::listimport {

[[nodiscard]] const RunWriterSpec& itemAssemblySpec();
[[nodiscard]] bool WriteItemAssy(txn::WriterEnv& env);

[[nodiscard]] const RunWriterSpec& itemGroupSpec();
[[nodiscard]] bool WriteItemGroup(txn::WriterEnv& env);

// Only the first row of an asset's run is read; the other rows of the run say so.
[[nodiscard]] const RunWriterSpec& itemFixedAssetSpec();
[[nodiscard]] bool WriteItemFixedAsset(txn::WriterEnv& env);

} // namespace hvn::listimport
