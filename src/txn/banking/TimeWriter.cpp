// Time records: one row, one record. The rows' durations come in hours, "h:mm", "h:mm:ss" or
// decimal hours.
#include "txn/banking/TimeWriter.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/Items.h"
#include "lists/ListReports.h"
#include "lists/NameKinds.h"
#include "lists/TaxAndWage.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "txn/common/Billable.h"
#include "txn/common/SalesHeader.h"

#include <array>
#include <cmath>

namespace hvn::txn {

namespace {

// Passed as the failure number both when a duration count is out of range and when the customer
// name could not be written.
constexpr long kOverflow = 6;
// The largest qint16, so a count that passes this limit can be narrowed without loss.
constexpr qint64 kMaxCount = 32767;

// A whole count of digits; no value for anything else, `overflow` set beyond the 16-bit range.
std::optional<qint16> count(QStringView digits, bool* overflow)
{
    // An empty part is no number, which is why "8:", ":30" and "8." are all refused by
    // parseDuration.
    if (digits.isEmpty())
        return std::nullopt;
    qint64 v = 0;
    for (QChar c : digits) {
        // A sign, a space or a second separator lands here too, so negative durations have no
        // reading.
        if (!c.isDigit())
            return std::nullopt;
        v = v * 10 + c.digitValue();
        // Tested after each digit, so v stays small however long the text is: "32768" stops at its
        // last digit, when 3276 * 10 + 8 passes the limit.
        if (v > kMaxCount) {
            if (overflow)
                *overflow = true;
            return std::nullopt;
        }
    }
    return qint16(v);
}

LineResult entity(HeaderWork& h)
{
    const QString name = h.cell(u"Name");
    // A name that CheckEntity does not know is written as an employee. The result is dropped, so
    // the record takes the name either way and this step does not fail the row.
    if (!lists::CheckEntity(h.pass.lists(), name))
        (void)lists::WriteEmployee(h.pass.lists(), name);
    h.txn.set(u"EntityName", name);
    return LineResult::success();
}

LineResult customer(HeaderWork& h)
{
    const QString name = h.cell(u"Customer");
    if (name.isEmpty())
        return LineResult::success();
    // The write may settle on another name than the cell's after a clash, so everything below uses
    // r.name.
    const lists::ClashRetry r = lists::writeWithClashRetries(
        name, [&](const QString& tried) { return lists::WriteCustomerName(h.pass.lists(), tried); });
    if (!r.ok)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step, r.error, kOverflow);
    // The grid takes the settled name as well, so a later reading of this row's cell agrees with
    // what the record stores.
    h.pass.env().fg3.setCell(h.row, QStringLiteral("Customer"), r.name);
    h.txn.set(u"CustomerName", r.name);
    return LineResult::success();
}

void makeService(lists::ListContext& cx, const QString& name)
{
    lists::WriteItemService(cx, name);
}

// A wage item that cannot be made ends the import: its own box has told why.
LineResult payrollItem(HeaderWork& h)
{
    const QString name = h.cell(u"Payroll Item");
    if (name.isEmpty())
        return LineResult::success();
    const bool rates = h.pass.options().TimeRate;
    // The two wage cells are read only with the TimeRate option on; otherwise the item is written
    // with a blank account and type.
    QString account = rates ? h.cell(u"WageExpenseAccount") : QString();
    const QString type = rates ? h.cell(u"WageType") : QString();
    if (!lists::WritePayrollItemWage(h.pass.lists(), name, account, type)) {
        h.pass.halt();
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step,
                                   QStringLiteral("Payroll item %1 could not be made").arg(name), kLibraryRefused);
    }
    h.txn.set(u"PayrollItemName", name);
    return LineResult::success();
}

// The rate cell is converted with the other cells; the employee changes only once the time
// record is saved (afterSave), so a row that fails leaves the pay rate as it was.
LineResult rate(HeaderWork& h)
{
    const QString text = h.cell(u"Rate");
    if (!h.pass.options().TimeRate || text.isEmpty())
        return LineResult::success();
    // With the option off even an unreadable rate passes, because the test above returns first.
    // Here the amount is only checked: nothing goes into the time record, and saveRate parses the
    // cell again.
    if (!core::Money::parse(text))
        return cellMismatch(h.pass, h.step, QStringLiteral("Rate"), text);
    return LineResult::success();
}

// Shared by the step table and saveRate, so a rate that fails after the save is reported under the
// same step as a bad cell.
constexpr int kRateStep = 8;

// The employee's rate for the wage item is replaced, or the wage item added with it.
LineResult saveRate(WriterPass& pass, TxnDraft& saved, int row, int)
{
    const QString text = pass.cell(row, QStringLiteral("Rate"));
    const std::optional<core::Money> value = core::Money::parse(text);
    if (!pass.options().TimeRate || text.isEmpty() || !value)
        return LineResult::success();
    const QString place = writerPlace(pass.spec().writerName);
    objlib::ListManager& m = pass.env().app.Employees();
    m.Clear();
    // The employee is looked up by the name the saved record carries. A name that CheckEntity
    // already knew was not written as an employee by this writer, so the lookup can come back
    // empty.
    const QString who = saved.record().text(u"EntityName");
    objlib::RecordPtr employee = m.Find(who);
    if (!employee)
        return LineResult::failure(place, kRateStep, QStringLiteral("No employee named %1 to take the rate").arg(who),
                                   kNotFound);
    const QString item = saved.record().text(u"PayrollItemName");
    objlib::LineList& earnings = employee->Earnings();
    // The loop does not stop at the first match: each earnings line of the item gets the new rate,
    // and a line is added only when none matched. Names are compared exactly, letter case
    // included.
    bool matched = false;
    for (int k = 1; k <= earnings.Count(); ++k) {
        objlib::Line* line = earnings.Item(k);
        if (line->text(u"PayrollItemName") == item) {
            matched = true;
            line->set(u"Rate", value->toDouble());
        }
    }
    if (!matched) {
        objlib::Line& added = earnings.Add();
        added.set(u"PayrollItemName", pass.cell(row, QStringLiteral("Payroll Item")));
        added.set(u"Rate", value->toDouble());
    }
    if (m.Save(employee))
        return LineResult::success();
    return LineResult::failure(place, kRateStep, m.lastError().description, kLibraryRefused);
}

LineResult duration(HeaderWork& h)
{
    const QString text = h.cell(u"Duration");
    if (text.isEmpty())
        return LineResult::success();
    // An empty result alone cannot tell the two failures apart: "40000" sets the flag and is
    // reported as an overflow, "abc" leaves it clear and is a cell mismatch.
    bool overflow = false;
    const std::optional<Duration> d = parseDuration(text, &overflow);
    if (!d && overflow)
        return LineResult::failure(writerPlace(h.pass.spec().writerName), h.step,
                                   QStringLiteral("Overflow: \"%1\" in \"Duration\"").arg(text), kOverflow);
    if (!d)
        return cellMismatch(h.pass, h.step, QStringLiteral("Duration"), text);
    h.txn.set(u"DurationHours", qint64(d->hours));
    h.txn.set(u"DurationMinutes", qint64(d->minutes));
    return LineResult::success();
}

LineResult billable(HeaderWork& h)
{
    // NotSet leaves the field untouched instead of storing a code for it.
    if (const int code = ReturnBillableStatus(h.cell(u"Billable")); code != NotSet)
        h.txn.set(u"BillableStatus", qint64(code));
    return LineResult::success();
}

using C = Conv;
using W = When;

// The first number of each entry is the step that failures report. Entries with a null caption and
// field leave the reading and storing to their own function; the others name the cell, the field,
// the conversion and, where the name must exist in a list, its maker.
const std::array<HeaderStep, 10> kSteps{{
    {3, nullptr, nullptr, C::Text, W::Always, nullptr, &entity},
    {4, u"Transaction Date", u"TxnDate", C::Date, W::Always, nullptr, nullptr},
    {5, nullptr, nullptr, C::Text, W::Always, nullptr, &customer},
    {6, u"Service Item", u"ServiceItemName", C::Text, W::Always, &makeService, nullptr},
    {7, nullptr, nullptr, C::Text, W::Always, nullptr, &payrollItem},
    {kRateStep, nullptr, nullptr, C::Text, W::Always, nullptr, &rate},
    {9, nullptr, nullptr, C::Text, W::Always, nullptr, &duration},
    {10, u"Notes", u"Notes", C::Text, W::Always, nullptr, nullptr},
    {11, u"Class", u"ClassName", C::Text, W::Always, &makeClass, nullptr},
    {12, nullptr, nullptr, C::Text, W::Always, nullptr, &billable},
}};

} // namespace

std::optional<Duration> parseDuration(const QString& text, bool* overflow)
{
    const QString t = core::trim(text);
    // The dot is looked for before the colon, so a text with both is read as decimal hours:
    // "1.5:30" leaves "5:" as its decimals and is refused.
    if (const qsizetype dot = t.indexOf(u'.'); dot >= 0) {
        // A leading dot means zero hours, so ".25" is 0 hours 15 minutes.
        const std::optional<qint16> hours = dot == 0 ? std::optional<qint16>(0) : count(QStringView(t).left(dot), overflow);
        // Cut to two digits, not rounded, and a single digit is padded: "1.5" becomes 50
        // hundredths, or 30 minutes. "1.999" counts as 99 hundredths, 59.4 minutes, so the rounded
        // result stays at 59 at most and needs no carry into the hours.
        QString decimals = t.mid(dot + 1).left(2);
        if (decimals.size() == 1)
            decimals += u'0';
        const std::optional<qint16> hundredths = count(decimals, overflow);
        if (!hours || !hundredths)
            return std::nullopt;
        return Duration{*hours, qint16(std::lround(*hundredths * 60.0 / 100.0))};
    }
    if (const qsizetype colon = t.indexOf(u':'); colon >= 0) {
        const std::optional<qint16> hours = count(QStringView(t).left(colon), overflow);
        const qsizetype second = t.indexOf(u':', colon + 1);
        if (second < 0) {
            const std::optional<qint16> minutes = count(QStringView(t).mid(colon + 1), overflow);
            if (!hours || !minutes)
                return std::nullopt;
            return Duration{*hours, *minutes};
        }
        // "40:00:00", as an elapsed-time cell of a workbook reads: to the nearest minute.
        const std::optional<qint16> minutes = count(QStringView(t).mid(colon + 1, second - colon - 1), overflow);
        // Takes all that follows the second colon, so a third colon makes the count fail.
        const std::optional<qint16> seconds = count(QStringView(t).mid(second + 1), overflow);
        if (!hours || !minutes || !seconds || *minutes > 59 || *seconds > 59)
            return std::nullopt;
        // Thirty seconds or more round up: "1:20:30" gives 1 hour 21 minutes, and "1:59:30" gives
        // a total of 60, which is carried into the hours below.
        const int total = *minutes + (*seconds >= 30 ? 1 : 0);
        if (total < 60)
            return Duration{*hours, qint16(total)};
        // The carry would not fit in 16 bits, so "32767:59:30" is reported as an overflow like any
        // other count out of range.
        if (*hours == kMaxCount) {
            if (overflow)
                *overflow = true;
            return std::nullopt;
        }
        return Duration{qint16(*hours + 1), 0};
    }
    // With neither dot nor colon the text is whole hours: "8" is 8 hours 0 minutes.
    const std::optional<qint16> hours = count(t, overflow);
    if (!hours)
        return std::nullopt;
    return Duration{*hours, 0};
}

const WriterSpec& timeTrackingSpec()
{
    // Built on the first call and shared by later ones, so nothing in it may depend on a single
    // pass or row.
    static const WriterSpec spec = [] {
        WriterSpec s;
        s.writerName = QStringLiteral("WriteTimeTracking");
        s.txnKind = QStringLiteral("TimeTracking");
        s.errorPrefix = QStringLiteral("Time Tracking ");
        // One record per row also means that the row handed to saveRate is the one whose "Rate"
        // cell belongs to the saved record.
        s.oneRowEach = true;
        s.prefixesReference = false;
        s.duplicates = false;
        setHeader(s, kSteps);
        // The employee's rate is changed here and not in the header step, since a header step runs
        // before it is known whether the record can be saved.
        s.afterSave = &saveRate;
        return s;
    }();
    return spec;
}

bool WriteTimeTracking(WriterEnv& env, bool bValidate)
{
    return runWriter(timeTrackingSpec(), env, bValidate);
}

} // namespace hvn::txn
