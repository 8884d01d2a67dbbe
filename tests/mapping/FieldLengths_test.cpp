/*
 * Checks the table of field length codes: how text lines become rows, how bad lines and a missing
 * file are reported, how a code turns into a length rule, and how the data dictionary prints it.
 * The later tests read the project's own data file and hold it against the captions that
 * buildFieldLists() produces across the configuration sweep, and against the words that imports
 * define. A new caption therefore needs a row in that file before these tests pass again.
 */
#include "CatalogueTestSupport.h"
#include "mapping/FieldLengths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using namespace hvn::mapping;
using namespace hvn::mapping::test;
using hvn::core::Icon;

namespace {

// Parses into a fresh table and returns it. The read result is handed out only when the caller
// passes a pointer, so tests on good text can leave it off.
FieldLengthTable parsed(const QString& text, FieldLengthReadResult* result = nullptr)
{
    FieldLengthTable t;
    const FieldLengthReadResult r = t.parse(text);
    if (result)
        *result = r;
    return t;
}

TEST(FieldLengths, LookupsOverGoodFiles)
{
    struct Case {
        const char* name;
        const char* text;
        const char* type;
        const char* field;
        const char* code;
    };
    // Type and caption are compared exactly: a space after the comma becomes part of the caption,
    // and "invoice" does not answer for "Invoice". A row with no third value is accepted and gives
    // an empty code, just as a missing row does.
    const std::vector<Case> cases = {
        {"CR LF", "Invoice,RefNumber,11\r\nBill,Memo,4095\r\n", "Bill", "Memo", "4095"},
        {"LF only", "Invoice,RefNumber,11\nBill,Memo,4095", "Bill", "Memo", "4095"},
        {"blank line between types", "Invoice,RefNumber,11\r\n\r\nBill,Amount,N\r\n", "Bill", "Amount", "N"},
        {"earlier line wins", "Bill,Memo,4095\r\nBill,Memo,31\r\n", "Bill", "Memo", "4095"},
        {"type and caption only", "Bill,Memo\r\n", "Bill", "Memo", ""},
        {"space after comma kept", "Bill, Memo,31\r\n", "Bill", "Memo", ""},
        {"type compared with case", "invoice,RefNumber,11\r\n", "Invoice", "RefNumber", ""},
        {"date", "Bill,Transaction Date,D\r\n", "Bill", "Transaction Date", "D"},
        {"empty file", "", "Bill", "Memo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldLengthReadResult r;
        const FieldLengthTable t = parsed(QString::fromLatin1(c.text), &r);
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.reports.empty());
        EXPECT_EQ(t.code(QString::fromLatin1(c.type), QString::fromLatin1(c.field)), QString::fromLatin1(c.code));
    }
}

TEST(FieldLengths, BadLinesAreReportedOnceAndTheRestStored)
{
    FieldLengthReadResult r;
    // The first four lines are bad for different reasons: four values, no type, a code that is no
    // number, and a length of zero. The fifth is good and must still be stored, since a bad line
    // does not end the parse.
    const FieldLengthTable t = parsed(QStringLiteral("Bill,Memo,31,extra\r\n,Memo,5\r\nBill,Amount,abc\r\n"
                                                     "Bill,Vendor,0\r\nBill,RefNumber,20\r\n"),
                                      &r);
    EXPECT_EQ(r.status, FieldLengthStatus::Failed);
    // The four bad lines share a single report, so the user sees one message and not four.
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].title, QStringLiteral("Error in frmVizad: Function ReadFieldLengths"));
    for (const char* fragment : {"line 1 (more than three values)", "line 2 (no import type)", "line 3", "line 4"})
        EXPECT_TRUE(r.reports[0].text.contains(QLatin1String(fragment))) << fragment;
    EXPECT_EQ(t.rows().size(), 1u);
    EXPECT_EQ(t.code(QStringLiteral("Bill"), QStringLiteral("RefNumber")), QStringLiteral("20"));
    // The first line held a usable code before its extra value, but a rejected line leaves nothing
    // behind.
    EXPECT_EQ(t.code(QStringLiteral("Bill"), QStringLiteral("Memo")), QString());
}

TEST(FieldLengths, NoFixedRowLimit)
{
    QString text;
    // Line i stores the code i + 1, so the last caption, F5999, must give 6000. A table that
    // dropped rows past some limit would fail on it.
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("Bill,F%1,%2\r\n").arg(i).arg(i + 1);
    FieldLengthReadResult r;
    const FieldLengthTable t = parsed(text, &r);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(t.code(QStringLiteral("Bill"), QStringLiteral("F5999")), QStringLiteral("6000"));
}

TEST(FieldLengths, TypeRowsAnswerOnlyForTheirOwnType)
{
    const FieldLengthTable t = parsed(QStringLiteral("Bill,Memo,4095\r\nInvoice,Memo,4000\r\n"));
    // forType() cuts the table down to one type's rows and remembers the type, so asking it about
    // Invoice gives nothing even though the full table has that row.
    const TypeFieldLengths bill = t.forType(QStringLiteral("Bill"));
    EXPECT_EQ(bill.rows().size(), 1u);
    EXPECT_EQ(bill.code(QStringLiteral("Bill"), QStringLiteral("Memo")), QStringLiteral("4095"));
    EXPECT_EQ(bill.code(QStringLiteral("Invoice"), QStringLiteral("Memo")), QString());
    EXPECT_TRUE(t.forType(QStringLiteral("Deposit")).rows().empty());
    // A default object holds no rows, and a null type must not make it answer.
    EXPECT_EQ(TypeFieldLengths().code(QString(), QStringLiteral("Memo")), QString());
}

TEST(FieldLengths, MissingFileEndsTheProgramWithItsMessage)
{
    QTemporaryDir dir;
    // The table is filled first, to show below that a failed read keeps the rows it already had.
    FieldLengthTable t;
    (void)t.parse(QStringLiteral("Bill,Memo,31\r\n"));
    // The temporary directory is empty, so the file cannot be there. The expected message still
    // names fields.hvn, because its text does not follow the path that was asked for.
    const FieldLengthReadResult r = t.read(QDir(dir.path()).filePath(QStringLiteral("other.hvn")));
    EXPECT_TRUE(r.mustEndProgram());
    ASSERT_EQ(r.reports.size(), 1u);
    EXPECT_EQ(r.reports[0].text,
              QStringLiteral("Could not find the field length file \"fields.hvn\". This file is required by the program "
                             "and must exist in the program directory. Please reinstall the program to restore this "
                             "file."));
    EXPECT_EQ(r.reports[0].icon, Icon::Critical);
    EXPECT_EQ(t.code(QStringLiteral("Bill"), QStringLiteral("Memo")), QStringLiteral("31"));

    hvn::core::ScriptedPrompter prompter;
    // A false result tells the caller not to go on. The prompter records the one message that was
    // shown.
    EXPECT_FALSE(reportFieldLengthRead(r, prompter));
    EXPECT_EQ(prompter.asked().size(), 1u);
}

TEST(FieldLengths, LengthCodes)
{
    // An empty code is valid and means no rule, so the optional holds a value here. It is empty
    // only for codes that cannot be read.
    EXPECT_EQ(parseLengthCode(QString())->kind, LengthRule::Kind::None);
    EXPECT_EQ(parseLengthCode(QStringLiteral("N"))->kind, LengthRule::Kind::Number);
    EXPECT_EQ(parseLengthCode(QStringLiteral("D"))->kind, LengthRule::Kind::Date);
    EXPECT_EQ(parseLengthCode(QStringLiteral("41"))->maxLength, 41);
    // Zero and negative lengths, lower case letters, leading spaces and fractions are refused.
    // 9999999999 is refused too, being past the 32-bit integer limit of 2147483647.
    for (const char* bad : {"0", "-3", "n", " 41", "4.5", "9999999999"})
        EXPECT_FALSE(parseLengthCode(QString::fromLatin1(bad))) << bad;
}

TEST(FieldLengths, DataDictionaryLines)
{
    const FieldLengthTable t = parsed(
        QStringLiteral("Deposit,RefNumber,11\r\nDeposit,Amount,N\r\nDeposit,Transaction Date,D\r\n"));
    const FieldLists lists = buildFieldLists(company("US", 13.0f), BuildOrder::StartUp).lists;
    // The separator entry is passed along with a real type and must add no lines, which is why the
    // count below equals the size of the Deposit list alone.
    const QStringList lines = dataDictionaryLines({QStringLiteral("Deposit"), kListsSeparator}, lists, t, true);
    EXPECT_EQ(lines.size(), lists[ListId::Deposit].size());
    // Lines follow the order of the list and keep the required mark, while the row is found by the
    // bare name. A length of 11 becomes "Char 11".
    EXPECT_EQ(lines.first(), QStringLiteral("Deposit,RefNumber *,Char 11"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Deposit,Amount *,Numeric")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Deposit,Transaction Date,Date")));
    // Memo has no row in this table, so its line is still written, with nothing after the last
    // comma.
    EXPECT_TRUE(lines.contains(QStringLiteral("Deposit,Memo,")));
}

// Recognises the captions made by customFieldCaption(), such as "cfi-Color". The size is tested
// first, so that at(3) is not reached on a short name.
bool isCustomField(const QString& name)
{
    return name.size() > 4 && name.at(3) == QLatin1Char('-') && name.startsWith(QLatin1String("cf"));
}

// The shipped file: every caption of every import type, in every configuration, has a valid
// code. Custom fields are the company's own and have none.
TEST(ShippedFieldLengths, EveryCaptionOfEveryListHasARow)
{
    // HVN_SOURCE_DIR has to be a string literal from the build, because it is joined to the path
    // at compile time.
    FieldLengthTable table;
    const FieldLengthReadResult r = table.read(QStringLiteral(HVN_SOURCE_DIR "/data/fields.hvn"));
    ASSERT_TRUE(r.ok()) << (r.reports.empty() ? std::string() : r.reports[0].text.toStdString());
    // code() gives an empty string both for a missing row and for a row without a code. Ruling out
    // the second here lets an empty answer below mean a missing row.
    for (const FieldLengthRow& row : table.rows())
        ASSERT_FALSE(row.code.isEmpty()) << row.importType.toStdString() << "," << row.field.toStdString();

    // The rows of each type are picked out once, ahead of the sweep, since the callback runs for
    // thousands of configurations. All switches are on, so the types that depend on them are
    // covered too.
    std::vector<std::pair<QString, TypeFieldLengths>> types;
    for (const QString& type : importTypeEntries({true, true, true, true}))
        types.emplace_back(type, table.forType(type));
    // The same caption is usually missing in many configurations. The set keeps one entry for each
    // type and caption, so every gap is reported once.
    std::set<std::pair<QString, QString>> missing;
    forEachConfiguration([&](const CatalogueInput& in, const QString&) {
        const FieldLists lists = buildFieldLists(in, BuildOrder::StartUp).lists;
        for (const auto& [type, rows] : types) {
            const FieldList* list = lists.forImportType(type);
            // The separator among the entries has no list, so it gives null here and is passed
            // over.
            if (!list)
                continue;
            for (const Field& f : *list)
                if (!isCustomField(f.name) && rows.code(type, f.name).isEmpty())
                    missing.insert({type, f.name});
        }
    });
    for (const auto& [type, field] : missing)
        ADD_FAILURE() << "no row for " << type.toStdString() << "," << field.toStdString();
}

// Every word an import defines for a column fits that column in the shipped file, so a cell
// holding one passes the length test; numbered column groups ("Expenses Billable3") too.
TEST(ShippedFieldLengths, EveryWordAnImportDefinesFitsItsColumn)
{
    FieldLengthTable table;
    ASSERT_TRUE(table.read(QStringLiteral(HVN_SOURCE_DIR "/data/fields.hvn")).ok());
    struct Words {
        const char* caption;
        QStringList words;
    };
    const QStringList billable{u"YES"_qs, u"TRUE"_qs, u"BILLABLE"_qs, u"NOT BILLABLE"_qs, u"HAS BEEN BILLED"_qs};
    const std::vector<Words> words = {
        {"Is Active", {u"YES"_qs, u"TRUE"_qs, u"ACTIVE"_qs, u"NO"_qs, u"FALSE"_qs, u"INACTIVE"_qs}},
        {"Account Type",
         {u"ACCOUNTS PAYABLE"_qs, u"ACCOUNTS RECEIVABLE"_qs, u"COST OF GOODS SOLD"_qs, u"LONG TERM LIABILITY"_qs,
          u"OTHER CURRENT ASSET"_qs, u"OTHER CURRENT LIABILITY"_qs}},
        {"Adjust Relative To", {u"CurrentCustomPrice"_qs, u"StandardPrice"_qs, u"Cost"_qs}},
        {"Type", {u"FixedPercentage"_qs, u"PerItem"_qs}},
        {"Item Type", {u"NON-INVENTORY PART"_qs, u"NON INVENTORY PART"_qs, u"OTHER CHARGE"_qs, u"INVENTORY PART"_qs}},
        {"Job Status", {u"PENDING"_qs, u"AWARDED"_qs, u"IN PROGRESS"_qs, u"NOT AWARDED"_qs}},
        {"Gender", {u"FEMALE"_qs, u"MALE"_qs}},
        {"WageType", {u"HourlyRegular"_qs, u"HourlyVacation"_qs, u"SalaryVacaction"_qs, u"HourlyOverTime"_qs}},
        {"Acquired as New", {u"TRUE"_qs, u"FALSE"_qs}},
        {"Billable", billable},
        {"Expenses Billable", billable},
        {"Items Billable", billable},
    };
    int checked = 0;
    for (const FieldLengthRow& row : table.rows()) {
        // The view only shortens what it shows of row.field and leaves the row untouched.
        // "Expenses Billable3" becomes "Expenses Billable", and so takes the same words as the
        // plain column.
        QStringView group(row.field);
        while (!group.isEmpty() && group.back().isDigit())
            group.chop(1);
        for (const Words& w : words) {
            if (group != QLatin1String(w.caption))
                continue;
            const std::optional<LengthRule> rule = parseLengthCode(row.code);
            ASSERT_TRUE(rule.has_value());
            // Only a maximum length limits the size of a word; the other kinds have no number to
            // compare.
            if (rule->kind != LengthRule::Kind::MaxLength)
                continue;
            ++checked;
            for (const QString& word : w.words)
                EXPECT_LE(word.size(), rule->maxLength)
                    << row.importType.toStdString() << "," << row.field.toStdString() << ": " << word.toStdString();
        }
    }
    // Without this floor the test would pass without comparing anything if the captions above
    // stopped matching the file.
    EXPECT_GT(checked, 100);
}

TEST(FieldLengthWords, WordAndCodeColumnsAreToldApart)
{
    struct Case {
        const char* caption;
        bool words;
    };
    const Case cases[] = {
        {"Is Active", true},  {"Expenses Billable12", true}, {"Tax Code", true},
        {"RefNumber", false}, {"Adjust Relative To", true},  {"Memo", false},
        {"Vendor", false},    {"Address Line1", false},      {"Expenses Memo3", false},
    };
    // The number of a column group makes no difference: "Expenses Billable12" holds words as the
    // plain caption does, and "Expenses Memo3" does not.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(holdsWordOrCode(QString::fromLatin1(c.caption)), c.words);
    }
}

} // namespace
