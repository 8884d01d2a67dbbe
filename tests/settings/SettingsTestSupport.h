/*
 * Supplies the state and sample lists that the settings tests share. SettingsWorld sets up a
 * Program with its folders and opens a store in a temporary directory; its methods imitate a later
 * run and read the report back. The free functions fill an Options with fixed lists, whose order
 * matters because tests select entries by position.
 */
#pragma once
// A program state for the settings tests: folders in the throw-away home, scripted answers,
// a store in its own INI file.
#include "core/Prompter.h"
#include "settings/Options.h"
#include "settings/SettingsStore.h"
#include "app/Folders.h"
#include "app/Program.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace hvn::settings::testing {

// Member order matters: the program holds a pointer to the prompter declared before it, and the
// store is destroyed first, while its temporary directory still exists.
struct SettingsWorld {
    QTemporaryDir dir;
    core::ScriptedPrompter prompter;
    app::Program program;
    std::unique_ptr<SettingsStore> store;

    explicit SettingsWorld(const QStringList& args = {})
    {
        program.switches = app::Switches::parse(args);
        program.edition.productFolderName = QStringLiteral("Settings Test");
        program.prompter = &prompter;
        // Switches, folder name and prompter are set before the folder calls, which receive the
        // program as a whole.
        app::computeFolders(program);
        app::CheckUserFolders(program);
        store = std::make_unique<SettingsStore>(iniPath());
    }

    [[nodiscard]] QString iniPath() const { return dir.filePath(QStringLiteral("QWD_HVN5.ini")); }
    // A second store over the same file, as the next run of the program opens it.
    void reopenStore()
    {
        // The new store is built before the old one is destroyed, so pending writes must reach the
        // file first. A flush error is dropped here.
        QString error;
        (void)store->flush(&error);
        store = std::make_unique<SettingsStore>(iniPath());
    }
    // Replaces the switches and the store but keeps the folders already computed; a fresh Options
    // is up to the caller.
    void restart(const QStringList& args)
    {
        program.switches = app::Switches::parse(args);
        reopenStore();
    }
    // A missing report and an empty one both give an empty array.
    [[nodiscard]] QByteArray reportBytes() const
    {
        QFile f(QDir(program.dataFolder).filePath(QStringLiteral("settings.txt")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The lists start-up fills before the restore selects from them.
inline void fillStartupLists(Options& o, const QStringList& txnTypes)
{
    o.cboTxnType.entries = txnTypes;
    o.cboDelimiter.entries = delimiterEntries();
    o.cboNewRecChar.entries = recordTermEntries();
    o.cboQBItemType.entries = itemTypeEntries();
    o.cboQBItemType.index = 3; // "Other Charge"
    o.cboQBAccount.entries = {QStringLiteral("Sales"), QStringLiteral("Repairs")};
    o.cboQBCOGSAccount.entries = {QStringLiteral("Cost of Goods Sold")};
    o.cboQBIncomeAccount.entries = {QStringLiteral("Sales"), QStringLiteral("Other Income")};
    o.cboQBAssetAccount.entries = {QStringLiteral("Inventory Asset"), QStringLiteral("Equipment")};
    o.cboQBTaxCode.entries = {QStringLiteral("Tax"), QStringLiteral("Non")};
    // The blank first entry makes index 0 mean no field, so "Color" is index 1.
    o.cboItemXRef.entries = {QString(), QStringLiteral("Color"), QStringLiteral("Vendor Code")};
}

inline QStringList someTxnTypes()
{
    // "Item Receipt" is also the start of the entry after it, so a lookup by prefix could pick the
    // wrong one.
    return {QStringLiteral("Bank Statement"),
            QStringLiteral("Bill"),
            QStringLiteral("Invoice"),
            QStringLiteral("Item Receipt"),
            QStringLiteral("Item Receipt w/Bill"),
            QStringLiteral("Journal Entry")};
}

inline QStringList someAccounts()
{
    // The colon joins a parent account and its subaccount in one name.
    return {QStringLiteral("Checking"), QStringLiteral("Suspense"), QStringLiteral("Sales"),
            QStringLiteral("Utilities:Gas")};
}

} // namespace hvn::settings::testing
