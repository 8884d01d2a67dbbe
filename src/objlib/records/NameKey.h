#pragma once
// One rule for a party's name. The company file finds a name by its folded letter case
// (foldKey); whatever else compares two names of parties, a payment matching its invoice or
// bill, compares them by that rule, so that the two never part ("STRASSE" is not "Straße" to
// either, "ı" not "I").
#include <QString>
#include <QStringView>

namespace hvn::objlib {

// The folded key of a name: Unicode case folding, so Find ignores letter case in any script.
[[nodiscard]] QString foldKey(const QString& fullName);
// foldKey(fullName) put at the end of out, without a string of its own.
void appendFoldKey(QString& out, const QString& fullName);
// foldKey(fullName) written over out, in the memory out has when no one else holds it: a
// lookup's key made again for each name asked for.
void foldKeyInto(QString& out, const QString& fullName);

// foldKey(a) == foldKey(b), without making either text while both are ASCII.
[[nodiscard]] bool sameNameKey(QStringView a, QStringView b);

} // namespace hvn::objlib
