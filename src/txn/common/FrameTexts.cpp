/*
 * Words the statuses, questions and summaries of an import and reads statuses back to count rows.
 * The two sides depend on each other: isRemarked and isImported recognise a status by the imported
 * text at its start and the separator after it, and tallyRows counts with them. A change to how a
 * remark is joined on must therefore be made in both places.
 */
#include "txn/common/FrameTexts.h"

namespace hvn::txn {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

QString importedWith(const QString& error)
{
    // The " - " is one of the two separators isRemarked looks for, so a row with this status
    // counts as imported with a remark.
    return kImportedStatus + QStringLiteral(" - ") + error;
}

QString headerClashText(const HeaderClash& clash, int firstRow, int row)
{
    // One pass over the pattern: a cell holding "%1" stays as it is.
    if (!clash.whence.isEmpty())
        return QStringLiteral("%1 \"%2\" on row %3 differs from \"%4\", %5, which row %6, the first row of this "
                              "transaction, takes by leaving it blank: a transaction takes its header from its first row")
            .arg(clash.caption, clash.later, QString::number(row), clash.first, clash.whence, QString::number(firstRow));
    return QStringLiteral("%1 \"%2\" on row %3 differs from \"%4\" on row %5, the first row of this transaction: a "
                          "transaction takes its header from its first row")
        .arg(clash.caption, clash.later, QString::number(row), clash.first, QString::number(firstRow));
}

QString headerKeptText(const HeaderClash& clash, int firstRow, int row)
{
    const QString first = QString::number(firstRow);
    // A blank first cell has no value to quote, so the text then says that the first row leaves it
    // blank.
    const QString kept = clash.first.isEmpty()
                           ? QStringLiteral("row %1, its first row, leaves it blank").arg(first)
                           : QStringLiteral("the transaction keeps \"%1\" of row %2, its first row").arg(clash.first, first);
    // All four values go in with one call, so a "%1" inside a cell or inside the finished kept
    // text is not filled in again.
    return QStringLiteral("%1 \"%2\" on row %3 not used: %4").arg(clash.caption, clash.later, QString::number(row), kept);
}

QString noKeyStatus(const QString& keyCaption)
{
    return QStringLiteral("Not imported: no %1").arg(keyCaption);
}

QString libraryErrorLines(const QString& prefix, const objlib::ErrorList& errors, const QString& fallback, bool noLinesHint,
                          const std::function<QString(const objlib::Error&)>& note)
{
    QString text;
    // Each error brings its own leading line break, so the result can be appended directly to a
    // text. The hint follows only the message that equals kNoLinesText, and the caller's note, if
    // there is one, comes last.
    for (const objlib::Error& e : errors)
        text += kCrLf + prefix + e.Code + u' ' + e.Message
              + (noLinesHint && e.Message == kNoLinesText ? kNoLinesHint : QString()) + (note ? note(e) : QString());
    // An empty error list still gives one line, made of the prefix and the fallback.
    return text.isEmpty() ? kCrLf + prefix + fallback : text;
}

bool askIgnoreFuture(core::Prompter& prompter, const QString& writerName, const QString& text)
{
    const core::Message m{text + kCrLf + kCrLf + kIgnoreQuestion,
                          QStringLiteral("Error in frmVizad: Function ") + writerName,
                          core::Icon::Question,
                          core::Buttons::YesNo,
                          core::Answer::No,
                          core::Answer::Yes};
    // Anything but Yes counts as a refusal.
    return prompter.ask(m) == core::Answer::Yes;
}

QString summaryText(const QString& importType, bool exceptions, bool stopped, SummaryFor shownIn, int remarkedUnlogged)
{
    // "Journal Entry" is the one type whose plural is not made by adding an "s"; "Invoice" becomes
    // "Invoices".
    const QString plural = importType == u"Journal Entry" ? QStringLiteral("Journal Entries") : importType + u's';
    QString text = plural
                 + (exceptions ? QStringLiteral(" Imported to QuickBooks. Exceptions occurred.")
                               : QStringLiteral(" Imported to QuickBooks."));
    // Zero adds no line, and 1 has a wording of its own.
    if (remarkedUnlogged > 0)
        text += kCrLf
              + (remarkedUnlogged == 1 ? QStringLiteral("1 row imported with a remark.")
                                       : QStringLiteral("%1 rows imported with a remark.").arg(remarkedUnlogged));
    if (stopped)
        text += kCrLf + QStringLiteral("The import was stopped before the last row.");
    // Both branches need exceptions: a clean batch run gets neither sentence.
    if (exceptions && shownIn == SummaryFor::BatchLog)
        text += kCrLf + QStringLiteral("Each row's status is in this batch log; a row not imported gives its reason.");
    else if (exceptions)
        text += kCrLf
              + QStringLiteral("The transaction log will now load. Examine this log for transactions "
                               "that did not process.");
    return text;
}

bool isRemarked(const QString& status)
{
    if (!status.startsWith(kImportedStatus))
        return false;
    // The separator is required: a status that starts with the imported text but goes on in
    // another way is not remarked, and so not imported either.
    const QStringView after = QStringView(status).mid(kImportedStatus.size());
    return after.startsWith(u" - ") || after.startsWith(u"; ");
}

bool isImported(const QString& status)
{
    return status == kImportedStatus || isRemarked(status);
}

RowTally tallyRows(const core::TxnLog& log)
{
    RowTally t;
    // Each status comes with its number of rows. Remarked rows are counted within the imported
    // ones: 5 plain, 2 remarked and 1 other give 7 imported, 2 remarked and 1 not imported.
    log.visitStatusCounts([&t](const QString& status, int rows) {
        if (isImported(status))
            t.imported += rows;
        if (isRemarked(status))
            t.remarked += rows;
        if (!isImported(status))
            t.notImported += rows;
    });
    return t;
}

QString rowTallyText(const RowTally& tally)
{
    // Chained calls are enough here, since a number cannot bring a place marker into the text.
    return QStringLiteral("Rows imported: %1 (%2 with a remark). Rows not imported: %3.")
        .arg(tally.imported)
        .arg(tally.remarked)
        .arg(tally.notImported);
}

} // namespace hvn::txn
