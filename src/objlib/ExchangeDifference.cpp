#include "objlib/ExchangeDifference.h"
#include "core/Decimal.h"
#include "objlib/records/Kinds.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "objlib/records/TxnKinds.h"
#include <algorithm>
#include <functional>
#include <map>

namespace hvn::objlib::CurrencyRules {

namespace {

// Where a payment at another rate than what it pays books the difference, as the package names it.
const char16_t* const kGainAccount = u"Exchange Gain or Loss";

bool gainAccount(Db& db, QString* name)
{
    static const ListKindDef* const accounts = listKind(u"Account");
    if (const Record* a = ListStore::peekRecord(db, *accounts, foldKey(QString::fromUtf16(kGainAccount)))) {
        *name = a->FullName();
        return true;
    }
    Record r(accounts);
    *name = QString::fromUtf16(kGainAccount);
    r.put(u"Name", *name);
    r.put(u"FullName", *name);
    r.put(u"IsActive", true);
    r.put(u"Sublevel", 0);
    r.put(u"AccountType", qint64(OtherExpense));
    return ListStore::insert(db, r);
}

// What an application clears of what it pays in the home currency: its amount at the rate of what
// it pays, and all that is left of that one's home total when it clears it, so nothing of it stays
// behind for a cent of rounding.
std::optional<core::Money> cleared(const PaidHeader& paid, core::Money amount)
{
    const double rate = paid.rate > 0 ? paid.rate : 1.0;
    if (amount >= paid.balance) {
        const auto total = paid.homeTotal != core::Money() ? std::optional(paid.homeTotal)
                                                           : core::Decimal::scaled(paid.total, rate);
        return total ? std::optional(*total - paid.homeApplied) : std::nullopt;
    }
    return core::Decimal::scaled(amount, rate);
}

// What an application pays, as the save reads it: the stored header, or during a form's update
// the header as it stood before the payment.
using PaidLookup = std::function<std::optional<PaidHeader>(qint64 row)>;

// A customer's or vendor's payment in another currency: what each application clears at the rate
// of what it pays, and the difference from what the payment brought or cost at its own rate (a
// gain when positive), booked to the exchange account, so the home-currency A/R or A/P clears.
bool settleWith(Db& db, bool received, core::Money paidHome, Record& rec, const PaidLookup& paidOf)
{
    if (!rec.findLines(QStringLiteral("AppliedTo")) || rec.shape().indexOf(u"ExchangeGainLoss") < 0)
        return true;
    LineList* applied = &rec.AppliedTo();
    const double rate = rec.number(u"ExchangeRate");
    core::Money relieved, discounts;
    for (int i = 1; i <= applied->Count(); ++i) {
        Line& l = *applied->Item(i);
        const core::Money amount = l.money(u"PaymentAmount") + l.money(u"DiscountAmount");
        discounts += l.money(u"DiscountAmount");
        const qint64 row = TxnStore::rowOf(l.text(u"TxnID"));
        const auto paid = row == 0 ? std::nullopt : paidOf(row);
        // What keeps no open balance is cleared at the payment's own rate.
        const auto home = paid && !paid->def->balanceMember.isEmpty() ? cleared(*paid, amount)
                                                                      : core::Decimal::scaled(amount, rate);
        if (!home)
            return false;
        l.put(u"HomeAmount", *home);
        relieved += *home;
    }
    const auto homeDiscounts = core::Decimal::scaled(discounts, rate);
    const auto homeUnused = core::Decimal::scaled(
        rec.shape().indexOf(u"UnusedPayment") >= 0 ? rec.money(u"UnusedPayment") : core::Money(), rate);
    if (!homeDiscounts || !homeUnused)
        return false;
    // Received: more home currency than the A/R it clears is a gain; paid out: more than the A/P
    // it clears is a loss.
    const core::Money gain = received ? paidHome + *homeDiscounts - relieved - *homeUnused
                                      : relieved - paidHome - *homeDiscounts;
    if (!gain.inRange())
        return false;
    rec.put(u"ExchangeGainLoss", gain);
    QString account;
    if (gain != core::Money() && !gainAccount(db, &account))
        return false;
    rec.put(u"ExchangeGainLossAccountName", account);
    return true;
}

// What the payments saved so far in the update have applied to a transaction they pay.
struct Cleared {
    core::Money applied, home;
    const QStringList* kinds = nullptr; // of what pays it
    bool changed = false;               // a payment of the update cleared some of it
};

// An older payment in another than the home currency whose applications keep no home amount.
bool unsettled(const Record& rec, const QString& home)
{
    const LineList* applied = rec.findLines(QStringLiteral("AppliedTo"));
    if (!applied || applied->Count() == 0 || !rec.isSet(u"TotalAmountInHomeCurrency"))
        return false;
    const QString currency = rec.text(u"CurrencyName");
    if (currency.isEmpty() || foldKey(currency) == foldKey(home))
        return false;
    for (int i = 1; i <= applied->Count(); ++i)
        if (!applied->Item(i)->isSet(u"HomeAmount"))
            return true;
    return false;
}

// The payment's applications added to what they paid.
void replay(const Record& payment, std::map<qint64, Cleared>& paid, bool settled)
{
    const LineList& applied = *payment.findLines(QStringLiteral("AppliedTo"));
    for (int i = 1; i <= applied.Count(); ++i) {
        const Line& l = *applied.Item(i);
        const qint64 row = TxnStore::rowOf(l.text(u"TxnID"));
        if (row == 0)
            continue;
        Cleared& c = paid[row];
        c.applied += l.money(u"PaymentAmount") + l.money(u"DiscountAmount");
        c.home += l.money(u"HomeAmount");
        c.kinds = &payment.txnDef()->targetKinds;
        c.changed = c.changed || settled;
    }
}

} // namespace

bool settleExchange(Db& db, bool received, core::Money paidHome, Record& rec)
{
    const QStringList& kinds = rec.txnDef()->targetKinds;
    return settleWith(db, received, paidHome, rec, [&](qint64 row) { return TxnStore::paidHeader(db, kinds, row); });
}

bool settleOlderPayments(Db& db, const QString& home)
{
    // In the order they were saved, so what each cleared is what its save would have cleared.
    std::vector<std::pair<TxnRow, const TxnKindDef*>> payments;
    for (const TxnKindDef& def : txnKinds())
        if (def.effect == TxnEffect::PaysBalance)
            for (TxnRow& row : TxnStore::all(db, def.kind))
                payments.emplace_back(std::move(row), &def);
    std::sort(payments.begin(), payments.end(), [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
    std::map<qint64, Cleared> paid;
    for (const auto& [row, def] : payments) {
        RecordPtr rec = TxnStore::load(db, *def, row);
        const bool settle = unsettled(*rec, home);
        if (settle) {
            // As it stood before this payment: its total less what the earlier ones applied.
            const auto before = [&](qint64 target) -> std::optional<PaidHeader> {
                std::optional<PaidHeader> h = TxnStore::paidHeader(db, def->targetKinds, target);
                if (h) {
                    const Cleared& c = paid[target];
                    h->balance = h->total - c.applied;
                    h->homeApplied = c.home;
                }
                return h;
            };
            // A customer's payment keeps an A/R account, a vendor's an A/P one.
            const bool received = def->shape.indexOf(u"ARAccountName") >= 0;
            if (!settleWith(db, received, rec->money(u"TotalAmountInHomeCurrency"), *rec, before)
                || !TxnStore::update(db, *rec))
                return false;
        }
        replay(*rec, paid, settle);
    }
    for (const auto& [target, c] : paid) {
        if (!c.changed)
            continue;
        const std::optional<PaidHeader> h = TxnStore::paidHeader(db, *c.kinds, target);
        if (h && !h->def->balanceMember.isEmpty() && !TxnStore::updateApplied(db, *h, h->applied, c.home))
            return false;
    }
    return true;
}

} // namespace hvn::objlib::CurrencyRules
