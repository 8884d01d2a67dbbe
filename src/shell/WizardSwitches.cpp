/*
 * Carries the start-up switches into the options. A table names, for each switch, the condition
 * under which it counts and the option members it sets; applyInitSwitches() walks it in order. Two
 * effects do not fit the table and follow the loop: ITEMXREF also locks a box, and the three
 * column-group switches together decide one row count.
 */
#include "shell/WizardSwitches.h"
#include "core/Numbers.h"

#include <cmath>
#include <limits>

namespace hvn::shell {
namespace {

using settings::Options;

// Flag counts by its presence alone, whatever value follows it. NumberOne counts only when isOne()
// accepts the value. Value hands its text to a string option.
enum class Kind { Flag, NumberOne, Value };

// One row of the table. The targets are pointers to members of Options, and a null one is skipped,
// so a row can set a flag, a box and a value in any combination.
struct InitSwitch {
    const char16_t* key;
    Kind kind;
    bool Options::*flag;              // set when the switch counts
    settings::CheckBox Options::*box; // ticked with it
    QString Options::*value;          // takes the value
};

// In the order start-up reads them.
const InitSwitch kInitSwitches[] = {
    {u"POBILL", Kind::NumberOne, &Options::ShowPOBill, nullptr, nullptr},
    {u"INVOICESO", Kind::NumberOne, &Options::ShowInvoiceSO, nullptr, nullptr},
    {u"INVOICECREDITMEMO", Kind::Flag, &Options::ShowInvoiceCreditMemo, nullptr, nullptr},
    {u"EMPLCHECK", Kind::NumberOne, &Options::ShowEmplCheck, nullptr, nullptr},
    {u"USE_AMOUNT", Kind::Flag, &Options::UseAmount, nullptr, nullptr},
    {u"JE_DEBITCREDIT", Kind::Flag, &Options::JEDebitCredit, &Options::chkJE_DebitCredit, nullptr},
    {u"BILLCOLROW", Kind::Flag, &Options::BillColRow, &Options::chkBillColRow, nullptr},
    {u"CHECKCOLROW", Kind::Flag, &Options::CheckColRow, &Options::chkCheckColRow, nullptr},
    {u"CREDITCARDCOLROW", Kind::Flag, &Options::CreditCardColRow, nullptr, nullptr},
    {u"CUST_COMPANY", Kind::Flag, &Options::CustCompany, &Options::chkCust_Company, nullptr},
    {u"ITEMACCT", Kind::Flag, &Options::ItemAcct, nullptr, nullptr},
    {u"TIME_RATE", Kind::Flag, &Options::TimeRate, nullptr, nullptr},
    {u"CUSTOMFIELDS", Kind::Flag, &Options::CustomFields, &Options::chkCustomFields, nullptr},
    {u"ITEMXREF", Kind::Value, nullptr, nullptr, &Options::ItemXRefField},
    {u"EMPLXREF", Kind::Flag, &Options::EmplXRef, nullptr, nullptr},
    {u"ACCTXREF", Kind::Flag, &Options::AcctXRef, &Options::chkAcctXRef, nullptr},
    {u"LOG_FILE", Kind::Value, nullptr, nullptr, &Options::LogFileFolder},
    {u"JE_NAME", Kind::Flag, &Options::JEName, nullptr, nullptr},
    {u"NON_US_ARACCOUNT", Kind::Flag, &Options::NonUSARAccount, nullptr, nullptr},
    {u"RECPAY_AUTOAPPLY", Kind::Flag, &Options::RecPayAutoApply, nullptr, nullptr},
    {u"ADDR_LINE5", Kind::Flag, &Options::AddrLine5, nullptr, nullptr},
    {u"QB_COMPANY_PATH", Kind::Value, nullptr, nullptr, &Options::QBCompanyPath},
    {u"JE_OFFSET_ACCOUNT", Kind::Value, nullptr, nullptr, &Options::JEOffsetAccount},
    {u"RECPAY3", Kind::Flag, &Options::RecPay3, nullptr, nullptr},
    {u"CUSTOMER_FILL_PARENT", Kind::Flag, &Options::CustomerFillParent, nullptr, nullptr},
    {u"SAVE_EXCEL2003_FILE", Kind::Flag, &Options::SaveExcel2003File, nullptr, nullptr},
};

// Case does not matter here. These three keys also have rows in the table, which set their flags;
// this test serves the count alone.
bool isColumnGroupKey(const QString& key)
{
    for (const char* k : {"BILLCOLROW", "CHECKCOLROW", "CREDITCARDCOLROW"})
        if (key.compare(QLatin1String(k), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The last switch carrying any column-group key decides the count: its whole number, else 15.
// A count outside the 16-bit range keeps 15.
int columnGroupCount(const app::Switches& s, int current)
{
    // Walks the entries in their given order, since the last matching one wins. BILLCOLROW=20
    // followed by a bare CHECKCOLROW gives 15, not 20. Without a match the count passed in is
    // returned.
    for (const auto& e : s.entries()) {
        if (!isColumnGroupKey(e.key))
            continue;
        // Reset for every match, so a number from an earlier switch cannot survive a later one
        // that has none or an unusable one.
        current = 15;
        if (!e.hasEquals)
            continue;
        if (const auto n = core::parseNumber(e.value, core::Regional::plain())) {
            // Halves round away from zero: 12.5 becomes 13. The range is tested on the double,
            // before the cast, because converting a double too large for int is undefined; 40000
            // is above 32767 and leaves 15.
            const double whole = std::round(*n);
            if (whole >= std::numeric_limits<short>::min() && whole <= std::numeric_limits<short>::max())
                current = int(whole);
        }
    }
    return current;
}

} // namespace

void applyInitSwitches(Options& o, const app::Switches& s)
{
    for (const InitSwitch& sw : kInitSwitches) {
        const QString key = QString::fromUtf16(sw.key);
        if (!s.has(key))
            continue;
        // Present with another value, such a switch is passed over entirely and its option keeps
        // its setting.
        if (sw.kind == Kind::NumberOne && !s.isOne(key))
            continue;
        if (sw.flag)
            o.*sw.flag = true;
        // Goes through setChecked() instead of writing the box directly, so that the rules tied to
        // the box run.
        if (sw.box)
            o.setChecked(sw.box, true);
        // A switch given without a value stores an empty string, replacing what the option held.
        if (sw.value)
            o.*sw.value = s.value(key).value_or(QString());
    }
    // Done after the table, so no box rule run in the loop can undo it.
    if (s.has(QStringLiteral("ITEMXREF")))
        o.untickAndDisable(&Options::chkNoAddItems);
    o.ColRowCount = columnGroupCount(s, o.ColRowCount);
}

} // namespace hvn::shell
