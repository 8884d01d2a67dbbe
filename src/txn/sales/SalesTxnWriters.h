#pragma once
// The estimate, sales-order and sales-receipt writers: each is the frame's table for its kind,
// with a header table and a line table of the shared sales steps in its own order.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& estimateSpec();
[[nodiscard]] const WriterSpec& salesOrderSpec();
[[nodiscard]] const WriterSpec& salesReceiptSpec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteEstimate(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteSalesOrder(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteSalesReceipt(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
