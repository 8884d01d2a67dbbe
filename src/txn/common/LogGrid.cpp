/*
 * Turns a transaction log into a grid, hides or shows its imported rows, and answers the questions
 * around saving and closing. Row 0 is the header throughout, so loops over data start at row 1.
 * Hiding is a flag kept in the grid: filterGrid sets it and hasVisibleData reads it, so
 * checkDataToSave refuses a grid whose data rows are all hidden.
 */
#include "txn/common/LogGrid.h"

#include "core/Prompter.h"
#include "core/TxnLog.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace hvn::txn {
namespace {

const QString kCsvFilter = QStringLiteral("Comma Delimited Text (*.csv)");
const QString kTabFilter = QStringLiteral("Tab Delimited Text (*.tab)");
const QString kXlsxFilter = QStringLiteral("Microsoft Office Excel (*.xlsx)");

int fieldCount(const QString& entry)
{
    // Tabs separate fields, so two tabs give 3 fields and an empty entry still gives 1.
    return int(entry.count(u'\t')) + 1;
}

} // namespace

std::optional<core::Grid> buildLogGrid(const core::TxnLog& log, core::Prompter* prompter)
{
    if (log.isEmpty()) {
        if (prompter)
            prompter->ask(core::errorReport(QStringLiteral("Error in frmVizad: Sub LoadExceptions"), 4,
                                            QStringLiteral("The transaction log is empty."), 9));
        return std::nullopt;
    }
    core::Grid g(0, fieldCount(log.entries().first()));
    for (const QString& line : log.lines())
        g.addRow(line.split(u'\t'));
    g.setFixedRows(1);
    return g;
}

core::Grid buildMissingListGrid(const core::TxnLog& log)
{
    core::Grid g(1, 3);
    g.setRowTexts(0, {QStringLiteral("Field"), QStringLiteral("Value"), QStringLiteral("Details")});
    std::vector<QStringList> rows;
    for (const QString& e : log.entries())
        rows.push_back(e.split(u'\t'));
    // Rows equal in both keys keep their log order. value() answers an empty string for a column a
    // short row lacks, so such a row sorts first instead of failing.
    std::stable_sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        const int byField = a.value(0).compare(b.value(0));
        return byField != 0 ? byField < 0 : a.value(1) < b.value(1);
    });
    for (const QStringList& r : rows)
        g.addRow(r);
    return g;
}

void filterGrid(core::Grid& g, bool hide)
{
    for (int r = g.rows() - 1; r >= 1; --r)
        if (g.text(r, 1).toUpper() == u"IMPORTED")
            g.setRowHidden(r, hide);
}

bool hasVisibleData(const core::Grid& g)
{
    for (int r = 1; r < g.rows(); ++r)
        if (!g.rowHidden(r))
            return true;
    return false;
}

QString logSaveFilter()
{
    return kCsvFilter + QStringLiteral(";;") + kTabFilter + QStringLiteral(";;") + kXlsxFilter;
}

LogFormat formatOfFilter(const QString& chosenFilter)
{
    if (chosenFilter == kCsvFilter)
        return LogFormat::Csv;
    if (chosenFilter == kTabFilter)
        return LogFormat::Tab;
    // Whatever matches neither text filter, an empty choice included, is taken as a workbook.
    return LogFormat::Xlsx;
}

QString withLogEnding(const QString& path, LogFormat format)
{
    static const char* const kEndings[] = {".csv", ".tab", ".xlsx"};
    // An empty path stays empty, so a bare ".csv" is never made.
    if (path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    // LogFormat counts from 1 and the array from 0: Tab is 2 and picks index 1, ".tab". The
    // endings must keep the enumerators' order.
    return path + QString::fromLatin1(kEndings[int(format) - 1]);
}

bool checkDataToSave(const core::Grid& g, core::Prompter& prompter)
{
    if (hasVisibleData(g))
        return true;
    prompter.tell(QStringLiteral("No data to save!"), {}, core::Icon::Critical);
    return false;
}

bool mayCloseLog(bool logSaved, core::Prompter& prompter)
{
    if (logSaved)
        return true;
    return prompter.ask({QStringLiteral("You didn't save this log file. Continue to close this form and lose the "
                                        "contents of the log file?"),
                         {},
                         core::Icon::Question,
                         core::Buttons::OkCancel,
                         std::nullopt,
                         core::Answer::Ok})
        == core::Answer::Ok;
}

} // namespace hvn::txn
