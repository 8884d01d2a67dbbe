// The batch log: its name from the moment of saving, its folder, its lines and one write.
#include "batch/BatchLog.h"
#include "support/QStringPrint.h"

#include "core/Prompter.h"
#include "core/TextFile.h"
#include "core/TxnLog.h"
#include "app/Program.h"
#include "txn/common/LogGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::batch {
namespace {

QDateTime at(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

// The date parts are joined by hyphens and the time parts run together, so 7:04:09 gives 070409.
// The year is padded to four digits: 999 becomes 0999.
TEST(BatchLogName, StampPadsEveryPartToTwoDigits)
{
    struct Case {
        QDateTime when;
        const char* stamp;
    };
    const std::vector<Case> cases = {
        {at(2026, 3, 5, 7, 4, 9), "2026-03-05-070409"},
        {at(2026, 1, 1, 0, 0, 0), "2026-01-01-000000"},
        {at(2025, 12, 31, 23, 59, 59), "2025-12-31-235959"},
        {at(999, 10, 10, 10, 10, 10), "0999-10-10-101010"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamp);
        EXPECT_EQ(GetDate(c.when), QString::fromLatin1(c.stamp));
    }
}

// Follows the LOG_FILE value through batchLogFolder, which picks the folder, and batchLogPath,
// which adds the name. An empty value, a missing folder and a plain file all fall back to the data
// folder, and a slash at the end is not doubled.
TEST(BatchLogName, LogFileFolderOnlyWhenItNamesAFolder)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("logs"));
    ASSERT_TRUE(QDir().mkpath(logs));
    const QString aFile = dir.filePath(QStringLiteral("plain.txt"));
    ASSERT_TRUE(core::writeTextFile(aFile, QStringLiteral("x")));
    // Never created: the paths are only put together here, and nothing is written to them.
    const QString data = dir.filePath(QStringLiteral("data"));
    const QString stamp = QStringLiteral("2026-03-05-070409");
    const QString inLogs = logs + QStringLiteral("/HVN Log - 2026-03-05-070409.txt");
    const QString inData = data + QStringLiteral("/HVN Log - 2026-03-05-070409.txt");
    struct Case {
        QString logFile;
        QString path;
    };
    const std::vector<Case> cases = {
        {logs, inLogs},      {logs + QStringLiteral("/"), inLogs},
        {QString(), inData}, {dir.filePath(QStringLiteral("missing")), inData},
        {aFile, inData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logFile.toStdString());
        EXPECT_EQ(batchLogPath(batchLogFolder(c.logFile, data), stamp), c.path);
    }
}

// A program with folders of its own and a fixed clock. The program points at the prompter beside
// it and each log reads the clock through this object, so the world must stay in place and outlive
// its logs.
struct LogWorld {
    QTemporaryDir dir;
    core::ScriptedPrompter prompter;
    app::Program program;
    QDateTime now = at(2026, 3, 5, 7, 4, 9);

    LogWorld()
    {
        program.dataFolder = dir.filePath(QStringLiteral("data"));
        program.appDataFolder = dir.filePath(QStringLiteral("appdata"));
        program.commonAppDataFolder = dir.filePath(QStringLiteral("common"));
        program.prompter = &prompter;
        // Only the data folder is created, the one the logs fall back to.
        EXPECT_TRUE(QDir().mkpath(program.dataFolder));
    }
    // Each call gives a new log with nothing noted or saved, as a new run would have.
    BatchLog log()
    {
        return BatchLog([this] { return now; });
    }
    // The name of the first log of that second; later ones get a number.
    [[nodiscard]] QString expectedPath() const
    {
        return program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409.txt");
    }
    // A file that cannot be opened gives no bytes, so a missing log fails the comparison with the
    // expected text.
    [[nodiscard]] QByteArray bytes(const QString& path) const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST(BatchLogSave, TransactionLogLinesThenMessagesEachEndedByCrLf)
{
    LogWorld w;
    BatchLog log = w.log();
    // Noted before the save, yet written after the transaction lines. Its own CR LF is kept and
    // makes two lines.
    log.note(QStringLiteral("HVN: first\r\nsecond"));
    // An entry holding CR LF makes two lines; a lone LF stays inside its line.
    const QStringList txn = {QStringLiteral("Date/Time\tStatus\tRefNumber"),
                             QStringLiteral("t1\tImported\t1\r\nt1\tImported\t1"), QStringLiteral("t2\tbad\nvalue\t2")};
    // The middle entry is split into two, so four lines are passed on: the header, two rows and
    // the one with the lone LF.
    const QStringList lines = QStringList(txn.first()) + txn.at(1).split(QStringLiteral("\r\n")) + QStringList(txn.at(2));
    EXPECT_EQ(log.save(w.program, QString(), lines), w.expectedPath());
    EXPECT_EQ(w.bytes(w.expectedPath()),
              QByteArray("Date/Time\tStatus\tRefNumber\r\nt1\tImported\t1\r\nt1\tImported\t1\r\nt2\tbad\nvalue\t2\r\n"
                         "HVN: first\r\nsecond\r\n"));
    // Saved once: a later save of the same run writes nothing more.
    EXPECT_EQ(log.save(w.program, QString(), lines), w.expectedPath());
    // Four transaction lines and two from the note make six. A second write into the same file
    // would raise the count.
    EXPECT_EQ(w.bytes(w.expectedPath()).count("\r\n"), 6);
    EXPECT_TRUE(w.prompter.asked().empty()) << w.prompter.texts().join(u'|').toStdString();
}

// The clock stands still, so all three runs want the same name. The first gets it plain and the
// next two get -2 and -3, so none overwrites another's log.
TEST(BatchLogSave, EachRunOfTheSameSecondWritesALogOfItsOwn)
{
    LogWorld w;
    const QString folder = w.program.dataFolder + QStringLiteral("/HVN Log - 2026-03-05-070409");
    const std::vector<std::pair<const char*, QString>> runs{{"one", folder + QStringLiteral(".txt")},
                                                            {"two", folder + QStringLiteral("-2.txt")},
                                                            {"three", folder + QStringLiteral("-3.txt")}};
    for (const auto& [line, path] : runs) {
        SCOPED_TRACE(line);
        // A new log each turn, because one that has been saved writes nothing more.
        BatchLog log = w.log();
        EXPECT_EQ(log.save(w.program, QString(), {QString::fromLatin1(line)}), path);
        EXPECT_EQ(w.bytes(path), QByteArray(line) + "\r\n");
    }
    // The run number passed as third argument becomes the suffix.
    EXPECT_EQ(batchLogPath(w.program.dataFolder, QStringLiteral("2026-03-05-070409"), 2), folder + QStringLiteral("-2.txt"));
}

// With no lines and no notes, save gives an empty path and the log does not count as saved.
TEST(BatchLogSave, NothingToSayLeavesNoFile)
{
    LogWorld w;
    BatchLog log = w.log();
    EXPECT_EQ(log.save(w.program, QString(), {}), QString());
    EXPECT_FALSE(QFile::exists(w.expectedPath()));
    EXPECT_FALSE(log.saved());
}

TEST(BatchLogSave, UnwritableFolderIsToldOnceNotPerLine)
{
    LogWorld w;
    // A folder where each name of that second should be: no log can be created.
    for (int run = 1; run <= 1000; ++run)
        ASSERT_TRUE(QDir().mkpath(batchLogPath(w.program.dataFolder, GetDate(w.now), run)));
    BatchLog log = w.log();
    EXPECT_EQ(log.save(w.program, QString(), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), QString());
    // Three lines were to be written, but the user gets one message.
    EXPECT_EQ(w.prompter.asked().size(), 1u) << w.prompter.texts().join(u'|').toStdString();
}

// The run's entries split into lines at each CR LF only: a CR or an LF alone stays inside its
// line, and an entry ending in CR LF or holding nothing gives an empty line. Letters beyond ASCII
// come back and go out as they went in.
TEST(BatchLogSave, EntriesSplitAtEachCrLfOnly)
{
    // The sixth entry is the hardest: split at its two CR LF pairs it gives a lone CR, an empty
    // line and a lone LF. "ends\r\n" gives "ends" and an empty line.
    const QStringList entries{QStringLiteral("plain"),     QStringLiteral("a\r\nb"), QStringLiteral("cr\ralone"),
                              QStringLiteral("ends\r\n"),  QStringLiteral(""),       QStringLiteral("\r\r\n\r\n\n"),
                              QStringLiteral("\r\nfirst"), QStringLiteral("last\r"), QStringLiteral("Café\r\n東京 €")};
    LogWorld w;
    core::TxnLog txn([&w] { return w.now; });
    QByteArray expected;
    for (const QString& e : entries) {
        txn.writeExceptionArray(e, true);
        // The expected bytes are built by a plain split, apart from the code under test, with CR
        // LF after each line, the empty ones included.
        for (const QString& line : e.split(QStringLiteral("\r\n")))
            expected += line.toUtf8() + "\r\n";
    }
    // The transaction log has to hand the entries back unchanged, or the comparison below would
    // not be about how they are saved.
    ASSERT_EQ(txn.entries(), entries);
    BatchLog log = w.log();
    // saveLog takes the entries from the transaction log itself, where save is given lines already
    // split.
    EXPECT_EQ(log.saveLog(w.program, QString(), txn), w.expectedPath());
    EXPECT_EQ(w.bytes(w.expectedPath()), expected);
}

// A cell holding a lone surrogate (the grid keeps it; an .xlsx escape makes one) is written the
// same in the batch log, the log saved from the log window and a text file: U+FFFD in its place.
TEST(BatchLogSave, LoneSurrogateWrittenAsTheSavedLogAndTextFilesWriteIt)
{
    LogWorld w;
    // 0xD800 is the first half of a surrogate pair, here without its second half, so it has no
    // UTF-8 form of its own.
    const QString cell = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    // EF BF BD is U+FFFD in UTF-8. The literal is broken in two because a hex escape takes in
    // every hex digit that follows, so "\xBDb" would be read as one number. The date cell is left
    // out, and the end of the file is compared.
    const QByteArray written("\tImported\ta\xEF\xBF\xBD"
                             "b\r\n");
    core::Grid g(1, 1);
    g.setText(0, 0, QStringLiteral("Memo"));
    g.addRow({cell});
    // Shows that the grid keeps the half pair, so the replacement happens on writing and not
    // before.
    ASSERT_EQ(g.text(1, 0), cell);
    core::TxnLog txn([&w] { return w.now; });
    txn.writeTransactionFileHeader(g);
    txn.writeTransactionFile(g, 1, QStringLiteral("Imported"));
    BatchLog log = w.log();
    ASSERT_EQ(log.saveLog(w.program, QString(), txn), w.expectedPath());
    EXPECT_TRUE(w.bytes(w.expectedPath()).endsWith(written)) << w.bytes(w.expectedPath()).toHex(' ').toStdString();

    // The same transaction log, taken the way of the log window: built into a grid and then saved
    // with tabs.
    const std::optional<core::Grid> shown = txn::buildLogGrid(txn, nullptr);
    ASSERT_TRUE(shown);
    const QString saved = w.dir.filePath(QStringLiteral("saved.txt"));
    ASSERT_TRUE(txn::writeLogGrid(*shown, saved, txn::LogFormat::Tab));
    EXPECT_TRUE(w.bytes(saved).endsWith(written)) << w.bytes(saved).toHex(' ').toStdString();

    const QString text = w.dir.filePath(QStringLiteral("text.txt"));
    ASSERT_TRUE(core::writeTextFile(text, cell));
    // The whole file is compared: writeTextFile adds no line end of its own.
    EXPECT_EQ(w.bytes(text), QByteArray("a\xEF\xBF\xBD"
                                        "b"));
}

} // namespace
} // namespace hvn::batch
