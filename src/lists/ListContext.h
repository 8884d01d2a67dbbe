#pragma once
// What every list-record writer works with: the object library, the prompter its boxes go
// through, the options it reads in place, the facts of the open company and the run state of
// the import. Writers keep nothing between calls; every call asks the company file again.
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include <QString>
#include <functional>

namespace hvn::lists {

// Run state of one import that the list-record writers read. The writer frame owns it, clears
// it at the start of every import and hands the same instance to every writer of the run.
struct ImportRun {
    // The user answered Yes to "Ignore future error messages for this import?". Mutes only the
    // boxes of WriteCustomer, WriteVendor, WriteItem, WriteItemAcct and the kind-conflict box of
    // WriteSalesTaxItem; every other box of these writers shows whatever it holds.
    bool IgnoreErrors = false;
};

// Facts of the open company that decide which members the writers use.
struct CompanyInfo {
    double versionNumber = 0; // library version number: 3.0 re-activates, 11.0 notes, UK tax country
    QString versionText;      // library version text; "CA", "UK" or "AU" in front for those editions
    QString country;          // edition: "US", "CA", "UK" or "AU"
    bool multiCurrency = false;
    bool nonUSMultiCurrency = false;
    bool sdkAtLeast6 = false;
    // Name of the company currency whose code equals the trimmed value; empty when none.
    std::function<QString(const QString& code)> currencyByCode;

    // The version text begins with "CA", "UK" or "AU".
    [[nodiscard]] bool nonUSEdition() const;
    [[nodiscard]] QString currencyName(const QString& code) const;
    // The facts as the open session gives them, currencies looked up in the company's list.
    [[nodiscard]] static CompanyInfo fromSession(objlib::AppObject& app);
};

struct ListContext {
    objlib::AppObject& app;
    core::Prompter& prompter;
    settings::Options& options;
    ImportRun& run;
    CompanyInfo company;
};

} // namespace hvn::lists
