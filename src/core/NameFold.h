#pragma once
// The one rule for a name: a list record's, a party's, a currency's, a transaction's reference.
// The company file finds a name by its folded letter case (foldKey), SQL by hvn_fold, the same
// fold; whatever else compares two names, a payment matching its invoice or bill, a currency
// typed in a cell, compares them by this rule, so that the two never part ("STRASSE" is not
// "Straße" to either, "ı" not "I"). Blanks are the caller's: the fold keeps them.
#include <QString>
#include <QStringView>

namespace hvn::core {

// The folded key of a name: Unicode case folding, so a lookup ignores letter case in any script.
// The key a lookup searches for, as a string of the caller's own (the name itself when it has
// nothing to fold): a later fold leaves it as it is.
[[nodiscard]] QString foldKey(const QString& fullName);
// foldKey(fullName) put at the end of out, without a string of its own.
void appendFoldKey(QString& out, const QString& fullName);
// foldKey(fullName) written over out, in the memory out has when no one else holds it: a
// lookup's key made again for each name asked for.
void foldKeyInto(QString& out, const QString& fullName);

// foldKey(a) == foldKey(b), without making either text while both are ASCII.
[[nodiscard]] bool sameNameKey(QStringView a, QStringView b);

// No letter of the name has a case ("1001", "#12-7"): a lookup by its exact text finds every
// spelling the fold joins, and no lookup in any case need follow.
[[nodiscard]] bool caseless(const QString& name);

} // namespace hvn::core
