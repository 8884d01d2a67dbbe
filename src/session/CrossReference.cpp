/*
 * Fills the account, employee, customer and vendor tables from the company file and answers
 * lookups against them. Each public load describes its list in a NameList and passes it to
 * loadNames, which makes one query, or to loadNamesByRanges, which splits the query into name
 * ranges. The lookups end in one shared function that checks the column before it searches. A
 * table has to be loaded before it is asked, and the plain and _A_Z loads of a list fill the same
 * table, so the later one replaces the earlier.
 */
#include "session/CrossReference.h"
#include "session/NameRanges.h"
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

namespace hvn::session {

namespace {

const QString Idle = QStringLiteral("Idle");
const QString FunctionTitle = QStringLiteral("Error in frmVizad: Function ");

// Step of the loads at which the query runs, for the "Line: n" of their reports.
constexpr int QueryStep = 3;

// These small functions give NameList one pointer type for picking a manager, so the loaders need
// no case for each list.
objlib::ListManager& accountManager(objlib::AppObject& a)
{
    return a.Accounts();
}
objlib::ListManager& employeeManager(objlib::AppObject& a)
{
    return a.Employees();
}
objlib::ListManager& customerManager(objlib::AppObject& a)
{
    return a.Customers();
}
objlib::ListManager& vendorManager(objlib::AppObject& a)
{
    return a.Vendors();
}

} // namespace

// How one list is loaded: its table, manager, columns and status texts.
struct CrossReference::NameList {
    // A pointer to member, so that one loader can fill whichever of the four tables the list
    // names.
    XRefTable CrossReference::*table;
    objlib::ListManager& (*manager)(objlib::AppObject&);
    // The order fixes the column numbers that lookups use: for accounts, "AccountNumber" stands
    // third and is therefore column 2.
    QStringList members; // record members stored in columns 0, 1, ...
    QString function;    // the load's name, for its error report
    QString opening;     // status text at the start
    QString perRange;    // "Loading Accounts " ... + label + ending
    QString ending;
    // Read by loadNames only; loadNamesByRanges ties its Clear to optionFlag instead.
    bool clearFirst = false; // Clear before the one query
    bool optionFlag = false;
    bool refresh = false; // repaint after the opening text
    bool idleAtEnd = false;
};

// The options are held by reference: they must outlive this object, and each load sees the check
// boxes as they are at that moment.
CrossReference::CrossReference(SessionContext ctx, const settings::Options& options)
    : m_ctx(std::move(ctx)), m_options(options)
{
}

// Empties the table, queries the whole list once and copies the chosen members of each record into
// a row. The table is reset before the query, so a failed query leaves no rows of an earlier load
// behind.
bool CrossReference::loadNames(const NameList& list)
{
    XRefTable& table = this->*list.table;
    objlib::ListManager& m = list.manager(m_ctx.app);
    table.reset();
    m_ctx.setStatus(list.opening);
    if (list.refresh)
        m_ctx.refresh();
    if (list.clearFirst)
        m.Clear();
    if (list.optionFlag)
        m.setOptionFlag(true);
    bool ok = m.QueryAll(0, {});
    if (!ok) {
        // Reported before the status goes back to idle, and straight from the manager that failed,
        // with no other call on it in between.
        m_ctx.reportManagerError(FunctionTitle + list.function, QueryStep, m);
    } else {
        const int n = m.Count();
        // The manager counts its items from 1, so the loop includes n.
        for (int i = 1; i <= n; ++i) {
            const objlib::RecordPtr r = m.Item(i);
            QStringList cells;
            for (const QString& member : list.members)
                cells << r->text(member);
            table.append(cells);
        }
    }
    if (list.idleAtEnd)
        m_ctx.setStatus(Idle);
    return ok;
}

// Same result as loadNames, but rows are added while the ranges are being read. If a later range
// fails, the rows of the earlier ones stay in the table and the function still returns false, so
// the return value has to be checked before the table is taken as complete.
bool CrossReference::loadNamesByRanges(const NameList& list)
{
    XRefTable& table = this->*list.table;
    objlib::ListManager& m = list.manager(m_ctx.app);
    table.reset();
    m_ctx.setStatus(list.opening);
    if (list.refresh)
        m_ctx.refresh();
    if (list.optionFlag) {
        m.Clear();
        m.setOptionFlag(true);
    }
    // The first callback shows the progress text for a range, the second stores one record. Both
    // use local variables by reference, which holds because they are needed only during this call.
    const bool ok = queryByRanges(
        m, 0,
        [&](const NameRange& r) {
        m_ctx.setStatus(list.perRange + r.label + list.ending);
        m_ctx.refresh();
        },
        [&](const objlib::Record& r) {
        QStringList cells;
        for (const QString& member : list.members)
            cells << r.text(member);
        table.append(cells);
    });
    // The list carries the plain function name; the ending added here tells the two loads apart in
    // the report.
    if (!ok)
        m_ctx.reportManagerError(FunctionTitle + list.function + QStringLiteral("_A_Z"), QueryStep, m);
    if (list.idleAtEnd)
        m_ctx.setStatus(Idle);
    return ok;
}

bool CrossReference::GetAccountXRefFieldMap()
{
    // The last two texts are empty because loadNames never shows a text for a range.
    NameList l{&CrossReference::m_accounts,
               accountManager,
               {QStringLiteral("FullName"), QStringLiteral("Desc"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetAccountXRefFieldMap"),
               m_options.chkNoAddAccounts.checked ? QStringLiteral("Checking if all accounts exist in QuickBooks...")
                                                  : QStringLiteral("Loading Chart of Accounts for Cross Reference..."),
               {},
               {}};
    // Chained assignment sets all three flags; refresh stays false, so the opening text is not
    // followed by a forced repaint.
    l.clearFirst = l.optionFlag = l.idleAtEnd = true;
    return loadNames(l);
}

bool CrossReference::GetAccountXRefFieldMap_A_Z()
{
    // Fills the same columns as the single-query load, so lookups do not depend on which of the
    // two ran. Here the opening text does not change with chkNoAddAccounts.
    NameList l{&CrossReference::m_accounts,
               accountManager,
               {QStringLiteral("FullName"), QStringLiteral("Desc"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetAccountXRefFieldMap"),
               QStringLiteral("Loading Chart of Accounts for Cross Reference..."),
               QStringLiteral("Loading Accounts "),
               QStringLiteral(" for Cross Reference...")};
    l.optionFlag = l.idleAtEnd = true;
    return loadNamesByRanges(l);
}

bool CrossReference::GetEmployeeXRefFieldMap()
{
    NameList l{&CrossReference::m_employees,
               employeeManager,
               {QStringLiteral("FullName"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetEmployeeXRefFieldMap"),
               m_options.chkNoAddEmployees.checked ? QStringLiteral("Checking if all employees exist in QuickBooks...")
                                                   : QStringLiteral("Loading Employees for Cross Reference..."),
               {},
               {}};
    // optionFlag is left off here, unlike in the account loads.
    l.clearFirst = l.idleAtEnd = true;
    return loadNames(l);
}

namespace {

QString rangeEnding(bool doNotAdd)
{
    return doNotAdd ? QStringLiteral(" to verify they exist in QuickBooks...") : QStringLiteral(" for cross reference...");
}

} // namespace

bool CrossReference::GetCustNameAcctMap()
{
    NameList l{&CrossReference::m_customers,
               customerManager,
               {QStringLiteral("FullName"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetCustNameAcctMap"),
               m_options.chkNoAddCustomers.checked ? QStringLiteral("Checking if all customers exist in QuickBooks...")
                                                   : QStringLiteral("Loading Customers for Cross Reference..."),
               {},
               {}};
    // Without idleAtEnd, the status text of this load stays up after it returns, until something
    // else replaces it. The other customer and vendor loads behave the same way.
    l.refresh = true;
    return loadNames(l);
}

bool CrossReference::GetCustNameAcctMap_A_Z()
{
    const bool doNotAdd = m_options.chkNoAddCustomers.checked;
    // With label standing for the range, the progress text reads "Loading Customers " + label + "
    // for cross reference...", or ends with the text about verifying when new customers may not be
    // added.
    NameList l{&CrossReference::m_customers,
               customerManager,
               {QStringLiteral("FullName"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetCustNameAcctMap"),
               doNotAdd ? QStringLiteral("Checking if all customers exist in QuickBooks...")
                        : QStringLiteral("Loading Customers for Cross Reference..."),
               QStringLiteral("Loading Customers "),
               rangeEnding(doNotAdd)};
    l.refresh = true;
    return loadNamesByRanges(l);
}

bool CrossReference::GetVendNameAcctMap()
{
    NameList l{&CrossReference::m_vendors,
               vendorManager,
               {QStringLiteral("FullName"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetVendNameAcctMap"),
               m_options.chkNoAddVendors.checked ? QStringLiteral("Checking if all vendors exist in QuickBooks...")
                                                 : QStringLiteral("Loading Vendors for Cross Reference..."),
               {},
               {}};
    // No flag is set for this list: the manager is queried without a Clear before it, and the
    // screen is not repainted.
    return loadNames(l);
}

bool CrossReference::GetVendNameAcctMap_A_Z()
{
    const bool doNotAdd = m_options.chkNoAddVendors.checked;
    NameList l{&CrossReference::m_vendors,
               vendorManager,
               {QStringLiteral("FullName"), QStringLiteral("AccountNumber")},
               QStringLiteral("GetVendNameAcctMap"),
               doNotAdd ? QStringLiteral("Checking if all Vendors exist in QuickBooks...")
                        : QStringLiteral("Loading Vendors for Cross Reference..."),
               QStringLiteral("Loading Vendors "),
               rangeEnding(doNotAdd)};
    l.refresh = true;
    return loadNamesByRanges(l);
}

// Checks the column before searching. A bad column is reported as error 9 and gives empty text,
// the same result as a value without a match, so the report is the sole difference a user can see.
QString CrossReference::lookup(const XRefTable& table, const QString& value, int field, int resultColumn,
                               const QString& function)
{
    if (field < 0 || field >= table.columnCount()) {
        m_ctx.report(FunctionTitle + function, 2, QStringLiteral("Subscript out of range"), 9);
        return {};
    }
    return table.lookup(value, field, resultColumn);
}

QString CrossReference::GetAccountFieldFromArray(const QString& value, const QString& field, bool returnNumber)
{
    bool number = false;
    // Surrounding blanks are allowed, so " 2 " is column 2. Empty text or "2.0" is no whole number
    // and ends in the type mismatch below.
    const int column = field.trimmed().toInt(&number);
    const QString function = QStringLiteral("GetAccountFieldFromArray");
    if (!number) {
        m_ctx.report(FunctionTitle + function, 2, QStringLiteral("Type mismatch"), 13);
        return {};
    }
    // Column 2 is the account number and column 0 the full name. Looking up "1000" with field "2"
    // and returnNumber false gives the full name of the first account numbered 1000.
    return lookup(m_accounts, value, column, returnNumber ? 2 : 0, function);
}

QString CrossReference::GetEmployeeFieldFromArray(const QString& value, int field)
{
    return lookup(m_employees, value, field, 0, QStringLiteral("GetEmployeeFieldFromArray"));
}

QString CrossReference::GetCustNameFromArray(const QString& value, int field)
{
    const QString function = QStringLiteral("GetCustNameFromArray");
    // A table that is not loaded is reported as error 9 instead of passing for a name that was not
    // found. The employee and account lookups have no such test.
    if (!m_customers.isLoaded()) {
        m_ctx.report(FunctionTitle + function, 2, QStringLiteral("Subscript out of range"), 9);
        return {};
    }
    return lookup(m_customers, value, field, 0, function);
}

QString CrossReference::GetVendNameFromArray(const QString& value, int field)
{
    const QString function = QStringLiteral("GetVendNameFromArray");
    if (!m_vendors.isLoaded()) {
        m_ctx.report(FunctionTitle + function, 2, QStringLiteral("Subscript out of range"), 9);
        return {};
    }
    return lookup(m_vendors, value, field, 0, function);
}

} // namespace hvn::session
