/*
 * Checks the merge that fills the mapped grid from the source grid. Each test makes a source grid
 * and bindings, and the fixture's merge method builds the mapping grid from them, puts everything
 * into a MergeRun and calls populateFG3. Options, prompter and target grid last for a whole test,
 * so a second merge starts from what the first one left there. Values are followed from a source
 * column, fixed text or formula through trimming, date rewriting and cutting into their target
 * cells, along with what gets refused or reported.
 */
#include "mapped/Merge.h"
#include "mapped/Formula.h"

#include "MappedTestSupport.h"
#include "core/Prompter.h"
#include "settings/Options.h"
#include "core/TxnLog.h"

#include <gtest/gtest.h>

using namespace hvn;
using mapped::test::Binding;

namespace {

struct MergeFixture : ::testing::Test {
    settings::Options options;
    core::TxnLog log;
    core::ScriptedPrompter prompter;
    core::Grid fg3;
    mapped::test::FakeLookups lookups;

    // The result lands in the fixture's own fg3, so a test reads the cells there; the returned
    // value tells whether the merge worked and whether it gave rows.
    mapped::MergeResult merge(const core::Grid& fg1, const QStringList& fields, const std::vector<Binding>& b,
                              const QString& type = QStringLiteral("Bill"))
    {
        const core::Grid fg2 = mapped::test::makeFg2(fields, b, fg1);
        // The run gets the raw field list with its stars and hats, while fg2 shows the names
        // without them. Both come from the same list, so row i + 1 of fg2 belongs to field i.
        mapped::MergeRun run{fg1, fg2, fg3, {type, fields, false, {}}, options, log, &lookups, false, &prompter, {}};
        return mapped::populateFG3(run);
    }
};

} // namespace

TEST_F(MergeFixture, ColumnsFixedValuesAndFormulasFillEveryRow)
{
    const core::Grid fg1 = mapped::test::makeFg1({u"Ref"_qs, u"Qty"_qs, u"Price"_qs},
                                                 {{u" A1 "_qs, u"3"_qs, u"2.5"_qs}, {u""_qs, u"2"_qs, u"x"_qs}});
    const QStringList fields{u"RefNumber *"_qs, u"Memo"_qs, u"Amount"_qs, u"Copy"_qs, u"Static Word"_qs};
    const auto r = merge(fg1, fields,
                         {{u"Ref"_qs, {}, u"11"_qs},
                          {{}, u"  fixed  "_qs, {}},
                          {{}, u"=[Qty]*[Price]"_qs, u"N"_qs},
                          {u"Ref"_qs, {}, {}},
                          {{}, u"=[Ref]&Static"_qs, {}}});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(fg3.rows(), 3);
    // A bound column loses its outer blanks while a fixed value keeps them. Row 1 multiplies 3 by
    // 2.5 to 7.5; in row 2 the price "x" is no number, so that one cell takes the error marker and
    // the other cells are still filled.
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"A1"_qs, u"  fixed  "_qs, u"7.5"_qs, u"A1"_qs, u"A1Static"_qs}));
    EXPECT_EQ(fg3.rowTexts(2), (QStringList{u""_qs, u"  fixed  "_qs, u"#FORMULA ERROR#"_qs, u""_qs, u"Static"_qs}));
    // A formula that fails on a row's data is shown in its cell and raises no message.
    EXPECT_TRUE(prompter.asked().empty());
}

TEST_F(MergeFixture, RowsEndAtTheLastRowThatGotAValue)
{
    const core::Grid fg1 = mapped::test::makeFg1(
        {u"Ref"_qs, u"Other"_qs}, {{u"1"_qs, u""_qs}, {u" "_qs, u"z"_qs}, {u"3"_qs, u""_qs}, {u""_qs, u""_qs}});
    ASSERT_TRUE(merge(fg1, {u"RefNumber"_qs}, {{u"Ref"_qs, {}, {}}}).ok);
    // Source rows 1 and 3 have a reference, rows 2 and 4 have none, so the grid ends after row 3:
    // the header and three rows make 4. Row 2 stays as an empty row, which keeps mapped rows in
    // step with source rows. Its "z" counts for nothing, as no field is bound to that column.
    EXPECT_EQ(fg3.rows(), 4);
    EXPECT_EQ(fg3.text(2, 0), QString());

    // The source has no named columns, just record numbers. The merge still succeeds, but a fixed
    // value alone does not count as merged data.
    const core::Grid noData = mapped::test::makeFg1({}, {{}, {}});
    const auto r = merge(noData, {u"RefNumber"_qs}, {{{}, u"x"_qs, {}}});
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.merged(fg3));
}

TEST_F(MergeFixture, HatFieldsReachTheirColumnAndUnknownNamesStayUnbound)
{
    const core::Grid fg1 = mapped::test::makeFg1({u"Memo"_qs, u"A|B"_qs, u"Ref"_qs}, {{u"m"_qs, u"ab"_qs, u"r"_qs}});
    const QStringList fields{u"Memo^ (line) *"_qs, u"Pipe"_qs, u"RefNumber"_qs, u"Stale"_qs};
    // The bar in "A|B" is part of the column name and must not split it. "Gone" names no source
    // column, so its field stays blank and the merge goes on.
    ASSERT_TRUE(
        merge(fg1, fields, {{u"Memo"_qs, {}, {}}, {u"A|B"_qs, {}, {}}, {u"Ref"_qs, {}, {}}, {u"Gone"_qs, {}, {}}}).ok);
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"m"_qs, u"ab"_qs, u"r"_qs, u""_qs}));
}

TEST_F(MergeFixture, TransactionDateRule)
{
    struct Case {
        const char16_t* in;
        const char16_t* out;
    };
    // A time part is dropped and the short year 12 becomes 2012. Text that gives no date, such as
    // "TBD" or a month of 31, passes through unchanged.
    const Case cases[] = {{u"1/5/2012 10:30 AM", u"01/05/2012"},
                          {u"2012-01-05T10:30:00", u"01/05/2012"},
                          {u"1/5/12", u"01/05/2012"},
                          {u"Jan 5 2012", u"01/05/2012"},
                          {u"TBD", u"TBD"},
                          {u"31/31/2012", u"31/31/2012"}};
    std::vector<QStringList> rows;
    // The same text goes into both source columns, so a difference between the two mapped fields
    // can come only from the field's name.
    for (const Case& c : cases)
        rows.push_back({QString::fromUtf16(c.in), QString::fromUtf16(c.in)});
    const core::Grid fg1 = mapped::test::makeFg1({u"When"_qs, u"Other"_qs}, rows);
    ASSERT_TRUE(merge(fg1, {u"Transaction Date"_qs, u"Due Date"_qs}, {{u"When"_qs, {}, {}}, {u"Other"_qs, {}, {}}}).ok);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(fg3.text(i + 1, 0), QString::fromUtf16(cases[i].out));
        EXPECT_EQ(fg3.text(i + 1, 1), QString::fromUtf16(cases[i].in)); // no other field is touched
    }
}

TEST_F(MergeFixture, TruncationCutsTheWholeTextOnlyWhenAsked)
{
    const QString longName = QString(20, u'p') + u':' + QString(29, u'c'); // 50 characters
    const core::Grid fg1 = mapped::test::makeFg1({u"Name"_qs, u"Num"_qs}, {{longName, u"123456789"_qs}});
    const QStringList fields{u"Customer"_qs, u"Amount"_qs, u"Formula"_qs};
    // "N" is not a length, so the nine digits of the amount stay whole. The formula names a column
    // the source lacks, which yields an error marker longer than its limit of 5.
    const std::vector<Binding> b{{u"Name"_qs, {}, u"41"_qs}, {u"Num"_qs, {}, u"N"_qs}, {{}, u"=[Nosuch]"_qs, u"5"_qs}};

    options.chkTruncate.checked = false;
    ASSERT_TRUE(merge(fg1, fields, b).ok);
    EXPECT_EQ(fg3.text(1, 0), longName);

    options.chkTruncate.checked = true;
    ASSERT_TRUE(merge(fg1, fields, b).ok);
    // The limit of 41 covers the whole text, not each part around the colon: 20 characters, the
    // colon and 20 more remain.
    EXPECT_EQ(fg3.text(1, 0), longName.left(41));
    EXPECT_EQ(fg3.wholeText(1, 0), longName) << "what the file gave stays for grouping";
    EXPECT_EQ(fg3.wholeText(1, 1), u"123456789"_qs);
    fg3.setText(1, 0, u"Edited"_qs);
    EXPECT_EQ(fg3.wholeText(1, 0), u"Edited"_qs) << "an edit replaces the value whole";
    EXPECT_EQ(fg3.text(1, 1), u"123456789"_qs);
    EXPECT_EQ(fg3.text(1, 2), mapped::kFormulaError); // the marker is never cut
}

// A word, code or reference cut to fit would become another value ("Inactive" to "Inact", read
// as no word at all; INV-2026-0001 and INV-2026-0002 both "INV-2026-00"): it is left whole and
// its row refused, naming the field and its length; plain text is still cut.
TEST_F(MergeFixture, TruncationNeverCutsAWordCodeOrReference)
{
    // Row 1 breaks three limits besides the memo's: "Inactive" has 8 characters against 5, "Has
    // Been Billed" 15 against 13 and the reference 13 against 11. Row 2 breaks only the reference
    // limit, and row 3 none but the memo's.
    const core::Grid fg1 = mapped::test::makeFg1(
        {u"Active"_qs, u"Billed"_qs, u"Ref"_qs, u"Note"_qs},
        {{u"Inactive"_qs, u"Has Been Billed"_qs, u"INV-2026-0001"_qs, u"A long memo"_qs},
         {u"Yes"_qs, u"Billable"_qs, u"INV-2026-0002"_qs, u"A long memo"_qs},
         {u"Yes"_qs, u"Billable"_qs, u"INV-1"_qs, u"A long memo"_qs}});
    const QStringList fields{u"Is Active"_qs, u"Expenses Billable3"_qs, u"RefNumber"_qs, u"Memo"_qs};
    const std::vector<Binding> b{{u"Active"_qs, {}, u"5"_qs},
                                 {u"Billed"_qs, {}, u"13"_qs},
                                 {u"Ref"_qs, {}, u"11"_qs},
                                 {u"Note"_qs, {}, u"6"_qs}};
    options.chkTruncate.checked = true;
    ASSERT_TRUE(merge(fg1, fields, b).ok);
    EXPECT_EQ(fg3.rowTexts(1), (QStringList{u"Inactive"_qs, u"Has Been Billed"_qs, u"INV-2026-0001"_qs, u"A long"_qs}));
    // Three cells of this row are too long, but the refusal names only the first of them.
    EXPECT_EQ(fg3.rowRefused(1),
              u"Is Active \"Inactive\" cannot be cut: the Is Active column cannot exceed 5 characters."_qs);
    EXPECT_EQ(fg3.text(2, 2), u"INV-2026-0002"_qs);
    EXPECT_EQ(fg3.rowRefused(2),
              u"RefNumber \"INV-2026-0002\" cannot be cut: the RefNumber column cannot exceed 11 characters."_qs);
    // Cutting the memo to "A long" is no ground for a refusal.
    EXPECT_EQ(fg3.rowRefused(3), QString());
    fg3.setText(2, 2, u"INV-2"_qs);
    EXPECT_EQ(fg3.rowRefused(2), QString()) << "a value the user gives the cell takes the refusal away";

    options.chkTruncate.checked = false;
    // The same grid is filled again, so the refusal that row 1 got from the earlier merge must not
    // outlive it.
    ASSERT_TRUE(merge(fg1, fields, b).ok);
    EXPECT_EQ(fg3.rowRefused(1), QString()) << "untruncated, the length test alone judges the row";
}

TEST_F(MergeFixture, AFailedMergeIsReportedAndLeavesNoPartialGrid)
{
    const core::Grid fg1 = mapped::test::makeFg1({u"Ref"_qs, u"Amt"_qs}, {{u"1"_qs, u"x"_qs}});
    // The length code "4x" fails the merge as a whole, although the reference could have been
    // filled. The grid is left with its header row alone, and the user is told once.
    const auto r = merge(fg1, {u"RefNumber"_qs, u"Amount"_qs}, {{u"Ref"_qs, {}, {}}, {u"Amt"_qs, {}, u"4x"_qs}});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.merged(fg3));
    EXPECT_EQ(fg3.rows(), 1);
    ASSERT_EQ(prompter.asked().size(), 1u);
    EXPECT_EQ(prompter.asked()[0].title, u"Error in frmVizad: Function Populate_FG3"_qs);
}

TEST_F(MergeFixture, MoreThanTwoHundredFiftyFieldsMerge)
{
    QStringList fields;
    std::vector<Binding> b;
    for (int i = 0; i < 300; ++i) {
        fields.append(QStringLiteral("F%1").arg(i));
        b.push_back({{}, QStringLiteral("v%1").arg(i), {}});
    }
    const core::Grid fg1 = mapped::test::makeFg1({u"A"_qs}, {{u"a"_qs}});
    ASSERT_TRUE(merge(fg1, fields, b).ok);
    // The last field is found by its key, which shows that columns far beyond the 250th still get
    // both a key and a value.
    EXPECT_EQ(fg3.cell(1, u"F299"_qs), u"v299"_qs);
}

// A row of plain ASCII is merged from the file's bytes, a row holding other text the general
// way: the same cells give the same mapped row, cut, refused and dated alike.
TEST_F(MergeFixture, ARowOfPlainAsciiMergesAsARowOfOtherText)
{
    const std::vector<QStringList> cells{{u" A1 "_qs, u"1/5/2012 10:30 AM"_qs, u"short"_qs},
                                         {u""_qs, u"TBD"_qs, u"a long memo"_qs},
                                         {u"   "_qs, u""_qs, u""_qs},
                                         {u"INV-2026-0001"_qs, u"2012-01-05"_qs, u" x "_qs},
                                         {u""_qs, u""_qs, u""_qs},
                                         {u"B2"_qs, u"1/5/12"_qs, u"memo"_qs}};
    std::vector<QStringList> rows;
    // Each entry goes in twice, so an odd grid row holds the plain version and the even row after
    // it the twin: 6 entries make 12 rows.
    for (const QStringList& r : cells) {
        rows.push_back(r + QStringList{u""_qs});
        rows.push_back(r + QStringList{u"\u00e9"_qs}); // a cell no field takes makes the row other text
    }
    const core::Grid fg1 = mapped::test::makeFg1({u"Ref"_qs, u"When"_qs, u"Note"_qs, u"Wide"_qs}, rows);
    const QStringList fields{u"RefNumber"_qs, u"Transaction Date"_qs, u"Memo"_qs, u"Static Word"_qs};
    for (const bool withStatic : {false, true})
        for (const bool truncate : {false, true}) {
            SCOPED_TRACE(testing::Message() << "static " << withStatic << " truncate " << truncate);
            options.chkTruncate.checked = truncate;
            std::vector<Binding> b{{u"Ref"_qs, {}, u"11"_qs}, {u"When"_qs, {}, {}}, {u"Note"_qs, {}, u"6"_qs}};
            // Without this binding the last field has no source; with it, even a row whose own
            // cells are all blank receives a value.
            if (withStatic)
                b.push_back({{}, u" fixed "_qs, {}});
            ASSERT_TRUE(merge(fg1, fields, b).ok);
            // Steps through the pairs 1 and 2, 3 and 4, up to 11 and 12.
            for (int r = 1; r + 1 < int(rows.size()) + 1; r += 2) {
                SCOPED_TRACE(r);
                EXPECT_EQ(fg3.rowTexts(r), fg3.rowTexts(r + 1));
                EXPECT_EQ(fg3.rowRefused(r), fg3.rowRefused(r + 1));
                for (int c = 0; c < fg3.cols(); ++c)
                    EXPECT_EQ(fg3.wholeText(r, c), fg3.wholeText(r + 1, c));
            }
            // Rows 9 and 10 are wholly blank but stay in place because rows 11 and 12 follow with
            // values: 12 rows and the header make 13.
            EXPECT_EQ(fg3.rows(), int(rows.size()) + 1) << "the last two rows give values";
            // The fourth column is left out because its text depends on withStatic.
            EXPECT_EQ(fg3.rowTexts(11).mid(0, 3), (QStringList{u"B2"_qs, u"01/05/2012"_qs, u"memo"_qs}));
        }
}
