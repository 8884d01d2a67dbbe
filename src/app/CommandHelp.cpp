/*
 * Builds the help text from tables, so that the wording and the layout stay apart. commandHelp
 * joins the usage lines, the described switches, the bare names of the remaining known switches
 * and the exit codes, in that order. The remaining names are worked out from knownSwitches, so a
 * switch added there shows up in the help even before it has a description here.
 */
#include "app/CommandHelp.h"
#include "app/Switches.h"

#include <algorithm>

namespace hvn::app {

const std::vector<SwitchHelp>& unattendedSwitchHelp()
{
    // Built on the first call and kept for the whole run, so callers may hold the reference and
    // pointers into the table.
    static const std::vector<SwitchHelp> table = {
        {"/AUTORUN", "run the import without a user"},
        {"/HIDE", "with /AUTORUN: no window at all (the hidden run)"},
        {"/TEXT_FILE=path", "the import file, or an ODBC connect text beginning \"DSN=\""},
        {"/FILE_SOURCE=File|DSN", "whether /TEXT_FILE names a file or a data source"},
        {"/TXN_TYPE=type", "the import type, as the wizard names it (Invoice, Sales Receipt, Bill, ...)"},
        {"/XL_SHEET=name", "the sheet, table or query to read"},
        {"/DELIMITER=name", "the text file's field delimiter (Comma, Tab, ...)"},
        {"/RECORD_TERM=name", "the text file's record terminator"},
        {"/MAP_FILE=path", "the map of the file's columns to the import type's fields"},
        {"/QB_COMPANY_PATH=path", "the company file to import into"},
        {"/ALIAS_FILE=path", "the alias file that renames the file's names"},
        {"/LOG_FILE=folder", "the folder of the batch log (else the data folder)"},
        {"/NOREQ", "drop the required marks of the import type's fields"},
        {"/RECPAY2", "receive payments: one payment per check number and customer"},
        {"/RECPAY3", "receive payments: one payment per check number for the customer of the invoices it pays"},
    };
    return table;
}

const std::vector<ExitHelp>& exitCodeHelp()
{
    static const std::vector<ExitHelp> table = {
        {"0", "every row went in (a row with a remark, \"Imported - ...\", went in), or the file held no data rows"},
        {"2", "the import ran and some rows were not imported: refused with their reason, skipped as already in the "
              "company file with IgnoreDups=1, or never reached"},
        {"1 (or another)", "the run failed: the reason (\"Error - ...\") is on standard error and at the end of the "
                           "batch log"},
    };
    return table;
}

// The argument must stand alone and match as a whole, in either letter case: "/help" asks for the
// help, while "/HELP /AUTORUN" does not and goes on as an ordinary command line.
bool asksForHelp(const QStringList& args)
{
    static const QStringList kAsks = {QStringLiteral("--help"), QStringLiteral("-h"), QStringLiteral("/?"),
                                      QStringLiteral("/HELP")};
    return args.size() == 1 && kAsks.contains(args.front(), Qt::CaseInsensitive);
}

namespace {

// Two columns: the first padded to its widest entry.
template <class Row>
QString columns(const std::vector<Row>& rows, const char* Row::*left, const char* Row::*right)
{
    // The width is counted in bytes but the padding in characters, which agree as long as the left
    // entries are plain ASCII. The longest switch form, "/QB_COMPANY_PATH=path", has 21, so each
    // form is padded to 23 and the meanings start after 25 characters, the indent included.
    qsizetype width = 0;
    for (const Row& r : rows)
        width = std::max(width, qsizetype(qstrlen(r.*left)));
    QString out;
    for (const Row& r : rows)
        out += QStringLiteral("  ") + QString::fromUtf8(r.*left).leftJustified(width + 2) + QString::fromUtf8(r.*right)
             + u'\n';
    return out;
}

} // namespace

QString commandHelp()
{
    QString text = QStringLiteral(
        "Usage: hvn [switches]\n"
        "Without switches the wizard's windows open. An unattended import:\n"
        "  hvn /AUTORUN /HIDE /TEXT_FILE=invoices.csv /DELIMITER=Comma /MAP_FILE=\"Invoice map.dat\" "
        "/TXN_TYPE=Invoice /QB_COMPANY_PATH=company.db [/LOG_FILE=folder]\n"
        "Every option no switch gives is read from the settings file.\n\n"
        "Switches of an unattended run:\n");
    text += columns(unattendedSwitchHelp(), &SwitchHelp::form, &SwitchHelp::meaning);
    // The rest of the switches the program reads, by name: the manual tells what each does.
    QStringList others;
    for (const KnownSwitch& k : knownSwitches()) {
        const QString name = QStringLiteral("/") + QLatin1String(k.key);
        const bool told = std::any_of(unattendedSwitchHelp().begin(), unattendedSwitchHelp().end(),
                                      [&](const SwitchHelp& h) {
            // The key matches a form that equals it or goes on with "=": "/LOG_FILE" is told by
            // "/LOG_FILE=folder". Asking for the "=" keeps a short key from being taken as told by
            // a longer one that merely begins alike. "/SERVER" has no form in the table and so
            // goes to the other switches.
            const QString form = QString::fromUtf8(h.form);
            return form == name || form.startsWith(name + u'=');
        });
        if (!told)
            others << name;
    }
    text += QStringLiteral("Other switches read: ") + others.join(u' ') + QStringLiteral("\n\nExit codes:\n");
    text += columns(exitCodeHelp(), &ExitHelp::code, &ExitHelp::meaning);
    text += QStringLiteral("\nThe manual of unattended runs: ") + QLatin1String(kUnattendedManual) + u'\n';
    return text;
}

} // namespace hvn::app
