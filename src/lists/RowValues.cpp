#include "lists/RowValues.h"

namespace hvn::lists {

void setIfGiven(objlib::MemberSet& s, QStringView member, const QString& value)
{
    if (!value.isEmpty())
        s.set(member, value);
}

void fillAddress(objlib::MemberSet& a, const AddressValues& v)
{
    setIfGiven(a, u"Line1", v.line1);
    setIfGiven(a, u"Line2", v.line2);
    setIfGiven(a, u"Line3", v.line3);
    setIfGiven(a, u"Line4", v.line4);
    setIfGiven(a, u"Line5", v.line5);
    setIfGiven(a, u"City", v.city);
    setIfGiven(a, u"State", v.state);
    setIfGiven(a, u"PostalCode", v.postalCode);
    setIfGiven(a, u"Country", v.country);
}

} // namespace hvn::lists
