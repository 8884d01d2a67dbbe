// What the end of an interactive import tells: the summary box and whether the log window opens,
// for a clean file, a remark, a failed row and a skipped row, with the log option on and off.
#include "txn_invoices/InvoiceFixture.h"

namespace hvn::txn::test {

namespace {

const QString kEndClean = QStringLiteral("Invoices Imported to QuickBooks.");
const QString kEndExceptions = QStringLiteral(
    "Invoices Imported to QuickBooks. Exceptions occurred.\r\nThe transaction log will now load. "
    "Examine this log for transactions that did not process.");

struct EndCase {
    const char* name;
    QStringList secondRow; // RefNumber, Customer, Transaction Date, Item, Memo
    bool logOn;
    QString summary;
    int logWindows;
    QString loggedStatus; // of the second row; "" when the log holds no line of it
};

class SummaryAndLogTest : public InvoiceFixture, public ::testing::WithParamInterface<EndCase> {};

TEST_P(SummaryAndLogTest, SummaryTextAndLogWindow)
{
    const EndCase& c = GetParam();
    addList(app->Customers(), QStringLiteral("Ann"));
    addItem(QStringLiteral("Widget"), 10);
    objlib::RecordPtr old = invoice(QStringLiteral("Ann"), {QStringLiteral("Widget")});
    old->set(u"RefNumber", QStringLiteral("900"));
    ASSERT_TRUE(app->Invoices().Save(old));
    options.chkValidate.checked = false;
    options.chkIgnoreDups.checked = true;
    options.chkExceptionFile.checked = c.logOn;
    fg3 = mappedGrid({u"RefNumber"_qs, u"Customer"_qs, u"Transaction Date"_qs, u"Item"_qs, u"Memo"_qs},
                     {{u"7"_qs, u"Ann"_qs, u"03/01/2024"_qs, u"Widget"_qs, u"first"_qs}, c.secondRow});

    EXPECT_TRUE(importAll());

    EXPECT_EQ(prompter.texts().last(), c.summary);
    EXPECT_EQ(logWindows, c.logWindows);
    EXPECT_EQ(rowStatuses().value(1), c.loggedStatus);
    // A window that opens has the rows to show.
    if (c.logWindows > 0) {
        EXPECT_FALSE(rowStatuses().join(QString()).isEmpty());
    }
}

const QString kEndRemark = QStringLiteral(
    "Imported - Memo \"second\" on row 2 not used: the transaction keeps \"first\" of row 1, its first row");
const QStringList kEndSame{u"7"_qs, u"Ann"_qs, u"03/01/2024"_qs, u"Widget"_qs, u"first"_qs};
const QStringList kEndRemarked{u"7"_qs, u"Ann"_qs, u"03/01/2024"_qs, u"Widget"_qs, u"second"_qs};
const QStringList kEndFailing{u"8"_qs, u"Ann"_qs, u"31/02/2024"_qs, u"Widget"_qs, u""_qs};
const QStringList kEndSkipped{u"900"_qs, u"Ann"_qs, u"03/01/2024"_qs, u"Widget"_qs, u""_qs};
const QString kEndMismatch = QStringLiteral("Type mismatch: \"31/02/2024\" in \"Transaction Date\" does not convert");

INSTANTIATE_TEST_SUITE_P(
    EndOfImport, SummaryAndLogTest,
    ::testing::Values(EndCase{"AllImportedLogOn", kEndSame, true, kEndClean, 1, kImportedStatus},
                      EndCase{"AllImportedLogOff", kEndSame, false, kEndClean, 0, {}},
                      EndCase{"ARemarkLogOn", kEndRemarked, true, kEndClean, 1, kEndRemark},
                      EndCase{
                          "ARemarkLogOff", kEndRemarked, false, kEndClean + u"\r\n1 row imported with a remark."_qs, 0, {}},
                      EndCase{"ARowFailedLogOn", kEndFailing, true, kEndExceptions, 1, kEndMismatch},
                      EndCase{"ARowFailedLogOff", kEndFailing, false, kEndExceptions, 1, kEndMismatch},
                      EndCase{"ARowSkippedLogOn", kEndSkipped, true, kEndExceptions, 1, kExistsStatus},
                      EndCase{"ARowSkippedLogOff", kEndSkipped, false, kEndExceptions, 1, kExistsStatus}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace

} // namespace hvn::txn::test
