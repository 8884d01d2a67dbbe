#pragma once
// Rules the list imports share: the Is Active words, names of the account types, and the
// address, notes and currency rules of the customer and vendor imports, written once for both.
#include "lists/ListContext.h"
#include "objlib/records/Record.h"

#include <QDate>
#include <QString>
#include <optional>

namespace hvn::listimport {

class ListPass;
struct RowOutcome;

// "YES", "Y", "TRUE", "T", "ACTIVE" give true; "NO", "N", "FALSE", "F", "INACTIVE" false;
// anything else (a blank too) nothing, so the record keeps the state it has.
[[nodiscard]] std::optional<bool> activeWord(const QString& cell);

// The account-type code (1 to 15) of an "Account Type" word, blanks and letter case aside.
[[nodiscard]] std::optional<int> accountTypeCode(const QString& word);
// The words those two read, as the tables hold them.
[[nodiscard]] QStringList activeWords();
[[nodiscard]] QStringList accountTypeWords();

// The notes after a "Notes" cell: the cell, then the present notes below a blank line. A cell
// that already heads the notes adds nothing, so importing a file twice does not double them.
[[nodiscard]] QString notesAfter(const QString& present, const QString& cell);

// The currency name of a cell: the company currency whose code it is, else the cell as typed.
[[nodiscard]] QString currencyFromCell(const lists::ListContext& cx, const QString& cell);
// Sets the row's currency on a record the row creates, when the company keeps currencies.
void setNewCurrency(const lists::ListContext& cx, objlib::Record& rec, const QString& cell);

// The eight address cells after a prefix ("BillTo ", "Address "): Line1 to Line4, City,
// State, PostalCode, Country; a blank cell leaves the member as it is.
void writeAddress(const ListPass& pass, int row, const QString& prefix, objlib::MemberSet& address);
// Addresses reach a found record only while "Do not update addresses on existing QuickBooks
// List Items" is unticked; a record the row created always gets them.
[[nodiscard]] bool addressesReach(const ListPass& pass, bool isNew);

// The common cells of a row: the Is Active word, then "Notes".
void writeActiveAndNotes(const ListPass& pass, int row, objlib::Record& rec);

// A cell that does not convert: a run-time failure of the row at that step, naming the column,
// what it should hold ("a number", "a date") and the text.
[[nodiscard]] RowOutcome notConverted(int step, const QString& caption, QStringView kind, const QString& text);
// A non-blank cell as a number or a date; false with *failure set when it is neither. A blank cell
// gives true and leaves *out unset.
[[nodiscard]] bool numberCell(const ListPass& pass, int row, const QString& caption, int step, std::optional<double>* out,
                              RowOutcome* failure);
[[nodiscard]] bool dateCell(const ListPass& pass, int row, const QString& caption, int step, std::optional<QDate>* out,
                            RowOutcome* failure);

// The record of that full name, or none; false with the refusal when the lookup itself failed.
[[nodiscard]] bool findRecord(objlib::ListManager& m, const QString& name, int step, objlib::RecordPtr* rec,
                              RowOutcome* failure);

// After a record's save: the row's custom fields into it when the option is on. Imported, or
// Imported with a note of the values that did not go in.
[[nodiscard]] RowOutcome customFieldsAfterSave(ListPass& pass, int row, const QString& fullName);

// One text cell and the member it sets when the cell is not blank.
struct TextColumn {
    const char16_t* caption;
    const char16_t* member;
};
void writeTextColumns(const ListPass& pass, int row, objlib::MemberSet& rec, const TextColumn* first,
                      const TextColumn* last);
// The contact columns of customers, vendors and other names: "Company Name", "Salutation",
// "First Name", "M.I.", "Last Name", "Contact", the phones, "Email" and "Account Number".
void writePersonColumns(const ListPass& pass, int row, objlib::MemberSet& rec);

} // namespace hvn::listimport
