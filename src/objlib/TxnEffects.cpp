#include "objlib/TxnEffects.h"
#include "objlib/AccountRules.h"
#include "objlib/records/LineQuantity.h"
#include "objlib/records/NameKey.h"
#include "objlib/stock/Stock.h"
#include "objlib/TxnRules.h"
#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include <algorithm>
#include <limits>
#include <tuple>
#include <map>

namespace hvn::objlib::TxnEffects {

namespace {

// A stored transaction the record reaches: shared read-only for the checks, a copy of the
// caller's own where its effects are written.
template <class Ptr>
struct TargetOf {
    Ptr rec;
    const TxnKindDef* def = nullptr;
};
using Seen = TargetOf<std::shared_ptr<const Record>>;
using Target = TargetOf<RecordPtr>;

// The stored transaction a TxnID names, among the kinds the record may reach; with
// `headerWillDo`, perhaps without its lines.
std::optional<Seen> seeTarget(Db& db, const TxnKindDef& def, const QString& txnId, bool headerWillDo = false)
{
    const qint64 row = TxnStore::rowOf(txnId);
    if (row == 0)
        return std::nullopt;
    for (const QString& k : def.targetKinds) {
        const TxnKindDef& kind = *txnKind(k);
        if (auto r = headerWillDo ? TxnStore::peekHeader(db, kind, row) : TxnStore::peek(db, kind, row))
            return Seen{std::move(r), &kind};
    }
    return std::nullopt;
}

std::optional<Target> findTarget(Db& db, const TxnKindDef& def, const QString& txnId)
{
    const std::optional<Seen> seen = seeTarget(db, def, txnId);
    if (!seen)
        return std::nullopt;
    return Target{seen->rec->clone(), seen->def};
}

// What paying the transaction a TxnID names reads of it, among the kinds the record may reach.
std::optional<PaidHeader> seePaid(Db& db, const TxnKindDef& def, const QString& txnId)
{
    const qint64 row = TxnStore::rowOf(txnId);
    return row == 0 ? std::nullopt : TxnStore::paidHeader(db, def.targetKinds, row);
}

QString nameOf(const PaidHeader& t)
{
    return QStringLiteral("%1 \"%2\"").arg(t.def->display, t.ref.isEmpty() ? TxnStore::txnId(t.id) : t.ref);
}

template <class T>
QString nameOf(const T& t)
{
    const QString ref = t.rec->text(u"RefNumber");
    return QStringLiteral("%1 \"%2\"").arg(t.def->display, ref.isEmpty() ? t.rec->TxnID() : ref);
}

template <class T>
bool sameParty(const Record& rec, const T& t)
{
    return foldKey(rec.text(rec.txnDef()->entityMember)) == foldKey(t.rec->text(t.def->entityMember));
}

// A customer's payment may pay the transactions of the customer's jobs as well.
// The A/R or A/P account a payment is in must be that of what it pays; each unnamed is the
// file's default account.
const char16_t* const kLedgerMembers[] = {u"ARAccountName", u"APAccountName"};

std::optional<std::pair<QString, QString>> otherLedger(Db& db, const Record& rec, const Record& target)
{
    for (const char16_t* member : kLedgerMembers) {
        if (rec.shape().indexOf(member) < 0 || target.shape().indexOf(member) < 0)
            continue;
        // The same text, or both unnamed, is the same account: the default is not looked up.
        const QString mineNamed = rec.text(member);
        const QString theirsNamed = target.text(member);
        if (mineNamed == theirsNamed || foldKey(mineNamed) == foldKey(theirsNamed))
            continue;
        const QString mine = AccountRules::ledgerAccount(db, rec, member);
        const QString theirs = AccountRules::ledgerAccount(db, target, member);
        if (foldKey(mine) != foldKey(theirs))
            return std::pair(mine, theirs);
    }
    return std::nullopt;
}

// As otherLedger, for a transaction paid: only accounts named otherwise need its record.
std::optional<std::pair<QString, QString>> otherLedger(Db& db, const Record& rec, const PaidHeader& target)
{
    const QString* theirs[] = {&target.arAccount, &target.apAccount};
    for (std::size_t i = 0; i < std::size(kLedgerMembers); ++i) {
        const char16_t* member = kLedgerMembers[i];
        if (rec.shape().indexOf(member) < 0 || target.def->shape.indexOf(member) < 0)
            continue;
        const QString mine = rec.text(member);
        if (mine == *theirs[i] || foldKey(mine) == foldKey(*theirs[i]))
            continue;
        const std::shared_ptr<const Record> stored = TxnStore::peekHeader(db, *target.def, target.id);
        return stored ? otherLedger(db, rec, *stored) : std::nullopt;
    }
    return std::nullopt;
}

bool paysParty(const Record& rec, const PaidHeader& t)
{
    // The very same name needs no folding.
    const QString payerName = rec.text(rec.txnDef()->entityMember);
    if (payerName == t.party)
        return true;
    const QString payer = foldKey(payerName);
    const QString owner = foldKey(t.party);
    return owner == payer || owner.startsWith(payer + u':');
}

QString partyWord(const Record& rec)
{
    return listDisplay(rec.shape().at(rec.shape().indexOf(rec.txnDef()->entityMember)).ref).toLower();
}

// The order line a linked line names: by TxnLineID, or the first line of the same item.
Line* orderLine(Record& order, const Line& line)
{
    LineList& lines = order.ItemLines();
    const QString id = line.text(u"LinkTxnLineID");
    for (int i = 1; i <= lines.Count(); ++i) {
        Line* l = lines.Item(i);
        if (id.isEmpty() ? foldKey(l->text(u"ItemName")) == foldKey(line.text(u"ItemName")) : l->TxnLineID() == id)
            return l;
    }
    return nullptr;
}

template <class Fn>
void eachLinked(const Record& rec, Fn fn)
{
    for (const auto& [name, list] : rec.lineLists())
        if (list.shape().indexOf(u"LinkTxnID") >= 0)
            for (int i = 1; i <= list.Count(); ++i)
                if (!list.Item(i)->text(u"LinkTxnID").isEmpty())
                    fn(*list.Item(i), i);
}

void checkLinks(Db& db, const Record& rec, ErrorList& out)
{
    std::map<qint64, Target> orders;
    std::map<QString, double> taken; // per order line, the quantity this record takes
    eachLinked(rec, [&](const Line& line, int n) {
        const QString link = line.text(u"LinkTxnID");
        const QString where = QStringLiteral("%1 line %2").arg(rec.display()).arg(n);
        const qint64 row = TxnStore::rowOf(link);
        if (!orders.count(row)) {
            const auto t = findTarget(db, *rec.txnDef(), link);
            if (!t) {
                out.add(err::InvalidReference, QStringLiteral("%1 is linked to \"%2\", which is not a %3 on file")
                                                   .arg(where, link, txnKind(rec.txnDef()->targetKinds.value(0))->display));
                return;
            }
            orders.emplace(row, *t);
        }
        Target& order = orders.at(row);
        if (!sameParty(rec, order)) {
            out.add(err::InvalidReference,
                    QStringLiteral("%1 is linked to %2 of another %3").arg(where, nameOf(order), partyWord(rec)));
            return;
        }
        const Line* target = orderLine(*order.rec, line);
        if (!target) {
            out.add(err::InvalidReference,
                    QStringLiteral("%1 is linked to a line that %2 does not have").arg(where, nameOf(order)));
            return;
        }
        const double quantity = TxnRules::lineQuantity(line);
        // Taken back at a delete whole, but added only down to zero: the order would go wrong.
        if (quantity < 0) {
            out.add(
                err::OutOfRange,
                QStringLiteral("%1 is linked to %2 with a negative quantity (%3)").arg(where, nameOf(order)).arg(quantity));
            return;
        }
        double& sum = taken[target->TxnLineID()];
        sum += quantity;
        const double open = target->number(u"Quantity") - target->number(u"FilledQuantity");
        if (sum > open + 1e-9)
            out.add(err::Overdrawn, QStringLiteral("%1 takes %2 of %3, but %4 has only %5 open on that line")
                                        .arg(where)
                                        .arg(quantity)
                                        .arg(target->text(u"ItemName"), nameOf(order))
                                        .arg(open));
    });
}

core::Money appliedOf(const Line& l)
{
    return l.money(u"PaymentAmount") + l.money(u"DiscountAmount");
}

void checkApplied(Db& db, const Record& rec, ErrorList& out)
{
    static const LineList none(&appliedToShape());
    const LineList* found = rec.findLines(QStringLiteral("AppliedTo"));
    const LineList& applied = found ? *found : none;
    std::map<qint64, core::Money> taken;
    core::Money total;
    for (int i = 1; i <= applied.Count(); ++i) {
        const Line& l = *applied.Item(i);
        total += l.money(u"PaymentAmount");
        const QString id = l.text(u"TxnID");
        if (id.isEmpty())
            continue; // the required-member check names it
        // What is paid is judged by its header: its party, account and balance.
        const std::optional<PaidHeader> t = seePaid(db, *rec.txnDef(), id);
        if (!t) {
            out.add(
                err::InvalidReference,
                QStringLiteral("%1 is applied to \"%2\", which is not an open transaction on file").arg(rec.display(), id));
            continue;
        }
        const core::Money paid = l.money(u"PaymentAmount");
        const core::Money discount = l.money(u"DiscountAmount");
        // Below zero the application would raise what the transaction owes.
        if (paid < core::Money() || discount < core::Money()) {
            out.add(err::OutOfRange, QStringLiteral("The amount applied to %1 (%2) or its discount (%3) is below zero")
                                         .arg(nameOf(*t), paid.toString(2), discount.toString(2)));
            continue;
        }
        if (const auto ledgers = otherLedger(db, rec, *t)) {
            out.add(err::WrongAccountType,
                    QStringLiteral("%1 in the account \"%2\" cannot pay %3, which is in the account \"%4\"")
                        .arg(rec.display(), ledgers->first, nameOf(*t), ledgers->second));
            continue;
        }
        if (t->def->balanceMember.isEmpty())
            continue;
        if (!paysParty(rec, *t)) {
            out.add(err::InvalidReference,
                    QStringLiteral("%1 is applied to %2 of another %3").arg(rec.display(), nameOf(*t), partyWord(rec)));
            continue;
        }
        core::Money& sum = taken[t->id];
        sum += paid + discount;
        if (!sum.inRange() || sum > t->balance)
            out.add(err::Overdrawn, QStringLiteral("The amount applied to %1 (%2) is more than its open balance (%3)")
                                        .arg(nameOf(*t), sum.toString(2), t->balance.toString(2)));
    }
    if (rec.isSet(u"TotalAmount") && (!total.inRange() || total > rec.money(u"TotalAmount")))
        out.add(err::Overdrawn, QStringLiteral("The amounts applied (%1) are more than the %2's total (%3)")
                                    .arg(total.toString(2), rec.display(), rec.money(u"TotalAmount").toString(2)));
}

// A bill payment by check names its bank account; one by credit card its card account.
void checkPaymentKind(const Record& rec, ErrorList& out)
{
    if (rec.shape().indexOf(u"PaymentKind") < 0)
        return;
    const qint64 kind = rec.integer(u"PaymentKind");
    const char16_t* account = kind == 1 ? u"BankAccountName" : kind == 2 ? u"CreditCardAccountName" : nullptr;
    if (!account)
        out.add(err::WrongType,
                QStringLiteral("%1.PaymentKind must be 1 (check) or 2 (credit card), not %2").arg(rec.display()).arg(kind));
    else if (rec.text(account).isEmpty())
        out.add(err::NameMissing, QStringLiteral("%1 needs a value for %2").arg(rec.display(), QString::fromUtf16(account)));
}

void markFilled(Record& order)
{
    const QString flag = order.shape().indexOf(u"IsFullyInvoiced") >= 0 ? QStringLiteral("IsFullyInvoiced")
                                                                        : QStringLiteral("IsFullyReceived");
    const LineList& lines = order.ItemLines();
    bool full = lines.Count() > 0;
    for (int i = 1; i <= lines.Count(); ++i) {
        const Line& l = *lines.Item(i);
        if (!l.flag(u"IsManuallyClosed") && l.number(u"FilledQuantity") < l.number(u"Quantity") - 1e-9)
            full = false;
    }
    order.put(flag, full);
}

bool applyLinks(Db& db, const Record& rec, int sign)
{
    std::map<qint64, Target> orders;
    eachLinked(rec, [&](const Line& line, int) {
        const qint64 row = TxnStore::rowOf(line.text(u"LinkTxnID"));
        if (!orders.count(row))
            if (auto t = findTarget(db, *rec.txnDef(), line.text(u"LinkTxnID")))
                orders.emplace(row, *t);
        if (!orders.count(row))
            return; // the order went since: nothing to take back
        if (Line* target = orderLine(*orders.at(row).rec, line))
            target->put(u"FilledQuantity",
                        std::max(0.0, target->number(u"FilledQuantity") + sign * TxnRules::lineQuantity(line)));
    });
    for (auto& [row, order] : orders) {
        db.keepMorePages();
        markFilled(*order.rec);
        if (!TxnStore::update(db, *order.rec))
            return false;
    }
    return true;
}

bool applyPayments(Db& db, const Record& rec, int sign)
{
    const LineList* found = rec.findLines(QStringLiteral("AppliedTo"));
    if (!found)
        return true;
    const LineList& applied = *found;
    for (int i = 1; i <= applied.Count(); ++i) {
        const Line& l = *applied.Item(i);
        // The header the lookup and the checks read already: only what is applied to it and the
        // balance that follows change, so its lines are not read and it is not encoded again.
        const std::optional<PaidHeader> t = seePaid(db, *rec.txnDef(), l.text(u"TxnID"));
        if (!t || t->def->balanceMember.isEmpty())
            continue;
        db.keepMorePages();
        // A payment in another currency clears its home amount too.
        std::optional<core::Money> home;
        if (l.isSet(u"HomeAmount"))
            home = sign > 0 ? t->homeApplied + l.money(u"HomeAmount") : t->homeApplied - l.money(u"HomeAmount");
        if (!TxnStore::updateApplied(db, *t, sign > 0 ? t->applied + appliedOf(l) : t->applied - appliedOf(l), home))
            return false;
    }
    return true;
}

} // namespace

void vet(Db& db, const Record& rec, LineItems& items, ErrorList& out)
{
    checkPaymentKind(rec, out);
    switch (rec.txnDef()->effect) {
    case TxnEffect::FillsOrder: checkLinks(db, rec, out); break;
    case TxnEffect::PaysBalance: checkApplied(db, rec, out); break;
    case TxnEffect::None: break;
    }
    Stock::refusals(db, rec, items, out);
}

bool autoApply(Db& db, Record& rec)
{
    const TxnKindDef& def = *rec.txnDef();
    if (def.effect != TxnEffect::PaysBalance || !rec.flag(u"IsAutoApply") || rec.AppliedTo().Count() > 0)
        return true;
    // Oldest first, put in order from the index; only the transactions the amount reaches are read.
    struct Open {
        QString date; // as stored: ISO text, whose order is the dates'
        qint64 id;
        const TxnKindDef* def;
    };
    const QString party = foldKey(rec.text(def.entityMember));
    const core::Money total = rec.money(u"TotalAmount");
    // A target in another A/R or A/P account is passed over; when that leaves some of the amount
    // unapplied, every open transaction is read, as the ones read were not enough.
    const auto plan = [&](qint64 reach, bool& passedOver) {
        std::vector<Open> open;
        for (const QString& k : def.targetKinds) {
            const TxnKindDef* t = txnKind(k);
            if (t->balanceMember.isEmpty())
                continue;
            for (TxnStore::OpenRef& r : TxnStore::openOf(db, k, party, reach))
                open.push_back({std::move(r.date), r.id, t});
        }
        std::sort(open.begin(), open.end(),
                  [](const Open& a, const Open& b) { return std::tie(a.date, a.id) < std::tie(b.date, b.id); });
        std::vector<std::pair<QString, core::Money>> out;
        core::Money left = total;
        for (const Open& o : open) {
            if (left <= core::Money())
                break;
            const std::optional<PaidHeader> t = TxnStore::paidHeader(db, def.targetKinds, o.id);
            if (!t || t->balance <= core::Money())
                continue;
            if (otherLedger(db, rec, *t)) {
                passedOver = true;
                continue;
            }
            const core::Money amount = std::min(left, t->balance);
            out.emplace_back(TxnStore::txnId(t->id), amount);
            left -= amount;
        }
        return std::pair(std::move(out), left);
    };
    // One open transaction owing the very amount is paid before any older one: found by the
    // amount in an index, the oldest such first.
    const auto exact = [&]() -> std::optional<QString> {
        std::optional<Open> best;
        for (const QString& k : def.targetKinds) {
            const TxnKindDef* t = txnKind(k);
            if (t->balanceMember.isEmpty() || total <= core::Money())
                continue;
            TxnStore::owingExactly(db, k, party, total.units(), [&](TxnStore::OpenRef&& r) {
                if (best && std::tie(best->date, best->id) < std::tie(r.date, r.id))
                    return true;
                const std::optional<PaidHeader> h = TxnStore::paidHeader(db, def.targetKinds, r.id);
                if (!h || h->balance != total || otherLedger(db, rec, *h))
                    return false;
                best = Open{std::move(r.date), r.id, t};
                return true;
            });
        }
        return best ? std::optional(TxnStore::txnId(best->id)) : std::nullopt;
    };
    if (const std::optional<QString> txnId = exact()) {
        rec.AppliedTo().AddAppliedTo(*txnId, total);
        return true;
    }
    bool passedOver = false;
    auto [applied, left] = plan(total.units(), passedOver);
    if (passedOver && left > core::Money())
        std::tie(applied, left) = plan(std::numeric_limits<qint64>::max(), passedOver);
    for (const auto& [txnId, amount] : applied)
        rec.AppliedTo().AddAppliedTo(txnId, amount);
    return true;
}

bool apply(Db& db, const Record& rec, int sign)
{
    switch (rec.txnDef()->effect) {
    case TxnEffect::FillsOrder: return applyLinks(db, rec, sign);
    case TxnEffect::PaysBalance: return applyPayments(db, rec, sign);
    case TxnEffect::None: return true;
    }
    return true;
}

void carryComputed(const Record& stored, Record& rec)
{
    for (const char16_t* member : {u"AppliedAmount", u"AppliedAmountInHomeCurrency"})
        if (rec.shape().indexOf(member) >= 0)
            rec.put(member, stored.get(member));
    for (auto& [name, list] : rec.lineLists()) {
        if (list.shape().indexOf(u"FilledQuantity") < 0)
            continue;
        const auto it = stored.lineLists().find(name);
        for (int i = 1; i <= list.Count(); ++i) {
            Line& l = *list.Item(i);
            for (int j = 1; it != stored.lineLists().end() && j <= it->second.Count(); ++j)
                if (!l.TxnLineID().isEmpty() && it->second.Item(j)->TxnLineID() == l.TxnLineID())
                    l.put(u"FilledQuantity", it->second.Item(j)->get(u"FilledQuantity"));
        }
    }
}

} // namespace hvn::objlib::TxnEffects
