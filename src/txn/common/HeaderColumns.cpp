// The header columns of each grouped kind, declared once: the frame holds a later row to them and
// the validation lets a later row leave them blank. Beyond a kind's key, party and header table
// captions, a shared header step names here the columns it reads on the first row (a customer's
// details, an address block), so every table that runs the step declares them.
#include "txn/common/PurchaseHeader.h"
#include "txn/common/SalesHeader.h"
#include "txn/common/WriterFrame.h"

#include <algorithm>

namespace hvn::txn {

namespace {

// What a customer made or found from the row takes of it.
constexpr core::Literal16 kCustomerDetails[] = {
    u"Phone",
    u"Fax",
    u"Email",
    u"Contact Name",
    u"First Name",
    u"Last Name",
    u"Customer Acct No",
    u"Sales Tax Item",
    u"Company Name",
    u"Customer Type",
    u"Customer Resale No",
    u"Currency",
    u"Sales Tax Country",
};
constexpr core::Literal16 kCards[] = {
    u"CC Payment Method", u"CC Number",  u"CC Expire Month", u"CC Expire Year",
    u"CC Name on Card",   u"CC Address", u"CC Postal Code",
};
// What a payee made from the row takes of it.
constexpr core::Literal16 kNewPayee[] = {u"Vendor Acct No", u"Currency"};
constexpr core::Literal16 kCurrency[] = {u"Currency"};

constexpr AddressBlock kBillAndShip[] = {AddressBlock::BillTo, AddressBlock::ShipTo};
constexpr AddressBlock kBillTo[] = {AddressBlock::BillTo};
constexpr AddressBlock kShipTo[] = {AddressBlock::ShipTo};
constexpr AddressBlock kAddress[] = {AddressBlock::Address};

struct StepColumns {
    Special step;
    std::span<const core::Literal16> captions;
    std::span<const core::Literal16> cards;
    std::span<const AddressBlock> blocks;
};

const StepColumns kStepColumns[] = {
    {&customerStep, kCustomerDetails, kCards, kBillAndShip},
    {&customerWithoutCardsStep, kCustomerDetails, {}, kBillAndShip},
    {&billToStep, {}, {}, kBillTo},
    {&shipToStep, {}, {}, kShipTo},
    {&checkPayeeStep, kNewPayee, {}, kAddress},
    {&vendorPayeeStep, kCurrency, {}, kAddress},
    {&employeePayeeStep, {}, {}, kAddress},
    {&checkAddressStep, {}, {}, kAddress},
    {&addressCellsStep, {}, {}, kAddress},
    {&addressCellsClearLine5Step, {}, {}, kAddress},
};

void add(std::vector<HeaderColumn>& out, const QString& caption, GroupedRowColumn kind)
{
    if (caption.isEmpty())
        return;
    const auto known = std::find_if(out.begin(), out.end(), [&](const HeaderColumn& c) { return c.caption == caption; });
    // The key and the party keep their own kind whatever else reads them.
    if (known == out.end())
        out.push_back({caption, kind});
    else if (kind == GroupedRowColumn::Key || kind == GroupedRowColumn::Party)
        known->kind = kind;
}

void addByCaption(std::vector<HeaderColumn>& out, std::span<const core::Literal16> captions)
{
    for (const core::Literal16 c : captions)
        add(out, c.toString(), headerColumn(c.view()));
}

void addBlock(std::vector<HeaderColumn>& out, AddressBlock block)
{
    for (const AddressColumn& c : kAddressColumns)
        add(out, c.caption(block).toString(), headerColumn(c.caption(block).view()));
}

} // namespace

std::vector<HeaderColumn> headerColumns(const WriterSpec& s)
{
    std::vector<HeaderColumn> out;
    add(out, s.partyCaption, GroupedRowColumn::Party);
    for (const HeaderColumn& c : s.moreHeaderColumns)
        add(out, c.caption, c.kind);
    for (const HeaderStep& step : s.headerSteps) {
        if (step.caption)
            add(out, step.caption.toString(), headerColumn(step.caption.view()));
        if (!step.special)
            continue;
        for (const StepColumns& c : kStepColumns)
            if (c.step == step.special) {
                addByCaption(out, c.captions);
                addByCaption(out, c.cards);
                for (const AddressBlock b : c.blocks)
                    addBlock(out, b);
            }
    }
    add(out, s.keyCaption, GroupedRowColumn::Key);
    return out;
}

QStringList headerCaptions(const WriterSpec& s)
{
    QStringList out;
    for (const HeaderColumn& c : headerColumns(s))
        out << c.caption;
    return out;
}

void declareHeaderColumns(WriterSpec& s, std::span<const core::Literal16> captions)
{
    addByCaption(s.moreHeaderColumns, captions);
}

void declareAddressColumns(WriterSpec& s, AddressBlock block)
{
    addBlock(s.moreHeaderColumns, block);
}

} // namespace hvn::txn
