/*
 * Drives the alias window the way a user would, by clicking named buttons and filling its fields,
 * then checks the grids, the alias file on disk and the stored settings. The fixture replaces the
 * file pickers and the quick-add dialog with lambdas that read its own fields, so a test sets
 * openPath, savePaths or quickName before the click that uses them. One test follows aliases from
 * entry to an applied grid; the other covers loading, saving under a new name, clearing and adding
 * a payee from the combo.
 */
#include "aliases/AliasFile.h"
#include "ui/aliases/AliasWindow.h"
#include "ui/aliases/QuickAddDialog.h"
#include "lists/ListsFixture.h"
#include "settings/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/Utf8.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace hvn::aliases {
namespace {

// A bill import's fg3: Vendor, Date, Ref, Expenses Account, Amount.
core::Grid billGrid()
{
    core::Grid g(1, 5);
    g.setRowTexts(0, {q("Vendor"), q("Date"), q("RefNumber"), q("Expenses Account"), q("Amount")});
    // The header text doubles as the column key, which is what lets the tests look cells up by
    // name, as in cell(1, "Vendor").
    for (int c = 0; c < 5; ++c)
        g.setColKey(c, g.text(0, c));
    g.setForeColor(0, 0, core::kRed);
    // Both account cells start blank, so an account found there later must have come from an
    // alias.
    g.addRow({q("SHELL OIL 1234"), q("1/2/2026"), q("1"), q(""), q("10.00")});
    g.addRow({q("Corner Cafe"), q("1/3/2026"), q("2"), q(""), q("5.00")});
    return g;
}

// Holds everything the window borrows or asks for. The lambdas built in open() capture this
// fixture, so a window must not outlive the test body that opened it.
class AliasWindowTest : public lists::test::ListsFixture {
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        // Deliberately unsorted and with one customer among the vendors: the payee combo is
        // expected to list them alphabetically, whatever their kind.
        names.AliasPayees = {{q("Shell"), q("Vendor")}, {q("Cafe Co"), q("Vendor")}, {q("Ann"), q("Customer")}};
        names.AliasAccounts = {{q("Fuel"), q("Expense")},
                               {q("Meals"), q("Expense")},
                               {q("Undeposited Funds"), q("Other Current Asset")}};
    }
    std::unique_ptr<AliasWindow> open()
    {
        // The initialisers are positional and must follow the member order of AliasWindowEnv. The
        // list context is passed as a callable, so cx is dereferenced only when the window asks
        // for it.
        AliasWindowEnv env{prompter,
                           store,
                           names,
                           dir.path(),
                           std::nullopt,
                           [this]() -> lists::ListContext& { return *cx; },
                           [this](const QString& s) { statuses << s; }};
        env.openFile = [this] { return openPath; };
        // Each request uses up one path. An exhausted list answers with an empty string, which
        // stands for a cancelled file dialog.
        env.saveFile = [this] { return savePaths.isEmpty() ? QString() : savePaths.takeFirst(); };
        // Fills the dialog and calls its OK handler directly, so no modal loop blocks the test.
        // Option 0 is the vendor choice for a payee.
        env.runQuickAdd = [this](QuickAddDialog& d) {
            d.txtName()->setText(quickName);
            d.option(0)->setChecked(true);
            d.OKButton_Click();
            return d.result();
        };
        auto w = std::make_unique<AliasWindow>(std::move(env), q("Bill"), billGrid());
        w->show();
        return w;
    }
    void click(AliasWindow& w, const char* name) { w.findChild<QPushButton*>(QString::fromLatin1(name))->click(); }
    // findText gives -1 for an unknown name and setCurrentIndex(-1) clears the combo, so a
    // misspelt name shows up only in later checks, not here.
    void enter(AliasWindow& w, const char* keywords, const char* payee, const char* account)
    {
        w.txtKeywords()->setText(q(keywords));
        w.cboPayee()->setCurrentIndex(w.cboPayee()->findText(q(payee)));
        w.cboAccount()->setCurrentIndex(w.cboAccount()->findText(q(account)));
        click(w, "cmdAddUpdate");
    }

    QTemporaryDir dir;
    // Must stay below dir: members are initialised in declaration order, and the settings path is
    // built from the temporary folder.
    settings::SettingsStore store{dir.filePath(q("settings.ini"))};
    CompanyNames names;
    QStringList statuses;
    QString openPath;
    QStringList savePaths;
    QString quickName;
};

TEST_F(AliasWindowTest, DropDownsAddUpdateDeleteAndApply)
{
    auto w = open();
    EXPECT_EQ(w->windowTitle(), q("HVN 5.0 - Payee Alias Management"));
    EXPECT_EQ(w->lblCurrentAlias()->text(), defaultAliasFile(dir.path(), q("Bill")));
    QStringList payees;
    for (int i = 0; i < w->cboPayee()->count(); ++i)
        payees << w->cboPayee()->itemText(i);
    EXPECT_EQ(payees, (QStringList{kAddNew, q("Ann"), q("Cafe Co"), q("Shell")}));
    // An account of type Other Current Asset is not offered for a bill, although it is in the
    // company names.
    EXPECT_EQ(w->cboAccount()->findText(q("Undeposited Funds")), -1);
    EXPECT_EQ(w->fg()->model()->headerData(3, Qt::Horizontal).toString(), kNameColumn);

    enter(*w, "shell", "Shell", "Fuel");
    // The header counts as a row, so 2 means one alias.
    EXPECT_EQ(w->editor().aliases().rows(), 2);
    // A successful add empties the fields, leaving them ready for the next alias.
    EXPECT_EQ(w->txtKeywords()->text(), QString());
    EXPECT_EQ(w->cboPayee()->currentIndex(), -1);
    EXPECT_EQ(w->editor().data().cell(1, kNameColumn), q("Shell"));
    EXPECT_EQ(w->editor().data().cell(1, q("Expenses Account")), q("Fuel"));
    ASSERT_TRUE(readAliasFile(w->lblCurrentAlias()->text()));

    // Apply is refused while the cafe row has no payee; nothing is stored.
    click(*w, "cmdApply");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(prompter.texts().last(), kNotAllAssigned);
    EXPECT_FALSE(w->takeApplied());
    EXPECT_EQ(w->editor().data().style(2, 3).back, core::kYellow);

    // Double-click loads a row; the Delete key removes the selected one.
    enter(*w, "CAFE", "Cafe Co", "Meals");
    // This row number counts the header as 0, while selectRow(0) below means the first alias. Row
    // 2 here is therefore CAFE, and view row 0 is the shell alias.
    w->fgAlias_DblClick(2);
    EXPECT_EQ(w->txtKeywords()->text(), q("CAFE"));
    EXPECT_EQ(w->cboPayee()->currentText(), q("Cafe Co"));
    w->fgAlias()->selectRow(0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QCoreApplication::sendEvent(w->fgAlias(), &del);
    EXPECT_EQ(w->editor().aliases().rows(), 2);
    // Deleting an alias applies the remaining ones again, so the name it had supplied disappears
    // from the data.
    EXPECT_EQ(w->editor().data().cell(1, kNameColumn), QString());
    // The edited row was forgotten: Add/Update appends, never overwrites the moved row.
    w->fgAlias()->selectRow(0);
    enter(*w, "SHELL OIL", "Shell", "Fuel");
    EXPECT_EQ(w->editor().aliases().rows(), 3);
    EXPECT_EQ(w->editor().aliases().text(1, 1), q("CAFE"));
    // The selection went with the redraw: Delete now removes nothing.
    QCoreApplication::sendEvent(w->fgAlias(), &del);
    EXPECT_EQ(w->editor().aliases().rows(), 3);
    EXPECT_EQ(prompter.texts().last(), kNoRowsSelected);

    w->findChild<QCheckBox*>(q("chkSaveWindow"))->setChecked(true);
    click(*w, "cmdApply");
    EXPECT_FALSE(w->isVisible());
    std::optional<core::Grid> out = w->takeApplied();
    ASSERT_TRUE(out);
    // The extra Name column is gone again; its values were written into Vendor.
    EXPECT_EQ(out->cols(), 5);
    EXPECT_EQ(out->cell(1, q("Vendor")), q("Shell"));
    EXPECT_EQ(out->cell(2, q("Vendor")), q("Cafe Co"));
    EXPECT_EQ(out->cell(2, q("Expenses Account")), q("Meals"));
    // A successful Apply remembers the alias file for this import type, which the refused one did
    // not.
    EXPECT_EQ(storedAliasFile(store, q("Bill")), defaultAliasFile(dir.path(), q("Bill")));
    EXPECT_EQ(store.read(kAliasWindowSection, q("SaveWindow")), q("1"));
    EXPECT_FALSE(store.read(kAliasWindowSection, q("Height")).isEmpty());
    EXPECT_TRUE(statuses.contains(q("Validating grid, please wait..")));
    EXPECT_EQ(statuses.last(), q("Idle"));
}

TEST_F(AliasWindowTest, LoadSaveAsClearAndQuickAdd)
{
    const QString other = dir.filePath(q("other.hva"));
    core::Grid g = emptyAliasGrid();
    g.addRow({q("1"), q("CAFE"), q("Cafe Co"), q("Meals")});
    ASSERT_TRUE(writeAliasFile(other, g));

    auto w = open();
    openPath = other;
    click(*w, "cmdLoadAlias");
    EXPECT_EQ(w->lblCurrentAlias()->text(), other);
    EXPECT_EQ(w->editor().data().cell(2, kNameColumn), q("Cafe Co"));

    // Save As over an existing file: Cancel asks again, then the dialog is cancelled.
    prompter.push(core::Answer::Cancel);
    // Only one path is queued, so the second request gets an empty string and ends the save.
    savePaths = {other};
    click(*w, "cmdSaveAlias");
    EXPECT_EQ(prompter.texts().last(), q("Overwrite existing file?"));
    EXPECT_EQ(w->lblCurrentAlias()->text(), other);
    const QString saved = dir.filePath(q("saved.hva"));
    savePaths = {saved};
    click(*w, "cmdSaveAlias");
    EXPECT_EQ(w->lblCurrentAlias()->text(), saved);
    // Saving under a new name is enough to make that file the remembered one; no Apply is needed.
    EXPECT_EQ(storedAliasFile(store, q("Bill")), saved);
    EXPECT_TRUE(QFile::exists(saved));

    // Clear asks; the file keeps its aliases until the next write.
    prompter.push(core::Answer::Yes);
    click(*w, "cmdClearAliases");
    EXPECT_EQ(w->editor().aliases().rows(), 1);
    EXPECT_EQ(readAliasFile(saved)->rows(), 2);

    // "< Add New >" in the payee combo: a vendor made in the company file and selected.
    quickName = q("  New Fuel Co ");
    w->cboPayee()->setCurrentIndex(0);
    EXPECT_EQ(w->cboPayee()->currentText(), q("New Fuel Co"));
    ASSERT_TRUE(find(app->Vendors(), q("New Fuel Co")));
    // A clash with a customer is reported and changes nothing.
    quickName = q("Clash");
    add(app->Customers(), q("Clash"));
    // The combo stands on the vendor just added, so going back to index 0 is a real change. Qt
    // signals no index change when the same index is set again.
    w->cboPayee()->setCurrentIndex(0);
    EXPECT_EQ(w->cboPayee()->findText(q("Clash")), -1);
    EXPECT_TRUE(prompter.texts().last().contains(q("Name specified already exists on file")));

    click(*w, "cmdOptCancel");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->takeApplied());
}

} // namespace
} // namespace hvn::aliases
