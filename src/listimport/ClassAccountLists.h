#pragma once
// The class list and the chart of accounts, one record per row. Both make every missing level
// of a "A:B:C" name; neither changes a record that exists.
#include "listimport/ListFrame.h"

namespace hvn::listimport {

// "Class List": a class that exists is logged "Imported" and left as it is.
[[nodiscard]] const ListWriterSpec& classListSpec();
[[nodiscard]] bool WriteClassList(txn::WriterEnv& env);

// "Account List": an account that exists is passed over ("Account Exists - Update not
// supported"), a type word outside the table too ("Invalid Account Type"). Levels made on the
// way take the row's type and are active; the number, bank account number and description
// belong to the account the row names only, so that no two accounts share a number.
[[nodiscard]] const ListWriterSpec& accountListSpec();
[[nodiscard]] bool WriteAccountList(txn::WriterEnv& env);

} // namespace hvn::listimport
