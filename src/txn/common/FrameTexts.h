#pragma once
// The frame's own texts (statuses, questions, the summary box) and its tally of the rows by
// their last status, apart from the pass that uses them.
#include "core/Prompter.h"
#include "core/TxnLog.h"
#include "objlib/records/ErrorList.h"

#include <QString>
#include <functional>

namespace hvn::txn {

// A header cell that a later row of a transaction gives otherwise than its first row, which the
// header was read from: the caption and both values as the rows give them. A cell that decides
// what the transaction moves or whose it is refuses the transaction; any other keeps the first
// row's value, and the later row says so.
struct HeaderClash {
    QString caption;
    QString first;
    QString later;
    bool refuses = true;
    QString whence; // the first row left the cell blank and took this of its party ("its customer's")
};

// Texts of the frame.
inline const QString kImportedStatus = QStringLiteral("Imported");
inline const QString kExistsStatus = QStringLiteral("Transaction Exists in QuickBooks");
inline const QString kIgnoreQuestion = QStringLiteral("Ignore future error messages for this import?");
inline const QString kNoLinesText = QStringLiteral("Transactions must have at least one line item");
inline const QString kNoLinesHint = QStringLiteral(
    " - Make sure an account or item is specified on at least one transaction line");
inline const QString kStoppedStatus = QStringLiteral("Not imported: the import was stopped");
inline const QString kEndedEarlyStatus = QStringLiteral("Not imported: the import ended before this row");
inline const QString kARCheckFailed = QStringLiteral(
    "There was an error creating a default Accounts Receivable Account in this QuickBooks file. "
    "Make sure you have one account with this account type setup in your QuickBooks file");
inline const QString kAPCheckFailed = QStringLiteral(
    "There was an error creating a default Accounts Payable Account in this QuickBooks file. "
    "Make sure you have one account with this account type setup in your QuickBooks file");

// The status of the rows of a transaction that was saved before something after the save failed.
[[nodiscard]] QString importedWith(const QString& error);

// The refusal of a later row whose header cell differs from the transaction's first row's.
[[nodiscard]] QString headerClashText(const HeaderClash& clash, int firstRow, int row);
// The remark on a later row whose header cell the transaction did not take.
[[nodiscard]] QString headerKeptText(const HeaderClash& clash, int firstRow, int row);

// The status of a row that belongs to no transaction: the grid's first rows with a blank key.
[[nodiscard]] QString noKeyStatus(const QString& keyCaption);

// The text of a refusal: CR LF, the writer's prefix, code, blank and message (the hint after a
// refusal for want of lines when asked, and the writer's note) for each library error; the
// fallback description when the library named none.
[[nodiscard]] QString libraryErrorLines(const QString& prefix, const objlib::ErrorList& errors, const QString& fallback,
                                        bool noLinesHint = false,
                                        const std::function<QString(const objlib::Error&)>& note = {});

// The question after a failed row: the text, then kIgnoreQuestion, titled after the writer.
// True when the answer is Yes (a batch run's answer: go on without asking again).
[[nodiscard]] bool askIgnoreFuture(core::Prompter& prompter, const QString& writerName, const QString& text);

// The summary box's text. It names the import type followed by "s", except for the types
// whose plural is not so made ("Journal Entries"). A batch run opens no log window: its summary
// points to the batch log instead.
// Rows imported with a remark that no log shows (the log option off) are counted in it.
enum class SummaryFor { Window, BatchLog };
[[nodiscard]] QString summaryText(const QString& importType, bool exceptions, bool stopped,
                                  SummaryFor shownIn = SummaryFor::Window, int remarkedUnlogged = 0);

// Whether a row of this status went into the company file, as it is or with a remark
// ("Imported - NO PO MATCH", a list's "Imported; ..."); a row failed or skipped did not.
[[nodiscard]] bool isImported(const QString& status);
[[nodiscard]] bool isRemarked(const QString& status);
[[nodiscard]] inline bool isNotImported(const QString& status)
{
    return !status.isEmpty() && !isImported(status);
}

// The rows of an import by their last logged status: imported as they are, imported with a
// remark ("Imported - NO PO MATCH", a list's "Imported; ..."), and not imported.
struct RowTally {
    int imported = 0;
    int remarked = 0; // of the imported rows
    int notImported = 0;
};
[[nodiscard]] RowTally tallyRows(const core::TxnLog& log);
// The batch log's count of the rows: "Rows imported: 5 (1 with a remark). Rows not imported: 0."
[[nodiscard]] QString rowTallyText(const RowTally& tally);

} // namespace hvn::txn
