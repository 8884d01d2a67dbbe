/*
 * Checks the guard against importing the same file twice, and the helper that deletes a file.
 * recordAfterImport keeps the name, size and modification time of an imported file, and
 * confirmSameFile later compares the chosen file with that record and asks only when all three
 * match. The fixture writes a small file and records it; the tests then vary the file, the record
 * or the kind of source. Recording runs in an Env of its own, so the boxes counted later come from
 * the check alone.
 */
#include "SourceTestSupport.h"
#include "sources/common/SameFile.h"
#include "sources/common/SourceFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;

const QString kQuestion
    = u"This file appears to be the same file used for the last import. Do you want to import it again?"_s;

// The ASSERT macros return from this helper only, so a caller goes on after a failed write with
// the failure already recorded.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class SameFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(u"bank.csv"_s);
        // Two records of three characters, each with a two-byte line end, make 10 bytes; the size
        // test relies on that number.
        writeBytes(path, "a,b\r\n1,2\r\n");
        options.fileName = path;
    }
    // Uses a throwaway Env, so a box shown while recording would not be counted by the test that
    // asked for the record.
    LastFileImported storedAtFinish()
    {
        Env finish;
        return recordAfterImport(path, finish.ctx);
    }

    QTemporaryDir dir;
    QString path;
    SourceOptions options;
};

TEST_F(SameFile, RecordHoldsNameSizeAndTime)
{
    Env env;
    const QString sizeDate = getFileSizeDate(path, env.ctx);
    // The text is the size, a tab, then the time; fileRecord splits it there, so "5\tdate" gives
    // size 5.
    EXPECT_EQ(sizeDate.section(u'\t', 0, 0), u"10"_s);
    const LastFileImported r = fileRecord(path, sizeDate);
    EXPECT_EQ(r.name, u"bank.csv"_s);
    EXPECT_EQ(r.size, u"10"_s);
    EXPECT_EQ(r.date, QFileInfo(path).lastModified().toString(u"yyyy-MM-dd HH:mm:ss"_s));
    // The name is cut at backslashes too, and the file need not exist, because size and time come
    // from the text passed in.
    EXPECT_EQ(fileRecord(u"C:\\data\\old.csv"_s, u"5\tdate"_s).name, u"old.csv"_s);
    EXPECT_TRUE(env.prompter.asked().empty());
}

TEST_F(SameFile, SameFileAsksAndOkGoesOn)
{
    const LastFileImported stored = storedAtFinish();
    // Only Ok lets the import go on. A fresh Env for each answer keeps the count of boxes at one.
    for (const core::Answer answer : {core::Answer::Ok, core::Answer::Cancel}) {
        Env env;
        env.prompter.push(answer);
        EXPECT_EQ(confirmSameFile(options, stored, env.ctx), answer == core::Answer::Ok);
        ASSERT_EQ(env.prompter.asked().size(), 1u);
        const core::Message& m = env.prompter.asked().front();
        EXPECT_EQ(m.text, kQuestion);
        EXPECT_EQ(m.icon, core::Icon::Question);
        EXPECT_EQ(m.buttons, core::Buttons::OkCancel);
        EXPECT_EQ(m.defaultAnswer, core::Answer::Cancel);
        EXPECT_EQ(m.title, u"Test Title"_s);
    }
}

// The folder is no part of the comparison: a copy in another folder with equal name, size and time
// counts as the same file.
TEST_F(SameFile, SameNameSizeAndTimeElsewhereAlsoAsks)
{
    const LastFileImported stored = storedAtFinish();
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"other"_s));
    const QString copy = dir.filePath(u"other/bank.csv"_s);
    ASSERT_TRUE(QFile::copy(path, copy));
    // A copy gets its own modification time, so the original's is set on it. setFileTime needs an
    // open file, and closing it comes before the check reads the time back.
    QFile f(copy);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QFileInfo(path).lastModified(), QFileDevice::FileModificationTime));
    f.close();
    Env env;
    SourceOptions o = options;
    o.fileName = copy;
    // No answer was pushed, and the false result agrees with Cancel being the question's default.
    EXPECT_FALSE(confirmSameFile(o, stored, env.ctx));
    EXPECT_EQ(env.prompter.texts(), QStringList{kQuestion});
}

TEST_F(SameFile, ChangedSizeTimeOrSourceKindDoesNotAsk)
{
    const LastFileImported stored = storedAtFinish();
    struct Case {
        const char* name;
        LastFileImported record;
        SourceKind kind;
    };
    // Each row breaks one condition and leaves the rest matching: 11 bytes against 10, another
    // time, BANK.CSV against bank.csv, and a DSN source whose record matches in full.
    const std::vector<Case> cases{
        {"size", {stored.name, u"11"_s, stored.date}, SourceKind::File},
        {"time", {stored.name, stored.size, u"2001-01-01 00:00:00"_s}, SourceKind::File},
        {"name case", {stored.name.toUpper(), stored.size, stored.date}, SourceKind::File},
        {"DSN source", stored, SourceKind::Dsn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Env env;
        SourceOptions o = options;
        o.kind = c.kind;
        EXPECT_TRUE(confirmSameFile(o, c.record, env.ctx));
        EXPECT_TRUE(env.prompter.asked().empty());
    }
}

TEST_F(SameFile, UnreadableFileReportsAndGivesEmptyText)
{
    Env env;
    // An empty text is the failure result, and the one box is shown by getFileSizeDate itself, so
    // its caller has no need to report again.
    EXPECT_EQ(getFileSizeDate(dir.filePath(u"gone.csv"_s), env.ctx), QString());
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function getFileSizeDate"_s);
}

TEST(DeleteFile, RemovesAFileAndAcceptsAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work_HVN.xls"_s);
    writeBytes(path, "x");
    Env env;
    EXPECT_TRUE(DeleteFile(path, env.ctx));
    EXPECT_FALSE(QFileInfo::exists(path));
    // The second call finds nothing to delete and still returns true without a box: what counts is
    // that the file is gone afterwards.
    EXPECT_TRUE(DeleteFile(path, env.ctx));
    EXPECT_TRUE(env.prompter.asked().empty());
}

TEST(DeleteFile, AFileThatCannotBeDeletedGivesItsBoxAndFalse)
{
    // Files of /proc cannot be removed, not even by root.
    const QString path = u"/proc/self/status"_s;
    // Systems without /proc have no such file, and DeleteFile would then return true for a missing
    // one, so the test is skipped there.
    if (!QFileInfo(path).isFile())
        GTEST_SKIP() << "no /proc";
    Env env;
    EXPECT_FALSE(DeleteFile(path, env.ctx));
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    EXPECT_EQ(m.title, u"Error in modMain: Function DeleteFile"_s);
    EXPECT_TRUE(m.text.contains(path));
    EXPECT_TRUE(m.text.contains(u"\r\r(Error #"_s));
    // This box has no line number in front, unlike the loaders' boxes, which begin with "Line: ".
    EXPECT_FALSE(m.text.startsWith(u"Line: "_s));
}

} // namespace
} // namespace hvn::sources
