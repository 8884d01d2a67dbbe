/*
 * Finds an employee or a sales rep by name, creates the record when it is missing, and saves it.
 * Both employee writers run through writeEmployee and differ in the callback that sets their own
 * fields just before the save, and in whether a "Last, First" name is understood. WriteSalesRep
 * has its own path: it asks the pass's memo first and may have to make an employee before the rep.
 * A failed step becomes a Failure, which the two report functions turn into message boxes.
 */
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/NameKinds.h"
#include "core/Text.h"

namespace hvn::lists {

using objlib::ListManager;
using objlib::Record;
using objlib::RecordPtr;

namespace {

// Step numbers for the error reports. The employee and the Rep sets overlap (2 and 3 occur in
// both), so a number means something only together with the box title.
enum Step { FindStep = 2, AddStep = 3, SaveStep = 5, RepFindStep = 1, RepEmployeeStep = 2, RepSaveStep = 3 };

const QString EmployeeTitle = QStringLiteral("Error in modMain: Function WriteEmployee");
const QString SalesRepTitle = QStringLiteral("Error in modMain: Sub WriteSalesRep");

// A new employee of that name, split, with the note later libraries want.
RecordPtr addEmployee(ListContext& cx, const QString& name, bool lastFirst)
{
    const NameParts parts = splitEmployeeName(name, lastFirst);
    RecordPtr rec = cx.app.Employees().Add(name, true, {});
    rec->set(u"FirstName", parts.first);
    rec->set(u"MiddleName", parts.middle);
    rec->set(u"LastName", parts.last);
    if (cx.company.SdkVersion >= 11.0)
        rec->set(u"Notes", QStringLiteral("."));
    return rec;
}

// The employee writers' report; `nameFirst` gives the form "name code" CR "message".
void reportEmployee(ListContext& cx, const Failure& f, const RecordPtr& rec, const QString& name, bool nameFirst)
{
    // A failed Find leaves no record to read errors from, so the standard box is shown then.
    if (cx.app.Company().Employees().Errors().Count() < 1 || !rec) {
        showStandard(cx, EmployeeTitle, f, name);
        return;
    }
    for (const objlib::Error& e : rec->Errors())
        showLibraryError(cx, EmployeeTitle, f.line, e, nameFirst ? name : QString(),
                         nameFirst ? std::nullopt : std::optional<QString>(name));
}

// Find or add; then the caller's changes, re-activation and the save.
RecordPtr writeEmployee(ListContext& cx, const QString& name, bool lastFirst, const std::function<void(Record&)>& change)
{
    ListManager& m = cx.app.Employees();
    Failure f;
    m.Clear();
    RecordPtr rec = m.Find(name);
    // No record and no error means the name is not on file. With an error that is unknown, so
    // nothing is added.
    if (!rec && m.lastError().isSet())
        f = failureAt(FindStep, m);
    else if (!rec)
        rec = addEmployee(cx, name, lastFirst);
    // Found and new records take the same path from here, so the callback's changes and the
    // re-activation go out in one save.
    if (!f.isSet()) {
        change(*rec);
        if (cx.company.SdkVersion >= 3.0 && !rec->IsActive())
            rec->setIsActive(true);
        if (m.Save(rec))
            return rec;
        f = failureAt(SaveStep, m);
    }
    // WriteEmployee (the one with the "Last, First" rule) puts the name before the code.
    reportEmployee(cx, f, rec, name, lastFirst);
    return nullptr;
}

void reportSalesRep(ListContext& cx, const Failure& f, const RecordPtr& rep, const RecordPtr& employee,
                    const QString& initials)
{
    if (cx.app.Company().SalesReps().Errors().Count() > 0 && rep) {
        for (const objlib::Error& e : rep->Errors())
            showLibraryError(cx, SalesRepTitle, f.line, e, {}, std::nullopt, core::Icon::Critical);
        showStandard(cx, SalesRepTitle, f);
    }
    // The employee half is reported whatever the rep half showed. employee is null unless this
    // call tried to add one, and the standard box then names the initials.
    if (cx.app.Company().Employees().Errors().Count() > 0 && employee) {
        for (const objlib::Error& e : employee->Errors())
            showLibraryError(cx, SalesRepTitle, f.line, e, {}, initials, core::Icon::Critical);
    } else {
        showStandard(cx, SalesRepTitle, f, initials);
    }
}

} // namespace

NameParts splitEmployeeName(const QString& name, bool lastFirst)
{
    NameParts p;
    const QChar blank = QLatin1Char(' ');
    const qsizetype firstBlank = name.indexOf(blank);
    // A single word is a last name, even one like "Lee,Ann", whose comma then stays.
    if (firstBlank < 0) {
        p.last = name;
        return p;
    }
    p.first = name.left(firstBlank);
    const QString rest = core::trimLeft(name.mid(firstBlank));
    const qsizetype restBlank = rest.indexOf(blank);
    if (restBlank >= 0)
        p.middle = rest.left(restBlank);
    // "Ann Lee" has no middle word, so the last name is what follows the last blank. With "Ann B C
    // Lee" the middle name is "B" and all the rest, "C Lee", is the last name.
    if (p.middle.isEmpty())
        p.last = name.mid(name.lastIndexOf(blank) + 1);
    else
        p.last = core::trim(rest.mid(restBlank));
    // "Lee, Ann B" was split as "Lee,", "Ann", "B" and is turned into first "Ann", middle "B",
    // last "Lee". "Lee, Ann" gives first "Ann" and last "Lee", with no middle name.
    if (lastFirst && p.first.endsWith(QLatin1Char(','))) {
        const QString former = p.first;
        if (p.middle.isEmpty()) {
            p.first = p.last;
        } else {
            p.first = p.middle;
            p.middle = p.last;
        }
        p.last = QString(former).remove(QLatin1Char(','));
    }
    return p;
}

QString WriteEmployee(ListContext& cx, const QString& name)
{
    RecordPtr rec = writeEmployee(cx, name, true, [](Record& r) { r.set(u"TimeDataMode", UseTimeData); });
    return rec ? rec->FullName() : QString();
}

void WriteEmployeeWithAddress(ListContext& cx, const QString& name, const AddressValues& address)
{
    (void)writeEmployee(cx, name, false, [&cx, &address](Record& r) {
        // With the option ticked only the address is passed over; the record is still re-activated
        // and saved.
        if (!cx.options.chkListUpdate.checked)
            fillAddress(r.Address(), address);
    });
}

void WriteSalesRep(ListContext& cx, const QString& initials)
{
    if (cx.memo.known(cx.app, u"SalesRep", initials))
        return;
    objlib::SalesRepManager& reps = cx.app.SalesReps();
    Failure f;
    RecordPtr rep, employee;
    reps.Clear();
    if (reps.Find(initials)) {
        cx.memo.note(cx.app, u"SalesRep", initials);
        return;
    }
    // The employee must be saved before the rep that is added under the same initials. When the
    // look-up or the employee's save fails, no rep is added.
    if (reps.lastError().isSet()) {
        f = failureAt(RepFindStep, reps);
    } else if (!CheckEntityNoCustomer(cx, initials)) {
        ListManager& employees = cx.app.Employees();
        employee = employees.Add(initials, true, {});
        // The initials go whole into the last name, without splitEmployeeName.
        employee->set(u"LastName", initials);
        if (cx.company.SdkVersion >= 11.0)
            employee->set(u"Notes", QStringLiteral("."));
        if (!employees.Save(employee))
            f = failureAt(RepEmployeeStep, employees);
    }
    if (!f.isSet()) {
        rep = reps.Add(initials, true, initials);
        if (reps.Save(rep)) {
            // Noted only after a successful find or save, so initials that failed are tried again
            // when a later row cites them.
            cx.memo.note(cx.app, u"SalesRep", initials);
            return;
        }
        f = failureAt(RepSaveStep, reps);
    }
    reportSalesRep(cx, f, rep, employee, initials);
}

} // namespace hvn::lists
