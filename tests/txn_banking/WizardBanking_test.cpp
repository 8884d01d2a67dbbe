// The wizard from page 0 to Finish for a journal entry file and a bank statement: the writers
// found through the import dispatch, both passes, the company file read back, and the
// balancing row shown in the wizard's own mapped grid.
#include "shell/WizardTestSupport.h"
#include "support/OpenReceivables.h"
#include "txn_banking/BankingFixture.h"

#include <QRegularExpression>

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

// Under RECPAY2 Finish runs the payment writer once, as an import pass, though validation is
// ticked: each check's payment is in the company file once and no row was validated.
TEST(WizardBanking, PaymentsByCheckNumberImportOnceWithValidationTicked)
{
    shell::testing::WizardWorld w({u"/RECPAY2"_qs});
    hvn::test::seedOpenReceivables(w.path(u"company.db"_qs));
    ASSERT_TRUE(w.wizard->Init()) << w.prompter.texts().join(u'|').toStdString();
    const QString fixtures = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/");
    QFile map(fixtures + u"receive_payment2_map.dat"_qs);
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    ASSERT_EQ(w.walkCsvToLastPage(fixtures + u"receive_payments2.csv"_qs, u"Receive Payment"_qs, map.readAll()), 5)
        << w.prompter.texts().join(u'|').toStdString();
    w.finishAsServiceItems();
    ASSERT_TRUE(w.options().chkValidate.checked);

    // The writer's row statuses: one pass over the seven rows, none of them validating.
    const QStringList rows = w.statuses.filter(QRegularExpression(u"^(Validating|Processing) \\d+ of"_qs));
    EXPECT_EQ(rows.count(u"Processing 1 of 7"_qs), 1) << rows.join(u'|').toStdString();
    EXPECT_TRUE(rows.filter(u"Validating"_qs).isEmpty()) << rows.join(u'|').toStdString();
    objlib::TxnManager& payments = w.app->ReceivePayments();
    QStringList checks;
    for (const char* check : {"1001", "1002", "1003", "1004"}) {
        payments.Clear();
        ASSERT_TRUE(payments.Query(QString::fromLatin1(check), QString::fromLatin1(check)));
        for (int k = 1; k <= payments.Count(); ++k)
            checks << payments.Item(k)->text(u"CheckNumber") + u' ' + payments.Item(k)->money(u"TotalAmount").toString(2);
    }
    EXPECT_EQ(checks, (QStringList{u"1001 130.00"_qs, u"1002 40.00"_qs, u"1003 20.00"_qs}));
    int extra = 0;
    const QString noMatch = u"Could not find matching invoice to apply payment"_qs;
    EXPECT_EQ(statusesByRow(w.wizard->TxnLog.entries(), w.wizard->fg3(), &extra),
              (QStringList{kImportedStatus, kImportedStatus, kImportedStatus, kImportedStatus, kImportedStatus, noMatch,
                           importedWith(u"applied itself to Invoice INV-4 (20.00)"_qs)}));
}

} // namespace
} // namespace hvn::txn::test
