// The stock figures worked out again for `companyfile check`, on their own: each item's opening,
// then every stored line that names it (or its group) read from the lines' own text in date order,
// then in the order saved, costed by the rules the package keeps. Nothing here reads what the
// ledger worked out but to compare with it, and nothing calls the ledger's code.
#include "objlib/check/BooksStock.h"
#include "core/Decimal.h"
#include "objlib/check/BooksHome.h"
#include "objlib/records/GroupParts.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/TxnStore.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>

namespace hvn::objlib::BooksStock {

namespace {

using core::Money;

constexpr double kNone = 1e-6;

// How each kind's lines count: the sign of their quantity, and how they are valued.
enum class Priced { ByAmount, ByAverage, AsAdjusted };

struct KindRule {
    const char* kind;
    const char* lines;
    double sign;
    Priced priced;
};

const KindRule kRules[] = {
    {"Bill", "ItemLines", 1, Priced::ByAmount},
    {"Check", "ItemLines", 1, Priced::ByAmount},
    {"CreditCardCharge", "ItemLines", 1, Priced::ByAmount},
    {"ItemReceipt", "ItemLines", 1, Priced::ByAmount},
    {"VendorCredit", "ItemLines", -1, Priced::ByAmount},
    {"CreditCardCredit", "ItemLines", -1, Priced::ByAmount},
    {"Invoice", "ItemLines", -1, Priced::ByAverage},
    {"SalesReceipt", "ItemLines", -1, Priced::ByAverage},
    {"CreditMemo", "ItemLines", 1, Priced::ByAverage},
    {"InventoryAdjustment", "AdjustmentLines", 1, Priced::AsAdjusted},
};

const KindRule* ruleOf(const QString& kind, const QString& list)
{
    for (const KindRule& r : kRules)
        if (kind == QLatin1String(r.kind) && list == QLatin1String(r.lines))
            return &r;
    return nullptr;
}

struct Part {
    QString name;
    qint64 id = 0;
    qint64 type = 0;
    double purchaseCost = 0;
    std::map<QString, double> units; // folded unit name or abbreviation: how many base units
    std::vector<std::pair<QString, double>> members;
    QString taxCode;
};

struct Book {
    double quantity = 0;
    Money value;
    bool averageSeen = false;
    double average = 0;
};

struct Expected {
    QString where;
    qint64 item = 0;
    double quantity = 0;
    Money value;
    Book after;         // what the item holds once the line has moved it
    bool shown = false; // the line shows its own item's figures
    double shownQuantity = 0;
    Money shownValue;
};

bool isPart(qint64 type)
{
    return type == InventoryItem || type == AssemblyItem;
}

Money toCents(double v)
{
    return Money::fromDouble(v).rounded(2);
}

const Money kOverflow = Money::fromUnits(Money::OverflowUnits);

// `q` units at one unit's cost with `b` held: their share of its value, else at the last average
// seen, else at the purchase cost; at cents, on the decimals.
Money atCost(const Book& b, double q, double purchaseCost)
{
    if (std::abs(b.quantity) >= kNone)
        return core::Decimal::scaled(b.value, q, b.quantity).value_or(kOverflow);
    return core::Decimal::productAtCents(q, b.averageSeen ? b.average : purchaseCost).value_or(kOverflow);
}

Money averageValue(const Book& b, double dq, double purchaseCost)
{
    const double left = b.quantity + dq;
    if (b.quantity <= kNone)
        return atCost(b, dq, purchaseCost);
    if (std::abs(left) < kNone)
        return -b.value;
    if (left > 0)
        return atCost(b, dq, purchaseCost);
    return atCost(b, left, purchaseCost) - b.value;
}

Money boughtValue(const Book& b, double dq, Money amount)
{
    if (dq <= 0 || b.quantity >= -kNone)
        return amount;
    const double left = b.quantity + dq;
    if (left >= -kNone)
        return core::Decimal::scaled(amount, left, dq).value_or(kOverflow) - b.value;
    return atCost(b, left, 0) - b.value;
}

// The line's move of one item, and the book moved on by it.
std::pair<double, Money> book(Book& b, const KindRule& rule, const QJsonObject& line, double dq, Money amount,
                              double purchaseCost)
{
    double q = dq;
    Money v;
    bool valueSaid = false;
    if (rule.priced == Priced::ByAmount) {
        v = boughtValue(b, dq, amount);
    } else if (rule.priced == Priced::ByAverage) {
        v = averageValue(b, dq, purchaseCost);
    } else {
        q = line.contains(u"NewQuantity") ? line[u"NewQuantity"].toDouble() - b.quantity
                                          : line[u"QuantityDifference"].toDouble();
        if (line.contains(u"NewValue")) {
            v = toCents(line[u"NewValue"].toDouble()) - b.value;
            valueSaid = true;
        } else if (line.contains(u"ValueDifference") && !line[u"IsValueComputed"].toBool()) {
            v = Money::fromUnits(line[u"ValueDifference"].toInteger());
            valueSaid = true;
        } else {
            v = averageValue(b, q, purchaseCost);
        }
    }
    if (!valueSaid && std::abs(b.quantity + q) < kNone)
        v = -b.value;
    b.quantity += q;
    b.value += v;
    if (std::abs(b.quantity) < kNone) {
        b.quantity = 0;
    } else {
        b.averageSeen = true;
        b.average = b.value.toDouble() / b.quantity;
    }
    return {q, v};
}

QString averageText(bool seen, double average)
{
    return seen ? QString::number(average, 'g', 12) : QStringLiteral("none");
}

bool includesTax(const QJsonObject& header)
{
    return header[u"AmountIncludesVAT"].toBool() || header[u"IsTaxIncluded"].toBool();
}

// The cents nearest to n / d, half away from zero; d above 0.
Money nearestCents(__int128 n, __int128 d)
{
    const __int128 size = n < 0 ? -n : n;
    const __int128 q = (2 * size + d) / (2 * d);
    return Money::fromUnits(std::int64_t((n < 0 ? -q : q) * 100));
}

// An amount without the tax it includes (all of it at `rates.first` percent, a second part at
// `rates.second`), each part taken out to the cent; then at the rate to the home currency,
// rounded once. Rates in millionths of a percent, so 100% is 10^8 of them.
Money homeOf(Money amount, std::optional<std::pair<double, double>> rates, double rate)
{
    Money free = amount;
    if (rates) {
        const auto all = core::Decimal::microPercent(rates->first);
        const auto second = core::Decimal::microPercent(rates->second);
        const __int128 whole = __int128(100'000'000);
        if (!all || !second || whole + *all <= 0)
            return kOverflow;
        // Units are ten-thousandths: a cent is 100 of them.
        const __int128 units = amount.units();
        free = amount - nearestCents(units * (*all - *second), (whole + *all) * 100)
             - nearestCents(units * *second, (whole + *all) * 100);
    }
    return rate == 1.0 ? free : BooksHome::atRate(free, rate).value_or(kOverflow);
}

// What the file keeps of an item's holding: its quantity, value and last average cost.
struct Held {
    double quantity = 0;
    Money value;
    std::optional<double> average;

    // Empty when it is what the book holds, else the kept figures beside the book's.
    QString differsFrom(const Book& b) const
    {
        const bool sameAverage = average.has_value() == b.averageSeen
                              && (!average || std::abs(*average - b.average) <= 1e-9 * std::max(1.0, std::abs(b.average)));
        if (std::abs(quantity - b.quantity) <= kNone && value == b.value && sameAverage)
            return {};
        return QStringLiteral("%1 valued at %2 at an average cost of %3, but in date order it is %4 valued at %5 "
                              "at an average cost of %6")
            .arg(QString::number(quantity, 'g', 12), value.toString(2),
                 averageText(average.has_value(), average.value_or(0)), QString::number(b.quantity, 'g', 12),
                 b.value.toString(2), averageText(b.averageSeen, b.average));
    }
};

Held heldAt(Stmt& s, int col)
{
    Held h{s.real(col), Money::fromUnits(s.integer(col + 1)), std::nullopt};
    if (!s.isNull(col + 2))
        h.average = s.real(col + 2);
    return h;
}

class StockCheck {
public:
    explicit StockCheck(Db& db) : m_db(db) {}

    QStringList run()
    {
        readItems();
        readOpenings();
        walkLines();
        compareMoves();
        compareItems();
        return m_out;
    }

private:
    void readItems()
    {
        const ListKindDef& sets = *listKind(u"UnitOfMeasureSet");
        std::map<QString, std::map<QString, double>> setUnits;
        for (const ListRow& row : ListStore::query(m_db, sets.kind, ListFilter{})) {
            const RecordPtr set = ListStore::load(sets, row);
            auto& units = setUnits[foldKey(set->FullName())];
            units[foldKey(set->text(u"BaseUnitName"))] = 1;
            units[foldKey(set->text(u"BaseUnitAbbreviation"))] = 1;
            const LineList& related = set->RelatedUnits();
            for (int i = 1; i <= related.Count(); ++i) {
                units[foldKey(related.Item(i)->text(u"Name"))] = related.Item(i)->number(u"ConversionRatio");
                units[foldKey(related.Item(i)->text(u"Abbreviation"))] = related.Item(i)->number(u"ConversionRatio");
            }
        }
        const ListKindDef& items = *listKind(u"Item");
        for (const qint64 type : {qint64(InventoryItem), qint64(AssemblyItem), qint64(GroupItem)}) {
            ListFilter f;
            f.typeCode = type;
            for (const ListRow& row : ListStore::query(m_db, items.kind, f)) {
                const RecordPtr r = ListStore::load(items, row);
                Part p{row.fullName,
                       row.id,
                       type,
                       r->number(u"PurchaseCost"),
                       setUnits[foldKey(r->text(u"UnitOfMeasureSetName"))],
                       {},
                       r->text(u"TaxCodeName")};
                for (const GroupParts::Member& m : GroupParts::membersOf(*r))
                    p.members.emplace_back(foldKey(m.item), m.per);
                m_byName[foldKey(row.fullName)] = p;
            }
        }
        const ListKindDef& codes = *listKind(u"TaxCode");
        for (const ListRow& row : ListStore::query(m_db, codes.kind, ListFilter{})) {
            const RecordPtr code = ListStore::load(codes, row);
            if (code->flag(u"IsTaxable"))
                m_rates[foldKey(row.fullName)] = {code->number(u"TaxRate"), code->number(u"Tax2Rate")};
        }
    }

    void readOpenings()
    {
        for (const auto& [fold, p] : m_byName)
            if (isPart(p.type))
                m_books[p.id];
        if (StmtUse s = m_db.prepare("SELECT item, opening_quantity, opening_value FROM stock")) {
            while (s->step())
                if (const auto it = m_books.find(s->integer(0)); it != m_books.end()) {
                    it->second.quantity = s->real(1);
                    it->second.value = Money::fromUnits(s->integer(2));
                    if (std::abs(it->second.quantity) >= kNone) {
                        it->second.averageSeen = true;
                        it->second.average = it->second.value.toDouble() / it->second.quantity;
                    }
                }
        }
    }

    // A purchase line's amount without the tax it includes, for a line of a file that kept no
    // stock value on it: less its tax at the rates it kept, or, when the tax was given, at its
    // code's (its own, else its item's); at the transaction's rate.
    Money unkeptValue(const QJsonObject& header, const QJsonObject& line, const Part& item) const
    {
        const Money amount = Money::fromUnits(line[u"Amount"].toInteger());
        const double rate = header.contains(u"ExchangeRate") ? header[u"ExchangeRate"].toDouble() : 1.0;
        if (!header[u"AmountIncludesVAT"].toBool() && !header[u"IsTaxIncluded"].toBool())
            return homeOf(amount, std::nullopt, rate);
        std::pair<double, double> rates;
        if (line.contains(u"LineTaxRate")) {
            rates = {line[u"LineTaxRate"].toDouble(), line[u"LineTax2Rate"].toDouble()};
        } else if (!header[u"IsTaxComputed"].toBool()) {
            const QString own = line[u"TaxCodeName"].toString();
            const auto code = m_rates.find(foldKey(own.trimmed().isEmpty() ? item.taxCode : own));
            if (code == m_rates.end())
                return homeOf(amount, std::nullopt, rate);
            rates = code->second;
        }
        return homeOf(amount, rates, rate);
    }

    // A purchase line's stock value as the line kept what it was worked from: its amount less the
    // tax it includes at the rates kept, at the rate kept. A value kept beside them that is not
    // what they give is named.
    Money keptValue(const QJsonObject& header, const QJsonObject& line, const QString& where)
    {
        const Money amount = Money::fromUnits(line[u"Amount"].toInteger());
        std::optional<std::pair<double, double>> rates;
        if (line.contains(u"StockTaxRate") && includesTax(header))
            rates = std::pair(line[u"StockTaxRate"].toDouble(), line[u"StockTax2Rate"].toDouble());
        const double rate = line[u"StockRate"].toDouble(1.0);
        const Money value = homeOf(amount, rates, rate);
        const Money kept = Money::fromUnits(line[u"StockValue"].toInteger());
        if (kept != value)
            m_out << QStringLiteral("%1 keeps a stock value of %2, but its amount %3 less the tax it includes at the "
                                    "rate %4 is %5")
                         .arg(where, kept.toString(2), amount.toString(2), QString::number(rate, 'g', 12),
                              value.toString(2));
        if (header.contains(u"ExchangeRate") && header[u"ExchangeRate"].toDouble() != rate)
            m_out << QStringLiteral("%1 keeps the rate %2 for its stock value, but its transaction's rate is %3")
                         .arg(where, QString::number(rate, 'g', 12),
                              QString::number(header[u"ExchangeRate"].toDouble(), 'g', 12));
        return value;
    }

    void walkLines()
    {
        StmtUse s = m_db.prepare("SELECT t.id, t.kind, t.data, l.id, l.list, l.seq, l.data FROM txn t "
                                 "JOIN txn_line l ON l.txn = t.id ORDER BY t.txn_date, t.id, l.id");
        if (!s)
            return;
        while (s->step()) {
            const KindRule* rule = ruleOf(s->text(1), s->text(4));
            if (!rule)
                continue;
            const QJsonObject line = QJsonDocument::fromJson(s->utf8(6)).object();
            const auto item = m_byName.find(foldKey(line[u"ItemName"].toString()));
            if (item == m_byName.end())
                continue;
            const QJsonObject header = QJsonDocument::fromJson(s->utf8(2)).object()[u"m"].toObject();
            const TxnKindDef& def = *txnKind(s->text(1));
            const QString ref = header[def.refMember].toString();
            const QString where = QStringLiteral("%1 \"%2\" line %3")
                                      .arg(def.display, ref.isEmpty() ? TxnStore::txnId(s->integer(0)) : ref)
                                      .arg(s->integer(5));
            onLine(*rule, header, line, item->second, s->integer(3), where);
        }
    }

    // How many base units one of the line's unit is: the ratio the save kept with the unit, else
    // (a line of an earlier form) the item's set as it is now. Nothing for a unit found in neither,
    // which is named: its move cannot be worked out.
    std::optional<double> ratioOf(const QJsonObject& line, const Part& item, const QString& where)
    {
        const QString unit = line[u"UnitOfMeasure"].toString().trimmed();
        if (line.contains(u"StockUnitRatio")) {
            const QString kept = line[u"StockUnit"].toString();
            if (foldKey(kept) == foldKey(unit))
                return line[u"StockUnitRatio"].toDouble();
            m_out << QStringLiteral("%1: its unit \"%2\" is not the \"%3\" it moved stock in").arg(where, unit, kept);
            return std::nullopt;
        }
        if (unit.isEmpty())
            return 1.0;
        if (const auto ratio = item.units.find(foldKey(unit)); ratio != item.units.end())
            return ratio->second;
        m_out << QStringLiteral("%1: its unit \"%2\" is in no unit set of the item \"%3\", so what it moved cannot "
                                "be worked out")
                     .arg(where, unit, item.name);
        return std::nullopt;
    }

    void onLine(const KindRule& rule, const QJsonObject& header, const QJsonObject& line, const Part& item, qint64 lineId,
                const QString& where)
    {
        const double count = line.contains(u"Quantity") ? line[u"Quantity"].toDouble() : 1.0;
        if (item.type == GroupItem) {
            if (rule.priced != Priced::AsAdjusted)
                onGroup(rule, header, line, item, count, lineId, where);
            return;
        }
        if (m_unread.count(item.id))
            return;
        const std::optional<double> ratio = rule.priced == Priced::AsAdjusted ? 1.0 : ratioOf(line, item, where);
        if (!ratio) {
            // Its figures from here on hang on a quantity no one knows: they are not compared.
            m_unread.insert(item.id);
            return;
        }
        const double dq = rule.sign * count * *ratio;
        Money free;
        if (rule.priced == Priced::ByAmount)
            free = line.contains(u"StockValue") ? keptValue(header, line, where) : unkeptValue(header, line, item);
        const Money amount = rule.sign < 0 ? -free : free;
        const auto [q, v] = book(m_books[item.id], rule, line, dq, amount, item.purchaseCost);
        const bool shown = line.contains(u"QuantityDifference") && line.contains(u"ValueDifference");
        m_expected[{lineId, 0}] = {where,
                                   item.id,
                                   q,
                                   v,
                                   m_books[item.id],
                                   shown,
                                   line[u"QuantityDifference"].toDouble(),
                                   Money::fromUnits(line[u"ValueDifference"].toInteger())};
    }

    // The parts the save kept of a group line; for a line of a file that kept none, the members as
    // the group lists them now, at their costs.
    GroupParts::Parts partsOf(const QJsonObject& line, const Part& group, const QString& where)
    {
        if (std::optional<GroupParts::Parts> kept = GroupParts::parse(line[QStringView(GroupParts::kMember)].toString())) {
            Money sum;
            for (const GroupParts::Part& p : kept->parts)
                sum += p.amount;
            const Money amount = Money::fromUnits(line[u"Amount"].toInteger());
            if (kept->members && sum != amount)
                m_out << QStringLiteral("%1 is priced as its members at %2, but its amount is %3")
                             .arg(where, sum.toString(2), amount.toString(2));
            return *kept;
        }
        GroupParts::Parts now;
        for (const auto& [fold, per] : group.members) {
            const auto member = m_byName.find(fold);
            now.parts.push_back(
                {fold, per, member == m_byName.end() ? 0 : member->second.purchaseCost, {}, {}, 0, 0, std::nullopt});
        }
        return now;
    }

    // A group line moves its inventory members, as the parts the save kept: priced as its members
    // (by their own prices, or its own spread over them), each at its amount less its own tax at
    // home; a line of an earlier form with a price of its own, each at its cost kept.
    void onGroup(const KindRule& rule, const QJsonObject& header, const QJsonObject& line, const Part& group, double count,
                 qint64 lineId, const QString& where)
    {
        const GroupParts::Parts parts = partsOf(line, group, where);
        const double rate = header.contains(u"ExchangeRate") ? header[u"ExchangeRate"].toDouble() : 1.0;
        for (std::size_t k = 0; k < parts.parts.size(); ++k) {
            const GroupParts::Part& m = parts.parts[k];
            const auto member = m_byName.find(foldKey(m.item));
            if (member == m_byName.end() || !isPart(member->second.type) || m_unread.count(member->second.id))
                continue;
            const double dq = rule.sign * count * m.per;
            Money value;
            if (rule.priced == Priced::ByAmount) {
                value = parts.members
                          ? homeOf(m.amount,
                                   includesTax(header) && !m.code.isEmpty() ? std::optional(std::pair(m.rate, m.rate2))
                                                                            : std::nullopt,
                                   rate > 0 ? rate : 1.0)
                          : core::Decimal::productAtCents(std::abs(dq), m.price).value_or(kOverflow);
                if (m.value && *m.value != value)
                    m_out << QStringLiteral("%1 keeps a stock value of %2 for its member \"%3\", but the member's part "
                                            "gives %4")
                                 .arg(where, m.value->toString(2), member->second.name, value.toString(2));
            }
            const Money amount = rule.sign < 0 ? -value : value;
            const auto [q, v] = book(m_books[member->second.id], rule, line, dq, amount, member->second.purchaseCost);
            m_expected[{lineId, int(k) + 1}] = {where, member->second.id, q, v, m_books[member->second.id], false, 0, {}};
        }
    }

    QString nameOf(qint64 item) const
    {
        for (const auto& [fold, p] : m_byName)
            if (p.id == item)
                return p.name;
        return ListStore::listId(item);
    }

    static QString qty(double q) { return QString::number(q, 'g', 12); }

    void compareMoves()
    {
        struct Kept {
            qint64 item;
            double quantity;
            Money value;
            Held after;
        };
        std::map<std::pair<qint64, int>, Kept> kept;
        if (StmtUse s = m_db.prepare(
                "SELECT line, part, item, quantity, value, on_hand, on_hand_value, average FROM stock_move")) {
            while (s->step())
                kept[{s->integer(0), int(s->integer(1))}] = {s->integer(2), s->real(3), Money::fromUnits(s->integer(4)),
                                                             heldAt(*s, 5)};
        }
        for (const auto& [key, e] : m_expected) {
            const QString name = nameOf(e.item);
            const auto found = kept.find(key);
            if (found == kept.end()) {
                m_out << (key.second == 0
                              ? QStringLiteral("%1: the item \"%2\" is an inventory item, but the line moved nothing")
                                    .arg(e.where, name)
                              : QStringLiteral("%1: the group line moved nothing of its member \"%2\"").arg(e.where, name));
                continue;
            }
            const auto& [item, q, v, after] = found->second;
            if (item != e.item)
                m_out << QStringLiteral("%1: its move is kept for %2, not for the item \"%3\"")
                             .arg(e.where, nameOf(item), name);
            else if (std::abs(q - e.quantity) > kNone || v != e.value)
                m_out << QStringLiteral("%1 moved %2 of the item \"%3\" valued at %4, but in date order it moves %5 "
                                        "valued at %6")
                             .arg(e.where, qty(q), name, v.toString(2), qty(e.quantity), e.value.toString(2));
            else if (key.second == 0
                     && (!e.shown || std::abs(e.shownQuantity - e.quantity) > kNone || e.shownValue != e.value))
                m_out << QStringLiteral("%1 shows it moved %2 of the item \"%3\" valued at %4, but it moved %5 valued at %6")
                             .arg(e.where, qty(e.shownQuantity), name, e.shownValue.toString(2), qty(e.quantity),
                                  e.value.toString(2));
            else if (const QString differs = after.differsFrom(e.after); !differs.isEmpty())
                m_out << QStringLiteral("%1: what the item \"%2\" holds after it is kept as %3").arg(e.where, name, differs);
            kept.erase(found);
        }
        for (const auto& [key, k] : kept)
            if (!m_unread.count(k.item))
                m_out << QStringLiteral("Line TL%1: a move of the item \"%2\" is kept, but the line moves none of it")
                             .arg(key.first)
                             .arg(nameOf(k.item));
    }

    void compareItems()
    {
        std::map<qint64, Held> held;
        if (StmtUse s = m_db.prepare("SELECT item, quantity, value, average FROM stock")) {
            while (s->step())
                held[s->integer(0)] = heldAt(*s, 1);
        }
        for (const auto& [id, b] : m_books) {
            if (m_unread.count(id))
                continue;
            const auto h = held.find(id);
            if (h == held.end()) {
                m_out << QStringLiteral("Item \"%1\": no quantity on hand is kept for it").arg(nameOf(id));
                continue;
            }
            if (std::abs(h->second.quantity - b.quantity) > kNone || h->second.value != b.value)
                m_out << QStringLiteral("Item \"%1\": %2 on hand valued at %3, but its opening and its transactions "
                                        "come to %4 valued at %5")
                             .arg(nameOf(id), qty(h->second.quantity), h->second.value.toString(2), qty(b.quantity),
                                  b.value.toString(2));
            // The next sale with nothing on hand is costed at it.
            else if (const QString differs = h->second.differsFrom(b); !differs.isEmpty())
                m_out << QStringLiteral("Item \"%1\": kept as %2").arg(nameOf(id), differs);
        }
    }

    Db& m_db;
    std::map<QString, Part> m_byName;
    std::map<QString, std::pair<double, double>> m_rates; // a taxable code's whole rate and its second part
    std::map<qint64, Book> m_books;
    std::map<std::pair<qint64, int>, Expected> m_expected;
    std::set<qint64> m_unread; // items a line moved by a unit no one knows
    QStringList m_out;
};

} // namespace

QStringList problems(Db& db)
{
    return StockCheck(db).run();
}

} // namespace hvn::objlib::BooksStock
