#pragma once
// Customer payments on the one writer frame. The default writer makes one payment per row for
// the row's customer, applied to the open invoice or statement charge the row names, or left
// to the company file to apply. The writer by invoice number gathers the rows of one check
// into one payment for the customer of the invoices they pay.
#include "txn/common/SalesHeader.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& receivePaymentSpec();
[[nodiscard]] const WriterSpec& receivePayment3Spec();

// One pass each: bValidate true for the validate pass.
[[nodiscard]] bool WriteReceivePayment(WriterEnv& env, bool bValidate);
[[nodiscard]] bool WriteReceivePayment3(WriterEnv& env, bool bValidate);

// The header of a customer payment from one row: the customer step given, then the date,
// method, check number, deposit and A/R accounts, memo and exchange rate.
[[nodiscard]] RowStep paymentHeader(Special customer);

// What every payment writer's table starts from: the kind, the error words, the check number as
// the key, and numbering by the option.
[[nodiscard]] WriterSpec paymentSpec(const QString& writerName);

} // namespace hvn::txn
