/*
 * Checks how the program settles its identity from the executable name and switches, and how it
 * then finds its folders and writes files there. The edition decides the product folder name,
 * makeProgram turns that into real directories, and writeFile resolves plain file names against
 * the data folder. The folder tests point the home directory at a temporary one first, so nothing
 * is created in the real home.
 */
#include "app/Edition.h"
#include "app/Folders.h"
#include "app/Program.h"
#include "core/TextFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn::app;
using hvn::app::Switches;

// Table of executable names and switches against the brand, server flag, folder and title that
// must result.
TEST(Edition, ChosenFromTheExecutableName)
{
    struct Case {
        const char* exe;
        const char* args;
        const char* code;
        bool server;
        const char* folder;
        const char* title;
    };
    // One brand needs its whole name, ignoring case and a trailing .exe, so an added "2" falls
    // back to the default; hvnzvk is found anywhere in the name. Server mode comes from a switch
    // beginning with /server or from the word in the executable name. A file path containing
    // "server" in another switch does not count.
    const Case cases[] = {
        {"hvn", "", "QWD", false, "01 Halvern Rodoredo 5.0", "Halvern Rodoredo 5.0"},
        {"PennockQuickBooksBridge", "", "PENNOCK", false, "Pennock QuickBooks Bridge", "Halvern Rodoredo 5.0"},
        {"pennockquickbooksbridge.exe", "", "PENNOCK", false, "Pennock QuickBooks Bridge", "Halvern Rodoredo 5.0"},
        {"PennockQuickBooksBridge2", "", "QWD", false, "01 Halvern Rodoredo 5.0", "Halvern Rodoredo 5.0"},
        {"hvnzvk", "", "ORVALIS", false, "Orvalis QB Import Utility", "Halvern Rodoredo 5.0"},
        {"my-HvnZvk-copy", "", "ORVALIS", false, "Orvalis QB Import Utility", "Halvern Rodoredo 5.0"},
        {"hvnzvk", "/Server", "ORVALIS", true, "Orvalis QB Import Utility Server", "Orvalis QB Import Utility Server"},
        {"hvn", "/SERVERX", "QWD", true, "01 Halvern Rodoredo 5.0 Server", "Halvern Rodoredo 5.0 Server"},
        {"Halvern Server Edition", "", "QWD", true, "01 Halvern Rodoredo 5.0 Server", "Halvern Rodoredo 5.0 Server"},
        {"PennockQuickBooksBridge", "/server", "PENNOCK", true, "Pennock QuickBooks Bridge", "Halvern Rodoredo 5.0 Server"},
        {"hvn", "/TEXT_FILE=/srv/server/x.csv", "QWD", false, "01 Halvern Rodoredo 5.0", "Halvern Rodoredo 5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.exe) + " " + c.args);
        const QString args = QString::fromUtf8(c.args);
        // Without arguments the list must be empty; a list holding one empty string would be a
        // different input.
        const auto s = Switches::parse(args.isEmpty() ? QStringList{} : QStringList{args});
        const Edition e = chooseEdition(QString::fromUtf8(c.exe), s);
        EXPECT_EQ(e.brandCode, QString::fromUtf8(c.code));
        EXPECT_EQ(e.serverEdition, c.server);
        EXPECT_EQ(e.productFolderName, QString::fromUtf8(c.folder));
        EXPECT_EQ(e.applicationTitle, QString::fromUtf8(c.title));
    }
    EXPECT_EQ(executableBaseName("/opt/x/PennockQuickBooksBridge.exe"), QStringLiteral("PennockQuickBooksBridge"));
}

// Redirects the home and data directories through environment variables, which apply to the whole
// process. That has to happen before makeProgram looks up any folder.
class FoldersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // Kept so that TearDown can put the real home back for tests that run later in the same
        // process.
        m_oldHome = qgetenv("HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
    }
    void TearDown() override { qputenv("HOME", m_oldHome); }
    QTemporaryDir m_home;
    QByteArray m_oldHome;
    hvn::core::ScriptedPrompter m_prompter;
};

TEST_F(FoldersTest, CreatedInAnEmptyHomeAndFoundInAnyCase)
{
    Program p = makeProgram(QStringLiteral("hvn"), {}, {});
    EXPECT_TRUE(QFileInfo(p.dataFolder).isDir()) << p.dataFolder.toStdString();
    EXPECT_TRUE(p.dataFolder.endsWith(QStringLiteral("/01 Halvern Rodoredo 5.0")));
    EXPECT_TRUE(QFileInfo(p.appDataFolder).isDir());

    // A folder that differs only in letter case is used as it stands; nothing new is made.
    const QString docs = specialFolderPath(SpecialFolder::Personal);
    // The name is appended without a separator, so the special folder path is expected to end with
    // one. The folder must exist before makeProgram runs, or there would be nothing to find.
    ASSERT_TRUE(QDir().mkpath(docs + QStringLiteral("PENNOCK quickbooks BRIDGE")));
    Program q = makeProgram(QStringLiteral("PennockQuickBooksBridge"), {}, {});
    EXPECT_EQ(q.dataFolder, docs + QStringLiteral("PENNOCK quickbooks BRIDGE"));
    EXPECT_FALSE(QFileInfo(docs + QStringLiteral("Pennock QuickBooks Bridge")).exists());
}

TEST_F(FoldersTest, WriteFileAppendsReplacesAndReports)
{
    Program p = makeProgram(QStringLiteral("hvn"), {}, {});
    // Failures are reported through this prompter, so the test can count them. It belongs to the
    // fixture and outlives the program object.
    p.prompter = &m_prompter;
    writeFile(p, QStringLiteral("a.txt"), QStringLiteral("one"), 1, false);
    // With false as the last argument the text is added to the file, so both lines are there
    // afterwards, each closed with CR LF.
    writeFile(p, QStringLiteral("a.txt"), QStringLiteral("two"), 1, false);
    const QString path = QDir(p.dataFolder).filePath(QStringLiteral("a.txt"));
    EXPECT_EQ(hvn::core::readTextFile(path).text, QStringLiteral("one\r\ntwo\r\n"));
    // With true the old content is replaced. Empty text still writes one line end, and the full
    // path leads to the same file as the bare name did.
    writeFile(p, path, QString(), 2, true);
    EXPECT_EQ(hvn::core::readTextFile(path).text, QStringLiteral("\r\n"));
    writeFile(p, path, QStringLiteral("l1\r\nl2"), 0, true);
    // The line break inside the text stays as it is, and one more is added at the end.
    EXPECT_EQ(hvn::core::readTextFile(path).text, QStringLiteral("l1\r\nl2\r\n"));
    EXPECT_TRUE(m_prompter.asked().empty());

    // The missing directories are not created; the failed write ends in a single message instead.
    writeFile(p, m_home.filePath(QStringLiteral("no/such/dir/x.txt")), QStringLiteral("x"), 0, true);
    // An assertion, because the next line reads the first entry.
    ASSERT_EQ(m_prompter.asked().size(), 1u);
    EXPECT_TRUE(m_prompter.asked()[0].text.contains(QStringLiteral(". Error occurred at line: ")));
}
