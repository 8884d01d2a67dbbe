#include "txn/purchases/PurchaseParties.h"

#include "lists/Customers.h"
#include "lists/ListReports.h"
#include "lists/Vendors.h"
#include "objlib/Record.h"
#include "settings/Options.h"

#include <array>

namespace hvn::txn {

namespace {

constexpr long kOverflow = 6;

struct AddressPart {
    const char* suffix;
    const char16_t* member;
    QString lists::AddressValues::*value;
};

const std::array<AddressPart, 9> kParts{{
    {" Line1", u"Line1", &lists::AddressValues::line1},
    {" Line2", u"Line2", &lists::AddressValues::line2},
    {" Line3", u"Line3", &lists::AddressValues::line3},
    {" Line4", u"Line4", &lists::AddressValues::line4},
    {" Line5", u"Line5", &lists::AddressValues::line5},
    {" City", u"City", &lists::AddressValues::city},
    {" State", u"State", &lists::AddressValues::state},
    {" PostalCode", u"PostalCode", &lists::AddressValues::postalCode},
    {" Country", u"Country", &lists::AddressValues::country},
}};

bool readsPart(const HeaderWork& h, const AddressPart& p)
{
    return p.member != QStringView(u"Line5") || h.pass.env().options.AddrLine5;
}

// The block's cells, trimmed; line 5 only with the fifth-line switch.
lists::AddressValues addressCells(const HeaderWork& h, const QString& block)
{
    lists::AddressValues a;
    for (const AddressPart& p : kParts)
        if (readsPart(h, p))
            a.*p.value = h.pass.cell(h.row, block + QString::fromLatin1(p.suffix));
    return a;
}

bool anyGiven(const lists::AddressValues& a)
{
    for (const AddressPart& p : kParts)
        if (!(a.*p.value).isEmpty())
            return true;
    return false;
}

bool applies(When w, const HeaderWork& h)
{
    const session::CompanyFacts& f = h.pass.facts();
    return w == When::MultiCurrencyOnly ? f.MultiCurrency : f.MultiCurrency || f.NonUSMultiCurrency;
}

// Writes the name, retried under "_1", "_2"... while another name list holds it, and sets the
// member to the name taken.
LineResult namedParty(HeaderWork& h, const QString& name, QStringView member,
                      const std::function<QString(const QString&)>& write)
{
    const lists::ClashRetry r = lists::writeWithClashRetries(name, write);
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    h.txn.set(member, r.name);
    return LineResult::success();
}

} // namespace

LineResult vendorStep(HeaderWork& h, const VendorCells& cells)
{
    const QString name = h.cell(u"Vendor");
    if (name.isEmpty())
        return LineResult::success();
    lists::VendorValues v;
    v.address = addressCells(h, QString::fromUtf16(cells.block));
    v.accountNumber = h.cell(u"Vendor Acct No");
    if (cells.email)
        v.email = h.cell(u"Vendor Email");
    if (applies(cells.currency, h))
        v.currency = h.cell(u"Currency");
    return namedParty(h, name, u"VendorName",
                      [&](const QString& tried) { return lists::WriteVendor(h.pass.lists(), tried, v); });
}

LineResult shipToEntityStep(HeaderWork& h)
{
    const QString name = h.cell(u"ShipTo Entity");
    if (name.isEmpty())
        return LineResult::success();
    lists::CustomerValues v;
    v.bill = addressCells(h, QStringLiteral("ShipTo"));
    v.ship = v.bill;
    return namedParty(h, name, u"ShipToEntityName",
                      [&](const QString& tried) { return lists::WriteCustomer(h.pass.lists(), tried, v); });
}

LineResult orderAddressStep(HeaderWork& h)
{
    const lists::AddressValues ship = addressCells(h, QStringLiteral("ShipTo"));
    // One block only: blank cells of the block not taken never reach the order.
    const lists::AddressValues block = anyGiven(ship) ? ship : addressCells(h, QStringLiteral("BillTo"));
    const QString& clear = h.pass.env().clearAddrValue;
    objlib::MemberSet& address = h.txn.sub(u"Address");
    for (const AddressPart& p : kParts) {
        if (!readsPart(h, p))
            continue;
        const QString& cell = block.*p.value;
        const QString value = cell.isEmpty() ? clear : cell;
        if (!value.isEmpty())
            address.set(p.member, value);
    }
    return LineResult::success();
}

LineResult poNumberStep(HeaderWork& h)
{
    // The frame has set the session's numbering flag from the same option.
    const QString number = h.cell(u"PO Number");
    if (!h.pass.options().chkQBInvoiceAssign.checked && !number.isEmpty())
        h.txn.set(u"RefNumber", number);
    return LineResult::success();
}

} // namespace hvn::txn
