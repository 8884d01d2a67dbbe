// The class list and the chart of accounts imported from fixtures, read back from the company
// file, with the log's status row by row and the summary.
#include "listimport/ClassAccountLists.h"
#include "listimport/ListImportFixture.h"

#include "objlib/ListManagers.h"

namespace hvn::listimport::test {

namespace {

// Runs the class list and chart of accounts writers over small grids and checks what each row left
// behind. Each test fills fg3 from a fixture or from literal rows, sets options, hooks or answers,
// and only then starts the writer, through import or by calling it directly. It then compares
// three things: the logged statuses in row order, the records found again through app, and the
// questions, closing message and log windows the run produced. A row that fails is expected to
// leave a status while the rows after it still go in.
class ClassAccountLists : public ListImportFixture {};

TEST_F(ClassAccountLists, ThreeLevelClassesAreMadeLevelByLevel)
{
    fg3 = csvGrid(fixture("classes.csv"));
    ASSERT_TRUE(import(WriteClassList, QStringLiteral("Class List")));

    EXPECT_EQ(statuses(), QStringList(5, txn::kImportedStatus));
    for (const auto& [full, parent] :
         {std::pair{u"Region"_qs, QString()}, std::pair{u"Region:East"_qs, u"Region"_qs},
          std::pair{u"Region:East:Boston"_qs, u"Region:East"_qs}, std::pair{u"Region:West"_qs, u"Region"_qs},
          std::pair{u"Region:West:Austin"_qs, u"Region:West"_qs}}) {
        SCOPED_TRACE(full.toStdString());
        const objlib::RecordPtr c = find(app->Classes(), full);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->text(u"ParentName"), parent);
    }
    // The list is emptied and queried again so that the count covers every class in the company
    // file. The five paths above must account for all of them: a second Region made on the way to
    // Region:West would give six.
    app->Classes().Clear();
    ASSERT_TRUE(app->Classes().QueryAll());
    EXPECT_EQ(app->Classes().Count(), 5);
    EXPECT_FALSE(exceptionsOccurred);
    EXPECT_EQ(lastSaid(), u"Class Lists Imported to QuickBooks."_qs);
    EXPECT_EQ(logWindows, 1);
}

TEST_F(ClassAccountLists, ABlankClassNameFailsItsRowOnly)
{
    // The middle name is two blanks rather than an empty string, so a name made of blanks alone
    // must fail as well. Beta after it proves that the run goes on.
    fg3 = mappedGrid({u"Class Name"_qs}, {{u"Alpha"_qs}, {u"  "_qs}, {u"Beta"_qs}});
    ASSERT_TRUE(import(WriteClassList, QStringLiteral("Class List")));
    const QStringList s = statuses();
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], txn::kImportedStatus);
    // Only the start of the status is fixed here; the rest of the error text may vary.
    EXPECT_TRUE(s[1].startsWith(u"Classes "_qs)) << s[1].toStdString();
    EXPECT_EQ(s[2], txn::kImportedStatus);
    ASSERT_EQ(questions().size(), 1);
    EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteClassList"_qs);
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(ClassAccountLists, ChartOfAccountsWithABadTypeAndAnExistingAccount)
{
    fg3 = csvGrid(fixture("accounts.csv"));
    ASSERT_TRUE(import(WriteAccountList, QStringLiteral("Account List")));

    // The four imported rows are Assets:Checking, Office Rent, Old Fees and Petty Cash, looked up
    // below. Assets, made as the parent of Checking, adds no status of its own, so six rows give
    // six statuses.
    EXPECT_EQ(statuses(), (QStringList{txn::kImportedStatus, kInvalidAccountType, kAccountExists, txn::kImportedStatus,
                                       txn::kImportedStatus, txn::kImportedStatus}));
    EXPECT_EQ(find(app->Accounts(), u"Savings Jar"_qs), nullptr);
    const objlib::RecordPtr sales = find(app->Accounts(), u"Sales"_qs);
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->integer(u"AccountType"), objlib::Income);
    // Empty description and number show that no cells were written into Sales.
    EXPECT_TRUE(sales->text(u"Desc").isEmpty());
    EXPECT_TRUE(sales->text(u"AccountNumber").isEmpty());

    // The account the row names takes its cells; the level made on the way its type only.
    const objlib::RecordPtr checking = find(app->Accounts(), u"Assets:Checking"_qs);
    ASSERT_NE(checking, nullptr);
    EXPECT_EQ(checking->integer(u"AccountType"), objlib::Bank);
    EXPECT_EQ(checking->text(u"AccountNumber"), u"1010"_qs);
    EXPECT_EQ(checking->text(u"BankNumber"), u"55-1234"_qs);
    EXPECT_EQ(checking->text(u"Desc"), u"Main checking"_qs);
    EXPECT_TRUE(checking->IsActive());
    const objlib::RecordPtr assets = find(app->Accounts(), u"Assets"_qs);
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(assets->integer(u"AccountType"), objlib::Bank);
    EXPECT_TRUE(assets->text(u"AccountNumber").isEmpty());
    EXPECT_TRUE(assets->IsActive());

    struct Case {
        QString name;
        int type;
        bool active;
    };
    for (const Case& c : {Case{u"Office Rent"_qs, objlib::Expense, false}, Case{u"Old Fees"_qs, objlib::OtherExpense, false},
                          Case{u"Petty Cash"_qs, objlib::Bank, true}}) {
        SCOPED_TRACE(c.name.toStdString());
        const objlib::RecordPtr a = find(app->Accounts(), c.name);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->integer(u"AccountType"), c.type);
        EXPECT_EQ(a->IsActive(), c.active);
    }
    // Rows that did not go in make the summary say so, and no box asks about them.
    EXPECT_TRUE(exceptionsOccurred);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(lastSaid().startsWith(u"Account Lists Imported to QuickBooks. Exceptions occurred."_qs));
}

TEST_F(ClassAccountLists, PassedOverRowsAreLoggedWithTheLogOff)
{
    options.chkExceptionFile.checked = false;
    fg3 = csvGrid(fixture("accounts.csv"));
    ASSERT_TRUE(import(WriteAccountList, QStringLiteral("Account List")));
    // The same fixture gives six statuses with the log on. With it off the four imported rows
    // leave none, and the two passed over remain in row order.
    EXPECT_EQ(statuses(), (QStringList{kInvalidAccountType, kAccountExists}));
    EXPECT_TRUE(exceptionsOccurred);
    EXPECT_EQ(logWindows, 1);
}

TEST_F(ClassAccountLists, StopEndsAfterTheCurrentRowAndTheRestSayNotImported)
{
    fg3 = mappedGrid({u"Class Name"_qs}, {{u"A"_qs}, {u"B"_qs}, {u"C"_qs}});
    // The flag is raised once the first row is done, so A keeps its imported status, while B and C
    // are logged as stopped and never written.
    afterRow = [this] { stopImport = true; };
    ASSERT_TRUE(import(WriteClassList, QStringLiteral("Class List")));
    EXPECT_EQ(statuses(), (QStringList{txn::kImportedStatus, txn::kStoppedStatus, txn::kStoppedStatus}));
    EXPECT_EQ(find(app->Classes(), u"B"_qs), nullptr);
    EXPECT_EQ(lastSaid(), txn::summaryText(u"Class List"_qs, true, true));
}

TEST_F(ClassAccountLists, ABatchRunShowsNoSummaryButStillAsks)
{
    fg3 = mappedGrid({u"Class Name"_qs}, {{QString()}, {QString()}});
    // The answer has to be queued before the run, since the first blank row asks at once.
    prompter.push(core::Answer::Yes);
    // The writer is called with its own environment here because autoRunMode must be set before it
    // starts.
    txn::WriterEnv e = env(QStringLiteral("Class List"));
    e.autoRunMode = true;
    ASSERT_TRUE(WriteClassList(e));
    // Yes to the first question silences the second row's.
    EXPECT_EQ(questions().size(), 1);
    EXPECT_TRUE(ignoreErrors);
    // Silencing the question does not silence the log: the second failed row still gets its
    // status.
    EXPECT_EQ(statuses().size(), 2);
    // This counts everything the prompter was asked, so one entry, the question itself, leaves no
    // place for a summary.
    EXPECT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(logWindows, 0);
}

} // namespace
} // namespace hvn::listimport::test
