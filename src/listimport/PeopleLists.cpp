/*
 * Reads rows of employees and of other names and carries each one into the company file. Both row
 * functions take the same path: look the record up by name, add one if there is none, write the
 * cells, then save once. Failures travel back as a RowOutcome, and every early return comes before
 * the save. The two specs hand the row functions to runListWriter, which the public writers call.
 */
#include "listimport/PeopleLists.h"

#include "core/Text.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"

namespace hvn::listimport {

using objlib::RecordPtr;

namespace {

// Numbers that go into a failed outcome: an unreadable date cell, a failed lookup or a refused
// save.
enum Step { ConvertStep = 2, FindStep = 3, SaveStep = 8 };

// Written to a new employee only: the name parts and what identifies the person.
constexpr TextColumn kEmployeeNewText[] = {
    {u"First Name", u"FirstName"}, {u"Middle Name", u"MiddleName"}, {u"Last Name", u"LastName"}, {u"SS No", u"SSN"}};

// Written to new and found employees alike, after the values meant for a new record only.
constexpr TextColumn kEmployeeText[] = {
    {u"Salutation", u"Salutation"}, {u"Print on Check", u"PrintOnCheckName"},
    {u"Phone", u"Phone"},           {u"Cellular", u"Mobile"},
    {u"Alt. Phone", u"AltPhone"},   {u"Fax", u"Fax"},
    {u"Email", u"Email"},           {u"Pager", u"Pager"},
    {u"PIN (Pager)", u"PagerPIN"},  {u"Account Number", u"AccountNumber"},
    {u"Notes", u"Notes"},
};

struct DateColumn {
    const char16_t* caption;
    const char16_t* member;
};
constexpr DateColumn kEmployeeDates[] = {
    {u"Date of Birth", u"BirthDate"}, {u"Date Hired", u"HiredDate"}, {u"Date Released", u"ReleasedDate"}};

struct GenderWord {
    const char16_t* word;
    qint64 code;
};
// Compared with the upper-cased cell, so "f" and "Female" both give 2. Any other word leaves the
// gender unset.
constexpr GenderWord kGenders[] = {{u"MALE", 1}, {u"M", 1}, {u"FEMALE", 2}, {u"F", 2}};

// First name, then middle and last name each after one blank, blank cells left out.
QString employeeFullName(const ListPass& pass, int row)
{
    // "Ann", a blank middle name and "Lee" give "Ann Lee", with one blank between the names.
    QString name = pass.cell(row, QStringLiteral("First Name"));
    for (const char* caption : {"Middle Name", "Last Name"})
        if (const QString part = pass.cell(row, QString::fromLatin1(caption)); !part.isEmpty())
            name += QLatin1Char(' ') + part;
    return name;
}

// The record of the name, or a new one added to the company's manager and not saved yet.
bool findOrAdd(objlib::ListManager& m, objlib::ListManager& company, const QString& name, RecordPtr* rec, bool* isNew,
               RowOutcome* failed)
{
    // False means the lookup itself failed and the outcome is filled. A name that is merely not on
    // file comes back as true with an empty record, and isNew must be taken from that before Add
    // fills it.
    if (!findRecord(m, name, FindStep, rec, failed))
        return false;
    *isNew = !*rec;
    if (*isNew)
        *rec = company.Add(name, true);
    return true;
}

// The address by the address rule, then the Is Active word.
void writeAddressAndActive(ListPass& pass, int row, objlib::Record& rec, bool isNew)
{
    if (addressesReach(pass, isNew))
        writeAddress(pass, row, QStringLiteral("Address "), rec.Address());
    // A cell that yields no yes-or-no value leaves the active state as it is.
    if (const std::optional<bool> active = activeWord(pass.cell(row, QStringLiteral("Is Active"))))
        rec.setIsActive(*active);
}

// An employee found or made from the row, every cell written, saved once: a row that fails
// leaves nothing half-written.
RowOutcome employeeRow(ListPass& pass, int row)
{
    // All dates are converted before the record is looked up or added, so a bad date ends the row
    // with no record touched. They wait here until the other cells are written.
    std::vector<std::pair<const char16_t*, QDate>> dates;
    RowOutcome failure;
    for (const DateColumn& d : kEmployeeDates) {
        std::optional<QDate> date;
        if (!dateCell(pass, row, QString::fromUtf16(d.caption), ConvertStep, &date, &failure))
            return failure;
        // A cell that yields no date is not queued, so the stored date stays.
        if (date)
            dates.emplace_back(d.member, *date);
    }
    objlib::AppObject& app = pass.app();
    objlib::ListManager& m = app.Employees();
    const QString name = employeeFullName(pass, row);
    RecordPtr rec;
    bool isNew = false;
    if (!findOrAdd(m, app.Company().Employees(), name, &rec, &isNew, &failure))
        return failure;
    // Name parts, SSN and gender are written at creation only; a row that finds its employee
    // leaves them alone.
    if (isNew) {
        writeTextColumns(pass, row, *rec, std::begin(kEmployeeNewText), std::end(kEmployeeNewText));
        const QString gender = pass.cell(row, QStringLiteral("Gender")).toUpper();
        for (const GenderWord& g : kGenders)
            if (gender == QStringView(g.word))
                rec->set(u"Gender", g.code);
        // This placeholder must stay ahead of the kEmployeeText columns, which include Notes; set
        // later, it would replace the text of the row.
        if (pass.lists().company.SdkVersion >= 11.0)
            rec->set(u"Notes", QStringLiteral("."));
    }
    writeAddressAndActive(pass, row, *rec, isNew);
    writeTextColumns(pass, row, *rec, std::begin(kEmployeeText), std::end(kEmployeeText));
    for (const auto& [member, date] : dates)
        rec->set(member, date);
    if (!m.Save(rec))
        return RowOutcome::refused(SaveStep, m, rec);
    // Runs only once the save has succeeded, and uses the full name the record reports, not the
    // one joined from the cells.
    return customFieldsAfterSave(pass, row, rec->FullName());
}

// The name is a single cell here, there are no dates to convert first, and the row is done once
// the record is saved.
RowOutcome otherNameRow(ListPass& pass, int row)
{
    objlib::AppObject& app = pass.app();
    objlib::ListManager& m = app.OtherNames();
    const QString name = pass.cell(row, QStringLiteral("Other Name"));
    RecordPtr rec;
    bool isNew = false;
    RowOutcome failed;
    if (!findOrAdd(m, app.Company().OtherNames(), name, &rec, &isNew, &failed))
        return failed;
    if (isNew) {
        // The notes of an other name already on file are never changed.
        if (const QString notes = pass.cell(row, QStringLiteral("Notes")); !notes.isEmpty())
            rec->set(u"Notes", notes);
    }
    // From here on, new and found records are treated by the same calls, with isNew passed on for
    // the address rule.
    writeAddressAndActive(pass, row, *rec, isNew);
    writePersonColumns(pass, row, *rec);
    if (!m.Save(rec))
        return RowOutcome::refused(SaveStep, m, rec);
    return RowOutcome::imported();
}

} // namespace

const ListWriterSpec& employeeListSpec()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const ListWriterSpec spec{QStringLiteral("WriteEmployeeList"), QStringLiteral("Employees  "), employeeRow};
    return spec;
}

const ListWriterSpec& otherNameListSpec()
{
    static const ListWriterSpec spec{QStringLiteral("WriteOtherNameList"), QStringLiteral("OtherNames "), otherNameRow};
    return spec;
}

bool WriteEmployeeList(txn::WriterEnv& env)
{
    return runListWriter(employeeListSpec(), env);
}

bool WriteOtherNameList(txn::WriterEnv& env)
{
    return runListWriter(otherNameListSpec(), env);
}

} // namespace hvn::listimport
