#include "txn/common/PurchaseHeader.h"

#include "lists/Accounts.h"
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/NameKinds.h"
#include "lists/Vendors.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

#include <array>

namespace hvn::txn {

namespace {

constexpr long kOverflow = 6;

struct AddressPart {
    const char* suffix;  // after the prefix of the cell's caption
    const char16_t* member;
};

constexpr std::array<AddressPart, 9> kParts{{
    {" Line1", u"Line1"}, {" Line2", u"Line2"}, {" Line3", u"Line3"}, {" Line4", u"Line4"}, {" Line5", u"Line5"},
    {" City", u"City"}, {" State", u"State"}, {" PostalCode", u"PostalCode"}, {" Country", u"Country"},
}};

// The captions of the blocks the writers read, as literals in the order of kParts: a literal's
// column is found once a pass, where a caption made for each row is looked up by its text.
struct BlockCaptions {
    const char16_t* prefix;
    std::array<const char16_t*, 9> cells;
};
constexpr BlockCaptions kBlocks[] = {
    {u"Address",
     {u"Address Line1", u"Address Line2", u"Address Line3", u"Address Line4", u"Address Line5", u"Address City",
      u"Address State", u"Address PostalCode", u"Address Country"}},
    {u"ShipTo",
     {u"ShipTo Line1", u"ShipTo Line2", u"ShipTo Line3", u"ShipTo Line4", u"ShipTo Line5", u"ShipTo City",
      u"ShipTo State", u"ShipTo PostalCode", u"ShipTo Country"}},
    {u"BillTo",
     {u"BillTo Line1", u"BillTo Line2", u"BillTo Line3", u"BillTo Line4", u"BillTo Line5", u"BillTo City",
      u"BillTo State", u"BillTo PostalCode", u"BillTo Country"}},
};

// The cells of one address block of the row, by their place in kParts.
class BlockCells {
public:
    BlockCells(const HeaderWork& h, const QString& prefix) : m_h(h), m_prefix(prefix)
    {
        for (const BlockCaptions& b : kBlocks)
            if (prefix == QStringView(b.prefix))
                m_captions = &b;
    }
    [[nodiscard]] QString operator()(std::size_t part) const
    {
        if (m_captions)
            return m_h.pass.cell(m_h.row, m_captions->cells[part]);
        return m_h.pass.cell(m_h.row, m_prefix + QString::fromLatin1(kParts[part].suffix));
    }

private:
    const HeaderWork& m_h;
    const QString& m_prefix;
    const BlockCaptions* m_captions = nullptr;
};

void copyIfGiven(objlib::MemberSet& to, QStringView member, const QString& value)
{
    if (!value.isEmpty())
        to.set(member, value);
}

// The payee's record, found by the payee cell as the file gave it (never a renamed form).
objlib::RecordPtr partyRecord(HeaderWork& h, const QString& kind, const QString& payee)
{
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
    QString name = payee;
    if (!lists::CheckEntity(h.pass.lists(), payee))
        if (LineResult r = make(payee, name); !r.ok)
            return r;
    h.txn.set(u"PayeeName", name);
    return LineResult::success();
}

} // namespace

lists::AddressValues addressCells(const HeaderWork& h, const QString& prefix)
{
    const BlockCells c(h, prefix);
    lists::AddressValues a{c(0), c(1), c(2), c(3), {}, c(5), c(6), c(7), c(8)};
    if (h.pass.env().options.AddrLine5)
        a.line5 = c(4);
    return a;
}

QString currencyCell(const HeaderWork& h)
{
    const session::CompanyFacts& f = h.pass.facts();
    return f.MultiCurrency || f.NonUSMultiCurrency ? h.cell(u"Currency") : QString();
}

LineResult writeVendorRetrying(HeaderWork& h, const QString& caption, const lists::VendorValues& v, QString* name)
{
    auto write = [&](const QString& tried) { return lists::WriteVendor(h.pass.lists(), tried, v); };
    // The writers' captions as literals, whose columns the pass finds once.
    const QString cell = caption == u"Vendor" ? h.cell(u"Vendor")
        : caption == u"Payee"                 ? h.cell(u"Payee")
                                              : h.pass.cell(h.row, caption);
    const lists::ClashRetry r = lists::writeWithClashRetries(cell, write);
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    *name = r.name;
    return LineResult::success();
}

void copyPartyAddress(objlib::MemberSet& to, const QString& kind, objlib::Record& from, bool line5)
{
    const bool customer = kind == u"Customer";
    objlib::MemberSet& a = from.sub(customer ? u"BillAddress" : u"Address");
    if (kind == u"Employee") {
        // The employee's name heads the address; its first three lines follow it.
        copyIfGiven(to, u"Line1", from.FullName());
        copyIfGiven(to, u"Line2", a.text(u"Line1"));
        copyIfGiven(to, u"Line3", a.text(u"Line2"));
        copyIfGiven(to, u"Line4", a.text(u"Line3"));
    } else {
        for (const char16_t* line : {u"Line1", u"Line2", u"Line3", u"Line4"})
            copyIfGiven(to, line, a.text(line));
    }
    if (line5)
        copyIfGiven(to, u"Line5", a.text(u"Line5"));
    for (const char16_t* part : {u"City", u"State", u"PostalCode", u"Country"})
        copyIfGiven(to, part, a.text(part));
}

void overlayAddressCells(HeaderWork& h, QStringView member, const QString& prefix, AddressClear clear)
{
    objlib::MemberSet& a = h.txn.sub(member);
    const bool line5 = h.pass.env().options.AddrLine5;
    const BlockCells cells(h, prefix);
    for (std::size_t i = 0; i < kParts.size(); ++i) {
        const QStringView field(kParts[i].member);
        if (field == u"Line5" && !line5)
            continue;
        QString value = cells(i);
        if (field == u"Line5" && clear == AddressClear::Line5)
            value += h.pass.env().clearAddrValue;
        copyIfGiven(a, field, value);
    }
}

LineResult checkPayeeStep(HeaderWork& h)
{
    const QString payee = h.cell(u"Payee");
    if (payee.isEmpty())
        return LineResult::success();
    const QString kind = lists::CheckEntityRetType(h.pass.lists(), payee);
    QString name = payee;
    if (kind.isEmpty()) {
        lists::VendorValues v;
        v.address = addressCells(h);
        v.accountNumber = h.cell(u"Vendor Acct No");
        v.currency = currencyCell(h);
        if (LineResult r = writeVendorRetrying(h, QStringLiteral("Payee"), v, &name); !r.ok)
            return r;
    }
    h.txn.set(u"PayeeName", name);
    // The record's address first; the address step lays the cells over it.
    if (const objlib::RecordPtr rec = partyRecord(h, kind, payee))
        copyPartyAddress(h.txn.Address(), kind, *rec, h.pass.env().options.AddrLine5);
    return LineResult::success();
}

LineResult vendorPayeeStep(HeaderWork& h)
{
    return payeeOrNew(h, [&h](const QString&, QString& name) {
        lists::VendorValues v;
        v.address = addressCells(h);
        v.currency = currencyCell(h);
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
    if (h.pass.env().options.VendAcctNoMap != 1) {
        overlayAddressCells(h, u"Address", QStringLiteral("Address"), AddressClear::None);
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
    overlayAddressCells(h, u"Address", QStringLiteral("Address"), AddressClear::None);
    return LineResult::success();
}

LineResult addressCellsClearLine5Step(HeaderWork& h)
{
    overlayAddressCells(h, u"Address", QStringLiteral("Address"), AddressClear::Line5);
    return LineResult::success();
}

LineResult toBePrintedStep(HeaderWork& h)
{
    const bool autoAssign = h.pass.env().options.chkQBInvoiceAssign.checked;
    h.txn.set(u"IsToBePrinted", autoAssign);
    const QString ref = h.cell(u"RefNumber");
    if (!autoAssign && !ref.isEmpty())
        h.txn.set(u"RefNumber", h.pass.reference(ref));
    return LineResult::success();
}

LineResult refNumberCellStep(HeaderWork& h)
{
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
