#pragma once
// The item list: one inventory part, non-inventory part, service or other-charge item per row,
// created with its accounts and preferred vendor made first, or updated when it exists as one
// of these four kinds. A name with ":" levels makes every missing level with the row's values.
#include "listimport/ListFrame.h"

namespace hvn::listimport {

[[nodiscard]] const ListWriterSpec& itemListSpec();
// The words an "Item Type" cell takes, in any letter case.
[[nodiscard]] QStringList itemTypeWords();
[[nodiscard]] bool WriteItemList(txn::WriterEnv& env);

} // namespace hvn::listimport
