#pragma once
// Find-or-create writers of employees (the whole name split into first, middle and last name)
// and of sales reps (an employee is made for initials that name nobody yet).
#include "lists/ListContext.h"
#include "lists/RowValues.h"

namespace hvn::lists {

struct NameParts {
    QString first, middle, last;
};

// The words of a name: "W1 W2 W3" is first, middle, last; with lastFirst, a first word ending
// in "," marks the form "Last, First [Middle]".
[[nodiscard]] NameParts splitEmployeeName(const QString& name, bool lastFirst);

// Answers the employee's full name, an empty text after an error. A found employee is changed
// (time data, re-activation) and saved at every call.
[[nodiscard]] QString WriteEmployee(ListContext& cx, const QString& name);
// The address is set unless "Do not update addresses on existing QuickBooks List Items" is
// ticked, for a new employee too.
void WriteEmployeeWithAddress(ListContext& cx, const QString& name, const AddressValues& address);
void WriteSalesRep(ListContext& cx, const QString& initials);

// The library's time-data mode "UseTimeData".
inline constexpr qint64 UseTimeData = 1;

} // namespace hvn::lists
