#pragma once
// The list kinds of the company file.
#include "objlib/records/ShapeDef.h"

namespace hvn::objlib {

struct ListKindDef {
    QString kind;        // "Customer": also the name references use
    QString display;     // "Customer": the list's name in messages
    QString manager;     // "Customers"
    QString nameSpace;   // lists sharing one name space clash with each other
    bool levels = false; // full names hold ":" levels whose parents must exist
    ShapeDef shape;      // the common list members come first
    std::vector<SubDef> subs;
    std::vector<LineListDef> lines;
};

[[nodiscard]] const std::vector<ListKindDef>& listKinds();
[[nodiscard]] const ListKindDef* listKind(QStringView kind);
// Display name of a cited list ("Sales Tax Code"); "Name" for the shared name space.
[[nodiscard]] QString listDisplay(const QString& ref);
// The address shape, which transactions share with the lists.
[[nodiscard]] const ShapeDef& addressShape();

// The four lists of people and companies share one name space.
inline const QString NameSpaceNames = QStringLiteral("Name");
inline const QString UnitRef = QStringLiteral("Unit");

} // namespace hvn::objlib
