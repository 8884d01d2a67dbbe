#pragma once
// What a header step works on, apart from the sales header's tables so that the steps shared by
// every header (the party's currency among them) read it without them.
#include "txn/common/WriterFrame.h"

namespace hvn::txn {

// One header step at work: the pass, the transaction's record, its first row and the step.
struct HeaderWork {
    WriterPass& pass;
    objlib::Record& txn;
    int row;
    int step = 0;
    [[nodiscard]] QString cell(core::Literal16 caption) const { return pass.cell(row, caption); }
};

} // namespace hvn::txn
