/*
 * Asks the name lists one after another for a name and answers with the kind of the first list
 * that holds it. The three checks share firstKind and differ in the kinds they pass, the procedure
 * name shown in a report, and whether they return the kind or just whether there was one.
 */
#include "lists/NameKinds.h"
#include "lists/ListReports.h"
#include <initializer_list>

namespace hvn::lists {

namespace {

enum Step { FindStep = 2 };

// The first list holding the name, by its kind; empty when none does or after a report.
QString firstKind(ListContext& cx, const QString& name, std::initializer_list<const char16_t*> kinds,
                  const char16_t* procedure)
{
    // The order decides the answer: a name held as both customer and vendor gives "Vendor" where
    // that kind is passed first.
    for (const char16_t* kind : kinds) {
        objlib::ListManager& m = *cx.app.listManager(QStringView(kind));
        m.Clear();
        if (m.Find(name))
            return QString::fromUtf16(kind);
        // A failed lookup ends the search without asking the remaining lists. Callers get the same
        // empty answer as for an unknown name; only the box tells the two apart.
        if (m.lastError().isSet()) {
            showStandard(cx, QStringLiteral("Error in modMain: Function ") + QString::fromUtf16(procedure),
                         failureAt(FindStep, m), name);
            return {};
        }
    }
    return {};
}

} // namespace

bool CheckEntity(ListContext& cx, const QString& name)
{
    return !firstKind(cx, name, {u"Vendor", u"Customer", u"OtherName", u"Employee"}, u"CheckEntity").isEmpty();
}

bool CheckEntityNoCustomer(ListContext& cx, const QString& name)
{
    return !firstKind(cx, name, {u"Vendor", u"OtherName", u"Employee"}, u"CheckEntityNoCustomer").isEmpty();
}

QString CheckEntityRetType(ListContext& cx, const QString& name)
{
    return firstKind(cx, name, {u"Vendor", u"Customer", u"OtherName", u"Employee"}, u"CheckEntityRetType");
}

} // namespace hvn::lists
