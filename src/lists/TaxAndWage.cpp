/*
 * Makes sure that a sales-tax item or a payroll wage item exists before a row uses it. Both
 * writers look first, add and save when nothing was found, and return true only when a usable item
 * is there. They look in different ways: the tax item by Find, whose hit must also be of the right
 * kind, and the wage item by a scan of the names from a QueryAll.
 */
#include "lists/TaxAndWage.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/ListReports.h"
#include "objlib/records/NameKey.h"

namespace hvn::lists {

using objlib::RecordPtr;

namespace {

enum Step { QueryStep = 1, FindStep = 2, ConflictStep = 3, AddStep = 4, SaveStep = 5 };

const QString TaxItemTitle = QStringLiteral("Error in modMain: Function WriteSalesTaxItem");
const QString WageTitle = QStringLiteral("Error in frmVizad: Function WritePayrollItemWage");

void showConflict(ListContext& cx, const QString& name, qint64 kind)
{
    const QString q = QStringLiteral("\"");
    // ConflictStep is no library call, just the number shown here: the text begins "Line: 3 Trying
    // to add".
    const QString text = QStringLiteral("Line: %1 ").arg(ConflictStep)
                       + QStringLiteral("Trying to add sales tax item for item ") + q + name + q
                       + QStringLiteral(" and this item already exists as item type ") + cx.app.EnumToText(kind, 6)
                       + QStringLiteral("\rWhen specifying a Sales Tax Item for a transaction it must not exist as any "
                                        "other item type than Sales Tax Item or Sales Tax Group.");
    (void)cx.prompter.ask(
        core::Message{text, TaxItemTitle, core::Icon::None, core::Buttons::Ok, core::Answer::Ok, core::Answer::Ok});
}

// Reads what the manager holds at the moment, so it must run after a successful QueryAll and
// before the next Clear.
bool hasWageItem(objlib::PayrollWageItemManager& m, const QString& name)
{
    const QString wanted = core::trim(name);
    for (int i = 1; i <= m.Count(); ++i)
        if (objlib::sameNameKey(core::trim(m.Item(i)->text(u"Name")), wanted))
            return true;
    return false;
}

} // namespace

bool WriteSalesTaxItem(ListContext& cx, const QString& name)
{
    objlib::ItemManager& m = cx.app.Items();
    m.Clear();
    Failure f;
    if (RecordPtr found = m.Find(name)) {
        const qint64 kind = found->ItemType();
        // A group is as good as a single tax item here; an item of another kind blocks the name,
        // since adding a second one is not tried.
        if (kind == objlib::SalesTaxItem || kind == objlib::SalesTaxGroupItem)
            return true;
        // Ignoring errors mutes only this conflict box. The answer stays false, and failures of
        // Find and Save are still shown.
        if (!cx.run.IgnoreErrors)
            showConflict(cx, name, kind);
        return false;
    }
    if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else {
        m.Clear();
        RecordPtr rec = m.AddSalesTax(name, {}, 0, {}, true);
        if (m.Save(rec))
            return true;
        f = failureAt(SaveStep, m);
    }
    showStandard(cx, TaxItemTitle, f, name);
    return false;
}

qint64 wageTypeCode(const QString& wageType)
{
    // "SalaryVacaction" is the spelling earlier maps carry; both spellings mean the same code.
    static const std::pair<const char16_t*, qint64> Codes[] = {
        {u"HourlyRegular", 1}, {u"HourlySick", 2},     {u"HourlyVacation", 3},  {u"SalaryRegular", 4},
        {u"SalarySick", 5},    {u"SalaryVacation", 6}, {u"SalaryVacaction", 6}, {u"Bonus", 7},
        {u"Commission", 8},    {u"HourlyOverTime", 9}};
    // The comparison respects letter case and spaces: "Bonus" gives 7, but "bonus" falls through
    // to 1, the same code as "HourlyRegular". An empty text also gives 1.
    for (const auto& [text, code] : Codes)
        if (wageType == QStringView(text))
            return code;
    return 1;
}

// Queries the wage items, and if none has the name, makes the expense account and then the item.
// The expense account is changed only on that second path; when the item exists, an empty one
// stays empty.
bool WritePayrollItemWage(ListContext& cx, const QString& name, QString& expenseAccount, const QString& wageType)
{
    objlib::PayrollWageItemManager& m = cx.app.PayrollWageItems();
    Failure f;
    RecordPtr rec;
    if (!m.QueryAll(0, {})) {
        f = failureAt(QueryStep, m);
    } else if (hasWageItem(m, name)) {
        return true;
    } else {
        const qint64 code = wageTypeCode(wageType);
        if (expenseAccount.isEmpty())
            expenseAccount = QStringLiteral("Payroll Expenses");
        // The account comes before the item because the new item refers to it by name.
        WriteExpenseAccount(cx, expenseAccount);
        m.Clear();
        rec = m.Add(name, expenseAccount, code);
        if (m.Save(rec))
            return true;
        f = failureAt(SaveStep, m);
    }
    // After a failed query rec is still null, so that case ends in the standard report; the
    // library's own errors exist only for a record that was added and refused.
    if (cx.app.Company().PayrollWageItems().Errors().Count() > 0 && rec && !rec->Errors().isEmpty()) {
        for (const objlib::Error& e : rec->Errors())
            showLibraryError(cx, WageTitle, f.line, e, {}, std::nullopt, core::Icon::Critical);
    } else {
        showStandard(cx, WageTitle, f);
    }
    return false;
}

} // namespace hvn::lists
