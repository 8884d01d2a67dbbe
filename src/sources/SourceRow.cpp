/*
 * Turns a change of the source name into changes of the options model: how the row is arranged,
 * which sheet or table names fill cboXLSheet and which entry is selected. Leaving the name box and
 * choosing a file in Browse both test the upper-cased name, fill the list and then call
 * enableSourceLists. Leaving the box also preselects an entry, which has to come after the listing
 * because it searches the entries just put in. Workbooks are listed directly through
 * listWorkbookSheets, while database names go through TableListers, whose members may be empty and
 * are tested before a call.
 */
#include "sources/SourceRow.h"

#include "settings/Restore.h"
#include "sources/databases/AccessDatabase.h"
#include "sources/databases/OdbcSource.h"
#include "sources/common/SourceFiles.h"
#include "sources/Workbook.h"

#include <QDir>
#include <QFileInfo>

namespace hvn::sources {
namespace {

using settings::Options;
using settings::SourceArrangement;

// The comparison minds letter case, so the name must come in upper-cased and the endings be
// written in capitals.
bool endsWithAny(const QString& upper, std::initializer_list<const char16_t*> ends)
{
    for (const char16_t* e : ends)
        if (upper.endsWith(QString::fromUtf16(e)))
            return true;
    return false;
}

bool isExcel2007(const QString& upper)
{
    return endsWithAny(upper, {u"XLSX", u"XLSM", u"XLSB"});
}
bool isAccess(const QString& upper)
{
    return endsWithAny(upper, {u"MDB", u"MDE", u"ACCDB"});
}
bool isQuickenMoney(const QString& upper)
{
    return endsWithAny(upper, {u"QIF", u"OFX"});
}

// The XL_SHEET switch and the saved sheet may be matched under different letter-case rules. In an
// Access list a switch "orders" finds "Orders", but a saved "orders" does not.
struct CaseRule {
    SheetList kind;
    Qt::CaseSensitivity forSwitch, forSaved;
};
constexpr CaseRule kCaseRules[] = {
    {SheetList::XlsWorkbook, Qt::CaseInsensitive, Qt::CaseInsensitive},
    {SheetList::AccessOrExcel2007, Qt::CaseInsensitive, Qt::CaseSensitive},
    {SheetList::Odbc, Qt::CaseSensitive, Qt::CaseSensitive},
};

// The old selection and typed text belong to the previous list, so they go with it. Index -1 means
// that nothing is selected, which preselect relies on.
void setSheets(Options& o, const QStringList& names)
{
    o.cboXLSheet.entries = names;
    o.cboXLSheet.freeText.clear();
    o.cboXLSheet.index = -1;
}

void preselect(Options& o, SheetList kind)
{
    int i = preselectedSheet(o.cboXLSheet, kind, o.XLSheetSwitch, o.savedXLSheet);
    // When nothing matches, an .xls list falls back to its first sheet. The other kinds do so only
    // when an entry is already selected, so a list left at index -1 stays without a selection.
    if (i < 0 && (kind == SheetList::XlsWorkbook || o.cboXLSheet.index >= 0) && !o.cboXLSheet.entries.isEmpty())
        i = 0;
    if (i >= 0)
        o.select(&Options::cboXLSheet, i);
}

// Besides being a title, this text tells reportListFailure that the listing was started by leaving
// the box. Both uses must keep the same string.
const QString kLostFocusTitle = QStringLiteral("Error in frmVizad: Sub txtFileName_LostFocus");

// Leaving the box names the workbook that cannot be opened; Browse gives the standard report.
void reportListFailure(const SourceContext& ctx, const QString& name, const WorkbookFailure& f, const QString& where)
{
    // Only an unreadable or absent file gets the plain message here. Other failures get the
    // standard report even when the box was left.
    if (where == kLostFocusTitle && (f.number == kErrWorkbookUnreadable || f.number == kErrFileNotFound)) {
        ctx.prompter.tell(QStringLiteral("Unable to open the file ") + name
                              + QStringLiteral(". Make sure the file exists and is not currently open by Excel or "
                                               "another program."),
                          ctx.msgBoxTitle, core::Icon::Critical);
        return;
    }
    ctx.prompter.ask(core::errorReport(where, 2, f.description, f.number));
}

// The sheets of a workbook into the list, as the spreadsheet program gives them; false after
// its report, the list unchanged.
bool listSheets(Options& o, const QString& name, const SourceContext& ctx, const QString& where)
{
    ctx.setStatus(QStringLiteral("Opening Excel.."));
    ctx.setStatus(QStringLiteral("Getting Worksheets from Excel File"));
    const WorkbookSheets book = listWorkbookSheets(name);
    if (!book.ok) {
        reportListFailure(ctx, name, book.failure, where);
        return false;
    }
    // The Excel 95 mark changes together with the list and only after a successful read, so the
    // two describe the same workbook.
    o.Excel95File = book.excel95;
    setSheets(o, book.sheets);
    return true;
}

// The sheets of an Excel 2007 workbook as the database engine lists them: lower-cased, without
// names that hold "SYS".
void listExcel2007(Options& o, const QString& name, const SourceContext& ctx)
{
    ctx.setStatus(QStringLiteral("Loading table names..."));
    const WorkbookSheets book = listWorkbookSheets(name);
    ctx.setStatus(QString());
    if (!book.ok) {
        ctx.prompter.tell(QStringLiteral("Cannot connect to your data source. Check your database type selection and "
                                         "try again.\r\nThe following message was returned: ")
                              + book.failure.description,
                          QStringLiteral("Error in frmVizad: Function populateTablesMDB"), core::Icon::Critical);
        return;
    }
    QStringList names;
    // The test finds "SYS" anywhere in the name and in any letter case, so a sheet named "Systems"
    // is left out too.
    for (const QString& sheet : book.sheets)
        if (!sheet.toUpper().contains(u"SYS"))
            names.append(sheet.toLower());
    // The entries are lower-cased and a saved sheet is matched by exact case in this list, so a
    // saved "Orders" does not find "orders". The switch ignores case and does.
    setSheets(o, names);
    if (!names.isEmpty())
        o.select(&Options::cboXLSheet, 0);
}

} // namespace

int preselectedSheet(const settings::Combo& list, SheetList kind, const QString& xlSheetSwitch, const QString& savedSheet)
{
    for (const CaseRule& rule : kCaseRules) {
        if (rule.kind != kind)
            continue;
        // A switch that is set hides the saved sheet completely, even when it matches nothing in
        // the list.
        const QString& asked = xlSheetSwitch.isEmpty() ? savedSheet : xlSheetSwitch;
        if (asked.isEmpty())
            continue;
        const int at = list.find(asked, xlSheetSwitch.isEmpty() ? rule.forSaved : rule.forSwitch);
        // Only an ODBC list goes on after a miss, to try the name without its schema. For the
        // other kinds the -1 is the answer.
        if (at >= 0 || kind != SheetList::Odbc)
            return at;
        // A table named without its schema, where one schema alone has it.
        const std::vector<DatabaseObject> listed = objectsOfNames(list.entries);
        // The pointers found point into listed, so their distance from its start is the index
        // returned. That fits the combo only while objectsOfNames gives one object for each entry,
        // in the same order.
        const std::vector<const DatabaseObject*> found = objectsNamed(listed, asked);
        // Two or more matches are ambiguous and pick nothing. A single match that differs from the
        // asked name in letter case alone is turned down as well, which keeps the exact-case rule
        // of the ODBC list.
        if (found.size() == 1 && found.front()->name.compare(asked, Qt::CaseInsensitive) != 0)
            return int(found.front() - listed.data());
        return -1;
    }
    return -1;
}

// The endings are tested before the "DSN=" start, in the same order as in txtFileName_LostFocus,
// so both put a name in the same class. Keep the two orders alike.
std::optional<SheetList> sheetListOf(const QString& sourceName)
{
    const QString upper = sourceName.toUpper();
    if (upper.endsWith(u"XLS"))
        return SheetList::XlsWorkbook;
    if (isExcel2007(upper) || isAccess(upper))
        return SheetList::AccessOrExcel2007;
    if (upper.startsWith(u"DSN="))
        return SheetList::Odbc;
    return std::nullopt;
}

void optFileType_Click(Options& o, int index)
{
    if (index == 1) {
        settings::arrangeSourceRow(o, SourceArrangement::DatabaseObject);
        o.cmdFileOpenCaption = QStringLiteral("&Connect");
        // A name that already starts with DSN survives the switch to the database option; a file
        // path is cleared because it is no connect string.
        if (!o.txtFileName.left(3).toUpper().startsWith(u"DSN"))
            o.txtFileName.clear();
        settings::enableSourceLists(o);
        return;
    }
    // The name already in the box decides the arrangement, so coming back to the file option shows
    // a sheet list for a workbook and the text set-up for an empty name.
    const QString upper = o.txtFileName.toUpper();
    if (endsWithAny(upper, {u"XLS", u"XLSX", u"XLSM", u"XLSB"}))
        settings::arrangeSourceRow(o, SourceArrangement::ExcelSheet);
    else if (isAccess(upper))
        settings::arrangeSourceRow(o, SourceArrangement::AccessObject);
    else
        settings::arrangeSourceRow(o, SourceArrangement::Text);
    o.cmdFileOpenCaption = QStringLiteral("&Browse");
    settings::enableSourceLists(o);
}

void txtFileName_LostFocus(Options& o, const SourceContext& ctx, const TableListers& listers)
{
    const QString name = o.txtFileName;
    // Fewer than four characters cannot hold "DSN=" or a dot with a three-letter ending, so the
    // row stays as it is.
    if (name.size() < 4)
        return;
    const QString upper = name.toUpper();
    if (upper.endsWith(u"XLS")) {
        // Preselection waits for a successful listing, since after a failure the entries are still
        // those of the previous source.
        if (listSheets(o, name, ctx, kLostFocusTitle)) {
            preselect(o, SheetList::XlsWorkbook);
            ctx.setStatus(QStringLiteral("Idle"));
        }
    } else if (isExcel2007(upper) || isAccess(upper)) {
        if (isExcel2007(upper))
            listExcel2007(o, name, ctx);
        else if (listers.populateTablesMDB)
            listers.populateTablesMDB(o, ctx);
        // A listing that found names has already selected entry 0. This moves the selection to the
        // switch's or saved sheet when that one matches.
        preselect(o, SheetList::AccessOrExcel2007);
    } else if (upper.startsWith(u"DSN=")) {
        if (listers.populateTables)
            listers.populateTables(o, ctx);
        preselect(o, SheetList::Odbc);
    } else if (isQuickenMoney(upper)) {
        settings::arrangeSourceRow(o, SourceArrangement::Text);
        (void)o.selectText(&Options::cboDelimiter, QStringLiteral("Comma"));
    }
    settings::enableSourceLists(o);
}

TableListers databaseListers()
{
    // The functions returned outlive this call, so each captures fill by value. A failed listing
    // leaves the combo untouched.
    const auto fill = [](Options& o, const ObjectList& list) {
        if (!list.ok)
            return;
        setSheets(o, list.names());
        if (!o.cboXLSheet.entries.isEmpty())
            o.select(&Options::cboXLSheet, 0);
    };
    TableListers l;
    l.populateTablesMDB = [fill](Options& o, const SourceContext& ctx) { fill(o, populateTablesMDB(o.txtFileName, ctx)); };
    l.populateTables = [fill](Options& o, const SourceContext& ctx) { fill(o, populateTables(o.txtFileName, ctx)); };
    return l;
}

// A row with fewer than eight patterns has null pointers in the rest of its array, so a reader of
// the patterns must stop at the first null.
const std::array<BrowseFilter, 5> kBrowseFilters{{
    {u"Text or Excel Files", {u"*.txt", u"*.csv", u"*.tab", u"*.asc", u"*.xls", u"*.xlsx", u"*.xlsm", u"*.xlsb"}},
    {u"Microsoft Access Database Files", {u"*.accdb", u"*.mdb", u"*.mde"}},
    {u"Quicken Files", {u"*.qif"}},
    {u"Microsoft Money Files", {u"*.ofx"}},
    {u"All Files", {u"*.*"}},
}};

QString browseStartFolder(const QString& browsePath, const QString& savedFilePath)
{
    if (!browsePath.isEmpty())
        return QFileInfo(browsePath).isDir() ? browsePath : QString();
    if (savedFilePath.isEmpty())
        return {};
    // Either separator may end the folder, and the cut keeps it: "C:\data\a.csv" gives "C:\data\".
    // A name without a separator gives -1 and so no folder.
    const qsizetype cut = std::max(savedFilePath.lastIndexOf(u'/'), savedFilePath.lastIndexOf(u'\\'));
    const QString folder = cut < 0 ? QString() : savedFilePath.left(cut + 1);
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

bool browseChosen(Options& o, const QString& chosen, const SourceContext& ctx, const TableListers& listers)
{
    // Set before anything else because the database listers read the name from the model, not from
    // an argument. An empty choice therefore clears the box too.
    o.txtFileName = chosen;
    if (chosen.isEmpty())
        return false;
    const QString upper = chosen.toUpper();
    const bool quicken = isQuickenMoney(upper);
    // Excel 2007 files are listed here by listSheets, so their sheet names keep their letter case
    // and those holding "SYS" stay, unlike when the box is left.
    if (endsWithAny(upper, {u"XLS", u"XLSX", u"XLSM", u"XLSB"})) {
        settings::arrangeSourceRow(o, SourceArrangement::ExcelSheet);
        if (listSheets(o, chosen, ctx, QStringLiteral("Error in frmVizad: Sub cmdFileOpen_Click"))) {
            if (!o.cboXLSheet.entries.isEmpty())
                o.select(&Options::cboXLSheet, 0);
            ctx.setStatus(QStringLiteral("Idle"));
        }
    } else if (isAccess(upper)) {
        settings::arrangeSourceRow(o, SourceArrangement::AccessObject);
        if (listers.populateTablesMDB)
            listers.populateTablesMDB(o, ctx);
    } else {
        settings::arrangeSourceRow(o, SourceArrangement::Text);
    }
    // Quicken and Money names took the Text arrangement above; what they need besides is the comma
    // as delimiter.
    if (quicken)
        (void)o.selectText(&Options::cboDelimiter, QStringLiteral("Comma"));
    settings::enableSourceLists(o);
    return true;
}

} // namespace hvn::sources
