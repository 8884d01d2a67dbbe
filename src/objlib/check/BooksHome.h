#pragma once
// The books check's side of currencies, stated on its own, apart from the save's code: where a
// stored transaction's money is, its home-currency total, and the home balance of each A/R and
// A/P account in another currency.
//   A transaction is in the currency of the first account it posts to that is not in the home
//   currency; in such a currency it keeps that currency and a home total. In a multicurrency
//   file every transaction of a kind that keeps a currency keeps one, and one it keeps other than
//   the home currency comes with a home total.
//   Its home total is its total times its rate, the rate as the shortest decimal that reads back
//   as it, rounded once to cents, half away from zero.
//   Its A/R or A/P account is in its currency.
#include "core/Numbers.h"
#include "objlib/Preferences.h"
#include "objlib/records/Record.h"
#include "objlib/store/Db.h"
#include <QStringList>
#include <map>

namespace hvn::objlib::BooksHome {

// The home currency of an edition's files: "US Dollar", "Canadian Dollar",
// "British Pound Sterling" or "Australian Dollar".
[[nodiscard]] QString homeOf(const QString& country);

// An amount at a rate by the rule above; nothing when it is beyond the money range or the rate is
// no number.
[[nodiscard]] std::optional<core::Money> atRate(core::Money amount, double rate);

// One sentence per broken rule of a stored transaction's currency, home total and account.
[[nodiscard]] QStringList problems(Db& db, const CompanyFileFacts& facts, const Record& rec, const QString& name);

// The stored transactions in another than the home currency, read one by one: the home balance
// of each A/R and A/P account (what its invoices, charges, bills, credits and payments posted, a
// payment at another rate its exchange difference apart) against its open items at their home
// value, and each transaction paid in full with none of its home total left open.
class Balances {
public:
    explicit Balances(const CompanyFileFacts& facts) : m_facts(facts) {}
    void read(const Record& rec, const QString& name);
    [[nodiscard]] QStringList problems() const;

private:
    struct Account {
        QString name;
        core::Money posted, open;
    };
    const CompanyFileFacts& m_facts;
    std::map<QString, Account> m_accounts; // by folded account name
    QStringList m_problems;
};

} // namespace hvn::objlib::BooksHome
