// The header columns a type declares are read alike by the validation and the write: a required
// column a later row of a transaction leaves blank is named by the validation exactly where the
// write would not take the first row's, for every grouped type. And the columns a step reads only
// sometimes (a known payee's account number, card details the company does not keep, the account
// a bill payment does not pay from) are held to the rule on every transaction.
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

struct TypeCase {
    std::string name;
    QString writer;
};

void PrintTo(const TypeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<TypeCase> groupedTypes()
{
    std::vector<TypeCase> out;
    const shell::ImportDispatch dispatch;
    for (const shell::DispatchEntry& e : dispatch.entries())
        if (const txn::WriterSpec* spec = shell::txnWriterSpec(e.writerName); spec && txn::groupsRows(*spec))
            out.push_back({caseName(e.writerName.toStdString()), e.writerName});
    return out;
}

class HeaderVerdict : public ::testing::TestWithParam<TypeCase> {};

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
                         [](const ::testing::TestParamInfo<TypeCase>& info) { return info.param.name; });

} // namespace hvn::batch::headercolumns
