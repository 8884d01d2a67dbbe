#pragma once
// Find-or-create writers of items: the kind, accounts and tax code of a new item come from the
// item-settings page (read at every call) or from the caller; an existing item of a common kind
// is made active again.
#include "lists/ListContext.h"

namespace hvn::lists {

// Full name with ":" levels. purchase: the value is a cost (purchase side of an inventory part).
void WriteItem(ListContext& cx, const QString& fullName, double value, const QString& description, bool purchase);
// True when this pass already found or made that item: WriteItem would then do nothing, so a
// caller may skip reading what only a new item needs.
[[nodiscard]] bool ItemKnown(ListContext& cx, const QString& fullName);
// The caller names the account of a new item (made sure of as an income account first); an
// existing item is left as it is, inactive or not. The name is cut at its first ":" only.
void WriteItemAcct(ListContext& cx, const QString& fullName, double value, const QString& description,
                   const QString& account);
// A service item whatever the page's kind.
void WriteItemService(ListContext& cx, const QString& fullName);
// Kind 1 service, 2 inventory part, 3 non-inventory part, 4 other charge, 7 discount; the name is
// taken whole.
void WriteItem2(ListContext& cx, int kind, const QString& name, const QString& account, double value,
                const QString& description, const QString& incomeAccount, const QString& cogsAccount,
                const QString& assetAccount);
// Makes an inactive service, inventory, non-inventory, other-charge or assembly item active.
[[nodiscard]] bool ItemSetActive(ListContext& cx, const QString& fullName, qint64 kind);
// True when an item of that full name exists, active or not.
[[nodiscard]] bool CheckItem(ListContext& cx, const QString& fullName);

} // namespace hvn::lists
