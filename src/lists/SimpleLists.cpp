/*
 * Finds or creates the small list entries that import rows refer to. Most writers go through
 * writeSimple, steered by a SimpleListDef row; classes, terms and price levels have their own
 * paths because of their levels, their two kinds and their lookup without adding. Except for price
 * levels, a writer first asks the memo and returns at once for a known name, and notes the name
 * only after it was found or saved. A name that failed is therefore tried, and reported, again
 * when the next row cites it.
 */
#include "lists/SimpleLists.h"

#include <QRegularExpression>
#include "lists/Levels.h"
#include "lists/ListReports.h"
#include "objlib/records/NameKey.h"

namespace hvn::lists {

using objlib::ListManager;
using objlib::RecordPtr;

namespace {

// Step numbers the reports show.
enum Step { ClearStep = 1, FindStep = 2, AddStep = 3, SaveStep = 4 };

RecordPtr addNamed(ListManager& m, const QString& name)
{
    return m.Add(name, true, {});
}

RecordPtr addTaxCode(ListManager& m, const QString& code)
{
    // The cast holds only for the manager of the "SalesTaxCode" kind, so this function belongs in
    // that table row alone. It is needed because a tax code's Add takes other arguments than the
    // name, active flag and parent form used by addNamed.
    return static_cast<objlib::SalesTaxCodeManager&>(m).Add(code, {}, 0, true);
}

// One row for writeSimple: what to look up, how to report it and how to add it.
struct SimpleListDef {
    const char16_t* procedure;
    // Serves both as the key for listManager and as the memo's kind, so the two can't drift apart.
    const char16_t* kind;
    bool clearFirst;
    // When false, the report ends after the error number, without the name below it.
    bool nameInReport;
    // Builds the new record without saving it; writeSimple does the Save.
    RecordPtr (*add)(ListManager&, const QString&);
};

// The members of the family differ only by these columns.
const SimpleListDef PaymentMethod{u"WritePaymentMethod", u"PaymentMethod", false, true, addNamed};
const SimpleListDef ShipMethod{u"WriteShipMethod", u"ShipMethod", true, true, addNamed};
const SimpleListDef CustomerMsg{u"WriteCustomerMessages", u"CustomerMsg", true, true, addNamed};
const SimpleListDef SalesTaxCode{u"WriteSalesTaxCode", u"SalesTaxCode", true, true, addTaxCode};
const SimpleListDef CustomerType{u"WriteCustomerType", u"CustomerType", true, true, addNamed};
const SimpleListDef VendorType{u"WriteVendorType", u"VendorType", true, true, addNamed};
const SimpleListDef JobType{u"WriteCustomerJobType", u"JobType", true, false, addNamed};
const SimpleListDef InventorySite{u"WriteInventorySite", u"InventorySite", true, false, addNamed};

QString title(const char16_t* procedure, const char16_t* form = u"Function")
{
    return QStringLiteral("Error in modMain: %1 %2").arg(QString::fromUtf16(form), QString::fromUtf16(procedure));
}

// Finds the name or adds it, and reports at most one failure. The Failure stays unset on both good
// paths, found and saved, and that alone decides between the report and the memo entry.
void writeSimple(ListContext& cx, const SimpleListDef& def, const QString& name)
{
    if (cx.memo.known(cx.app, def.kind, name))
        return;
    ListManager& m = *cx.app.listManager(QStringView(def.kind));
    Failure f;
    if (def.clearFirst)
        m.Clear();
    if (!m.Find(name)) {
        // Find gives null both for a missing name and for a failed lookup; only lastError tells
        // them apart. Adding after a failed lookup could create a name that already exists.
        if (m.lastError().isSet()) {
            f = failureAt(FindStep, m);
        } else {
            RecordPtr rec = def.add(m, name);
            if (!m.Save(rec))
                f = failureAt(SaveStep, m);
        }
    }
    if (f.isSet())
        showStandard(cx, title(def.procedure), f, def.nameInReport ? std::optional<QString>(name) : std::nullopt);
    else
        cx.memo.note(cx.app, def.kind, name);
}

// True when a name of the query result equals the name, letter case aside.
bool termsHold(objlib::TermsManager& m, qint64 kind, const QString& name, Failure* f)
{
    m.Clear();
    // False is returned for a failed query as well as for no match, so the caller has to look at f
    // before it takes the terms as missing.
    if (!m.QueryAll(kind, {})) {
        *f = failureAt(FindStep, m);
        return false;
    }
    // The manager's items count from 1, so the last index is Count() itself.
    for (int i = 1; i <= m.Count(); ++i)
        if (objlib::sameNameKey(m.Item(i)->text(u"Name"), name))
            return true;
    return false;
}

// What a terms name says of itself: "Net 30" is due in 30 days, "2% 10 Net 30" also gives 2
// percent off within 10 days. Other names carry no days.
struct TermsDays {
    qint64 due = 0;
    qint64 discountDays = 0;
    double discountPct = 0;
};

TermsDays termsDays(const QString& name)
{
    TermsDays d;
    // Takes one to three digits after the word "net" in any letter case, with or without a space:
    // "Net30" gives 30, while "Net 1000" doesn't match and leaves due at 0.
    static const QRegularExpression net(QStringLiteral("\\bnet\\s*(\\d{1,3})\\b"),
                                        QRegularExpression::CaseInsensitiveOption);
    // The days must follow the percent sign: "1.5% 10 Net 30" gives 1.5 percent and 10 days, while
    // "2% Net 30" matches only the net part and carries no discount.
    static const QRegularExpression discount(QStringLiteral("(\\d{1,2}(?:\\.\\d+)?)\\s*%\\s*(\\d{1,3})\\b"));
    if (const QRegularExpressionMatch m = net.match(name); m.hasMatch())
        d.due = m.captured(1).toLongLong();
    if (const QRegularExpressionMatch m = discount.match(name); m.hasMatch()) {
        d.discountPct = m.captured(1).toDouble();
        d.discountDays = m.captured(2).toLongLong();
    }
    return d;
}

} // namespace

void WritePaymentMethod(ListContext& cx, const QString& name)
{
    writeSimple(cx, PaymentMethod, name);
}
void WriteShipMethod(ListContext& cx, const QString& name)
{
    writeSimple(cx, ShipMethod, name);
}
void WriteSalesTaxCode(ListContext& cx, const QString& code)
{
    writeSimple(cx, SalesTaxCode, code);
}
void WriteCustomerType(ListContext& cx, const QString& name)
{
    writeSimple(cx, CustomerType, name);
}
void WriteVendorType(ListContext& cx, const QString& name)
{
    writeSimple(cx, VendorType, name);
}
void WriteCustomerJobType(ListContext& cx, const QString& name)
{
    writeSimple(cx, JobType, name);
}
void WriteInventorySite(ListContext& cx, const QString& name)
{
    writeSimple(cx, InventorySite, name);
}

void WriteCustomerMessages(ListContext& cx, QString& name)
{
    // This must come before the lookup, so that memo, Find and Add all work with the text the
    // caller goes on to cite: "Note: paid" becomes "Note paid".
    name.remove(QLatin1Char(':'));
    writeSimple(cx, CustomerMsg, name);
}

// Looks up the whole name first and hands it to createLevels only when the lookup finds nothing
// and raises no error. The memo gets the full name, not the single levels.
void WriteClass(ListContext& cx, const QString& fullName)
{
    if (cx.memo.known(cx.app, u"Class", fullName))
        return;
    ListManager& m = cx.app.Classes();
    Failure f;
    m.Clear();
    if (m.Find(fullName)) {
        cx.memo.note(cx.app, u"Class", fullName);
        return;
    }
    if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else {
        // Adds one level beneath the given parent and saves it. On a refusal the failure goes into
        // out, from where it reaches f and the report at the end.
        const AddLevel add = [&cx](const QString& level, const QString& parent, bool, Failure* out) {
            RecordPtr rec = cx.app.Company().Classes().Add(level, true, parent);
            if (cx.app.Classes().Save(rec))
                return true;
            *out = failureAt(SaveStep, cx.app.Classes());
            return false;
        };
        if (createLevels(m, fullName, FindStep, add, &f))
            cx.memo.note(cx.app, u"Class", fullName);
    }
    if (f.isSet())
        showStandard(cx, title(u"WriteClass"), f, fullName);
}

void WriteTerms(ListContext& cx, const QString& name)
{
    if (cx.memo.known(cx.app, u"Terms", name))
        return;
    objlib::TermsManager& m = cx.app.Terms();
    Failure f;
    // The second kind is queried only when the first neither held the name nor failed; otherwise a
    // failure of the first query could be lost behind the second.
    if (termsHold(m, 1, name, &f) || (!f.isSet() && termsHold(m, 2, name, &f))) {
        cx.memo.note(cx.app, u"Terms", name);
        return;
    }
    if (!f.isSet()) {
        // New terms take their days from the name itself; a name such as "Due on receipt" is saved
        // with zeros.
        const TermsDays days = termsDays(name);
        RecordPtr rec = m.Add(name, true, days.due, days.discountDays, days.discountPct);
        if (m.Save(rec)) {
            cx.memo.note(cx.app, u"Terms", name);
            return;
        }
        f = failureAt(SaveStep, m);
        // The library's own errors, one box each, when it has them.
        if (cx.app.Company().Terms().Errors().Count() > 0 && !rec->Errors().isEmpty()) {
            for (const objlib::Error& e : rec->Errors())
                showLibraryError(cx, title(u"WriteTerms", u"Sub"), f.line, e, {}, name, core::Icon::Critical);
            // The boxes above replace the standard report, which would otherwise follow as one
            // more box.
            return;
        }
    }
    showStandard(cx, title(u"WriteTerms", u"Sub"), f, name);
}

bool WritePriceLevel(ListContext& cx, const QString& name)
{
    objlib::PriceLevelManager& m = cx.app.PriceLevels();
    if (m.Find(name))
        return true;
    // No error means that the price level just doesn't exist; this gives false without a box and
    // leaves the reaction to the caller.
    if (!m.lastError().isSet())
        return false;
    showStandard(cx, title(u"WritePriceLevel"), failureAt(FindStep, m));
    return false;
}

} // namespace hvn::lists
