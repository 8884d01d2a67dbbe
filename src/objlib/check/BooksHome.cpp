/*
 * Checks the currencies of transactions and their value in the home currency. One part judges a
 * transaction alone: the currency it keeps against the accounts it posts to, and its home total
 * against its total at its rate. The other adds up foreign-currency transactions by receivable or
 * payable account, once as posted and once as still open, and compares the two sums at the end. It
 * must therefore be given all transactions before it is asked for its problems. Both convert
 * through one function, so equal amounts at equal rates give the same cents.
 */
#include "objlib/check/BooksHome.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TxnKinds.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"

#include <QLocale>
#include <cmath>

namespace hvn::objlib::BooksHome {

namespace {

using core::Money;
using Wide = __int128;

// A 64-bit integer would overflow on an amount times the digits of a rate, hence the wide type and
// the limits built from this number.
constexpr Wide kTen18 = 1'000'000'000'000'000'000;

const char16_t* const kHomeTotal = u"TotalAmountInHomeCurrency";

struct Home {
    const char16_t* country;
    const char16_t* currency;
};
// The first entry is also the answer for a country not listed, so its place matters.
constexpr Home kHomes[] = {
    {u"US", u"US Dollar"},
    {u"CA", u"Canadian Dollar"},
    {u"UK", u"British Pound Sterling"},
    {u"AU", u"Australian Dollar"},
};

// The A/R or A/P member a party's transactions keep, and whether money owed to the file grows it.
struct Ledger {
    const char16_t* partyKind;
    const char16_t* member;
    bool receivable;
};
constexpr Ledger kLedgers[] = {
    {u"Customer", u"ARAccountName", true},
    {u"Vendor", u"APAccountName", false},
};

// Where a transaction's money may be: its own accounts, and its lines'.
const char16_t* const kAccountMembers[] = {u"BankAccountName", u"CreditCardAccountName", u"DepositToAccountName",
                                           u"ARAccountName", u"APAccountName"};
// A line list and the member of its lines that names an account.
struct LineAccount {
    const char16_t* list;
    const char16_t* member;
};
constexpr LineAccount kLineAccounts[] = {
    {u"DepositLines", u"FromAccountName"},
    {u"ExpenseLines", u"AccountName"},
    {u"JournalLines", u"AccountName"},
};

// Compares names by the key they are looked up by, not by their spelling.
bool same(const QString& a, const QString& b)
{
    return foldKey(a) == foldKey(b);
}

// Matches on two things: the list the transaction's entity member refers to, and whether its shape
// has that ledger's account member. Null when either is lacking, as for a customer's transaction
// without ARAccountName.
const Ledger* ledgerOf(const Record& rec)
{
    const TxnKindDef* def = rec.txnDef();
    const int at = def ? rec.shape().indexOf(def->entityMember) : -1;
    if (at < 0)
        return nullptr;
    for (const Ledger& l : kLedgers)
        if (rec.shape().at(at).ref == QStringView(l.partyKind) && rec.shape().indexOf(l.member) >= 0)
            return &l;
    return nullptr;
}

// An account's currency as it is on file, the home one when it names none; empty for an account
// not on file. An account keeps its currency once anything on file cites it.
QString accountIn(Db& db, const QString& account, const QString& home)
{
    static const ListKindDef* const accounts = listKind(u"Account");
    const Record* r = account.isEmpty() ? nullptr : ListStore::peekRecord(db, *accounts, foldKey(account));
    if (!r)
        return {};
    const QString c = r->text(u"CurrencyName");
    return c.isEmpty() ? home : c;
}

// The currency of the first account the transaction posts to that is not in the home one.
QString postedIn(Db& db, const QString& home, const Record& rec)
{
    // The transaction's own accounts go in before those of its lines, so when several are foreign,
    // the header's decides the currency reported.
    QStringList names;
    for (const char16_t* member : kAccountMembers)
        if (rec.shape().indexOf(member) >= 0)
            names << rec.text(member);
    for (const LineAccount& l : kLineAccounts)
        if (const LineList* lines = rec.findLines(QString::fromUtf16(l.list)))
            for (int i = 1; i <= lines->Count(); ++i)
                names << lines->Item(i)->text(l.member);
    // A blank name or an account not on file gives an empty currency and is passed over.
    for (const QString& name : names)
        if (const QString in = accountIn(db, name, home); !in.isEmpty() && !same(in, home))
            return in;
    return {};
}

// Rounds to the nearest whole, halves away from zero; the denominator must be positive. 25 over 10
// is (50 + 10) / 20 = 3, and 24 over 10 is 58 / 20, cut to 2. The sign is put aside first because
// integer division cuts toward zero, so -25 over 10 gives -3.
Wide nearest(Wide numerator, Wide denominator)
{
    const Wide size = numerator < 0 ? -numerator : numerator;
    const Wide q = (2 * size + denominator) / (2 * denominator);
    return numerator < 0 ? -q : q;
}

} // namespace

QString homeOf(const QString& country)
{
    for (const Home& h : kHomes)
        if (country == QStringView(h.country))
            return QString::fromUtf16(h.currency);
    return QString::fromUtf16(kHomes[0].currency);
}

// The amount at the rate, rounded to a whole cent, or nothing when the rate cannot be used or the
// result leaves the money range. Working on the rate's decimal digits keeps binary error out:
// 10.02 at 1.25 is 100200 units times 125 over 10000, or 1252.5 cents, which rounds to 12.53.
std::optional<Money> atRate(Money amount, double rate)
{
    // An infinite rate or one that is not a number prints without digits and would otherwise pass
    // for a rate of zero.
    if (!std::isfinite(rate) || amount.overflowed())
        return std::nullopt;
    // The rate as digits over a power of ten.
    const QString text = QString::number(rate, 'f', QLocale::FloatingPointShortest);
    // 1.25 becomes digits 125 and scale 100. The text is in plain notation, without an exponent
    // whose digits would be taken for the rate's.
    Wide digits = 0, scale = 1;
    bool afterPoint = false;
    for (const QChar c : text) {
        if (c == u'.') {
            afterPoint = true;
        } else if (c.isDigit()) {
            // A rate no bookkeeper writes (over 18 digits, or 34 places) is taken as no number.
            if (digits >= kTen18 || scale >= kTen18 * kTen18 / 10000)
                return std::nullopt;
            digits = digits * 10 + c.digitValue();
            if (afterPoint)
                scale *= 10;
        }
    }
    // The loop passes over the minus sign, so it is put back here.
    if (rate < 0)
        digits = -digits;
    // Units are ten-thousandths: a cent is 100 of them.
    const Wide cents = nearest(Wide(amount.units()) * digits, scale * 100);
    // Tested while still wide, before the cast to 64 bits could cut it.
    if (cents > Money::MaxUnits / 100 || cents < -Money::MaxUnits / 100)
        return std::nullopt;
    return Money::fromUnits(std::int64_t(cents * 100));
}

QStringList problems(Db& db, const CompanyFileFacts& facts, const Record& rec, const QString& name)
{
    QStringList out;
    if (!rec.txnDef())
        return out;
    const QString currency = rec.text(u"CurrencyName");
    const QString home = homeOf(facts.Country);
    if (facts.prefs.MultiCurrencyOn && rec.shape().indexOf(u"CurrencyName") >= 0) {
        // Kept in a foreign currency, or posted to one, it keeps that currency and a home total.
        const QString due = postedIn(db, home, rec);
        // The currency of a foreign account posted to goes before the one the transaction keeps.
        // The tests below form one chain, so at most one of these problems is reported.
        const QString in = due.isEmpty() ? currency : due;
        if (!due.isEmpty() && !same(due, currency))
            out << QStringLiteral("%1: it is in %2 but keeps %3")
                       .arg(name, due, currency.isEmpty() ? QStringLiteral("no currency") : currency);
        else if (currency.isEmpty())
            out << QStringLiteral("%1: it keeps no currency").arg(name);
        else if (!same(in, home) && !rec.isSet(kHomeTotal))
            out << QStringLiteral("%1: it is in %2 but keeps no home-currency total").arg(name, in);
    }
    // What follows applies whether or not multi-currency is on: a home total once stored must
    // agree with its rate.
    if (currency.isEmpty() || !rec.isSet(kHomeTotal))
        return out;
    const double rate = rec.number(u"ExchangeRate");
    const auto expected = atRate(rec.money(u"TotalAmount"), rate);
    // A rate that cannot be used is reported here too, as no home total can be shown to follow
    // from it.
    if (!expected || *expected != rec.money(kHomeTotal))
        out << QStringLiteral("%1: its home-currency total %2 is not its total %3 at the rate %4")
                   .arg(name, rec.money(kHomeTotal).toString(2), rec.money(u"TotalAmount").toString(2))
                   .arg(rate);
    const Ledger* l = ledgerOf(rec);
    if (!l || rec.text(l->member).isEmpty())
        return out;
    const QString in = accountIn(db, rec.text(l->member), home);
    if (!in.isEmpty() && !same(in, currency))
        out << QStringLiteral("%1: it is in %2 but its account \"%3\" is in %4")
                   .arg(name, currency, rec.text(l->member), in);
    return out;
}

// Takes in only transactions in a foreign currency that have a home total and name their
// receivable or payable account; others leave the sums as they are.
void Balances::read(const Record& rec, const QString& name)
{
    const TxnKindDef* def = rec.txnDef();
    if (!m_facts.prefs.MultiCurrencyOn || !def || !rec.isSet(kHomeTotal)
        || same(rec.text(u"CurrencyName"), homeOf(m_facts.Country)))
        return;
    const Ledger* ledger = ledgerOf(rec);
    const QString accountName = ledger ? rec.text(ledger->member) : QString();
    if (accountName.isEmpty())
        return;
    const double rate = rec.number(u"ExchangeRate");
    const Money homeTotal = rec.money(kHomeTotal);
    // An amount that cannot be converted counts as zero in these sums.
    const auto home = [&](Money amount) { return atRate(amount, rate).value_or(Money()); };
    Money posted, open;
    if (def->effect == TxnEffect::PaysBalance) {
        Money discounts;
        if (const LineList* applied = rec.findLines(QStringLiteral("AppliedTo")))
            for (int i = 1; i <= applied->Count(); ++i)
                discounts += applied->Item(i)->money(u"DiscountAmount");
        const Money gain = rec.money(u"ExchangeGainLoss");
        // Takes off what the paid items were carried at, not what the money was worth on payment.
        // A customer's payment with a home total of 135.00 and a gain of 5.00 posts -130.00,
        // cancelling an invoice posted at 130.00. For a vendor the gain has the opposite sign.
        posted = -(homeTotal + home(discounts) + (ledger->receivable ? -gain : gain));
        // Money not applied yet stays open against the party, so it lowers the open sum.
        if (rec.shape().indexOf(u"UnusedPayment") >= 0)
            open = -home(rec.money(u"UnusedPayment"));
    } else if (def->balanceMember == u"CreditRemaining") {
        // A credit lowers the account by its full home total, and what remains of it is open as a
        // negative amount.
        posted = -homeTotal;
        open = -home(rec.money(def->balanceMember));
    } else if (!def->balanceMember.isEmpty()) {
        posted = homeTotal;
        open = homeTotal - rec.money(u"AppliedAmountInHomeCurrency");
        // Paid off in its own currency, it must be cleared in the home one too: a home total of
        // 130.00 with 129.99 applied leaves 0.01 and is reported.
        if (rec.money(def->balanceMember) == Money() && open != Money())
            m_problems << QStringLiteral("%1: it is paid in full, but %2 of its home-currency total %3 is not cleared")
                              .arg(name, open.toString(2), homeTotal.toString(2));
    } else {
        return; // an estimate, an order, a receipt: no A/R or A/P of its own
    }
    // Keyed by folded name, so an invoice and its payment meet in one sum however each spells the
    // account; the report shows the spelling read last.
    Account& a = m_accounts[foldKey(accountName)];
    a.name = accountName;
    a.posted += posted;
    a.open += open;
}

QStringList Balances::problems() const
{
    QStringList out = m_problems;
    for (const auto& [key, l] : m_accounts)
        if (l.posted != l.open)
            out << QStringLiteral("%1: its home-currency balance %2 is not its open items' %3")
                       .arg(l.name, l.posted.toString(2), l.open.toString(2));
    return out;
}

} // namespace hvn::objlib::BooksHome
