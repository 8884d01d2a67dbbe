// The invoice's item line of one row: item (made first), quantity, description, price or amount
// (the price table below), class, service date, units, site, serial or lot number, tax code,
// then the numbered item columns of the e-commerce layout.
#include "txn/invoices/InvoiceWriter.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Items.h"
#include "lists/SimpleLists.h"
#include "objlib/AppObject.h"
#include "session/TxnLookups.h"
#include "settings/Options.h"
#include "txn/common/ItemGroups.h"

namespace hvn::txn {

namespace {

const QString kWhere = writerPlace(QStringLiteral("WriteInvoice"));
constexpr qint64 kSubtotalKind = 5;
constexpr qint64 kInventoryKind = 2;
constexpr qint64 kAssemblyKind = 11;

struct LineWork {
    WriterPass& pass;
    TxnDraft& draft;
    objlib::Line& line;
    int row;

    [[nodiscard]] QString cell(const char16_t* caption) const { return pass.cell(row, QString::fromUtf16(caption)); }
    [[nodiscard]] QString itemName() const { return core::trim(line.text(u"ItemName")); }
    // The item behind the line, when it names one that exists.
    [[nodiscard]] objlib::RecordPtr item() const
    {
        const QString name = itemName();
        return name.isEmpty() ? nullptr : pass.env().app.Items().Find(name);
    }
    [[nodiscard]] qint64 itemKind() const
    {
        const objlib::RecordPtr i = item();
        return i ? i->ItemType() : 0;
    }
    LineResult set(QStringView member, const objlib::Value& v, int step)
    {
        return setMember(line, member, v, kWhere, step);
    }
};

LineResult mismatch(int step, const QString& caption, const QString& text)
{
    return LineResult::failure(kWhere, step,
                               QStringLiteral("Type mismatch: \"%1\" in \"%2\" does not convert").arg(text, caption),
                               kTypeMismatch);
}

// A rate of -1 first, then the rate: the package then takes the rate as given.
LineResult setRateTwice(LineWork& w, double rate)
{
    LineResult r = w.set(u"Rate", -1.0, 5);
    return r.ok ? w.set(u"Rate", rate, 5) : r;
}

LineResult levelRate(LineWork& w, double basePrice, bool& found)
{
    const QString level = session::RetrievePriceLevelPrice(w.pass.session(), w.draft.record().text(u"CustomerName"),
                                                           w.itemName(), basePrice);
    found = !level.isEmpty();
    if (!found)
        return LineResult::success();
    const auto rate = core::parseNumber(level);
    return rate ? setRateTwice(w, *rate) : mismatch(5, QStringLiteral("Price"), level);
}

// The four cases of the price table: the "Price" cell P given or blank, the customer price
// levels on or off.
LineResult priceBlankNoLevels(LineWork&, double)
{
    return LineResult::success();
}

LineResult priceBlankLevels(LineWork& w, double)
{
    // A line without an item has no own price to raise: no level price is asked for it.
    const objlib::RecordPtr item = w.item();
    if (!item)
        return LineResult::success();
    bool found = false;
    return levelRate(w, item->number(u"SalesPrice"), found);
}

LineResult priceGivenNoLevels(LineWork& w, double p)
{
    if (p != 0)
        return w.set(u"Rate", p, 5);
    if (w.itemName().isEmpty() || w.itemKind() == kSubtotalKind)
        return LineResult::success();
    LineResult r = setRateTwice(w, 0.0);
    return r.ok ? w.set(u"Amount", core::Money(), 5) : r;
}

LineResult priceGivenLevels(LineWork& w, double p)
{
    bool found = false;
    const LineResult r = levelRate(w, p, found);
    if (!r.ok || found)
        return r;
    return p != 0 ? w.set(u"Rate", p, 5) : w.set(u"Amount", core::Money(), 5);
}

using PriceCase = LineResult (*)(LineWork&, double);
// [P given][price levels ticked]
constexpr PriceCase kPriceCases[2][2] = {
    {&priceBlankNoLevels, &priceBlankLevels},
    {&priceGivenNoLevels, &priceGivenLevels},
};

LineResult priceOrAmount(LineWork& w)
{
    const settings::Options& o = w.pass.options();
    if (o.UseAmount) {
        const QString amount = w.cell(u"Amount");
        if (amount.isEmpty() || !w.item() || w.itemKind() == kSubtotalKind)
            return LineResult::success();
        const auto value = core::parseNumber(amount);
        const auto money = core::Money::parse(amount);
        if (!value || !money)
            return mismatch(5, QStringLiteral("Amount"), amount);
        return w.set(u"Amount", *value == 0 ? core::Money() : *money, 5);
    }
    const QString p = w.cell(u"Price");
    double price = 0;
    if (!p.isEmpty()) {
        const auto v = core::parseNumber(p);
        if (!v)
            return mismatch(5, QStringLiteral("Price"), p);
        price = *v;
    }
    return kPriceCases[p.isEmpty() ? 0 : 1][o.chkPriceLevels.checked ? 1 : 0](w, price);
}

LineResult item(LineWork& w)
{
    const QString name = w.cell(u"Item");
    if (name.isEmpty())
        return LineResult::success();
    const settings::Options& o = w.pass.options();
    double newItemPrice = 0;
    if (!o.UseAmount)
        newItemPrice = core::parseNumber(w.cell(u"Price")).value_or(0);
    const QString description = w.cell(u"Description");
    if (o.ItemAcct)
        lists::WriteItemAcct(w.pass.lists(), name, newItemPrice, description, w.cell(u"Item Account"));
    else
        lists::WriteItem(w.pass.lists(), name, newItemPrice, description, false);
    return w.set(u"ItemName", name, 2);
}

LineResult quantity(LineWork& w)
{
    const QString q = w.cell(u"Quantity");
    if (q.isEmpty())
        return LineResult::success();
    const auto v = core::parseNumber(q);
    if (!v)
        return mismatch(3, QStringLiteral("Quantity"), q);
    const double quantity = *v;
    if (quantity != 0)
        return w.set(u"Quantity", quantity, 3);
    LineResult r = w.set(u"Quantity", -1.0, 3);
    return r.ok ? w.set(u"Quantity", 0.0, 3) : r;
}

LineResult classAndDate(LineWork& w)
{
    const QString cls = w.cell(u"Item Line Class");
    if (!cls.isEmpty()) {
        lists::WriteClass(w.pass.lists(), cls);
        if (LineResult r = w.set(u"ClassName", cls, 6); !r.ok)
            return r;
    }
    const QString date = w.cell(u"Service Date");
    if (date.isEmpty())
        return LineResult::success();
    const auto d = core::parseDate(date);
    return d ? w.set(u"ServiceDate", *d, 7) : mismatch(7, QStringLiteral("Service Date"), date);
}

LineResult otherAndUnits(LineWork& w)
{
    if (w.pass.facts().SdkAtLeast6)
        for (const char16_t* other : {u"Other1", u"Other2"})
            if (const QString v = w.cell(other); !v.isEmpty())
                if (LineResult r = w.set(other, v, 8); !r.ok)
                    return r;
    const QString unit = w.cell(u"Unit of Measure");
    const mapping::UomTable* units = w.pass.units();
    if (!w.pass.facts().UseUOM || unit.isEmpty() || !units)
        return LineResult::success();
    QString name = units->unitName(unit, mapping::LookupColumn::Name);
    if (name.isEmpty())
        name = units->unitName(unit, mapping::LookupColumn::Code);
    return name.isEmpty() ? LineResult::success() : w.set(u"UnitOfMeasure", name, 9);
}

LineResult siteAndSerial(LineWork& w)
{
    if (w.itemName().isEmpty())
        return LineResult::success();
    const session::CompanyFacts& f = w.pass.facts();
    const QString site = w.cell(u"Inventory Site");
    const QString serial = w.cell(u"Serial/Lot Number");
    const bool wantSite = f.InventorySites && !site.isEmpty();
    const bool wantSerial = f.SalesSerialLot && !serial.isEmpty();
    if (!wantSite && !wantSerial)
        return LineResult::success();
    const qint64 kind = w.itemKind();
    if (kind != kInventoryKind && kind != kAssemblyKind)
        return LineResult::success();
    if (wantSite) {
        lists::WriteInventorySite(w.pass.lists(), site);
        if (LineResult r = w.set(u"InventorySiteName", site, 10); !r.ok)
            return r;
    }
    if (wantSerial) {
        const QString tracking = w.pass.env().app.Company().Preferences().SerialOrLotTracking;
        if (tracking == u"SerialNumber")
            return w.set(u"SerialNumber", serial, 10);
        if (tracking == u"LotNumber")
            return w.set(u"LotNumber", serial, 10);
    }
    return LineResult::success();
}

LineResult taxCode(LineWork& w)
{
    const QString code = w.cell(u"Sales Tax Code");
    if (code.isEmpty())
        return LineResult::success();
    return w.set(w.pass.nonUSEdition() ? u"TaxCodeName" : u"SalesTaxCodeName", code, 11);
}

LineResult description(LineWork& w)
{
    const QString d = w.cell(u"Description");
    return d.isEmpty() ? LineResult::success() : w.set(u"Desc", d, 4);
}

using LineStep = LineResult (*)(LineWork&);
constexpr LineStep kLineSteps[] = {&item,        &quantity,      &description,   &priceOrAmount,
                                   &classAndDate, &otherAndUnits, &siteAndSerial, &taxCode};

} // namespace

LineResult invoiceLine(WriterPass& pass, TxnDraft& draft, int row)
{
    // The line is added whatever the row holds: a blank item gives a description-only line.
    LineWork w{pass, draft, draft.addItemLine(row, LineRole::Row), row};
    for (LineStep step : kLineSteps)
        if (LineResult r = step(w); !r.ok)
            return r;
    const settings::Options& o = pass.options();
    if (o.FileType == 1 && o.chkEcom.checked)
        return writeItemGroups(draft, pass.env().fg3, row, pass.lines());
    return LineResult::success();
}

} // namespace hvn::txn
