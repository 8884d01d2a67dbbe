#include "sources/QuickenMoney.h"
#include "sources/SourceLoading.h"
#include "SourceTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn;
using namespace hvn::sources;
using namespace Qt::StringLiterals;

namespace {

struct QuickenEnv : test::Env {
    QTemporaryDir appData;
    QuickenEnv(const QString& programFolder = QStringLiteral(HVN_BINARY_DIR))
    {
        ctx.programFolder = programFolder;
        ctx.appDataFolder = appData.path();
    }
    QString work(const char* name) const { return appData.filePath(QString::fromUtf8(name)); }
};

core::Grid oldGrid() { return core::Grid::fromRows({{u"Record #"_s, u"Old"_s}, {u"1"_s, u"kept"_s}}); }

LoadOutcome load(core::Grid& fg1, const QString& file, QuickenEnv& env, LoadCaller caller = LoadCaller::Wizard)
{
    SourceOptions o;
    o.fileName = file;
    o.delimiter = FieldDelimiter::Tab; // the page's setting is not what the work file uses
    return loadFileGrid(fg1, o, caller, env.ctx);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(QuickenMoney, QifRegisterLoadsThroughTheConverterAndItsWorkFileIsDeleted)
{
    // The unattended run converts the export exactly as the wizard does.
    for (const LoadCaller caller : {LoadCaller::Wizard, LoadCaller::Batch}) {
        SCOPED_TRACE(int(caller));
        QuickenEnv env;
        core::Grid fg1 = oldGrid();
        const LoadOutcome out = load(fg1, QStringLiteral(HVN_FIXTURES_DIR "/qif/cbb-export.qif"), env, caller);
        ASSERT_EQ(out.status, LoadStatus::Loaded);
        EXPECT_EQ(out.headerBoxEnabled, std::optional<bool>(false));
        ASSERT_EQ(fg1.rows(), 12);
        EXPECT_EQ(fg1.rowTexts(0).mid(0, 9), QStringList({u"Record #"_s, u"Account"_s, u"Type"_s, u"Date"_s, u"Num"_s,
                                                          u"Payee"_s, u"Memo"_s, u"Category"_s, u"Amount"_s}));
        EXPECT_EQ(fg1.rowTexts(3), QStringList({u"3"_s, QString(), u"Bank"_s, u"10/11/1997"_s, u"278"_s, u"BofA"_s,
                                                u"VISA - September"_s, u"Textbooks"_s, u"-98.05"_s, QString(),
                                                u"Household"_s, u"Wal-Mart"_s, u"-44.75"_s}));
        EXPECT_EQ(fg1.colKey(8), u"Amount"_s);
        EXPECT_FALSE(QFile::exists(env.work("quicken.csv")));
        EXPECT_TRUE(env.statuses.contains(u"Please wait. Converting Quicken format for use with HVN.."_s));
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

TEST(QuickenMoney, FailedConversionSaysSoKeepsTheGridAndNeverLoadsAnOldWorkFile)
{
    QuickenEnv env;
    QTemporaryDir src;
    const QString bad = src.filePath(u"broken.QIF"_s);
    writeFile(bad, "!Type:Bank\nD99/99/99\nT1\n^\n");
    writeFile(env.work("quicken.csv"), "Old,Header\r\nstale,row\r\n");
    core::Grid fg1 = oldGrid();
    EXPECT_EQ(load(fg1, bad, env).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    EXPECT_FALSE(QFile::exists(env.work("quicken.csv")));
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    EXPECT_TRUE(m.text.startsWith(u"Error converting Quicken file\r\n"_s)) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(u"line 2: \"99/99/99\" is not a date"_s)) << m.text.toStdString();
    EXPECT_EQ(m.icon, core::Icon::Critical);
    EXPECT_TRUE(m.title.isEmpty());
}

TEST(QuickenMoney, OfxUsesTheMoneyWorkFileAndTexts)
{
    QuickenEnv env;
    QTemporaryDir src;
    const QString ofx = src.filePath(u"stmt.ofx"_s);
    writeFile(ofx, "<OFX><BANKTRANLIST><STMTTRN><DTPOSTED>20240105<TRNAMT>-3.5<NAME>Shop</STMTTRN></BANKTRANLIST></OFX>");
    core::Grid fg1;
    ASSERT_EQ(load(fg1, ofx, env).status, LoadStatus::Loaded);
    ASSERT_EQ(fg1.rows(), 2);
    EXPECT_EQ(fg1.rowTexts(1).mid(3, 6), QStringList({u"01/05/2024"_s, QString(), u"Shop"_s, QString(), QString(),
                                                      u"-3.50"_s}));
    EXPECT_TRUE(env.statuses.contains(u"Please wait. Converting MS-Money format for use with HVN.."_s));

    writeFile(ofx, "not a statement");
    EXPECT_EQ(load(fg1, ofx, env).status, LoadStatus::Failed);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_TRUE(env.prompter.asked().front().text.startsWith(u"Error converting MS-Money file"_s));
    EXPECT_FALSE(QFile::exists(env.work("money.csv")));
}

TEST(QuickenMoney, MissingConverterIsNamed)
{
    QTemporaryDir empty;
    QuickenEnv env(empty.path());
    core::Grid fg1 = oldGrid();
    EXPECT_EQ(load(fg1, QStringLiteral(HVN_FIXTURES_DIR "/qif/abc.qif"), env).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"kept"_s);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadQuickenMoneyFile"_s);
    EXPECT_TRUE(env.prompter.asked().front().text.contains(QDir(empty.path()).filePath(u"qif2csv"_s)));
}
