#pragma once
// The inventory-adjustment writer: rows with one reference make one adjustment against its
// account, each row a line for one inventory part or assembly with its new or changed quantity
// and value. An item of any other kind ends the import.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

inline const QString kOnlyInventoryItems = QStringLiteral(
    "Only Items of Type Inventory or Assembly can be used for Inventory Adjustments!");

[[nodiscard]] const WriterSpec& inventoryAdjustmentSpec();

// One pass: bValidate true for the validate pass.
[[nodiscard]] bool WriteInventoryAdjustment(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
