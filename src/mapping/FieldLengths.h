#pragma once
// The field-length table of "fields.hvn": for an import type and a field name, the code "N"
// (a number), "D" (a date) or the most characters the company file takes. Read once at
// start-up from the program folder; narrowed to the current import type whenever the mapping
// grid is built.
#include "core/Prompter.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace hvn::mapping {

class FieldLists;

inline const QString kFieldLengthFileName = QStringLiteral("fields.hvn");

struct FieldLengthRow {
    QString importType;
    QString field;
    QString code;
};

struct LengthRule {
    enum class Kind { None, Number, Date, MaxLength };
    Kind kind = Kind::None;
    int maxLength = 0;
};
// "" no rule, "N" a number, "D" a date, a positive whole number the maximum length; any other
// code is not valid (nullopt).
[[nodiscard]] std::optional<LengthRule> parseLengthCode(const QString& code);

enum class FieldLengthStatus {
    Read,    // every line stored
    Missing, // no file: the program must show the message and end
    Failed,  // the file could not be read, or some lines were refused (reports say which)
};

struct FieldLengthReadResult {
    FieldLengthStatus status = FieldLengthStatus::Read;
    std::vector<core::Message> reports; // to show in order
    [[nodiscard]] bool ok() const { return status == FieldLengthStatus::Read; }
    [[nodiscard]] bool mustEndProgram() const { return status == FieldLengthStatus::Missing; }
};

// The box shown when "fields.hvn" is missing, titled with the program's message title.
[[nodiscard]] core::Message missingFieldLengthFileMessage(const QString& title);

// Shows the reports through the prompter; true when the program may go on.
[[nodiscard]] bool reportFieldLengthRead(const FieldLengthReadResult& r, core::Prompter& prompter);

// The current type's rows (LoadFieldLengths) and their lookup (GetFieldLength).
class TypeFieldLengths {
public:
    TypeFieldLengths() = default;
    TypeFieldLengths(QString importType, std::vector<FieldLengthRow> rows)
        : m_importType(std::move(importType)), m_rows(std::move(rows))
    {
    }

    [[nodiscard]] const QString& importType() const { return m_importType; }
    [[nodiscard]] const std::vector<FieldLengthRow>& rows() const { return m_rows; }
    // The code of the field for the current import type; "" when the rows were loaded for
    // another type or no row matches.
    [[nodiscard]] QString code(const QString& currentImportType, const QString& field) const;

private:
    QString m_importType;
    std::vector<FieldLengthRow> m_rows;
};

class FieldLengthTable {
public:
    // Reads the file (CR LF, LF or CR line ends). Blank lines are skipped; a line with more
    // than three values, an empty import type or a code other than "", "N", "D" or a positive
    // whole number is refused and reported; the other lines are stored. When the file cannot
    // be read the table keeps what it held.
    [[nodiscard]] FieldLengthReadResult read(const QString& path);
    // The same over text already read.
    [[nodiscard]] FieldLengthReadResult parse(const QString& text);

    // Exact, case-sensitive on both; the first matching row wins.
    [[nodiscard]] QString code(const QString& importType, const QString& field) const;
    [[nodiscard]] TypeFieldLengths forType(const QString& importType) const;
    [[nodiscard]] const std::vector<FieldLengthRow>& rows() const { return m_rows; }

private:
    std::vector<FieldLengthRow> m_rows;
};

// Whether a column's values are words or codes the writers read as one of a set ("Inactive",
// "Has Been Billed", a tax code). Cut to fit, such a value would become
// another one, so a longer value is never truncated: the length test refuses it. Numbered
// column groups ("Expenses Billable3") count as their group.
[[nodiscard]] bool holdsWordOrCode(const QString& caption);

// Whether a column holds a transaction's reference or the reference of one it links to: a key,
// which cut to fit could become another one.
[[nodiscard]] bool holdsReference(const QString& caption);

// One line per caption of every import type in the combo's order (the separator skipped):
// type, caption and kind ("Char n", "Date", "Numeric", or the code as it stands), joined by
// ",". withMarks keeps the " *" of required captions.
[[nodiscard]] QStringList dataDictionaryLines(const QStringList& comboEntries, const FieldLists& lists,
                                              const FieldLengthTable& table, bool withMarks);

} // namespace hvn::mapping
