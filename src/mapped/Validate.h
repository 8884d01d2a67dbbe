#pragma once
// ValidateFG3: tests the mapped-data grid before anything is written. Failing cells turn
// yellow, their rows bold, the first failing row is brought into view, valid dates are
// rewritten in the standard form, and one message tells the user what to correct.
#include "core/Grid.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace hvn::core {
class Prompter;
}

namespace hvn::mapped {

struct ValidateInput {
    QString importType;
    QStringList taxCodes; // the company's tax codes
    QString qbxmlVersion; // ISession.QBXMLVersion: "UK..." and "AU..." skip the tax-code test
    // Length code of a column key: "N", "D", a maximum length or "".
    std::function<QString(const QString& key)> lengthCode;
    core::Prompter* prompter = nullptr;
    std::function<void(const QString&)> status;
    // A grouped type: the column whose consecutive equal cells make one transaction, and the
    // header columns a later row of it may leave blank (it takes the first row's).
    QString groupKey;
    QStringList headerColumns;
    // The reference column and the prefix the writer puts before each of its cells: a cell's
    // length is tested with it on, as the company file will hold it.
    QString referenceKey;
    QString referencePrefix;
};

struct ValidationResult {
    bool completed = false;  // false: the test failed inside (reported); never a pass
    QString answer;          // the message for the user; "" when the grid passed
    int firstFailingRow = 0; // 0: none
    bool customFields = false;
    [[nodiscard]] bool passed() const { return completed && answer.isEmpty(); }
};

[[nodiscard]] ValidationResult validateFG3(core::Grid& fg3, const ValidateInput& in);

// The cells validation marked, one text each: Row n, the field's caption and the value (of a
// long value its start and its length), so a run without a window can say which row and field
// to correct. Past the first `named` of them, one last text says how many more there are: the
// transaction log gives every refused row and its fields.
inline constexpr qsizetype kNamedMarkedCells = 1000;
[[nodiscard]] QStringList markedCells(const core::Grid& fg3, qsizetype named = kNamedMarkedCells);

// The length codes of fg2 (column 3) by the fg3 column key of each row's field.
[[nodiscard]] QHash<QString, QString> lengthCodesByKey(const core::Grid& fg2, const QStringList& fieldList);

} // namespace hvn::mapped
