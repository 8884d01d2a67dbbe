// Text files through the wizard's load: the loader, blank-row removal and the column keys.
#include "SourceTestSupport.h"
#include "sources/common/FileGrid.h"
#include "sources/SourceLoading.h"
#include "sources/text/TextLoader.h"
#include "core/TextFile.h"
#include "sources/text/DelimitedReader.h"
#include "sources/common/SourceFiles.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace hvn::sources {
namespace {
using namespace Qt::StringLiterals;
using test::Env;
using test::fixture;
using test::rowOf;

// Names a fixture and sets only the header box and separator; the other options keep their
// defaults, which a test may change before it loads.
SourceOptions textOptions(const char* file, bool header, FieldDelimiter d = FieldDelimiter::Comma)
{
    SourceOptions o;
    o.fileName = fixture(file);
    o.hasFieldNames = header;
    o.delimiter = d;
    return o;
}

// Goes through loadFileGrid as the wizard does, so blank rows are removed and column keys set,
// which a loader called alone leaves undone. A wrong status is recorded but does not stop the
// test, and the grid is returned either way.
core::Grid load(const SourceOptions& o, Env& env, LoadStatus expected = LoadStatus::Loaded)
{
    core::Grid fg1 = emptyFileGrid();
    EXPECT_EQ(loadFileGrid(fg1, o, LoadCaller::Wizard, env.ctx).status, expected);
    return fg1;
}

TEST(TextLoader, HeaderRowGivesNamesAndNumberedRecords)
{
    Env env;
    const core::Grid g = load(textOptions("header.csv", true), env);
    ASSERT_EQ(g.rows(), 3);
    // Two fields make three columns, because column 0 holds the record number.
    ASSERT_EQ(g.cols(), 3);
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"Record #"_s, u"Name"_s, u"Amount"_s}));
    EXPECT_EQ(rowOf(g, 1), (QStringList{u"1"_s, u"Acme"_s, u"10"_s}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{u"2"_s, u"Beta"_s, u"20"_s}));
    EXPECT_EQ(test::keysOf(g), (QStringList{u"Record #"_s, u"Name"_s, u"Amount"_s}));
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_TRUE(env.prompter.asked().empty());
    // The whole list is compared, so a status text that is added, dropped or moved fails the test,
    // as would losing either "Idle" at the end.
    EXPECT_EQ(env.statuses, (QStringList{u"Loading file..."_s, u"Loading Data..."_s, u"Idle"_s, u"Idle"_s}));
}

TEST(TextLoader, WithoutHeaderRowColumnsAreNamedField)
{
    Env env;
    const core::Grid g = load(textOptions("header.csv", false), env);
    // The same file as in the test above has one row more here: its first record is no longer
    // taken for names and becomes record 1.
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"Record #"_s, u"Field1"_s, u"Field2"_s}));
    EXPECT_EQ(rowOf(g, 1), (QStringList{u"1"_s, u"Name"_s, u"Amount"_s}));
    EXPECT_EQ(rowOf(g, 3), (QStringList{u"3"_s, u"Beta"_s, u"20"_s}));
    // The made-up name is also the key of its column, so columns can be looked up by it.
    EXPECT_EQ(g.colIndex(u"Field2"_s), 2);
}

TEST(TextLoader, QuotedFieldsKeepSeparatorsQuotesAndLineBreaks)
{
    Env env;
    const core::Grid g = load(textOptions("quoted.csv", true), env);
    // A line break inside quotes does not end the record, so there are two records under the names
    // although one of them spans two lines.
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(rowOf(g, 1), (QStringList{u"1"_s, u"Smith, John"_s, u"Line one\r\nLine two"_s, u"10"_s}));
    // The quotes around a field are dropped and those within it kept, an empty field stays in its
    // place, and the comma in 1,234.50 does not split the amount.
    EXPECT_EQ(rowOf(g, 2), (QStringList{u"2"_s, u"Say \"hi\""_s, QString(), u"1,234.50"_s}));
}

TEST(TextLoader, EncodingsAndLineEnds)
{
    struct Case {
        const char* file;
        FieldDelimiter delimiter;
        QStringList header;
        QStringList firstRecord;
        int rows;
    };
    const std::vector<Case> cases{
        {"utf8_bom.csv", FieldDelimiter::Comma, {u"Record #"_s, u"Name"_s, u"City"_s}, {u"1"_s, u"José"_s, u"Zürich"_s}, 2},
        {"cp1252.csv",
         FieldDelimiter::Comma,
         {u"Record #"_s, u"Name"_s, u"Memo"_s},
         {u"1"_s, u"Café"_s, u"\u201CBest\u201D \u2013 \u20AC 5"_s},
         2},
        {"lf_only.txt", FieldDelimiter::Tab, {u"Record #"_s, u"Name"_s, u"City"_s}, {u"1"_s, u"Acme"_s, u"Boston"_s}, 3},
        {"cr_only.txt", FieldDelimiter::Pipe, {u"Record #"_s, u"Name"_s, u"City"_s}, {u"1"_s, u"Acme"_s, u"Boston"_s}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each file must load the same under every terminator setting: line ends are found in the
        // text itself, so a wrong setting does no harm.
        for (const RecordTerminator term : {RecordTerminator::CrLf, RecordTerminator::Cr, RecordTerminator::Lf}) {
            Env env;
            SourceOptions o = textOptions(c.file, true, c.delimiter);
            o.recordTerminator = term;
            const core::Grid g = load(o, env);
            EXPECT_EQ(g.rows(), c.rows);
            EXPECT_EQ(rowOf(g, 0), c.header);
            EXPECT_EQ(rowOf(g, 1), c.firstRecord);
        }
    }
}

// A text after a UTF-16 or UTF-32 byte-order mark is read a piece at a time like UTF-8: each
// file loads as its UTF-8 twin does, though its pieces end inside surrogate pairs and records.
TEST(TextLoader, WideTextsLoadAsTheirUtf8Twins)
{
    QString text = u"Name,Memo,Amount\r\n"_s;
    // Each record takes at least 70 bytes in UTF-16, so 60000 of them make over 4 MB and cross the
    // 256 KiB piece size many times, at shifting places within a record.
    for (int i = 0; i < 60000; ++i)
        text += u"Caf\u00e9 %1,\"\U0001F600 line one\r\nZ\u00fcrich \U00010437\",%2\r\n"_s.arg(i).arg(i * 7);
    QTemporaryDir dir;
    // Each load gets its own Env and replaces the fixture's name with the file just written; only
    // the header and comma settings are kept from textOptions.
    const auto loaded = [&](const QString& name, const QByteArray& bytes) {
        Env env;
        SourceOptions o = textOptions("header.csv", true);
        o.fileName = test::writeFile(dir, name, bytes);
        return load(o, env);
    };
    const core::Grid twin = loaded(u"utf8.csv"_s, text.toUtf8());
    ASSERT_EQ(twin.rows(), 60001);
    // Row 60000 is the last and holds the record made with i = 59999, since row 0 has the names
    // and the loop counts from zero.
    EXPECT_EQ(rowOf(twin, 60000),
              (QStringList{u"60000"_s, u"Caf\u00e9 59999"_s, u"\U0001F600 line one\r\nZ\u00fcrich \U00010437"_s,
                           QString::number(59999 * 7)}));
    for (const auto encoding :
         {QStringConverter::Utf16LE, QStringConverter::Utf16BE, QStringConverter::Utf32LE, QStringConverter::Utf32BE}) {
        SCOPED_TRACE(QStringConverter::nameForEncoding(encoding));
        // The mark has to be written, as it is what tells the loader which of the four encodings
        // the file uses.
        QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
        const core::Grid g = loaded(u"wide.csv"_s, encode(text));
        ASSERT_EQ(g.rows(), twin.rows());
        ASSERT_EQ(g.cols(), twin.cols());
        // ASSERT ends the test at the first row that differs, so one slip early in the file does
        // not print thousands of failures.
        for (int r = 0; r < g.rows(); ++r)
            ASSERT_EQ(rowOf(g, r), rowOf(twin, r)) << "row " << r;
    }
}

// A surrogate pair whose halves fall in two pieces is one character; halves alone, a code
// unit cut short at the end and an out-of-range UTF-32 unit are each U+FFFD; every piece is
// whole UTF-8.
TEST(TextLoader, WidePiecesKeepSurrogatePairsWhole)
{
    struct Case {
        const char* name;
        QStringConverter::Encoding encoding;
        // Only well-formed text can go through the encoder, so broken units are given as raw bytes
        // in the tail.
        QString text;    // encoded after the mark
        QByteArray tail; // raw bytes after it
        QString expected;
    };
    // 256 KiB hold 131072 units of two bytes, and the mark takes one of them, which leaves 131071.
    // This must follow the piece size of SourcePieces, or the pairs below no longer fall on the
    // boundary.
    constexpr qsizetype kPieceUnits = (qsizetype(256) << 10) / 2 - 1; // UTF-16 units in the first piece, after the mark
    // One unit short of the piece: after 131070 letters the high half of a pair is the last unit
    // of the first piece and the low half opens the second.
    const QString filler(kPieceUnits - 1, u'a');
    // The length is given because the second byte is zero, and a plain C string would end before
    // it.
    const QByteArray b16le("b\x00", 2);
    // In the tails, 3D D8 is the high half D83D and 00 DE the low half DE00 in little-endian
    // order, and D8 3D is the high half in big-endian. 00 00 11 00 reads as 0x110000, one past the
    // last code point. The "b" after a lone half shows that reading goes on in step, and the odd
    // "x" is half a unit, so it becomes one U+FFFD.
    const std::vector<Case> cases{
        {"a pair across the first piece's end",
         QStringConverter::Utf16LE,
         filler + u"\U0001F600b"_s,
         {},
         filler + u"\U0001F600b"_s},
        {"the same, big-endian", QStringConverter::Utf16BE, filler + u"\U0001F600b"_s, {}, filler + u"\U0001F600b"_s},
        {"a high half alone at a piece's end", QStringConverter::Utf16LE, filler, QByteArray("\x3D\xD8", 2) + b16le,
         filler + u"\uFFFDb"_s},
        {"a low half alone, then an odd byte", QStringConverter::Utf16LE, u"a"_s, QByteArray("\x00\xDE", 2) + b16le + "x",
         u"a\uFFFDb\uFFFD"_s},
        {"a high half at the very end", QStringConverter::Utf16BE, u"ab"_s, QByteArray("\xD8\x3D", 2), u"ab\uFFFD"_s},
        {"a UTF-32 unit past U+10FFFF", QStringConverter::Utf32LE, u"ab"_s, QByteArray("\x00\x00\x11\x00", 4),
         u"ab\uFFFD"_s},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringEncoder encode(c.encoding, QStringConverter::Flag::WriteBom);
        SourcePieces pieces(test::writeFile(dir, u"wide.txt"_s, QByteArray(encode(c.text)) + c.tail));
        QByteArray all, piece;
        SourcePieces::Next next = SourcePieces::Next::Text;
        // next gives Text for as long as it fills a piece. Any other result ends the loop, and the
        // check after it accepts only End, so a read error cannot pass for a short file.
        while ((next = pieces.next(piece)) == SourcePieces::Next::Text) {
            // Checked for each piece and not just for the sum: a character split over two pieces
            // would be valid again once they are joined.
            EXPECT_TRUE(QByteArrayView(piece).isValidUtf8());
            all += piece;
        }
        EXPECT_EQ(next, SourcePieces::Next::End);
        EXPECT_EQ(QString::fromUtf8(all), c.expected);
    }
}

TEST(TextLoader, BlankAndSpaceOnlyRowsAreRemovedAndRecordsRenumbered)
{
    Env env;
    // Rows of spaces count as blank, and numbers are given anew after the removal, so Beta is
    // record 2 with no gap.
    const core::Grid g = load(textOptions("blank_rows.csv", true), env);
    ASSERT_EQ(g.rows(), 3);
    EXPECT_EQ(rowOf(g, 1), (QStringList{u"1"_s, u"Acme"_s, u"10"_s}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{u"2"_s, u"Beta"_s, u"20"_s}));
}

// Blank rows are removed before the keys are set, and row 0 is not spared. The keys therefore come
// from the record that moves up, and column 0 gets the key "1" in place of "Record #".
TEST(TextLoader, BlankHeaderRecordGivesWayToTheNextRecord)
{
    Env env;
    const core::Grid g = load(textOptions("blank_header.csv", true), env);
    ASSERT_EQ(g.rows(), 2);
    // The record below the blank header becomes row 0 and keeps its record number.
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"1"_s, u"Name"_s, u"Amount"_s}));
    EXPECT_EQ(test::keysOf(g), (QStringList{u"1"_s, u"Name"_s, u"Amount"_s}));
    // Renumbering starts below row 0, so Acme becomes record 1 and the number 1 stands in both
    // rows.
    EXPECT_EQ(rowOf(g, 1), (QStringList{u"1"_s, u"Acme"_s, u"10"_s}));
}

TEST(TextLoader, UnevenRecordsArePaddedToTheWidest)
{
    Env env;
    const core::Grid g = load(textOptions("uneven.csv", true), env);
    // The widest record has four fields, and the record number makes the fifth column. The names
    // row is padded as well, which leaves the last two columns without name or key.
    ASSERT_EQ(g.cols(), 5);
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"Record #"_s, u"A"_s, u"B"_s, QString(), QString()}));
    EXPECT_EQ(rowOf(g, 2), (QStringList{u"2"_s, u"5"_s, QString(), QString(), QString()}));
    EXPECT_EQ(test::keysOf(g), (QStringList{u"Record #"_s, u"A"_s, u"B"_s, QString(), QString()}));
}

// An empty file loads without error but gives no rows at all, not even one of names, whichever way
// the header box is set. A file with only a header gives one row, and that already counts as data.
TEST(TextLoader, EmptyFileAndHeaderOnlyFile)
{
    for (const bool header : {true, false}) {
        SCOPED_TRACE(header ? "header box ticked" : "header box clear");
        Env env;
        const core::Grid g = load(textOptions("empty.csv", header), env);
        EXPECT_EQ(g.rows(), 0);
        EXPECT_FALSE(fileGridHasData(g));
        // The number of columns is left open; whatever it is, none of them may have a key.
        EXPECT_EQ(test::keysOf(g), QStringList(g.cols(), QString()));
    }
    Env env;
    const core::Grid g = load(textOptions("header_only.csv", true), env);
    ASSERT_EQ(g.rows(), 1);
    EXPECT_EQ(rowOf(g, 0), (QStringList{u"Record #"_s, u"Name"_s, u"Amount"_s}));
    EXPECT_TRUE(fileGridHasData(g));
}

TEST(TextLoader, WrongSeparatorGivesOneColumnOfWholeLines)
{
    Env env;
    const core::Grid g = load(textOptions("cr_only.txt", true, FieldDelimiter::Comma), env);
    // A separator that never occurs is no error: each line becomes a single field beside the
    // record number.
    ASSERT_EQ(g.cols(), 2);
    EXPECT_EQ(g.text(1, 1), u"Acme|Boston"_s);
}

TEST(TextLoader, FailedLoadKeepsThePreviousGridAndNamesFileAndLine)
{
    Env env;
    core::Grid fg1 = load(textOptions("header.csv", true), env);
    // The edit marks this very grid: loading header.csv again would bring back "Acme", so the
    // later checks tell a kept grid from a rebuilt one.
    fg1.setText(1, 1, u"edited"_s);
    env.prompter.reset();

    const SourceOptions bad = textOptions("unclosed.csv", true);
    EXPECT_EQ(loadFileGrid(fg1, bad, LoadCaller::Wizard, env.ctx).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"edited"_s);
    // The keys must survive along with the cells, or lookups by name would fail on the old data.
    EXPECT_EQ(fg1.colIndex(u"Amount"_s), 2);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    const core::Message& m = env.prompter.asked().front();
    EXPECT_EQ(m.title, u"Error in frmVizad: Function LoadTextFile2a"_s);
    // Two numbers appear here: the one after "Line: " belongs to the error report, and the one
    // after the file name says where in the file the trouble is.
    EXPECT_EQ(m.text, u"Line: 3 "_s + bad.fileName + u", line 3: a quoted field is not closed\r\r(Error #62)"_s);
    // The status goes back to "Idle" after a failure too, so "Loading" does not stay on display.
    EXPECT_EQ(env.statuses.last(), u"Idle"_s);

    env.prompter.reset();
    // With the header box off, LoadTextFile1a does the work in place of LoadTextFile2a, as the box
    // title shows; the old grid is kept on this path and for the batch caller as well.
    SourceOptions missing = textOptions("no_such_file.csv", false);
    EXPECT_EQ(loadFileGrid(fg1, missing, LoadCaller::Batch, env.ctx).status, LoadStatus::Failed);
    EXPECT_EQ(fg1.text(1, 1), u"edited"_s);
    ASSERT_EQ(env.prompter.asked().size(), 1u);
    EXPECT_EQ(env.prompter.asked().front().title, u"Error in frmVizad: Function LoadTextFile1a"_s);
    EXPECT_EQ(env.prompter.asked().front().text, u"Line: 1 File not found: "_s + missing.fileName + u"\r\r(Error #53)"_s);
}

// Calls the loader directly, without the clean-up that loadFileGrid adds. Blank rows still have
// their numbers here, and cells of spaces come through unchanged.
TEST(TextLoader, LoadersAloneLeaveRowsForTheCallerToClean)
{
    Env env;
    const LoadResult r = LoadTextFile1a(textOptions("blank_rows.csv", false), env.ctx);
    ASSERT_EQ(r.status, LoadStatus::Loaded);
    // Seven records under the names, each blank one left for the caller but the one right after
    // another blank record (",", after "   ,  "), which costs no row.
    EXPECT_EQ(r.grid.rows(), 7);
    EXPECT_EQ(r.grid.text(2, 0), u"2"_s);
    EXPECT_EQ(r.grid.text(2, 1), QString());
    EXPECT_EQ(r.grid.text(4, 1), u"   "_s);
    // Beta is in row 5 here, but in row 2 once the blank rows and the names record are dealt with
    // in the test of removed rows.
    EXPECT_EQ(r.grid.text(5, 1), u"Beta"_s);
}

// Inputs kept from fuzzing the loaders: each loads or says why in one box, and a loaded grid
// holds what the reader of decoded text splits from the same file.
TEST(TextLoader, KeptFuzzInputsLoadAsTheTextReaderSplitsThem)
{
    struct Case {
        const char* file;
        FieldDelimiter delimiter;
        bool loads;
    };
    const std::vector<Case> cases{
        {"fuzz/utf16-lone-surrogates.txt", FieldDelimiter::Tab, false}, // NULs: not text
        {"fuzz/bom-after-line-end.txt", FieldDelimiter::Comma, true},
        {"fuzz/unclosed-after-crlf-in-quote.txt", FieldDelimiter::Comma, false},
        {"fuzz/double-bom-quote-at-end.txt", FieldDelimiter::Comma, false},
        {"fuzz/one-comma.txt", FieldDelimiter::Comma, true}, // a row of empty cells has no text to point into
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Env env;
        const LoadResult r = LoadTextFile1a(textOptions(c.file, false, c.delimiter), env.ctx);
        // Stops here if the outcome is wrong, as the comparison of cells below makes sense only
        // for a file that loaded.
        ASSERT_EQ(r.status == LoadStatus::Loaded, c.loads);
        EXPECT_EQ(env.prompter.asked().size(), c.loads ? 0u : 1u);
        QFile f(fixture(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The direct way to UTF-8 must give the same bytes as the way through QString. This is
        // checked before rejected files are skipped, so it covers broken input too.
        EXPECT_EQ(core::decodeTextToUtf8(bytes), core::decodeText(bytes).toUtf8());
        if (!c.loads)
            continue;
        DelimitedRecords records;
        DelimitedError error;
        // Splits the decoded text with the other reader, using the same separator, so that two
        // separate readings of one file can be compared.
        ASSERT_TRUE(readDelimited(core::decodeText(bytes), {separatorChar(c.delimiter), 1}, records, error));
        // The one row extra is row 0 with the made-up names, which is why grid row 1 is compared
        // with record 0 below.
        ASSERT_EQ(r.grid.rows(), int(records.records.size()) + 1);
        for (int row = 1; row < r.grid.rows(); ++row) {
            const auto& cells = records.records[std::size_t(row - 1)];
            // Grid column and cell index are the same number. Column 0 is left out because the
            // grid keeps the record number there, and the loop ends at the record's own width, so
            // padding is not compared.
            for (std::size_t col = 1; col < cells.size(); ++col)
                EXPECT_EQ(r.grid.text(row, int(col)), cells[col]) << "row " << row << " column " << col;
        }
    }
}

} // namespace
} // namespace hvn::sources
