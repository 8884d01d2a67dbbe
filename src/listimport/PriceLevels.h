#pragma once
// The price level list: consecutive rows of one "Name" make one level, fixed-percentage or
// per-item, found or created with the kind of the run's first row and saved when the run ends.
#include "listimport/ListRuns.h"

namespace hvn::listimport {

[[nodiscard]] const RunWriterSpec& priceLevelListSpec();
// The words a price level's "Type" cell takes, exactly as written.
[[nodiscard]] QStringList priceLevelTypeWords();
[[nodiscard]] bool WritePriceLevelList(txn::WriterEnv& env);

} // namespace hvn::listimport
