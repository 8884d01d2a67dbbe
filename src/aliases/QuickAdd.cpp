/*
 * Creates one list record in the company file from a typed name and a chosen option. One table row
 * per option holds both captions, the payee writer and the account type, so the caption a user
 * picks and the record written stay tied by index. quickAdd trims the name, picks the row and
 * calls a writer from lists; the writer's answer decides whether the name or an empty string goes
 * back.
 */
#include "aliases/QuickAdd.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/Customers.h"
#include "lists/Employees.h"
#include "lists/ListReports.h"
#include "lists/Vendors.h"
#include "objlib/ListManagers.h"

#include <algorithm>
#include <array>

namespace hvn::aliases {

namespace {

struct Kind {
    QString payeeCaption;
    QString accountCaption;
    QString (*writePayee)(lists::ListContext&, const QString&);
    int accountType;
};

// A row's index is the option number quickAdd receives, so moving a row moves its captions and its
// writer together.
const std::array<Kind, 4> kKinds = {{
    {QStringLiteral("&Vendor"), QStringLiteral("Expense"),
     [](lists::ListContext& cx, const QString& n) { return lists::WriteVendor(cx, n, {}); }, objlib::Expense},
    {QStringLiteral("&Customer"), QStringLiteral("Income"),
     [](lists::ListContext& cx, const QString& n) { return lists::WriteCustomerName(cx, n); }, objlib::Income},
    {QStringLiteral("&Employee"), QStringLiteral("Asset"),
     [](lists::ListContext& cx, const QString& n) { return lists::WriteEmployee(cx, n); }, objlib::OtherCurrentAsset},
    {QStringLiteral("&Other"), QStringLiteral("Liability"),
     [](lists::ListContext& cx, const QString& n) { return lists::WriteOtherName(cx, n, {}); },
     objlib::OtherCurrentLiability},
}};

} // namespace

QStringList quickAddCaptions(QuickAddMode mode)
{
    QStringList out;
    for (const Kind& k : kKinds)
        out << (mode == QuickAddMode::Account ? k.accountCaption : k.payeeCaption);
    return out;
}

QuickAddResult quickAdd(lists::ListContext& cx, QuickAddMode mode, int option, const QString& typed)
{
    const QString name = core::trim(typed);
    if (name.isEmpty()) {
        cx.prompter.tell(kEnterName, {}, core::Icon::Warning);
        return {true, {}};
    }
    // An option out of range takes the nearest row: -1 gives row 0 and 7 gives row 3.
    const Kind& kind = kKinds.at(std::size_t(std::clamp(option, 0, int(kKinds.size()) - 1)));
    if (mode == QuickAddMode::Account)
        return {false, lists::WriteAccount(cx, kind.accountType, name) ? name : QString()};
    const QString answer = kind.writePayee(cx, name);
    // This test must precede the one for an empty answer, where any text counts as success.
    if (answer == lists::NameClashText) {
        // Another kind of name holds it: nothing was created, so the name is no payee to pick.
        cx.prompter.tell(name + QStringLiteral(": ") + lists::NameClashText, {}, core::Icon::Critical);
        return {false, {}};
    }
    return {false, answer.isEmpty() ? QString() : name};
}

} // namespace hvn::aliases
