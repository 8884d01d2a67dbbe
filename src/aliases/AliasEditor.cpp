/*
 * Keeps two grids in step: the aliases, and a copy of the mapped data on which their effect is
 * shown. Loading, adding and deleting change the alias grid and then call apply, which works the
 * names out afresh in the data grid. m_editRow ties a row picked by editAliasRow to the next
 * addUpdate, and it is reset wherever rows are replaced or removed. applyToMapped comes last: it
 * checks the data grid, saves the aliases and builds the grid that is handed back.
 */
#include "aliases/AliasEditor.h"
#include "aliases/AliasFile.h"
#include "core/Prompter.h"
#include "core/Text.h"
#include "settings/SettingsStore.h"

namespace hvn::aliases {
namespace {

// A pasted spreadsheet cell brings its line end, and a tab or line break inside a cell would
// split the alias file's row: those at either end go, one inside becomes a blank. Blanks the
// user typed stay as typed.
QString storedAliasText(const QString& text)
{
    // The three characters that would break a row of the file. A text "\tAcme\nStore\r\n" is
    // stored as "Acme Store"; one made up of nothing else comes out empty, which addUpdate then
    // refuses.
    const auto breaking = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && breaking(text[from]))
        ++from;
    while (to > from && breaking(text[to - 1]))
        --to;
    QString out = text.mid(from, to - from);
    for (QChar& c : out)
        if (breaking(c))
            c = u' ';
    return out;
}

} // namespace

// The initialisers run in the order the members are declared, so m_type is already filled when
// m_columns is derived from it. The parameter importType has been moved from by then and must not
// be used there.
AliasEditor::AliasEditor(QString importType, const core::Grid& fg3, core::Prompter& prompter)
    : m_type(std::move(importType)),
      m_prompter(prompter),
      m_columns(aliasColumnsFor(m_type)),
      m_aliases(emptyAliasGrid()),
      m_data(aliasDataGrid(fg3))
{
}

void AliasEditor::replaceAliases(core::Grid g)
{
    m_aliases = std::move(g);
    // Row numbers change under a loaded grid: an update must never land on another alias.
    m_editRow = 0;
    apply();
}

void AliasEditor::LoadAlias(const std::optional<QString>& switchValue, const settings::SettingsStore& store,
                            const QString& dataFolder)
{
    const AliasFileChoice choice = chooseAliasFile(switchValue, storedAliasFile(store, m_type), dataFolder, m_type);
    // Kept even when nothing is read, so a later save has a path to write to.
    m_currentFile = choice.path;
    if (!choice.read) {
        apply();
        return;
    }
    if (std::optional<core::Grid> g = readAliasFile(core::trim(choice.path)))
        replaceAliases(std::move(*g));
    else
        m_prompter.tell(kInvalidAliasFile, {}, core::Icon::Critical);
}

void AliasEditor::LoadSavedAlias(const QString& path)
{
    // The grid is emptied before the read, so aliases of the previous file don't linger under a
    // new path when the chosen file turns out to be invalid.
    m_currentFile = path;
    m_aliases = emptyAliasGrid();
    m_editRow = 0;
    if (std::optional<core::Grid> g = readAliasFile(path)) {
        replaceAliases(std::move(*g));
        return;
    }
    m_prompter.tell(kInvalidAliasFile, {}, core::Icon::Critical);
    m_currentFile.clear();
}

bool AliasEditor::WriteAliasFile()
{
    QString error;
    if (writeAliasFile(m_currentFile, m_aliases, &error))
        return true;
    m_prompter.tell(error, {}, core::Icon::Critical);
    return false;
}

void AliasEditor::SaveAlias(settings::SettingsStore& store)
{
    (void)WriteAliasFile();
    storeAliasFile(store, m_type, m_currentFile);
}

bool AliasEditor::addUpdate(const QString& typedKeywords, const QString& typedPayee, const QString& typedAccount)
{
    const QString keywords = storedAliasText(typedKeywords);
    const QString payee = storedAliasText(typedPayee);
    const QString account = storedAliasText(typedAccount);
    if (core::trim(keywords).isEmpty() || payee.isEmpty() || account.isEmpty()) {
        m_prompter.tell(kEnterKeywords, {}, core::Icon::Warning);
        return false;
    }
    // Row 0 is the header, so 0 can stand for "no row". A row under edit is written directly, with
    // no search by keywords.
    int row = m_editRow > 0 && m_editRow < m_aliases.rows() ? m_editRow : 0;
    if (row == 0) {
        const QString wanted = core::trim(keywords).toUpper();
        // Takes the first alias whose keywords contain the typed ones, ignoring case. Typing
        // "shell" updates a row holding "SHELL OIL"; typing "shell oil" does not match a row
        // holding only "SHELL" and adds a new one.
        for (int r = 1; r < m_aliases.rows() && row == 0; ++r)
            if (core::trim(m_aliases.text(r, 1)).toUpper().contains(wanted))
                row = r;
    }
    if (row == 0) {
        row = m_aliases.addRow();
        m_aliases.setText(row, 0, QString::number(row));
    }
    m_aliases.setText(row, 1, keywords);
    m_aliases.setText(row, 2, payee);
    m_aliases.setText(row, 3, account);
    // The edit is over; without this the next entry would overwrite the same row.
    m_editRow = 0;
    (void)WriteAliasFile();
    apply();
    return true;
}

AliasEditor::RowValues AliasEditor::editAliasRow(int row)
{
    // The header and numbers past the end give empty values and leave the row under edit as it
    // was.
    if (row < 1 || row >= m_aliases.rows())
        return {};
    m_editRow = row;
    return {m_aliases.text(row, 1), m_aliases.text(row, 2), m_aliases.text(row, 3)};
}

bool AliasEditor::deleteSelected()
{
    std::vector<int> rows = m_aliases.selectedRows();
    const bool any = !rows.empty();
    if (any) {
        m_aliases.removeRows(std::move(rows));
        // The remaining rows have moved up, so old row numbers, whether selected or under edit,
        // would now point at other aliases.
        m_aliases.setSelectedRows({});
        m_editRow = 0;
    } else {
        m_prompter.tell(kNoRowsSelected, {}, core::Icon::Information);
    }
    apply();
    return any;
}

bool AliasEditor::clearAliases()
{
    if (!m_prompter.confirm(kClearQuestion, {}, core::Icon::Question, core::Answer::No))
        return false;
    // One row is the header, which stays.
    m_aliases.setRows(1);
    m_aliases.setSelectedRows({});
    m_editRow = 0;
    return true;
}

std::optional<core::Grid> AliasEditor::applyToMapped(const core::Grid& fg3, settings::SettingsStore& store)
{
    // Checked before anything is saved, so a refusal leaves the alias file and its stored path
    // untouched. The result is 0 when no row is lacking.
    m_refusedRow = markUnassigned(m_data, m_columns);
    if (m_refusedRow > 0) {
        m_prompter.tell(kNotAllAssigned, {}, core::Icon::Critical);
        return std::nullopt;
    }
    SaveAlias(store);
    return appliedMappedGrid(m_data, fg3, m_columns);
}

} // namespace hvn::aliases
