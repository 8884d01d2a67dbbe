// Journal entries through both passes on a temporary company file: the amount forms of both
// layouts with the offset line they call for, the balancing row shown in the mapped grid and
// left out of a later import, the balance report in the regional currency form, rows that are
// refused, names of the four kinds and numbering by the company file.
#include "core/Regional.h"
#include "txn_banking/BankingFixture.h"
#include "objlib/check/BooksCheck.h"

#include "settings/Options.h"

#include <QLocale>
#include <optional>

namespace hvn::txn::test {

namespace {

// The row literals below are positional, so this order is part of every two-column case: index 3
// is Debit, 4 is Credit, 5 is Memo, 6 is Name and 8 is Billable. Rows may stop early; the cells
// left off stand for empty ones.
const QStringList kTwoColumns = {
    u"RefNumber"_qs, u"Transaction Date"_qs, u"Account"_qs, u"Debit"_qs, u"Credit"_qs, u"Memo"_qs, u"Name"_qs,
    u"Class"_qs,     u"Billable"_qs};
// One signed cell at index 3 replaces Debit and Credit, so everything from Memo on sits one place
// further left than in the two-column layout.
const QStringList kOneColumn = {
    u"RefNumber"_qs, u"Transaction Date"_qs, u"Account"_qs, u"Debit (+) or Credit(-)"_qs, u"Memo"_qs, u"Name"_qs,
    u"Class"_qs,     u"Billable"_qs};

// The tests share one pattern: fill fg3, run both passes, then read back the saved entries, the
// row statuses and the grid. Suspense serves as the offset account, but only in the tests that
// name it in the options; Rent is the expense side of the entries.
class JournalEntryTest : public BankingFixture {
protected:
    void SetUp() override
    {
        BankingFixture::SetUp();
        importType = QStringLiteral("Journal Entry");
        addAccount(QStringLiteral("Suspense"), 13);
        addAccount(QStringLiteral("Rent"), 7);
    }

    // True does not mean that every row went in: tests below get true with refused or unbalanced
    // entries, so they also check the statuses and the saved entries.
    bool importEntries() { return importAll(journalEntrySpec()); }

    // Grid row 0 holds the captions, so the first data row is 1 and four data rows make rows() 5.
    QStringList gridRow(int r) const { return fg3.rowTexts(r); }
};

// A case is a single journal row, which cannot balance itself unless its amount is zero. The
// expected lines are written as side and amount, such as "D 1250.00"; the grid cell is expected
// without trailing zeros, as "1250".
struct AmountCase {
    const char* name;
    bool oneColumn;
    QString debit; // the signed cell in the one-column layout
    // Left empty in the one-column cases, where the row built from the case does not use it.
    QString credit;
    QString dataLine;    // the row's own line
    QString offsetLine;  // the balancing line, empty for none
    QString shownAmount; // the appended row's amount cell, by its caption
    // In two columns the side picks the caption, so a debit is balanced under Credit. In one
    // column the caption stays the same and the sign turns round: a debit of 1250 shows as -1250.
    QString shownUnder;
};

TEST_F(JournalEntryTest, AmountFormsOfBothLayoutsAndTheOffsetTheyCallFor)
{
    // The zero cases differ in the side that is stored: "0.00" ends as a credit of 0, while
    // "0.000" in the signed column ends as a debit of 0. Neither leaves a difference, so neither
    // expects an offset line or an extra grid row.
    const std::vector<AmountCase> cases = {
        {"debit with sign and grouping",
         false,
         u"$1,250.00"_qs,
         {},
         u"D 1250.00"_qs,
         u"C 1250.00"_qs,
         u"1250"_qs,
         u"Credit"_qs},
        {"zero in both cells is no amount", false, u"0.00"_qs, u"0.00"_qs, u"C 0.00"_qs, {}, {}, {}},
        // No stored line is negative: a negative amount goes to the other side, as in the signed layout.
        {"a negative credit is a debit", false, {}, u"-75.5"_qs, u"D 75.50"_qs, u"C 75.50"_qs, u"75.5"_qs, u"Credit"_qs},
        {"a debit in parentheses is a credit", false, u"(10)"_qs, {}, u"C 10.00"_qs, u"D 10.00"_qs, u"10"_qs, u"Debit"_qs},
        {"signed debit",
         true,
         u"$1,250.00"_qs,
         {},
         u"D 1250.00"_qs,
         u"C 1250.00"_qs,
         u"-1250"_qs,
         u"Debit (+) or Credit(-)"_qs},
        {"signed zero is no amount", true, u"0.00"_qs, {}, u"C 0.00"_qs, {}, {}, {}},
        {"signed credit", true, u"-75.5"_qs, {}, u"C 75.50"_qs, u"D 75.50"_qs, u"75.5"_qs, u"Debit (+) or Credit(-)"_qs},
        {"signed credit after a dollar sign",
         true,
         u"$-75.5"_qs,
         {},
         u"C 75.50"_qs,
         u"D 75.50"_qs,
         u"75.5"_qs,
         u"Debit (+) or Credit(-)"_qs},
        {"a zero in another form is a debit of 0", true, u"0.000"_qs, {}, u"D 0.00"_qs, {}, {}, {}},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case reuses J1, and importing a reference twice makes two entries when no
        // duplicate option is set. Without a fresh start the size check below would fail from the
        // second case on.
        restart();
        options.JEOffsetAccount = QStringLiteral("Suspense");
        fg3 = c.oneColumn ? mappedGrid(kOneColumn, {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, c.debit}})
                          : mappedGrid(kTwoColumns, {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, c.debit, c.credit}});
        ASSERT_TRUE(importEntries());
        const auto saved = entries(u"J1"_qs);
        ASSERT_EQ(saved.size(), 1u) << prompter.texts().join(u'|').toStdString();
        // Order matters in the comparison: the row's own line comes first and the offset line is
        // added after it.
        QStringList expected{c.dataLine};
        if (!c.offsetLine.isEmpty())
            expected << c.offsetLine;
        EXPECT_EQ(journalLines(saved.front()), expected);
        // The offset line shows as one row at the grid's end, the validate pass adding none.
        ASSERT_EQ(fg3.rows(), c.offsetLine.isEmpty() ? 2 : 3);
        if (!c.offsetLine.isEmpty()) {
            // Row 2 is the appended one: captions are row 0 and the case's only data row is row 1.
            EXPECT_EQ(fg3.cell(2, c.shownUnder), c.shownAmount);
            EXPECT_EQ(fg3.cell(2, u"Account"_qs), u"Suspense"_qs);
            EXPECT_EQ(fg3.cell(2, u"Memo"_qs), u"Offset"_qs);
            EXPECT_EQ(fg3.cell(2, u"RefNumber"_qs), u"J1"_qs);
            // This mark tells the appended row from the file's own rows.
            EXPECT_TRUE(fg3.rowGenerated(2));
        }
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

// The locale's currency signs read as every other writer reads them, in both layouts; a zero
// with the sign is no amount.
TEST_F(JournalEntryTest, AmountsWithTheLocalesCurrencySign)
{
    struct Case {
        const char* locale;
        QString debit, credit, signedCredit, zero;
    };
    // The samples vary where the sign stands (before or after the number, before or after the
    // minus, inside parentheses) and whether the short or the long form of it is used. Each one
    // must come out as 10.00.
    const std::vector<Case> cases = {
        {"en_AU", u"A$10.00"_qs, u"$10.00"_qs, u"-A$10.00"_qs, u"A$0.00"_qs},
        {"en_CA", u"CA$10.00"_qs, u"$10.00"_qs, u"CA$-10.00"_qs, u"CA$0.00"_qs},
        {"en_GB", u"£10.00"_qs, u"£10.00"_qs, u"(£10.00)"_qs, u"£0.00"_qs},
        {"de_DE", u"10,00 €"_qs, u"€10,00"_qs, u"-10,00 €"_qs, u"0,00 €"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        restart();
        // The scope lasts to the end of this pass of the loop, so the import reads its amounts
        // under the case's locale and the next case starts without it.
        const core::RegionalScope regional{QLocale(QString::fromLatin1(c.locale))};
        // The date is in year-month-day form because the locales differ in day and month order.
        // The zero stands in Debit beside a real credit: were it taken for an amount, the row
        // would hold both and be refused.
        fg3 = mappedGrid(kTwoColumns, {{u"J1"_qs, u"2026-03-01"_qs, u"Rent"_qs, c.debit, {}},
                                       {u"J1"_qs, u"2026-03-01"_qs, u"Checking"_qs, c.zero, c.credit}});
        ASSERT_TRUE(importEntries());
        const auto two = entries(u"J1"_qs);
        ASSERT_EQ(two.size(), 1u) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(journalLines(two.front()), (QStringList{u"D 10.00"_qs, u"C 10.00"_qs}));
        // J1 is already in this company file from the two-column import, so the signed layout uses
        // J2 to keep the count of one meaningful.
        fg3 = mappedGrid(kOneColumn, {{u"J2"_qs, u"2026-03-01"_qs, u"Rent"_qs, c.debit},
                                      {u"J2"_qs, u"2026-03-01"_qs, u"Checking"_qs, c.signedCredit}});
        ASSERT_TRUE(importEntries());
        const auto one = entries(u"J2"_qs);
        ASSERT_EQ(one.size(), 1u) << prompter.texts().join(u'|').toStdString();
        EXPECT_EQ(journalLines(one.front()), (QStringList{u"D 10.00"_qs, u"C 10.00"_qs}));
        EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
    }
}

TEST_F(JournalEntryTest, TheOffsetComesFromTheEntrysLinesAndALaterImportLeavesItsRowOut)
{
    options.JEOffsetAccount = QStringLiteral("Suspense");
    // J1 has debits of 100 and credits of 60, which leaves 40 to credit to Suspense. J2 balances
    // at 5 and must get no offset line.
    fg3 = mappedGrid(kTwoColumns, {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"100.00"_qs, {}, u"rent"_qs},
                                   {u"J1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, u"60.00"_qs},
                                   {u"J2"_qs, u"03/03/2026"_qs, u"Rent"_qs, u"5"_qs, {}},
                                   {u"J2"_qs, u"03/03/2026"_qs, u"Checking"_qs, {}, u"5"_qs}});
    ASSERT_TRUE(importEntries());
    const auto first = entries(u"J1"_qs);
    ASSERT_EQ(first.size(), 1u);
    // With the second argument true each line also gives its account and memo. The Checking row
    // has no memo, hence the blank at the end of its text.
    EXPECT_EQ(journalLines(first.front(), true),
              (QStringList{u"D 100.00 Rent rent"_qs, u"C 60.00 Checking "_qs, u"C 40.00 Suspense Offset"_qs}));
    EXPECT_EQ(journalLines(entries(u"J2"_qs).front()), (QStringList{u"D 5.00"_qs, u"C 5.00"_qs}));
    ASSERT_EQ(fg3.rows(), 6) << "one balancing row, for J1 only";
    // The balancing row repeats the entry's reference and date and leaves Debit empty, with the 40
    // under Credit.
    EXPECT_EQ(gridRow(5), (QStringList{u"J1"_qs, u"03/01/2026"_qs, u"Suspense"_qs, {}, u"40"_qs, u"Offset"_qs, {}, {}, {}}));

    // Finish again on the same grid: the balancing row is not data, and shows once.
    ASSERT_TRUE(importEntries());
    const auto again = entries(u"J1"_qs);
    // No duplicate option is set, so the second import adds another J1 beside the first; back() is
    // the later one.
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(journalLines(again.back()), (QStringList{u"D 100.00"_qs, u"C 60.00"_qs, u"C 40.00"_qs}));
    // Two entries from each of the two imports. The balancing row stands after J2's rows, away
    // from J1's own, so reading it as data would show up in this count.
    EXPECT_EQ(all(u"JournalEntry"_qs).size(), 4u) << "no entry made of the balancing row";
    EXPECT_EQ(fg3.rows(), 6);
    EXPECT_EQ(rowStatuses(), (QStringList(4, u"Imported"_qs) << QString())) << "the balancing row is never logged";
}

TEST_F(JournalEntryTest, AnUnbalancedEntryIsReportedWithItsTotalsInTheRegionalCurrencyForm)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString debits, credits;
    };
    const std::vector<Case> cases = {
        {"US", QLocale(QLocale::English, QLocale::UnitedStates), u"$1,250.00"_qs, u"$60.00"_qs},
        {"Germany", QLocale(QLocale::German, QLocale::Germany), u"1.250,00\u00a0\u20ac"_qs, u"60,00\u00a0\u20ac"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // Held in an optional so that the scope can be ended straight after the import instead of
        // at the end of the loop body.
        std::optional<core::RegionalScope> regional(std::in_place, c.locale);
        // No offset account is chosen here, so J1's difference of 1250 against 60 is reported
        // rather than balanced. J2 balances and shows that the failure stays with J1.
        fg3 = mappedGrid(kTwoColumns, {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"1250"_qs, {}},
                                       {u"J1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, u"60"_qs},
                                       {u"J2"_qs, u"03/02/2026"_qs, u"Rent"_qs, u"7"_qs, {}},
                                       {u"J2"_qs, u"03/02/2026"_qs, u"Checking"_qs, {}, u"7"_qs}});
        EXPECT_TRUE(importEntries());
        regional.reset();
        const QString report
            = u"\r\nJournal Entries  3040 Journal lines do not balance\r\n\r\nRef Number: J1 Total Debits: "_qs + c.debits
            + u" Total Credits: "_qs + c.credits;
        ASSERT_FALSE(questions().isEmpty());
        // The prompt is the report followed by the question, with the CR LF pairs kept; the log
        // text checked below has single blanks in their place.
        EXPECT_EQ(questions().front(), report + u"\r\n\r\nIgnore future error messages for this import?"_qs);
        EXPECT_EQ(prompter.asked().front().title, u"Error in frmVizad: Function WriteJournalEntry"_qs);
        // The failure is J1's: its rows carry it, J2's first row goes in untouched.
        const QStringList statuses = rowStatuses();
        // A line break of the report is a blank in the log: no words run together.
        const QString logged = u"Journal Entries  3040 Journal lines do not balance Ref Number: J1 Total Debits: "_qs
                             + c.debits + u" Total Credits: "_qs + c.credits;
        // The fault belongs to the entry and not to one row, so both rows of J1 carry the full
        // text rather than one of them pointing at the other.
        EXPECT_EQ(statuses.mid(0, 2), QStringList(2, logged));
        EXPECT_EQ(statuses.mid(2), QStringList(2, u"Imported"_qs));
        EXPECT_TRUE(entries(u"J1"_qs).empty());
        EXPECT_EQ(entries(u"J2"_qs).size(), 1u);
        EXPECT_EQ(fg3.rows(), 5) << "nothing balanced, nothing shown";
    }
}

// An entry whose debits or credits sum past the money range is refused on its rows, never saved
// with a wrapped total; the next entry goes in.
TEST_F(JournalEntryTest, AnEntryWhoseTotalLeavesTheMoneyRangeIsRefusedOnItsRows)
{
    std::vector<QStringList> rows;
    // Both sides grow alike, to 19 × 99,999,999,999,999.99 = 1,899,999,999,999,999.81, so the
    // entry balances and only the size of its total can refuse it.
    for (int i = 0; i < 19; ++i) {
        rows.push_back({u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"99,999,999,999,999.99"_qs, {}});
        rows.push_back({u"J1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, u"99,999,999,999,999.99"_qs});
    }
    rows.push_back({u"J2"_qs, u"03/02/2026"_qs, u"Rent"_qs, u"7"_qs, {}});
    rows.push_back({u"J2"_qs, u"03/02/2026"_qs, u"Checking"_qs, {}, u"7"_qs});
    fg3 = mappedGrid(kTwoColumns, rows);

    ASSERT_TRUE(importEntries());

    EXPECT_TRUE(entries(u"J1"_qs).empty());
    ASSERT_EQ(entries(u"J2"_qs).size(), 1u);
    // The total is that of one side, 7, and not the 14 of both lines together.
    EXPECT_EQ(entries(u"J2"_qs).front()->money(u"TotalAmount"), core::Money::parse(u"7"_qs));
    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 40);
    // Indexes 0 to 37 are J1's 19 pairs of rows; 38 and 39 are J2's.
    for (int r = 0; r < 38; ++r)
        EXPECT_TRUE(statuses.at(r).contains(u"The total is outside the money range"_qs)) << statuses.at(r).toStdString();
    EXPECT_EQ(statuses.mid(38), QStringList(2, u"Imported"_qs));
    EXPECT_TRUE(exceptionsOccurred);
    EXPECT_EQ(objlib::checkBooks(*app->companyFile()), QStringList());
}

TEST_F(JournalEntryTest, ARowWithBothADebitAndACreditIsRefusedWithItsEntry)
{
    // With an offset account set, J1's first row could be balanced by itself if the refused second
    // row were merely skipped. The test shows that this does not happen.
    options.JEOffsetAccount = QStringLiteral("Suspense");
    // J1's second row holds 4 and 10. J2's first row also fills both cells, but its credit is
    // 0.00, which does not count as an amount, so that row is accepted.
    fg3 = mappedGrid(kTwoColumns, {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"10"_qs, {}},
                                   {u"J1"_qs, u"03/01/2026"_qs, u"Checking"_qs, u"4"_qs, u"10"_qs},
                                   {u"J2"_qs, u"03/02/2026"_qs, u"Rent"_qs, u"7"_qs, u"0.00"_qs},
                                   {u"J2"_qs, u"03/02/2026"_qs, u"Checking"_qs, {}, u"7"_qs}});
    ASSERT_TRUE(importEntries());
    EXPECT_TRUE(entries(u"J1"_qs).empty()) << "no entry without its second row";
    ASSERT_EQ(entries(u"J2"_qs).size(), 1u);
    EXPECT_EQ(journalLines(entries(u"J2"_qs).front()), (QStringList{u"D 7.00"_qs, u"C 7.00"_qs}));
    const QStringList statuses = rowStatuses();
    EXPECT_NE(statuses.at(1), u"Imported"_qs);
    EXPECT_TRUE(statuses.at(1).contains(u"Debit and Credit both hold an amount"_qs)) << statuses.at(1).toStdString();
    EXPECT_NE(statuses.at(0), u"Imported"_qs);
    EXPECT_EQ(statuses.mid(2), QStringList(2, u"Imported"_qs));
    EXPECT_TRUE(exceptionsOccurred);
}

TEST_F(JournalEntryTest, NamesOfTheFourKindsAreMadeByTheirTypeAndAnUnknownNameRefusesItsEntry)
{
    options.JEName = true;
    // The name columns follow the nine of the usual layout, so the type is at index 9 and address,
    // city and phone are at 10 to 12.
    const QStringList captions = kTwoColumns
                               + QStringList{u"JE Name Type"_qs, u"JE Name Address1"_qs, u"JE Name City"_qs,
                                             u"JE Name Phone"_qs};
    // Builds all 13 cells in caption order, leaving Memo, Class and Billable empty. The address,
    // city and phone are the same on every row, even on one without a name.
    auto row = [](const QString& ref, const QString& account, const QString& debit, const QString& credit,
                  const QString& name, const QString& type) {
        return QStringList{ref,  u"03/01/2026"_qs, account,     debit,         credit, {}, name, {}, {},
                           type, u"1 High St"_qs,  u"Leeds"_qs, u"555-0100"_qs};
    };
    // The type is given as a whole word or as its first letter, in either case: "vendor", "C",
    // "Employee", "o". "X" is none of the four kinds, so no list entry can be made for Xavier
    // Nobody and J3 must fail.
    fg3 = mappedGrid(captions, {row(u"J1"_qs, u"Rent"_qs, u"10"_qs, {}, u"Vera Vendor"_qs, u"vendor"_qs),
                                row(u"J1"_qs, u"Checking"_qs, {}, u"10"_qs, u"Cal Customer"_qs, u"C"_qs),
                                row(u"J2"_qs, u"Rent"_qs, u"3"_qs, {}, u"Ed Employee"_qs, u"Employee"_qs),
                                row(u"J2"_qs, u"Checking"_qs, {}, u"3"_qs, u"Olga Other"_qs, u"o"_qs),
                                row(u"J3"_qs, u"Rent"_qs, u"2"_qs, {}, u"Xavier Nobody"_qs, u"X"_qs),
                                row(u"J3"_qs, u"Checking"_qs, {}, u"2"_qs, {}, {})});
    ASSERT_TRUE(importEntries());
    const objlib::RecordPtr vendor = app->Vendors().Find(u"Vera Vendor"_qs);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->sub(u"Address").text(u"Line1"), u"1 High St"_qs);
    EXPECT_EQ(vendor->text(u"Phone"), u"555-0100"_qs);
    EXPECT_NE(app->Customers().Find(u"Cal Customer"_qs), nullptr);
    EXPECT_NE(app->Employees().Find(u"Ed Employee"_qs), nullptr);
    EXPECT_NE(app->OtherNames().Find(u"Olga Other"_qs), nullptr);
    EXPECT_EQ(app->Vendors().Find(u"Xavier Nobody"_qs), nullptr);
    EXPECT_EQ(app->Customers().Find(u"Xavier Nobody"_qs), nullptr);

    const auto j1 = entries(u"J1"_qs);
    ASSERT_EQ(j1.size(), 1u);
    // Lines are counted from 1 and follow the rows, so each name must be on the line of its own
    // row.
    EXPECT_EQ(j1.front()->JournalLines().Item(1)->text(u"EntityName"), u"Vera Vendor"_qs);
    EXPECT_EQ(j1.front()->JournalLines().Item(2)->text(u"EntityName"), u"Cal Customer"_qs);
    EXPECT_EQ(entries(u"J2"_qs).size(), 1u);
    // A name no list holds: the whole entry is refused; its row says why, the other names it.
    EXPECT_TRUE(entries(u"J3"_qs).empty());
    const QStringList statuses = rowStatuses();
    EXPECT_EQ(statuses.mid(0, 4), QStringList(4, u"Imported"_qs));
    EXPECT_TRUE(statuses.at(4).contains(u"Xavier Nobody"_qs)) << statuses.at(4).toStdString();
    // Statuses are indexed from 0 but failedRowStatus takes the row number from 1: the failing row
    // is at index 4 and is named as row 5.
    EXPECT_EQ(statuses.at(5), failedRowStatus(5));
}

// A name's row that gives no address cell leaves the stored address as it is, both of a
// customer's addresses included.
TEST_F(JournalEntryTest, ANameWithoutAddressCellsKeepsItsStoredAddress)
{
    options.JEName = true;
    objlib::RecordPtr cal = app->Customers().Add(u"Cal Customer"_qs, true, {});
    // Both address blocks are filled, because an update that touched only one of them would pass
    // if the other were not checked.
    for (const char16_t* block : {u"BillAddress", u"ShipAddress"}) {
        cal->sub(block).set(u"Line1", u"9 Low Rd"_qs);
        cal->sub(block).set(u"Line2", u"Unit 4"_qs);
        cal->sub(block).set(u"City", u"York"_qs);
    }
    ASSERT_TRUE(app->Customers().Save(cal));
    objlib::RecordPtr vera = app->Vendors().Add(u"Vera Vendor"_qs, true, {});
    vera->sub(u"Address").set(u"Line1", u"1 High St"_qs);
    ASSERT_TRUE(app->Vendors().Save(vera));
    const QStringList captions = kTwoColumns + QStringList{u"JE Name Type"_qs, u"JE Name Address1"_qs, u"JE Name City"_qs};
    // The address and city columns are mapped but their cells are empty in both rows. That is the
    // case at risk: an empty cell must not be written over a stored value.
    fg3 = mappedGrid(
        captions,
        {{u"J1"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"10"_qs, {}, {}, u"Cal Customer"_qs, {}, {}, u"C"_qs, {}, {}},
         {u"J1"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, u"10"_qs, {}, u"Vera Vendor"_qs, {}, {}, u"V"_qs, {}, {}}});

    ASSERT_TRUE(importEntries());

    EXPECT_EQ(rowStatuses(), QStringList(2, u"Imported"_qs));
    // Looked up again after the import, so that the check is on what the list now holds and not on
    // the record prepared above.
    const objlib::RecordPtr back = app->Customers().Find(u"Cal Customer"_qs);
    ASSERT_NE(back, nullptr);
    for (const char16_t* block : {u"BillAddress", u"ShipAddress"}) {
        SCOPED_TRACE(QString::fromUtf16(block).toStdString());
        const objlib::MemberSet& a = back->sub(block);
        // Line3 was never set, so it must still be empty; a rewritten or shifted address would
        // show here as well as in the other three.
        EXPECT_EQ(QStringList({a.text(u"Line1"), a.text(u"Line2"), a.text(u"Line3"), a.text(u"City")}),
                  QStringList({u"9 Low Rd"_qs, u"Unit 4"_qs, QString(), u"York"_qs}));
    }
    const objlib::RecordPtr vendor = app->Vendors().Find(u"Vera Vendor"_qs);
    ASSERT_NE(vendor, nullptr);
    EXPECT_EQ(vendor->sub(u"Address").text(u"Line1"), u"1 High St"_qs);
    expectBooksAddUp();
}

TEST_F(JournalEntryTest, WithAutoAssignEveryEntryIsNumberedWhateverTheVersionAndStillGroupedByReference)
{
    struct Case {
        const char* name;
        QString version;
    };
    for (const Case& c : std::vector<Case>{{"old package", u"3.0"_qs}, {"new package", u"13.0"_qs}}) {
        SCOPED_TRACE(c.name);
        restart();
        objlib::CompanyFileFacts facts;
        facts.VersionNumber = c.version;
        // The version is given through the facts the company file is opened with, so this has to
        // come before the account is added and the import is run.
        open(facts);
        addAccount(QStringLiteral("Rent"), 7);
        options.chkQBInvoiceAssign.checked = true;
        // A and B serve only to group the rows into two entries. The "Y" of the first row is its
        // ninth cell, Billable.
        fg3 = mappedGrid(kTwoColumns, {{u"A"_qs, u"03/01/2026"_qs, u"Rent"_qs, u"10"_qs, {}, {}, {}, {}, u"Y"_qs},
                                       {u"A"_qs, u"03/01/2026"_qs, u"Checking"_qs, {}, u"10"_qs},
                                       {u"B"_qs, u"03/02/2026"_qs, u"Rent"_qs, u"4"_qs, {}},
                                       {u"B"_qs, u"03/02/2026"_qs, u"Checking"_qs, {}, u"4"_qs}});
        ASSERT_TRUE(importEntries()) << prompter.texts().join(u'|').toStdString();
        // The entries are fetched by kind and not by reference, since the file's A and B are not
        // what is stored.
        const auto saved = all(u"JournalEntry"_qs);
        ASSERT_EQ(saved.size(), 2u) << prompter.texts().join(u'|').toStdString();
        // Numbers are given in the order of the entries in the file: A becomes 1 and B becomes 2,
        // with both versions.
        EXPECT_EQ(saved[0]->text(u"RefNumber"), u"1"_qs);
        EXPECT_EQ(saved[1]->text(u"RefNumber"), u"2"_qs);
        // The billable word goes in whatever the numbering option says.
        EXPECT_EQ(saved[0]->JournalLines().Item(1)->integer(u"BillableStatus"), 1);
    }
}

} // namespace

} // namespace hvn::txn::test
