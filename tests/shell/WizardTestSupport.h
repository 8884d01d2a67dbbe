#pragma once
// A wizard over a temporary company file opened by the QB_COMPANY_PATH switch, a store in
// its own INI file, fields.hvn from the data folder and scripted answers. The mapped grid is a
// small stand-in merge (fg3 gets one row per fg1 row, the mapped columns copied), so the pages
// after the mapping can be walked before the mapped-data subsystem is wired.
#include "core/Prompter.h"
#include "mapping/FieldList.h"
#include "objlib/AppObject.h"
#include "app/Folders.h"
#include "app/Program.h"
#include "shell/Wizard.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace hvn::shell::testing {


struct WizardWorld {
    QTemporaryDir dir;
    core::ScriptedPrompter prompter;
    Program program;
    std::unique_ptr<settings::SettingsStore> store;
    std::unique_ptr<objlib::AppObject> app;
    std::unique_ptr<Wizard> wizard;
    QStringList statuses;
    int endedWith = -1;
    bool unloaded = false;
    int splash = 10;

    explicit WizardWorld(const QStringList& extraArgs = {}, const objlib::CompanyFileFacts& facts = {},
                         bool withCompany = true)
    {
        const QString company = dir.filePath(QStringLiteral("company.db"));
        if (withCompany) {
            QString error;
            EXPECT_TRUE(objlib::CompanyFile::create(company, facts, &error)) << error.toStdString();
        }
        QStringList args{QStringLiteral("/QB_COMPANY_PATH=") + company};
        args += extraArgs;
        program.switches = app::Switches::parse(args);
        program.edition = chooseEdition(QStringLiteral("hvn"), program.switches);
        program.programFolder = QStringLiteral(HVN_SOURCE_DIR "/data");
        program.prompter = &prompter;
        computeFolders(program);
        CheckUserFolders(program);
        store = std::make_unique<settings::SettingsStore>(dir.filePath(QStringLiteral("QWD_HVN5.ini")));
        app = std::make_unique<objlib::AppObject>();
        WizardServices services;
        wizard = std::make_unique<Wizard>(program, *store, *app, services);
        WizardUi ui;
        ui.status = [this](const QString& s) { statuses.append(s); };
        ui.splash = [this](int by) { splash += by; };
        ui.endNow = [this](int code) { endedWith = code; };
        ui.unload = [this] { unloaded = true; };
        wizard->setUi(ui);
    }

    [[nodiscard]] QString path(const QString& name) const { return dir.filePath(name); }
    [[nodiscard]] QString fixture(const QString& name) const
    {
        return QStringLiteral(HVN_SOURCE_DIR "/tests/shell/fixtures/") + name;
    }
    // A map file for invoices binding the fixture's columns.
    [[nodiscard]] QString invoiceMap() const
    {
        const QString file = dir.filePath(QStringLiteral("invoice map.dat"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write("[HVN 4.0 Map]\r\nRefNumber,Invoice No,\r\nCustomer,Customer,\r\nItem,Item,\r\nQuantity,Qty,\r\n");
        return file;
    }
    settings::Options& options() { return wizard->options(); }
    // Page 0 set for a comma-separated file whose first row names its columns, the import type
    // chosen and its map (saved under `mapName`) the type's last map; false when the type is not
    // offered.
    [[nodiscard]] bool readyCsv(const QString& file, const QString& type, const QByteArray& mapText,
                                const QString& mapName = QStringLiteral("walk map.dat"))
    {
        const QString map = dir.filePath(mapName);
        QFile f(map);
        if (f.open(QIODevice::WriteOnly))
            f.write(mapText);
        f.close();
        store->write(QStringLiteral("MapFiles"), type, map);
        settings::Options& o = options();
        o.txtFileName = file;
        o.setChecked(&settings::Options::chkHasFieldNames, true);
        o.select(&settings::Options::cboDelimiter, 1);
        return o.selectText(&settings::Options::cboTxnType, type);
    }
    // readyCsv, then Next up to the item settings page (the last). The prompter is emptied first.
    [[nodiscard]] int walkCsvToLastPage(const QString& file, const QString& type, const QByteArray& mapText)
    {
        if (!readyCsv(file, type, mapText))
            return -1;
        prompter.reset();
        for (int i = 0; i < 4 && wizard->currentStep() < 5; ++i)
            wizard->cmdNav_Click(NavButton::Next);
        return wizard->currentStep();
    }
    // On the item settings page: new items are service items booked to Sales, both passes run
    // and the log is kept; `more` sets what else the case needs, then Finish.
    void finishAsServiceItems(const std::function<void(settings::Options&)>& more = {})
    {
        settings::Options& o = options();
        (void)o.selectText(&settings::Options::cboQBAccount, QStringLiteral("Sales"));
        (void)o.selectText(&settings::Options::cboQBItemType, QStringLiteral("Service"));
        o.setChecked(&settings::Options::chkValidate, true);
        o.setChecked(&settings::Options::chkExceptionFile, true);
        if (more)
            more(o);
        prompter.reset();
        wizard->cmdNav_Click(NavButton::Finish);
    }
    // Answers with the scripted queue and returns every text asked since the last call.
    QStringList said()
    {
        QStringList t = prompter.texts();
        prompter.reset();
        return t;
    }
};

} // namespace hvn::shell::testing
