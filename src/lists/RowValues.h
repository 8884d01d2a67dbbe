#pragma once
// The row values the customer, vendor and employee writers take besides the name. Empty means
// not given; the callers pass their trimmed cells.
#include "objlib/records/Record.h"
#include <QString>

namespace hvn::lists {

struct AddressValues {
    QString line1, line2, line3, line4, line5, city, state, postalCode, country;
    bool operator==(const AddressValues&) const = default;
};

struct CustomerValues {
    AddressValues bill, ship;
    QString phone, fax, email, contact, firstName, lastName, accountNumber;
    // Credit card (used when "Enable Credit Card Fields" is ticked).
    QString paymentMethod, cardNumber, expiryMonth, expiryYear, nameOnCard, cardAddress, cardPostalCode;
    QString salesTaxItem, companyName, salesTaxCode, customerType, currency, resaleNumber;
    QString salesTaxCountry;
    bool operator==(const CustomerValues&) const = default;
};

// Vendors take all of these; other names all but the currency and line 5.
struct VendorValues {
    AddressValues address;
    QString accountNumber, email, phone, currency;
    bool operator==(const VendorValues&) const = default;
};

// The row gives no value of the customer's but perhaps its currency.
[[nodiscard]] bool givesNothingButCurrency(const CustomerValues& v);

// Sets the member only when the value is given.
void setIfGiven(objlib::MemberSet& s, QStringView member, const QString& value);
// Every given value of the address; empty cells leave the members as they are, so a blank cell
// never blanks an existing address.
void fillAddress(objlib::MemberSet& address, const AddressValues& v);

} // namespace hvn::lists
