#pragma once
// The frame of the grouped transaction writers. A writer is a table (WriterSpec) and the few
// steps the frame cannot express; the frame runs one pass over fg3:
//
//   preamble (A/R check, e-commerce setup, log header)
//   -> for each row: Stop test, status, key change? close the pending transaction, skip or
//      replace a duplicate, New + header step; line step while a transaction is pending
//   -> close the last one -> every row's status to the log -> summary and log window.
//
// Every error of a row goes to one handler: the question "Ignore future error messages for
// this import?", the pending transaction dropped, the row tried again once or passed over.
// Each row of the mapped grid ends the import pass with exactly one status.
#include "core/Grid.h"
#include "core/Prompter.h"
#include "lists/ListContext.h"
#include "mapping/CompanyTables.h"
#include "session/CompanyFacts.h"
#include "session/SessionContext.h"
#include "txn/common/LineContext.h"
#include "txn/common/RowLedger.h"
#include "core/TxnLog.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace hvn::app { class Switches; }

namespace hvn::txn {

// What a writer pass reads and sets of the import it belongs to. The run-state flags are the
// caller's own: both passes share them.
struct WriterEnv {
    WriterEnv(objlib::AppObject& a, core::Prompter& p, settings::Options& o, const core::Grid& grid, core::TxnLog& l,
              bool& ignore, bool& exceptions, const bool& stop)
        : app(a), prompter(p), options(o), fg3(grid), log(l), ignoreErrors(ignore), exceptionsOccurred(exceptions),
          stopImport(stop)
    {
    }

    objlib::AppObject& app;
    core::Prompter& prompter;
    settings::Options& options;
    const core::Grid& fg3;
    core::TxnLog& log;
    bool& ignoreErrors;       // IgnoreErrors
    bool& exceptionsOccurred; // ExceptionsOccurred
    const bool& stopImport;   // StopImport, read before every row
    bool autoRunMode = false; // a batch run: no summary box, no log window
    QString importType;       // the text of cboTxnType
    QString statusPrefix;     // "Validating " or "Processing "
    QString msgBoxTitle;
    QString clearAddrValue;   // " " when addresses are cleared, else empty
    session::CompanyFacts facts;
    mapping::CustomFieldNames customFields; // the company's custom-field names
    const mapping::UomTable* units = nullptr; // null: the pass reads the company's
    const app::Switches* switches = nullptr;
    std::function<void(const QString&)> status; // panel 1 of the status bar
    std::function<void()> pumpEvents;           // pending window events, once per row
    std::function<void()> loadExceptions;       // the log window, modal
    std::function<void(const QString&)> refused; // why the pass could not start its rows
};

class WriterPass;

// A step of a writer on one row of the pending transaction.
using RowStep = std::function<LineResult(WriterPass& pass, TxnDraft& draft, int row)>;

// The table a writer fills in.
struct WriterSpec {
    QString writerName;  // "WriteInvoice": the title of its error questions
    QString txnKind;     // "Invoice": the object-library kind (its manager)
    QString errorPrefix; // "Invoices  ": in front of each library error line
    QString keyCaption = QStringLiteral("RefNumber");
    bool checkARAccount = false; // the invoice family makes sure an A/R account exists
    // Its header leaves the reference to the company file when chkQBInvoiceAssign is ticked.
    bool honoursAutoAssign = false;
    RowStep header;              // once per transaction, on its first row, right after New
    RowStep line;                // every row while a transaction is pending
    // Between Clear and New (an option flag of the manager, for instance).
    std::function<void(objlib::TxnManager&)> beforeNew;
    // The grouping key of a row when it is more than the trimmed key column as the file gave it;
    // the reference of the duplicate tests is then this key itself.
    std::function<QString(const WriterPass&, int row)> groupKey;
    // A library error this writer neither asks about nor logs (its rows still get a status).
    std::function<bool(const QString& collected)> silentLibraryError;
};

// Texts of the frame.
inline const QString kImportedStatus = QStringLiteral("Imported");
inline const QString kExistsStatus = QStringLiteral("Transaction Exists in QuickBooks");
inline const QString kIgnoreQuestion = QStringLiteral("Ignore future error messages for this import?");
inline const QString kStoppedStatus = QStringLiteral("Not imported: the import was stopped");
inline const QString kARCheckFailed = QStringLiteral(
    "There was an error creating a default Accounts Receivable Account in this QuickBooks file. "
    "Make sure you have one account with this account type setup in your QuickBooks file");

// The status of the rows of a transaction that was saved before something after the save failed.
[[nodiscard]] QString importedWith(const QString& error);

// The status of a row that belongs to no transaction: the grid's first rows with a blank key.
[[nodiscard]] QString noKeyStatus(const QString& keyCaption);

// The text of a refusal: CR LF, the writer's prefix, code, blank and message for each library
// error; the fallback description when the library named none.
[[nodiscard]] QString libraryErrorLines(const QString& prefix, const objlib::ErrorList& errors, const QString& fallback);

// The question after a failed row: the text, then kIgnoreQuestion, titled after the writer.
// True when the answer is Yes (a batch run's answer: go on without asking again).
[[nodiscard]] bool askIgnoreFuture(core::Prompter& prompter, const QString& writerName, const QString& text);

// The summary box's text.
[[nodiscard]] QString summaryText(const QString& importType, bool exceptions, bool stopped);

// One pass of a writer. True when the row loop ended (also after reported row errors); false
// when the preamble failed or a Stop ended the validate pass, so that no import pass follows.
[[nodiscard]] bool runWriter(const WriterSpec& spec, WriterEnv& env, bool validate);

// The retry rule after an error on row i: the row is tried again unless it is the error row,
// then passed over; the error row becomes the row the loop goes on with.
struct RetryRule {
    int errorRow = 1;
    // The row the loop goes on with.
    int next(int failedRow)
    {
        int i = failedRow;
        if (i == errorRow)
            ++i;
        errorRow = i;
        return i;
    }
};

// What the steps of a writer reach during a pass.
class WriterPass {
public:
    WriterPass(const WriterSpec& spec, WriterEnv& env, bool validate);
    ~WriterPass();
    WriterPass(const WriterPass&) = delete;
    WriterPass& operator=(const WriterPass&) = delete;

    [[nodiscard]] bool validate() const { return m_validate; }
    [[nodiscard]] const WriterSpec& spec() const { return m_spec; }
    [[nodiscard]] WriterEnv& env() { return m_env; }
    [[nodiscard]] settings::Options& options() { return m_env.options; }
    [[nodiscard]] const session::CompanyFacts& facts() const { return m_env.facts; }
    [[nodiscard]] lists::ListContext& lists() { return *m_lists; }
    [[nodiscard]] LineContext& lines() { return m_lines; }
    [[nodiscard]] session::SessionContext& session() { return *m_session; }
    // The units of measure the line steps look up: the caller's, else the company's, read once
    // per pass; none while the company does not use units.
    [[nodiscard]] const mapping::UomTable* units();
    [[nodiscard]] objlib::TxnManager& manager();

    // The trimmed cell of a row under a caption; "" when fg3 has no such column.
    [[nodiscard]] QString cell(int row, const QString& caption) const;
    // The key rows are grouped on: the key column before any cut to its field length.
    [[nodiscard]] QString groupKey(int row) const;
    // The reference number for the company file: the e-commerce prefix in front of the key.
    [[nodiscard]] QString reference(const QString& key) const;
    // The version text begins with "CA", "UK" or "AU" (asked of the session at each use).
    [[nodiscard]] bool nonUSEdition() const;

    // The whole pass.
    [[nodiscard]] bool run();

private:
    struct Pending;
    struct Failure;

    [[nodiscard]] bool preamble();
    [[nodiscard]] std::optional<Failure> processRow(int i);
    [[nodiscard]] std::optional<Failure> openTransaction(int i, const QString& key);
    [[nodiscard]] std::optional<Failure> close();
    [[nodiscard]] std::optional<Failure> skipOrFindDuplicates(int i, const QString& key, bool& skipped,
                                                              QStringList& oldIds);
    void handleError(const Failure& f);
    void afterLoop(int i, bool stopped);
    void summary(bool stopped);
    [[nodiscard]] int runEnd(int row) const;
    void syncIgnore();
    // Ends the open batch of writes; rows whose transactions a failed commit took back lose
    // their "Imported".
    void commitBatch();

    const WriterSpec& m_spec;
    WriterEnv& m_env;
    const bool m_validate;
    int m_n = 0;
    QString m_prevKey;
    lists::ImportRun m_run;
    std::unique_ptr<lists::ListContext> m_lists;
    std::unique_ptr<session::SessionContext> m_session;
    LineContext m_lines;
    std::unique_ptr<Pending> m_pending;
    std::optional<mapping::UomTable> m_units;
    std::unique_ptr<RowLedger> m_ledger; // import pass only
    // References this pass has saved: a later run of rows with one of them is not a
    // transaction that was in the company file before the import.
    QHash<QString, QString> m_savedRefs; // stored reference -> the key it came from
    objlib::WriteBatch m_batch;
    std::vector<std::pair<int, int>> m_uncommitted; // rows saved since the last commit
    core::HookedPrompter m_prompter;
};

} // namespace hvn::txn
