#pragma once
// Customer payments grouped by check number: the consecutive rows of one check and one
// customer make one payment.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

[[nodiscard]] const WriterSpec& receivePayment2Spec();

// Always an import pass, whatever the flag says: payments are never validated first, and the
// import dispatch calls it once.
[[nodiscard]] bool WriteReceivePayment2(WriterEnv& env, bool bValidate);

} // namespace hvn::txn
