#include "objlib/check/BooksTax.h"
#include "app/CompanyFacts.h"
#include "objlib/records/GroupParts.h"
#include "objlib/records/NameKey.h"

#include <QLocale>
#include <cmath>
#include <optional>
#include <vector>

namespace hvn::objlib::BooksTax {

namespace {

using Wide = __int128;
using core::Money;

// Rates are kept to millionths of a percent; 100% is 10^8 of them.
constexpr Wide kMillion = 1'000'000;
constexpr Wide kWhole = 100 * kMillion;

// The rate as the shortest decimal that reads back as its double, taken to millionths of a
// percent, half away from zero; nothing for a rate no bookkeeper would write.
std::optional<Wide> millionths(double percent)
{
    if (!std::isfinite(percent) || std::abs(percent) > 1e9)
        return std::nullopt;
    const QString text = QString::number(percent, 'f', QLocale::FloatingPointShortest);
    Wide whole = 0, fraction = 0;
    int places = 0;
    bool afterPoint = false, up = false;
    for (const QChar c : text) {
        if (c == u'.') {
            afterPoint = true;
        } else if (c.isDigit() && !afterPoint) {
            whole = whole * 10 + c.digitValue();
        } else if (c.isDigit() && places < 6) {
            fraction = fraction * 10 + c.digitValue();
            ++places;
        } else if (c.isDigit() && places == 6) {
            up = c.digitValue() >= 5; // the first place dropped decides
            ++places;
        }
    }
    for (; places < 6; ++places)
        fraction *= 10;
    const Wide size = whole * kMillion + fraction + (up ? 1 : 0);
    return percent < 0 ? -size : size;
}

// numerator / denominator to the nearest whole, half away from zero; the denominator above 0.
Wide nearest(Wide numerator, Wide denominator)
{
    const Wide size = numerator < 0 ? -numerator : numerator;
    const Wide q = (2 * size + denominator) / (2 * denominator);
    return numerator < 0 ? -q : q;
}

Money ofCents(Wide cents)
{
    if (cents > Money::MaxUnits / 100 || cents < -Money::MaxUnits / 100)
        return Money::fromUnits(Money::OverflowUnits);
    return Money::fromUnits(std::int64_t(cents * 100));
}

// The part of an amount (in ten-thousandths) at `part` millionths of a percent: on top of it,
// or, when it includes tax, within it at `whole` in all.
Money partOf(Wide units, Wide part, bool included, Wide whole)
{
    // units x part is in 10^-4 x 10^-8 of money; a cent is 10^-2.
    if (!included)
        return ofCents(nearest(units * part, Wide(10'000'000'000LL)));
    if (kWhole + whole <= 0)
        return Money::fromUnits(Money::OverflowUnits);
    return ofCents(nearest(units * part, (kWhole + whole) * 100));
}

bool includesTax(const Record& rec)
{
    return rec.flag(u"AmountIncludesVAT") || rec.flag(u"IsTaxIncluded");
}

// A line's saved rate, when the save worked tax out on it.
std::optional<double> savedRate(const Line& line, const char16_t* member)
{
    if (line.shape().indexOf(member) < 0 || !line.isSet(member))
        return std::nullopt;
    return line.number(member);
}

// A group line priced as its members keeps each member's amount and the rates it was taxed at;
// nothing for any other line. A damaged text keeps none, so its tax is not found again.
std::optional<GroupParts::Parts> membersOf(const Line& line)
{
    std::optional<GroupParts::Parts> parts = GroupParts::read(line);
    return parts && parts->members ? parts : std::nullopt;
}

// Each amount taxed as it was saved, with its rates: a line's, or each member's of a group line
// priced as its members.
template <class Fn>
void eachTaxed(const Record& rec, Fn fn)
{
    for (const auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(u"LineTaxRate") >= 0)
            for (int i = 1; i <= list.Count(); ++i) {
                const Line& line = *list.Item(i);
                if (const auto members = membersOf(line)) {
                    for (const GroupParts::Part& m : members->parts)
                        fn(m.amount, m.rate, m.rate2);
                } else if (const auto rate = savedRate(line, u"LineTaxRate")) {
                    fn(line.money(u"Amount"), *rate, savedRate(line, u"LineTax2Rate").value_or(0));
                }
            }
}

struct Totals {
    Money sales, tax1, tax2;
};

Totals usTotals(const Record& rec)
{
    Money taxable;
    eachTaxed(rec, [&](Money amount, double rate, double) {
        if (rate != 0)
            taxable += amount;
    });
    const double rate = rec.isSet(u"SalesTaxPercentage") ? rec.number(u"SalesTaxPercentage") : 0;
    return {ofAmount(taxable, rate, 0, includesTax(rec)).first, {}, {}};
}

Totals lineTotals(const Record& rec, bool twoParts)
{
    Totals t;
    const bool included = includesTax(rec);
    eachTaxed(rec, [&](Money amount, double rate, double rate2) {
        const Parts p = ofAmount(amount, rate, twoParts ? rate2 : 0, included);
        t.tax1 += p.first;
        t.tax2 += p.second;
    });
    return t;
}

// A line's own code is the one it was taxed at: one changed since, its tax left as it was, is
// reported. A line that takes its item's code reads none of its own, so an item's code changed
// since reports nothing.
void recoded(const Line& line, const char16_t* codeMember, const QString& where, QStringList& out)
{
    const QString own = line.text(codeMember).trimmed();
    const QString taxedAt = line.text(u"LineTaxCodeName");
    if (!own.isEmpty() && !taxedAt.isEmpty() && foldKey(own) != foldKey(taxedAt))
        out << QStringLiteral("%1: its tax code %2 is not the %3 its tax was worked at").arg(where, own, taxedAt);
}

// A group line that gives a code was taxed as its members with that code standing for the codes
// of its taxable ones: each member that bore tax was taxed at it.
void membersRecoded(const Line& line, const QString& where, QStringList& out)
{
    const QString kept = line.text(u"LineTaxCodeName");
    const std::optional<GroupParts::Parts> parts = kept.isEmpty() ? std::nullopt : membersOf(line);
    for (std::size_t k = 0; parts && k < parts->parts.size(); ++k) {
        const GroupParts::Part& p = parts->parts[k];
        if ((p.rate != 0 || p.rate2 != 0) && foldKey(p.code) != foldKey(kept))
            out << QStringLiteral("%1: its tax code %2 is not the %3 its member \"%4\" was taxed at")
                       .arg(where, kept, p.code, p.item);
    }
}

// A line kept at a taxable code is left untaxed only when its customer's code, kept with the
// transaction, is not taxable (a sale at 0% taxes nothing either).
void untaxedLine(const Record& rec, const QString& code, const QString& where, const QSet<QString>& untaxed,
                 QStringList& out)
{
    if (code.isEmpty() || untaxed.contains(foldKey(code)) || millionths(rec.number(u"SalesTaxPercentage")).value_or(0) == 0)
        return;
    const QString customer = rec.text(u"CustomerSalesTaxCodeName");
    if (!customer.isEmpty() && untaxed.contains(foldKey(customer)))
        return;
    out << QStringLiteral("%1: it is kept at %2, which is taxable, but left untaxed, though %3")
               .arg(where, code,
                    customer.isEmpty() ? QStringLiteral("its customer has no code that is not")
                                       : QStringLiteral("its customer's code %1 is taxable too").arg(customer));
}

// The US rule, as the line was saved: a line kept at a code that is not taxable carries no tax,
// and a taxed one is taxed at the transaction's rate.
void usLineRule(const Record& rec, const Line& line, const QString& where, const QSet<QString>& untaxed, QStringList& out)
{
    const std::optional<double> rate = savedRate(line, u"LineTaxRate");
    if (!rate || membersOf(line))
        return;
    const QString code = line.text(u"LineTaxCodeName");
    if (*rate == 0) {
        untaxedLine(rec, code, where, untaxed, out);
        return;
    }
    if (untaxed.contains(foldKey(code)))
        out << QStringLiteral("%1: it is kept at %2, which is not taxable, but taxed at %3%")
                   .arg(where, code, QString::number(*rate, 'g', 12));
    else if (millionths(*rate) != millionths(rec.number(u"SalesTaxPercentage")))
        out << QStringLiteral("%1: it is taxed at %2%, not at its transaction's %3%")
                   .arg(where, QString::number(*rate, 'g', 12), QString::number(rec.number(u"SalesTaxPercentage"), 'g', 12));
}

QStringList lineRules(const Record& rec, bool us, const QString& name, const QSet<QString>& untaxed)
{
    QStringList out;
    const char16_t* codeMember = us ? u"SalesTaxCodeName" : u"TaxCodeName";
    for (const auto& [list, lines] : rec.lineLists())
        if (lines.shape().indexOf(u"LineTaxCodeName") >= 0 && lines.shape().indexOf(codeMember) >= 0)
            for (int i = 1; i <= lines.Count(); ++i) {
                const Line& line = *lines.Item(i);
                // A line that kept neither code nor rate has nothing to hold it to.
                if (!line.isSet(u"LineTaxCodeName") && !line.isSet(u"LineTaxRate"))
                    continue;
                const QString where = QStringLiteral("%1 %2 %3").arg(name, list).arg(i);
                recoded(line, codeMember, where, out);
                membersRecoded(line, where, out);
                if (us)
                    usLineRule(rec, line, where, untaxed, out);
            }
    return out;
}

struct Total {
    const char16_t* member;
    Money Totals::*worked;
};
const Total kTotals[] = {
    {u"SalesTaxTotal", &Totals::sales},
    {u"Tax1Total", &Totals::tax1},
    {u"Tax2Total", &Totals::tax2},
};

} // namespace

Parts ofAmount(Money amount, double wholePercent, double secondPercent, bool amountIncludesTax)
{
    const auto whole = millionths(wholePercent);
    const auto second = millionths(secondPercent);
    if (!whole || !second)
        return {Money::fromUnits(Money::OverflowUnits), Money::fromUnits(Money::OverflowUnits)};
    return {partOf(amount.units(), *whole - *second, amountIncludesTax, *whole),
            partOf(amount.units(), *second, amountIncludesTax, *whole)};
}

QStringList problems(const QString& country, const Record& rec, const QString& name, const QSet<QString>& untaxed)
{
    if (rec.shape().indexOf(u"IsTaxComputed") < 0)
        return {};
    const bool us = app::CompanyFacts::usCountry(country);
    QStringList out = lineRules(rec, us, name, untaxed);
    // A tax worked out whole has every total to work out again; one beside a given total names
    // those it worked out.
    const bool whole = rec.flag(u"IsTaxComputed");
    const QStringList beside = rec.shape().indexOf(u"TaxTotalsWorked") >= 0
                                 ? rec.text(u"TaxTotalsWorked").split(u' ', Qt::SkipEmptyParts)
                                 : QStringList();
    if (!whole && beside.isEmpty())
        return out;
    const Totals worked = us ? usTotals(rec) : lineTotals(rec, app::CompanyFacts::canadaCountry(country));
    QStringList stored, again;
    bool same = true;
    for (const Total& t : kTotals) {
        if (rec.shape().indexOf(t.member) < 0 || !(whole || beside.contains(QString::fromUtf16(t.member))))
            continue;
        const Money kept = rec.money(t.member);
        const QString label = QString::fromUtf16(t.member) + u' ';
        stored << label + kept.toString(2);
        again << label + (worked.*t.worked).toString(2);
        same = same && kept == worked.*t.worked;
    }
    if (!same)
        out << QStringLiteral("%1: its tax (%2) is not what its lines give at their rates (%3)")
                   .arg(name, stored.join(QStringLiteral(", ")), again.join(QStringLiteral(", ")));
    return out;
}

} // namespace hvn::objlib::BooksTax
