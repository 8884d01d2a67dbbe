// A value of the settings file that a run cannot read is skipped, and said where the user of an
// unattended run looks: in the batch log, not on standard error alone.
#include "HiddenMachine.h"

namespace hvn::batch::testing {
namespace {

TEST(SettingsFile, AValueTheRunCannotReadIsNamedInTheBatchLog)
{
    Machine m;
    m.saveWizardSettings();
    m.saveSetting(QStringLiteral("NoAddCust"), QStringLiteral("yes"));
    const QString file = m.csv("sales.csv", "S-1,Ann Baker,03/02/2026,Consulting,Review,1,85.00\r\n");
    const QString map = kFixtures + QStringLiteral("invoice_map.dat");
    const Outcome run = m.hvn(file, map);
    // Skipped: the box stays unticked, so the new customer is added and the row goes in.
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QString said = QStringLiteral("Type mismatch (\"NoAddCust\", \"NoAddCust\": \"yes\")");
    EXPECT_TRUE(run.err.contains(said)) << run.err.toStdString();
    const QString log = m.onlyLog();
    EXPECT_EQ(log.count(said), 1) << log.toStdString();
    EXPECT_EQ(m.booksProblems(), QString());
}

} // namespace
} // namespace hvn::batch::testing
