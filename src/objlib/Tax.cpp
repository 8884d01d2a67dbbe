#include "objlib/Tax.h"
#include "objlib/CompanyFile.h"
#include "objlib/Decimal.h"
#include "objlib/ListManagers.h"
#include "objlib/ListStore.h"

#include <algorithm>
#include <array>
#include <vector>

namespace hvn::objlib::Tax {

namespace {

using Decimal::MicroPercent;

const char16_t* const kComputed = u"IsTaxComputed";
const char16_t* const kPercentage = u"SalesTaxPercentage";
const char16_t* const kCustomerCode = u"CustomerSalesTaxCodeName";

struct Figures {
    core::Money sales, tax1, tax2;
};

// Each tax total and where the figures keep it.
struct Total {
    const char16_t* member;
    core::Money Figures::*figure;
};
const Total kTotals[] = {
    {u"SalesTaxTotal", &Figures::sales},
    {u"Tax1Total", &Figures::tax1},
    {u"Tax2Total", &Figures::tax2},
};

const Record* peek(Db& db, const char16_t* kind, const QString& name)
{
    if (name.trimmed().isEmpty())
        return nullptr;
    const ListKindDef* def = listKind(kind);
    return def ? ListStore::peekRecord(db, *def, foldKey(name)) : nullptr;
}

MicroPercent percentOf(double rate)
{
    return Decimal::microPercent(rate).value_or(0);
}

// A sales-tax item's rate; a group's is the sum of its members' rates.
std::optional<MicroPercent> itemRate(Db& db, const QString& name)
{
    const Record* item = peek(db, u"Item", name);
    if (!item)
        return std::nullopt;
    if (item->ItemType() == SalesTaxItem)
        return percentOf(item->number(u"TaxRate"));
    if (item->ItemType() != SalesTaxGroupItem)
        return std::nullopt;
    QStringList members;
    if (const LineList* lines = item->findLines(QStringLiteral("ComponentLines")))
        for (int i = 1; i <= lines->Count(); ++i)
            members << lines->Item(i)->text(u"ItemName");
    MicroPercent sum = 0;
    for (const QString& m : members)
        if (const Record* member = peek(db, u"Item", m); member && member->ItemType() == SalesTaxItem)
            sum += percentOf(member->number(u"TaxRate"));
    return sum;
}

// The line's own code, else its item's.
QString codeOf(Db& db, const Line& line, const char16_t* member)
{
    if (const QString own = line.text(member); !own.trimmed().isEmpty())
        return own;
    const Record* item = peek(db, u"Item", line.text(u"ItemName"));
    return item ? item->text(member) : QString();
}

bool amountsIncludeTax(const Record& rec)
{
    return rec.flag(u"AmountIncludesVAT") || rec.flag(u"IsTaxIncluded");
}

// A US line of a sales-tax item or group is the tax itself.
bool hasTaxLine(Db& db, const Record& rec)
{
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            if (isTaxItem(peek(db, u"Item", list.Item(i)->text(u"ItemName"))))
                return true;
    return false;
}

// A job without a tax code or item of its own has its customer's.
QString customerText(Db& db, const Record* customer, const char16_t* member)
{
    for (QString name = customer ? customer->FullName() : QString(); customer;) {
        if (const QString own = customer->text(member); !own.trimmed().isEmpty())
            return own;
        if (!name.contains(u':'))
            break;
        name = name.section(u':', 0, -2);
        customer = peek(db, u"Customer", name);
    }
    return {};
}

// Each line of the lists whose lines carry the code member.
template <class Fn>
void eachCodedLine(const Record& rec, const char16_t* codeMember, Fn fn)
{
    for (const auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(codeMember) >= 0)
            for (int i = 1; i <= list.Count(); ++i)
                fn(*list.Item(i));
}

// US: the taxable lines at one rate, rounded once; none when the customer's code is not taxable.
core::Money usTax(Db& db, const Record& rec, const QString& customerCodeName, MicroPercent rate)
{
    const Record* customerCode = peek(db, u"SalesTaxCode", customerCodeName);
    if (customerCode && !customerCode->flag(u"IsTaxable"))
        return {};
    core::Money taxable;
    eachCodedLine(rec, u"SalesTaxCodeName", [&](const Line& line) {
        const Record* code = peek(db, u"SalesTaxCode", codeOf(db, line, u"SalesTaxCodeName"));
        if (code && code->flag(u"IsTaxable"))
            taxable += line.money(u"Amount");
    });
    return Decimal::taxAt(taxable, rate, amountsIncludeTax(rec) ? std::optional(rate) : std::nullopt);
}

Figures usFigures(Db& db, const Record& rec, MicroPercent rate)
{
    Figures f;
    f.sales = usTax(db, rec, rec.text(kCustomerCode), rate);
    return f;
}

const QString kRangeText = QStringLiteral("The tax is outside the money range (at most 99,999,999,999,999.99 either way)");

// A line of a sales-tax item that gives no amount: on US sales, its item's rate on the taxable
// lines; elsewhere nothing. Lines that give one are the tax as given.
QString workTaxLines(Record& rec, Db& db, bool usSales, const QString& customerCodeName)
{
    std::vector<std::pair<Line*, core::Money>> worked;
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i) {
            Line& line = *list.Item(i);
            if (line.isSet(u"Amount") || line.shape().indexOf(u"Amount") < 0)
                continue;
            const QString item = line.text(u"ItemName");
            if (!isTaxItem(peek(db, u"Item", item)))
                continue;
            // Worked before any is set, so one tax line is never taxed by another.
            const core::Money tax = usSales ? usTax(db, rec, customerCodeName, itemRate(db, item).value_or(0)) : core::Money();
            if (!tax.inRange())
                return kRangeText;
            worked.emplace_back(&line, tax);
        }
    for (auto& [line, tax] : worked)
        line->put(u"Amount", tax);
    return {};
}

// CA, UK, AU: each line at its code's rates, rounded on the line.
Figures lineFigures(Db& db, const Record& rec, bool twoParts)
{
    Figures f;
    const bool included = amountsIncludeTax(rec);
    eachCodedLine(rec, u"TaxCodeName", [&](const Line& line) {
        const Record* code = peek(db, u"TaxCode", codeOf(db, line, u"TaxCodeName"));
        if (!code || !code->flag(u"IsTaxable"))
            return;
        const MicroPercent all = percentOf(code->number(u"TaxRate"));
        const MicroPercent second = twoParts ? percentOf(code->number(u"Tax2Rate")) : 0;
        const auto within = included ? std::optional(all) : std::nullopt;
        const core::Money amount = line.money(u"Amount");
        f.tax1 += Decimal::taxAt(amount, all - second, within);
        f.tax2 += Decimal::taxAt(amount, second, within);
    });
    return f;
}

// The totals the caller gave: each one set now that was not worked out, or set again on a rewrite.
std::array<bool, std::size(kTotals)> givenTotals(const Record& rec)
{
    const bool worked = rec.flag(kComputed);
    std::array<bool, std::size(kTotals)> given{};
    for (std::size_t k = 0; k < std::size(kTotals); ++k)
        if (const int i = rec.shape().indexOf(kTotals[k].member); i >= 0)
            given[k] = rec.at(i).isSet() && (!worked || rec.changed(i));
    return given;
}

bool salesKind(const Record& rec)
{
    return rec.shape().indexOf(u"SalesTaxTotal") >= 0;
}

} // namespace

QString work(Record& rec, Db& db, const QString& country)
{
    const int flagAt = rec.shape().indexOf(kComputed);
    const bool us = country == u"US";
    // US purchases carry no sales tax.
    const bool usSales = us && flagAt >= 0 && salesKind(rec);
    const Record* customer = usSales ? peek(db, u"Customer", rec.text(u"CustomerName")) : nullptr;
    const QString customerCode = customerText(db, customer, u"SalesTaxCodeName");
    if (QString e = workTaxLines(rec, db, usSales, rec.isSet(kCustomerCode) ? rec.text(kCustomerCode) : customerCode);
        !e.isEmpty())
        return e;
    if (flagAt < 0 || (us && !usSales))
        return {};
    // A total the caller gives is kept, and the others are worked out (in the US the one total).
    const auto given = givenTotals(rec);
    const bool anyGiven = std::find(given.begin(), given.end(), true) != given.end();
    if (us && anyGiven) {
        rec.putAt(flagAt, Value());
        return {};
    }
    Figures f;
    if (us) {
        QString taxItem = rec.text(u"SalesTaxItemName");
        if (taxItem.trimmed().isEmpty())
            taxItem = customerText(db, customer, u"SalesTaxItemName");
        const std::optional<MicroPercent> rate = itemRate(db, taxItem);
        // Without a sales-tax item there is no tax to work out, and no line to read for it.
        if (rate && hasTaxLine(db, rec)) {
            rec.putAt(flagAt, Value());
            return {};
        }
        // Kept as the package keeps them, so the books check reads the rate the tax was worked at.
        // Two statements, not a conditional of two temporaries, which GCC's optimiser misreads.
        const int percentage = rec.shape().indexOf(kPercentage);
        if (rate)
            rec.putAt(percentage, Value(double(*rate) / 1e6));
        else
            rec.putAt(percentage, Value());
        if (rate) {
            if (!rec.isSet(kCustomerCode) && !customerCode.isEmpty())
                rec.put(kCustomerCode, customerCode);
            f = usFigures(db, rec, *rate);
        }
    } else {
        f = lineFigures(db, rec, country == u"CA");
    }
    for (std::size_t k = 0; k < std::size(kTotals); ++k) {
        const int at = rec.shape().indexOf(kTotals[k].member);
        const core::Money v = f.*kTotals[k].figure;
        if (!v.inRange())
            return kRangeText;
        if (at >= 0 && !given[k])
            rec.putAt(at, v == core::Money() ? Value() : Value(v));
    }
    // Only a tax worked out whole is the books check's to work out again.
    rec.putAt(flagAt, anyGiven ? Value() : Value(true));
    return {};
}

QStringList problems(Db& db, const QString& country, const Record& rec, const QString& name)
{
    if (!rec.flag(kComputed))
        return {};
    const Figures f = country == u"US" ? usFigures(db, rec, percentOf(rec.number(kPercentage)))
                                       : lineFigures(db, rec, country == u"CA");
    QStringList stored, worked;
    for (const Total& t : kTotals) {
        if (rec.shape().indexOf(t.member) < 0)
            continue;
        const QString label = QString::fromUtf16(t.member) + u' ';
        stored << label + rec.money(t.member).toString(2);
        worked << label + (f.*t.figure).toString(2);
    }
    if (stored == worked)
        return {};
    return {QStringLiteral("%1: its tax (%2) is not what its lines give at their rates (%3)")
                .arg(name, stored.join(QStringLiteral(", ")), worked.join(QStringLiteral(", ")))};
}

bool isTaxItem(const Record* item)
{
    return item && (item->ItemType() == SalesTaxItem || item->ItemType() == SalesTaxGroupItem);
}

bool setItemRate(Db& db, const QString& itemName, double percent, QString* error)
{
    if (!(percent >= 0 && percent <= 100)) {
        *error = QStringLiteral("The rate of a sales-tax item is a percentage from 0 to 100, not %1").arg(percent);
        return false;
    }
    static const ListKindDef* const items = listKind(u"Item");
    Transaction tx(db);
    RecordPtr item = tx.ok() ? ListStore::findRecord(db, *items, foldKey(itemName)) : nullptr;
    if (!item || item->ItemType() != SalesTaxItem) {
        *error = tx.ok() ? QStringLiteral("No sales-tax item \"%1\" is on file").arg(itemName) : db.lastError();
        return false;
    }
    item->put(u"TaxRate", percent);
    if (!ListStore::update(db, *item) || !tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace hvn::objlib::Tax
