#include "objlib/TxnRules.h"
#include "core/Decimal.h"
#include "objlib/CompanyFile.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/records/GroupParts.h"
#include "objlib/tax/Tax.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "objlib/store/LineItems.h"
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <vector>

namespace hvn::objlib::TxnRules {

namespace Decimal = core::Decimal;

namespace {

struct JournalSides {
    core::Money debit, credit;
};

// Overflowed sums stay overflowed (core::Money), so a side beyond the money range is never taken
// for a balanced one.
JournalSides journalSides(const Record& rec)
{
    JournalSides t;
    for (const auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            (list.Item(i)->flag(u"IsDebit") ? t.debit : t.credit) += list.Item(i)->money(u"Amount");
    return t;
}

QString nextKey(const Record& rec)
{
    return QStringLiteral("NextRef.") + rec.kind();
}

const Record* peekItem(Db& db, const QString& itemName)
{
    static const ListKindDef* const items = listKind(u"Item");
    return ListStore::peekRecord(db, *items, foldKey(itemName));
}

// A missing rate comes from the item: its sales price on sales, its cost on purchases. An item
// for sales or purchases alone has one price, kept as its sales price.
std::optional<double> defaultRate(const Record* item, const QString& priceMember)
{
    if (!item)
        return std::nullopt;
    if (priceMember == u"PurchaseCost" && (item->flag(u"IsSalesAndPurchase") || item->number(u"PurchaseCost") != 0))
        return item->number(u"PurchaseCost");
    return item->number(u"SalesPrice");
}

const QString kRangeText = QStringLiteral("The %1 is outside the money range (at most 99,999,999,999,999.99 either way)");

// The members of a group with a price or cost of `priceMember`, each with how many of it one group
// holds: what a group line is priced, and spread, over.
struct PricedMember {
    QString item; // its full name
    double rate;
    double per;
};

std::vector<PricedMember> pricedMembers(Db& db, const Record& group, const QString& priceMember)
{
    std::vector<PricedMember> out;
    for (const GroupParts::Member& m : GroupParts::membersOf(group)) {
        const Record* item = peekItem(db, m.item);
        if (const std::optional<double> rate = defaultRate(item, priceMember))
            out.push_back({item->FullName(), *rate, m.per});
    }
    return out;
}

// A group stands for its members: each at its own price or cost for the line's quantity of it,
// rounded as a line of its own; nothing when the sum leaves the money range. The members are
// kept on the line, for its tax and its stock.
std::optional<core::Money> groupAmount(Db& db, Line& line, const Record& group, const QString& priceMember)
{
    // Whether the tax was worked out stays with the line for the tax work-out to read.
    const std::optional<GroupParts::Parts> before = GroupParts::read(line);
    GroupParts::Parts parts{true, before && before->worked, lineQuantity(line), {}};
    std::optional<core::Money> sum = core::Money();
    for (const PricedMember& m : pricedMembers(db, group, priceMember)) {
        const std::optional<core::Money> amount = Decimal::productAtCents(parts.quantity * m.per, m.rate);
        sum = amount ? core::Money::checkedSum(*sum, *amount) : std::nullopt;
        if (!sum)
            break;
        parts.parts.push_back({m.item, m.per, m.rate, *amount, {}, 0, 0, std::nullopt});
    }
    if (sum)
        GroupParts::write(line, parts);
    return sum;
}

// The cents of `amount` shared in proportion to the weights, each share rounded down and the
// cents left given to the largest remainders (the first of equal ones), so the shares add up to
// the amount exactly. Weights summing to 0 share nothing.
std::optional<std::vector<__int128>> shares(qint64 amount, std::vector<__int128> weights)
{
    __int128 whole = 0;
    for (const __int128 w : weights)
        whole += w;
    if (whole == 0)
        return std::nullopt;
    if (whole < 0) {
        whole = -whole;
        for (__int128& w : weights)
            w = -w;
    }
    std::vector<__int128> out(weights.size());
    std::vector<std::pair<__int128, std::size_t>> left(weights.size());
    __int128 given = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const __int128 n = __int128(amount) * weights[i];
        __int128 q = n / whole;
        if (n % whole != 0 && n < 0)
            --q; // floor, not toward zero
        out[i] = q;
        given += q;
        left[i] = {n - q * whole, i};
    }
    std::stable_sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (__int128 k = 0; k < __int128(amount) - given; ++k)
        ++out[left[std::size_t(k)].second];
    return out;
}

// Why a group line's amount cannot be spread over its members: none of them adds to the group,
// or the line is below what its members that take from it come to. Figures in the line's terms.
QString spreadRefusal(const QString& group, core::Money line, core::Money members, bool anyAdds)
{
    if (!anyAdds)
        return QStringLiteral("the group \"%1\" is at %2 but its members come to %3, and none of them has an "
                              "amount above zero to take the difference")
            .arg(group, line.toString(2), members.toString(2));
    return QStringLiteral("the group \"%1\" is at %2, below what its members of negative amount come to (%3), "
                          "so its other members would turn negative")
        .arg(group, line.toString(2), members.toString(2));
}

core::Money ofCents(__int128 cents)
{
    return core::Money::fromUnits(std::int64_t(cents) * 100);
}

// A group line with a price, cost or amount of its own: each member at its own price (cost) for
// the line's quantity, and the difference between the line's amount and their sum shared by the
// members that add to the group in proportion to what they come to (to one group of each when the
// quantity is 0), to the cent; a member of negative or no amount (a discount) keeps its own. All
// of it in the line's direction, so a negative quantity is the mirror of a positive one. Kept as
// the members of a line priced by them are, for its tax and its stock. One a save spread already
// keeps its parts as long as its quantity and amount are theirs. False when a member's figure
// leaves the money range, or with `refusal` set when the members cannot take the line's amount.
bool spreadOverMembers(Db& db, Line& line, const Record& group, const QString& priceMember, QString& refusal)
{
    const std::optional<GroupParts::Parts> kept = GroupParts::read(line);
    if (kept && kept->members) {
        core::Money sum;
        for (const GroupParts::Part& p : kept->parts)
            sum += p.amount;
        if (kept->quantity == lineQuantity(line) && sum == line.money(u"Amount"))
            return true;
    }
    line.put(GroupParts::kMember, Value());
    if (priceMember.isEmpty())
        return true;
    GroupParts::Parts parts{true, kept && kept->worked, lineQuantity(line), {}};
    const int sign = parts.quantity < 0 ? -1 : 1;
    std::vector<__int128> own, byOwn, byOne;
    __int128 sum = 0, taking = 0;
    for (const PricedMember& m : pricedMembers(db, group, priceMember)) {
        const std::optional<core::Money> at = Decimal::productAtCents(parts.quantity * m.per, m.rate);
        const std::optional<core::Money> one = Decimal::productAtCents(m.per, m.rate);
        if (!at || !one)
            return false;
        const bool adds = one->units() > 0;
        own.push_back(sign * __int128(at->units() / 100));
        byOwn.push_back(adds ? own.back() : 0);
        byOne.push_back(adds ? __int128(one->units() / 100) : 0);
        sum += own.back();
        taking += adds ? 0 : own.back();
        parts.parts.push_back({m.item, m.per, m.rate, {}, {}, 0, 0, std::nullopt});
    }
    if (parts.parts.empty())
        return true; // no member to spread it over: the line stands alone
    const __int128 cents = sign * __int128(line.money(u"Amount").units() / 100);
    std::optional<std::vector<__int128>> split = std::vector<__int128>(own.size(), 0);
    if (cents != sum) {
        split = shares(std::int64_t(cents - sum), byOwn);
        if (!split)
            split = shares(std::int64_t(cents - sum), byOne);
        if (!split) {
            refusal = spreadRefusal(group.FullName(), ofCents(sign * cents), ofCents(sign * sum), false);
            return false;
        }
        if (cents < taking) {
            refusal = spreadRefusal(group.FullName(), ofCents(sign * cents), ofCents(sign * taking), true);
            return false;
        }
    }
    for (std::size_t k = 0; k < parts.parts.size(); ++k) {
        const __int128 share = sign * (own[k] + (*split)[k]);
        if (share > core::Money::MaxUnits / 100 || share < -core::Money::MaxUnits / 100)
            return false;
        parts.parts[k].amount = ofCents(share);
    }
    GroupParts::write(line, parts);
    return true;
}

// False when the line's amount, given or computed, leaves the money range. A line of a sales-tax
// item without rate or amount is left for the tax work-out when `taxWaits`.
bool computeOwn(MemberSet& line, Db& db, LineItems& items, const QString& priceMember, bool taxWaits);

// As computeOwn; false with `refusal` set, too, when a group line's members cannot take its amount.
bool computeLine(MemberSet& line, Db& db, LineItems& items, const QString& priceMember, bool taxWaits, QString& refusal)
{
    if (line.shape().indexOf(GroupParts::kMember) < 0)
        return computeOwn(line, db, items, priceMember, taxWaits);
    const Record* item = line.text(u"ItemName").isEmpty() ? nullptr : items.of(line);
    if (!item || item->ItemType() != GroupItem) {
        line.put(GroupParts::kMember, Value());
        return computeOwn(line, db, items, priceMember, taxWaits);
    }
    const bool priced = line.isSet(u"Amount") || line.isSet(u"Rate");
    if (!computeOwn(line, db, items, priceMember, taxWaits))
        return false;
    return !priced || spreadOverMembers(db, static_cast<Line&>(line), *item, priceMember, refusal);
}

bool computeOwn(MemberSet& line, Db& db, LineItems& items, const QString& priceMember, bool taxWaits)
{
    if (line.shape().indexOf(u"Rate") < 0 || line.isSet(u"Amount")) {
        if (!line.isSet(u"Amount"))
            return true;
        const core::Money amount = line.money(u"Amount");
        if (!amount.inRange())
            return false;
        line.put(u"Amount", amount.rounded(2));
        if (line.isSet(u"Quantity") && !line.isSet(u"Rate") && line.number(u"Quantity") != 0
            && line.shape().indexOf(u"Rate") >= 0)
            line.put(u"Rate", amount.toDouble() / line.number(u"Quantity"));
        return true;
    }
    if (!line.isSet(u"Rate") && !priceMember.isEmpty() && !line.text(u"ItemName").isEmpty()) {
        const Record* item = items.of(line);
        if (item && item->ItemType() == GroupItem) {
            const std::optional<core::Money> amount = groupAmount(db, static_cast<Line&>(line), *item, priceMember);
            if (amount)
                line.put(u"Amount", *amount);
            return amount.has_value();
        }
        if (taxWaits && Tax::isTaxItem(item))
            return true;
        if (const auto price = defaultRate(item, priceMember))
            line.put(u"Rate", *price);
    }
    if (!line.isSet(u"Rate"))
        return true;
    // Worked on the decimal figures and rounded to cents once: 1 x 1.005 is 1.01.
    const std::optional<core::Money> amount = Decimal::productAtCents(lineQuantity(line), line.number(u"Rate"));
    if (!amount)
        return false;
    line.put(u"Amount", *amount);
    return true;
}

} // namespace

std::optional<LineItemInfo> itemInfo(Db& db, const QString& itemName)
{
    const Record* item = peekItem(db, itemName);
    if (!item)
        return std::nullopt;
    LineItemInfo info;
    info.FullName = item->FullName();
    info.ItemType = item->integer(u"ItemType");
    info.SalesPrice = item->number(u"SalesPrice");
    info.PurchaseCost = item->number(u"PurchaseCost");
    info.IsSalesAndPurchase = item->flag(u"IsSalesAndPurchase");
    return info;
}

QString computeLines(Record& rec, Db& db, LineItems& items)
{
    const TxnKindDef& def = *rec.txnDef();
    QString refusal;
    if (def.amountInHeader && !computeLine(rec, db, items, def.priceMember, false, refusal))
        return kRangeText.arg(QStringLiteral("amount"));
    for (auto& [name, list] : rec.lineLists())
        for (int i = 1; i <= list.Count(); ++i)
            if (!computeLine(*list.Item(i), db, items, def.priceMember, true, refusal))
                return refusal.isEmpty() ? kRangeText.arg(QStringLiteral("amount of %1 %2").arg(name).arg(i))
                                         : QStringLiteral("%1 %2: %3").arg(name).arg(i).arg(refusal);
    return {};
}

QString computeTotals(Record& rec)
{
    const TxnKindDef& def = *rec.txnDef();
    std::optional<core::Money> subtotal = core::Money();
    if (def.amountInHeader)
        subtotal = rec.money(u"Amount");
    for (const auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(u"IsDebit") < 0)
            for (int i = 1; i <= list.Count() && subtotal; ++i)
                subtotal = core::Money::checkedSum(*subtotal, list.Item(i)->money(u"Amount"));
    if (!subtotal)
        return kRangeText.arg(QStringLiteral("subtotal"));
    if (def.journalBalance) {
        if (QString range = journalRange(rec); !range.isEmpty())
            return range;
        subtotal = journalSides(rec).debit;
    }
    for (const char16_t* tax : {u"SalesTaxTotal", u"Tax1Total", u"Tax2Total"})
        if (rec.isSet(tax))
            rec.put(tax, rec.money(tax).rounded(2));
    if (!def.totalGiven) {
        // Lines whose amounts include the tax already hold it: their sum is the total.
        const bool taxIncluded = rec.flag(u"AmountIncludesVAT") || rec.flag(u"IsTaxIncluded");
        std::optional<core::Money> sum = subtotal;
        for (const char16_t* tax : {u"SalesTaxTotal", u"Tax1Total", u"Tax2Total"})
            if (sum && !taxIncluded)
                sum = core::Money::checkedSum(*sum, rec.money(tax));
        if (!sum)
            return kRangeText.arg(QStringLiteral("total"));
        rec.put(u"TotalAmount", *sum);
    }
    rec.put(u"Subtotal", *subtotal);
    const core::Money total = rec.money(u"TotalAmount");
    if (!total.inRange())
        return kRangeText.arg(QStringLiteral("total"));
    if (const LineList* applied = rec.findLines(QStringLiteral("AppliedTo"));
        applied && rec.shape().indexOf(u"UnusedPayment") >= 0) {
        core::Money used;
        for (int i = 1; i <= applied->Count(); ++i)
            used += applied->Item(i)->money(u"PaymentAmount");
        const core::Money unused = total - used;
        if (!unused.inRange())
            return kRangeText.arg(QStringLiteral("unused payment"));
        rec.put(u"UnusedPayment", unused);
    }
    const QString& balance = def.balanceMember;
    if (!balance.isEmpty()) {
        const std::optional<core::Money> open = core::Money::checkedSum(total, -rec.money(u"AppliedAmount"));
        if (!open)
            return kRangeText.arg(QStringLiteral("open balance"));
        rec.put(balance, *open);
        if (rec.shape().indexOf(u"IsPaid") >= 0)
            rec.put(u"IsPaid", *open == core::Money());
    }
    return {};
}

QString journalRange(const Record& rec)
{
    const JournalSides sides = journalSides(rec);
    return sides.debit.inRange() && sides.credit.inRange() ? QString() : kRangeText.arg(QStringLiteral("total"));
}

bool balanced(const Record& rec)
{
    const JournalSides sides = journalSides(rec);
    return sides.debit.inRange() && sides.debit == sides.credit;
}

bool isOpen(const Record& rec)
{
    const QString& balance = rec.txnDef()->balanceMember;
    return balance.isEmpty() || rec.money(balance) > core::Money();
}

void defaultDate(Record& rec)
{
    if (!rec.isSet(u"TxnDate"))
        rec.put(u"TxnDate", QDate::currentDate());
}

void defaultDueDate(Record& rec, Db& db)
{
    if (rec.shape().indexOf(u"DueDate") < 0 || rec.isSet(u"DueDate") || rec.text(u"TermsName").isEmpty())
        return;
    static const ListKindDef* const terms = listKind(u"Terms");
    const Record* t = ListStore::peekRecord(db, *terms, foldKey(rec.text(u"TermsName")));
    // Date-driven terms name a day of a month rather than a number of days.
    if (!t || (t->isSet(u"TermsKind") && t->integer(u"TermsKind") != 1))
        return;
    rec.put(u"DueDate", rec.date(u"TxnDate").addDays(t->integer(u"StdDueDays")));
}

namespace {

// The transactions a payment applies to, with the amounts, in a stable order.
QStringList applications(const Record& rec)
{
    QStringList out;
    if (const LineList* applied = rec.findLines(QStringLiteral("AppliedTo")))
        for (int i = 1; i <= applied->Count(); ++i)
            out << applied->Item(i)->text(u"TxnID") + u'=' + applied->Item(i)->money(u"PaymentAmount").toString(2);
    out.sort();
    return out;
}

// A transaction without a reference is the same as one on file when party, date, total and
// applications agree.
bool sameWithoutRef(const Record& rec, const Record& stored)
{
    return stored.text(rec.txnDef()->refMember).trimmed().isEmpty() && stored.date(u"TxnDate") == rec.date(u"TxnDate")
        && stored.money(u"TotalAmount") == rec.money(u"TotalAmount") && applications(stored) == applications(rec);
}

} // namespace

const QString& keyAccountMember(const TxnKindDef& def)
{
    struct KeyAccount {
        QString kind;
        QString member;
    };
    static const KeyAccount kKeyAccounts[] = {
        {QStringLiteral("Check"), QStringLiteral("BankAccountName")},
        {QStringLiteral("CreditCardCharge"), QStringLiteral("CreditCardAccountName")},
        {QStringLiteral("CreditCardCredit"), QStringLiteral("CreditCardAccountName")},
    };
    static const QString none;
    for (const KeyAccount& k : kKeyAccounts)
        if (def.kind == k.kind)
            return k.member;
    return none;
}

bool sameKeyAccount(const TxnKindDef& def, const Record& rec, const Record& stored)
{
    const QString& member = keyAccountMember(def);
    const QString account = rec.text(member);
    return member.isEmpty() || account.isEmpty() || foldKey(stored.text(member)) == foldKey(account);
}

bool refIsNew(const Record& rec, Db& db, bool samePartyOnly, const QSet<QString>& besides)
{
    const TxnKindDef& def = *rec.txnDef();
    const QString ref = rec.text(def.refMember);
    const QString party = foldKey(rec.text(def.entityMember));
    const bool byContent = ref.trimmed().isEmpty();
    // Only payments are told apart without their reference.
    if (byContent && !rec.findLines(QStringLiteral("AppliedTo")))
        return true;
    const std::vector<qint64> ids = byContent ? TxnStore::queryByEntity(db, def.kind, party)
                                              : TxnStore::query(db, def.kind, ref, ref);
    for (const qint64 id : ids) {
        if (id == rec.rowId || besides.contains(TxnStore::txnId(id)))
            continue;
        const std::shared_ptr<const Record> stored = TxnStore::peek(db, def, id);
        if (!stored)
            continue;
        if (!sameKeyAccount(def, rec, *stored))
            continue;
        if (byContent ? sameWithoutRef(rec, *stored) : (!samePartyOnly || foldKey(stored->text(def.entityMember)) == party))
            return false;
    }
    return true;
}

// The number auto-assign gives is always the transaction's own RefNumber. A payment is found by
// the customer's check number instead, which stays as the file gave it, so reruns still find it.
bool assignRef(Record& rec, CompanyFile& cf, bool autoAssign)
{
    if (!rec.txnDef()->autoNumber || rec.isSet(u"RefNumber") || !autoAssign)
        return true;
    qint64 next = cf.meta(nextKey(rec)).toLongLong();
    if (next < 1)
        next = 1;
    if (rec.txnDef()->refMember == u"RefNumber")
        while (TxnStore::refExists(cf.db(), rec.kind(), QString::number(next)))
            ++next;
    rec.put(u"RefNumber", QString::number(next));
    return true;
}

bool noteRef(const Record& rec, CompanyFile& cf)
{
    if (!rec.txnDef()->autoNumber)
        return true;
    bool numeric = false;
    const qint64 n = rec.text(u"RefNumber").toLongLong(&numeric);
    if (!numeric || n < 1)
        return true;
    const qint64 next = cf.meta(nextKey(rec)).toLongLong();
    return n < next || cf.setMeta(nextKey(rec), QString::number(n + 1));
}

} // namespace hvn::objlib::TxnRules
