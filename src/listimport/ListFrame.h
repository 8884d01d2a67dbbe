#pragma once
// The frame of the list imports that make one record per row of fg3 (customers, vendors,
// accounts, classes ...). A writer is a table (ListWriterSpec) and its row step; the frame runs
// the one import pass:
//
//   log header -> for each row: Stop test, status text, row step, the row's status logged
//   -> rows a Stop left unread logged as not imported -> summary and log window.
//
// It shares the transaction writers' run state (WriterEnv), their texts and summary. Every row
// ends with exactly one status; a row that is not "Imported" counts as an exception whether or
// not the transaction log is ticked, so the summary never calls a partial import complete.
// The writers that make one record per run of rows (price levels, assemblies, groups, fixed
// assets) run on the same pieces: see ListRuns.h.
#include "lists/ListContext.h"
#include "objlib/records/ErrorList.h"
#include "txn/common/WriterFrame.h"

#include <QString>
#include <functional>

namespace hvn::listimport {

// What the row step of one row ended with.
struct RowOutcome {
    enum class Kind { Imported, PassedOver, Failed };
    Kind kind = Kind::Imported;
    QString status;      // PassedOver: the writer's own words; Imported: "" or a note after it
    int step = 0;        // Failed: the failing statement
    QString description; // Failed: the run-time error's description, or the library's
    long number = 0;
    bool library = false; // Failed: the library refused; its errors follow
    objlib::ErrorList errors;

    [[nodiscard]] static RowOutcome imported() { return {}; }
    // Imported, with something that did not go in told after "Imported".
    [[nodiscard]] static RowOutcome importedWithNote(const QString& note);
    [[nodiscard]] static RowOutcome passedOver(const QString& status);
    [[nodiscard]] static RowOutcome runtime(int step, const QString& description, long number = 13);
    // The library refused a request: the record's errors, else the manager's.
    [[nodiscard]] static RowOutcome refused(int step, objlib::ListManager& m, const objlib::RecordPtr& rec);
};

class ListPass;

struct ListWriterSpec {
    QString writerName;  // "WriteClassList": the title of its error questions
    QString errorPrefix; // "Classes ": in front of each library error line
    std::function<RowOutcome(ListPass& pass, int row)> row;
    // The item-structure writers tell a name already in use as an item that cannot be updated.
    bool nameExistsAsItemExists = false;
};

// Words of the list imports' log.
inline const QString kInvalidAccountType = QStringLiteral("Invalid Account Type");
inline const QString kAccountExists = QStringLiteral("Account Exists - Update not supported");

// The one pass of a list writer. True when its row loop ended (at the last row or on Stop).
[[nodiscard]] bool runListWriter(const ListWriterSpec& spec, txn::WriterEnv& env);

// What a row step reaches.
class ListPass {
public:
    ListPass(const ListWriterSpec& spec, txn::WriterEnv& env);
    ~ListPass();
    ListPass(const ListPass&) = delete;
    ListPass& operator=(const ListPass&) = delete;

    [[nodiscard]] txn::WriterEnv& env() { return m_env; }
    [[nodiscard]] const txn::WriterEnv& env() const { return m_env; }
    [[nodiscard]] settings::Options& options() { return m_env.options; }
    [[nodiscard]] const settings::Options& options() const { return m_env.options; }
    [[nodiscard]] lists::ListContext& lists() { return m_lists; }
    [[nodiscard]] objlib::AppObject& app() { return m_env.app; }
    // The trimmed cell of a row under a caption; "" when fg3 has no such column.
    [[nodiscard]] QString cell(int row, const QString& caption) const;

    [[nodiscard]] bool run();

    // "Ignore future error messages for this import?" after the text, unless a Yes muted it.
    void ask(const QString& text);

protected:
    // Before row i of n: false when Stop is set; otherwise the status text shows the row.
    [[nodiscard]] bool beginRow(int i, int n);
    // The status a row (or a run) ends with; a failure is asked about first.
    [[nodiscard]] QString statusOf(const RowOutcome& o, int row);
    // The row's line in the log: every row while the log is ticked, else the rows not imported.
    void log(int row, const QString& status);
    // After the loop: the run state handed back, the summary and the log window.
    void finish(bool stopped);
    void noteException() { m_exceptions = true; }
    // The header line, once, when the log is ticked.
    void logHeader();

private:
    void summary(bool stopped);
    // Ends the open batch of writes, then logs the rows it held; rows a failed commit took
    // back are logged with its reason instead of "Imported".
    void commitBatch();

    const ListWriterSpec& m_spec;
    txn::WriterEnv& m_env;
    lists::ImportRun m_run;
    objlib::WriteBatch m_batch;
    std::vector<std::pair<int, QString>> m_unlogged; // rows of the open batch and their status
    core::HookedPrompter m_prompter;
    lists::ListContext m_lists;
    QString m_progress; // the status line, rewritten for each row
    bool m_headerWritten = false;
    bool m_exceptions = false;
    int m_remarked = 0; // records imported with a remark
};

} // namespace hvn::listimport
