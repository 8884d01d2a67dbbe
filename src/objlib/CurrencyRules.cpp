#include "objlib/CurrencyRules.h"
#include "app/CompanyFacts.h"
#include "objlib/ExchangeDifference.h"
#include "core/Decimal.h"
#include "core/Numbers.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/PaidHeaders.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include "objlib/store/TxnStore.h"
#include "objlib/records/TxnKinds.h"
#include <algorithm>

namespace hvn::objlib::CurrencyRules {

namespace {

const char16_t* const HomeTotal = u"TotalAmountInHomeCurrency";

// The ledger member a kind of party uses and the account type it takes.
struct Ledger {
    const char16_t* partyKind;
    const char16_t* member;
    int type;
    const char16_t* name;
};
constexpr Ledger kLedgers[] = {
    {u"Customer", u"ARAccountName", AccountsReceivable, u"Accounts Receivable"},
    {u"Vendor", u"APAccountName", AccountsPayable, u"Accounts Payable"},
};

const Ledger* ledgerOf(const QString& partyKind)
{
    const auto* l = std::find_if(std::begin(kLedgers), std::end(kLedgers),
                                 [&](const Ledger& k) { return partyKind == QStringView(k.partyKind); });
    return l == std::end(kLedgers) ? nullptr : l;
}

// The party kind of a transaction ("Customer", "Vendor"), empty when its party is of no one kind.
QString partyKind(const Record& rec)
{
    const ShapeDef& shape = rec.shape();
    const int i = shape.indexOf(rec.txnDef()->entityMember);
    return i < 0 ? QString() : shape.at(i).ref;
}

// A party's currency; a job without its own has its customer's.
QString currencyOf(Db& db, const QString& kind, const QString& fullName)
{
    const ListKindDef* def = listKind(kind);
    QString name = fullName;
    while (def && !name.isEmpty()) {
        if (const Record* party = ListStore::peekRecord(db, *def, foldKey(name)))
            if (const QString c = party->text(u"CurrencyName"); !c.isEmpty())
                return c;
        const qsizetype colon = name.lastIndexOf(u':');
        name = colon > 0 ? name.left(colon) : QString();
    }
    return {};
}

// An account without a currency is in the home currency.
QString accountCurrency(const Record& account, const QString& home)
{
    const QString c = account.text(u"CurrencyName");
    return c.isEmpty() ? home : c;
}

bool sameCurrency(const QString& a, const QString& b)
{
    return foldKey(a) == foldKey(b);
}

// The first active account of that type in the currency; empty when none.
QString findLedger(Db& db, int type, const QString& currency, const QString& home)
{
    StmtUse s = db.prepare("SELECT full_name FROM list_record WHERE kind = 'Account' AND type_code = ?1 "
                           "AND is_active <> 0 AND (hvn_fold(coalesce(json_extract(data, '$.m.CurrencyName'), '')) = ?2 "
                           "OR (?3 AND coalesce(json_extract(data, '$.m.CurrencyName'), '') = '')) ORDER BY id LIMIT 1");
    if (!s)
        return {};
    s->bind(1, qint64(type)).bind(2, foldKey(currency)).bind(3, qint64(sameCurrency(currency, home) ? 1 : 0));
    return s->step() ? s->text(0) : QString();
}

// "Accounts Receivable - CAD", or with a number after it when another account holds the name.
bool makeLedger(Db& db, const Ledger& l, const QString& currency, QString* made)
{
    static const ListKindDef* const accounts = listKind(u"Account");
    static const ListKindDef* const currencies = listKind(u"Currency");
    const Record* c = ListStore::peekRecord(db, *currencies, foldKey(currency));
    const QString code = c && !c->text(u"CurrencyCode").isEmpty() ? c->text(u"CurrencyCode") : currency;
    const QString base = QString::fromUtf16(l.name) + QStringLiteral(" - ") + code;
    for (int n = 1; n <= 100; ++n) {
        const QString name = n == 1 ? base : base + u' ' + QString::number(n);
        if (ListStore::findInSpace(db, accounts->nameSpace, foldKey(name)))
            continue;
        Record r(accounts);
        r.put(u"Name", name);
        r.put(u"FullName", name);
        r.put(u"IsActive", true);
        r.put(u"Sublevel", 0);
        r.put(u"AccountType", qint64(l.type));
        r.put(u"CurrencyName", c ? c->FullName() : currency);
        *made = name;
        return ListStore::insert(db, r);
    }
    return false;
}

QString ledgerFor(Db& db, const CompanyFileFacts& facts, const Ledger& l, const QString& currency, bool* ok)
{
    const QString home = homeCurrency(facts.Country);
    QString name = findLedger(db, l.type, currency, home);
    *ok = !name.isEmpty() || makeLedger(db, l, currency, &name);
    return name;
}

// A transaction of a kind that keeps a currency, in a multicurrency file.
bool keepsCurrency(const CompanyFileFacts& facts, const Record& rec)
{
    return facts.prefs.MultiCurrencyOn && rec.txnDef() && rec.shape().indexOf(u"CurrencyName") >= 0;
}

// Of a customer or vendor.
bool applies(const CompanyFileFacts& facts, const Record& rec)
{
    return keepsCurrency(facts, rec) && ledgerOf(partyKind(rec));
}

const Record* accountRecord(Db& db, const QString& name)
{
    static const ListKindDef* const accounts = listKind(u"Account");
    return name.isEmpty() ? nullptr : ListStore::peekRecord(db, *accounts, foldKey(name));
}

// A rate is more than 0, and 1 in the home currency.
void checkRate(const Record& rec, const QString& currency, const QString& home, ErrorList& out)
{
    if (!rec.isSet(u"ExchangeRate"))
        return;
    const double rate = rec.number(u"ExchangeRate");
    if (!(rate > 0))
        out.add(err::OutOfRange, QStringLiteral("The exchange rate of the %1 must be more than 0, not %2")
                                     .arg(rec.display(), core::formatNumber(rate)));
    else if (sameCurrency(currency, home) && rate != 1)
        out.add(err::WrongCurrency, QStringLiteral("The %1 is in the home currency (%2): its exchange rate is 1, not %3")
                                        .arg(rec.display(), home, core::formatNumber(rate)));
}

// A name's currency whichever list holds it: a customer's or vendor's own, else the home one.
QString nameCurrency(Db& db, const QString& name, const QString& home)
{
    for (const Ledger& l : kLedgers)
        if (const QString c = currencyOf(db, QString::fromUtf16(l.partyKind), name); !c.isEmpty())
            return c;
    return home;
}

// An account in the home currency serves a transaction in any currency, but for A/R and A/P,
// kept in their names' currencies: those and foreign accounts serve only their own.
bool serves(const QString& in, bool ledger, const QString& currency, const QString& home)
{
    return sameCurrency(in, currency) || (!ledger && sameCurrency(in, home));
}

bool isLedger(const Record& account)
{
    const qint64 type = account.integer(u"AccountType");
    return type == AccountsReceivable || type == AccountsPayable;
}

// The lines of a transaction that post to an account, each perhaps naming a party.
struct Postings {
    const char16_t* list;
    const char16_t* account;
    const char16_t* name;
    const char16_t* verb;  // how a refusal says the line meets its account
    const char16_t* label; // how a refusal names the line's transaction; null: as it displays
};

constexpr Postings kDepositLines{u"DepositLines", u"FromAccountName", u"EntityName", u"is from", nullptr};
constexpr Postings kExpenseLines{u"ExpenseLines", u"AccountName", u"CustomerName", u"posts to", nullptr};
constexpr Postings kJournalLines{u"JournalLines", u"AccountName", u"EntityName", u"posts to", u"Journal"};

// A line to an account in another foreign currency would move money between currencies at a
// rate nobody gave. The name of an A/R or A/P line is in the transaction's currency, as that
// account is; another line's name (whom a deposit came from, the customer an expense is billed
// to) moves no money of its own.
void checkLines(Db& db, const Postings& p, const QString& currency, const QString& home, const Record& rec, ErrorList& out)
{
    const LineList* lines = rec.findLines(QString::fromUtf16(p.list));
    if (!lines)
        return;
    const QString label = p.label ? QString::fromUtf16(p.label) : rec.display();
    for (int i = 1; i <= lines->Count(); ++i) {
        const Line& line = *lines->Item(i);
        const Record* account = accountRecord(db, line.text(p.account));
        if (!account)
            continue;
        const bool ledger = isLedger(*account);
        if (const QString in = accountCurrency(*account, home); !serves(in, ledger, currency, home))
            out.add(err::WrongCurrency,
                    QStringLiteral("%1 line %2 %3 the account \"%4\" in %5, but the %6 is in %7")
                        .arg(label)
                        .arg(i)
                        .arg(QString::fromUtf16(p.verb), account->FullName(), in, rec.display(), currency));
        if (const QString name = line.text(p.name); ledger && !name.isEmpty())
            if (const QString in = nameCurrency(db, name, home); !sameCurrency(in, currency))
                out.add(err::WrongCurrency, QStringLiteral("%1 line %2 names \"%3\" in %4, but the %5 is in %6")
                                                .arg(label)
                                                .arg(i)
                                                .arg(name, in, rec.display(), currency));
    }
}

// Transactions in the currency of the account the money leaves or reaches.
struct Banked {
    const char16_t* kind;
    const char16_t* account;
};
constexpr Banked kBanked[] = {
    {u"Check", u"BankAccountName"},
    {u"CreditCardCharge", u"CreditCardAccountName"},
    {u"CreditCardCredit", u"CreditCardAccountName"},
    {u"Deposit", u"DepositToAccountName"},
};

const Banked* bankedOf(const Record& rec)
{
    const auto* b = std::find_if(std::begin(kBanked), std::end(kBanked),
                                 [&](const Banked& k) { return rec.kind() == QStringView(k.kind); });
    return b == std::end(kBanked) ? nullptr : b;
}

// The account's currency is the transaction's: a currency or payee in another is refused, as
// the amounts would be booked in the account's at the given rate.
void checkBanked(Db& db, const Banked& b, const QString& home, const Record& rec, ErrorList& out)
{
    const Record* account = accountRecord(db, rec.text(b.account));
    if (!account)
        return; // the required account is refused on its own
    const QString currency = accountCurrency(*account, home);
    const QString given = rec.text(u"CurrencyName");
    if (!given.isEmpty() && !sameCurrency(given, currency))
        out.add(err::WrongCurrency, QStringLiteral("The %1 is in %2, but its account \"%3\" is in %4")
                                        .arg(rec.display(), given, account->FullName(), currency));
    if (const QString payee = rec.text(u"PayeeName"); !payee.isEmpty())
        if (const QString in = nameCurrency(db, payee, home); !sameCurrency(in, currency))
            out.add(err::WrongCurrency, QStringLiteral("The %1's payee \"%2\" is in %3, but its account \"%4\" is in %5")
                                            .arg(rec.display(), payee, in, account->FullName(), currency));
    for (const Postings* p : {&kDepositLines, &kExpenseLines})
        checkLines(db, *p, currency, home, rec, out);
    checkRate(rec, currency, home, out);
}

// A currency whose rate was never given trades at 1, as the package shows it then.
double defaultRate(const Record* currency, bool home)
{
    return !home && currency && currency->number(u"ExchangeRate") > 0 ? currency->number(u"ExchangeRate") : 1.0;
}

// A journal entry is in its given currency, else in that of its first line in another than the
// home currency (its account's, else its A/R or A/P name's), else in the home currency.
QString journalCurrency(Db& db, const QString& home, const Record& rec)
{
    QString currency = rec.text(u"CurrencyName");
    const LineList* lines = rec.findLines(QString::fromUtf16(kJournalLines.list));
    for (int i = 1; lines && i <= lines->Count() && currency.isEmpty(); ++i) {
        const Line& line = *lines->Item(i);
        const Record* account = accountRecord(db, line.text(kJournalLines.account));
        if (!account)
            continue;
        const QString name = line.text(kJournalLines.name);
        for (const QString& in : {accountCurrency(*account, home),
                                  isLedger(*account) && !name.isEmpty() ? nameCurrency(db, name, home) : QString()})
            if (currency.isEmpty() && !in.isEmpty() && !sameCurrency(in, home))
                currency = in;
    }
    return currency.isEmpty() ? home : currency;
}

void checkJournal(Db& db, const QString& home, const Record& rec, ErrorList& out)
{
    const QString currency = journalCurrency(db, home, rec);
    checkLines(db, kJournalLines, currency, home, rec, out);
    checkRate(rec, currency, home, out);
}

// The one rule of a transaction's currency: a check's, card charge's or credit's or deposit's
// account's, a journal entry's own or its first line's, a customer's or vendor's own; else the
// home currency. Empty while the account that decides it is not on file.
QString currencyOfTxn(Db& db, const QString& home, const Record& rec)
{
    if (const Banked* b = bankedOf(rec)) {
        const Record* account = accountRecord(db, rec.text(b->account));
        return account ? accountCurrency(*account, home) : QString();
    }
    if (rec.txnDef()->journalBalance)
        return journalCurrency(db, home, rec);
    if (const QString kind = partyKind(rec); ledgerOf(kind))
        if (const QString own = currencyOf(db, kind, rec.text(rec.txnDef()->entityMember)); !own.isEmpty())
            return own;
    return home;
}

// The accounts a customer's or vendor's money passes through besides its A/R or A/P account: in
// its currency or the home one, as a check's are.
constexpr const char16_t* kThrough[] = {u"DepositToAccountName", u"BankAccountName", u"CreditCardAccountName"};

void checkThrough(Db& db, const QString& currency, const QString& home, const Record& rec, ErrorList& out)
{
    for (const char16_t* member : kThrough) {
        if (rec.shape().indexOf(member) < 0)
            continue;
        const Record* account = accountRecord(db, rec.text(member));
        if (!account)
            continue;
        if (const QString in = accountCurrency(*account, home); !serves(in, isLedger(*account), currency, home))
            out.add(err::WrongCurrency, QStringLiteral("The %1 is in %2, but its account \"%3\" is in %4")
                                            .arg(rec.display(), currency, account->FullName(), in));
    }
}

} // namespace

QString homeCurrency(const QString& country)
{
    if (app::CompanyFacts::canadaCountry(country))
        return QStringLiteral("Canadian Dollar");
    if (app::CompanyFacts::ukCountry(country))
        return QStringLiteral("British Pound Sterling");
    if (app::CompanyFacts::australiaCountry(country))
        return QStringLiteral("Australian Dollar");
    return QStringLiteral("US Dollar");
}

bool ensureLedger(Db& db, const CompanyFileFacts& facts, const Record& party)
{
    const Ledger* l = facts.prefs.MultiCurrencyOn && party.listDef() ? ledgerOf(party.listDef()->kind) : nullptr;
    const QString currency = party.text(u"CurrencyName");
    if (!l || currency.isEmpty())
        return true;
    bool ok = false;
    (void)ledgerFor(db, facts, *l, currency, &ok);
    return ok;
}

QString txnCurrency(Db& db, const CompanyFileFacts& facts, const Record& rec)
{
    return keepsCurrency(facts, rec) ? currencyOfTxn(db, homeCurrency(facts.Country), rec) : QString();
}

QString accountCurrency(Db& db, const CompanyFileFacts& facts, const QString& account)
{
    const Record* r = facts.prefs.MultiCurrencyOn ? accountRecord(db, account) : nullptr;
    return r ? accountCurrency(*r, homeCurrency(facts.Country)) : QString();
}

QString partyCurrency(Db& db, const CompanyFileFacts& facts, const QString& kind, const QString& fullName)
{
    if (!facts.prefs.MultiCurrencyOn)
        return {};
    const QString own = currencyOf(db, kind, fullName);
    return own.isEmpty() ? homeCurrency(facts.Country) : own;
}

void vet(Db& db, const CompanyFileFacts& facts, const Record& rec, ErrorList& out)
{
    if (facts.prefs.MultiCurrencyOn && rec.txnDef()) {
        if (const Banked* b = bankedOf(rec))
            return checkBanked(db, *b, homeCurrency(facts.Country), rec, out);
        if (rec.txnDef()->journalBalance)
            return checkJournal(db, homeCurrency(facts.Country), rec, out);
    }
    if (!applies(facts, rec))
        return;
    const QString kind = partyKind(rec);
    const QString party = rec.text(rec.txnDef()->entityMember);
    if (party.isEmpty())
        return; // the required party is refused on its own
    const QString home = homeCurrency(facts.Country);
    // A party without a currency of its own deals in the home currency: a rate other than 1 or
    // another currency is refused for it as for a party in the home currency by name.
    const QString own = currencyOf(db, kind, party);
    const QString currency = own.isEmpty() ? home : own;
    const QString given = rec.text(u"CurrencyName");
    if (!given.isEmpty() && !sameCurrency(given, currency))
        out.add(err::WrongCurrency, QStringLiteral("The %1 is in %2, but its %3 \"%4\" is in %5")
                                        .arg(rec.display(), given, kind.toLower(), party, currency));
    checkRate(rec, currency, home, out);
    // A vendor's expense lines are held to its currency as a check's are to its account's.
    checkLines(db, kExpenseLines, currency, home, rec, out);
    checkThrough(db, currency, home, rec, out);
    const Ledger& l = *ledgerOf(kind);
    const QString named = rec.text(l.member);
    if (named.isEmpty() || rec.shape().indexOf(l.member) < 0)
        return;
    static const ListKindDef* const accounts = listKind(u"Account");
    if (const Record* account = ListStore::peekRecord(db, *accounts, foldKey(named));
        account && !sameCurrency(accountCurrency(*account, home), currency))
        out.add(err::WrongCurrency, QStringLiteral("The account \"%1\" is in %2; the %3 of the %4 must be an "
                                                   "account in %5, the %6's currency")
                                        .arg(account->FullName(), accountCurrency(*account, home),
                                             QString::fromUtf16(l.member), rec.display(), currency, kind.toLower()));
}

namespace {

// The A/R or A/P account on file in the party's currency of a transaction that names none; no
// member when there is none to give.
std::pair<const char16_t*, QString> ledgerOnFile(Db& db, const CompanyFileFacts& facts, const Record& rec)
{
    if (!applies(facts, rec))
        return {};
    const QString kind = partyKind(rec);
    const Ledger& l = *ledgerOf(kind);
    if (rec.shape().indexOf(l.member) < 0 || !rec.text(l.member).isEmpty())
        return {};
    const QString currency = currencyOf(db, kind, rec.text(rec.txnDef()->entityMember));
    const QString account = currency.isEmpty() ? QString() : findLedger(db, l.type, currency, homeCurrency(facts.Country));
    return account.isEmpty() ? std::pair<const char16_t*, QString>() : std::pair(l.member, account);
}

} // namespace

RecordPtr withLedger(Db& db, const CompanyFileFacts& facts, const Record& rec)
{
    const auto [member, account] = ledgerOnFile(db, facts, rec);
    if (!member)
        return nullptr;
    RecordPtr copy = rec.clone();
    copy->put(member, account);
    return copy;
}

std::optional<double> rateOnFile(Db& db, const QString& currency)
{
    static const ListKindDef* const currencies = listKind(u"Currency");
    const Record* c = currency.isEmpty() ? nullptr : ListStore::peekRecord(db, *currencies, foldKey(currency));
    return c && c->number(u"ExchangeRate") > 0 ? std::optional(c->number(u"ExchangeRate")) : std::nullopt;
}

QString missingRate(Db& db, const CompanyFileFacts& facts, const Record& rec)
{
    if (!keepsCurrency(facts, rec) || rec.isSet(u"ExchangeRate"))
        return {};
    const QString home = homeCurrency(facts.Country);
    const QString currency = currencyOfTxn(db, home, rec);
    if (currency.isEmpty() || sameCurrency(currency, home) || rateOnFile(db, currency))
        return {};
    return QStringLiteral("The %1 is in %2 and gives no exchange rate, and %2 has no exchange rate on file")
        .arg(rec.display(), currency);
}

void takeLedger(Db& db, const CompanyFileFacts& facts, Record& rec)
{
    if (const auto [member, account] = ledgerOnFile(db, facts, rec); member)
        rec.put(member, account);
}

bool settle(Db& db, const CompanyFileFacts& facts, Record& rec, bool saving)
{
    if (!keepsCurrency(facts, rec))
        return true;
    const QString home = homeCurrency(facts.Country);
    QString currency = currencyOfTxn(db, home, rec);
    if (currency.isEmpty())
        currency = home;
    static const ListKindDef* const currencies = listKind(u"Currency");
    const Record* c = ListStore::peekRecord(db, *currencies, foldKey(currency));
    rec.put(u"CurrencyName", c ? c->FullName() : currency);
    if (!rec.isSet(u"ExchangeRate"))
        rec.put(u"ExchangeRate", defaultRate(c, sameCurrency(currency, home)));
    const auto homeTotal = core::Decimal::scaled(rec.money(u"TotalAmount"), rec.number(u"ExchangeRate"));
    if (!homeTotal)
        return false;
    rec.put(HomeTotal, *homeTotal);
    if (!saving)
        return true;
    if (!sameCurrency(rec.text(u"CurrencyName"), home)
        && !settleExchange(db, partyKind(rec) == u"Customer", rec.money(HomeTotal), rec))
        return false;
    const QString kind = partyKind(rec);
    const Ledger* l = ledgerOf(kind);
    // A party without a currency of its own keeps the file's default accounts.
    if (!l || currencyOf(db, kind, rec.text(rec.txnDef()->entityMember)).isEmpty() || rec.shape().indexOf(l->member) < 0
        || !rec.text(l->member).isEmpty())
        return true;
    bool ok = false;
    const QString account = ledgerFor(db, facts, *l, currency, &ok);
    if (ok)
        rec.put(l->member, account);
    return ok;
}

} // namespace hvn::objlib::CurrencyRules
