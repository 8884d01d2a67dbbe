// Time records through the frame on a temporary company file: the durations a row may give, the
// records read back, and the employee's pay rate kept up to date by the import pass alone.
#include "txn/banking/TimeWriter.h"
#include "txn_invoices/InvoiceFixture.h"

#include "objlib/AppObject.h"

namespace hvn::txn::test {

namespace {

// The fixture is found through the source directory compiled in, so the test does not depend on
// the directory it is started from.
const QString kTimeSheets = QStringLiteral(HVN_SOURCE_DIR "/tests/batch/fixtures/time_tracking.csv");

// Covers whole hours, decimal hours, h:mm and h:mm:ss. A refused text must also say why, through
// the overflow flag: malformed leaves it false, too large sets it.
TEST(TimeDuration, HoursMinutesAndDecimalHours)
{
    struct Case {
        const char* text;
        std::optional<Duration> expected;
        bool overflow;
    };
    // A decimal part is taken times 60 and rounded: 7.05 gives 3 minutes, and 1.333 gives 19.98,
    // so 20. It never carries into the hour: 7.999 gives 59.94 and stays at 7:59. Seconds do
    // carry: 0:59:30 becomes 1:00, while 100:05:29 stays at 100:05. Hours end at 32767, so
    // 32767:59:30 overflows because its carry would make 32768.
    const std::vector<Case> cases = {
        {"8", Duration{8, 0}, false},
        {"7:30", Duration{7, 30}, false},
        {"7.5", Duration{7, 30}, false},
        {".5", Duration{0, 30}, false},
        {"7.05", Duration{7, 3}, false},
        {"7.1", Duration{7, 6}, false},
        {"7.999", Duration{7, 59}, false},
        {"1.333", Duration{1, 20}, false},
        {".75", Duration{0, 45}, false},
        {" 2.25 ", Duration{2, 15}, false},
        {"1:30:00", Duration{1, 30}, false},
        {"40:00:00", Duration{40, 0}, false},
        {"100:05:29", Duration{100, 5}, false},
        {"0:59:30", Duration{1, 0}, false},
        {"1:60:00", std::nullopt, false},
        {"1:30:", std::nullopt, false},
        {"1:30:00:00", std::nullopt, false},
        {"32767:59:30", std::nullopt, true},
        {"1.", std::nullopt, false},
        {":30", std::nullopt, false},
        {"eight", std::nullopt, false},
        {"-1", std::nullopt, false},
        {"32767", Duration{32767, 0}, false},
        {"32768", std::nullopt, true},
        {"1:99999", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        bool overflow = false;
        const std::optional<Duration> got = parseDuration(QString::fromLatin1(c.text), &overflow);
        EXPECT_EQ(got.has_value(), c.expected.has_value());
        // Both sides are tested because the expectation above does not stop the case, and reading
        // an empty optional would be undefined.
        if (got && c.expected) {
            EXPECT_EQ(got->hours, c.expected->hours);
            EXPECT_EQ(got->minutes, c.expected->minutes);
        }
        // Checked for accepted texts too, so a good duration must leave the flag false.
        EXPECT_EQ(overflow, c.overflow);
    }
}

// Shared by the import tests below. Its helpers turn saved records and pay rates into plain
// strings, so a test can compare whole lists at once and a failure prints readable values.
class TimeTest : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        importType = QStringLiteral("Time Tracking");
    }

    // Every record on file as "name customer item payroll h:m billable notes", sorted.
    QStringList records()
    {
        // Asks for the two employees by name, so a record under another name would not show up
        // here. Sorting makes the result independent of the order in which the records were saved
        // or queried.
        objlib::TxnManager& m = app->TimeTrackings();
        QStringList out;
        for (const QString& who : {u"Dana Cole"_qs, u"Eli Park"_qs})
            out << recordsOf(m, who);
        out.sort();
        return out;
    }

    static QStringList recordsOf(objlib::TxnManager& m, const QString& who)
    {
        // The manager is shared by the whole application object, so its selection is cleared
        // before the query and again before returning; neither an earlier query nor this one leaks
        // into the next count.
        m.Clear();
        EXPECT_TRUE(m.QueryByEntity(who));
        QStringList out;
        for (int i = 1; i <= m.Count(); ++i) {
            const objlib::RecordPtr t = m.Item(i);
            // The four names fill %1 to %4 in one call; each later arg() takes the lowest marker
            // left, so the order of the calls decides the field. Minutes are not padded: eight
            // hours reads 8:0.
            out << u"%1|%2|%3|%4|%5:%6|%7|%8"_qs
                       .arg(t->text(u"EntityName"), t->text(u"CustomerName"), t->text(u"ServiceItemName"),
                            t->text(u"PayrollItemName"))
                       .arg(t->integer(u"DurationHours"))
                       .arg(t->integer(u"DurationMinutes"))
                       .arg(t->integer(u"BillableStatus"))
                       .arg(t->text(u"Notes"));
        }
        m.Clear();
        return out;
    }

    // An employee's earnings as "item rate".
    QStringList earnings(const QString& name)
    {
        objlib::ListManager& m = app->Employees();
        m.Clear();
        const objlib::RecordPtr e = m.Find(name);
        EXPECT_TRUE(e) << name.toStdString();
        QStringList out;
        // The expectation above does not end the function, so the loop tests e itself; a missing
        // employee gives a failure and an empty list rather than a null access.
        for (int k = 1; e && k <= e->Earnings().Count(); ++k) {
            const objlib::Line* l = e->Earnings().Item(k);
            // The default number format drops trailing zeros, which is why the tests expect 20 and
            // 25.5 rather than 20.00 and 25.50.
            out << u"%1 %2"_qs.arg(l->text(u"PayrollItemName")).arg(l->number(u"Rate"));
        }
        return out;
    }
};

TEST_F(TimeTest, EveryRowIsARecordWithItsDurationAndNamesMade)
{
    fg3 = csvGrid(kTimeSheets);

    EXPECT_TRUE(importAll(timeTrackingSpec()));

    // In text order, so Dana's 1:15 comes before her 7:30. The last record has an empty payroll
    // item and empty notes, which shows that a row without them is still recorded.
    EXPECT_EQ(records(), (QStringList{u"Dana Cole|Ann Baker|Consulting|Regular Pay|1:15|0|Follow-up"_qs,
                                      u"Dana Cole|Ann Baker|Consulting|Regular Pay|7:30|1|Site visit"_qs,
                                      u"Eli Park|Newco Ltd|Installation||8:0|1|"_qs}));
    EXPECT_EQ(rowStatuses(), (QStringList{u"Imported"_qs, u"Imported"_qs, u"Imported"_qs}));
    app->Employees().Clear();
    EXPECT_TRUE(app->Employees().Find(u"Eli Park"_qs)) << "a name no list holds becomes an employee";
}

// Elapsed times as a workbook's [h]:mm and [h]:mm:ss cells read, with any number of hours.
TEST_F(TimeTest, ElapsedTimesOfAnyLengthAreRecordedAsTheyRead)
{
    // Rounding works to the nearest minute: 0:00:45 is kept as 0:1 and 100:05:29 as 100:5. 26:45
    // must stay 26 hours and not wrap at a day.
    const QStringList durations{u"40:00:00"_qs, u"100:05:29"_qs, u"26:45"_qs, u"0:00:45"_qs};
    std::vector<QStringList> rows;
    for (const QString& d : durations)
        rows.push_back({u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, d});
    fg3 = mappedGrid({u"Name"_qs, u"Customer"_qs, u"Service Item"_qs, u"Duration"_qs}, rows);

    EXPECT_TRUE(importAll(timeTrackingSpec()));

    EXPECT_EQ(rowStatuses(), QStringList(durations.size(), u"Imported"_qs));
    QStringList got;
    // section() counts from 0, so field 4 is the h:m part of the string that recordsOf() builds.
    for (const QString& r : recordsOf(app->TimeTrackings(), u"Dana Cole"_qs))
        got << r.section(u'|', 4, 4);
    // Sorted as text, not by length of time, which puts 100:5 before 26:45 in the expected list.
    got.sort();
    EXPECT_EQ(got, (QStringList{u"0:1"_qs, u"100:5"_qs, u"26:45"_qs, u"40:0"_qs}));
    expectBooksAddUp();
}

// The rate replaces the one on file or adds the wage item; a validation alone changes nobody's pay.
TEST_F(TimeTest, RateIsKeptUpToDateByTheImportPassOnly)
{
    options.TimeRate = true;
    // Dana is an employee and Vic a vendor before the first import, so the third row further down
    // finds its name on file in the wrong list.
    objlib::RecordPtr dana = addList(app->Employees(), u"Dana Cole"_qs);
    addList(app->Vendors(), u"Vic Supplies"_qs);
    fg3 = csvGrid(kTimeSheets);
    ASSERT_TRUE(importAll(timeTrackingSpec())); // makes the wage item on file
    objlib::ListManager& m = app->Employees();
    m.Clear();
    // Read again, because an import has run since the record was first fetched.
    dana = m.Find(u"Dana Cole"_qs);
    // The line can name Regular Pay only because the import above has made that wage item. Dana
    // has no earnings yet, so Item(1) on the next line is the one just added.
    dana->Earnings().Add().set(u"PayrollItemName", u"Regular Pay"_qs);
    dana->Earnings().Item(1)->set(u"Rate", 20.0);
    ASSERT_TRUE(m.Save(dana));

    const QStringList captions{u"Name"_qs,         u"Customer"_qs, u"Service Item"_qs,
                               u"Payroll Item"_qs, u"Rate"_qs,     u"Duration"_qs};
    // One row for each outcome: Dana's existing 20 becomes 25.50, Eli gains an Overtime line he
    // did not have, and the vendor's row is refused.
    fg3 = mappedGrid(captions,
                     {{u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"Regular Pay"_qs, u"25.50"_qs, u"2"_qs},
                      {u"Eli Park"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"Overtime"_qs, u"30"_qs, u"1"_qs},
                      {u"Vic Supplies"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"Regular Pay"_qs, u"9"_qs, u"1"_qs}});
    WriterEnv e = env();
    // The last argument selects the validation pass. Calling the writer twice by hand, instead of
    // through importAll(), lets the pay be read between the passes.
    ASSERT_TRUE(runWriter(timeTrackingSpec(), e, true));
    EXPECT_EQ(earnings(u"Dana Cole"_qs), (QStringList{u"Regular Pay 20"_qs}));
    EXPECT_EQ(earnings(u"Eli Park"_qs), QStringList{});

    ASSERT_TRUE(runWriter(timeTrackingSpec(), e, false));
    EXPECT_EQ(earnings(u"Dana Cole"_qs), (QStringList{u"Regular Pay 25.5"_qs}));
    EXPECT_EQ(earnings(u"Eli Park"_qs), (QStringList{u"Overtime 30"_qs}));
    const QStringList statuses = rowStatuses();
    // One status for each row although two passes ran; the count is asserted because statuses[2]
    // is read below.
    ASSERT_EQ(statuses.size(), 3);
    EXPECT_EQ(statuses.mid(0, 2), (QStringList{u"Imported"_qs, u"Imported"_qs}));
    EXPECT_TRUE(statuses[2].contains(u"No employee named Vic Supplies"_qs)) << statuses[2].toStdString();
    app->Employees().Clear();
    EXPECT_FALSE(app->Employees().Find(u"Vic Supplies"_qs)) << "a vendor's row makes no employee";
}

// Every cell converts before anything is written, and the rate changes only with a saved record:
// a row that fails leaves the employee's pay as it was.
TEST_F(TimeTest, ARowThatFailsLeavesThePayRate)
{
    options.TimeRate = true;
    ignoreErrors = true;
    objlib::RecordPtr dana = app->Employees().Add(u"Dana Cole"_qs, true, {});
    ASSERT_TRUE(app->Employees().Save(dana));
    // The wage item is saved before Dana's earnings line names it, and Dana is then saved a second
    // time with that line.
    objlib::RecordPtr wage = app->PayrollWageItems().Add(u"Regular Pay"_qs, u"Payroll Expenses"_qs, 1);
    ASSERT_TRUE(app->PayrollWageItems().Save(wage));
    dana->Earnings().Add().set(u"PayrollItemName", u"Regular Pay"_qs);
    dana->Earnings().Item(1)->set(u"Rate", 20.0);
    ASSERT_TRUE(app->Employees().Save(dana));

    struct Case {
        const char* rate;
        const char* duration;
        const char* payAfter;
        bool saved;
    };
    // The cases share one employee, so their order matters. The three failing rows come first and
    // must each leave 20 in place; the last one succeeds and changes the rate, so a failing case
    // added after it would have to expect 25.5. The third case has a good duration and a bad rate,
    // and must save no time record either.
    const Case cases[] = {
        {"25", "1:30:", "Regular Pay 20", false},
        {"25", "40000", "Regular Pay 20", false},
        {"twenty", "2", "Regular Pay 20", false},
        {"25.50", "2", "Regular Pay 25.5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " " + c.duration);
        // Records stay on file from case to case, so the count is compared with the one before
        // this import: one more if saved, otherwise the same.
        const int before = int(recordsOf(app->TimeTrackings(), u"Dana Cole"_qs).size());
        // Without this the statuses of earlier cases would still be in the log, and the check for
        // exactly one status could not hold.
        log.clear();
        fg3 = mappedGrid({u"Name"_qs, u"Service Item"_qs, u"Payroll Item"_qs, u"Rate"_qs, u"Duration"_qs},
                         {{u"Dana Cole"_qs, u"Consulting"_qs, u"Regular Pay"_qs, QString::fromLatin1(c.rate),
                           QString::fromLatin1(c.duration)}});
        EXPECT_TRUE(importAll(timeTrackingSpec()));
        EXPECT_EQ(earnings(u"Dana Cole"_qs), QStringList{QString::fromLatin1(c.payAfter)});
        EXPECT_EQ(int(recordsOf(app->TimeTrackings(), u"Dana Cole"_qs).size()), before + (c.saved ? 1 : 0));
        ASSERT_EQ(rowStatuses().size(), 1);
        // Compares two truths: the row must read Imported exactly when the case expects a saved
        // record.
        EXPECT_EQ(rowStatuses()[0] == u"Imported"_qs, c.saved) << rowStatuses()[0].toStdString();
    }
    expectBooksAddUp();
}

TEST_F(TimeTest, CellsThatDoNotConvertFailTheirRowOnly)
{
    options.chkValidate.checked = false;
    ignoreErrors = true;
    const QStringList captions{u"Name"_qs, u"Customer"_qs, u"Service Item"_qs, u"Duration"_qs, u"Transaction Date"_qs};
    // A malformed time, hours above 32767, a date with month 31, and a good row last, which shows
    // that the import goes on after three failures.
    fg3 = mappedGrid(captions, {{u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"1:30:"_qs, u""_qs},
                                {u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"40000"_qs, u""_qs},
                                {u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"3"_qs, u"31/31/2026"_qs},
                                {u"Dana Cole"_qs, u"Ann Baker"_qs, u"Consulting"_qs, u"3"_qs, u""_qs}});

    EXPECT_TRUE(importAll(timeTrackingSpec()));

    const QStringList statuses = rowStatuses();
    ASSERT_EQ(statuses.size(), 4);
    EXPECT_TRUE(statuses[0].contains(u"Type mismatch"_qs)) << statuses[0].toStdString();
    // 40000 is a well-formed number that is too large, so it is reported as an overflow and not as
    // a type mismatch.
    EXPECT_TRUE(statuses[1].contains(u"Overflow"_qs)) << statuses[1].toStdString();
    EXPECT_TRUE(statuses[2].contains(u"Type mismatch"_qs)) << statuses[2].toStdString();
    EXPECT_EQ(statuses[3], u"Imported"_qs);
    // Only the fourth row is on file; the failed rows left no partial records.
    EXPECT_EQ(records().size(), 1);
}

} // namespace
} // namespace hvn::txn::test
