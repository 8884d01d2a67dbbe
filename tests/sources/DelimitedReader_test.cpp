#include "sources/text/DelimitedReader.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace hvn::sources {
using namespace Qt::StringLiterals;
namespace {

struct Case {
    const char* name;
    const char16_t* text;
    char16_t separator;
    std::vector<QStringList> expected;
};

std::vector<QStringList> read(const QString& text, QChar sep, int leading = 0, int* width = nullptr)
{
    DelimitedRecords out;
    DelimitedError error;
    EXPECT_TRUE(readDelimited(text, DelimitedFormat{sep, leading}, out, error)) << error.reason.toStdString();
    std::vector<QStringList> rows;
    for (const auto& r : out.records)
        rows.push_back(QStringList(r.begin(), r.end()));
    if (width)
        *width = out.width;
    return rows;
}

TEST(DelimitedReader, SplitsRecordsAndFields)
{
    const std::vector<Case> cases{
        {"empty text", u"", u',', {}},
        {"one field", u"abc", u',', {{u"abc"_s}}},
        {"final line end adds no record", u"a,b\r\nc,d\r\n", u',', {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"no final line end", u"a,b\nc,d", u',', {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"CR only", u"a|b\rc|d\r", u'|', {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"mixed line ends", u"a\r\nb\nc\rd", u',', {{u"a"_s}, {u"b"_s}, {u"c"_s}, {u"d"_s}}},
        {"empty line is a record", u"a\n\nb\n", u',', {{u"a"_s}, {QString()}, {u"b"_s}}},
        {"trailing separator gives empty last field", u"a,\n,", u',', {{u"a"_s, QString()}, {QString(), QString()}}},
        {"tab separator keeps commas", u"a,1\tb", u'\t', {{u"a,1"_s, u"b"_s}}},
        {"blanks stay", u" a , b ", u',', {{u" a "_s, u" b "_s}}},
        {"quoted separator", u"\"a,b\",c", u',', {{u"a,b"_s, u"c"_s}}},
        {"quoted line breaks", u"\"x\r\ny\",z\nw", u',', {{u"x\r\ny"_s, u"z"_s}, {u"w"_s}}},
        {"doubled quotes", u"\"say \"\"hi\"\"\",\"\"\"\"", u',', {{u"say \"hi\""_s, u"\""_s}}},
        {"empty quoted field", u"\"\",x", u',', {{QString(), u"x"_s}}},
        {"quote inside a plain field is data", u"5\" pipe,x", u',', {{u"5\" pipe"_s, u"x"_s}}},
        {"text after closing quote stays", u"\"ab\"cd,e", u',', {{u"abcd"_s, u"e"_s}}},
        {"quoted last field at end of text", u"a,\"b\"", u',', {{u"a"_s, u"b"_s}}},
        {"no separator: whole line", u"a,b|c", 0, {{u"a,b|c"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QChar sep = c.separator ? QChar(c.separator) : QChar();
        EXPECT_EQ(read(QString::fromUtf16(c.text), sep), c.expected);
    }
}

TEST(DelimitedReader, LeadingCellsAndWidth)
{
    int width = 0;
    const auto rows = read(u"a,b\nc,d,e\nf"_s, u',', 1, &width);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1], (QStringList{QString(), u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(rows[2], (QStringList{QString(), u"f"_s}));
    EXPECT_EQ(width, 4);
}

TEST(DelimitedReader, RepeatedAndUniqueColumnsKeepEveryValue)
{
    // Column 0 unique (past the point where lookups stop), column 1 repeating, quoted ones too.
    QString text;
    for (int r = 0; r < 6000; ++r)
        text += QString::number(r) + u",\"v"_s + QString::number(r % 3) + u"\"\n"_s;
    const auto rows = read(text, u',');
    ASSERT_EQ(rows.size(), 6000u);
    for (const int r : {0, 1, 4095, 4096, 4097, 5999}) {
        SCOPED_TRACE(r);
        EXPECT_EQ(rows[std::size_t(r)], (QStringList{QString::number(r), u"v"_s + QString::number(r % 3)}));
    }
}

TEST(DelimitedReader, UnclosedQuoteNamesTheLineWhereItOpened)
{
    DelimitedRecords out;
    DelimitedError error;
    const QString text = u"h1,h2\r\n\"a\r\nb\",ok\r\nx,\"never\r\nclosed\r\n"_s;
    EXPECT_FALSE(readDelimited(text, DelimitedFormat{u',', 0}, out, error));
    EXPECT_EQ(error.line, 4);
    EXPECT_EQ(out.records.size(), 2u);
}

// The byte reader behind the file loader must split exactly as the text reader does.
// Texts both readers split alike, whole or in pieces.
const std::vector<std::pair<const char*, QString>>& splitTexts()
{
    static const std::vector<std::pair<const char*, QString>> texts{
        {"line ends of every kind", u"a,b\r\nc\rd\n\ne,\r\n\r"_s},
        {"quoted", u"\"x,\r\ny\",\"say \"\"hi\"\"\"\r\n\"ab\"cd,\"\",5\" pipe\r\n\"\"\"\"\r"_s},
        {"other scripts", u"Jos\u00E9,Z\u00FCrich\n\u4E2D\u6587,\"\U0001F600\r\n\u20AC\"\n"_s},
        {"ragged", u"a\nb,c,d\n,\n"_s},
    };
    return texts;
}

TEST(DelimitedReader, Utf8RowsMatchTheTextReader)
{
    for (const auto& [name, text] : splitTexts()) {
        for (const QChar sep : {QChar(u','), QChar()}) {
            SCOPED_TRACE(std::string(name) + (sep.isNull() ? " whole lines" : " comma"));
            int width = 0;
            auto expected = read(text, sep, 1, &width);
            for (QStringList& cells : expected) // the grid pads every row to the widest
                cells.resize(width);
            const QByteArray utf8 = text.toUtf8();
            core::Grid grid;
            DelimitedError error;
            ASSERT_TRUE(readDelimitedRows(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                          DelimitedFormat{sep, 1}, grid, error));
            EXPECT_EQ(grid.cols(), width);
            std::vector<QStringList> rows;
            for (int r = 0; r < grid.rows(); ++r)
                rows.push_back(grid.rowTexts(r));
            EXPECT_EQ(rows, expected);
        }
    }
}

TEST(DelimitedReader, Utf8UnclosedQuoteKeepsTheRowsBefore)
{
    core::Grid grid;
    DelimitedError error;
    EXPECT_FALSE(
        readDelimitedRows("h1,h2\r\n\"a\r\nb\",ok\r\nx,\"never\r\nclosed\r\n", DelimitedFormat{u',', 0}, grid, error));
    EXPECT_EQ(error.line, 4);
    ASSERT_EQ(grid.rows(), 2);
    EXPECT_EQ(grid.rowTexts(1), (QStringList{u"a\r\nb"_s, u"ok"_s}));
}

std::vector<QStringList> rowsOf(const core::Grid& grid)
{
    std::vector<QStringList> rows;
    for (int r = 0; r < grid.rows(); ++r)
        rows.push_back(grid.rowTexts(r));
    return rows;
}

// Text cut into pieces anywhere (inside a CR LF, a doubled quote, a quoted field running over
// lines, a character of several bytes) splits as the whole text does.
TEST(DelimitedStream, PiecesCutAnywhereSplitAsTheWholeText)
{
    std::vector<std::pair<const char*, QString>> cases = splitTexts();
    cases.emplace_back("an unclosed quote", u"a,b\r\nc,\"d\r\ne\r\n"_s);
    for (const auto& [name, text] : cases) {
        const QByteArray utf8 = text.toUtf8();
        core::Grid whole;
        DelimitedError wholeError;
        const bool wholeOk = readDelimitedRows(std::string_view(utf8.constData(), std::size_t(utf8.size())),
                                               DelimitedFormat{u',', 1, true}, whole, wholeError);
        for (qsizetype piece = 1; piece <= utf8.size(); ++piece) {
            SCOPED_TRACE(std::string(name) + ", pieces of " + std::to_string(piece));
            core::Grid grid;
            DelimitedStream stream(DelimitedFormat{u',', 1, true}, grid, std::size_t(1) << 20);
            DelimitedError error;
            bool ok = true;
            for (qsizetype at = 0; at < utf8.size() && ok; at += piece)
                ok = stream.feed(std::string_view(utf8.constData() + at, std::size_t(std::min(piece, utf8.size() - at))),
                                 error);
            ok = ok && stream.finish(error);
            EXPECT_EQ(ok, wholeOk);
            EXPECT_EQ(error.line, wholeError.line);
            EXPECT_EQ(rowsOf(grid), rowsOf(whole));
            EXPECT_EQ(grid.cols(), whole.cols());
        }
    }
}

struct BoundCase {
    const char* name;
    QByteArray text;
    qsizetype line; // where the record too long began; 0: read
};

// A record past the bound is refused, naming the line it began on, once that much of it has
// arrived: a line just past it that ends inside one piece, a quoted field running over lines.
TEST(DelimitedStream, ARecordPastTheBoundIsRefusedAsItArrives)
{
    constexpr std::size_t kMax = 64;
    const std::vector<BoundCase> cases{
        {"a line of exactly the bound", "h\r\n" + QByteArray(kMax, 'x') + "\r\nz\r\n", 0},
        {"a line one byte past it", "h\r\n" + QByteArray(kMax + 1, 'x') + "\r\nz\r\n", 2},
        {"a line past it at the end of the text", "h\r\n" + QByteArray(kMax + 1, 'x'), 2},
        {"a quoted field over lines", "h\r\na,\"" + QByteArray("line\r\n").repeated(20) + "\"\r\n", 2},
        {"quoted lines each short", "h\r\n\"" + QByteArray("ab\n").repeated(30) + QByteArray(200, 'y'), 2},
    };
    for (const BoundCase& c : cases) {
        for (const qsizetype piece : {qsizetype(7), qsizetype(1024)}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            core::Grid grid;
            DelimitedStream stream(DelimitedFormat{u',', 1, true}, grid, kMax);
            DelimitedError error;
            bool ok = true;
            qsizetype fed = 0;
            for (; fed < c.text.size() && ok; fed += piece)
                ok = stream.feed(
                    std::string_view(c.text.constData() + fed, std::size_t(std::min(piece, c.text.size() - fed))), error);
            ok = ok && stream.finish(error);
            EXPECT_EQ(ok, c.line == 0) << error.reason.toStdString();
            EXPECT_EQ(error.line, c.line);
            EXPECT_EQ(error.tooLarge, c.line != 0);
            if (c.line != 0) {
                EXPECT_TRUE(error.reason.contains(u"too large"_s)) << error.reason.toStdString();
                EXPECT_EQ(grid.rows(), 1); // the header only
            }
        }
    }
}

// Records of empty or blank fields (empty lines, separators alone) make no rows and cost none,
// as the blank-row pass would remove them, and widen nothing, as trailing empty or blank fields
// widen nothing; a field holding anything but blanks keeps its row.
TEST(DelimitedStream, BlankRecordsMakeNoRowsAndWidenNothing)
{
    core::Grid grid;
    DelimitedStream stream(DelimitedFormat{u',', 1, true, true}, grid, 1024);
    DelimitedError error;
    ASSERT_TRUE(stream.feed("\n\na,b\r\n\r\n , ,\"\",\r\n,,\n\r\tc,,\n", error));
    ASSERT_TRUE(stream.feed(std::string(",,,,,\r\n").append(",,,,,\r\n"), error));
    ASSERT_TRUE(stream.finish(error));
    EXPECT_EQ(rowsOf(grid), (std::vector<QStringList>{{u"0"_s, QString(), QString()},
                                                      {u"1"_s, u"a"_s, u"b"_s},
                                                      {u"2"_s, QString(), QString()},
                                                      {u"3"_s, u"\tc"_s, QString()},
                                                      {u"4"_s, QString(), QString()}}));
}

struct WidthCase {
    const char* name;
    std::string text;
    int cols = 0;      // of the grid read, the leading cell included; 0: refused
    QString said = {}; // why, when refused
};

// A grid is as wide as a sheet may be: a record of more fields is refused as too large, naming its
// line, while a record of as many fields as a sheet's columns and a million empty ones after
// them is read.
TEST(DelimitedStream, ARecordWiderThanASheetIsRefused)
{
    std::string widest;
    for (int i = 0; i < 16384; ++i)
        widest += "f,";
    widest.pop_back();
    const std::vector<WidthCase> cases{
        {"16,384 fields and a million empty", "h\n" + widest + std::string(1000000, ',') + "\n", 16385},
        {"16,385 fields", "h\nz\n" + widest + ",g\n", 0,
         u"a record of 16385 fields is too large to read: a file's rows hold at most 16384 fields, as a sheet holds "
         u"16384 columns"_s},
    };
    for (const WidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        core::Grid grid;
        DelimitedStream stream(DelimitedFormat{u',', 1, true, true}, grid, std::size_t(16) << 20);
        DelimitedError error;
        const bool read = stream.feed(c.text, error) && stream.finish(error);
        EXPECT_EQ(read, c.cols > 0);
        if (c.cols > 0) {
            EXPECT_EQ(grid.cols(), c.cols);
            continue;
        }
        EXPECT_EQ(error.line, 3);
        EXPECT_TRUE(error.tooLarge);
        EXPECT_EQ(error.reason, c.said);
        EXPECT_EQ(grid.rows(), 2); // the records before it
    }
}

} // namespace
} // namespace hvn::sources
