// One rule gives every transaction type that takes a currency its currency, in a Canadian, an
// Australian and a British multicurrency file: the types are those whose field list offers "Exchange Rate" or
// "Currency", each row's Currency cell blank, the party's code or its name in another letter
// case, its bank, card, A/R, A/P or deposit account in the home currency, the party's, or a
// third. Each row is read back with its currency, rate and home total, or refused naming its
// account. A type that comes to take a currency has to join the recipes in CurrencyFiles.h.
#include "CurrencyFiles.h"

#include <map>
#include <sqlite3.h>

namespace hvn::batch {
namespace {

using namespace testing;

struct Edition {
    QString country, home;
};

void PrintTo(const Edition& e, std::ostream* os)
{
    *os << e.country.toStdString();
}

// A new multicurrency file of the edition, its currencies seeded and every option off.
void openMulticurrency(Machine& m, const Edition& ed)
{
    m.renewCompany({u"--country"_qs, ed.country, u"--multicurrency"_qs});
    m.saveWizardSettings();
    seedCurrencies(m, ed.home);
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, u"0"_qs);
}

class CurrencyRule : public ::testing::TestWithParam<Edition> {};

// What the rule gives a row: its currency, or the account it is refused over.
struct Expected {
    QString currency; // empty: refused
    QString account;
};

Expected expect(const Recipe& r, const QString& home, const QString& account, const QString& accountIn, bool cellGiven)
{
    const QString party = r.partyCurrency.isEmpty() ? home : r.partyCurrency;
    const QString cell = cellGiven ? kUsd : QString();
    const Expected refused{{}, account};
    switch (r.by) {
    case By::Party: {
        const bool ledger = r.role == Role::Receivable || r.role == Role::Payable;
        if (r.role != Role::None && accountIn != party && (ledger || accountIn != home))
            return refused;
        return {party, account};
    }
    case By::Account:
        // A check's or card's payee is in its account's currency; a deposit has none.
        if (r.kind != u"Deposit"_qs && party != accountIn)
            return refused;
        if (!cell.isEmpty() && cell != accountIn)
            return refused;
        return {accountIn, account};
    case By::Journal:
        if (!cell.isEmpty() && accountIn != home && accountIn != cell)
            return refused;
        return {cell.isEmpty() ? accountIn : cell, account};
    }
    return refused;
}

QString rateText(double rate)
{
    return QString::number(rate, 'g', 15);
}

TEST_P(CurrencyRule, EveryTypeTakesItsCurrencyRateAndHomeTotal)
{
    const Edition ed = GetParam();
    const mapping::FieldLists lists = multicurrencyLists(ed.country);
    const QStringList types = typesTakingCurrency(lists);
    ASSERT_FALSE(types.isEmpty());
    std::map<QString, const Recipe*> byType;
    for (const Recipe& r : recipes()) {
        byType[r.type] = &r;
        EXPECT_TRUE(types.contains(r.type)) << r.type.toStdString() << " takes no currency any more";
    }
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        const auto found = byType.find(type);
        ASSERT_NE(found, byType.end()) << "no recipe for a type that takes a currency";
        const Recipe& r = *found->second;
        const bool cellColumn = r.readsCell && lists.forImportType(type)->captions().contains(u"Currency"_qs);
        // The cells: blank, the party's code, its name in another letter case.
        const QStringList cells = cellColumn ? QStringList{QString(), u"USD"_qs, u"us DOLLAR"_qs} : QStringList{QString()};
        const QStringList accounts = accountsOf(r.role);
        const QStringList accountCurrencies = {ed.home, kUsd, kEuro};

        Machine m;
        openMulticurrency(m, ed);
        const auto runFile = [&](const testing::Run& run, const QString& name) { return runRows(m, run, name, r.switches); };
        if (!r.before.type.isEmpty()) {
            const Outcome before = runFile(r.before, u"before"_qs);
            ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
            m.dropLogs();
        }

        QString header = r.header;
        if (!cellColumn)
            header.replace(u",Currency"_qs, QString());
        QString csv = header + u'\n';
        std::vector<Expected> rows; // in the order of the log's transactions
        QStringList lines;          // read back: total, currency, rate, home total
        int n = 0;
        for (const QString& cell : cells)
            for (qsizetype a = 0; a < accounts.size(); ++a) {
                ++n;
                const QString amount = u"%1.00"_qs.arg(100 + n);
                QString row = r.row;
                if (!cellColumn)
                    row.replace(u",%3"_qs, QString());
                csv += row.replace(u"%1"_qs, u"R%1"_qs.arg(n))
                           .replace(u"%2"_qs, accounts[a])
                           .replace(u"%3"_qs, cell)
                           .replace(u"%4"_qs, amount);
                const QString accountIn = r.role == Role::None ? QString() : accountCurrencies[a];
                const Expected e = expect(r, ed.home, accounts[a], accountIn, !cell.isEmpty());
                rows.push_back(e);
                if (!e.currency.isEmpty()) {
                    const double rate = e.currency == kUsd ? kUsdRate : e.currency == kEuro ? kEuroRate : 1.0;
                    const auto homeTotal = core::Decimal::scaled(*core::Money::parse(amount), rate);
                    lines << u"%1|%2|%3|%4"_qs.arg(amount, e.currency, rateText(rate), homeTotal->toString(2));
                }
            }
        const Outcome o = runFile(testing::Run{type, csv}, u"rows"_qs);
        EXPECT_NE(o.exitCode, 1) << o.err.toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
        // One status per transaction: a journal entry's second row says what its first does.
        const QStringList statuses = loggedStatuses(m.onlyLog());
        const qsizetype perRow = r.by == By::Journal ? 2 : 1;
        ASSERT_EQ(statuses.size(), qsizetype(rows.size()) * perRow) << m.onlyLog().toStdString();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // The row that failed says why; the others of its transaction name it.
            QString status = statuses[qsizetype(i) * perRow];
            for (qsizetype k = 1; k < perRow && status.startsWith(u"Not imported: row"_qs); ++k)
                status = statuses[qsizetype(i) * perRow + k];
            SCOPED_TRACE(::testing::Message() << "row R" << i + 1 << ": " << status.toStdString());
            if (rows[i].currency.isEmpty()) {
                EXPECT_FALSE(status.startsWith(u"Imported"_qs));
                EXPECT_TRUE(status.contains(u'"' + rows[i].account + u'"'));
            } else {
                EXPECT_TRUE(status.startsWith(u"Imported"_qs));
                // A rate the row did not give is said, in another than the home currency.
                EXPECT_EQ(status.contains(u"no exchange rate given: "_qs + rows[i].currency), rows[i].currency != ed.home);
            }
        }
        QStringList back = m.listing(
            r.kind, {u"TotalAmount"_qs, u"CurrencyName"_qs, u"ExchangeRate"_qs, u"TotalAmountInHomeCurrency"_qs});
        back.removeDuplicates();                                   // one line per item line where the kind lists lines
        back.removeAll(u"5000.00|US Dollar|1.3687425|6843.71"_qs); // the bill the payments pay
        lines.sort();
        EXPECT_EQ(back, lines);
        const Outcome checked = m.checkBooks();
        EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    }
}

// The US dollar's rate on file taken away, as a file where nobody gave it one.
void dropDollarRate(const Machine& m)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(m.company.toUtf8().constData(), &h), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(h,
                           "UPDATE list_record SET data = json_remove(data, '$.m.ExchangeRate') "
                           "WHERE kind = 'Currency' AND full_name = 'US Dollar'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(h);
}

// A row the rule puts in US dollars, with no rate in it and none on file, is refused by name on
// every type, whether its field list offers a rate or not: a rate of 1 would book the dollars as
// home money. Nothing of it is saved and the books add up.
TEST_P(CurrencyRule, EveryTypeRefusesAForeignRowWithNoRateAnywhere)
{
    const Edition ed = GetParam();
    const QStringList accountCurrencies = {ed.home, kUsd, kEuro};
    for (const Recipe& r : recipes()) {
        SCOPED_TRACE(r.type.toStdString());
        const QStringList accounts = accountsOf(r.role);
        qsizetype a = 0;
        while (a < accounts.size()
               && expect(r, ed.home, accounts[a], r.role == Role::None ? QString() : accountCurrencies[a], false).currency
                      != kUsd)
            ++a;
        if (a == accounts.size())
            continue; // an employee's check: its payee in the home currency keeps it out of a dollar bank
        Machine m;
        openMulticurrency(m, ed);
        if (!r.before.type.isEmpty()) {
            const Outcome before = runRows(m, r.before, u"before"_qs, r.switches);
            ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
            m.dropLogs();
        }
        dropDollarRate(m);
        const QStringList figures = {u"TotalAmount"_qs, u"CurrencyName"_qs, u"ExchangeRate"_qs};
        const QStringList onFile = m.listing(r.kind, figures);
        QString header = r.header;
        QString row = r.row;
        header.replace(u",Currency"_qs, QString());
        row.replace(u",%3"_qs, QString());
        const QString csv = header + u'\n'
                          + row.replace(u"%1"_qs, u"R1"_qs).replace(u"%2"_qs, accounts[a]).replace(u"%4"_qs, u"101.00"_qs);
        const Outcome o = runRows(m, testing::Run{r.type, csv}, u"rows"_qs, r.switches);
        EXPECT_EQ(o.exitCode, 2) << o.err.toStdString();
        const QStringList statuses = loggedStatuses(m.onlyLog());
        ASSERT_FALSE(statuses.isEmpty()) << m.onlyLog().toStdString();
        EXPECT_TRUE(statuses[0].contains(u"gives no exchange rate, and US Dollar has no exchange rate on file"_qs))
            << statuses[0].toStdString();
        EXPECT_EQ(m.listing(r.kind, figures), onFile);
        EXPECT_EQ(m.booksProblems(), QString());
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, CurrencyRule,
                         ::testing::Values(Edition{u"CA"_qs, u"Canadian Dollar"_qs},
                                           Edition{u"AU"_qs, u"Australian Dollar"_qs},
                                           Edition{u"UK"_qs, u"British Pound Sterling"_qs}),
                         [](const ::testing::TestParamInfo<Edition>& info) { return info.param.country.toStdString(); });

} // namespace
} // namespace hvn::batch
