/*
 * Reads an unset quantity as 1, while a stored 0 stays 0.
 */
#include "objlib/records/LineQuantity.h"

namespace hvn::objlib::TxnRules {

double lineQuantity(const MemberSet& line)
{
    return line.isSet(u"Quantity") ? line.number(u"Quantity") : 1.0;
}

} // namespace hvn::objlib::TxnRules
