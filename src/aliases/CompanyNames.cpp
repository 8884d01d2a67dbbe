/*
 * Reads the company's accounts and four kinds of names through the object library and builds the
 * two lists an alias can choose from. LoadAliasLists walks the table of sources, and readList
 * fetches each one, either by name ranges or in one query, passing its records to a callback.
 * Accounts go straight into the result, while payees are first gathered by kind, because they are
 * offered in another order than they are read. The caller's lists are replaced only after every
 * source has been read.
 */
#include "aliases/CompanyNames.h"
#include "core/Prompter.h"
#include "objlib/AppObject.h"
#include "session/NameRanges.h"

#include <algorithm>
#include <functional>

namespace hvn::aliases {

namespace {

const QString kSuffix = QStringLiteral(" for alias management...");
const QString kTitle = QStringLiteral("Error in frmVizad: Function LoadAliasLists");
// The library's code of the account-type enumeration.
constexpr int kAccountTypeEnum = 7;

// One company list: where it comes from, how its status reads, what goes into the table.
struct NameSource {
    // Picks the manager from the AppObject at the time of the call, so the table can be built
    // before any AppObject exists.
    objlib::ListManager& (*manager)(objlib::AppObject&);
    QString status; // "Loading Accounts" ...
    QString kind;   // the payee kind; empty for accounts
    int step;       // for the error report's "Line: n"
};

const NameSource kSources[] = {
    {[](objlib::AppObject& a) -> objlib::ListManager& { return a.Accounts(); }, QStringLiteral("Loading Accounts"), {}, 4},
    {[](objlib::AppObject& a) -> objlib::ListManager& { return a.Customers(); }, QStringLiteral("Loading Customers"),
     QStringLiteral("Customer"), 5},
    {[](objlib::AppObject& a) -> objlib::ListManager& { return a.Vendors(); }, QStringLiteral("Loading Vendors"),
     QStringLiteral("Vendor"), 6},
    {[](objlib::AppObject& a) -> objlib::ListManager& { return a.OtherNames(); }, QStringLiteral("Loading Other Names"),
     QStringLiteral("OtherName"), 7},
    {[](objlib::AppObject& a) -> objlib::ListManager& { return a.Employees(); }, QStringLiteral("Loading Employee Names"),
     QStringLiteral("Employee"), 8},
};

// The order payees are offered in, which differs from the order the lists are read in.
const QString kPayeeOrder[] = {QStringLiteral("Customer"), QStringLiteral("Employee"), QStringLiteral("OtherName"),
                               QStringLiteral("Vendor")};

bool readList(const session::SessionContext& cx, const NameSource& src, bool smallQuery,
              const std::function<void(const objlib::Record&)>& visit)
{
    objlib::ListManager& m = src.manager(cx.app);
    bool ok = true;
    if (smallQuery) {
        // The first callback puts the label of the range into the status line; visit receives the
        // records, as in the other branch.
        ok = session::queryByRanges(
            m, 0,
            [&](const session::NameRange& r) {
            cx.setStatus(src.status + QLatin1Char(' ') + r.label + kSuffix);
            cx.refresh();
            },
            visit);
    } else {
        cx.setStatus(src.status + kSuffix);
        cx.refresh();
        m.Clear();
        ok = m.QueryAll(0, {});
        // Items count from 1, so the last index is Count() itself. After a failed query the loop
        // does not run at all.
        for (int i = 1; ok && i <= m.Count(); ++i)
            visit(*m.Item(i));
    }
    // Both ways of reading end here, so a failure is reported once, with the step number of its
    // source.
    if (!ok)
        cx.reportManagerError(kTitle, src.step, m);
    return ok;
}

} // namespace

bool LoadAliasLists(const session::SessionContext& cx, bool smallQuery, CompanyNames& names)
{
    cx.setStatus(QStringLiteral("Loading Chart of Accounts for Cross Reference..."));
    cx.app.Accounts().Clear();
    cx.app.Accounts().setOptionFlag(true);

    // Collected apart from names, so a failure halfway leaves the caller with its previous lists,
    // not a partial one.
    CompanyNames fresh;
    std::vector<std::pair<QString, QString>> payees[std::size(kPayeeOrder)];
    for (const NameSource& src : kSources) {
        // The position of the kind in kPayeeOrder: vendors are read third but go to slot 3, the
        // last. Accounts have an empty kind, which isn't found and gives 4, one past the end; the
        // callback must therefore test for the empty kind before it uses slot.
        const auto slot = std::find(std::begin(kPayeeOrder), std::end(kPayeeOrder), src.kind) - std::begin(kPayeeOrder);
        const bool ok = readList(cx, src, smallQuery, [&](const objlib::Record& r) {
            if (src.kind.isEmpty())
                fresh.AliasAccounts.push_back(
                    {r.FullName(), cx.app.EnumToText(r.integer(u"AccountType"), kAccountTypeEnum)});
            else
                payees[slot].emplace_back(r.FullName(), src.kind);
        });
        // readList has already reported the error; what remains is to reset the status line, as on
        // success.
        if (!ok) {
            cx.setStatus(QStringLiteral("Idle"));
            return false;
        }
    }
    cx.setStatus(QStringLiteral("Loading Names into Alias List (all names)") + kSuffix);
    cx.refresh();
    // The slots are walked in kPayeeOrder, and within a slot names keep the order they were read
    // in. No sorting or removal of duplicates takes place, so a name that is both customer and
    // vendor appears twice, once with each kind.
    for (const auto& kind : payees)
        for (const auto& [name, k] : kind)
            fresh.AliasPayees.push_back({name, k});
    cx.setStatus(QStringLiteral("Loading Accounts into Alias List (all accounts)") + kSuffix);
    cx.refresh();
    names = std::move(fresh);
    cx.setStatus(QStringLiteral("Idle"));
    return true;
}

} // namespace hvn::aliases
