/*
 * Checks the validation that decides whether a mapped grid may be imported. Sheet sets up the grid
 * for a type and field list, adds the rows and calls validateFG3 with its own length codes, tax
 * codes and version. Validation marks failing cells yellow and their rows bold, rewrites the dates
 * it can read and gathers its messages into one answer, which is empty on a pass. The tests then
 * read the marks from the grid and the message from the result. Tax codes and version are read
 * when run is called, so a test has to set them before that.
 */
#include "mapped/Validate.h"

#include "core/Numbers.h"
#include "core/Prompter.h"
#include "mapped/MappedGrid.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace hvn;

namespace {

// The answer is compared character by character. The blank or line breaks that follow this
// sentence differ from case to case, so each test adds them itself.
const QString kRequired
    = u"Some required fields are missing values. All required fields must have a value before importing into QuickBooks."_qs;
// Ends in a blank, so the next part of the answer follows it directly.
const QString kPreamble
    = u"One or more records failed validation. Please review the rows in bold. Missing or invalid data are highlighted in yellow. "_qs;

struct Sheet {
    core::Grid fg3;
    QHash<QString, QString> codes;
    QStringList taxCodes;
    QString version = u"13.0"_qs;
    core::ScriptedPrompter prompter;

    Sheet(const QString& type, const QStringList& fields, const QStringList& lengthCodes,
          const std::vector<QStringList>& rows)
        : type(type)
    {
        // This has to come before the loop below, which files the length codes under the column
        // keys that setupFG3 creates.
        mapped::setupFG3(fg3, {type, fields, false, {}});
        // Keys are the cleaned names, so the code for "RefNumber *" is filed under "RefNumber". A
        // list with fewer codes than fields gives the remaining columns an empty code.
        for (int c = 0; c < fields.size(); ++c)
            codes.insert(fg3.colKey(c), lengthCodes.value(c));
        for (const auto& r : rows)
            fg3.addRow(r);
    }
    mapped::ValidationResult run()
    {
        // The length code is fetched by column key through a callback, and a key without an entry
        // yields an empty string. The empty members at the end include the grouping column and the
        // header fields; the last test needs those and therefore calls validateFG3 itself.
        return mapped::validateFG3(
            fg3,
            {type, taxCodes, version, [this](const QString& k) { return codes.value(k); }, &prompter, {}, {}, {}, {}, {}});
    }
    bool yellow(int r, int c) const { return fg3.style(r, c).back == core::kYellow; }
    QString type;
};

} // namespace

TEST(ValidateFG3, MessageCombinations)
{
    struct Case {
        const char* name;
        std::vector<QStringList> rows;
        QString answer;
    };
    // A missing value or a formula error alone gives just its own sentence, while a column failure
    // puts the preamble in front. When both a missing value and a column failure occur, the
    // required sentence comes first and the column message after it. A cell of blanks counts as
    // missing, the formula marker is found despite blanks around it, and two bad amounts in one
    // column give a single message.
    const std::vector<Case> cases{
        {"pass", {{u"A"_qs, u"1"_qs, u"x"_qs}}, {}},
        {"required blank", {{u"  "_qs, u"1"_qs, u"x"_qs}}, kRequired + u' '},
        {"formula",
         {{u"A"_qs, u"1"_qs, u" #FORMULA ERROR# "_qs}},
         u"One or more cells have a formula error. Please check your formula on the mapping screen."_qs},
        {"number",
         {{u"A"_qs, u"ten"_qs, u"x"_qs}, {u"B"_qs, u"eleven"_qs, u"x"_qs}},
         kPreamble + u"\n\"Amount\" column must contain a numeric value in QuickBooks."_qs},
        {"both",
         {{u""_qs, u"ten"_qs, u"x"_qs}},
         kPreamble + kRequired + u" \r\n\r\n\n\"Amount\" column must contain a numeric value in QuickBooks."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s(u"Bill"_qs, {u"RefNumber *"_qs, u"Amount"_qs, u"Memo"_qs}, {u"11"_qs, u"N"_qs, u""_qs}, c.rows);
        const auto r = s.run();
        // This tells that validation ran to its end, whatever it found; the cases with failing
        // cells are completed runs too.
        EXPECT_TRUE(r.completed);
        EXPECT_EQ(r.answer, c.answer);
        EXPECT_EQ(r.passed(), c.answer.isEmpty());
    }
}

TEST(ValidateFG3, LengthAllowsOneSpanPerColonLevel)
{
    struct Case {
        QString cell;
        bool fails;
    };
    const QString a41(41, u'a');
    // No colon allows 41 characters and one colon allows 82, with the colon itself counted. Two
    // parts of 41 make 83 and fail, although neither part is too long by itself.
    const std::vector<Case> cases{{a41, false},
                                  {a41 + u'a', true},
                                  {QString(40, u'a') + u':' + a41, false}, // 82 with one ":"
                                  {QString(41, u'a') + u':' + a41, true},  // 83
                                  {u' ' + a41, true}};                     // blanks count
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell.size());
        Sheet s(u"Bill"_qs, {u"Vendor"_qs}, {u"41"_qs}, {{c.cell}});
        const auto r = s.run();
        EXPECT_EQ(s.yellow(1, 0), c.fails);
        EXPECT_EQ(r.answer, c.fails ? kPreamble + u"\n\"Vendor\" column cannot exceed 41 characters."_qs : QString());
    }
}

TEST(ValidateFG3, DatesRewrittenMarksBoldAndFirstFailureInView)
{
    // Row 1 is good, row 2 has a date that cannot be read and row 3 an amount that is no number.
    // The blank date in row 3 passes, so that row is marked in its second column only.
    Sheet s(u"Bill"_qs, {u"Transaction Date"_qs, u"Ref"_qs}, {u"D"_qs, u"N"_qs},
            {{u"1/5/12"_qs, u"1"_qs}, {u"soon"_qs, u"2"_qs}, {u""_qs, u"x"_qs}});
    s.fg3.setBackColor(1, 1, core::kYellow); // an old mark goes away
    const auto r = s.run();
    EXPECT_EQ(s.fg3.text(1, 0), u"01/05/2012"_qs);
    // Only a date that can be read is rewritten; this one stays as typed and is quoted that way in
    // the list of marked cells.
    EXPECT_EQ(s.fg3.text(2, 0), u"soon"_qs);
    EXPECT_FALSE(s.yellow(1, 1));
    EXPECT_TRUE(s.yellow(2, 0));
    EXPECT_TRUE(s.yellow(3, 1));
    EXPECT_FALSE(s.fg3.rowBold(1));
    EXPECT_TRUE(s.fg3.rowBold(2));
    // Bold covers the whole row, including this cell that passed, while yellow sits only on the
    // cell that failed.
    EXPECT_TRUE(s.fg3.style(3, 0).bold);
    EXPECT_EQ(r.firstFailingRow, 2);
    // The cursor goes to the first failing row, although row 3 fails as well.
    EXPECT_EQ(s.fg3.cursorRow, 2);
    // What a run without a window reports: each marked row and field with its value.
    EXPECT_EQ(mapped::markedCells(s.fg3), (QStringList{u"Row 2, Transaction Date: \"soon\""_qs, u"Row 3, Ref: \"x\""_qs}));
}

// Validating again after a fix: the rows bold are those that fail now, each cell's old marks gone.
TEST(ValidateFG3, ASecondRunBoldsOnlyWhatStillFails)
{
    Sheet s(u"Bill"_qs, {u"RefNumber *"_qs, u"Amount"_qs}, {u"11"_qs, u"N"_qs},
            {{u"A"_qs, u"ten"_qs}, {u"B"_qs, u"eleven"_qs}, {u"C"_qs, u"3"_qs}});
    ASSERT_FALSE(s.run().passed());
    ASSERT_TRUE(s.fg3.rowBold(1) && s.fg3.rowBold(2));
    // Row 1 is put right, while row 2 keeps its bad amount and now loses its required reference
    // too. The second run therefore has to clear one row and mark a new cell in the other.
    s.fg3.setText(1, 1, u"10"_qs);
    s.fg3.setText(2, 0, u""_qs);
    const auto r = s.run();
    EXPECT_FALSE(s.fg3.rowBold(1));
    EXPECT_FALSE(s.fg3.style(1, 0).bold);
    EXPECT_FALSE(s.yellow(1, 1));
    EXPECT_TRUE(s.fg3.rowBold(2));
    EXPECT_TRUE(s.yellow(2, 0));
    EXPECT_TRUE(s.fg3.style(2, 0).bold && s.fg3.style(2, 1).bold);
    EXPECT_FALSE(s.fg3.rowBold(3));
    EXPECT_EQ(r.firstFailingRow, 2);
}

TEST(ValidateFG3, MarkedCellsKeepCardNumbersMasked)
{
    Sheet s(u"Invoice"_qs, {u"CC Number"_qs}, {u"N"_qs}, {{u"4111-1111-1111-1111"_qs}});
    (void)s.run();
    // The hyphens make the value fail the numeric test, which is why it is listed at all. They are
    // masked like the digits: of 19 characters, 15 become stars and the last four stay readable.
    EXPECT_EQ(mapped::markedCells(s.fg3), QStringList{u"Row 1, CC Number: \"***************1111\""_qs});
}

// A refused note of 100,000 characters is named by its start and its length, not quoted whole;
// a value of 60 characters is still quoted whole.
TEST(ValidateFG3, MarkedCellsQuoteALongCellsStartAndLength)
{
    // The opening words take 15 characters, so 99985 more make exactly 100000, the length the
    // message has to state.
    const QString note = u"Dear customer, "_qs + QString(99985, u'x');
    const QString sixty(60, u'y');
    Sheet s(u"Bill"_qs, {u"Memo"_qs, u"Vendor"_qs}, {u"4095"_qs, u"41"_qs}, {{note, sixty}});
    (void)s.run();
    EXPECT_EQ(mapped::markedCells(s.fg3),
              (QStringList{u"Row 1, Memo: \""_qs + note.left(60) + u"...\" (100000 characters)"_qs,
                           u"Row 1, Vendor: \""_qs + sixty + u'"'}));
}

TEST(ValidateFG3, ColumnMessageOnlyOncePerKeyAndNotForAKeyInsideAnEarlierOne)
{
    Sheet s(u"Bill"_qs, {u"Amount Due"_qs, u"Amount"_qs}, {u"N"_qs, u"N"_qs}, {{u"a"_qs, u"b"_qs}});
    const auto r = s.run();
    // The second column is still tested and marked; only its message is held back, because
    // "Amount" is part of the earlier key "Amount Due".
    EXPECT_TRUE(s.yellow(1, 1));
    EXPECT_EQ(r.answer, kPreamble + u"\n\"Amount Due\" column must contain a numeric value in QuickBooks."_qs);
}

TEST(ValidateFG3, TaxCodesExceptInUkAndAustralia)
{
    for (const QString& version : {u"13.0"_qs, u"UK13.0"_qs, u"AU13.0"_qs, u"CA13.0"_qs}) {
        SCOPED_TRACE(version.toStdString());
        // " tax " matches "Tax" regardless of case and outer blanks, a blank code passes, and only
        // "Zed" is unknown. No length codes are given, so no limit can fail these cells.
        Sheet s(u"Invoice"_qs, {u"RefNumber"_qs, u"Sales Tax Code"_qs}, {},
                {{u"1"_qs, u" tax "_qs}, {u"2"_qs, u"Zed"_qs}, {u"3"_qs, u""_qs}});
        s.taxCodes = {u"Tax"_qs, u"Non"_qs};
        s.version = version;
        const auto r = s.run();
        // Only versions that begin with UK or AU skip the test; CA is tested just like the plain
        // number.
        const bool tested = !version.startsWith(u"UK") && !version.startsWith(u"AU");
        EXPECT_FALSE(s.yellow(1, 1));
        EXPECT_EQ(s.yellow(2, 1), tested);
        EXPECT_FALSE(s.yellow(3, 1));
        // An unknown tax code has no message of its own. The answer is the required sentence, here
        // without the blank that follows it when a value is missing.
        EXPECT_EQ(r.answer, tested ? kRequired : QString());
    }
}

TEST(ValidateFG3, PriceLevelRules)
{
    // A PerItem row needs a custom price, an item and one of the permitted values in the last
    // column. For the FixedPercentage row the blank price and "Retail" are left unmarked.
    Sheet s(u"Price Level List"_qs, {u"Type"_qs, u"Custom Price"_qs, u"Item"_qs, u"Adjust Relative To"_qs},
            {u"20"_qs, u"N"_qs, u"31"_qs, u"20"_qs},
            {{u" PerItem"_qs, u""_qs, u""_qs, u"Cost"_qs},
             {u"PerItem"_qs, u"5"_qs, u"W"_qs, u"Retail"_qs},
             {u"FixedPercentage"_qs, u""_qs, u""_qs, u"Retail"_qs}});
    const auto r = s.run();
    EXPECT_TRUE(s.yellow(1, 0)); // a blank before PerItem fails the Type test...
    EXPECT_TRUE(s.yellow(1, 1)); // ...but counts as PerItem for the others
    EXPECT_TRUE(s.yellow(1, 2));
    EXPECT_TRUE(s.yellow(2, 3));
    EXPECT_FALSE(s.yellow(3, 1));
    EXPECT_FALSE(s.yellow(3, 3));
    EXPECT_TRUE(r.answer.contains(u"\"Type\" can only have value of FixedPercentage or PerItem."_qs));
    EXPECT_TRUE(
        r.answer.contains(u"\"Adjust Relative To\" can only have value of Cost or StandardPrice or CurrentCustomPrice."_qs));
}

TEST(ValidateFG3, CustomFieldsFlagAndAFailureInsideNeverPasses)
{
    Sheet s(u"Invoice"_qs, {u"cfc-Region"_qs, u"Odd"_qs}, {u""_qs, u"4x"_qs}, {{u"North"_qs, u"v"_qs}});
    // The code "4x" of the second column breaks validation off. The result then has completed
    // false and a non-empty answer, so it cannot be taken for a pass, yet the custom field that
    // holds "North" is still reported.
    const auto r = s.run();
    EXPECT_TRUE(r.customFields);
    EXPECT_FALSE(r.completed);
    EXPECT_FALSE(r.passed());
    EXPECT_FALSE(r.answer.isEmpty());
    ASSERT_EQ(s.prompter.asked().size(), 1u);
    EXPECT_EQ(s.prompter.asked()[0].title, u"Error in frmVizad: Function ValidateFG3"_qs);

    // A custom field column that holds nothing but blanks does not raise the flag.
    Sheet blank(u"Invoice"_qs, {u"cfc-Region"_qs}, {}, {{u"  "_qs}});
    EXPECT_FALSE(blank.run().customFields);
}

// The date and number tests read cells as the user's settings write them; a date that passes is
// written back in the locale's short form, which the writers read as the same day.
TEST(ValidateFG3, DatesAndAmountsByTheLocale)
{
    struct Case {
        const char* locale;
        QStringList dates, amounts; // each passes
        QStringList badDates, badAmounts;
        QString written; // what "3 February 2026" becomes
    };
    // The ISO form and the spelt-out month pass under all four locales, while the slashed forms
    // depend on the order of day and month: 13/01/2026 fails in en_US, where it would need a month
    // 13, and 01/13/2026 fails in the other three. In amounts the comma decides: "10,00" fails in
    // en_US and en_GB, while de_DE takes "10,00 €" and turns down "10.00".
    const Case cases[] = {
        {"en_US",
         {u"2/3/2026"_qs, u"2026-02-03"_qs, u"3 February 2026"_qs},
         {u"$10.00"_qs, u"$-5.00"_qs, u"1,234.50"_qs},
         {u"13/01/2026"_qs},
         {u"£10.00"_qs, u"10,00"_qs},
         u"02/03/2026"_qs},
        {"en_GB",
         {u"3/2/2026"_qs, u"2026-02-03"_qs, u"3 February 2026"_qs},
         {u"£10.00"_qs, u"£-5.00"_qs, u"$-5.00"_qs},
         {u"01/13/2026"_qs},
         {u"10,00"_qs, u"€10"_qs},
         u"03/02/2026"_qs},
        {"en_AU",
         {u"03/02/26"_qs, u"2026-02-03"_qs, u"3 February 2026"_qs},
         {u"A$10.00"_qs, u"$-5.00"_qs, u"(A$5.00)"_qs},
         {u"01/13/2026"_qs},
         {u"£10.00"_qs},
         u"03/02/2026"_qs},
        {"de_DE",
         {u"3.2.2026"_qs, u"2026-02-03"_qs, u"3 February 2026"_qs},
         {u"10,00 €"_qs, u"-5,00"_qs, u"1.234,50"_qs},
         {u"01/13/2026"_qs},
         {u"10.00"_qs, u"1,234.50"_qs},
         u"03.02.2026"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // This must be in place before run and stay until the parseDate call below, since both go
        // by the locale.
        const core::RegionalScope scope{QLocale(QString::fromLatin1(c.locale))};
        // Rows that pass go in first and failing ones after them, so the row number alone tells
        // what to expect. The value under test is paired with one that reads under each locale, an
        // amount of 1 or an ISO date, so a bold row can only be due to the tested value.
        std::vector<QStringList> rows;
        for (const QString& d : c.dates)
            rows.push_back({d, u"1"_qs});
        for (const QString& a : c.amounts)
            rows.push_back({u"2026-02-03"_qs, a});
        for (const QString& d : c.badDates)
            rows.push_back({d, u"1"_qs});
        for (const QString& a : c.badAmounts)
            rows.push_back({u"2026-02-03"_qs, a});
        Sheet s(u"Bill"_qs, {u"Transaction Date"_qs, u"Amount"_qs}, {u"D"_qs, u"N"_qs}, rows);
        (void)s.run();
        // For en_US, 3 dates and 3 amounts make rows 1 to 6 good, and rows 7 to 9 have to fail.
        const int good = int(c.dates.size() + c.amounts.size());
        for (int r = 1; r <= good; ++r) {
            SCOPED_TRACE(r);
            EXPECT_FALSE(s.fg3.rowBold(r)) << s.fg3.text(r, 0).toStdString() << " " << s.fg3.text(r, 1).toStdString();
            // One expected text serves for all good rows, because each good date stands for 3
            // February 2026 and the amount rows carry that day too.
            EXPECT_EQ(s.fg3.text(r, 0), c.written);
            EXPECT_EQ(core::parseDate(s.fg3.text(r, 0)), QDate(2026, 2, 3));
        }
        for (int r = good + 1; r < s.fg3.rows(); ++r)
            EXPECT_TRUE(s.fg3.rowBold(r)) << s.fg3.text(r, 0).toStdString() << " " << s.fg3.text(r, 1).toStdString();
    }
}

// A row of plain ASCII is tested on its bytes, a row holding other text on its texts: the same
// cells are marked and the same dates written back.
TEST(ValidateFG3, RowsOfPlainAsciiAreJudgedAsRowsOfOtherText)
{
    const std::vector<QStringList> cells{{u"A"_qs, u"1/5/12"_qs, u"10.5"_qs},
                                         {u" "_qs, u" 1/5/12 "_qs, u" 7 "_qs},
                                         {u"B"_qs, u"soon"_qs, u"ten"_qs},
                                         {u"C"_qs, u""_qs, u""_qs},
                                         {u"D"_qs, u"2012-01-05"_qs, u"$1,234.50"_qs},
                                         {u"E"_qs, u"31/31/2012"_qs, u"5."_qs},
                                         {u"#FORMULA ERROR#"_qs, u"1/5/12"_qs, u"(3)"_qs},
                                         {u"F"_qs, u"1/6/12"_qs, u"1.2.3"_qs}};
    std::vector<QStringList> rows;
    // The twins differ only in the memo, which has an empty length code, so a difference in marks
    // can come only from the way the row is read. Entry i sits in grid rows 2i + 1 and 2i + 2.
    for (const QStringList& r : cells) {
        rows.push_back(r + QStringList{u"memo"_qs});
        rows.push_back(r + QStringList{u"m\u00e9mo"_qs});
    }
    Sheet s(u"Bill"_qs, {u"RefNumber *"_qs, u"Transaction Date"_qs, u"Amount"_qs, u"Memo"_qs},
            {u"11"_qs, u"D"_qs, u"N"_qs, u""_qs}, rows);
    (void)s.run();
    for (int r = 1; r < s.fg3.rows(); r += 2) {
        SCOPED_TRACE(r);
        EXPECT_EQ(s.fg3.rowBold(r), s.fg3.rowBold(r + 1));
        // The memo column is left out, as its text differs within each pair.
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(s.yellow(r, c), s.yellow(r + 1, c)) << c;
            EXPECT_EQ(s.fg3.text(r, c), s.fg3.text(r + 1, c)) << c;
        }
    }
    EXPECT_EQ(s.fg3.text(1, 1), u"01/05/2012"_qs);
    // Row 5 is the plain copy of the third entry, with "ten" as its amount. This fixed result is
    // needed because the pairs would also agree if nothing were marked in either row.
    EXPECT_TRUE(s.yellow(5, 2));
}

// A billable column reads the billable words and the yes/no words; any other word is marked.
TEST(ValidateFG3, BillableColumnsReadTheBillableWords)
{
    // Case does not matter, as "b" and "NO" show, and a blank cell passes. Of the two digits
    // tried, "3" is read and "4" is not.
    const std::vector<std::pair<QString, bool>> cells = {
        {u"Billable"_qs, true}, {u"b"_qs, true}, {u"Y"_qs, true}, {u"not billable"_qs, true}, {u"Has Been Billed"_qs, true},
        {u"NO"_qs, true},       {u"3"_qs, true}, {u""_qs, true},  {u"maybe"_qs, false},       {u"4"_qs, false},
    };
    for (const QString& column : {u"Billable"_qs, u"Items Billable"_qs, u"Expenses Billable"_qs})
        for (const auto& [cell, reads] : cells) {
            SCOPED_TRACE((column + u": "_qs + cell).toStdString());
            // The name is filled in and the length codes are empty, so the word in the second
            // column alone decides whether the sheet passes.
            Sheet s(u"Time Tracking"_qs, {u"Name *"_qs, column}, {u""_qs, u""_qs}, {{u"Dana Cole"_qs, cell}});
            EXPECT_EQ(s.run().passed(), reads);
            EXPECT_EQ(s.yellow(1, 1), !reads);
        }
}

// A later row of a transaction may leave a required header cell blank: it takes the first row's.
// A required line cell, or a header cell of a row that starts a transaction, is still required.
TEST(ValidateFG3, LaterRowsOfATransactionMayLeaveHeaderCellsBlank)
{
    Sheet s(u"Invoice"_qs, {u"RefNumber *"_qs, u"Customer *"_qs, u"Item *"_qs}, {u""_qs, u""_qs, u""_qs},
            {{u"1"_qs, u"Ann Baker"_qs, u"Widget"_qs},
             {u"1"_qs, u""_qs, u"Widget"_qs},
             {u"1"_qs, u"Ann Baker"_qs, u""_qs},
             {u"2"_qs, u""_qs, u"Widget"_qs}});
    // RefNumber is given as the column that groups rows into transactions, and Customer as a
    // header field.
    const auto r = mapped::validateFG3(s.fg3, {s.type,
                                               {},
                                               s.version,
                                               [&s](const QString& k) { return s.codes.value(k); },
                                               &s.prompter,
                                               {},
                                               u"RefNumber"_qs,
                                               {u"Customer"_qs},
                                               {},
                                               {}});
    EXPECT_FALSE(r.passed());
    // Rows 1 to 3 share reference 1, so row 2 may leave the customer blank. Row 3 lacks its item,
    // which is no header field and is needed on each line. Row 4 starts transaction 2 and has no
    // earlier row to take a customer from.
    EXPECT_FALSE(s.yellow(2, 1));
    EXPECT_TRUE(s.yellow(3, 2));
    EXPECT_TRUE(s.yellow(4, 1));
}
