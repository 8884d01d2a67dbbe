#include "objlib/tax/Tax.h"
#include "app/CompanyFacts.h"
#include "core/Decimal.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/records/GroupParts.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/LineItems.h"

#include <algorithm>
#include <array>
#include <vector>

namespace hvn::objlib::Tax {

namespace Decimal = core::Decimal;

namespace {

using Decimal::MicroPercent;

constexpr core::Literal16 kComputed = u"IsTaxComputed";
// Beside a given total, the totals the save worked out, by member name, so the books check works
// them out again too.
constexpr core::Literal16 kWorked = u"TaxTotalsWorked";
constexpr core::Literal16 kPercentage = u"SalesTaxPercentage";
constexpr core::Literal16 kCustomerCode = u"CustomerSalesTaxCodeName";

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
std::optional<MicroPercent> itemRate(Db& db, const Record* item)
{
    if (!item)
        return std::nullopt;
    if (item->ItemType() == SalesTaxItem)
        return percentOf(item->number(u"TaxRate"));
    if (item->ItemType() != SalesTaxGroupItem)
        return std::nullopt;
    MicroPercent sum = 0;
    for (const GroupParts::Member& m : GroupParts::membersOf(*item))
        if (const Record* member = peek(db, u"Item", m.item); member && member->ItemType() == SalesTaxItem)
            sum += percentOf(member->number(u"TaxRate"));
    return sum;
}

// The line's own code, else its item's.
QString codeOf(LineItems& items, const Line& line, const char16_t* member)
{
    if (const QString own = line.text(member); !own.trimmed().isEmpty())
        return own;
    const Record* item = items.of(line);
    return item ? item->text(member) : QString();
}

bool amountsIncludeTax(const Record& rec)
{
    return rec.flag(u"AmountIncludesVAT") || rec.flag(u"IsTaxIncluded");
}

// A US line of a sales-tax item or group is the tax itself.
bool hasTaxLine(LineItems& items, const Record& rec)
{
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            if (isTaxItem(items.of(*list.Item(i))))
                return true;
    return false;
}

// A customer's sales-tax code and item: a job without one of its own has its customer's. The two
// members alone are read of each: the customers of a run are not decoded whole to be kept for them.
struct CustomerTax {
    QString code, item;
};
CustomerTax customerTax(Db& db, const QString& customerName)
{
    CustomerTax out;
    const ListKindDef* def = listKind(u"Customer");
    if (!def)
        return out;
    const int at[] = {def->shape.indexOf(u"SalesTaxCodeName"), def->shape.indexOf(u"SalesTaxItemName")};
    QString* const into[] = {&out.code, &out.item};
    Value own[std::size(at)];
    QString full;
    for (QString name = customerName; !name.trimmed().isEmpty() && (out.code.isEmpty() || out.item.isEmpty());) {
        if (!ListStore::peekMembers(db, *def, foldKey(name), at, own, &full))
            break;
        for (std::size_t i = 0; i < std::size(at); ++i)
            if (const QString text = own[i].text(); into[i]->isEmpty() && !text.trimmed().isEmpty())
                *into[i] = text;
        if (!full.contains(u':'))
            break;
        name = full.section(u':', 0, -2);
    }
    return out;
}

// Each line of the lists whose lines carry the code member.
template <class R, class Fn>
void eachCodedLine(R& rec, const char16_t* codeMember, Fn fn)
{
    for (auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(codeMember) >= 0)
            for (int i = 1; i <= list.Count(); ++i)
                fn(*list.Item(i));
}

// Whether a code bears tax: a US code when it is taxable (its rate is the sales-tax item's),
// elsewhere at a rate above zero, so a zero-rated code bears none.
bool bearsTax(const Record& code)
{
    if (!code.flag(u"IsTaxable"))
        return false;
    return code.kind() == u"SalesTaxCode" || code.number(u"TaxRate") > 0 || code.number(u"Tax2Rate") > 0;
}

// A group line priced as its members is taxed as them: each member at its own item's code, or at
// the code the group line gives when the member's own bears tax; a zero-rated, exempt or
// non-taxable member keeps its own.
const Record* memberCode(Db& db, const Line& line, const GroupParts::Part& part, const char16_t* codeMember,
                         const char16_t* codeKind)
{
    const Record* item = peek(db, u"Item", part.item);
    const Record* own = peek(db, codeKind, item ? item->text(codeMember) : QString());
    if (own && bearsTax(*own))
        if (const Record* given = peek(db, codeKind, line.text(codeMember)))
            return given;
    return own;
}

// The parts of a group line priced as its members, when it is one.
std::optional<GroupParts::Parts> memberParts(const Line& line)
{
    std::optional<GroupParts::Parts> p = GroupParts::read(line);
    return p && p->members ? p : std::nullopt;
}

// What the tax work-out keeps on each line: the code and the rates the line was taxed at.
constexpr core::Literal16 kLineCode = u"LineTaxCodeName";
constexpr core::Literal16 kLineRate = u"LineTaxRate";
constexpr core::Literal16 kLineRate2 = u"LineTax2Rate";

// A code's rates as the line was taxed at them: all of it and its second part (CA).
struct LineRates {
    QString code;
    MicroPercent all = 0;
    MicroPercent second = 0;
};

// The rates each coded line of a list was taxed at, in line order; nothing for a line without a code.
using Stamps = std::vector<std::optional<LineRates>>;

// Keeps on each coded line the rates it was taxed at, the second part only where there is one.
void stamp(Record& rec, const char16_t* codeMember, const Stamps& rates, bool twoParts)
{
    std::size_t next = 0;
    eachCodedLine(rec, codeMember, [&](Line& line) {
        const std::optional<LineRates>& r = rates[next++];
        if (!r)
            return;
        line.put(kLineCode, r->code);
        line.put(kLineRate, double(r->all) / 1e6);
        if (twoParts)
            line.put(kLineRate2, double(r->second) / 1e6);
    });
}

// A line of a transaction whose tax is not worked out keeps no rates of an earlier save.
void unstamp(Record& rec)
{
    for (auto& [name, list] : rec.lineLists()) {
        const ShapeDef& shape = list.shape();
        if (shape.indexOf(kLineCode) < 0)
            continue;
        const int stamps[] = {shape.indexOf(kLineCode), shape.indexOf(kLineRate), shape.indexOf(kLineRate2)};
        for (int i = 1; i <= list.Count(); ++i)
            for (const int at : stamps)
                if (at >= 0)
                    list.Item(i)->putAt(at, Value());
    }
}

// US: the taxable lines at one rate, rounded once, none when the customer's code is not taxable;
// each line's code and the rate it bore into `rates` when given.
core::Money usTax(Db& db, LineItems& items, const Record& rec, const QString& customerCodeName, MicroPercent rate,
                  Stamps* rates = nullptr)
{
    const Record* customerCode = peek(db, u"SalesTaxCode", customerCodeName);
    const bool customerPays = !customerCode || customerCode->flag(u"IsTaxable");
    core::Money taxable;
    eachCodedLine(rec, u"SalesTaxCodeName", [&](const Line& line) {
        if (const std::optional<GroupParts::Parts> parts = memberParts(line)) {
            for (const GroupParts::Part& part : parts->parts)
                if (const Record* code = memberCode(db, line, part, u"SalesTaxCodeName", u"SalesTaxCode");
                    customerPays && code && code->flag(u"IsTaxable"))
                    taxable += part.amount;
            if (rates)
                rates->push_back(std::nullopt);
            return;
        }
        const Record* code = peek(db, u"SalesTaxCode", codeOf(items, line, u"SalesTaxCodeName"));
        const bool taxed = customerPays && code && code->flag(u"IsTaxable");
        if (taxed)
            taxable += line.money(u"Amount");
        if (rates)
            rates->push_back(code ? std::optional(LineRates{code->text(u"Name"), taxed ? rate : 0}) : std::nullopt);
    });
    if (!customerPays)
        return {};
    return Decimal::taxAt(taxable, rate, amountsIncludeTax(rec) ? std::optional(rate) : std::nullopt);
}

Figures usFigures(Db& db, LineItems& items, const Record& rec, MicroPercent rate, Stamps* rates = nullptr)
{
    Figures f;
    f.sales = usTax(db, items, rec, rec.text(kCustomerCode), rate, rates);
    return f;
}

const QString kRangeText = QStringLiteral("The tax is outside the money range (at most 99,999,999,999,999.99 either way)");

// A line of a sales-tax item that gives no amount: on US sales, its item's rate on the taxable
// lines; elsewhere nothing. Lines that give one are the tax as given.
QString workTaxLines(Record& rec, Db& db, LineItems& items, bool usSales, const QString& customerCodeName)
{
    std::vector<std::pair<Line*, core::Money>> worked;
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i) {
            Line& line = *list.Item(i);
            if (line.isSet(u"Amount") || line.shape().indexOf(u"Amount") < 0)
                continue;
            const Record* item = items.of(line);
            if (!isTaxItem(item))
                continue;
            // Worked before any is set, so one tax line is never taxed by another.
            const core::Money tax = usSales ? usTax(db, items, rec, customerCodeName, itemRate(db, item).value_or(0))
                                            : core::Money();
            if (!tax.inRange())
                return kRangeText;
            worked.emplace_back(&line, tax);
        }
    for (auto& [line, tax] : worked)
        line->put(u"Amount", tax);
    return {};
}

// CA, UK, AU: the code a line is taxed at (its own, else its item's) with its rates, none for a
// code that is not taxable; nothing for a line without a code.
std::optional<LineRates> codeRates(Db& db, LineItems& items, const Line& line, bool twoParts)
{
    const Record* code = peek(db, u"TaxCode", codeOf(items, line, u"TaxCodeName"));
    if (!code)
        return std::nullopt;
    LineRates r{code->text(u"Name")};
    if (code->flag(u"IsTaxable")) {
        r.all = percentOf(code->number(u"TaxRate"));
        r.second = twoParts ? percentOf(code->number(u"Tax2Rate")) : 0;
    }
    return r;
}

// The two parts of a line's tax at its rates.
std::pair<core::Money, core::Money> partsOf(core::Money amount, const LineRates& r, bool included)
{
    const auto within = included ? std::optional(r.all) : std::nullopt;
    return {Decimal::taxAt(amount, r.all - r.second, within), Decimal::taxAt(amount, r.second, within)};
}

// CA, UK, AU: each line at its code's rates, rounded on the line; each line's rates into
// `rates` when given.
Figures lineFigures(Db& db, LineItems& items, const Record& rec, bool twoParts, Stamps* rates = nullptr)
{
    Figures f;
    const bool included = amountsIncludeTax(rec);
    eachCodedLine(rec, u"TaxCodeName", [&](const Line& line) {
        if (const std::optional<GroupParts::Parts> parts = memberParts(line)) {
            for (const GroupParts::Part& part : parts->parts) {
                const auto [tax1, tax2] = partsOf(
                    part.amount, LineRates{part.code, percentOf(part.rate), percentOf(part.rate2)}, included);
                f.tax1 += tax1;
                f.tax2 += tax2;
            }
            if (rates)
                rates->push_back(std::nullopt);
            return;
        }
        const std::optional<LineRates> r = codeRates(db, items, line, twoParts);
        if (rates)
            rates->push_back(r);
        if (!r)
            return;
        const auto [tax1, tax2] = partsOf(line.money(u"Amount"), *r, included);
        f.tax1 += tax1;
        f.tax2 += tax2;
    });
    return f;
}

// The figures of the lines at their rates (US: at `usRate`), each line stamped with what it was
// taxed at.
Figures stampedFigures(Db& db, LineItems& items, Record& rec, const QString& country, MicroPercent usRate)
{
    Stamps rates;
    if (app::CompanyFacts::usCountry(country)) {
        const Figures f = usFigures(db, items, rec, usRate, &rates);
        stamp(rec, u"SalesTaxCodeName", rates, false);
        return f;
    }
    const bool twoParts = app::CompanyFacts::canadaCountry(country);
    const Figures f = lineFigures(db, items, rec, twoParts, &rates);
    stamp(rec, u"TaxCodeName", rates, twoParts);
    return f;
}

// Keeps on each part of a group line priced as its members the code and rates it is taxed at
// (US: at `usRate` when its code is taxable and the customer pays, else none).
void taxParts(Record& rec, Db& db, const QString& country, std::optional<MicroPercent> usRate, bool customerPays,
              bool worked)
{
    const bool us = app::CompanyFacts::usCountry(country);
    const char16_t* const codeMember = us ? u"SalesTaxCodeName" : u"TaxCodeName";
    const char16_t* const codeKind = us ? u"SalesTaxCode" : u"TaxCode";
    eachCodedLine(rec, codeMember, [&](Line& line) {
        std::optional<GroupParts::Parts> parts = memberParts(line);
        if (!parts)
            return;
        parts->worked = worked;
        for (GroupParts::Part& part : parts->parts) {
            const Record* code = memberCode(db, line, part, codeMember, codeKind);
            part.code = code ? code->text(u"Name") : QString();
            const bool taxable = code && code->flag(u"IsTaxable");
            if (us) {
                part.rate = taxable && customerPays && usRate ? double(*usRate) / 1e6 : 0;
                part.rate2 = 0;
            } else {
                part.rate = taxable ? code->number(u"TaxRate") : 0;
                part.rate2 = taxable && app::CompanyFacts::canadaCountry(country) ? code->number(u"Tax2Rate") : 0;
            }
        }
        GroupParts::write(line, *parts);
        // The code the line gives stands for those of its members that bear tax: kept as the one
        // they were taxed at.
        if (const Record* given = peek(db, codeKind, line.text(codeMember)))
            line.put(kLineCode, given->text(u"Name"));
    });
}

// Whether a group line of the record was taxed as its members with its tax worked out: its
// totals are the work-out's, on a transaction saved before such lines were marked IsTaxComputed.
bool partsWorked(const Record& rec)
{
    for (const auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(GroupParts::kMember) >= 0)
            for (int i = 1; i <= list.Count(); ++i)
                if (const auto parts = memberParts(*list.Item(i)); parts && parts->worked)
                    return true;
    return false;
}

// The totals the caller gave: each one set now that was not worked out, or set again on a rewrite.
std::array<bool, std::size(kTotals)> givenTotals(const Record& rec)
{
    const bool whole = rec.flag(kComputed) || partsWorked(rec);
    const QStringList worked = rec.shape().indexOf(kWorked) >= 0 ? rec.text(kWorked).split(u' ') : QStringList();
    std::array<bool, std::size(kTotals)> given{};
    for (std::size_t k = 0; k < std::size(kTotals); ++k)
        if (const int i = rec.shape().indexOf(kTotals[k].member); i >= 0)
            given[k] = rec.at(i).isSet()
                    && (!(whole || worked.contains(QString::fromUtf16(kTotals[k].member))) || rec.changed(i));
    return given;
}

// Beside a given total, the names of those worked out; nothing when none was given.
Value workedBeside(const Record& rec, const std::array<bool, std::size(kTotals)>& given)
{
    QStringList worked;
    for (std::size_t k = 0; k < std::size(kTotals); ++k)
        if (!given[k] && rec.shape().indexOf(kTotals[k].member) >= 0)
            worked << QString::fromUtf16(kTotals[k].member);
    return worked.isEmpty() ? Value() : Value(worked.join(u' '));
}

bool salesKind(const Record& rec)
{
    return rec.shape().indexOf(u"SalesTaxTotal") >= 0;
}

} // namespace

QString work(Record& rec, Db& db, LineItems& items, const QString& country)
{
    const int flagAt = rec.shape().indexOf(kComputed);
    const bool us = app::CompanyFacts::usCountry(country);
    const bool usSales = us && flagAt >= 0 && salesKind(rec);
    const CustomerTax customer = usSales ? customerTax(db, rec.text(u"CustomerName")) : CustomerTax();
    const QString& customerCode = customer.code;
    if (QString e = workTaxLines(rec, db, items, usSales, rec.isSet(kCustomerCode) ? rec.text(kCustomerCode) : customerCode);
        !e.isEmpty())
        return e;
    // US purchases carry no sales tax.
    if (flagAt < 0 || (us && !usSales))
        return {};
    unstamp(rec);
    // A total the caller gives is kept, and the others are worked out (in the US the one total).
    const auto given = givenTotals(rec);
    const bool anyGiven = std::find(given.begin(), given.end(), true) != given.end();
    const int workedAt = rec.shape().indexOf(kWorked);
    if (workedAt >= 0)
        rec.putAt(workedAt, Value());
    if (us && anyGiven) {
        rec.putAt(flagAt, Value());
        return {};
    }
    Figures f;
    if (us) {
        QString taxItem = rec.text(u"SalesTaxItemName");
        if (taxItem.trimmed().isEmpty())
            taxItem = customer.item;
        const std::optional<MicroPercent> rate = itemRate(db, peek(db, u"Item", taxItem));
        // Without a sales-tax item there is no tax to work out, and no line to read for it.
        if (rate && hasTaxLine(items, rec)) {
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
        if (rate && !rec.isSet(kCustomerCode) && !customerCode.isEmpty())
            rec.put(kCustomerCode, customerCode);
        const Record* paying = peek(db, u"SalesTaxCode", rec.text(kCustomerCode));
        taxParts(rec, db, country, rate, !paying || paying->flag(u"IsTaxable"), rate.has_value());
        if (rate)
            f = stampedFigures(db, items, rec, country, *rate);
    } else {
        taxParts(rec, db, country, std::nullopt, true, !anyGiven);
        // Lines keep the code and rates they were taxed at, beside a given total too.
        f = stampedFigures(db, items, rec, country, 0);
        if (anyGiven && workedAt >= 0)
            rec.putAt(workedAt, workedBeside(rec, given));
    }
    for (std::size_t k = 0; k < std::size(kTotals); ++k) {
        const int at = rec.shape().indexOf(kTotals[k].member);
        const core::Money v = f.*kTotals[k].figure;
        if (!v.inRange())
            return kRangeText;
        if (at >= 0 && !given[k])
            rec.putAt(at, v == core::Money() ? Value() : Value(v));
    }
    // Only a tax worked out whole is the books check's to work out again (a group line taxed as
    // its members from the rates kept in its parts).
    rec.putAt(flagAt, anyGiven ? Value() : Value(true));
    return {};
}

std::optional<Included> includedRates(Db& db, LineItems& items, const Record& rec, const Line& line)
{
    if (!amountsIncludeTax(rec))
        return std::nullopt;
    if (line.isSet(kLineRate))
        return Included{line.number(kLineRate), line.number(kLineRate2)};
    if (rec.flag(kComputed))
        return std::nullopt;
    // Outside CA no code has a second part: its rate is unset, so none is taken.
    const std::optional<LineRates> r = codeRates(db, items, line, true);
    if (!r)
        return std::nullopt;
    return Included{double(r->all) / 1e6, double(r->second) / 1e6};
}

core::Money lessTax(core::Money amount, const Included& rates)
{
    const auto [tax1, tax2] = partsOf(amount, LineRates{{}, percentOf(rates.rate), percentOf(rates.rate2)}, true);
    return amount - tax1 - tax2;
}

void keepLineRates(Record& rec, Db& db, const QString& country)
{
    const bool us = app::CompanyFacts::usCountry(country);
    if (rec.shape().indexOf(kComputed) < 0 || (us && !salesKind(rec)))
        return;
    unstamp(rec);
    LineItems items(db);
    // A US sale without a sales-tax item had nothing worked out: it kept no rate.
    if (rec.flag(kComputed) && (!us || rec.isSet(kPercentage)))
        (void)stampedFigures(db, items, rec, country, percentOf(rec.number(kPercentage)));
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
