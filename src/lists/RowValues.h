#pragma once
// The row values the customer, vendor and employee writers take besides the name. Empty means
// not given; the callers pass their trimmed cells.
#include <QString>

namespace hvn::lists {

struct AddressValues {
    QString line1, line2, line3, line4, line5, city, state, postalCode, country;
};

struct CustomerValues {
    AddressValues bill, ship;
    QString phone, fax, email, contact, firstName, lastName, accountNumber;
    // Credit card (used when "Enable Credit Card Fields" is ticked).
    QString paymentMethod, cardNumber, expiryMonth, expiryYear, nameOnCard, cardAddress, cardPostalCode;
    QString salesTaxItem, companyName, salesTaxCode, customerType, currency, resaleNumber;
    QString salesTaxCountry;
};

// Vendors take all of these; other names all but the currency and line 5.
struct VendorValues {
    AddressValues address;
    QString accountNumber, email, phone, currency;
};

} // namespace hvn::lists
