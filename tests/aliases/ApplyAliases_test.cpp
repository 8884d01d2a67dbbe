/*
 * Checks alias handling without a window: first the functions that match aliases against a grid,
 * then the editor that keeps the aliases, the data and the current file in step. A data grid is
 * derived from the mapped import grid, aliases fill its Name and account columns, unassigned rows
 * are marked, and the result is turned back into the mapped layout. The editor tests run that
 * cycle through add, edit, delete, load, clear and apply, reading alias files back from disk where
 * the stored form matters.
 */
#include "aliases/AliasEditor.h"
#include "aliases/AliasFile.h"
#include "aliases/ApplyAliases.h"
#include "core/Prompter.h"
#include "settings/SettingsStore.h"
#include "support/QStringPrint.h"
#include "support/Utf8.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

namespace hvn::aliases {
namespace {

// A check import's fg3: Date, Payee, Bank Account, Expenses Account, Amount.
core::Grid checkGrid(const QStringList& payees)
{
    core::Grid g(1, 5);
    g.setRowTexts(0, {q("Date"), q("Payee*"), q("Bank Account"), q("Expenses Account"), q("Amount")});
    // The key drops the star that the header shows, so "Payee*" is found under "Payee" while the
    // header text keeps its star.
    for (int c = 0; c < 5; ++c)
        g.setColKey(c, g.text(0, c).remove(u'*'));
    g.setForeColor(0, 1, core::kRed);
    for (const QString& p : payees)
        g.addRow({q("1/2/2026"), p, q("Checking"), q("Source Acct"), q("10.00")});
    // Gives row 1 a yellow cell and bold text, so tests can tell whether old marks leak into
    // derived grids. Row 1 has to exist, so payees must not be empty.
    g.setBackColor(1, 4, core::kYellow);
    g.setRowBold(1, true);
    return g;
}

// Builds an alias grid from keywords, payee and account. The ID is the row count before the
// insert: the header already counts as one, so the first alias gets 1.
core::Grid aliasGrid(const std::vector<std::array<const char*, 3>>& rows)
{
    core::Grid g = emptyAliasGrid();
    for (const auto& r : rows)
        g.addRow({QString::number(g.rows()), q(r[0]), q(r[1]), q(r[2])});
    return g;
}

// Pins the matching rule: trimmed keywords are sought anywhere in the cell, ignoring case, and
// when several aliases match, the later row wins.
TEST(ApplyAliases, MatchingTable)
{
    struct Case {
        const char* name;
        std::vector<std::array<const char*, 3>> aliases;
        const char* cell;
        const char* payee;   // the Name written
        const char* account; // the account cell after
    };
    // "Bank Fee 12" contains both BANK and BANK FEE, so row order alone decides: B when BANK FEE
    // comes last, A when BANK does. TOILETRIES contains OIL, so word boundaries play no part.
    // Keywords of blanks trim to nothing and match any text, yet a blank cell is matched by no
    // alias at all.
    const std::vector<Case> cases = {
        {"last match wins", {{"BANK", "A", "X"}, {"BANK FEE", "B", "Y"}}, "Bank Fee 12", "B", "Y"},
        {"other order", {{"BANK FEE", "B", "Y"}, {"BANK", "A", "X"}}, "Bank Fee 12", "A", "X"},
        {"plain substring", {{"OIL", "Oil Co", "Fuel"}}, "TOILETRIES", "Oil Co", "Fuel"},
        {"case and blanks", {{"  shell oil ", " Shell ", " Fuel "}}, "  Shell Oil 1234  ", "Shell", "Fuel"},
        {"no match keeps account", {{"XYZ", "P", "A"}}, "Shell", "", "Source Acct"},
        {"blank keywords match a text", {{"   ", "Any", "Misc"}}, "Shell", "Any", "Misc"},
        {"blank cell matched by none", {{"", "Any", "Misc"}}, "   ", "", "Source Acct"},
    };
    const AliasColumns cols = aliasColumnsFor(q("Check"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core::Grid data = aliasDataGrid(checkGrid({q(c.cell)}));
        ApplyAliases(aliasGrid(c.aliases), data, cols);
        EXPECT_EQ(data.cell(1, kNameColumn), q(c.payee));
        // Without a match the account keeps the value from the import, "Source Acct", while the
        // name stays empty.
        EXPECT_EQ(data.cell(1, q("Expenses Account")), q(c.account));
    }
}

// The payee column is Vendor for bills and vendor credits and Payee for the other types here; the
// account column is Account only for bank statements.
TEST(ApplyAliases, ColumnsByImportType)
{
    struct Case {
        const char* type;
        const char* payee;
        const char* account;
    };
    for (const Case& c : std::vector<Case>{{"Bank Statement", "Payee", "Account"},
                                           {"Check", "Payee", "Expenses Account"},
                                           {"Credit Card Charge", "Payee", "Expenses Account"},
                                           {"Credit Card Credit", "Payee", "Expenses Account"},
                                           {"Bill", "Vendor", "Expenses Account"},
                                           {"Vendor Credit", "Vendor", "Expenses Account"}}) {
        SCOPED_TRACE(c.type);
        EXPECT_TRUE(isAliasTxn(q(c.type)));
        EXPECT_EQ(aliasColumnsFor(q(c.type)).payee, q(c.payee));
        EXPECT_EQ(aliasColumnsFor(q(c.type)).account, q(c.account));
    }
    EXPECT_FALSE(isAliasTxn(q("Invoice")));
    // The type name is compared with regard to case, so "check" is not accepted for "Check".
    EXPECT_FALSE(isAliasTxn(q("check")));
}

// Follows one grid through the whole cycle: derive, apply, mark, apply again, fill in by hand,
// convert back.
TEST(ApplyAliases, DataGridAndAppliedGrid)
{
    const core::Grid fg3 = checkGrid({q("Shell Oil"), q("Unknown")});
    core::Grid data = aliasDataGrid(fg3);
    // Name is the fourth column; the fourth field moves to the fifth; red header kept,
    // page-3 marks not carried over.
    EXPECT_EQ(data.cols(), 6);
    EXPECT_EQ(data.colKey(3), kNameColumn);
    EXPECT_EQ(data.text(0, 3), kNameColumn);
    // Inserting Name at index 3 moves Expenses Account from 3 to 4 and Amount from 4 to 5.
    EXPECT_EQ(data.colKey(4), q("Expenses Account"));
    EXPECT_EQ(data.style(0, 1).fore, core::kRed);
    // Amount was yellow at index 4 in the source; its place here is index 5, and the colour must
    // be gone.
    EXPECT_EQ(data.style(1, 5).back, core::kDefaultColor);
    EXPECT_FALSE(data.rowBold(1));

    const AliasColumns cols = aliasColumnsFor(q("Check"));
    ApplyAliases(aliasGrid({{"SHELL", "Shell Vendor", "Fuel"}}), data, cols);
    // The return value is the grid row that lacks a name. Row 0 is the header, so 0 is free to
    // mean that every row is assigned.
    EXPECT_EQ(markUnassigned(data, cols), 2);
    EXPECT_EQ(data.style(2, 3).back, core::kYellow);
    EXPECT_EQ(data.style(1, 3).back, core::kDefaultColor);
    // The next application clears the marks.
    ApplyAliases(aliasGrid({{"SHELL", "Shell Vendor", "Fuel"}}), data, cols);
    EXPECT_EQ(data.style(2, 3).back, core::kDefaultColor);

    // A name written straight into the grid counts as assigned; markUnassigned does not care
    // whether an alias supplied it.
    data.setText(2, 3, q("Picked By Hand"));
    EXPECT_EQ(markUnassigned(data, cols), 0);
    // The source grid supplies the layout again: same column count, keys and header texts, with
    // the names put into the payee column.
    const core::Grid out = appliedMappedGrid(data, fg3, cols);
    EXPECT_EQ(out.cols(), fg3.cols());
    for (int c = 0; c < fg3.cols(); ++c)
        EXPECT_EQ(out.colKey(c), fg3.colKey(c));
    EXPECT_EQ(out.rowTexts(0), fg3.rowTexts(0));
    EXPECT_EQ(out.cell(1, q("Payee")), q("Shell Vendor"));
    EXPECT_EQ(out.cell(1, q("Expenses Account")), q("Fuel"));
    EXPECT_EQ(out.cell(2, q("Payee")), q("Picked By Hand"));
    EXPECT_EQ(out.cell(2, q("Amount")), q("10.00"));
    EXPECT_EQ(out.style(0, 1).fore, core::kRed);
    EXPECT_EQ(out.style(1, 4).back, core::kDefaultColor);
}

// The settings store is built from a path inside dir, so dir has to be declared first. Each test
// gets its own folder, so no alias file carries over from another test.
class AliasEditorTest : public ::testing::Test {
protected:
    AliasEditorTest() : store(dir.filePath(q("settings.ini"))) {}
    QTemporaryDir dir;
    settings::SettingsStore store;
    core::ScriptedPrompter prompter;
};

// Covers the three outcomes of an add: refused for blank keywords, merged into an alias whose
// keywords contain the new ones, or appended.
TEST_F(AliasEditorTest, AddUpdateMergesUpdatesAndAppends)
{
    AliasEditor e(q("Check"), checkGrid({q("Shell Oil 1234"), q("Shell Oil 123")}), prompter);
    // With no file given and none remembered, the editor settles on the default file for the
    // import type.
    e.LoadAlias(std::nullopt, store, dir.path());
    EXPECT_EQ(e.currentFile(), defaultAliasFile(dir.path(), q("Check")));

    EXPECT_FALSE(e.addUpdate(q("  "), q("P"), q("A")));
    EXPECT_EQ(prompter.texts().value(0), kEnterKeywords);

    ASSERT_TRUE(e.addUpdate(q("SHELL OIL 123"), q("Shell"), q("Fuel")));
    // Contained in the existing keywords: that alias is overwritten, as typed.
    ASSERT_TRUE(e.addUpdate(q("shell"), q("Shell Co"), q("Fuel")));
    EXPECT_EQ(e.aliases().rows(), 2);
    EXPECT_EQ(e.aliases().text(1, 1), q("shell"));
    // Not contained: appended with its row number as ID.
    ASSERT_TRUE(e.addUpdate(q("TOILET"), q("Bath"), q("Supplies")));
    EXPECT_EQ(e.aliases().rowTexts(2), (QStringList{q("2"), q("TOILET"), q("Bath"), q("Supplies")}));
    // Each Add/Update wrote the current file.
    std::optional<core::Grid> onDisk = readAliasFile(e.currentFile());
    ASSERT_TRUE(onDisk);
    // The header, the merged shell alias and TOILET make three rows.
    EXPECT_EQ(onDisk->rows(), 3);
    // A double-clicked row is updated even when the keywords match another row.
    (void)e.editAliasRow(2);
    ASSERT_TRUE(e.addUpdate(q("shell"), q("Bath2"), q("Supplies")));
    EXPECT_EQ(e.aliases().text(1, 2), q("Shell Co"));
    EXPECT_EQ(e.aliases().text(2, 2), q("Bath2"));
    // Rows 1 and 2 now both hold "shell". The later row wins, so the data shows Bath2 and not
    // Shell Co.
    EXPECT_EQ(e.data().cell(1, kNameColumn), q("Bath2"));
}

// A remembered edit row is a plain row number, so it turns stale once rows move or are replaced.
// Both deleting and loading must reset it.
TEST_F(AliasEditorTest, DeleteAndLoadForgetTheEditedRow)
{
    AliasEditor e(q("Check"), checkGrid({q("Shell")}), prompter);
    e.LoadAlias(std::nullopt, store, dir.path());
    // None of these keywords contains another, so no add merges and the three aliases land in rows
    // 1 to 3.
    for (const char* k : {"ONE", "TWO", "THREE"})
        ASSERT_TRUE(e.addUpdate(q(k), q("P"), q("A")));
    (void)e.editAliasRow(3);
    e.aliases().setSelectedRows({2});
    EXPECT_TRUE(e.deleteSelected());
    // 0 is the header row and stands for no row being edited.
    EXPECT_EQ(e.editRow(), 0);
    // IDs are not renumbered: THREE moves up from row 3 to row 2 but still carries ID 3.
    EXPECT_EQ(e.aliases().text(2, 0), q("3"));
    // Add/Update now appends instead of landing on whatever row 3 would be.
    ASSERT_TRUE(e.addUpdate(q("FOUR"), q("P"), q("A")));
    EXPECT_EQ(e.aliases().rows(), 4);
    EXPECT_EQ(e.aliases().text(2, 1), q("THREE"));

    // The Delete key with nothing selected tells so and re-applies.
    EXPECT_FALSE(e.deleteSelected());
    EXPECT_EQ(prompter.texts().last(), kNoRowsSelected);

    (void)e.editAliasRow(1);
    const QString other = dir.filePath(q("other.hva"));
    ASSERT_TRUE(writeAliasFile(other, aliasGrid({{"SHELL", "Shell", "Fuel"}})));
    e.LoadSavedAlias(other);
    EXPECT_EQ(e.editRow(), 0);
    EXPECT_EQ(e.currentFile(), other);
    // Loading also applies the aliases, so the data is filled without a separate call.
    EXPECT_EQ(e.data().cell(1, kNameColumn), q("Shell"));

    // An invalid file: the box, an empty grid and no current file.
    const QString bad = dir.filePath(q("bad.hva"));
    ASSERT_TRUE(writeAliasFile(bad, emptyAliasGrid()));
    QFile f(bad);
    // Opening a QFile with WriteOnly alone truncates it, so the valid alias content is replaced
    // completely.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an alias file");
    // Closing flushes the text to disk before the editor reads the file.
    f.close();
    e.LoadSavedAlias(bad);
    EXPECT_EQ(prompter.texts().last(), kInvalidAliasFile);
    EXPECT_EQ(e.aliases().rows(), 1);
    // The bad path is not kept as the current file, and the previous one is dropped too.
    EXPECT_EQ(e.currentFile(), QString());
}

// Apply gives a grid only when every data row has a name, and only then remembers the alias file.
TEST_F(AliasEditorTest, ApplyRefusedUntilEveryRowIsAssigned)
{
    const core::Grid fg3 = checkGrid({q("Shell"), q("Nobody")});
    AliasEditor e(q("Check"), fg3, prompter);
    e.LoadAlias(std::nullopt, store, dir.path());
    ASSERT_TRUE(e.addUpdate(q("SHELL"), q("Shell"), q("Fuel")));
    EXPECT_FALSE(e.applyToMapped(fg3, store));
    // Row 1 matched SHELL, so "Nobody" in row 2 is what blocks the apply.
    EXPECT_EQ(e.refusedRow(), 2);
    EXPECT_EQ(prompter.texts().last(), kNotAllAssigned);
    EXPECT_EQ(storedAliasFile(store, q("Check")), QString());

    ASSERT_TRUE(e.addUpdate(q("NOBODY"), q("Someone"), q("Misc")));
    std::optional<core::Grid> out = e.applyToMapped(fg3, store);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->cell(2, q("Payee")), q("Someone"));
    EXPECT_EQ(storedAliasFile(store, q("Check")), e.currentFile());

    // Clear asks first; No keeps the aliases.
    prompter.push(core::Answer::No);
    EXPECT_FALSE(e.clearAliases());
    // Two aliases and the header are still there after the refusal.
    EXPECT_EQ(e.aliases().rows(), 3);
    prompter.push(core::Answer::Yes);
    EXPECT_TRUE(e.clearAliases());
    EXPECT_EQ(e.aliases().rows(), 1);
}

// The reader must get one line per alias and the right fields back, so tabs and line breaks in
// pasted text may not reach the file as they are.
TEST_F(AliasEditorTest, PastedLineEndsAndTabsNeverSplitTheFile)
{
    struct Case {
        const char* name;
        QString keywords, payee, account;
        QStringList stored; // keywords, payee, account as the file holds them
    };
    // Control characters at the ends vanish and those inside become a blank: "\tCORNER\tCAFE" is
    // stored as "CORNER CAFE". Ordinary blanks at the ends are kept, as " TOLL " shows.
    const std::vector<Case> cases{
        {"cell copied with its line end",
         q("SHELL OIL\r\n"),
         q("Shell"),
         q("Fuel"),
         {q("SHELL OIL"), q("Shell"), q("Fuel")}},
        {"tab before and inside",
         q("\tCORNER\tCAFE"),
         q("Cafe Co\n"),
         q("Meals\r"),
         {q("CORNER CAFE"), q("Cafe Co"), q("Meals")}},
        {"line break inside", q("BANK\nFEE"), q("Bank"), q("Charges\t"), {q("BANK FEE"), q("Bank"), q("Charges")}},
        {"typed blanks stay", q(" TOLL "), q("Toll Co"), q("Fuel"), {q(" TOLL "), q("Toll Co"), q("Fuel")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder and store for each case, so that LoadAlias does not pick up the alias
        // file written by the case before.
        QTemporaryDir home;
        settings::SettingsStore own(home.filePath(q("settings.ini")));
        AliasEditor e(q("Check"), checkGrid({q("Shell Oil 1234")}), prompter);
        e.LoadAlias(std::nullopt, own, home.path());
        ASSERT_TRUE(e.addUpdate(c.keywords, c.payee, c.account));
        // A later alias keeps its payee: the file still has one line per alias.
        ASSERT_TRUE(e.addUpdate(q("ZZZ"), q("Later"), q("Fuel")));
        const std::optional<core::Grid> onDisk = readAliasFile(e.currentFile());
        ASSERT_TRUE(onDisk);
        // Header plus two aliases. A line break that got through would change this count or shift
        // the fields compared below.
        ASSERT_EQ(onDisk->rows(), 3);
        // mid(1) skips the ID, which is not part of what was typed.
        EXPECT_EQ(onDisk->rowTexts(1).mid(1), c.stored);
        EXPECT_EQ(onDisk->rowTexts(2).mid(1), (QStringList{q("ZZZ"), q("Later"), q("Fuel")}));
    }
}

} // namespace
} // namespace hvn::aliases
