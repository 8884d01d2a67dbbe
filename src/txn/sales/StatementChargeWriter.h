#pragma once
// The statement-charge writer: every row is one charge against a customer, with one item,
// a quantity, a rate and its dates. The customer name the row ends up with (renamed "_1",
// "_2"... when another name list holds it) is written back into the row's "Customer" cell.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& statementChargeSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteStatementCharge(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
