/*
 * Fills the payee, address, reference number and print flag of a purchase transaction from its
 * row's cells, and checks the row's currency against the account's. Each step takes the
 * HeaderWork, changes h.txn and answers a LineResult. The order matters for checks: checkPayeeStep
 * lays the address on file into the transaction and checkAddressStep then works over it, so the
 * payee step must come first. When a new vendor cannot be written, the payee step hands the
 * failure back before PayeeName is set.
 */
#include "txn/common/PurchaseHeader.h"

#include "lists/Accounts.h"
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/NameKinds.h"
#include "lists/Vendors.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "txn/common/PartyCurrency.h"

#include <array>
#include <cstddef>

namespace hvn::txn {

namespace {

constexpr long kOverflow = 6;

// A blank value leaves the member as it was. The address overlay rests on this: an empty cell does
// not wipe a line already copied from the payee's record.
void copyIfGiven(objlib::MemberSet& to, QStringView member, const QString& value)
{
    if (!value.isEmpty())
        to.set(member, value);
}

// The payee's record, found by the payee cell as the file gave it (never a renamed form).
objlib::RecordPtr partyRecord(HeaderWork& h, const QString& kind, const QString& payee)
{
    // Null comes back for an empty kind or one without a list manager as well as for a payee not
    // found, so callers must test the result.
    objlib::ListManager* m = kind.isEmpty() ? nullptr : h.pass.env().app.listManager(kind);
    if (!m)
        return nullptr;
    m->Clear();
    return m->Find(payee);
}

// A name any name list holds is the payee as it is; otherwise `make` makes one and answers the
// name to use.
template <class Make>
LineResult payeeOrNew(HeaderWork& h, Make make)
{
    const QString payee = h.cell(u"Payee");
    if (payee.isEmpty())
        return LineResult::success();
    // The name starts as the cell's text, so a `make` that leaves it alone, as the employee's
    // does, keeps it. The vendor's `make` replaces it with the name finally written.
    QString name = payee;
    if (!lists::CheckEntity(h.pass.lists(), payee))
        if (LineResult r = make(payee, name); !r.ok)
            return r;
    h.txn.set(u"PayeeName", name);
    return LineResult::success();
}

} // namespace

lists::AddressValues addressCells(const HeaderWork& h, AddressBlock block)
{
    // The option decides whether the fifth address line is read, as it does in copyPartyAddress
    // and overlayAddressCells.
    return readAddressColumns(block, h.pass.env().options.AddrLine5, [&h](core::Literal16 c) { return h.cell(c); });
}

LineResult writeVendorRetrying(HeaderWork& h, const QString& caption, const lists::VendorValues& v, QString* name)
{
    auto write = [&](const QString& tried) { return lists::WriteVendor(h.pass.lists(), tried, v); };
    // The writers' captions as literals, whose columns the pass finds once.
    const QString cell = caption == u"Vendor" ? h.cell(u"Vendor")
                       : caption == u"Payee"  ? h.cell(u"Payee")
                                              : h.pass.cell(h.row, caption);
    // The writer may be called more than once, with another name after a clash, so r.name can
    // differ from the cell. The caller must use *name from here on; it is left untouched on
    // failure.
    const lists::ClashRetry r = lists::writeWithClashRetries(cell, write);
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    *name = r.name;
    return LineResult::success();
}

void copyPartyAddress(objlib::MemberSet& to, const QString& kind, objlib::Record& from, bool line5)
{
    const bool customer = kind == u"Customer";
    // A customer's address is taken from BillAddress, that of other kinds from Address.
    objlib::MemberSet& a = from.sub(customer ? u"BillAddress" : u"Address");
    // The employee's name heads the address; its first three lines follow it.
    const bool employee = kind == u"Employee";
    // Each line moves down by one: the full name goes to Line1 and the record's Line1 to Line2.
    // The record's own Line4 finds no place and is dropped.
    if (employee) {
        copyIfGiven(to, u"Line1", from.FullName());
        copyIfGiven(to, u"Line2", a.text(u"Line1"));
        copyIfGiven(to, u"Line3", a.text(u"Line2"));
        copyIfGiven(to, u"Line4", a.text(u"Line3"));
    }
    // For an employee the loop starts at index 4, past the four lines filled above, since copying
    // them again would undo the shift.
    for (std::size_t i = employee ? 4 : 0; i < kAddressColumns.size(); ++i)
        if (const AddressColumn& c = kAddressColumns[i]; line5 || !c.isLine5())
            copyIfGiven(to, c.member, a.text(c.member));
}

void overlayAddressCells(HeaderWork& h, QStringView member, AddressBlock block, AddressClear clear)
{
    objlib::MemberSet& a = h.txn.sub(member);
    const bool line5 = h.pass.env().options.AddrLine5;
    for (const AddressColumn& c : kAddressColumns) {
        if (c.isLine5() && !line5)
            continue;
        QString value = h.cell(c.caption(block));
        // The clear value is added to the cell's text, so with a blank cell it stands alone and,
        // unless empty itself, gets past copyIfGiven and replaces the old Line5.
        if (c.isLine5() && clear == AddressClear::Line5)
            value += h.pass.env().clearAddrValue;
        copyIfGiven(a, c.member, value);
    }
}

LineResult checkPayeeStep(HeaderWork& h)
{
    const QString payee = h.cell(u"Payee");
    if (payee.isEmpty())
        return LineResult::success();
    // An empty kind means that no name list holds the payee, and a vendor is made of it.
    const QString kind = lists::CheckEntityRetType(h.pass.lists(), payee);
    QString name = payee;
    if (kind.isEmpty()) {
        lists::VendorValues v;
        v.address = addressCells(h);
        v.accountNumber = h.cell(u"Vendor Acct No");
        v.currency = rowCurrencyCell(h);
        if (LineResult r = writeVendorRetrying(h, QStringLiteral("Payee"), v, &name); !r.ok)
            return r;
    } else {
        // A payee on file keeps its own account number, and where payees are found by it, its
        // own address too (checkAddressStep).
        h.pass.notReadHere(u"Vendor Acct No");
        if (h.pass.env().options.VendAcctNoMap == 1)
            for (const AddressColumn& c : kAddressColumns)
                h.pass.notReadHere(c.caption(AddressBlock::Address));
    }
    // A new vendor may go in under a changed name. Its kind is still empty here, so the lookup
    // below finds no record and copies no address.
    h.txn.set(u"PayeeName", name);
    // The record's address first; the address step lays the cells over it.
    if (const objlib::RecordPtr rec = partyRecord(h, kind, payee))
        copyPartyAddress(h.txn.Address(), kind, *rec, h.pass.env().options.AddrLine5);
    return LineResult::success();
}

LineResult vendorPayeeStep(HeaderWork& h)
{
    // The lambda ignores the payee it is handed because writeVendorRetrying reads the Payee cell
    // itself. Unlike checkPayeeStep, this step copies no address from a payee on file.
    return payeeOrNew(h, [&h](const QString&, QString& name) {
        lists::VendorValues v;
        v.address = addressCells(h);
        v.currency = rowCurrencyCell(h);
        return writeVendorRetrying(h, QStringLiteral("Payee"), v, &name);
    });
}

LineResult employeePayeeStep(HeaderWork& h)
{
    return payeeOrNew(h, [&h](const QString& payee, QString&) {
        lists::WriteEmployeeWithAddress(h.pass.lists(), payee, addressCells(h));
        return LineResult::success();
    });
}

LineResult checkAddressStep(HeaderWork& h)
{
    // Any setting but 1 lets filled cells replace single lines of the copied address, while blank
    // cells leave them standing.
    if (h.pass.env().options.VendAcctNoMap != 1) {
        overlayAddressCells(h, u"Address", AddressBlock::Address, AddressClear::None);
        return LineResult::success();
    }
    // The payee was looked up by the vendor's account number: its own address is the one.
    const QString payee = h.cell(u"Payee");
    if (const objlib::RecordPtr vendor = payee.isEmpty() ? nullptr : partyRecord(h, QStringLiteral("Vendor"), payee))
        copyPartyAddress(h.txn.Address(), QStringLiteral("Vendor"), *vendor, h.pass.env().options.AddrLine5);
    return LineResult::success();
}

LineResult addressCellsStep(HeaderWork& h)
{
    overlayAddressCells(h, u"Address", AddressBlock::Address, AddressClear::None);
    return LineResult::success();
}

LineResult addressCellsClearLine5Step(HeaderWork& h)
{
    overlayAddressCells(h, u"Address", AddressBlock::Address, AddressClear::Line5);
    return LineResult::success();
}

LineResult accountCurrencyStep(HeaderWork& h)
{
    // The first of the two members the transaction's kind has decides, and a kind with neither
    // passes. The account must already be set, because a blank account name passes the check
    // unseen.
    for (const char16_t* member : {u"BankAccountName", u"CreditCardAccountName"})
        if (h.txn.shape().indexOf(member) >= 0)
            return rowCurrencyOfAccount(h, h.txn.text(member), rowCurrencyCell(h));
    return LineResult::success();
}

LineResult toBePrintedStep(HeaderWork& h)
{
    // With automatic assignment on, the transaction is marked for printing and the row's RefNumber
    // is not used; with it off, a filled cell gives the number.
    const bool autoAssign = h.pass.env().options.chkQBInvoiceAssign.checked;
    h.txn.set(u"IsToBePrinted", autoAssign);
    const QString ref = h.cell(u"RefNumber");
    if (!autoAssign && !ref.isEmpty())
        h.txn.set(u"RefNumber", h.pass.reference(ref));
    return LineResult::success();
}

LineResult refNumberCellStep(HeaderWork& h)
{
    // Here the cell's number counts whatever the assignment option says, and the print flag is
    // left alone.
    const QString ref = h.cell(u"RefNumber");
    if (!ref.isEmpty())
        h.txn.set(u"RefNumber", h.pass.reference(ref));
    return LineResult::success();
}

void makeCreditCardAccount(lists::ListContext& cx, const QString& name)
{
    lists::WriteCreditCardAccount(cx, name);
}

} // namespace hvn::txn
