#pragma once
// What every list-record writer works with: the object library, the prompter its boxes go
// through, the options it reads in place, the facts of the open company and the run state of
// the import. Writers keep nothing between calls but the pass's memo of names already done.
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "session/CompanyFacts.h"
#include "lists/RowValues.h"
#include "settings/Options.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <optional>
#include <variant>
#include <functional>
#include <memory>

namespace hvn::lists {

// Run state of one import that the list-record writers read. The writer frame owns it, clears
// it at the start of every import and hands the same instance to every writer of the run.
struct ImportRun {
    // The user answered Yes to "Ignore future error messages for this import?". Mutes only the
    // boxes of WriteCustomer, WriteVendor, WriteItem, WriteItemAcct and the kind-conflict box of
    // WriteSalesTaxItem; every other box of these writers shows whatever it holds.
    bool IgnoreErrors = false;
    // The validate pass: the writers make what is missing but change no record on file, so a
    // row's details reach its party when that row is imported, in row order.
    bool Validating = false;
};

// What one pass has already found active or saved, so that a name the rows cite again is not
// looked up or saved again unless a row changes it. Forgotten whenever another program
// changed the company file or a write was taken back, so it never stands for a stale record.
class PassMemo {
public:
    // The name (of that kind: a list, or a writer whose checks differ) is on file as the
    // writer wants it, as this pass found or left it.
    [[nodiscard]] bool known(objlib::AppObject& app, QStringView kind, const QString& name);
    // The full name the writer noted with it; nothing when the name is not known.
    [[nodiscard]] std::optional<QString> fullName(objlib::AppObject& app, QStringView kind, const QString& name);
    void note(objlib::AppObject& app, QStringView kind, const QString& name, const QString& fullName = {});
    // The details a party (customer or vendor) was saved with, which a row must repeat exactly
    // to be passed over.
    using Details = std::variant<CustomerValues, VendorValues>;
    // The full name this pass's last save of the party returned when it was given the same
    // details; nothing when the details differ or the party was not saved yet.
    [[nodiscard]] std::optional<QString> saved(objlib::AppObject& app, QStringView kind, const QString& name,
                                               const CustomerValues& details, bool updateOnly);
    [[nodiscard]] std::optional<QString> saved(objlib::AppObject& app, QStringView kind, const QString& name,
                                               const VendorValues& details, bool updateOnly);
    void noteSaved(objlib::AppObject& app, QStringView kind, const QString& name, Details details, bool updateOnly,
                   const QString& fullName);
    // A customer found on file and active, left as it was for a row that gives nothing to fill
    // but perhaps its currency: a row that gives the same is answered the same.
    void noteAsIs(objlib::AppObject& app, QStringView kind, const QString& name, const QString& currency, bool updateOnly,
                  const QString& fullName);

private:
    struct SavedParty {
        // Shared, so the table moves a pointer as it grows; none for a customer left as it was.
        std::shared_ptr<const Details> details;
        QString currency; // of the row that left it as it was
        bool updateOnly = false;
        QString fullName;
    };
    template <class Values>
    [[nodiscard]] std::optional<QString> savedWith(objlib::AppObject& app, QStringView kind, const QString& name,
                                                   const Values& details, bool updateOnly);
    [[nodiscard]] bool fresh(objlib::AppObject& app);
    // The key of a kind and name; a writer asks for the same one twice in a row (whether it is
    // known, then noting it), which is then made once.
    [[nodiscard]] const QString& key(QStringView kind, const QString& name);

    quint64 m_epoch = 0;
    QHash<QString, QString> m_known;    // kind and folded name: the full name
    QHash<QString, SavedParty> m_saved; // kind and folded name
    QString m_lastKind, m_lastName, m_lastKey;
};

struct ListContext {
    objlib::AppObject& app;
    core::Prompter& prompter;
    settings::Options& options;
    ImportRun& run;
    // The facts of the open company that decide which members the writers use: the same the
    // transaction writers read.
    session::CompanyFacts company;
    PassMemo memo{};

    // Name of the company currency whose code equals the trimmed value, in any letter case;
    // empty when none.
    [[nodiscard]] QString currencyName(const QString& code) const;
};

// A party on file takes the row's details: not with "Do not update ..." ticked, nor while
// validating.
[[nodiscard]] inline bool fillsExisting(const ListContext& cx)
{
    return !cx.options.chkListUpdate.checked && !cx.run.Validating;
}

} // namespace hvn::lists
