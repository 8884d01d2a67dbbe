#pragma once
// What the line writers of a transaction share: the transaction being assembled (with the grid
// row each of its lines came from), the options and switches they read, the list-record
// writers they call for the names a line cites, and the outcome they hand back.
//
// Every line writer has the form  writeX(TxnDraft&, const core::Grid& fg3, int row,
// LineContext&) -> LineResult. A failing writer leaves nothing of its own on the draft; the
// frame then drops the transaction and logs its rows as failed.
#include "app/CompanyFacts.h"
#include "core/Grid.h"
#include "core/Prompter.h"
#include "mapping/CompanyTables.h"
#include "objlib/records/Record.h"

#include <QString>
#include <functional>
#include <vector>

namespace hvn::objlib {
class AppObject;
}
namespace hvn::lists {
struct ListContext;
}
namespace hvn::settings {
struct Options;
} // namespace hvn::settings
namespace hvn::app {
class Switches;
}

namespace hvn::txn {

// Error numbers of the reports, as the run-time errors carried them.
inline constexpr long kTypeMismatch = 13;
inline constexpr long kLibraryRefused = 5;
inline constexpr long kNotFound = 91;

// The outcome of one writer: success, or the parts of the standard error report.
struct LineResult {
    bool ok = true;
    QString where; // "frmVizad: Function WriteInvoiceLineFields"
    int step = 0;
    QString description;
    long number = 0;
    // A refusal whose status says all (a payment that found no bill): no question is asked,
    // and the rest of the transaction's rows go with it.
    bool quiet = false;

    [[nodiscard]] static LineResult success() { return {}; }
    [[nodiscard]] static LineResult failure(const QString& where, int step, const QString& description, long number);
    // "Error in <where>", "Line: n description" CR CR "(Error #number)", OK only.
    [[nodiscard]] core::Message report() const;
};

// Find-or-create writers of the list records a line cites; listWriters() wires in those of the
// list-record subsystem, tests may put their own. An unset writer creates nothing; the name is
// still set on the line.
struct ListWriters {
    std::function<void(const QString& name, double price, const QString& description)> item;
    std::function<void(const QString& code)> salesTaxCode;
    std::function<void(const QString& account)> expenseAccount;
    std::function<void(const QString& name)> className;
    // The customer writer's answer: the name clash text when another name list holds the name.
    std::function<QString(const QString& name)> customerName;
};

// The list-record writers of an import run: items, sales-tax codes, expense accounts, classes
// and customers named without details. The context must outlive the writers.
[[nodiscard]] ListWriters listWriters(lists::ListContext& cx);

struct LineContext {
    objlib::AppObject* app = nullptr;
    const app::CompanyFacts* facts = nullptr; // none: a US company
    settings::Options* options = nullptr;     // ColRowCount 0 is stored back as 15
    const app::Switches* switches = nullptr;
    ListWriters lists;
    mapping::CustomFieldNames customFields;
};

// Why a line is on the transaction.
enum class LineRole {
    Row,    // the row's own line
    Group,  // a numbered column group of the row
    Charge, // an e-commerce charge line of the transaction's last row
};

struct LineOrigin {
    int row = 0; // fg3 row
    LineRole role = LineRole::Row;
    bool operator==(const LineOrigin&) const = default;
};

// A transaction being assembled. Lines are added through it, so each line remembers the fg3
// row it came from; the custom-field pass pairs rows and lines by that, after the save.
class TxnDraft {
public:
    explicit TxnDraft(objlib::RecordPtr record) : m_record(std::move(record)) {}

    [[nodiscard]] objlib::Record& record() { return *m_record; }
    [[nodiscard]] const objlib::Record& record() const { return *m_record; }
    [[nodiscard]] const objlib::RecordPtr& recordPtr() const { return m_record; }

    objlib::Line& addItemLine(int row, LineRole role);
    objlib::Line& addExpenseLine(int row, LineRole role);
    [[nodiscard]] const std::vector<LineOrigin>& itemOrigins() const { return m_items; }
    [[nodiscard]] const std::vector<LineOrigin>& expenseOrigins() const { return m_expenses; }
    // A line of another of the record's lists (journal, deposit lines), from that row.
    objlib::Line& addLineTo(const QString& listName, int row);
    // The fg3 row a line of the record came from; 0 for a line no row made.
    [[nodiscard]] int rowOfLine(const QString& listName, int line) const;

    // Lines added after a mark can be taken back, so a failing step keeps nothing of its own.
    struct Mark {
        std::size_t items = 0;
        std::size_t expenses = 0;
    };
    [[nodiscard]] Mark mark() const { return {m_items.size(), m_expenses.size()}; }
    void rollback(Mark m);

    // One line per group, added by addLine and filled by fill; the first failure takes back
    // every line of this call, so the transaction keeps nothing of a half-written row.
    template <class Group, class AddLine, class Fill>
    [[nodiscard]] LineResult addLines(const std::vector<Group>& groups, AddLine addLine, Fill fill)
    {
        const Mark before = mark();
        for (const Group& g : groups) {
            const LineResult r = fill(addLine(), g);
            if (!r.ok) {
                rollback(before);
                return r;
            }
        }
        return LineResult::success();
    }

private:
    objlib::LineList& itemLines();
    objlib::LineList& expenseLines();

    objlib::RecordPtr m_record;
    // The record's line lists, found by name once: a record keeps its lists all its life.
    objlib::LineList* m_itemLines = nullptr;
    objlib::LineList* m_expenseLines = nullptr;
    std::vector<LineOrigin> m_items;
    std::vector<LineOrigin> m_expenses;
    std::vector<std::pair<QString, std::vector<int>>> m_otherRows; // by list name
};

// The writer names of a transaction kind, as its error reports title them; empty when the kind
// has no such writer.
struct KindWriters {
    QString chargeLine; // single item-and-amount line
    QString itemGroups; // numbered item columns
    QString expenseGroups;
    QString customFields;
};
[[nodiscard]] KindWriters kindWriters(const QString& kind);
// "frmVizad: Function " + name.
[[nodiscard]] QString writerPlace(const QString& name);

// Sets a member of a line; a refusal becomes a failure at that step naming the library's text.
[[nodiscard]] LineResult setMember(objlib::Line& line, objlib::MemberName member, const objlib::Value& v,
                                   const QString& where, int step);
// The same, the failure placed in the writer of that name; the place is made only then.
[[nodiscard]] LineResult setWriterMember(objlib::Line& line, objlib::MemberName member, const objlib::Value& v,
                                         const QString& writerName, int step);

} // namespace hvn::txn
