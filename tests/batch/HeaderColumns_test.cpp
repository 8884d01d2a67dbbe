// The header columns a type declares are read alike by the validation and the write: a required
// column a later row of a transaction leaves blank is named by the validation exactly where the
// write would not take the first row's, for every grouped type. And a column a step reads only
// sometimes (a new payee's account number, the account a bill payment pays from) is held to the
// rule on the transactions that read it and is each row's own on the others.
#include "CurrencyFiles.h"
#include "GroupSamples.h"

#include "shell/ImportDispatch.h"
#include "shell/TxnWriters.h"
#include "txn/common/WriterFrame.h"

namespace hvn::batch::headercolumns {

using namespace testing;
using namespace groupsamples;

struct Verdict {
    QStringList statuses;
    QStringList added; // what the run added to the company file
};

// One run of a sample's rows in a company of its own; without the required marks the validation
// passes every blank and the rows reach the write.
Verdict runFresh(const Sample& s, const QString& csv, bool required)
{
    Machine m;
    m.saveWizardSettings();
    if (s.seedItems)
        seedInventoryItems(m.company);
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, u"0"_qs);
    int n = 0;
    for (const Seed& seed : s.seeds) {
        m.dropLogs();
        EXPECT_EQ(runRows(m, testing::Run{seed.type, seed.csv}, u"seed%1"_qs.arg(++n), seed.switches).exitCode, 0);
    }
    const QStringList before = stableLines(m, s.kind);
    m.dropLogs();
    (void)runRows(m, testing::Run{s.type, csv}, u"rows"_qs, required ? s.switches : s.switches + QStringList{u"/NOREQ"_qs});
    Verdict v{loggedStatuses(m.onlyLog()), added(before, stableLines(m, s.kind))};
    EXPECT_EQ(m.booksProblems(), QString());
    return v;
}

// The validation names a row by its own field; the others of the file are held back with it.
bool validationNames(const QString& status)
{
    return status.contains(u"did not pass the validation"_qs) && !status.contains(u"the file did not"_qs);
}

class HeaderVerdict : public ::testing::TestWithParam<GroupedType> {};

TEST_P(HeaderVerdict, ValidationAndTheWriteNameTheSameRows)
{
    const std::map<QString, Sample> all = samples();
    const auto found = all.find(GetParam().writer);
    ASSERT_NE(found, all.end()) << "no sample rows for the grouped writer";
    const Sample& s = found->second;
    const txn::WriterSpec& spec = *shell::txnWriterSpec(GetParam().writer);
    const mapping::FieldList* list = usLists().forImportType(s.type);
    ASSERT_TRUE(list);
    const Verdict base = runFresh(s, s.csv, false);
    ASSERT_EQ(base.statuses, (QStringList{u"Imported"_qs, u"Imported"_qs}));
    const QStringList header = s.csv.section(u'\n', 0, 0).split(u',');
    int tried = 0;
    for (const mapping::Field& f : list->fields()) {
        if (!f.required || f.name == spec.keyCaption || !header.contains(f.name))
            continue;
        SCOPED_TRACE(f.name.toStdString());
        ++tried;
        const QString csv = replaced(s.csv, f.name, QString());
        const Verdict checked = runFresh(s, csv, true);
        ASSERT_EQ(checked.statuses.size(), 2);
        const bool named = validationNames(checked.statuses[1]);
        EXPECT_FALSE(validationNames(checked.statuses[0])) << checked.statuses[0].toStdString();
        // Passed, the same run wrote the rows; refused, the write is run on its own.
        const Verdict written = named ? runFresh(s, csv, false) : checked;
        // The write took the first row's cell where it saved what the rows save in full.
        const bool inherited = written.statuses == base.statuses && written.added == base.added;

        EXPECT_EQ(named, !inherited) << "validation: " << checked.statuses.join(u" / ").toStdString()
                                     << "\nwrite: " << written.statuses.join(u" / ").toStdString();
    }
    EXPECT_GT(tried, 0) << "the sample gives no required column but its key";
}

INSTANTIATE_TEST_SUITE_P(EveryGroupedType, HeaderVerdict, ::testing::ValuesIn(groupedTypes()),
                         [](const ::testing::TestParamInfo<GroupedType>& info) { return info.param.name; });

// ---- Columns a step reads only sometimes ----------------------------------------------------

QString keptText(const QString& caption, const QString& later, const QString& first)
{
    return u"Imported - %1 \"%2\" on row 2 not used: the transaction keeps \"%3\" of row 1, its first row"_qs.arg(
        caption, later, first);
}

QString refusedText(const QString& caption, const QString& later, const QString& first)
{
    return u"%1 \"%2\" on row 2 differs from \"%3\" on row 1, the first row of this transaction: a transaction "
           u"takes its header from its first row"_qs.arg(caption, later, first);
}

// A two-row transaction whose later row is refused for another value of a header column.
QStringList refusal(const QString& caption, const QString& later, const QString& first)
{
    return {u"Not imported: row 2 of this transaction failed"_qs, refusedText(caption, later, first)};
}

struct SometimesCase {
    std::string name;
    QString type;
    std::vector<Seed> seeds;
    QString csv;
    QStringList statuses;
};

void PrintTo(const SometimesCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString kBills
    = u"RefNumber,Vendor,Transaction Date,Expenses Account,Expenses Amount\n"
      u"BB-1,Acme Supply,03/01/2026,Office Supplies,500.00\nBB-2,Acme Supply,03/01/2026,Office Supplies,500.00\n"_qs;

const QString kPayments = u"RefNumber,Payee,Transaction Date,Payment Method,Bank Account,Credit Card Account,To Be Printed,"
                          u"Apply to Bill RefNumber,Amount\n"_qs;

// A bill payment of two rows: its method, and each row's bank account, card account and to-be-printed flag.
QString payment(const QString& method, const QStringList& first, const QStringList& later)
{
    const QString row = u"K1,Acme Supply,03/10/2026,%1,%2,%3,%4,%5,%6\n"_qs;
    return kPayments + row.arg(method, first[0], first[1], first[2], u"BB-1"_qs, u"1.00"_qs)
         + row.arg(method, later[0], later[1], later[2], u"BB-2"_qs, u"2.00"_qs);
}

const QString kChecks
    = u"RefNumber,Bank Account,Payee,Transaction Date,Vendor Acct No,Expenses Account,Expenses Amount\n"
      u"K1,Checking,%1,03/02/2026,A-1,Payroll Expenses,10.00\nK1,Checking,%1,03/02/2026,A-2,Office Supplies,5.00\n"_qs;

// A column is held to the rule on the transactions that read it, and is each row's own where its
// transaction does not: another value there is neither refused nor said to be unused.
std::vector<SometimesCase> sometimesCases()
{
    const std::vector<Seed> bills = {{u"Bill"_qs, kBills}};
    const std::vector<Seed> dana = {{u"Check"_qs,
                                     u"RefNumber,Bank Account,Payee,Transaction Date,Expenses Account,Expenses Amount\n"
                                     u"S1,Checking,Dana Lee,03/01/2026,Office Supplies,5.00\n"_qs}};
    const QStringList imported = {u"Imported"_qs, u"Imported"_qs};
    return {
        {"NewPayeesAccountNumber",
         u"Check"_qs,
         {},
         kChecks.arg(u"Eve Stone"_qs),
         {u"Imported"_qs, keptText(u"Vendor Acct No"_qs, u"A-2"_qs, u"A-1"_qs)}},
        {"KnownPayeesAccountNumber", u"Check"_qs, dana, kChecks.arg(u"Dana Lee"_qs), imported},
        {"CardAccountOfACardPayment", u"Bill Payment"_qs, bills,
         payment(u"Credit Card"_qs, {{}, u"Visa"_qs, {}}, {{}, u"MasterCard"_qs, {}}),
         refusal(u"Credit Card Account"_qs, u"MasterCard"_qs, u"Visa"_qs)},
        {"CardAccountOfACheckPayment", u"Bill Payment"_qs, bills,
         payment(u"Check"_qs, {u"Checking"_qs, u"Visa"_qs, {}}, {u"Checking"_qs, u"MasterCard"_qs, {}}), imported},
        {"BankAccountOfACheckPayment", u"Bill Payment"_qs, bills,
         payment(u"Check"_qs, {u"Checking"_qs, {}, {}}, {u"Savings"_qs, {}, {}}),
         refusal(u"Bank Account"_qs, u"Savings"_qs, u"Checking"_qs)},
        {"BankAccountOfACardPayment", u"Bill Payment"_qs, bills,
         payment(u"Credit Card"_qs, {u"Checking"_qs, u"Visa"_qs, {}}, {u"Savings"_qs, u"Visa"_qs, {}}), imported},
        {"ToBePrintedOfACheckPayment",
         u"Bill Payment"_qs,
         bills,
         payment(u"Check"_qs, {u"Checking"_qs, {}, u"Y"_qs}, {u"Checking"_qs, {}, u"N"_qs}),
         {u"Imported"_qs, keptText(u"To Be Printed"_qs, u"N"_qs, u"Y"_qs)}},
        {"ToBePrintedOfACardPayment", u"Bill Payment"_qs, bills,
         payment(u"Credit Card"_qs, {{}, u"Visa"_qs, u"Y"_qs}, {{}, u"Visa"_qs, u"N"_qs}), imported},
        // A company without currencies reads no currency: the rows' two are no clash.
        {"CurrencyOfASingleCurrencyCompany",
         u"Invoice"_qs,
         {},
         u"RefNumber,Customer,Transaction Date,Currency,Item,Quantity,Price\n"
         u"K1,Ann Baker,03/01/2026,US Dollar,Widget,1,10.00\nK1,Ann Baker,03/01/2026,Euro,Gadget,2,5.00\n"_qs,
         imported},
    };
}

class SometimesRead : public ::testing::TestWithParam<SometimesCase> {};

TEST_P(SometimesRead, ALaterRowIsHeldToTheColumnsItsTransactionReads)
{
    const SometimesCase& c = GetParam();
    Machine m;
    m.saveWizardSettings();
    for (const QString& key : kOptionKeys)
        m.saveSetting(key, u"0"_qs);
    int n = 0;
    for (const Seed& seed : c.seeds) {
        m.dropLogs();
        ASSERT_EQ(runRows(m, testing::Run{seed.type, seed.csv}, u"seed%1"_qs.arg(++n), seed.switches).exitCode, 0)
            << m.onlyLog().toStdString();
    }
    m.dropLogs();
    const Outcome o = runRows(m, testing::Run{c.type, c.csv}, u"rows"_qs, {});
    EXPECT_NE(o.exitCode, 1) << o.err.toStdString();
    EXPECT_EQ(loggedStatuses(m.onlyLog()), c.statuses) << m.onlyLog().toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
    const Outcome checked = m.checkBooks();
    EXPECT_EQ(checked.exitCode, 0) << checked.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Columns, SometimesRead, ::testing::ValuesIn(sometimesCases()),
                         [](const ::testing::TestParamInfo<SometimesCase>& info) { return info.param.name; });

} // namespace hvn::batch::headercolumns
