// Start-up of the main window: Init and its steps.
#include "core/LocaleForms.h"
#include "core/NameFold.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "mapping/ImportTypes.h"
#include "objlib/AppObject.h"
#include "session/CompanyFacts.h"
#include "settings/CaseSlips.h"
#include "settings/OptionsFrame.h"
#include "settings/Restore.h"
#include "app/Program.h"
#include "app/Version.h"
#include "shell/Help.h"
#include "shell/Wizard.h"
#include "settings/CaseSlips.h"
#include "objlib/OpenCompany.h"
#include "shell/WizardSwitches.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <exception>
#include <utility>
#include <vector>

namespace hvn::shell {
namespace {

using settings::Options;

// An owner outside the four kinds still returns Customer, so the result means nothing until *known
// has been tested.
mapping::CustomFieldDef::Kind kindOfOwner(int owner, bool* known)
{
    using K = mapping::CustomFieldDef::Kind;
    *known = true;
    switch (owner) {
    case objlib::OwnerCustomer: return K::Customer;
    case objlib::OwnerVendor: return K::Vendor;
    case objlib::OwnerEmployee: return K::Employee;
    case objlib::OwnerItem: return K::Item;
    default: *known = false; return K::Customer;
    }
}

// Accounts of page 5 by account type code.
struct AccountList {
    settings::Combo Options::*combo;
    std::initializer_list<int> types;
};

} // namespace

// A standard exception from a start-up step is reported with the last number stored in line, and
// start-up then still counts as successful unless the program has ended.
bool Wizard::Init()
{
    int line = 0;
    try {
        return initSteps(line);
    } catch (const std::exception& e) {
        m_program.ask().ask(
            core::errorReport(QStringLiteral("Error in frmVizad: Sub Form_Load"), line, QString::fromUtf8(e.what()), 5));
    }
    return !m_ended;
}

void Wizard::splash(int by)
{
    if (m_ui.splash)
        m_ui.splash(by);
}

// The order matters: switches come before the connection, the connection before the lists are
// queried, and the company facts before the field lists and pages built from them.
bool Wizard::initSteps(int& line)
{
    initProgramFacts(line);
    line = 8;
    if (!connectLoop())
        return false;
    initLists(line);
    if (!initCompany(line))
        return false;
    initPages(line);
    return true;
}

// Steps 1 to 7: what the program knows before it opens a company file.
void Wizard::initProgramFacts(int& line)
{
    line = 1;
    setStatus(QStringLiteral("Initializing..."));
    splash(10);
    line = 2;
    const QString brand = m_program.edition.brandCode;
    m_dress.helpFile = helpFileFor(brand, m_program.programFolder);
    line = 3;
    // Built before recordProgramFacts() stores it and before reportFacts() cuts the number out of
    // it.
    m_dress.versionLabel = QStringLiteral("Version ")
                         + settings::versionNumberText(app::kVersionMajor, app::kVersionMinor, app::kVersionRevision);
    line = 4;
    settings::recordProgramFacts(m_store, m_dress.versionLabel, m_program.programFolder);
    line = 5;
    m_dialogFolder = m_program.dataFolder;
    line = 6;
    applyInitSwitches(m_options, m_program.switches);
    line = 7;
    // connectLoop() passes LogError to its QuickBooks check, so the switch has to be read before
    // connecting.
    if (m_program.switches.has(QStringLiteral("LOG_ERROR")))
        LogError = m_options.LogError = true;
}

// Steps 9 to 15: the company file's accounts and the lists the pages choose from.
void Wizard::initLists(int& line)
{
    line = 9;
    loadItemCustomFields();
    line = 10;
    objlib::AccountManager& accounts = m_app.Accounts();
    // The manager keeps these accounts for fillAccountLists(), which reads them without a query of
    // its own.
    accounts.Clear();
    (void)accounts.QueryAll(0, {});
    QStringList accountNames;
    for (int i = 1; i <= accounts.Count(); ++i)
        if (const objlib::RecordPtr a = accounts.Item(i))
            accountNames.append(a->text(u"FullName"));
    line = 11;
    settings::GetPreferences_v4(m_options, m_store, m_program, accountNames);
    splash(10);
    line = 12;
    m_options.cboTxnType.entries = mapping::importTypeEntries(
        {m_options.ShowEmplCheck, m_options.ShowInvoiceCreditMemo, m_options.ShowInvoiceSO, m_options.ShowPOBill});
    line = 13;
    m_options.cboDelimiter.entries = settings::delimiterEntries();
    m_options.cboNewRecChar.entries = settings::recordTermEntries();
    line = 14;
    m_options.cboQBItemType.entries = settings::itemTypeEntries();
    // The number is a zero-based position in the entries just assigned, so a change in the order
    // of itemTypeEntries() changes the default type.
    m_options.select(&Options::cboQBItemType, 3);
    line = 15;
    m_dress.helpButtonVisible = m_program.edition.brandCode != u"PENNOCK";
}

// Steps 16 to 20: the company's facts, the settings and the field lists; false when the field
// lengths cannot be read.
bool Wizard::initCompany(int& line)
{
    line = 16;
    // readCompanyFacts() takes the country as an input, so it has to be known first.
    m_facts.Country = m_services.getCountry(*this);
    splash(10);
    line = 17;
    readCompanyFacts();
    line = 18;
    settings::sayCaseSlips(m_store, m_program);
    settings::GetPreferences(m_options, m_store, m_program);
    line = 19;
    // Comes after the facts and the preferences, because catalogueInput() copies from both.
    rebuildFieldLists(mapping::BuildOrder::StartUp);
    splash(10);
    line = 20;
    const mapping::FieldLengthReadResult read = m_lengths.read(
        QDir(m_program.programFolder).filePath(mapping::kFieldLengthFileName));
    // Without field lengths start-up cannot go on: the window is unloaded here, and the false
    // makes initSteps() skip the pages.
    if (!mapping::reportFieldLengthRead(read, m_program.ask())) {
        Form_Unload();
        return false;
    }
    splash(10);
    return true;
}

// Steps 21 to 31: the account and tax lists, the program's settings, and the first page shown.
void Wizard::initPages(int& line)
{
    line = 21;
    splash(10); // the library-version widening is part of the field-list build
    splash(10); // so are the edition, currency, site, serial and custom-field steps
    line = 25;
    fillAccountLists();
    line = 26;
    fillTaxCodes();
    line = 27;
    settings::GetProgramSettings(m_options, m_store, m_program);
    splash(10);
    line = 28;
    txtFileName_LostFocus();
    splash(5);
    line = 29;
    dressForEdition();
    splash(5);
    line = 30;
    SetStep(0);
    line = 31;
    // A locale that reads dates in an order the user did not mean is said where the user looks.
    const QString notice = core::unknownLocaleNotice();
    setStatus(notice.isEmpty() ? QStringLiteral("Idle") : notice);
}

// Checks again until QuickBooks answers "OK" or the user gives up, which ends the program with
// status 1. Any other answer is the text shown in the box. Both file buttons go round again
// whatever came of them, so the next check decides.
bool Wizard::connectLoop()
{
    for (;;) {
        const QString answer = m_services.isQuickBooksRunning(*this, LogError, false, true);
        if (answer == u"OK")
            return true;
        core::Message box{
            answer, QString(), core::Icon::Critical, core::Buttons::RetryCancel, core::Answer::Retry, core::Answer::Cancel};
        // No package window to open a company in: the window offers a file of its own.
        if (m_ui.pickCompanyFile)
            box.extraButton = kOpenCompanyButton;
        if (m_ui.newCompanyFile)
            box.extraButton2 = kNewCompanyButton;
        const core::Answer a = m_program.ask().ask(box);
        if (a == core::Answer::Extra) {
            (void)openChosenCompany();
            continue;
        }
        if (a == core::Answer::Extra2) {
            (void)adoptCompanyFile(m_ui.newCompanyFile());
            continue;
        }
        if (a != core::Answer::Retry) {
            endNow(1);
            return false;
        }
    }
}

// Needs pickCompanyFile to be set, which both callers see to. False covers an empty path as well
// as a file that would not open; only the second shows a message, and neither touches the options.
bool Wizard::openChosenCompany()
{
    const QString path = m_ui.pickCompanyFile();
    if (path.isEmpty())
        return false;
    QString error;
    if (!objlib::openCompanyFile(path, &error)) {
        m_program.ask().tell(error, m_msgBoxTitle, core::Icon::Critical);
        return false;
    }
    return adoptCompanyFile(path);
}

// True means a path was given, not that an option changed: when no company path was set before,
// QBCompanyPath stays empty.
bool Wizard::adoptCompanyFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // A company path given on the command line gives way to the file chosen here.
    if (!m_options.QBCompanyPath.isEmpty())
        m_options.QBCompanyPath = QFileInfo(path).absoluteFilePath();
    return true;
}

void Wizard::cmdOpenCompany_Click()
{
    if (m_ui.pickCompanyFile && openChosenCompany())
        reconnectCompany();
}

void Wizard::cmdNewCompany_Click()
{
    if (m_ui.newCompanyFile && adoptCompanyFile(m_ui.newCompanyFile()))
        reconnectCompany();
}

// Repeats the company-dependent part of start-up for the window already on screen. Lists are
// emptied before they are filled, since the fill methods append and would otherwise mix two
// companies.
void Wizard::reconnectCompany()
{
    busy(true);
    m_services.connectionClose(*this);
    const bool open = connectLoop();
    busy(false);
    // connectLoop() has already ended the program in this case, so there is nothing to refresh.
    if (!open)
        return;
    // What start-up read from the company file, read again from the new one.
    m_options.cboItemXRef.entries.clear();
    loadItemCustomFields();
    objlib::AccountManager& accounts = m_app.Accounts();
    accounts.Clear();
    (void)accounts.QueryAll(0, {});
    m_facts.Country = m_services.getCountry(*this);
    readCompanyFacts();
    rebuildFieldLists(mapping::BuildOrder::StartUp);
    // Choices are kept by text, because the same account can stand at another position in the new
    // company's list.
    std::vector<std::pair<settings::Combo Options::*, QString>> kept;
    for (settings::Combo Options::*list : {&Options::cboQBAccount, &Options::cboQBCOGSAccount, &Options::cboQBIncomeAccount,
                                           &Options::cboQBAssetAccount, &Options::cboQBTaxCode}) {
        kept.emplace_back(list, (m_options.*list).text());
        (m_options.*list).entries.clear();
        (m_options.*list).index = -1;
    }
    // fillTaxCodes() appends to this list and to cboQBTaxCode side by side, so both are emptied
    // before it runs.
    m_taxCodes.clear();
    fillAccountLists();
    fillTaxCodes();
    for (const auto& [list, text] : kept)
        (void)m_options.selectText(list, text);
    changed();
}

// Fills the cross-reference combo with the item custom fields and, when ItemXRefField names one,
// selects it and ticks the feature. With no name wanted the entries are replaced by a single blank
// one first; otherwise fields are added to what is there, so a reload must clear the combo
// beforehand.
void Wizard::loadItemCustomFields()
{
    const bool wanted = !m_options.ItemXRefField.isEmpty();
    Options& o = m_options;
    if (!wanted)
        o.cboItemXRef.entries = QStringList{QString()};
    objlib::CustomFieldDefManager& defs = m_app.CustomFieldDefs();
    defs.Clear();
    (void)defs.QueryAll(45, {});
    bool matched = false;
    for (int i = 1; i <= defs.Count(); ++i) {
        const objlib::CustomFieldDef* d = defs.Item(i);
        if (!d || d->AssignToList != objlib::OwnerItem)
            continue;
        o.cboItemXRef.entries.append(d->Name);
        if (wanted && core::sameNameKey(core::trim(d->Name), core::trim(o.ItemXRefField))) {
            // Takes over the company file's own spelling, since the match ignores outer spaces.
            // The entry just appended is the last one, so with three entries index 2 is selected.
            o.ItemXRefField = d->Name;
            o.select(&Options::cboItemXRef, int(o.cboItemXRef.entries.size()) - 1);
            o.setChecked(&Options::chkItemXRef, true);
            matched = true;
        }
    }
    if (wanted && !matched) {
        m_program.ask().tell(QStringLiteral("Could not find a item custom field named ") + o.ItemXRefField
                                 + QStringLiteral(". Item cross reference feature disabled. Close HVN and add a "
                                                  "custom field with this name and then restart HVN."),
                             QStringLiteral("Item Cross Reference Feature Disabled"), core::Icon::Warning);
        // Emptied after the message, which still quotes it; a later reload then treats the field
        // as not wanted and does not warn again.
        o.ItemXRefField.clear();
    }
}

// Replaces m_facts as a whole, so UseUOM is set again afterwards. SdkAtLeast6 is set by
// rebuildFieldLists(), which therefore has to follow, as it does in both callers.
void Wizard::readCompanyFacts()
{
    m_facts = session::readCompanyFacts(m_app, m_facts.Country, m_program.switches);
    m_facts.UseUOM = m_facts.HasUnitOfMeasureSets;
    m_dress.taxCodeVisible = !m_facts.NonUSEdition;
}

// Deals out the accounts already held by the manager by type code, so QueryAll must have run. One
// account can land in several combos or in none: type 9 goes to both cboQBAccount and
// cboQBIncomeAccount, type 4 to cboQBCOGSAccount alone, type 5 nowhere.
void Wizard::fillAccountLists()
{
    const AccountList lists[] = {
        {&Options::cboQBAccount, {7, 9}},
        {&Options::cboQBCOGSAccount, {4}},
        {&Options::cboQBIncomeAccount, {9, 15}},
        {&Options::cboQBAssetAccount, {8, 11, 12}},
    };
    objlib::AccountManager& accounts = m_app.Accounts();
    for (int i = 1; i <= accounts.Count(); ++i) {
        const objlib::RecordPtr a = accounts.Item(i);
        if (!a)
            continue;
        const int type = int(a->integer(u"AccountType"));
        const QString name = a->text(u"FullName");
        for (const AccountList& l : lists) {
            if (std::find(l.types.begin(), l.types.end(), type) == l.types.end())
                continue;
            // Only the asset combo leaves these names out, in upper or lower case: a type 8
            // account called "Undeposited Funds" is not offered.
            if (l.combo == &Options::cboQBAssetAccount && name.toUpper().contains(u"UNDEPOSITED"))
                continue;
            (m_options.*l.combo).entries.append(name);
        }
    }
}

void Wizard::fillTaxCodes()
{
    // The cast gives both branches of the conditional one common type, so the loop below serves
    // either manager.
    objlib::ListManager& codes = m_facts.NonUSEdition ? m_app.TaxCodes()
                                                      : static_cast<objlib::ListManager&>(m_app.SalesTaxCodes());
    codes.Clear();
    (void)codes.QueryAll(0, {});
    for (int i = 1; i <= codes.Count(); ++i) {
        if (const objlib::RecordPtr c = codes.Item(i)) {
            const QString name = c->text(u"Name");
            m_options.cboQBTaxCode.entries.append(name);
            m_taxCodes.append(name);
        }
    }
}

// A brand code other than the two tested gets the Halvern titles. There the server edition's
// message box title ends in "Server" but its window caption in "Server Edition", so the two are
// set apart.
void Wizard::dressForEdition()
{
    const app::Edition& e = m_program.edition;
    WindowDress& d = m_dress;
    if (e.brandCode == u"PENNOCK") {
        m_msgBoxTitle = d.caption = QStringLiteral("Pennock QuickBooks Bridge");
        d.welcome = QStringLiteral("Welcome to the Pennock QuickBooks Bridge Application");
        d.productLine1 = QStringLiteral("Pennock");
        d.productLine2 = QStringLiteral("QuickBooks Bridge");
        d.productLine2FontSize = 12;
        d.picturesShown = false;
    } else if (e.brandCode == u"ORVALIS") {
        m_msgBoxTitle = d.caption = e.serverEdition ? QStringLiteral("Orvalis QB Import Utility Server")
                                                    : QStringLiteral("Orvalis QB Import Utility");
        d.welcome = QStringLiteral("Welcome to the Orvalis QB Import Utility");
        d.productLine1.clear();
        d.productLine2.clear();
        d.productLine2FontSize = 12;
        d.picturesShown = true;
    } else {
        m_msgBoxTitle = e.serverEdition ? QStringLiteral("01 Halvern Import Wizard 5.0 Server")
                                        : QStringLiteral("01 Halvern Import Wizard 5.0");
        d.caption = e.serverEdition ? QStringLiteral("01 Halvern Import Wizard 5.0 Server Edition")
                                    : QStringLiteral("01 Halvern Import Wizard 5.0");
        d.picturesShown = false;
    }
    m_options.hooks.msgBoxTitle = m_msgBoxTitle;
}

// Gathers the input for buildFieldLists() without changing the wizard. The custom-field flag is
// passed in because its source depends on the build order, and the definitions themselves are
// added by rebuildFieldLists().
mapping::CatalogueInput Wizard::catalogueInput(bool customFields) const
{
    const Options& o = m_options;
    mapping::CatalogueInput in;
    in.facts = m_facts;
    // With no open session there is no version to ask for, and qbxmlVersion keeps its default.
    if (m_app.Session().isOpen())
        in.qbxmlVersion = m_app.Session().QBXMLVersionNumber();
    in.sessionCountry = m_facts.Country;
    in.addrLine5 = o.AddrLine5;
    in.useAmount = o.UseAmount;
    in.itemAcct = o.ItemAcct;
    in.custCompany = o.CustCompany;
    in.recPay3 = o.RecPay3;
    in.recPayAutoApply = o.RecPayAutoApply;
    in.timeRate = o.TimeRate;
    in.billColRow = o.BillColRow;
    in.checkColRow = o.CheckColRow;
    in.creditCardColRow = o.CreditCardColRow;
    in.nonUSARAccount = o.NonUSARAccount;
    in.jeDebitCredit = o.JEDebitCredit;
    in.jeName = o.JEName;
    in.ecommerce = o.chkEcom.checked;
    in.creditCardFields = o.chkEnableCCFields.checked;
    in.fileType = o.FileType == 1 ? mapping::ItemLayout::Columns : mapping::ItemLayout::Rows;
    in.colRowCount = o.ColRowCount;
    in.customFields = customFields;
    return in;
}

// The start-up build takes the custom-field choice from the CustomFields option; other builds take
// it from the check box, so a change made on the options frame counts at once.
void Wizard::rebuildFieldLists(mapping::BuildOrder order)
{
    const bool customFields = order == mapping::BuildOrder::StartUp ? m_options.CustomFields
                                                                    : m_options.chkCustomFields.checked;
    mapping::CatalogueInput in = catalogueInput(customFields);
    if (customFields) {
        objlib::CustomFieldDefManager& defs = m_app.CustomFieldDefs();
        defs.Clear();
        (void)defs.QueryAll(0, {});
        for (int i = 1; i <= defs.Count(); ++i) {
            const objlib::CustomFieldDef* d = defs.Item(i);
            bool known = false;
            // A null definition leaves known false and is passed over, just like one whose owner
            // is not among the four kinds.
            const auto kind = d ? kindOfOwner(d->AssignToList, &known) : mapping::CustomFieldDef::Kind::Customer;
            if (known)
                in.customFieldDefs.push_back({kind, d->Name});
        }
    }
    // The present lists go in with the new input and are replaced only after the call has
    // returned.
    mapping::CatalogueResult r = mapping::buildFieldLists(in, order, m_fieldLists);
    m_fieldLists = std::move(r.lists);
    m_facts.SdkAtLeast6 = r.sdkAtLeast6;
    // This count went in through catalogueInput() and may come back different; the next rebuild
    // starts from the returned value.
    m_options.ColRowCount = r.colRowCount;
    for (const core::Message& m : r.errors)
        m_program.ask().ask(m);
}

} // namespace hvn::shell
