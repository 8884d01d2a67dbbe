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
// this import?", then the row's whole transaction dropped, whichever of its rows failed: none
// of it is saved, and the loop goes on after its last row. Each row of the mapped grid ends the
// import pass with exactly one status.
#include "core/Grid.h"
#include "core/Literal.h"
#include "core/Prompter.h"
#include "lists/ListContext.h"
#include "mapping/CompanyTables.h"
#include "session/CompanyFacts.h"
#include "session/SessionContext.h"
#include "txn/common/AddressColumns.h"
#include "txn/common/Duplicates.h"
#include "txn/common/FrameTexts.h"
#include "txn/common/LineContext.h"
#include "txn/common/RowGrouping.h"
#include "txn/common/RowLedger.h"
#include "core/TxnLog.h"
#include "objlib/records/NameKey.h"

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace hvn::app {
class Switches;
}

namespace hvn::txn {

// What a writer pass reads and sets of the import it belongs to. The run-state flags are the
// caller's own: both passes share them.
struct WriterEnv {
    WriterEnv(objlib::AppObject& a, core::Prompter& p, settings::Options& o, core::Grid& grid, core::TxnLog& l, bool& ignore,
              bool& exceptions, const bool& stop)
        : app(a),
          prompter(p),
          options(o),
          fg3(grid),
          log(l),
          ignoreErrors(ignore),
          exceptionsOccurred(exceptions),
          stopImport(stop)
    {
    }

    objlib::AppObject& app;
    core::Prompter& prompter;
    settings::Options& options;
    core::Grid& fg3; // read by every writer; the statement charge writes its customers back, journal entries add rows
    core::TxnLog& log;
    bool& ignoreErrors;       // IgnoreErrors
    bool& exceptionsOccurred; // ExceptionsOccurred
    const bool& stopImport;   // StopImport, read before every row
    bool autoRunMode = false; // a batch run: no summary box, no log window
    QString importType;       // the text of cboTxnType
    QString statusPrefix;     // "Validating " or "Processing "
    QString msgBoxTitle;
    QString clearAddrValue; // " " when addresses are cleared, else empty
    QString dataFolder;     // where the communication log goes
    session::CompanyFacts facts;
    mapping::CustomFieldNames customFields;   // the company's custom-field names
    const mapping::UomTable* units = nullptr; // null: the pass reads the company's
    const app::Switches* switches = nullptr;
    std::function<void(const QString&)> status;  // panel 1 of the status bar
    std::function<void()> pumpEvents;            // pending window events, once per row
    std::function<void()> loadExceptions;        // the log window, modal
    std::function<void(const QString&)> refused; // why the pass could not start its rows
};

class WriterPass;
struct HeaderStep;

// A step of a writer on one row of the pending transaction.
using RowStep = std::function<LineResult(WriterPass& pass, TxnDraft& draft, int row)>;

// The table a writer fills in, by topic: what it is called, how rows group into transactions,
// what happens before the first row, the steps of one transaction, the duplicate tests, and how
// its errors read.
struct WriterSpec {
    // --- Names.
    QString writerName;  // "WriteInvoice": the title of its error questions
    QString txnKind;     // "Invoice": the object-library kind (its manager)
    QString errorPrefix; // "Invoices  ": in front of each library error line

    // --- Rows into transactions.
    QString keyCaption = QStringLiteral("RefNumber");
    // Every row is a transaction of its own; the key column is then its reference, no grouping.
    bool oneRowEach = false;
    // The grouping key of a row when it is more than the trimmed key column as the file gave it;
    // the reference of the duplicate tests is then this key itself.
    std::function<QString(const WriterPass&, int row)> groupKey;
    // The payee column: a change of payee starts a new transaction too, and skip and replace
    // look only at transactions of the reference that name this payee (ignoring case). A blank
    // payee cell continues the pending transaction, as any blank header cell does.
    QString partyCaption;
    // The payee a change of which starts a new transaction, when it is more than the trimmed
    // payee cell (a customer compared by the name it stands for).
    std::function<QString(const WriterPass&, int row)> partyOf;
    // A writer of several kinds: the kind letter of a row (a change of letter alone starts a new
    // transaction) and the table of each letter: its manager, texts, duplicate type, steps.
    std::function<QString(const WriterPass&, int row)> kindLetter;
    std::function<const WriterSpec&(const QString& letter)> kindSpec;
    // A writer of more than one kind: the kind of the transaction a row opens, and the prefix
    // of each kind's library errors.
    std::function<QString(const WriterPass&, int row)> kindOf;
    QHash<QString, QString> kindErrorPrefix;

    // --- Before the first row.
    // Once per pass, before anything else (settings the writer hands to the session).
    std::function<void(WriterEnv&)> beforeStart;
    bool checkARAccount = false; // the invoice family makes sure an A/R account exists
    // The bill family makes sure an A/P account exists before any row.
    bool checkAPAccount = false;
    // Before any row is read (the grid may drop rows an earlier import added to it).
    std::function<void(WriterPass&)> atStart;
    // Its header leaves the reference to the company file when chkQBInvoiceAssign is ticked.
    bool honoursAutoAssign = false;
    // The e-commerce prefix goes in front of the reference the header stores.
    bool prefixesReference = true;

    // --- The steps of one transaction, in the order they run.
    // Makes sure the party of a new transaction exists and names it, before the duplicate
    // tests, which then match reference and party; unset, they match the reference alone.
    std::function<LineResult(WriterPass& pass, int row, QString& party)> party;
    // Between Clear and New (an option flag of the manager, for instance).
    std::function<void(objlib::TxnManager&)> beforeNew;
    RowStep header; // once per transaction, on its first row, right after New
    RowStep line;   // every row while a transaction is pending
    // The header columns (RowGrouping.h) beyond the key, the party and those of the header table:
    // the columns a party or header step of the writer's own reads on the first row (a new
    // vendor's details), and those read after the save.
    std::vector<HeaderColumn> moreHeaderColumns;
    // The header table, when the header is one (its captions, and the columns its shared steps
    // read, are header columns).
    std::span<const HeaderStep> headerSteps;
    // Right before Validate or Save (a balancing line).
    std::function<LineResult(WriterPass&, TxnDraft&, int first, int last)> beforeClose;
    // Import pass, after the save: what the writer makes from the saved transaction (a
    // purchase order's bill, a journal entry's offset row). A failure leaves the saved
    // transaction as it is; its rows then carry "Imported" with the failure.
    std::function<LineResult(WriterPass& pass, TxnDraft& saved, int first, int last)> afterSave;

    // --- Skip and replace.
    // Writers whose transactions carry no reference of the file's (deposits, bank statements)
    // neither skip nor replace.
    bool duplicates = true;
    // The type text the duplicate test asks about; empty: the import type.
    QString existingType;
    // A reference is a number within the account of this column (a check number within its bank
    // account): skip and replace look only at transactions of the reference from that account.
    QString keyAccountCaption;
    // The list the payee cell names: skip and replace compare the party under the name the list
    // writers saved it with ("_1" after a clash with another list).
    QString partyList;
    // A transaction saved without a reference (a bill payment whose file gave none) is the same
    // as one on file of its party, date, total and applications: skip's test inside the save.
    bool sameWithoutReference = false;
    // Replace, before an old transaction is deleted: what the writer made with it and takes
    // away with it (the bill made for an order).
    std::function<LineResult(WriterPass& pass, const objlib::Record& old)> deleteWith;
    // With skip ticked the validate pass passes over what the import pass will skip, rather than
    // checking it against what the transaction on file already did (paid its invoice, say).
    bool validateSkipsExisting = false;

    // --- Errors.
    // A library error this writer neither asks about nor logs (its rows still get a status).
    std::function<bool(const objlib::ErrorList& errors)> silentLibraryError;
    // Text put after one library error line of the failing transaction (its figures, a hint).
    std::function<QString(const objlib::Error&, const TxnDraft&, const QString& key)> errorNote;
    // A refusal for want of lines says how to mend it (kNoLinesHint after the library's text).
    bool noLinesHint = false;
};

// The session's communication log is named after the import type, or off (a writer's
// beforeStart).
void nameCommunicationLog(WriterEnv& env);

// Consecutive rows of one key make one transaction of the type.
[[nodiscard]] inline bool groupsRows(const WriterSpec& s)
{
    return !s.oneRowEach;
}

// The header columns of a kind, declared once for the frame and the validation: its party, its
// more header columns, its header table's captions and the columns of its shared steps, and its
// key, each once and with its kind. A later row of a transaction may leave them blank, so the
// validation does not require them there; every other column is each row's own.
[[nodiscard]] std::vector<HeaderColumn> headerColumns(const WriterSpec& s);
[[nodiscard]] QStringList headerCaptions(const WriterSpec& s);
// Adds columns to a writer's more header columns, each of the kind its caption has, read when
// `when` applies.
void declareHeaderColumns(WriterSpec& s, std::span<const core::Literal16> captions, When when = When::Always);
// The same for the columns of an address block.
void declareAddressColumns(WriterSpec& s, AddressBlock block);

// One pass of a writer. True when the row loop ended (also after reported row errors); false
// when the preamble failed or a Stop ended the validate pass, so that no import pass follows.
[[nodiscard]] bool runWriter(const WriterSpec& spec, WriterEnv& env, bool validate);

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
    [[nodiscard]] const WriterEnv& env() const { return m_env; }
    [[nodiscard]] settings::Options& options() { return m_env.options; }
    [[nodiscard]] const session::CompanyFacts& facts() const { return m_env.facts; }
    [[nodiscard]] lists::ListContext& lists() { return *m_lists; }
    [[nodiscard]] LineContext& lines() { return m_lines; }
    [[nodiscard]] session::SessionContext& session() { return *m_session; }
    // The units of measure the line steps look up: the caller's, else the company's, read once
    // per pass; none while the company does not use units.
    [[nodiscard]] const mapping::UomTable* units();
    // The manager of the pending transaction's kind (of the writer's own kind when none).
    [[nodiscard]] objlib::TxnManager& manager();
    [[nodiscard]] objlib::TxnManager& manager(const QString& kind);
    // The first and the last row of the pass.
    [[nodiscard]] int lastRow() const { return m_n; }
    // The last row of the transaction a row belongs to.
    [[nodiscard]] int transactionEnd(int row) const { return runEnd(row); }
    // The table of the pending transaction's kind: the writer's own, or its kind's.
    [[nodiscard]] const WriterSpec& kind() const;
    // The row's line was taken out of the pending transaction: the row ends with this status
    // (import pass) and takes no part in the transaction's own outcome or custom fields.
    void setAside(int row, const QString& status);

    // The trimmed cell of a row under a caption made at run time (a custom field's), looked up
    // by its text; "" when fg3 has no such column.
    [[nodiscard]] QString cell(int row, const QString& caption) const;
    // The same for a caption the steps name as a literal (u"Item", or a static table's entry):
    // its column is found once per pass, by the literal's address.
    // A column no row fills is answered here, without a call.
    [[nodiscard]] QString cell(int row, core::Literal16 caption) const
    {
        const int col = column(caption);
        return col < 0 || !m_env.fg3.dataMayHoldText(col) ? QString() : cellAt(row, col);
    }
    // The column of fg3 keyed by a literal caption, found once per pass; -1 when none.
    [[nodiscard]] int column(core::Literal16 caption) const;
    // A header column its kind declares that the transaction opening now does not read (the
    // card account of a payment by check): on this transaction each row's own, never compared,
    // so a later row's other value is neither refused nor said to be unused.
    void notReadHere(core::Literal16 caption);
    // The trimmed cell of a row in a column; "" for -1.
    [[nodiscard]] QString cellAt(int row, int col) const;
    // The number a row's cell under a literal caption holds, as parseNumber reads the trimmed
    // cell; none when the cell is blank (blank set) or holds no number (blank cleared).
    [[nodiscard]] std::optional<double> number(int row, core::Literal16 caption, bool& blank) const;
    // The key rows are grouped on: the key column before any cut to its field length.
    [[nodiscard]] QString groupKey(int row) const;
    // The payee of a row (the trimmed payee cell unless the writer says otherwise); "" for a
    // writer that groups without one.
    [[nodiscard]] QString party(int row) const;
    // Two payee cells name one party: the company file finds a name whatever its letter case.
    [[nodiscard]] static bool sameParty(const QString& a, const QString& b) { return objlib::sameNameKey(a, b); }
    // The reference number for the company file: the e-commerce prefix in front of the key.
    [[nodiscard]] QString reference(const QString& key) const;
    // The party the party step named for the transaction being opened.
    [[nodiscard]] const QString& party() const { return m_party; }
    // The version text begins with "CA", "UK" or "AU": the edition of the file open for the
    // pass, as the list writers read it when the pass begins.
    [[nodiscard]] bool nonUSEdition() const { return m_nonUSEdition; }

    // The whole pass.
    [[nodiscard]] bool run();
    // A step that failed ends the pass at once: its transaction is dropped, no further row is
    // read (each is logged kEndedEarlyStatus), no summary is shown and the pass answers false.
    void halt() { m_halted = true; }

    // A remark on a row that does not stop it (a line received against no order line). In the
    // import pass the row's status becomes "Imported - " + the remark when its transaction is
    // saved, so the remark is logged once however many passes run. A second remark on the same
    // row follows the first after "; ".
    void noteRow(int row, const QString& remark);
    // The transaction being assembled, if any.
    [[nodiscard]] TxnDraft* pending();

private:
    struct Pending;
    struct Failure;
    struct Replaced;

    [[nodiscard]] bool preamble();
    // Skip or replace ticked for a type that has no duplicate test: one line in the log.
    void noteNoDuplicateTest();
    [[nodiscard]] bool accountsReady();
    [[nodiscard]] std::optional<Failure> processRow(int i);
    [[nodiscard]] std::optional<Failure> openTransaction(int i, const QString& key);
    // A later row of the pending transaction against its first row's header: a refusal, or a
    // remark on each cell the transaction does not take.
    [[nodiscard]] std::optional<Failure> checkHeader(int i);
    // The header columns of the transaction opening on row i: its kind's.
    void startHeader(int i);
    [[nodiscard]] bool isHeaderColumn(int col) const;
    // The column's value on a later row of the pending transaction that leaves it blank.
    [[nodiscard]] bool inheritsAt(int row, int col) const;
    [[nodiscard]] QString headerValue(int row, int col) const;
    [[nodiscard]] std::optional<Failure> openWithin(int i, const QString& key);
    [[nodiscard]] std::optional<Failure> close();
    // The stages of close(). A library refusal: its errors as the question and the log give them.
    [[nodiscard]] Failure libraryFailure(const Pending& p, Failure f);
    [[nodiscard]] std::optional<Failure> closeValidated(Pending& p, const Failure& f);
    // The import pass's save; a reference already on file with skip ticked sets its rows aside.
    enum class Saved { Yes, Exists, Refused };
    [[nodiscard]] Saved saveDraft(const Pending& p);
    // The saved transaction's rows take "Imported", or their remark.
    // savedRemark: what the save did that the rows did not say (a payment applied by itself).
    void noteImported(const Pending& p, const QString& savedRemark);
    // Custom fields, the writer's step after the save, and a replace's commit.
    [[nodiscard]] std::optional<Failure> afterSaved(Pending& p, Failure f);
    [[nodiscard]] std::optional<Failure> skipTest(int i, bool& skipped);
    // Replace: the key's old transactions deleted inside `scope`, the write transaction that
    // the new one is then built and saved in.
    [[nodiscard]] std::optional<Failure> deleteOld(int i, std::unique_ptr<objlib::Transaction>& scope,
                                                   std::vector<Replaced>& replaced);
    // A replace that deleted another party's transaction under the saved one's reference: its
    // first row's remark names what went.
    void noteReplaced(const Pending& p, const objlib::Record& saved);
    [[nodiscard]] DuplicateKey duplicateKey(int row) const;
    [[nodiscard]] Failure rowFailure(int i, int step, const QString& why) const;
    // Ends the replace's write transaction of the pending transaction: what it deleted and saved
    // stays; false when the company file refused.
    [[nodiscard]] bool commitScope();
    // Keeps what the pending transaction's rows wrote; false when the company file refused, and
    // the failure then.
    [[nodiscard]] bool commitRowScope(Pending& p);
    [[nodiscard]] LineResult rowScopeRefused(const Pending& p);
    void handleError(const Failure& f);
    // The statuses of the rows of a failed transaction (import pass).
    void assignFailure(const Failure& f, const QString& status) { assignFailure(*m_ledger, f, status); }
    void assignFailure(RowLedger& ledger, const Failure& f, const QString& status);
    // A step ended the pass: its transaction's rows take the failure, rows never reached say so.
    void haltAt(const Failure& f);
    void afterLoop(int i, bool stopped);
    void summary(bool stopped);
    // Row r belongs to the transaction of that key and payee.
    [[nodiscard]] bool continues(int r, const QString& key, const QString& party) const;
    [[nodiscard]] int runEnd(int row) const;
    // Skip and replace tell transactions apart by their party too (the type's key says so).
    [[nodiscard]] bool byParty() const;
    // The key a change of which starts a new transaction: the group key and the kind letter.
    [[nodiscard]] QString rowKey(int row) const;
    [[nodiscard]] const WriterSpec& kindOfRow(int row) const;
    [[nodiscard]] objlib::TxnManager& manager(const WriterSpec& kind);
    // The status to rows first..last, except rows set aside from the pending transaction.
    void assignRows(int first, int last, const QString& status) { assignRows(*m_ledger, first, last, status); }
    void assignRows(RowLedger& ledger, int first, int last, const QString& status);
    void syncIgnore();
    [[nodiscard]] QString kindAt(int row) const;
    [[nodiscard]] QString errorPrefix(const QString& kind) const;
    // Ends the open batch of writes; rows whose transactions a failed commit took back lose
    // their "Imported".
    void commitBatch();

    const WriterSpec& m_spec;
    WriterEnv& m_env;
    const bool m_validate;
    int m_n = 0;
    QString m_prevKey;
    QString m_rowKey; // the key of the row processRow works on
    QString m_prevParty;
    lists::ImportRun m_run;
    std::unique_ptr<lists::ListContext> m_lists;
    std::unique_ptr<session::SessionContext> m_session;
    LineContext m_lines;
    std::unique_ptr<Pending> m_pending;
    // What the rows of the transaction being opened write, until its Pending holds it.
    std::unique_ptr<objlib::Transaction> m_opening;
    std::optional<mapping::UomTable> m_units;
    std::unique_ptr<RowLedger> m_ledger; // import pass only
    // Validate pass only: each row's own refusal, logged when the pass ends before its last row
    // (the file in use by another program), so the row keeps it instead of "ended before".
    std::unique_ptr<RowLedger> m_refusals;
    // What this pass saved and deleted under each reference.
    DuplicateLedger m_dups;
    QString m_party;             // the party of the transaction being opened
    QHash<int, QString> m_notes; // noteRow(), import pass
    bool m_halted = false;
    bool m_nonUSEdition = false;
    objlib::WriteBatch m_batch;
    std::vector<std::pair<int, int>> m_uncommitted; // rows saved since the last commit
    core::HookedPrompter m_prompter;
    // The columns of the literal captions asked for so far, by the literal's address: fg3 keeps
    // its columns for the pass.
    mutable std::unordered_map<const char16_t*, int> m_columns;
    // The latest answers by the literal's address, two slots for each hash of it: most asks
    // end here, unhashed.
    struct ColumnSlot {
        const char16_t* caption = nullptr;
        int col = -1;
    };
    mutable std::array<ColumnSlot, 512> m_columnSlots{};
    // The grouping rule: by kind, its header columns found in fg3 (in the declared order, with
    // their kinds) and by column whether it is one. Worked out once a pass.
    struct HeaderLayout {
        std::vector<int> cols;
        std::vector<GroupedRowColumn> kinds;
        std::vector<bool> header;
        // The places in cols of the columns some row of fg3 fills, as of fg3's filledGeneration.
        mutable std::vector<std::size_t> filled;
        mutable std::uint64_t filledGeneration = ~std::uint64_t(0);
    };
    std::vector<std::pair<const WriterSpec*, std::unique_ptr<HeaderLayout>>> m_headerLayouts;
    const HeaderLayout* m_header = nullptr; // the pending transaction's kind's
    std::vector<int> m_notReadHere;         // and the columns it does not read
    [[nodiscard]] const HeaderLayout& headerLayout(const WriterSpec& kind);
};

} // namespace hvn::txn
