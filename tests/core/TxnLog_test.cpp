#include "core/TxnLog.h"
#include "core/Regional.h"

#include "support/FullFolderFile.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

using namespace hvn;

namespace {

core::Grid mappedGrid()
{
    core::Grid g(1, 4);
    const QStringList caps{u" RefNumber "_qs, u"Credit Card Number"_qs, u"SS No"_qs, u"Memo"_qs};
    for (int c = 0; c < caps.size(); ++c) {
        g.setText(0, c, caps[c]);
        g.setColKey(c, caps[c].trimmed());
    }
    g.addRow({u"1"_qs, u"4111111111111111"_qs, u"123-45-6789"_qs, u" two\r\nlines\rand\nmore "_qs});
    g.addRow({u"1"_qs, u""_qs, u""_qs, u""_qs});
    g.addRow({u"2"_qs, u"123"_qs, u""_qs, u"x"_qs});
    return g;
}

core::TxnLog fixedLog()
{
    return core::TxnLog([] { return QDateTime(QDate(2024, 3, 9), QTime(14, 5, 6)); });
}

} // namespace

TEST(TxnLog, EntriesDuplicatesAndClearing)
{
    core::TxnLog log = fixedLog();
    log.writeExceptionArray(u"a"_qs, false);
    log.writeExceptionArray(u"a"_qs, false);
    EXPECT_EQ(log.entries().size(), 1);
    log.writeExceptionArray(u"a"_qs, true);
    EXPECT_EQ(log.entries().size(), 2);
    log.clear();
    EXPECT_TRUE(log.isEmpty());
}

// A log past what is kept in memory goes on in its file: every entry comes back whole and in
// order, one refused as a duplicate is refused past the memory's part too, and clearing empties
// both.
TEST(TxnLog, ALongLogKeepsEveryEntryInOrder)
{
    core::TxnLog log = fixedLog();
    QStringList written;
    const QString filler(1000, u'n');
    for (int i = 0; i < 9000; ++i) {
        written << u"entry %1 \u00e9 "_qs.arg(i) + filler;
        log.writeExceptionArray(written.back(), true);
    }
    log.writeExceptionArray(written[10], false);
    log.writeExceptionArray(written[8500], false);
    written << u"new at the end"_qs;
    log.writeExceptionArray(written.back(), false);
    EXPECT_EQ(log.entries(), written);
    EXPECT_EQ(log.lines(), written);
    qsizetype seen = 0;
    log.forEachUtf8Entry([&](QByteArrayView e) { EXPECT_EQ(QString::fromUtf8(e), written[seen++]); });
    EXPECT_EQ(seen, written.size());
    log.clear();
    EXPECT_TRUE(log.isEmpty());
    log.writeExceptionArray(written[8500], false);
    EXPECT_EQ(log.entries(), QStringList{written[8500]});
}

TEST(TxnLog, HeaderOnceAndRowsWithMaskedSecrets)
{
    const core::Grid g = mappedGrid();
    core::TxnLog log = fixedLog();
    log.writeTransactionFileHeader(g);
    log.writeTransactionFileHeader(g);
    log.writeTransactionFile(g, 1, 2, u"Imported"_qs);
    log.writeTransactionFile(g, 3, u"Bad account"_qs);
    log.writeTransactionFile(g, 9, u"Past the end"_qs);

    const QString stamp = u"03/09/2024 2:05:06 PM"_qs;
    const QStringList expected{
        u"Date/Time\tStatus\tRefNumber\tCredit Card Number\tSS No\tMemo"_qs,
        stamp + u"\tImported\t1\t************1111\t*******6789\ttwo lines and more"_qs + u"\r\n"_qs + stamp
            + u"\tImported\t1\t\t\t"_qs,
        stamp + u"\tBad account\t2\t123\t\tx"_qs,
        stamp + u"\tPast the end\t"_qs,
    };
    EXPECT_EQ(log.entries(), expected);
    EXPECT_EQ(log.lines().size(), 5);
}

// The stamp is the locale's short date and long time, its time zone left out; a locale the
// program does not know writes the US form.
TEST(TxnLog, StampsAreTheLocalesShortDateAndLongTime)
{
    const std::vector<std::pair<const char*, QString>> cases{
        {"en_US", u"03/09/2024 2:05:06 PM"_qs},       {"en_GB", u"09/03/2024 14:05:06"_qs},
        {"en_AU", u"09/03/2024 2:05:06 PM"_qs},       {"en_CA", u"2024-03-09 2:05:06 PM"_qs},
        {"fr_CA", u"2024-03-09 14 h 05 min 06 s"_qs}, {"de_DE", u"09.03.2024 14:05:06"_qs},
        {"xx_YY", u"03/09/2024 2:05:06 PM"_qs},
    };
    for (const auto& [locale, stamp] : cases) {
        SCOPED_TRACE(locale);
        const core::RegionalScope scope{QLocale(QString::fromLatin1(locale))};
        core::TxnLog log = fixedLog();
        log.writeTransactionFile(mappedGrid(), 3, u"Imported"_qs);
        ASSERT_EQ(log.entries().size(), 1);
        EXPECT_EQ(log.entries()[0].section(u'\t', 0, 0), stamp);
    }
}

TEST(TxnLog, EverySecretCaptionIsMasked)
{
    struct Case {
        const char* caption;
        const char* cell;
        const char* logged;
    };
    const Case cases[] = {
        {"CC Number", "4111 1111 1111 1111", "***************1111"},
        {"Credit Card Number", "5500000000000004", "************0004"},
        {"SS No", "123-45-6789", "*******6789"},
        {"Memo", "4111111111111111", "4111111111111111"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(core::TxnLog::logCell(QString::fromUtf8(c.caption), QString::fromUtf8(c.cell)),
                  QString::fromUtf8(c.logged));
    }
}

// A tab or line break in a cell or a status would split a field or a line of the tab-separated
// log: each becomes a blank, so every line has one field per caption.
TEST(TxnLog, TabsAndLineBreaksNeverSplitAFieldOrALine)
{
    core::Grid g(1, 3);
    const QStringList caps{u"RefNumber"_qs, u"Memo"_qs, u"CC Number"_qs};
    for (int c = 0; c < caps.size(); ++c) {
        g.setText(0, c, caps[c]);
        g.setColKey(c, caps[c]);
    }
    g.addRow({u"1"_qs, u"a\tb\r\nc"_qs, u"4111\t1111 1111 1111"_qs});
    core::TxnLog log = fixedLog();
    log.writeTransactionFileHeader(g);
    log.writeTransactionFile(g, 1, u"Refused:\tline\r\ntwo"_qs);

    const QStringList lines = log.lines();
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines.at(1).split(u'\t');
    ASSERT_EQ(fields.size(), lines.at(0).split(u'\t').size());
    EXPECT_EQ(fields.at(1), u"Refused: line two"_qs);
    EXPECT_EQ(fields.at(3), u"a b c"_qs);
    EXPECT_EQ(fields.at(4), u"***************1111"_qs);
    EXPECT_EQ(log.rowStatus(1), u"Refused:\tline\r\ntwo"_qs);
}

// A row logged again keeps its last status only, and is counted once, under that status; the
// rows between those logged, and every row after the log is emptied, have none.
TEST(TxnLog, EachRowIsCountedOnceUnderItsLastStatus)
{
    core::Grid g(1, 1);
    g.setText(0, 0, u"RefNumber"_qs);
    for (int r = 1; r <= 6; ++r)
        g.addRow({QString::number(r)});
    core::TxnLog log = fixedLog();
    log.writeTransactionFile(g, 1, 3, u"Imported"_qs);
    log.writeTransactionFile(g, 2, u"Refused"_qs);
    log.writeTransactionFile(g, 5, 6, u"Imported"_qs);
    log.writeTransactionFile(g, 40, u"Stopped"_qs); // a row past the grid
    log.writeTransactionFile(g, -1, u"Stopped"_qs);

    const struct {
        int row;
        const char16_t* status; // nullptr: not logged
    } rows[] = {{0, nullptr}, {1, u"Imported"}, {2, u"Refused"}, {3, u"Imported"}, {4, nullptr}, {6, u"Imported"},
                {7, nullptr}, {40, u"Stopped"}, {41, nullptr},   {-1, u"Stopped"}, {-2, nullptr}};
    for (const auto& c : rows) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(log.rowLogged(c.row), c.status != nullptr);
        EXPECT_EQ(log.rowStatus(c.row), c.status ? QString::fromUtf16(c.status) : QString());
    }
    auto counts = log.statusCounts();
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::pair<QString, int>>{{u"Imported"_qs, 4}, {u"Refused"_qs, 1}, {u"Stopped"_qs, 2}}));

    log.clear();
    EXPECT_FALSE(log.rowLogged(1));
    EXPECT_FALSE(log.rowLogged(-1));
    EXPECT_TRUE(log.statusCounts().empty());
    log.writeTransactionFile(g, 3, u"Refused"_qs);
    EXPECT_EQ(log.statusCounts(), (std::vector<std::pair<QString, int>>{{u"Refused"_qs, 1}}));
}

// Remarks that name their rows differ on every row yet share their words: each row reads back,
// is logged and is counted under its own status, and a count tests each status once.
TEST(TxnLog, RemarksNamingTheirRowsReadBackOnePerRow)
{
    core::Grid g(1, 1);
    g.setText(0, 0, u"RefNumber"_qs);
    for (int r = 1; r <= 5; ++r)
        g.addRow({u"7"_qs});
    const auto remark = [](int row) {
        return u"Imported - Memo \"line %1\" on row %2 not used: the transaction keeps \"line 0\" of row 1, its first row"_qs
            .arg(row - 1)
            .arg(row);
    };
    core::TxnLog log = fixedLog();
    log.writeTransactionFile(g, 1, u"Imported"_qs);
    for (int r = 2; r <= 5; ++r)
        log.writeTransactionFile(g, r, r, remark(r));
    for (int r = 2; r <= 5; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(log.rowStatus(r), remark(r));
        EXPECT_TRUE(log.lines().at(r - 1).contains(u"\t"_qs + remark(r) + u"\t"_qs)) << log.lines().at(r - 1).toStdString();
    }
    auto counts = log.statusCounts();
    std::sort(counts.begin(), counts.end());
    EXPECT_EQ(counts, (std::vector<std::pair<QString, int>>{{u"Imported"_qs, 1},
                                                            {remark(2), 1},
                                                            {remark(3), 1},
                                                            {remark(4), 1},
                                                            {remark(5), 1}}));
    int tests = 0;
    const int remarked = log.countRows(
        6, [](int r) { return r != 3; },
        [&tests](const QString& status) {
        ++tests;
        return status.startsWith(u"Imported - "_qs);
        });
    EXPECT_EQ(remarked, 3);
    EXPECT_EQ(tests, 4);
}

// A wide grid logs one field per caption however far apart its filled cells are, trimmed, and
// the secret columns read once for many transactions mask as a single call does.
TEST(TxnLog, WideRowsKeepOneFieldPerCaption)
{
    constexpr int kCols = 600;
    core::Grid g(1, kCols);
    for (int c = 0; c < kCols; ++c)
        g.setText(0, c, c == 599 ? u"CC Number"_qs : u"Field %1"_qs.arg(c));
    QStringList row;
    for (int c = 0; c < kCols; ++c)
        row << QString();
    row[0] = u" first "_qs;
    row[300] = u"  "_qs;
    row[597] = u"far\tout"_qs;
    row[599] = u" 4111111111111111"_qs;
    g.addRow(row);
    g.addRow(row);

    core::TxnLog once = fixedLog();
    once.writeTransactionFile(g, 1, 2, u"Imported"_qs);
    core::TxnLog shared = fixedLog();
    shared.writeTransactionFile(g, 1, 2, u"Imported"_qs, core::TxnLog::secretColumns(g));
    EXPECT_EQ(shared.entries(), once.entries());

    const QStringList lines = once.lines();
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines.at(0).split(u'\t');
    ASSERT_EQ(fields.size(), kCols + 2);
    EXPECT_EQ(fields.at(2), u"first"_qs);
    EXPECT_EQ(fields.at(302), u""_qs);
    EXPECT_EQ(fields.at(599), u"far out"_qs);
    EXPECT_EQ(fields.at(601), u"************1111"_qs);
    EXPECT_EQ(lines.at(1), lines.at(0));
}

// A row logs one field per column wherever its filled cells are: first, last, none, all, and
// cells a narrowed grid no longer shows stay out of the line.
TEST(TxnLog, EveryRowShapeLogsOneFieldPerColumn)
{
    const std::vector<QStringList> rows{
        {u""_qs, u""_qs, u""_qs, u""_qs, u""_qs},      {u"a"_qs, u""_qs, u""_qs, u""_qs, u""_qs},
        {u""_qs, u""_qs, u""_qs, u""_qs, u"e"_qs},     {u""_qs, u"b"_qs, u""_qs, u"d"_qs, u""_qs},
        {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, u"e"_qs}, {u"a"_qs, u""_qs, u""_qs, u"d"_qs, u"past"_qs},
    };
    for (const bool narrowed : {false, true}) {
        core::Grid g(1, 5);
        for (int c = 0; c < 5; ++c)
            g.setText(0, c, u"Field %1"_qs.arg(c));
        for (const QStringList& r : rows)
            g.addRow(r);
        const int cols = narrowed ? 4 : 5;
        g.resize(g.rows(), cols);
        for (int i = 0; i < int(rows.size()); ++i) {
            SCOPED_TRACE((rows[std::size_t(i)].join(u'|') + (narrowed ? u" narrowed"_qs : QString())).toStdString());
            core::TxnLog log = fixedLog();
            log.writeTransactionFile(g, i + 1, u"Imported"_qs);
            EXPECT_EQ(log.entries().value(0),
                      u"03/09/2024 2:05:06 PM\tImported\t"_qs + rows[std::size_t(i)].first(cols).join(u'\t'));
        }
    }
}

// A row of plain ASCII is logged from the grid's bytes, a row with other text from its decoded
// cells: each field is what logCell gives for the cell, in either kind of row.
TEST(TxnLog, AsciiRowsLogAsRowsOfOtherText)
{
    const std::vector<std::pair<const char*, QString>> cells{
        {"empty", QString()},
        {"blanks alone", u"   "_qs},
        {"blanks around", u"  a  b  "_qs},
        {"tab and line breaks", u" x\ty\r\nz\r "_qs},
        {"a card number", u" 4111 1111 1111 1111 "_qs},
        {"long", QString(300, u'w')},
    };
    const QStringList caps{u"Memo"_qs, u"CC Number"_qs, u"Blank"_qs, u"Other"_qs};
    for (const auto& [name, value] : cells)
        for (const QString& other : {u"plain"_qs, u"caf\u00E9"_qs})
            for (const bool card : {false, true}) {
                SCOPED_TRACE(std::string(name) + ", next to " + other.toStdString() + (card ? ", as a card" : ""));
                const QString secret = card ? value : QString();
                core::Grid g(1, 4);
                for (int c = 0; c < caps.size(); ++c)
                    g.setText(0, c, caps[c]);
                g.addRow({value, secret, QString(), other});
                core::TxnLog log = fixedLog();
                log.writeTransactionFile(g, 1, u"Imported"_qs);
                log.writeTransactionFile(g, 1, 1, u"Imported"_qs);
                const QString expected = u"03/09/2024 2:05:06 PM\tImported\t"_qs + core::TxnLog::logCell(caps[0], value)
                                       + u'\t' + core::TxnLog::logCell(caps[1], secret) + u"\t\t"_qs + other;
                EXPECT_EQ(log.entries(), (QStringList{expected, expected}));
            }
}

// A temporary folder that fills during the run: what its file did not take whole stays in memory,
// so the log lists every entry it was given, in order; one that cannot give its entries back
// says how many it lost rather than listing fewer without a word.
TEST(TxnLog, AFullTemporaryFolderLosesNoEntryOrSaysSo)
{
    struct Case {
        const char* name;
        qint64 room;
        bool readable;
        qsizetype lost;
    };
    const std::vector<Case> cases = {
        {"room for every entry", qint64(1) << 30, true, 0},
        {"no room at all", 0, true, 0},
        {"full part way through a block", 1000, true, 0},
        {"full after some blocks", 5000, true, 0},
        {"the file cannot be read back", qint64(1) << 30, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hvn::spilltest::SpillFileOfTheTest file(c.room, c.readable, 2000, 300);
        core::TxnLog log = fixedLog();
        QStringList written;
        for (int i = 0; i < 400; ++i) {
            written << u"row %1 Imported"_qs.arg(i);
            log.writeExceptionArray(written.back(), true);
        }
        // Duplicates are still found wherever the entry is kept.
        if (c.readable) {
            log.writeExceptionArray(written[150], false);
            log.writeExceptionArray(written[399], false);
        }
        const QStringList read = log.entries();
        if (c.lost == 0) {
            EXPECT_EQ(read, written);
            EXPECT_EQ(log.entriesLost(), 0);
        } else {
            EXPECT_GT(log.entriesLost(), 0);
            EXPECT_EQ(read.size() + log.entriesLost(), written.size());
        }
    }
}
