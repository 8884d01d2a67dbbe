// The wizard from page 0 to Finish for a journal entry file and a bank statement: the writers
// found through the import dispatch, both passes, the company file read back, and the
// balancing row shown in the wizard's own mapped grid.
#include "shell/WizardTestSupport.h"
#include "txn_banking/BankingFixture.h"

namespace hvn::txn::test {

namespace {

using settings::Options;

struct WizardRun {
    const char* type;
    const char* file;
    QByteArray map;
    int dataRows;
};

TEST(WizardBanking, JournalEntriesAndABankStatementFromPageZeroToFinish)
{
    const std::vector<WizardRun> runs = {
        {"Journal Entry", "journal.csv",
         "[HVN 4.0 Map]\r\nRefNumber,RefNumber\r\nTransaction Date,Transaction Date\r\nAccount,Account\r\n"
         "Debit,Debit\r\nCredit,Credit\r\nMemo,Memo\r\n",
         3},
        {"Bank Statement", "bank_statement.csv",
         "[HVN 4.0 Map]\r\nBank Account,Bank Account\r\nTransaction Date,Transaction Date\r\nPayee,Payee\r\n"
         "Chk No.,Chk No.\r\nAccount,Account\r\nAmount,Amount\r\nMemo,Memo\r\n",
         4},
    };
    for (const WizardRun& r : runs) {
        const QString type = QString::fromLatin1(r.type);
        SCOPED_TRACE(r.type);
        shell::testing::WizardWorld w;
        ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
        const int page = w.walkCsvToLastPage(QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/") + QLatin1String(r.file),
                                             type, r.map);
        ASSERT_EQ(page, 5) << w.prompter.texts().join(u'|').toStdString();
        w.finishAsServiceItems([](Options& o) { o.JEOffsetAccount = u"Opening Balance Equity"_qs; });

        const QStringList said = w.prompter.texts();
        ASSERT_FALSE(said.isEmpty());
        EXPECT_EQ(said.last(), summaryText(type, false, false)) << said.join(u'|').toStdString();
        EXPECT_EQ(w.wizard->statusText(), u"Import Completed"_qs);
        int extra = 0;
        const core::Grid& fg3 = w.wizard->fg3();
        EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), fg3, &extra).mid(0, r.dataRows),
                  QStringList(r.dataRows, kImportedStatus));
        if (type == u"Journal Entry") {
            // J-2 debits 75.5 alone: its balancing row stands at the grid's end.
            ASSERT_EQ(fg3.rows(), r.dataRows + 2);
            EXPECT_EQ(fg3.cell(r.dataRows + 1, u"Credit"_qs), u"75.5"_qs);
            EXPECT_EQ(fg3.cell(r.dataRows + 1, u"Account"_qs), u"Opening Balance Equity"_qs);
            EXPECT_EQ(w.app->JournalEntries().Query(u"J-2"_qs, u"J-2"_qs) ? w.app->JournalEntries().Count() : -1, 1);
        } else {
            EXPECT_EQ(fg3.rows(), r.dataRows + 1);
            w.app->Checks().Clear();
            ASSERT_TRUE(w.app->Checks().Query(u"1001"_qs, u"1002"_qs));
            EXPECT_EQ(w.app->Checks().Count(), 2);
        }
    }
}

} // namespace
} // namespace hvn::txn::test
