#include "objlib/CurrencySetup.h"
#include "objlib/AccountRules.h"
#include "objlib/CurrencyRules.h"
#include "core/Numbers.h"
#include "objlib/records/NameKey.h"
#include "objlib/records/TxnKinds.h"
#include "objlib/records/TypeCodes.h"
#include "objlib/store/ListStore.h"
#include "objlib/store/TxnDecode.h"
#include "objlib/store/TxnQueries.h"
#include <cmath>

namespace hvn::objlib::CurrencyRules {

namespace {

bool sameCurrency(const QString& a, const QString& b)
{
    return foldKey(a) == foldKey(b);
}

// A member or line of a stored transaction names the account (folded).
bool cites(const MemberSet& set, const QString& fold)
{
    const ShapeDef& shape = set.shape();
    for (int i = 0; i < shape.size(); ++i)
        if (shape.at(i).ref == u"Account" && foldKey(set.text(shape.at(i).name)) == fold)
            return true;
    return false;
}

QString citedBy(Db& db, const QString& fold)
{
    for (const TxnKindDef& def : txnKinds())
        for (const TxnRow& row : TxnStore::all(db, def.kind)) {
            const RecordPtr rec = TxnStore::load(db, def, row);
            bool cited = cites(*rec, fold);
            for (const auto& [name, list] : rec->lineLists())
                for (int i = 1; i <= list.Count() && !cited; ++i)
                    cited = cites(*list.Item(i), fold);
            if (cited)
                return QStringLiteral("%1 %2").arg(def.display, rec->TxnID());
        }
    return {};
}

// A currency on file by its name or its code, in any letter case.
const Record* currencyByText(Db& db, const QString& text)
{
    static const ListKindDef* const currencies = listKind(u"Currency");
    if (const Record* c = ListStore::peekRecord(db, *currencies, foldKey(text)))
        return c;
    StmtUse s = db.prepare("SELECT full_name FROM list_record WHERE kind = 'Currency' "
                           "AND hvn_fold(coalesce(json_extract(data, '$.m.CurrencyCode'), '')) = ?1 ORDER BY id LIMIT 1");
    if (!s)
        return nullptr;
    s->bind(1, foldKey(text));
    return s->step() ? ListStore::peekRecord(db, *currencies, foldKey(s->text(0))) : nullptr;
}


// Money is held in a currency only where it is kept or owed: an income or expense account in
// another would take home amounts as foreign ones.
bool holdsMoney(const Record& account)
{
    const qint64 type = account.integer(u"AccountType");
    return type == AccountsReceivable || type == AccountsPayable || type == Bank || type == CreditCard;
}

} // namespace

bool setAccountCurrency(Db& db, const CompanyFileFacts& facts, const QString& account, const QString& currency,
                        QString* error)
{
    if (!facts.prefs.MultiCurrencyOn) {
        *error = QStringLiteral("The company file does not use multiple currencies");
        return false;
    }
    static const ListKindDef* const accounts = listKind(u"Account");
    Transaction tx(db);
    RecordPtr a = tx.ok() ? ListStore::findRecord(db, *accounts, foldKey(account)) : nullptr;
    const Record* c = a ? currencyByText(db, currency) : nullptr;
    if (!tx.ok() || !a || !c) {
        *error = !tx.ok() ? db.lastError()
               : !a       ? QStringLiteral("No account \"%1\" is on file").arg(account)
                          : QStringLiteral("No currency \"%1\" is on file, by name or code").arg(currency);
        return false;
    }
    // Money is held in a currency only where it is kept or owed: an income or expense account in
    // another would take home amounts as foreign ones.
    if (!holdsMoney(*a)) {
        *error = QStringLiteral("The account \"%1\" is of the type %2: only bank, credit card, accounts receivable "
                                "and accounts payable accounts take a currency")
                     .arg(a->FullName(), AccountRules::typeText(a->integer(u"AccountType")));
        return false;
    }
    const QString own = a->text(u"CurrencyName");
    if (sameCurrency(own.isEmpty() ? homeCurrency(facts.Country) : own, c->FullName()))
        return true;
    // The default A/R or A/P account is where the home currency's customers and vendors post
    // whatever names none: in another currency their home amounts would be booked as foreign.
    if (const qint64 type = a->integer(u"AccountType");
        (type == AccountsReceivable || type == AccountsPayable)
        && sameCurrency(AccountRules::defaultLedger(db, int(type)), a->FullName())) {
        *error = QStringLiteral("The account \"%1\" keeps the home currency, %2: it is the file's %3 account, which "
                                "the %4 in the home currency use")
                     .arg(a->FullName(), homeCurrency(facts.Country), AccountRules::typeText(type).toLower(),
                          type == AccountsReceivable ? QStringLiteral("customers") : QStringLiteral("vendors"));
        return false;
    }
    // What is on file in it would change currency unseen.
    if (const QString by = citedBy(db, foldKey(a->FullName())); !by.isEmpty()) {
        *error = QStringLiteral("The account \"%1\" keeps its currency: %2 is on file in it").arg(a->FullName(), by);
        return false;
    }
    a->put(u"CurrencyName", c->FullName());
    if (!ListStore::update(db, *a) || !tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

bool setCurrencyRate(Db& db, const CompanyFileFacts& facts, const QString& currency, double rate, QString* error)
{
    if (!facts.prefs.MultiCurrencyOn) {
        *error = QStringLiteral("The company file does not use multiple currencies");
        return false;
    }
    if (!(rate > 0) || !std::isfinite(rate)) {
        *error = QStringLiteral("The exchange rate of a currency must be a number more than 0, not %1")
                     .arg(core::formatNumber(rate));
        return false;
    }
    Transaction tx(db);
    const Record* found = tx.ok() ? currencyByText(db, currency) : nullptr;
    static const ListKindDef* const currencies = listKind(u"Currency");
    RecordPtr c = found ? ListStore::findRecord(db, *currencies, foldKey(found->FullName())) : nullptr;
    if (!tx.ok() || !c) {
        *error = !tx.ok() ? db.lastError() : QStringLiteral("No currency \"%1\" is on file, by name or code").arg(currency);
        return false;
    }
    const QString home = homeCurrency(facts.Country);
    if (sameCurrency(c->FullName(), home)) {
        *error = QStringLiteral("%1 is the home currency: its exchange rate is always 1").arg(c->FullName());
        return false;
    }
    c->put(u"ExchangeRate", rate);
    if (!ListStore::update(db, *c) || !tx.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace hvn::objlib::CurrencyRules
