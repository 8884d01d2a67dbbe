// Inventory adjustments: grouped by reference; the header is a table, the line cells another.
#include "txn/banking/InventoryAdjustmentWriter.h"

#include "core/Numbers.h"
#include "lists/Customers.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "objlib/ListManagers.h"
#include "objlib/Session.h"
#include "settings/Options.h"
#include "txn/common/SalesHeader.h"

#include <array>
#include <cmath>

namespace hvn::txn {

namespace {

LineResult account(HeaderWork& h)
{
    h.txn.set(u"AccountName", h.cell(u"Account"));
    return LineResult::success();
}

LineResult customer(HeaderWork& h)
{
    const QString name = h.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
    (void)lists::WriteCustomerName(h.pass.lists(), name);
    h.txn.set(u"CustomerName", name);
    return LineResult::success();
}

LineResult site(HeaderWork& h)
{
    const QString name = h.cell(u"Inventory Site");
    if (!h.pass.facts().InventorySites || name.isEmpty())
        return LineResult::success();
    lists::WriteInventorySite(h.pass.lists(), name);
    h.txn.set(u"InventorySiteName", name);
    return LineResult::success();
}

// The company file numbers the adjustment when the option is ticked.
LineResult refNumber(HeaderWork& h)
{
    const QString ref = h.cell(u"RefNumber");
    if (!h.pass.options().chkQBInvoiceAssign.checked && !ref.isEmpty())
        h.txn.set(u"RefNumber", ref);
    return LineResult::success();
}

using C = Conv;
using W = When;

const std::array<HeaderStep, 7> kHeader{{
    {3, u"Account", nullptr, C::Text, W::Always, nullptr, &account},
    {4, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {5, u"Memo", u"Memo", C::Text, W::Always, nullptr, nullptr},
    {6, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {7, u"Customer", nullptr, C::Text, W::Always, nullptr, &customer},
    {8, u"Inventory Site", nullptr, C::Text, W::Always, nullptr, &site},
    {9, nullptr, nullptr, C::Text, W::Always, nullptr, &refNumber},
}};

struct LineCell {
    int step;
    core::Literal16 caption;
    const char16_t* member;
    bool money;     // currency, else a number (double)
    bool zeroTwice; // a zero is written as 0, -1 and 0, so the package keeps it as given
    bool version10; // read only from qbXML 10 on
};

constexpr std::array<LineCell, 4> kLineCells{{
    {21, u"New Qty", u"NewQuantity", false, false, false},
    {22, u"New Value", u"NewValue", true, true, false},
    {23, u"Adj Qty", u"QuantityDifference", false, false, false},
    {24, u"Adj Value", u"ValueDifference", true, false, true},
}};

// Only inventory parts and assemblies are adjusted; anything else ends the import.
LineResult kindTest(WriterPass& pass, const QString& item, int step)
{
    objlib::ListManager& items = pass.env().app.Items();
    items.Clear();
    const objlib::RecordPtr found = items.Find(item);
    if (!found)
        return LineResult::failure(writerPlace(pass.spec().writerName), step,
                                   QStringLiteral("Item %1 is not on file").arg(item), kNotFound);
    const qint64 kind = found->ItemType();
    if (kind == objlib::InventoryItem || kind == objlib::AssemblyItem)
        return LineResult::success();
    pass.env().prompter.tell(kOnlyInventoryItems, pass.env().msgBoxTitle, core::Icon::Critical);
    pass.halt();
    return LineResult::failure(writerPlace(pass.spec().writerName), step, kOnlyInventoryItems, kLibraryRefused);
}

// The digits of a number's text from its first to its last significant one.
int significantDigits(const QString& text)
{
    int digits = 0, kept = 0;
    for (const QChar c : text) {
        if (c == u'e' || c == u'E')
            break;
        if (!c.isDigit())
            continue;
        if (digits > 0 || c != u'0')
            ++digits;
        if (c != u'0')
            kept = digits;
    }
    return kept;
}

// A double holds 15 significant digits whatever the magnitude: a quantity of more would be
// stored as another number.
constexpr int kQuantityDigits = 15;

// A quantity has no amount whose range would refuse it: it is held to the money range's bound
// itself, so 1e40 is refused like an amount past it, never kept as "1e+40".
constexpr double kMaxQuantity = 1e14;

LineResult setCell(WriterPass& pass, objlib::Line& line, const LineCell& c, const QString& text)
{
    const QString caption = c.caption.toString();
    std::optional<objlib::Value> value;
    bool zero = false;
    if (!c.money && significantDigits(text) > kQuantityDigits)
        return LineResult::failure(writerPlace(pass.spec().writerName), c.step,
                                   QStringLiteral("%1 \"%2\" has more than the %3 significant digits a quantity keeps")
                                       .arg(caption, text)
                                       .arg(kQuantityDigits),
                                   kTypeMismatch);
    if (c.money) {
        if (const auto m = core::Money::parseAmount(text)) {
            value = *m;
            zero = *m == core::Money();
        }
    } else if (const auto d = core::parseNumber(text); d && std::isfinite(*d) && std::abs(*d) < kMaxQuantity) {
        value = *d;
        zero = *d == 0;
    }
    if (!value)
        return cellMismatch(pass, c.step, caption, text);
    const QString where = writerPlace(pass.spec().writerName);
    if (c.zeroTwice && zero) {
        (void)setMember(line, c.member, 0.0, where, c.step);
        (void)setMember(line, c.member, -1.0, where, c.step);
    }
    return setMember(line, c.member, *value, where, c.step);
}

LineResult line(WriterPass& pass, TxnDraft& draft, int row)
{
    const QString item = pass.cell(row, QStringLiteral("Item"));
    objlib::Line& l = draft.record().AdjustmentLines().AddAdjustmentLine(item);
    const bool version10 = pass.facts().SdkAtLeast10;
    for (const LineCell& c : kLineCells) {
        const QString text = pass.cell(row, c.caption);
        if (text.isEmpty() || (c.version10 && !version10))
            continue;
        if (const LineResult r = kindTest(pass, l.text(u"ItemName"), c.step); !r.ok)
            return r;
        if (const LineResult r = setCell(pass, l, c, text); !r.ok)
            return r;
    }
    return LineResult::success();
}

} // namespace

const WriterSpec& inventoryAdjustmentSpec()
{
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteInventoryAdjustment");
        s.txnKind = QStringLiteral("InventoryAdjustment");
        s.errorPrefix = QStringLiteral("Inventory Adjustments  ");
        s.honoursAutoAssign = true;
        s.prefixesReference = false;
        setHeader(s, kHeader);
        s.line = &line;
        return s;
    }();
    return spec;
}

bool WriteInventoryAdjustment(WriterEnv& env, bool bValidate)
{
    return runWriter(inventoryAdjustmentSpec(), env, bValidate);
}

} // namespace hvn::txn
