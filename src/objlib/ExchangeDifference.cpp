#include "objlib/ExchangeDifference.h"
#include "core/Decimal.h"
#include "objlib/records/Kinds.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnStore.h"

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

} // namespace

// A customer's or vendor's payment in another currency: what each application clears at the rate
// of what it pays, and the difference from what the payment brought or cost at its own rate (a
// gain when positive), booked to the exchange account, so the home-currency A/R or A/P clears.
bool settleExchange(Db& db, bool received, core::Money paidHome, Record& rec)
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
        const auto paid = row == 0 ? std::nullopt : TxnStore::paidHeader(db, rec.txnDef()->targetKinds, row);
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

} // namespace hvn::objlib::CurrencyRules
