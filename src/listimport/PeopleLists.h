#pragma once
// The employee list (found by first, middle and last name joined) and the other-name list:
// one record per row, found and updated or created, and saved once with every cell of the row.
#include "listimport/ListFrame.h"

namespace hvn::listimport {

[[nodiscard]] const ListWriterSpec& employeeListSpec();
[[nodiscard]] bool WriteEmployeeList(txn::WriterEnv& env);

[[nodiscard]] const ListWriterSpec& otherNameListSpec();
[[nodiscard]] bool WriteOtherNameList(txn::WriterEnv& env);

} // namespace hvn::listimport
