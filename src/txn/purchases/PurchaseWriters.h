#pragma once
// The check, employee-check, credit-card charge and credit-card credit writers: each is the
// frame's table for its kind, with a header table and the purchase line tables.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& checkSpec();
[[nodiscard]] const WriterSpec& employeeCheckSpec();
[[nodiscard]] const WriterSpec& creditCardChargeSpec();
[[nodiscard]] const WriterSpec& creditCardCreditSpec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteCheck(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteCheckEmployee(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteCreditCardCharge(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteCreditCardCredit(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
