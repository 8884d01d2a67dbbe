// `hvn --help` and the manual of unattended runs say the same: the switch table, the exit codes
// and where the manual is; the help is printed without a display and exits 0.
#include "batch/HiddenMachine.h"

#include "app/CommandHelp.h"
#include "app/Switches.h"

#include <utility>
#include <vector>

namespace hvn::batch::testing {

namespace {

// The rows of the first table under a "## " heading of the manual, each its cells trimmed, the
// code marks taken out and "\|" read as "|".
std::vector<QStringList> manualTable(const QString& heading)
{
    QFile f(QStringLiteral(HVN_SOURCE_DIR "/docs/unattended.md"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    std::vector<QStringList> rows;
    qsizetype at = lines.indexOf(QStringLiteral("## ") + heading);
    EXPECT_GE(at, 0) << heading.toStdString();
    while (at >= 0 && ++at < lines.size() && !lines[at].startsWith(u'|'))
        ;
    for (bool header = true; at >= 0 && at < lines.size() && lines[at].startsWith(u'|'); ++at, header = false) {
        QString line = lines[at].mid(1);
        line.chop(1);
        line.replace(QStringLiteral("\\|"), QStringLiteral("\x01"));
        QStringList cells;
        for (QString c : line.split(u'|'))
            cells << c.replace(u'\x01', u'|').remove(u'`').trimmed();
        if (!header && !cells.front().startsWith(QStringLiteral("---")))
            rows.push_back(cells);
    }
    return rows;
}

TEST(HelpText, TheManualGivesTheHelpsSwitchesAndExitCodes)
{
    const std::vector<QStringList> switches = manualTable(QStringLiteral("Switches"));
    std::vector<std::pair<QString, QString>> manual;
    for (const QStringList& row : switches)
        manual.emplace_back(row.value(0), row.value(1));
    std::vector<std::pair<QString, QString>> help;
    for (const app::SwitchHelp& h : app::unattendedSwitchHelp())
        help.emplace_back(QString::fromUtf8(h.form), QString::fromUtf8(h.meaning));
    EXPECT_EQ(manual, help);

    std::vector<std::pair<QString, QString>> manualExits;
    for (const QStringList& row : manualTable(QStringLiteral("Exit codes and what each leaves")))
        manualExits.emplace_back(row.value(0), row.value(1));
    std::vector<std::pair<QString, QString>> helpExits;
    for (const app::ExitHelp& h : app::exitCodeHelp())
        helpExits.emplace_back(QString::fromUtf8(h.code), QString::fromUtf8(h.meaning));
    EXPECT_EQ(manualExits, helpExits);

    // Every switch the program reads is named by the help.
    const QString text = app::commandHelp();
    for (const app::KnownSwitch& k : app::knownSwitches())
        EXPECT_TRUE(text.contains(QStringLiteral("/") + QLatin1String(k.key))) << k.key;
    EXPECT_TRUE(text.contains(QLatin1String(app::kUnattendedManual)));
}

TEST(HelpText, HelpIsPrintedWithoutADisplayAndExitsZero)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("HOME"), QDir::tempPath());
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    for (const QString& ask : {QStringLiteral("--help"), QStringLiteral("/?")}) {
        SCOPED_TRACE(ask.toStdString());
        const Outcome o = runProgram(kHvn, {ask}, env);
        EXPECT_EQ(o.exitCode, 0) << o.err.toStdString();
        EXPECT_EQ(o.out, app::commandHelp());
        EXPECT_TRUE(o.err.isEmpty()) << o.err.toStdString();
    }
}

} // namespace

} // namespace hvn::batch::testing
