#include "lists/SetupData.h"
#include "lists/Accounts.h"
#include "lists/Items.h"
#include "lists/ListReports.h"

namespace hvn::lists {

namespace {

enum Step { FindStep = 1, SaveStep = 2 };

using settings::Options;

// One pair of the e-commerce page: its boxes, the shared values they are copied into, and the
// account type and item kind made for them.
struct SetupPair {
    QString Options::*accountBox;
    QString Options::*itemBox;
    QString Options::*account;
    QString Options::*item;
    int accountType;
    int itemKind;
};

const SetupPair Pairs[] = {
    {&Options::txtQBDiscountAccount, &Options::txtQBDiscountItem, &Options::DiscountAccount, &Options::DiscountItem,
     objlib::CostOfGoodsSold, objlib::DiscountItem},
    {&Options::txtQBTaxAccount, &Options::txtQBTaxItem, &Options::TaxAccount, &Options::TaxItem,
     objlib::OtherCurrentLiability, objlib::OtherChargeItem},
    {&Options::txtQBShipAccount, &Options::txtQBShipItem, &Options::ShipAccount, &Options::ShipItem, objlib::OtherIncome,
     objlib::OtherChargeItem},
    {&Options::txtQBHandlingAccount, &Options::txtQBHandlingItem, &Options::HandlingAccount, &Options::HandlingItem,
     objlib::OtherIncome, objlib::OtherChargeItem},
};

// The non-taxable code new e-commerce items get in US editions; false after a report.
bool ensureNonTaxable(ListContext& cx)
{
    objlib::SalesTaxCodeManager& m = cx.app.SalesTaxCodes();
    const QString non = QStringLiteral("Non");
    Failure f;
    if (m.Find(non))
        return true;
    if (m.lastError().isSet()) {
        f = failureAt(FindStep, m);
    } else {
        objlib::RecordPtr rec = m.Add(non, QStringLiteral("Non-Taxable Sales"), 0, true);
        if (m.Save(rec))
            return true;
        f = failureAt(SaveStep, m);
    }
    showStandard(cx, QStringLiteral("Error in modMain: Function WriteSetupData"), f);
    return false;
}

} // namespace

void WriteSetupData(ListContext& cx)
{
    if (!cx.company.NonUSEdition && !ensureNonTaxable(cx))
        return;
    Options& o = cx.options;
    for (const SetupPair& p : Pairs) {
        o.*p.account = o.*p.accountBox;
        o.*p.item = o.*p.itemBox;
    }
    for (const SetupPair& p : Pairs) {
        (void)WriteAccount(cx, p.accountType, o.*p.account);
        WriteItem2(cx, p.itemKind, o.*p.item, o.*p.account, 0, o.*p.item, {}, {}, {});
    }
}

} // namespace hvn::lists
