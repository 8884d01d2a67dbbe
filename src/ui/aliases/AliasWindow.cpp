/*
 * Puts up a dialog that ties keywords to a payee and an account, with the aliases in an upper grid
 * and the import data with them applied in a lower one. Both grids belong to m_editor: a handler
 * reads the controls, calls the editor, then has the views read its grids again, mostly through
 * showState. The constructor builds the controls first, since loading the aliases and filling the
 * lists end in those widgets. While code refills or resets a combo it raises m_filling, so the
 * change is not taken for a user's pick. Apply keeps the new mapped grid in m_applied and closes
 * the dialog only when the editor returned one.
 */
#include "ui/aliases/AliasWindow.h"
#include "aliases/AliasFile.h"
#include "ui/aliases/QuickAddDialog.h"
#include "core/NameFold.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "settings/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace hvn::aliases {

namespace {

const QString kFilter = QStringLiteral("Alias Files (*.hva)");
constexpr int kMaxOffered = 100000;

// Combo entries: the names sorted, "< Add New >" first.
QStringList comboEntries(QStringList names)
{
    // The sort comes before the prepend, so the add entry is at index 0 whatever the names are;
    // comboPicked and cmdAddUpdate_Click rely on that index.
    names.sort(Qt::CaseInsensitive);
    names.prepend(kAddNew);
    return names;
}

// Index of the first entry that names the same thing once both sides are trimmed, or -1, which
// setCurrentIndex takes as no selection.
int findTrimmedName(const QComboBox* box, const QString& text)
{
    const QString wanted = core::trim(text);
    for (int i = 0; i < box->count(); ++i)
        if (core::sameNameKey(core::trim(box->itemText(i)), wanted))
            return i;
    return -1;
}

QPushButton* button(const QString& caption, const char* name)
{
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

} // namespace

// The grids read the editor, which dies before Qt deletes the children: they go first.
AliasWindow::~AliasWindow()
{
    delete m_fgAlias;
    delete m_fg;
}

// m_editor is built from m_env.prompter, so m_env must stay declared before it in the class. The
// grid passed in is copied to m_fg3, and Apply works from that copy.
AliasWindow::AliasWindow(AliasWindowEnv env, const QString& importType, const core::Grid& fg3, QWidget* parent)
    : QDialog(parent), m_env(std::move(env)), m_editor(importType, fg3, m_env.prompter), m_fg3(fg3)
{
    setObjectName(QStringLiteral("frmAliases"));
    setWindowTitle(QStringLiteral("HVN 5.0 - Payee Alias Management"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    auto* v = new QVBoxLayout(this);
    auto* top = new QLabel(
        QStringLiteral("To Create Aliases: Enter Keywords, Select a Payee and Account and click the Add/Update button."));
    top->setWordWrap(true);
    v->addWidget(top);
    v->addWidget(buildEditRow());
    auto* how = new QLabel(QStringLiteral(
        "To modify an alias double click the row below and change selections above. To delete an alias select the "
        "row(s) and press the Delete key. When finished click the Apply button to save aliases back to main screen."));
    how->setWordWrap(true);
    v->addWidget(how);
    m_current = new QLabel;
    m_current->setObjectName(QStringLiteral("lblCurrentAlias"));
    m_current->setStyleSheet(QStringLiteral("color: red"));
    v->addWidget(m_current);
    // Built as editable because only that branch of GridTableWidget selects whole rows and copies
    // the selection into the grid, which deleting needs. The model is made read-only right after,
    // so a double click opens no cell editor.
    m_fgAlias = new core::GridTableWidget([this]() -> core::Grid& { return m_editor.aliases(); }, true);
    m_fgAlias->setObjectName(QStringLiteral("fgAlias"));
    m_fgAlias->gridModel()->setEditable(false); // read-only, but rows selected as in the data grids
    m_fgAlias->horizontalHeader()->setStretchLastSection(true);
    m_fgAlias->installEventFilter(this);
    // View rows leave out the header and hidden rows, so the row is mapped first: with nothing
    // hidden, view row 0 is grid row 1.
    connect(m_fgAlias, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { fgAlias_DblClick(m_fgAlias->gridModel()->gridRow(i.row())); });
    v->addWidget(m_fgAlias, 1);
    v->addWidget(new QLabel(QStringLiteral("Alias Definitions Applied to Import File")));
    m_fg = new core::GridTableWidget([this]() -> core::Grid& { return m_editor.data(); }, true);
    m_fg->setObjectName(QStringLiteral("fg"));
    v->addWidget(m_fg, 2);
    v->addWidget(buildButtons());
    resize(810, 512);
    // Runs after the default resize, so a stored geometry wins, and after buildButtons, which
    // makes the check box it ticks.
    restoreWindow();

    m_editor.LoadAlias(m_env.aliasFileSwitch, m_env.store, m_env.dataFolder);
    LoadDropDownLists();
    showState();
}

QWidget* AliasWindow::buildEditRow()
{
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Keywords")), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Payee")), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Account")), 0, 2);
    m_keywords = new QLineEdit;
    m_keywords->setObjectName(QStringLiteral("txtKeywords"));
    m_payee = new QComboBox;
    m_payee->setObjectName(QStringLiteral("cboPayee"));
    m_account = new QComboBox;
    m_account->setObjectName(QStringLiteral("cboAccount"));
    g->addWidget(m_keywords, 1, 0);
    g->addWidget(m_payee, 1, 1);
    g->addWidget(m_account, 1, 2);
    auto* add = button(QStringLiteral("Add/Update"), "cmdAddUpdate");
    g->addWidget(add, 1, 3);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    connect(add, &QPushButton::clicked, this, &AliasWindow::cmdAddUpdate_Click);
    // currentIndexChanged also fires for changes made by code, which is why comboPicked tests
    // m_filling.
    connect(m_payee, &QComboBox::currentIndexChanged, this, [this] { comboPicked(m_payee, QuickAddMode::Payee); });
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { comboPicked(m_account, QuickAddMode::Account); });
    return w;
}

QWidget* AliasWindow::buildButtons()
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    m_saveWindow = new QCheckBox(QStringLiteral("Save Window Size and Position"));
    m_saveWindow->setObjectName(QStringLiteral("chkSaveWindow"));
    h->addWidget(m_saveWindow);
    h->addStretch();
    auto* load = button(QStringLiteral("&Load Aliases"), "cmdLoadAlias");
    auto* save = button(QStringLiteral("&Save As"), "cmdSaveAlias");
    auto* clear = button(QStringLiteral("Clear Aliases"), "cmdClearAliases");
    auto* cancel = button(QStringLiteral("&Cancel"), "cmdOptCancel");
    auto* apply = button(QStringLiteral("&Apply"), "cmdApply");
    for (QPushButton* b : {load, save, clear, cancel, apply}) {
        // Push buttons in a QDialog are auto-default, so Enter in the keywords field could press
        // one of these. Turning it off here leaves Enter to Add/Update.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    connect(load, &QPushButton::clicked, this, &AliasWindow::cmdLoadAlias_Click);
    connect(save, &QPushButton::clicked, this, &AliasWindow::cmdSaveAlias_Click);
    connect(clear, &QPushButton::clicked, this, &AliasWindow::cmdClearAliases_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &AliasWindow::cmdApply_Click);
    return w;
}

void AliasWindow::LoadDropDownLists()
{
    QStringList payees, accounts;
    for (const AliasPayee& p : m_env.names.AliasPayees) {
        // An empty name ends the list, it is not skipped: from "Ann", "Bob", "", "Cy" only Ann and
        // Bob are offered. The account loop stops the same way.
        if (p.name.isEmpty() || payees.size() >= kMaxOffered)
            break;
        // A payee spelled like the add entry is left out, as the combo could not tell the two
        // apart.
        if (!core::sameNameKey(core::trim(p.name), kAddNew))
            payees << p.name;
    }
    for (const AliasAccount& a : m_env.names.AliasAccounts) {
        if (a.name.isEmpty() || accounts.size() >= kMaxOffered)
            break;
        const QString key = core::trim(a.name);
        if (!core::sameNameKey(key, kAddNew) && !core::sameNameKey(key, u"Undeposited Funds"))
            accounts << a.name;
    }
    // Adding items to an empty combo makes index 0 current, and that is the add entry; without the
    // flag, filling the lists would open the quick-add dialog.
    m_filling = true;
    m_payee->clear();
    m_payee->addItems(comboEntries(payees));
    m_payee->setCurrentIndex(-1);
    m_account->clear();
    m_account->addItems(comboEntries(accounts));
    m_account->setCurrentIndex(-1);
    m_filling = false;

    // The data grid picks from the same names; a blank entry empties a cell. "< Add New >" is
    // left out there: it would land in the mapped data as a payee.
    core::Grid& data = m_editor.data();
    // Lists the grid already carries are dropped first, so that only the name and account columns
    // offer one afterwards.
    for (int c = 0; c < data.cols(); ++c)
        data.setColComboList(c, {});
    payees.sort(Qt::CaseInsensitive);
    accounts.sort(Qt::CaseInsensitive);
    // The leading blank also keeps the list from being empty when there are no payees; a column
    // with an empty list gets a plain text editor.
    data.setColComboList(data.colIndex(kNameColumn), QStringList{QStringLiteral(" ")} + payees);
    data.setColComboList(data.colIndex(m_editor.columns().account), QStringList{QStringLiteral(" ")} + accounts);
}

// Goes on only when the add entry was picked and there is a context to create names with. After a
// cancelled or failed quick add the combo stays on the add entry, which cmdAddUpdate_Click reads
// as nothing chosen.
void AliasWindow::comboPicked(QComboBox* box, QuickAddMode mode)
{
    if (m_filling || box->currentIndex() != 0 || !m_env.listContext)
        return;
    QuickAddDialog dlg(m_env.listContext(), mode, this);
    const int result = m_env.runQuickAdd ? m_env.runQuickAdd(dlg) : dlg.exec();
    if (result != QDialog::Accepted || dlg.added().isEmpty())
        return;
    QStringList entries;
    // Starts at 1 because comboEntries puts the add entry back itself.
    for (int i = 1; i < box->count(); ++i)
        entries << box->itemText(i);
    entries << dlg.added();
    // The refill passes through index 0 and would call this method again without the flag. With
    // Ann and Cy listed, adding Bob gives the add entry, Ann, Bob, Cy, and Bob is then selected at
    // index 2, which the index test above ignores.
    m_filling = true;
    box->clear();
    box->addItems(comboEntries(entries));
    m_filling = false;
    box->setCurrentIndex(box->findText(dlg.added()));
}

void AliasWindow::status(const QString& text) const
{
    // Calling an empty std::function throws, so a window opened without a status callback skips
    // the text.
    if (m_env.status)
        m_env.status(text);
}

void AliasWindow::showState()
{
    m_current->setText(m_editor.currentFile());
    // The reload drops the view's selection; a Delete must not remove rows no longer shown selected.
    m_editor.aliases().setSelectedRows({});
    m_fgAlias->reload();
    m_fg->reload();
    const int name = m_editor.data().colIndex(kNameColumn);
    // The reload has just fitted the columns to their contents, so the 40 extra pixels are added
    // to a fresh width and do not pile up from call to call.
    if (name >= 0)
        m_fg->setColumnWidth(name, m_fg->columnWidth(name) + 40);
}

void AliasWindow::cmdAddUpdate_Click()
{
    // Index 0 is the add entry and -1 is no selection; both are passed on as an empty string.
    const QString payee = m_payee->currentIndex() > 0 ? m_payee->currentText() : QString();
    const QString account = m_account->currentIndex() > 0 ? m_account->currentText() : QString();
    // When the editor returns false the controls keep their contents, so the entry can be
    // corrected and sent again.
    if (!m_editor.addUpdate(m_keywords->text(), payee, account))
        return;
    clearEditControls();
    showState();
}

void AliasWindow::clearEditControls()
{
    m_keywords->clear();
    m_filling = true;
    m_account->setCurrentIndex(-1);
    m_payee->setCurrentIndex(-1);
    m_filling = false;
}

void AliasWindow::fgAlias_DblClick(int gridRow)
{
    // Row 0 is the header, and gridRow gives -1 for a view row it cannot map.
    if (gridRow < 1)
        return;
    const AliasEditor::RowValues v = m_editor.editAliasRow(gridRow);
    m_keywords->setText(v.keywords);
    const int payee = findTrimmedName(m_payee, v.payee);
    const int account = findTrimmedName(m_account, v.account);
    // A name missing from its list has index -1 and empties its combo. The flag matters when a
    // lookup lands on index 0, which would otherwise start a quick add.
    m_filling = true;
    m_payee->setCurrentIndex(payee);
    m_account->setCurrentIndex(account);
    m_filling = false;
    QStringList missing;
    if (payee < 0)
        missing << kNoPayeeMatch;
    if (account < 0)
        missing << kNoAccountMatch;
    if (missing.isEmpty())
        return;
    // One box reports both misses. Focus moves after it closes, to the payee if that is missing,
    // else to the account.
    m_env.prompter.tell(missing.join(QStringLiteral("\r\n")), {}, core::Icon::Warning);
    (payee < 0 ? m_payee : m_account)->setFocus();
}

void AliasWindow::fgAlias_Delete()
{
    (void)m_editor.deleteSelected();
    showState();
}

void AliasWindow::cmdClearAliases_Click()
{
    if (!m_editor.clearAliases())
        return;
    clearEditControls();
    m_fgAlias->reload();
}

void AliasWindow::cmdLoadAlias_Click()
{
    const QString path = m_env.openFile ? m_env.openFile()
                                        : QFileDialog::getOpenFileName(this, QString(), m_env.dataFolder, kFilter);
    if (path.isEmpty())
        return;
    m_editor.LoadSavedAlias(path);
    showState();
}

void AliasWindow::cmdSaveAlias_Click()
{
    // Qt's own overwrite question is switched off so that the prompter asks it. A refusal goes
    // back to choosing a file; the loop ends with a save or with an empty path, which means
    // cancelled.
    for (;;) {
        const QString path = m_env.saveFile ? m_env.saveFile()
                                            : QFileDialog::getSaveFileName(this, QString(), m_env.dataFolder, kFilter,
                                                                           nullptr, QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        if (QFileInfo::exists(path)
            && m_env.prompter.ask({QStringLiteral("Overwrite existing file?"),
                                   {},
                                   core::Icon::Question,
                                   core::Buttons::OkCancel,
                                   std::nullopt,
                                   std::nullopt})
                   != core::Answer::Ok)
            continue;
        // The path is set before saving because SaveAlias is handed only the store; showState then
        // puts it in the label.
        m_editor.setCurrentFile(path);
        m_editor.SaveAlias(m_env.store);
        showState();
        return;
    }
}

void AliasWindow::cmdApply_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    status(QStringLiteral("Validating grid, please wait.."));
    m_applied = m_editor.applyToMapped(m_fg3, m_env.store);
    // Override cursors stack, so this one is taken off before the result is tested and both
    // outcomes are covered.
    QApplication::restoreOverrideCursor();
    if (!m_applied) {
        status(QStringLiteral("Idle"));
        // The view is read again before scrolling, because the refused row is looked up among the
        // rows then shown.
        m_fg->reload();
        m_fg->scrollToGridRow(m_editor.refusedRow());
        return;
    }
    // Called only here, so cancelling the dialog leaves the stored window settings as they were.
    saveWindow();
    status(QStringLiteral("Applying aliases to grid, please wait.."));
    status(QStringLiteral("Idle"));
    accept();
}

bool AliasWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fgAlias && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        fgAlias_Delete();
        // The key stops here; passed on, it would reach a view that reacts to key presses itself.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void AliasWindow::restoreWindow()
{
    const settings::SettingsStore& s = m_env.store;
    if (s.read(kAliasWindowSection, QStringLiteral("SaveWindow")) != u"1")
        return;
    m_saveWindow->setChecked(true);
    // A blank height means no geometry was stored, and the default size stays.
    if (s.read(kAliasWindowSection, QStringLiteral("Height")).isEmpty())
        return;
    const auto n = [&](const char* key) { return s.read(kAliasWindowSection, QString::fromLatin1(key)).toInt(); };
    // toInt gives 0 for text that is not a number, so an unreadable width or height also leaves
    // the default size.
    if (n("Width") > 0 && n("Height") > 0)
        setGeometry(n("Left"), n("Top"), n("Width"), n("Height"));
}

void AliasWindow::saveWindow()
{
    settings::SettingsStore& s = m_env.store;
    const bool on = m_saveWindow->isChecked();
    s.write(kAliasWindowSection, QStringLiteral("SaveWindow"), on ? QStringLiteral("1") : QStringLiteral("0"));
    // geometry() leaves out the window frame, as setGeometry does on restoring, so the window does
    // not grow or drift between runs.
    const QRect g = geometry();
    const std::pair<const char*, int> keys[] = {{"Height", g.height()},
                                                {"Width", g.width()},
                                                {"Left", g.x()},
                                                {"Top", g.y()}};
    // With the box unticked the four values are blanked, so no old geometry is left behind.
    for (const auto& [key, value] : keys)
        s.write(kAliasWindowSection, QString::fromLatin1(key), on ? QString::number(value) : QString());
}

} // namespace hvn::aliases
