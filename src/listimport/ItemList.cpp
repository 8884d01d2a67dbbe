/*
 * Turns each grid row into a new or updated item. A row is read whole into an ItemRow, then the
 * accounts and the vendor it names are written, and only then is the item looked up and handed to
 * updateItem or createItem. Both of these choose a Form, which decides through kTextMembers and
 * writePrices which members a record gets, and both end with the custom fields once the item is
 * saved. A step that fails fills a RowOutcome, which ends the row.
 */
#include "listimport/ItemList.h"

#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/Levels.h"
#include "lists/ListReports.h"
#include "lists/Vendors.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"

namespace hvn::listimport {

using objlib::ItemManager;
using objlib::RecordPtr;

namespace {

// The step a failure is reported under; SaveStep is the save of a new level, UpdateStep that of an
// existing item.
enum Step { ConvertStep = 1, VendorStep = 3, FindStep = 5, SaveStep = 8, UpdateStep = 9 };

// Serves two tables with different matching: kKindWords is compared with an upper-cased cell, so a
// word added there must be in capitals, while kUpdatedKinds is compared exactly as written.
struct KindWord {
    const char16_t* word;
    int kind;
};

constexpr KindWord kKindWords[] = {
    {u"INVENTORY", objlib::InventoryItem},
    {u"INVENTORY PART", objlib::InventoryItem},
    {u"STOCK", objlib::InventoryItem},
    {u"STOCK PART", objlib::InventoryItem},
    {u"NON INVENTORY PART", objlib::NonInventoryItem},
    {u"NON-INVENTORY PART", objlib::NonInventoryItem},
    {u"NON-STOCK PART", objlib::NonInventoryItem},
    {u"NON STOCK PART", objlib::NonInventoryItem},
    {u"SERVICE", objlib::ServiceItem},
    {u"OTHER", objlib::OtherChargeItem},
    {u"OTHER CHARGE", objlib::OtherChargeItem},
};

// The kinds this import updates, by the text the library gives them.
constexpr KindWord kUpdatedKinds[] = {
    {u"Inventory", objlib::InventoryItem},
    {u"Service", objlib::ServiceItem},
    {u"Non Inventory", objlib::NonInventoryItem},
    {u"Other Charge", objlib::OtherChargeItem},
};

// The three shapes an item's prices and accounts take.
enum Form : unsigned { Inventory = 1, TwoSided = 2, OneSided = 4 };

// One row's cells as read, before anything is written. An optional without a value means there is
// nothing to write, except that a new item of two sides or of inventory gets cost 0. price holds
// the number without its percent sign and percent tells whether there was one. writeVendor may
// still change vendor.
struct ItemRow {
    QString name, typeCell, salesDesc, purchaseDesc, taxCode, income, cogs, asset, vendor, mpn, uom;
    std::optional<bool> active; // a word in neither list: left as it is (a new item is active)
    std::optional<double> cost, price, reorder;
    bool percent = false;
    int kind = 0; // of a new item; 0 for a word in no list
};

// A text member: written on a new item of the forms in `made` (blank or not), and on an
// existing item of the forms in `updated` when the cell is not blank.
struct TextMember {
    const char16_t* member;
    QString ItemRow::*cell;
    unsigned made, updated;
};

// One cell can go to different members by form: the income cell is AccountName on a one-sided item
// and IncomeAccountName on the others. The account members have 0 under updated, so this table
// leaves an existing item's accounts alone; attachExpenseAccount deals with the expense account.
constexpr TextMember kTextMembers[] = {
    {u"AssetAccountName", &ItemRow::asset, Inventory, 0},
    {u"COGSAccountName", &ItemRow::cogs, Inventory, 0},
    {u"ExpenseAccountName", &ItemRow::cogs, TwoSided, 0},
    {u"IncomeAccountName", &ItemRow::income, Inventory | TwoSided, 0},
    {u"AccountName", &ItemRow::income, OneSided, 0},
    {u"PurchaseDesc", &ItemRow::purchaseDesc, Inventory | TwoSided, Inventory | TwoSided},
    {u"SalesDesc", &ItemRow::salesDesc, Inventory | TwoSided | OneSided, Inventory | TwoSided | OneSided},
    {u"PrefVendorName", &ItemRow::vendor, Inventory | TwoSided, TwoSided},
};

} // namespace

QStringList itemTypeWords()
{
    QStringList out;
    for (const KindWord& k : kKindWords)
        out << QString::fromUtf16(k.word);
    return out;
}

namespace {

int kindOfWord(const QString& cell)
{
    // " Stock Part " becomes "STOCK PART" and gives InventoryItem. A blank cell matches no word
    // and gives 0.
    const QString w = core::trim(cell).toUpper();
    for (const KindWord& k : kKindWords)
        if (w == QStringView(k.word))
            return k.kind;
    return 0;
}

bool readRow(const ListPass& pass, int row, ItemRow* r, RowOutcome* failure)
{
    r->name = pass.cell(row, QStringLiteral("Item Name"));
    // Taken from the grid itself because createItem quotes the cell in its message; kindOfWord
    // trims its own copy. An unknown word is no failure yet, since an existing item's kind comes
    // from its record.
    r->typeCell = pass.env().fg3.cell(row, QStringLiteral("Item Type"));
    r->kind = kindOfWord(r->typeCell);
    const QString active = pass.cell(row, QStringLiteral("Is Active"));
    // A blank cell counts as yes for existing items too, whereas an unknown word gives no value
    // and writeCommon then leaves the flag alone.
    r->active = active.isEmpty() ? std::optional<bool>(true) : activeWord(active);
    const std::pair<QString ItemRow::*, const char16_t*> texts[] = {{&ItemRow::salesDesc, u"Sales Description"},
                                                                    {&ItemRow::purchaseDesc, u"Purchase Description"},
                                                                    {&ItemRow::taxCode, u"Tax Code"},
                                                                    {&ItemRow::income, u"Account/Income Account"},
                                                                    {&ItemRow::cogs, u"Expense/COGS Account"},
                                                                    {&ItemRow::asset, u"Asset Account"},
                                                                    {&ItemRow::vendor, u"Preferred Vendor"}};
    for (const auto& [member, caption] : texts)
        r->*member = pass.cell(row, QString::fromUtf16(caption));
    // When the company's facts rule a field out, its cell is not read; the text stays empty and
    // writeCommon skips the member.
    const session::CompanyFacts& facts = pass.env().facts;
    if (facts.SdkAtLeast7)
        r->mpn = pass.cell(row, QStringLiteral("Manuf Part Number"));
    if (facts.UseUOM)
        r->uom = pass.cell(row, QStringLiteral("Unit of Measure"));
    if (!numberCell(pass, row, QStringLiteral("Cost"), ConvertStep, &r->cost, failure)
        || !numberCell(pass, row, QStringLiteral("Reorder Point"), ConvertStep, &r->reorder, failure))
        return false;
    // "12.5%" gives percent true and price 12.5; "12.5" gives the same number with percent false.
    // A blank cell leaves price without a value, and a text that is no number ends the row with
    // the cell as it was typed.
    const QString price = pass.cell(row, QStringLiteral("Price or %"));
    r->percent = price.contains(QLatin1Char('%'));
    if (!price.isEmpty()) {
        r->price = core::parseNumber(QString(price).remove(QLatin1Char('%')));
        if (!r->price) {
            *failure = notConverted(ConvertStep, QStringLiteral("Price or %"), u"a number", price);
            return false;
        }
    }
    return true;
}

// The accounts a row names, made first; an inventory part's cost and asset accounts get the types
// such an item posts to.
void writeAccounts(ListPass& pass, const ItemRow& r)
{
    const bool inventory = r.kind == objlib::InventoryItem;
    const std::pair<const QString*, int> accounts[] = {{&r.income, objlib::Income},
                                                       {&r.cogs, inventory ? objlib::CostOfGoodsSold : objlib::Expense},
                                                       {&r.asset, objlib::OtherCurrentAsset}};
    // The result is dropped, so an account that could not be written does not end the row here;
    // the item's own save decides.
    for (const auto& [name, type] : accounts)
        if (!name->isEmpty())
            (void)lists::WriteAccount(pass.lists(), type, *name);
}

// The preferred vendor, renamed "_1", "_2" ... while another name list holds its name.
bool writeVendor(ListPass& pass, ItemRow* r, RowOutcome* failure)
{
    if (r->vendor.isEmpty())
        return true;
    const lists::ClashRetry retry = lists::writeWithClashRetries(
        r->vendor, [&pass](const QString& name) { return lists::WriteVendor(pass.lists(), name, {}); });
    if (!retry.ok) {
        *failure = RowOutcome::runtime(VendorStep, retry.error);
        return false;
    }
    // The item must name the vendor under the name that was accepted: if "Acme" is held by another
    // name list and "Acme_1" is taken, PrefVendorName has to be "Acme_1".
    r->vendor = retry.name;
    return true;
}

// The members every kind shares, each under its condition.
void writeCommon(ListPass& pass, objlib::Record& rec, const ItemRow& r, int kind)
{
    if (r.active)
        rec.setIsActive(*r.active);
    // kind is the record's own kind on an update, not the one the row's type cell gives, so a part
    // number goes by what the item really is.
    const bool part = kind == objlib::InventoryItem || kind == objlib::NonInventoryItem;
    if (part && !r.mpn.isEmpty())
        rec.set(u"ManufacturerPartNumber", r.mpn);
    if (kind != objlib::OtherChargeItem && !r.uom.isEmpty())
        rec.set(u"UnitOfMeasureSetName", r.uom);
    if (!r.taxCode.isEmpty())
        rec.set(pass.lists().company.NonUSEdition ? u"TaxCodeName" : u"SalesTaxCodeName", r.taxCode);
}

void writePrices(objlib::Record& rec, const ItemRow& r, Form form, bool isNew)
{
    if (form == OneSided) {
        // A one-sided item carries a price or a percentage: "25%" sets DiscountRatePercent to 25,
        // while "25" sets SalesPrice and takes the percentage off, so an item that had one changes
        // over.
        if (r.price && r.percent) {
            rec.set(u"DiscountRatePercent", *r.price);
        } else if (r.price) {
            rec.set(u"SalesPrice", *r.price);
            rec.unset(u"DiscountRatePercent");
        }
        return;
    }
    // A new item always gets a cost, 0 when the row has none; an existing item keeps its cost
    // unless the row gives one.
    if (isNew || r.cost)
        rec.set(u"PurchaseCost", r.cost.value_or(0));
    if (r.price)
        rec.set(u"SalesPrice", *r.price);
    if (form == Inventory && r.reorder)
        rec.set(u"ReorderPoint", *r.reorder);
}

void writeMembers(ListPass& pass, objlib::Record& rec, const ItemRow& r, int kind, Form form, bool isNew)
{
    for (const TextMember& t : kTextMembers) {
        const QString& value = r.*t.cell;
        // form is a single bit, so the test asks whether the member's mask includes it: Inventory
        // | TwoSided is 3, and 3 & 2 lets a two-sided item through while 3 & 4 keeps a one-sided
        // one out.
        if (isNew ? (t.made & form) != 0 : (t.updated & form) != 0 && !value.isEmpty())
            rec.set(t.member, value);
    }
    writePrices(rec, r, form, isNew);
    writeCommon(pass, rec, r, kind);
}

// Makes the record with little more than name and parent; writeMembers fills in the rest.
// createItem has turned kind 0 away before, so of the kinds in kKindWords only ServiceItem reaches
// the default.
RecordPtr addItem(ItemManager& m, int kind, const QString& name, const QString& parent)
{
    switch (kind) {
    case objlib::InventoryItem: return m.AddInventory(name, {}, {}, {}, parent, 0, {}, 0, {}, 0, {});
    case objlib::NonInventoryItem: return m.AddNonInventorySalesOrPurchase(name, parent, {}, 0, {}, {});
    case objlib::OtherChargeItem: return m.AddOtherChargeSalesOrPurchase(name, parent, {}, 0, false, {}, {});
    default: return m.AddServiceSalesOrPurchase(name, parent, {}, 0, {}, {});
    }
}

// A new item, every missing level of its name made with the row's kind and values.
RowOutcome createItem(ListPass& pass, int row, const ItemRow& r)
{
    if (r.kind == 0) {
        pass.ask(QStringLiteral("Invalid Item Type (") + r.typeCell + QStringLiteral(") "));
        return RowOutcome::passedOver(QStringLiteral("Invalid Item Type"));
    }
    ItemManager& m = pass.app().Items();
    // Outside inventory the expense cell alone decides: a "SERVICE" row with an expense account is
    // two-sided, one without is one-sided.
    const Form form = r.kind == objlib::InventoryItem ? Inventory : r.cogs.isEmpty() ? OneSided : TwoSided;
    RowOutcome refused;
    QString saved;
    const lists::AddLevel add = [&](const QString& level, const QString& parent, bool, lists::Failure* f) {
        RecordPtr rec = addItem(m, r.kind, level, parent);
        if (form == TwoSided)
            rec->set(u"IsSalesAndPurchase", true);
        writeMembers(pass, *rec, r, r.kind, form, true);
        if (m.Save(rec)) {
            // Overwritten at each level, so after createLevels it holds the full name of the last
            // level saved, which is the item that receives the custom fields.
            saved = rec->FullName();
            return true;
        }
        refused = RowOutcome::refused(SaveStep, m, rec);
        *f = lists::failureAt(SaveStep, m);
        return false;
    };
    lists::Failure f;
    if (!lists::createLevels(m, r.name, FindStep, add, &f))
        return refused.kind == RowOutcome::Kind::Failed ? refused : RowOutcome::refused(f.line, m, nullptr);
    return customFieldsAfterSave(pass, row, saved);
}

// An existing item takes the row's expense account by the two-sided update: a one-sided item
// becomes two-sided, its one account its income account; a two-sided one without an expense
// account gets it. An expense account already set stays; the answer then says why the row's
// was not attached.
QString attachExpenseAccount(objlib::Record& rec, const QString& account)
{
    if (account.isEmpty())
        return {};
    if (!rec.flag(u"IsSalesAndPurchase")) {
        rec.set(u"IsSalesAndPurchase", true);
        // The single account has to be copied before AccountName is unset below, or the item would
        // lose the account it posted to. An income account already there is kept.
        if (rec.text(u"IncomeAccountName").isEmpty() && !rec.text(u"AccountName").isEmpty())
            rec.set(u"IncomeAccountName", rec.text(u"AccountName"));
        rec.unset(u"AccountName");
    }
    const QString held = rec.text(u"ExpenseAccountName");
    if (held.isEmpty()) {
        rec.set(u"ExpenseAccountName", account);
        return {};
    }
    // The same account under sameNameKey needs no note; a different one is left in place and
    // reported.
    if (objlib::sameNameKey(held, account))
        return {};
    return QStringLiteral("the item keeps its expense account %1, not %2").arg(held, account);
}

RowOutcome updateItem(ListPass& pass, int row, const ItemRow& r, RecordPtr rec)
{
    // The kind comes from the record, so the row's type cell has no say in an update. A text
    // outside kUpdatedKinds leaves kind at 0 and the item is passed over before any member is
    // changed.
    const QString kindText = pass.app().EnumToText(rec->ItemType(), 6);
    int kind = 0;
    for (const KindWord& k : kUpdatedKinds)
        if (kindText == QStringView(k.word))
            kind = k.kind;
    if (kind == 0)
        return RowOutcome::passedOver(QStringLiteral("Item Exists - ") + kindText + QStringLiteral(" update not supported"));
    // An expense account in the row makes a service or other charge item two-sided; a
    // non-inventory item that already has two sides stays so when the cell is blank. Inventory
    // items keep their own form either way.
    const bool twoSided = !r.cogs.isEmpty() || (kind == objlib::NonInventoryItem && rec->flag(u"IsSalesAndPurchase"));
    const Form form = kind == objlib::InventoryItem ? Inventory : twoSided ? TwoSided : OneSided;
    writeMembers(pass, *rec, r, kind, form, false);
    const QString note = form == TwoSided ? attachExpenseAccount(*rec, r.cogs) : QString();
    ItemManager& m = pass.app().Items();
    if (!m.Save(rec))
        return RowOutcome::refused(UpdateStep, m, rec);
    RowOutcome done = customFieldsAfterSave(pass, row, rec->FullName());
    // The note is given only when the import went through with no status of its own, so a message
    // from the custom fields is not replaced by it.
    if (!note.isEmpty() && done.kind == RowOutcome::Kind::Imported && done.status.isEmpty())
        return RowOutcome::importedWithNote(note);
    return done;
}

RowOutcome itemRow(ListPass& pass, int row)
{
    ItemRow r;
    RowOutcome failure;
    if (!readRow(pass, row, &r, &failure))
        return failure;
    // Accounts and vendor go first because the item's members refer to them by name, and
    // writeVendor may change the name the item has to use.
    writeAccounts(pass, r);
    if (!writeVendor(pass, &r, &failure))
        return failure;
    RecordPtr found;
    if (!findRecord(pass.app().Items(), r.name, FindStep, &found, &failure))
        return failure;
    // A null record here means the name was not found; a failed lookup has already returned above.
    return found ? updateItem(pass, row, r, found) : createItem(pass, row, r);
}

} // namespace

const ListWriterSpec& itemListSpec()
{
    // Built at the first call and kept for the rest of the run, so the reference handed out stays
    // valid.
    static const ListWriterSpec spec{QStringLiteral("WriteItemList"), QStringLiteral("Items "), itemRow};
    return spec;
}

bool WriteItemList(txn::WriterEnv& env)
{
    return runListWriter(itemListSpec(), env);
}

} // namespace hvn::listimport
