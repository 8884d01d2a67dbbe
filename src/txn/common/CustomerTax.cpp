/*
 * Finds a customer's member through its parents and uses it to tell whether a taxable line ends up
 * untaxed. untaxedLineRemark gives a text only when both codes are found, the line's is taxable
 * and the customer's is not.
 */
#include "txn/common/CustomerTax.h"

namespace hvn::txn {

QString customerMember(objlib::AppObject& app, QString name, const char16_t* member)
{
    while (!name.isEmpty()) {
        if (const objlib::RecordPtr c = app.Customers().Find(name))
            if (QString v = c->text(member); !v.isEmpty())
                return v;
        // "A:B:C" is followed by "A:B", then "A". No colon, or one in first place, empties the
        // name and ends the loop.
        const qsizetype colon = name.lastIndexOf(u':');
        name = colon > 0 ? name.left(colon) : QString();
    }
    return {};
}

QString untaxedLineRemark(objlib::AppObject& app, const QString& customer, const QString& lineCode)
{
    if (customer.isEmpty() || lineCode.isEmpty())
        return {};
    const objlib::RecordPtr code = app.SalesTaxCodes().Find(lineCode);
    if (!code || !code->flag(u"IsTaxable"))
        return {};
    const QString own = customerMember(app, customer, u"SalesTaxCodeName");
    const objlib::RecordPtr ownCode = own.isEmpty() ? nullptr : app.SalesTaxCodes().Find(own);
    if (!ownCode || ownCode->flag(u"IsTaxable"))
        return {};
    return QStringLiteral("Sales Tax Code \"%1\" is taxable, but the customer \"%2\" has the code \"%3\", which is "
                          "not: the line is saved untaxed")
        .arg(code->FullName(), customer, ownCode->FullName());
}

} // namespace hvn::txn
