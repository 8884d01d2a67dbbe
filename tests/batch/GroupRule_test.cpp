// The grouping rule, generated from the import types the program offers: every type whose rows
// group into transactions is run with two rows of one transaction, then once for each of its
// header columns with the second row giving another value and once leaving it blank, and once
// with a second row that fails. Each run is read back from its batch log and from what it added
// to the company file:
//   - another value of a column that decides money or party refuses the transaction by name;
//   - another value of any other column keeps the first row's, with a remark naming the column;
//   - a blank cell takes the first row's, with no remark;
//   - a failing later row leaves nothing of its transaction.
// A grouped type without a sample below fails the test: a new type joins by adding its sample.
// The currency and rate columns are run apart, in a Canadian multicurrency file, for every type
// whose field list takes a currency, from the recipes the currency rule's test uses.
#include "CurrencyFiles.h"
#include "GroupSamples.h"
#include "HiddenMachine.h"
#include "RunCases.h"

#include "core/Text.h"
#include "shell/ImportDispatch.h"
#include "shell/TxnWriters.h"
#include "txn/common/RowGrouping.h"
#include "txn/common/WriterFrame.h"

#include <QDate>
#include <map>

namespace hvn::batch {
namespace {

using namespace testing;
using namespace groupsamples;

// Another value of a cell: a later date, another amount or yes/no word, else another name.
QString otherValue(const QString& v)
{
    if (const auto d = core::parseDate(v))
        return d->addDays(1).toString(u"MM/dd/yyyy"_qs);
    if (const auto yes = core::yesNoWord(v))
        return *yes ? u"N"_qs : u"Y"_qs;
    if (core::parseNumber(v))
        return u"7.00"_qs;
    return v + u" Two"_qs;
}

class GroupRule : public ::testing::TestWithParam<GroupedType> {
protected:
    Machine m;
    Sample s;

    Outcome run(const QString& type, const QString& csv, const QStringList& switches, const QStringList& ticked)
    {
        static int n = 0;
        ++n;
        m.dropLogs();
        for (const QString& key : kOptionKeys)
            m.saveSetting(key, ticked.contains(key) ? u"1"_qs : u"0"_qs);
        // The validation refuses a whole file that names what the "Do not add" options keep out;
        // without it the row alone fails.
        m.saveSetting(u"ValidateFile"_qs, ticked.isEmpty() ? u"1"_qs : u"0"_qs);
        return runRows(m, testing::Run{type, csv}, u"run%1"_qs.arg(n), switches);
    }

    // A run of the sample's type: its statuses, and the lines it added to the kind.
    QStringList runSample(const QString& csv, QStringList& statuses, int exitCode, const QStringList& ticked = {})
    {
        const QStringList before = stableLines(m, s.kind);
        const Outcome o = run(s.type, csv, s.switches, ticked);
        EXPECT_EQ(o.exitCode, exitCode) << o.err.toStdString() << m.onlyLog().toStdString();
        EXPECT_EQ(m.booksProblems(), QString());
        statuses = loggedStatuses(m.onlyLog());
        return added(before, stableLines(m, s.kind));
    }
};

QString clashText(const QString& caption, const QString& later, const QString& first)
{
    return u"%1 \"%2\" on row 2 differs from \"%3\" on row 1, the first row of this transaction: a transaction "
           u"takes its header from its first row"_qs.arg(caption, later, first);
}

QString impliedClashText(const QString& caption, const QString& later, const QString& implied, const QString& whence)
{
    return u"%1 \"%2\" on row 2 differs from \"%3\", %4, which row 1, the first row of this transaction, takes by "
           u"leaving it blank: a transaction takes its header from its first row"_qs.arg(caption, later, implied, whence);
}

TEST_P(GroupRule, HoldsForEveryHeaderColumn)
{
    const std::map<QString, Sample> all = samples();
    const auto found = all.find(GetParam().writer);
    ASSERT_NE(found, all.end()) << "no sample rows for the grouped writer " << GetParam().writer.toStdString();
    s = found->second;
    const txn::WriterSpec& spec = *shell::txnWriterSpec(GetParam().writer);
    m.saveWizardSettings();
    if (s.seedItems)
        seedInventoryItems(m.company);
    for (const Seed& seed : s.seeds) {
        const Outcome o = run(seed.type, seed.csv, seed.switches, {});
        ASSERT_EQ(o.exitCode, 0) << o.err.toStdString() << m.onlyLog().toStdString();
    }
    QStringList statuses;
    const QStringList base = runSample(s.csv, statuses, 0);
    ASSERT_FALSE(base.isEmpty());
    ASSERT_EQ(statuses, (QStringList{u"Imported"_qs, u"Imported"_qs}));

    const QStringList header = s.csv.section(u'\n', 0, 0).split(u',');
    const QStringList first = s.csv.section(u'\n', 1, 1).split(u',');
    const std::vector<txn::HeaderColumn> declared = txn::headerColumns(spec);
    for (qsizetype c = 0; c < header.size(); ++c) {
        const QString& column = header[c];
        if (column == spec.keyCaption || s.lineColumns.contains(column))
            continue;
        SCOPED_TRACE(column.toStdString());
        // Rows of one key and two payees are two transactions: the payee is part of the key.
        if (column == spec.partyCaption || column == s.partyKey) {
            const Outcome o = run(s.type, replaced(s.csv, column, otherValue(first[c])), s.switches, {});
            EXPECT_NE(o.exitCode, 1) << o.err.toStdString();
            EXPECT_EQ(loggedStatuses(m.onlyLog()).value(0), u"Imported"_qs);
            continue;
        }
        const QString other = otherValue(first[c]);
        // What the sample's rows give alike is the type's declared header.
        const auto found = std::find_if(declared.begin(), declared.end(),
                                        [&](const txn::HeaderColumn& h) { return h.caption == column; });
        ASSERT_NE(found, declared.end()) << "a header column the type does not declare";
        const txn::GroupedRowColumn kind = found->kind;
        const QStringList changed = runSample(replaced(s.csv, column, other), statuses,
                                              kind == txn::GroupedRowColumn::Kept ? 0 : 2);
        if (kind == txn::GroupedRowColumn::Kept) {
            EXPECT_EQ(statuses, (QStringList{u"Imported"_qs,
                                             u"Imported - %1 \"%2\" on row 2 not used: the transaction "
                                             u"keeps \"%3\" of row 1, its first row"_qs.arg(column, other, first[c])}));
            EXPECT_EQ(changed, base);
        } else {
            EXPECT_EQ(statuses, (QStringList{u"Not imported: row 2 of this transaction failed"_qs,
                                             clashText(column, other, first[c])}));
            EXPECT_EQ(changed, QStringList());
        }
        const QStringList blank = runSample(replaced(s.csv, column, QString()), statuses, 0);
        EXPECT_EQ(statuses, (QStringList{u"Imported"_qs, u"Imported"_qs}));
        EXPECT_EQ(blank, base);
    }
    // The row's own refusal, or the library's of the whole transaction on every row of it.
    SCOPED_TRACE("a failing later row");
    const QStringList failed = runSample(replaced(s.csv, s.failColumn, s.failValue), statuses, 2, s.failTicked);
    EXPECT_EQ(failed, QStringList());
    ASSERT_EQ(statuses.size(), 2);
    for (const QString& status : statuses)
        EXPECT_FALSE(status.startsWith(u"Imported"_qs)) << status.toStdString();
}

// Two rows of one transaction in the party's currency (a journal's recipe is two rows already),
// the later row's cell of `column` set to `later`, every other row's to `first`.
QString currencyRows(const Recipe& r, const QString& ref, const QString& account, const QString& column,
                     const QString& first, const QString& later, bool rateColumn)
{
    QString row = r.row;
    row.replace(u"%1"_qs, ref).replace(u"%2"_qs, account).replace(u"%4"_qs, u"100.00"_qs);
    QStringList lines = (r.by == By::Journal ? row : row + row).split(u'\n', Qt::SkipEmptyParts);
    QString header = r.header;
    if (rateColumn) {
        header += u",Exchange Rate"_qs;
        for (QString& line : lines)
            line += u",1.4"_qs;
    }
    const qsizetype at = header.split(u',').indexOf(column);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringList cells = lines[i].replace(u"%3"_qs, kUsd).split(u',');
        cells[at] = i + 1 == lines.size() ? later : first;
        lines[i] = cells.join(u',');
    }
    return header + u'\n' + lines.join(u'\n') + u'\n';
}

TEST(GroupRuleCurrency, AnotherCurrencyOrRateRefusesEveryTypeTakingOne)
{
    const mapping::FieldLists lists = multicurrencyLists(u"CA"_qs);
    const QStringList types = typesTakingCurrency(lists);
    ASSERT_FALSE(types.isEmpty());
    std::map<QString, const Recipe*> byType;
    for (const Recipe& r : recipes())
        byType[r.type] = &r;
    // A later row's currency by name or by code, or its rate.
    struct Clash {
        QString column, first, later;
    };
    // A first row without a currency is in the one its party or account gives it: a later row
    // naming that one by its code in any case agrees, one naming another is refused by name.
    const std::vector<Clash> clashes = {{u"Currency"_qs, kUsd, kEuro},
                                        {u"Currency"_qs, u"USD"_qs, u"EUR"_qs},
                                        {u"Exchange Rate"_qs, u"1.4"_qs, u"1.5"_qs},
                                        {u"Currency"_qs, {}, u"usd"_qs},
                                        {u"Currency"_qs, {}, u"EUR"_qs}};
    // The entries it finds live as long as it does.
    const shell::ImportDispatch dispatch;
    for (const QString& type : types) {
        SCOPED_TRACE(type.toStdString());
        const auto found = byType.find(type);
        ASSERT_NE(found, byType.end()) << "no recipe for a type that takes a currency";
        const Recipe& r = *found->second;
        // A plain payment's rows are a payment each: there is no later row to differ.
        const shell::DispatchEntry* entry = dispatch.find(type, false, false);
        ASSERT_TRUE(entry);
        const txn::WriterSpec* spec = shell::txnWriterSpec(entry->writerName);
        if (!spec || !txn::groupsRows(*spec))
            continue;
        const QStringList captions = lists.forImportType(type)->captions();
        const bool rateColumn = captions.contains(u"Exchange Rate"_qs);
        // The party's currency's account; the employee check's writer takes its own account's.
        const QStringList accounts = accountsOf(r.role);
        const QString account = r.readsCell ? accounts.value(1, accounts[0]) : accounts[0];

        Machine m;
        m.renewCompany({u"--country"_qs, u"CA"_qs, u"--multicurrency"_qs});
        m.saveWizardSettings();
        seedCurrencies(m, u"Canadian Dollar"_qs);
        for (const QString& key : kOptionKeys)
            m.saveSetting(key, u"0"_qs);
        int n = 0;
        const auto runFile = [&](const testing::Run& run) {
            m.dropLogs();
            return runRows(m, run, u"run%1"_qs.arg(++n), r.switches);
        };
        if (!r.before.type.isEmpty()) {
            const Outcome before = runFile(r.before);
            ASSERT_EQ(before.exitCode, 0) << before.err.toStdString();
        }
        // The rows alike are one transaction, saved whole.
        const QStringList empty = stableLines(m, r.kind);
        const Outcome alike = runFile(
            testing::Run{type, currencyRows(r, u"G0"_qs, account, u"Currency"_qs, kUsd, kUsd, rateColumn)});
        EXPECT_EQ(alike.exitCode, 0) << alike.err.toStdString() << m.onlyLog().toStdString();
        const QStringList statuses = loggedStatuses(m.onlyLog());
        EXPECT_EQ(statuses.size(), 2) << m.onlyLog().toStdString();
        for (const QString& status : statuses)
            EXPECT_TRUE(status.startsWith(u"Imported"_qs)) << status.toStdString();
        QStringList saved = stableLines(m, r.kind);
        EXPECT_NE(saved, empty);
        for (const Clash& c : clashes) {
            if (!captions.contains(c.column))
                continue;
            SCOPED_TRACE(c.column.toStdString() + " " + c.later.toStdString());
            const Outcome o = runFile(
                testing::Run{type, currencyRows(r, u"G%1"_qs.arg(n), account, c.column, c.first, c.later, rateColumn)});
            const bool agrees = c.first.isEmpty() && c.later == u"usd"_qs;
            if (!r.readsCell || agrees) {
                // The employee check reads neither cell: it is paid in the home currency whatever
                // the rows say, so nothing differs.
                EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
                EXPECT_EQ(loggedStatuses(m.onlyLog()), (QStringList{u"Imported"_qs, u"Imported"_qs}))
                    << m.onlyLog().toStdString();
                const QStringList now = stableLines(m, r.kind);
                const QStringList more = added(saved, now);
                EXPECT_EQ(more.size(), 2);
                EXPECT_EQ(more.filter(r.readsCell ? u"|US Dollar|"_qs : u"|Canadian Dollar|"_qs), more);
                saved = now;
                EXPECT_EQ(m.booksProblems(), QString());
                continue;
            }
            EXPECT_EQ(o.exitCode, 2) << o.err.toStdString() << m.onlyLog().toStdString();
            const QString refused = c.first.isEmpty()
                                      ? impliedClashText(c.column, c.later, kUsd, u"the currency of its party or account"_qs)
                                      : clashText(c.column, c.later, c.first);
            EXPECT_EQ(loggedStatuses(m.onlyLog()),
                      (QStringList{u"Not imported: row 2 of this transaction failed"_qs, refused}))
                << m.onlyLog().toStdString();
            EXPECT_EQ(stableLines(m, r.kind), saved);
            EXPECT_EQ(m.booksProblems(), QString());
        }
        const Outcome checked = m.checkBooks();
        EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryGroupedType, GroupRule, ::testing::ValuesIn(groupedTypes()),
                         [](const ::testing::TestParamInfo<GroupedType>& info) { return info.param.name; });

} // namespace
} // namespace hvn::batch
