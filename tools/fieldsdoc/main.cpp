// fieldsdoc OUT.md: writes the page of every import type's fields, by the company file's
// country and by the options that add fields. Each list is the one the wizard itself builds at
// start-up: a new company file of the country and options, the settings written to a store of
// its own, the switches on the command line, and the wizard's Init; so the page cannot say other
// than the program offers.
#include "app/Edition.h"
#include "app/Folders.h"
#include "app/Program.h"
#include "core/Prompter.h"
#include "listimport/CodedFields.h"
#include "mapping/FieldList.h"
#include "mapping/ImportTypes.h"
#include "objlib/AppObject.h"
#include "objlib/NewCompany.h"
#include "settings/SettingsStore.h"
#include "shell/Wizard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using namespace hvn;

const QStringList kCountries = {QStringLiteral("US"), QStringLiteral("CA"), QStringLiteral("UK"), QStringLiteral("AU")};

// What a variant changes from a plain new company file and empty settings.
struct Variant {
    QString how;                // how a user asks for it, as the page shows it
    QStringList companyOptions; // of `companyfile new`
    QStringList settings;       // "Section/Key=value" written to the settings file
    QStringList switches;       // on the command line
};

// The options that can change a field list, in the page's order.
const std::vector<Variant>& variants()
{
    static const std::vector<Variant> v = {
        {QStringLiteral("company file made with `--multicurrency`"), {QStringLiteral("--multicurrency")}, {}, {}},
        {QStringLiteral("company file made with `--sites`"), {QStringLiteral("--sites")}, {}, {}},
        {QStringLiteral("company file made with `--uom`"), {QStringLiteral("--uom")}, {}, {}},
        {QStringLiteral("company file made with `--serial`"), {QStringLiteral("--serial")}, {}, {}},
        {QStringLiteral("company file made with `--lot`"), {QStringLiteral("--lot")}, {}, {}},
        {QStringLiteral("setting `[eCom] eCom=1`"), {}, {QStringLiteral("eCom/eCom=1")}, {}},
        {QStringLiteral("settings `[eCom] eCom=1` and `[FileType] FileType=1`"),
         {},
         {QStringLiteral("eCom/eCom=1"), QStringLiteral("FileType/FileType=1")},
         {}},
        {QStringLiteral("setting `[CCFields] CCFields=1`"), {}, {QStringLiteral("CCFields/CCFields=1")}, {}},
        {QStringLiteral("setting `[Advanced] BillColRow=1`"), {}, {QStringLiteral("Advanced/BillColRow=1")}, {}},
        {QStringLiteral("setting `[Advanced] CheckColRow=1`"), {}, {QStringLiteral("Advanced/CheckColRow=1")}, {}},
        {QStringLiteral("setting `[Advanced] JE_DEBITCREDIT=1`"), {}, {QStringLiteral("Advanced/JE_DEBITCREDIT=1")}, {}},
        {QStringLiteral("setting `[Advanced] Cust_Company=1`"), {}, {QStringLiteral("Advanced/Cust_Company=1")}, {}},
        {QStringLiteral("switch `/ADDR_LINE5`"), {}, {}, {QStringLiteral("/ADDR_LINE5")}},
        {QStringLiteral("switch `/USE_AMOUNT`"), {}, {}, {QStringLiteral("/USE_AMOUNT")}},
        {QStringLiteral("switch `/ITEMACCT`"), {}, {}, {QStringLiteral("/ITEMACCT")}},
        {QStringLiteral("switch `/TIME_RATE`"), {}, {}, {QStringLiteral("/TIME_RATE")}},
        {QStringLiteral("switch `/CREDITCARDCOLROW`"), {}, {}, {QStringLiteral("/CREDITCARDCOLROW")}},
        {QStringLiteral("switch `/JE_NAME`"), {}, {}, {QStringLiteral("/JE_NAME")}},
        {QStringLiteral("switch `/NON_US_ARACCOUNT`"), {}, {}, {QStringLiteral("/NON_US_ARACCOUNT")}},
        {QStringLiteral("switch `/RECPAY3`"), {}, {}, {QStringLiteral("/RECPAY3")}},
        {QStringLiteral("switch `/RECPAY_AUTOAPPLY`"), {}, {}, {QStringLiteral("/RECPAY_AUTOAPPLY")}},
    };
    return v;
}

[[noreturn]] void die(const QString& why)
{
    std::fprintf(stderr, "fieldsdoc: %s\n", why.toLocal8Bit().constData());
    std::exit(1);
}

// The field lists the wizard builds at start-up for a country and a variant.
mapping::FieldLists wizardLists(const QTemporaryDir& work, const QString& country, const Variant& v)
{
    static int n = 0;
    const QString company = work.filePath(QStringLiteral("company%1.db").arg(++n));
    objlib::NewCompanyChoices choices;
    choices.country = country;
    for (const QString& o : v.companyOptions) {
        if (o == u"--multicurrency")
            choices.multiCurrency = true;
        else if (o == u"--sites")
            choices.inventorySites = true;
        else if (o == u"--uom")
            choices.unitsOfMeasure = true;
        else
            choices.tracking = o == u"--serial" ? objlib::LotTracking::Serial : objlib::LotTracking::Lot;
    }
    QString error;
    if (!objlib::createCompanyFile(company, choices, &error))
        die(error);

    settings::SettingsStore store(work.filePath(QStringLiteral("settings%1.ini").arg(n)));
    for (const QString& s : v.settings)
        store.write(s.section(u'/', 0, 0), s.section(u'/', 1).section(u'=', 0, 0), s.section(u'=', 1));
    if (!store.flush(&error))
        die(error);

    core::BatchPrompter prompter(QStringLiteral("fieldsdoc"));
    app::Program program;
    program.switches = app::Switches::parse(QStringList{QStringLiteral("/QB_COMPANY_PATH=") + company} + v.switches);
    program.edition = app::chooseEdition(QStringLiteral("hvn"), program.switches);
    program.programFolder = QStringLiteral(HVN_DATA_DIR);
    program.prompter = &prompter;
    app::computeFolders(program);
    app::CheckUserFolders(program);
    objlib::AppObject app;
    shell::Wizard wizard(program, store, app, shell::WizardServices{});
    wizard.setUi(shell::WizardUi{});
    if (!wizard.Init() || !prompter.said().isEmpty())
        die(QStringLiteral("the wizard's start-up for %1 (%2) said: %3")
                .arg(country, v.how, prompter.said().join(QStringLiteral(" | "))));
    return wizard.fieldLists();
}

QString fieldName(const mapping::Field& f)
{
    return mapping::mappingText(f.name);
}

// "Country: a, b" grouped by equal text, or the text alone when every country has it.
QString byCountry(const std::map<QString, QString>& perCountry)
{
    std::vector<std::pair<QString, QStringList>> groups; // text, countries, in the countries' order
    for (const QString& c : kCountries) {
        const auto it = perCountry.find(c);
        if (it == perCountry.end())
            continue;
        auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) { return x.first == it->second; });
        if (g == groups.end())
            groups.push_back({it->second, {c}});
        else
            g->second.append(c);
    }
    if (groups.size() == 1 && groups.front().second.size() == kCountries.size())
        return groups.front().first + QStringLiteral(" (every country)");
    QStringList parts;
    for (const auto& [text, countries] : groups)
        parts << countries.join(QStringLiteral(", ")) + QStringLiteral(": ") + text;
    return parts.join(QStringLiteral("; "));
}

// Each name as a map line gives it, in code; a required one says so after it.
QString codeList(const QStringList& names, const QStringList& required = {})
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << QLatin1Char('`') + n + QLatin1Char('`')
                      + (required.contains(n) ? QStringLiteral(" (required)") : QString());
    return quoted.join(QStringLiteral(", "));
}

// What a variant's list adds to and takes from the plain one.
QString difference(const mapping::FieldList& plain, const mapping::FieldList& with)
{
    QStringList added, addedRequired, gone, nowRequired;
    for (const mapping::Field& f : with) {
        const int i = plain.indexOf(f.name);
        if (i < 0 && f.required)
            addedRequired << fieldName(f);
        if (i < 0)
            added << fieldName(f);
        else if (f.required && !plain.at(i).required)
            nowRequired << fieldName(f);
    }
    for (const mapping::Field& f : plain)
        if (!with.contains(f.name))
            gone << fieldName(f);
    QStringList parts;
    if (!added.isEmpty())
        parts << QStringLiteral("adds ") + codeList(added, addedRequired);
    if (!gone.isEmpty())
        parts << QStringLiteral("takes out ") + codeList(gone);
    if (!nowRequired.isEmpty())
        parts << QStringLiteral("makes required ") + codeList(nowRequired);
    return parts.join(QStringLiteral(", "));
}

QString listedBy(mapping::Listed l)
{
    switch (l) {
    case mapping::Listed::Always: return {};
    case mapping::Listed::EmplCheck: return QStringLiteral(" (listed with the switch `/EMPLCHECK=1`)");
    case mapping::Listed::InvoiceCreditMemo: return QStringLiteral(" (listed with the switch `/INVOICECREDITMEMO`)");
    case mapping::Listed::InvoiceSO: return QStringLiteral(" (listed with the switch `/INVOICESO=1`)");
    case mapping::Listed::POBill: return QStringLiteral(" (listed with the switch `/POBILL=1`)");
    }
    return {};
}

// Below a type's table, the words each coded field of it takes.
QStringList codedLines(const QString& importType, const mapping::FieldList& fields)
{
    QStringList out;
    for (const listimport::CodedField& c : listimport::codedFields()) {
        if ((!c.importType.isEmpty() && c.importType != importType) || fields.indexOf(c.field) < 0)
            continue;
        if (out.isEmpty())
            out << QString();
        QString line = QStringLiteral("- `") + c.field + QStringLiteral("` takes ") + codeList(c.words)
                     + (c.anyCase ? QStringLiteral(", in any letter case") : QStringLiteral(", exactly as written"));
        if (!c.alsoTaken.isEmpty())
            line += QStringLiteral(", and ") + c.alsoTaken;
        out << line;
    }
    return out;
}

QString page(const QTemporaryDir& work)
{
    std::map<QString, mapping::FieldLists> plain;
    for (const QString& c : kCountries)
        plain[c] = wizardLists(work, c, Variant{});
    std::vector<std::map<QString, mapping::FieldLists>> varied(variants().size());
    for (std::size_t i = 0; i < variants().size(); ++i)
        for (const QString& c : kCountries)
            varied[i][c] = wizardLists(work, c, variants()[i]);

    QStringList out;
    out << QStringLiteral("# The fields of every import type") << QString()
        << QStringLiteral("Written by `bash scripts/fields-doc` from the field lists the wizard builds at start-up; "
                          "do not edit it by hand (a test fails when it differs from what the program offers).")
        << QString()
        << QStringLiteral("Each import type's fields as the mapping page lists them, under the names a map line gives "
                          "(see [Running an import without the windows](unattended.md)): each name in code is the whole "
                          "of what a map line gives, and *required* is said beside it, never part of it. A field "
                          "marked *required* "
                          "must be bound to a column, a fixed value or a formula (the switch `/NOREQ` makes none "
                          "required). The lists are those of a company file made by `companyfile new --country XX` "
                          "(version 13.0) with empty settings; below each, the options that change it. With "
                          "`[Advanced] CustomFields=1` every list of a kind the company file defines custom fields "
                          "for also offers one field per custom field, under its own name. In a CA, UK or AU file a sales "
                          "line's VAT or GST code (S, Z, GST and the like) is the field `Sales Tax Code`.")
        << QString();
    for (const mapping::ImportType& t : mapping::importTypeTable()) {
        if (!t.list)
            continue;
        out << QStringLiteral("## ") + QString::fromUtf8(t.text) + listedBy(t.listed) << QString();
        // The union of the countries' fields, in the order they first appear.
        mapping::FieldList all;
        for (const QString& c : kCountries)
            for (const mapping::Field& f : plain[c][*t.list])
                all.append(mapping::Field{f.name, false});
        out << QStringLiteral("| Field | ") + kCountries.join(QStringLiteral(" | ")) + QStringLiteral(" |")
            << QStringLiteral("|---|") + QStringLiteral("---|").repeated(kCountries.size());
        for (const mapping::Field& f : all) {
            QString row = QStringLiteral("| `") + fieldName(f) + QStringLiteral("` |");
            for (const QString& c : kCountries) {
                const mapping::FieldList& l = plain[c][*t.list];
                const int i = l.indexOf(f.name);
                row += i < 0            ? QStringLiteral(" - |")
                     : l.at(i).required ? QStringLiteral(" required |")
                                        : QStringLiteral(" yes |");
            }
            out << row;
        }
        out << codedLines(QString::fromUtf8(t.text), all);
        QStringList changes;
        for (std::size_t i = 0; i < variants().size(); ++i) {
            std::map<QString, QString> perCountry;
            for (const QString& c : kCountries)
                if (const QString d = difference(plain[c][*t.list], varied[i][c][*t.list]); !d.isEmpty())
                    perCountry[c] = d;
            if (!perCountry.empty())
                changes << QStringLiteral("- With the ") + variants()[i].how + QStringLiteral(": ") + byCountry(perCountry);
        }
        out << QString();
        if (!changes.isEmpty())
            out << changes << QString();
    }
    return out.join(u'\n');
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: fieldsdoc OUT.md\n", stderr);
        return 2;
    }
    QTemporaryDir work;
    if (!work.isValid())
        die(QStringLiteral("no temporary folder"));
    // The wizard's start-up makes its folders under the home folder: a home of its own.
    qputenv("HOME", QFile::encodeName(work.filePath(QStringLiteral("home"))));
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    QDir().mkpath(work.filePath(QStringLiteral("home")));
    const QString text = page(work);
    QFile f(args.at(1));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die(QStringLiteral("cannot write ") + args.at(1));
    f.write(text.toUtf8());
    return 0;
}
