#pragma once
// The vendor-side writers on the frame: bills, vendor credits, purchase orders, and purchase
// orders each followed in the import pass by a bill linked to its lines.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& billSpec();
[[nodiscard]] const WriterSpec& vendorCreditSpec();
[[nodiscard]] const WriterSpec& purchaseOrderSpec();
[[nodiscard]] const WriterSpec& purchaseOrderBillSpec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteBill(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteVendorCredit(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WritePurchaseOrder(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WritePurchaseOrderBill(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
