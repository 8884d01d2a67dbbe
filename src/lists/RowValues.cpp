/*
 * Tests whether a customer row carries any value besides its currency, and copies given values
 * into library records. The test walks two tables of member pointers, one for the customer's own
 * texts and one for the address texts, which is applied to both billing and shipping. The copying
 * goes through setIfGiven, where an empty text means that the member is not touched.
 */
#include "lists/RowValues.h"

#include <iterator>

namespace hvn::lists {

namespace {
using CustomerText = QString CustomerValues::*;
using AddressText = QString AddressValues::*;
// A text added to CustomerValues must be added here too, or the size check below stops the build:
// 20 texts here, 1 for the currency and 2 times 9 address texts make the 39 strings of the struct.
// The check counts only, so an entry listed twice in place of another would pass it.
constexpr CustomerText kCustomerTexts[] = {
    &CustomerValues::phone,         &CustomerValues::fax,
    &CustomerValues::email,         &CustomerValues::contact,
    &CustomerValues::firstName,     &CustomerValues::lastName,
    &CustomerValues::accountNumber, &CustomerValues::paymentMethod,
    &CustomerValues::cardNumber,    &CustomerValues::expiryMonth,
    &CustomerValues::expiryYear,    &CustomerValues::nameOnCard,
    &CustomerValues::cardAddress,   &CustomerValues::cardPostalCode,
    &CustomerValues::salesTaxItem,  &CustomerValues::companyName,
    &CustomerValues::salesTaxCode,  &CustomerValues::customerType,
    &CustomerValues::resaleNumber,  &CustomerValues::salesTaxCountry,
};
constexpr AddressText kAddressTexts[] = {
    &AddressValues::line1, &AddressValues::line2, &AddressValues::line3,      &AddressValues::line4,   &AddressValues::line5,
    &AddressValues::city,  &AddressValues::state, &AddressValues::postalCode, &AddressValues::country,
};
// Every text of the values but the currency, whose member the table leaves out.
static_assert(sizeof(CustomerValues) == sizeof(QString) * (std::size(kCustomerTexts) + 1 + 2 * std::size(kAddressTexts)));
} // namespace

bool givesNothingButCurrency(const CustomerValues& v)
{
    for (const CustomerText m : kCustomerTexts)
        if (!(v.*m).isEmpty())
            return false;
    for (const AddressValues* a : {&v.bill, &v.ship})
        for (const AddressText m : kAddressTexts)
            if (!(a->*m).isEmpty())
                return false;
    return true;
}

void setIfGiven(objlib::MemberSet& s, QStringView member, const QString& value)
{
    if (!value.isEmpty())
        s.set(member, value);
}

// Fields are merged one by one: a row that gives a new city but no state leaves the record with
// the new city and its old state.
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
