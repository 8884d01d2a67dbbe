/*
 * Turns the name and address cells at the head of a purchase row into list entries and header
 * fields of the transaction. The vendor and ship-to steps write their party to the lists first and
 * only then put its name on the transaction, because a name clash can change it on the way. The
 * declare functions list the columns for the writer's table, so a column newly read by a step has
 * to be added there too. A blank name or number is a success that sets nothing.
 */
#include "txn/purchases/PurchaseParties.h"

#include "lists/Customers.h"
#include "lists/ListReports.h"
#include "objlib/records/Record.h"
#include "settings/Options.h"
#include "txn/common/PartyCurrency.h"
#include "txn/common/PurchaseHeader.h"

#include <array>

namespace hvn::txn {

namespace {

// Given with each failed ship-to customer write, whatever went wrong; the cause itself travels in
// the error text.
constexpr long kOverflow = 6;

bool anyGiven(const lists::AddressValues& a)
{
    for (const AddressColumn& p : kAddressColumns)
        if (!(a.*p.value).isEmpty())
            return true;
    return false;
}

} // namespace

// With a blank "Vendor" the address, account number, e-mail and currency cells are not used at
// all.
LineResult vendorStep(HeaderWork& h, const VendorCells& cells)
{
    const QString name = h.cell(u"Vendor");
    if (name.isEmpty())
        return LineResult::success();
    lists::VendorValues v;
    v.address = addressCells(h, cells.block);
    v.accountNumber = h.cell(u"Vendor Acct No");
    if (cells.email)
        v.email = h.cell(u"Vendor Email");
    v.currency = rowCurrencyCell(h, cells.currency);
    QString taken;
    LineResult r = writeVendorRetrying(h, QStringLiteral("Vendor"), v, &taken);
    // Checks the name actually taken, not the cell: if "Acme" clashed and became "Acme_1", the
    // currency must be compared with that of "Acme_1".
    if (r.ok)
        r = rowCurrencyOfParty(h, QStringLiteral("Vendor"), taken, v.currency);
    if (r.ok)
        h.txn.set(u"VendorName", taken);
    return r;
}

// Mirrors vendorStep: "Currency" is declared under the same condition it is read with, and "Vendor
// Email" only for kinds that read it.
void declareVendorColumns(WriterSpec& s, const VendorCells& cells)
{
    declareHeaderColumns(s, std::array{core::Literal16(u"Vendor Acct No")});
    declareHeaderColumns(s, std::array{core::Literal16(u"Currency")}, cells.currency);
    if (cells.email)
        declareHeaderColumns(s, std::array{core::Literal16(u"Vendor Email")});
    declareAddressColumns(s, cells.block);
}

// Both blocks are declared because orderAddressStep picks one of them row by row.
void declareOrderColumns(WriterSpec& s)
{
    declareHeaderColumns(s, std::array{core::Literal16(u"ShipTo Entity")});
    declareAddressColumns(s, AddressBlock::ShipTo);
    declareAddressColumns(s, AddressBlock::BillTo);
}

LineResult shipToEntityStep(HeaderWork& h)
{
    const QString name = h.cell(u"ShipTo Entity");
    if (name.isEmpty())
        return LineResult::success();
    lists::CustomerValues v;
    v.bill = addressCells(h, AddressBlock::ShipTo);
    v.ship = v.bill;
    // Each attempt writes the same values under another name, so r.name may differ from the cell
    // and is the one to store.
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&](const QString& tried) { return lists::WriteCustomer(h.pass.lists(), tried, v); });
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    h.txn.set(u"ShipToEntityName", r.name);
    return LineResult::success();
}

// The blocks are never mixed: a row with just a ship-to city sends that city alone, even when its
// bill-to cells are full.
LineResult orderAddressStep(HeaderWork& h)
{
    const lists::AddressValues ship = addressCells(h, AddressBlock::ShipTo);
    // One block only: blank cells of the block not taken never reach the order.
    const lists::AddressValues block = anyGiven(ship) ? ship : addressCells(h, AddressBlock::BillTo);
    const QString& clear = h.pass.env().clearAddrValue;
    objlib::MemberSet& address = h.txn.sub(u"Address");
    for (const AddressColumn& p : kAddressColumns) {
        if (p.isLine5() && !h.pass.env().options.AddrLine5)
            continue;
        const QString& cell = block.*p.value;
        // A blank cell takes the clear value; when that is empty as well, the member is left unset
        // instead of being set to nothing.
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
