// The header columns of each grouped kind, declared once: the frame holds a later row to them and
// the validation lets a later row leave them blank. Beyond a kind's key, party and header table
// captions, a shared header step names here the columns it reads on the first row (a customer's
// details, an address block), so every table that runs the step declares them.
#include "txn/common/PurchaseHeader.h"
#include "txn/common/SalesHeader.h"
#include "txn/common/WriterFrame.h"

#include <algorithm>
#include <span>
#include <vector>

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
    u"Sales Tax Country",
};
constexpr core::Literal16 kCards[] = {
    u"CC Payment Method", u"CC Number",  u"CC Expire Month", u"CC Expire Year",
    u"CC Name on Card",   u"CC Address", u"CC Postal Code",
};
// What a payee made from the row takes of it.
constexpr core::Literal16 kNewPayee[] = {u"Vendor Acct No"};
// Read only where the company keeps currencies.
constexpr core::Literal16 kCurrency[] = {u"Currency"};

constexpr AddressBlock kBillAndShip[] = {AddressBlock::BillTo, AddressBlock::ShipTo};
constexpr AddressBlock kBillTo[] = {AddressBlock::BillTo};
constexpr AddressBlock kShipTo[] = {AddressBlock::ShipTo};
constexpr AddressBlock kAddress[] = {AddressBlock::Address};

// A step may have several rows: the columns it reads, and when it reads them.
struct StepColumns {
    Special step;
    std::span<const core::Literal16> captions;
    std::span<const AddressBlock> blocks;
    When when = When::Always;
};

const StepColumns kStepColumns[] = {
    {&customerStep, kCustomerDetails, kBillAndShip},
    {&customerStep, kCards, {}},
    {&customerStep, kCurrency, {}, When::MultiCurrency},
    {&customerWithoutCardsStep, kCustomerDetails, kBillAndShip},
    {&customerWithoutCardsStep, kCurrency, {}, When::MultiCurrency},
    {&billToStep, {}, kBillTo},
    {&shipToStep, {}, kShipTo},
    {&checkPayeeStep, kNewPayee, kAddress},
    {&checkPayeeStep, kCurrency, {}, When::MultiCurrency},
    {&vendorPayeeStep, {}, kAddress},
    {&vendorPayeeStep, kCurrency, {}, When::MultiCurrency},
    {&employeePayeeStep, {}, kAddress},
    {&checkAddressStep, {}, kAddress},
    {&addressCellsStep, {}, kAddress},
    {&addressCellsClearLine5Step, {}, kAddress},
};

void add(std::vector<HeaderColumn>& out, const QString& caption, GroupedRowColumn kind, When when)
{
    if (caption.isEmpty())
        return;
    const auto known = std::find_if(out.begin(), out.end(), [&](const HeaderColumn& c) { return c.caption == caption; });
    if (known == out.end()) {
        out.push_back({caption, kind, when});
        return;
    }
    // The key and the party keep their own kind whatever else reads them; a column one step
    // reads always is read always.
    const bool grouping = kind == GroupedRowColumn::Key || kind == GroupedRowColumn::Party;
    if (grouping)
        known->kind = kind;
    if (grouping || when == When::Always)
        known->when = When::Always;
}

void addByCaption(std::vector<HeaderColumn>& out, std::span<const core::Literal16> captions, When when)
{
    for (const core::Literal16 c : captions)
        add(out, c.toString(), headerColumn(c.view()), when);
}

void addBlock(std::vector<HeaderColumn>& out, AddressBlock block, When when)
{
    for (const AddressColumn& c : kAddressColumns)
        add(out, c.caption(block).toString(), headerColumn(c.caption(block).view()), when);
}

} // namespace

std::vector<HeaderColumn> headerColumns(const WriterSpec& s)
{
    std::vector<HeaderColumn> out;
    add(out, s.partyCaption, GroupedRowColumn::Party, When::Always);
    for (const HeaderColumn& c : s.moreHeaderColumns)
        add(out, c.caption, c.kind, c.when);
    for (const HeaderStep& step : s.headerSteps) {
        if (step.caption)
            add(out, step.caption.toString(), headerColumn(step.caption.view()), step.when);
        if (!step.special)
            continue;
        for (const StepColumns& c : kStepColumns)
            if (c.step == step.special) {
                // A step that does not apply reads none of its columns.
                const When when = step.when == When::Always ? c.when : step.when;
                addByCaption(out, c.captions, when);
                for (const AddressBlock b : c.blocks)
                    addBlock(out, b, when);
            }
    }
    add(out, s.keyCaption, GroupedRowColumn::Key, When::Always);
    return out;
}

QStringList headerCaptions(const WriterSpec& s)
{
    QStringList out;
    for (const HeaderColumn& c : headerColumns(s))
        out << c.caption;
    return out;
}

void declareHeaderColumns(WriterSpec& s, std::span<const core::Literal16> captions, When when)
{
    addByCaption(s.moreHeaderColumns, captions, when);
}

void declareAddressColumns(WriterSpec& s, AddressBlock block)
{
    addBlock(s.moreHeaderColumns, block, When::Always);
}

} // namespace hvn::txn
