/*
 * Checks the path of an import log from its logged lines to a grid, through the filter, and out to
 * comma, tab and workbook files. The files are read back by small readers written here, so that a
 * mistake in the writers is not hidden by sharing their code. sampleLog feeds most tests with
 * values that are easily damaged on the way. Some tests change state of the whole process, such as
 * the locale, the link opener or the file size limit, and put it back before they check results.
 */
#include "txn/common/LogGrid.h"
#include "ui/txn/LogWindow.h"

#include "core/Links.h"
#include "core/Prompter.h"
#include "core/TextFile.h"
#include "core/TxnLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace hvn;

namespace {

core::TxnLog sampleLog()
{
    // The clock is fixed, so nothing in the log depends on when the test runs.
    core::TxnLog log([] { return QDateTime(QDate(2024, 1, 2), QTime(9, 0)); });
    log.writeExceptionArray(u"Date/Time\tStatus\tRefNumber\tMemo"_qs, false);
    // One call brings two lines, parted by CR LF, and each becomes a row of its own. With the
    // heading, the next line and the empty one at the end, the grid has 5 rows. The values cover
    // leading zeros, a comma, quotes, a status in capitals and a text that starts like a formula.
    log.writeExceptionArray(u"t\tImported\t00123\ta, b\r\nt\tIMPORTED\t00123\tsay \"hi\""_qs, true);
    log.writeExceptionArray(u"t\tTransaction Exists in QuickBooks\t7\t=1+2"_qs, true);
    log.writeExceptionArray(QString(), true);
    return log;
}

// A small reader of the text forms, with quoted fields.
std::vector<QStringList> readDelimited(const QString& text, QChar sep)
{
    // There is one row from the start, so rows.back() is valid before anything has been read. A
    // field is stored only at a separator or a CR LF, so the text must end with CR LF for its last
    // field to count.
    std::vector<QStringList> rows(1);
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the second is
            // skipped. So "say ""hi""" within its outer quotes reads as say "hi". Separators and
            // line breaks inside quotes are plain text.
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == sep) {
            rows.back().append(field);
            field.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            rows.back().append(field);
            field.clear();
            rows.emplace_back();
            ++i;
        } else {
            field += ch;
        }
    }
    // The CR LF after the last line has opened one more row; it is dropped while it is still
    // empty.
    if (rows.back().isEmpty() && field.isEmpty())
        rows.pop_back();
    return rows;
}

QString unzipPart(const QString& file, const QString& part)
{
    QProcess p;
    // With -p, unzip writes the part to standard output, so nothing has to be unpacked on disk. If
    // the tool or the part is missing, the result is an empty text and the caller finds no cells.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, part});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString xmlText(QString s)
{
    s.replace(u"&lt;"_qs, u"<"_qs).replace(u"&gt;"_qs, u">"_qs).replace(u"&quot;"_qs, u"\""_qs);
    // The ampersand is replaced last. Done first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", although the cell held the text "&lt;".
    return s.replace(u"&amp;"_qs, u"&"_qs);
}

// Rows of the first sheet by cell reference, shared strings resolved; hidden rows listed apart.
std::map<QString, QString> readWorkbook(const QString& file, std::vector<int>* hidden)
{
    // A text cell holds only an index into the shared strings, counted from 0, so the strings must
    // be gathered in file order before the cells are read.
    std::vector<QString> strings;
    static const QRegularExpression si(u"<si><t[^>]*>(.*?)</t></si>"_qs, QRegularExpression::DotMatchesEverythingOption);
    for (auto it = si.globalMatch(unzipPart(file, u"xl/sharedStrings.xml"_qs)); it.hasNext();)
        strings.push_back(xmlText(it.next().captured(1)));
    const QString sheet = unzipPart(file, u"xl/worksheets/sheet1.xml"_qs);
    std::map<QString, QString> cells;
    // Only cells marked t="s" match. A value written as a number or a formula is left out of the
    // map, and looking it up with at() then throws, which fails the test.
    static const QRegularExpression c(u"<c r=\"([A-Z]+[0-9]+)\"[^>]*t=\"s\"[^>]*><v>([0-9]+)</v></c>"_qs);
    for (auto it = c.globalMatch(sheet); it.hasNext();) {
        const auto m = it.next();
        cells[m.captured(1)] = strings.at(std::size_t(m.captured(2).toInt()));
    }
    // Sheet rows count from 1, so grid row 1 is reported here as row 2.
    static const QRegularExpression row(u"<row r=\"([0-9]+)\"[^>]*hidden=\"1\""_qs);
    for (auto it = row.globalMatch(sheet); it.hasNext();)
        hidden->push_back(it.next().captured(1).toInt());
    return cells;
}

// A locale of the C library made for the test alone in `dir`, which LOCPATH is then to name;
// false when this machine cannot make it.
bool madeLocale(const QTemporaryDir& dir, const QString& name)
{
    QProcess p;
    p.start(QStringLiteral("localedef"), {QStringLiteral("-i"), name, QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                          dir.filePath(name + QStringLiteral(".UTF-8"))});
    p.waitForFinished(120000);
    // Success is judged by the numeric part of the locale being there, not by the tool's exit
    // code.
    return QFileInfo::exists(dir.filePath(name + QStringLiteral(".UTF-8/LC_NUMERIC")));
}

} // namespace

// Saved from the log window while the C library writes numbers with a decimal comma, the
// workbook still writes its own numbers (column widths, margins) in the file format's form, and
// a reader of its own finds its cells.
TEST(LogGrid, AWorkbookSavedUnderADecimalCommaLocaleKeepsItsOwnNumberForm)
{
    QTemporaryDir locales;
    for (const QString& name : {u"de_DE"_qs, u"fr_CA"_qs}) {
        SCOPED_TRACE(name.toStdString());
        if (!madeLocale(locales, name))
            GTEST_SKIP() << "localedef cannot make " << name.toStdString() << " here";
        QTemporaryDir dir;
        core::ScriptedPrompter prompter;
        // Stands in for the real opener, so that the save cannot launch a program for the finished
        // file. The old one is put back below.
        const core::LinkOpener before = core::setLinkOpener([](const QUrl&) { return true; });
        txn::LogWindow w(*txn::buildLogGrid(sampleLog(), nullptr), u"Invoice Transfer Log"_qs, u"Co"_qs, true, prompter);
        // The dialog answers with a name without an ending and picks the workbook filter; the
        // ending .xlsx is added from that filter, as the path read below shows.
        w.setSaveDialog([&](QWidget*, const QString&, QString* chosen) {
            *chosen = u"Microsoft Office Excel (*.xlsx)"_qs;
            return dir.filePath(u"log"_qs);
        });
        // LOCPATH has to be set before setlocale, which looks there for the locale made above.
        qputenv("LOCPATH", locales.path().toUtf8());
        // Copied into a string, because a later setlocale call may overwrite the text that the
        // returned pointer refers to.
        const std::string was = std::setlocale(LC_ALL, nullptr);
        ASSERT_NE(std::setlocale(LC_ALL, (name + u".UTF-8"_qs).toUtf8().constData()), nullptr);
        char probe[8];
        // Proves that the locale is really in force during the save: 1.5 must print as "1,5".
        // Without this check the test would also pass under a locale with a decimal point.
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        const std::string written = probe;
        w.cmdSaveClick();
        std::setlocale(LC_ALL, was.c_str());
        qunsetenv("LOCPATH");
        core::setLinkOpener(before);
        EXPECT_EQ(written, "1,5"); // the C library's own form under this locale
        EXPECT_TRUE(prompter.asked().empty());
        const QString path = dir.filePath(u"log.xlsx"_qs);
        const QString sheet = unzipPart(path, u"xl/worksheets/sheet1.xml"_qs);
        // Looks for an attribute value such as "9,14". The second pattern requires at least one
        // column width in the proper form, so a sheet with no widths at all does not pass either.
        static const QRegularExpression comma(u"=\"-?[0-9]+,[0-9]+\""_qs);
        static const QRegularExpression width(u"<col [^>]*width=\"[0-9]+(\\.[0-9]+)?\""_qs);
        EXPECT_FALSE(comma.match(sheet).hasMatch()) << sheet.toStdString();
        EXPECT_TRUE(width.match(sheet).hasMatch()) << sheet.toStdString();
        std::vector<int> hidden;
        const auto cells = readWorkbook(path, &hidden);
        EXPECT_EQ(cells.at(u"C2"_qs), u"00123"_qs);
    }
}

// Grid row 0 is the heading and the empty logged line still gets a row, with blank cells in all
// four columns. A log with no lines gives no grid and exactly one message.
TEST(LogGrid, BuildsOneRowPerLoggedLine)
{
    core::ScriptedPrompter prompter;
    const auto g = txn::buildLogGrid(sampleLog(), &prompter);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(g->cols(), 4);
    EXPECT_EQ(g->rows(), 5);
    EXPECT_EQ(g->text(2, 3), u"say \"hi\""_qs);
    EXPECT_EQ(g->rowTexts(4), (QStringList{u""_qs, u""_qs, u""_qs, u""_qs}));

    EXPECT_FALSE(txn::buildLogGrid(core::TxnLog(), &prompter).has_value());
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, u"Error in frmVizad: Sub LoadExceptions"_qs);
}

// Rows 1 and 2 hold "Imported" and "IMPORTED" and are hidden. The line with another status and the
// blank line stay, and calling with false shows the hidden rows again.
TEST(LogGrid, FilterHidesImportedRowsInAnyCase)
{
    auto g = *txn::buildLogGrid(sampleLog(), nullptr);
    txn::filterGrid(g, true);
    EXPECT_TRUE(g.rowHidden(1));
    EXPECT_TRUE(g.rowHidden(2));
    EXPECT_FALSE(g.rowHidden(3));
    EXPECT_FALSE(g.rowHidden(4));
    txn::filterGrid(g, false);
    EXPECT_FALSE(g.rowHidden(1));

    // A heading and one imported row: once filtered, no data row is visible, and the check to save
    // refuses although the grid is not empty.
    core::Grid onlyImported(2, 2);
    onlyImported.setText(1, 1, u"Imported"_qs);
    txn::filterGrid(onlyImported, true);
    core::ScriptedPrompter prompter;
    EXPECT_FALSE(txn::checkDataToSave(onlyImported, prompter));
    EXPECT_EQ(prompter.texts(), QStringList{u"No data to save!"_qs});
}

// Logged as Zed, Widget, Bolt, and expected as Bolt, Widget, Zed: first by field, so the items
// come before the vendor, then by value. The heading row comes from the builder, since the log has
// none.
TEST(LogGrid, MissingListReportSortedByFieldAndValue)
{
    core::TxnLog log;
    log.writeExceptionArray(u"Vendor Name\tZed\tVendor does not exist in QuickBooks"_qs, false);
    log.writeExceptionArray(u"Item Name\tWidget\tItem does not exist in QuickBooks"_qs, false);
    log.writeExceptionArray(u"Item Name\tBolt\tItem does not exist in QuickBooks"_qs, false);
    const core::Grid g = txn::buildMissingListGrid(log);
    EXPECT_EQ(g.rowTexts(0), (QStringList{u"Field"_qs, u"Value"_qs, u"Details"_qs}));
    EXPECT_EQ(g.text(1, 1), u"Bolt"_qs);
    EXPECT_EQ(g.text(2, 1), u"Widget"_qs);
    EXPECT_EQ(g.text(3, 0), u"Vendor Name"_qs);
}

TEST(LogGrid, TextFormsRoundTripCommasQuotesAndLeadingZeros)
{
    QTemporaryDir dir;
    auto g = *txn::buildLogGrid(sampleLog(), nullptr);
    // Hides the blank last row, so four of the five rows should reach the file.
    g.setRowHidden(4, true);
    for (auto [format, sep] : {std::pair{txn::LogFormat::Csv, u','}, std::pair{txn::LogFormat::Tab, u'\t'}}) {
        SCOPED_TRACE(int(format));
        const QString path = dir.filePath(u"log.txt"_qs);
        ASSERT_TRUE(txn::writeLogGrid(g, path, format));
        const auto back = readDelimited(core::readTextFile(path).text, QChar(sep));
        ASSERT_EQ(back.size(), 4u); // the hidden row is left out
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(r);
            QStringList expected = g.rowTexts(r);
            expected.replace(3, expected[3].startsWith(u'=') ? u'\'' + expected[3] : expected[3]);
            EXPECT_EQ(back[std::size_t(r)], expected);
        }
    }
    // A text that starts with an equals sign gets an apostrophe in front, so that a spreadsheet
    // shows it instead of working it out. A quote in the text is doubled and the whole field is
    // quoted.
    EXPECT_EQ(txn::delimitedField(u"=SUM(A1)"_qs, u','), u"'=SUM(A1)"_qs);
    EXPECT_EQ(txn::delimitedField(u"a\"b"_qs, u','), u"\"a\"\"b\""_qs);
}

TEST(LogGrid, WorkbookKeepsTextCellsAndHiddenRows)
{
    QTemporaryDir dir;
    auto g = *txn::buildLogGrid(sampleLog(), nullptr);
    txn::filterGrid(g, true);
    const QString path = dir.filePath(u"log.csv"_qs); // the chosen format wins over the name
    ASSERT_TRUE(txn::writeLogGrid(g, path, txn::LogFormat::Xlsx));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A workbook is a zip archive, and those start with the letters PK.
    EXPECT_EQ(f.read(2), QByteArray("PK"));

    std::vector<int> hidden;
    const auto cells = readWorkbook(path, &hidden);
    EXPECT_EQ(cells.at(u"C1"_qs), u"RefNumber"_qs);
    EXPECT_EQ(cells.at(u"C2"_qs), u"00123"_qs);
    EXPECT_EQ(cells.at(u"D2"_qs), u"a, b"_qs);
    EXPECT_EQ(cells.at(u"D3"_qs), u"say \"hi\""_qs);
    EXPECT_EQ(cells.at(u"D4"_qs), u"=1+2"_qs); // a string, never a formula
    // Sheet rows 2 and 3 are the two imported rows. Unlike the text forms, the workbook keeps
    // hidden rows with their cells, which is why C2 and D3 can be read above.
    EXPECT_EQ(hidden, (std::vector<int>{2, 3}));
}

// Cancel at the overwrite question leads back to choosing a name and leaves the old text in place;
// Ok replaces it. A folder that does not exist ends in Failed with a message.
TEST(LogGrid, SaveAsksBeforeOverwritingAndReportsUnwritableFiles)
{
    QTemporaryDir dir;
    const auto g = *txn::buildLogGrid(sampleLog(), nullptr);
    const QString path = dir.filePath(u"log.csv"_qs);
    ASSERT_TRUE(core::writeTextFile(path, u"old"_qs));
    core::ScriptedPrompter prompter;
    prompter.push(core::Answer::Cancel);
    EXPECT_EQ(txn::saveLogGrid(g, path, txn::LogFormat::Csv, prompter), txn::SaveOutcome::ChooseAgain);
    EXPECT_EQ(core::readTextFile(path).text, u"old"_qs);
    prompter.push(core::Answer::Ok);
    EXPECT_EQ(txn::saveLogGrid(g, path, txn::LogFormat::Csv, prompter), txn::SaveOutcome::Saved);

    const QString bad = dir.filePath(u"no/such/dir/log.xlsx"_qs);
    EXPECT_EQ(txn::saveLogGrid(g, bad, txn::LogFormat::Xlsx, prompter), txn::SaveOutcome::Failed);
    EXPECT_TRUE(prompter.texts().last().startsWith(u"Path file Access Error."_qs));

    EXPECT_EQ(txn::formatOfFilter(u"Comma Delimited Text (*.csv)"_qs), txn::LogFormat::Csv);
    core::ScriptedPrompter closing;
    closing.push(core::Answer::Cancel);
    // With false, the queued Cancel keeps the log open; with true, it may close.
    EXPECT_FALSE(txn::mayCloseLog(false, closing));
    EXPECT_TRUE(txn::mayCloseLog(true, closing));
}

// A log far larger than the room the file system gives the save: every form reports the failure,
// leaves the old file as it was and no part-written file beside it; with room again it saves whole.
TEST(LogGrid, SaveThatCannotWriteEveryLineLeavesTheOldFile)
{
    QTemporaryDir dir;
    core::TxnLog log;
    log.writeExceptionArray(u"Date/Time\tStatus\tRefNumber\tMemo"_qs, false);
    // Memos that do not compress, so that the workbook outgrows the room too.
    for (int i = 0; i < 4000; ++i) {
        // The 64 hex digits of a hash differ from row to row. 4000 such memos make 256000
        // characters, and since a hex digit carries four bits they cannot shrink much below half
        // of that, still far above the 16384 bytes allowed.
        const QByteArray memo = QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha256).toHex();
        log.writeExceptionArray(u"t\tImported\t%1\t%2"_qs.arg(i).arg(QString::fromLatin1(memo)), true);
    }
    const auto g = *txn::buildLogGrid(log, nullptr);
    const QString path = dir.filePath(u"log.csv"_qs);
    ASSERT_TRUE(core::writeTextFile(path, u"old"_qs));

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write returns an error instead, and that is the failure the save has to report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 16 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The outcomes are collected and checked after the limit is lifted, because it holds for every
    // file this process writes, including test output sent to a file.
    std::vector<txn::SaveOutcome> outcomes;
    core::ScriptedPrompter prompter;
    for (txn::LogFormat format : {txn::LogFormat::Csv, txn::LogFormat::Tab, txn::LogFormat::Xlsx}) {
        // Each save needs its own answer: the old file is still there after every failure, so the
        // question comes up three times.
        prompter.push(core::Answer::Ok); // overwrite
        outcomes.push_back(txn::saveLogGrid(g, path, format, prompter));
    }
    (void)setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);

    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outcomes[i], txn::SaveOutcome::Failed);
    }
    EXPECT_TRUE(prompter.texts().last().startsWith(u"Path file Access Error."_qs));
    EXPECT_EQ(core::readTextFile(path).text, u"old"_qs);
    // Lists every file in the folder, so a part-written file would show up under whatever name it
    // had.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"log.csv"_qs});

    prompter.push(core::Answer::Ok);
    ASSERT_EQ(txn::saveLogGrid(g, path, txn::LogFormat::Csv, prompter), txn::SaveOutcome::Saved);
    const auto back = readDelimited(core::readTextFile(path).text, u',');
    // Counts all 4001 rows, heading included; the last row is compared too, as the end is what a
    // cut-off write would lose.
    ASSERT_EQ(back.size(), std::size_t(g.rows()));
    EXPECT_EQ(back.back(), g.rowTexts(g.rows() - 1));
}
