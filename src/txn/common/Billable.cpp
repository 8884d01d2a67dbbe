/*
 * Falls back to NotSet, 0, when the shared word reader gives no value.
 */
#include "txn/common/Billable.h"

#include "core/Text.h"

namespace hvn::txn {

int ReturnBillableStatus(const QString& text)
{
    return core::billableWord(text).value_or(NotSet);
}

} // namespace hvn::txn
