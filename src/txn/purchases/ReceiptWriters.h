#pragma once
// Item receipts, item receipts entered with their bill (written as bills), and bill payments by
// check or credit card: each is the frame's table for its kind.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& itemReceiptSpec();
[[nodiscard]] const WriterSpec& itemReceiptBillSpec();
[[nodiscard]] const WriterSpec& billPaymentSpec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteItemReceipt(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteItemReceiptBill(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteBillPayment(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
