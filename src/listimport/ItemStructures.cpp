/*
 * Imports assemblies, groups and fixed assets through one shared path, with a StructureDef per
 * kind supplying what differs. A public writer hands its spec to runRunWriter. The spec's
 * callbacks open the item from a row of the run, take a component from a row, and close by saving
 * the item and then its custom fields. The record found or added on opening is kept in the
 * RunRecord, and the later callbacks work on that same record. Header columns are described by
 * tables, so a new column is normally one more table row.
 */
#include "listimport/ItemStructures.h"

#include "core/Numbers.h"
#include "core/Text.h"
#include "lists/Accounts.h"
#include "lists/SetupData.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"
#include "settings/Options.h"
#include "objlib/records/NameKey.h"

#include <variant>

namespace hvn::listimport {

using objlib::ItemManager;
using objlib::RecordPtr;

namespace {

// Step numbers that a failed outcome carries to show which stage gave up: the search, the header
// cells, a component line or the save. They are labels and do not order anything.
enum Step { FindStep = 3, HeaderStep = 6, LineStep = 4, SaveStep = 10 };

// How a cell is turned into a value. headerValue has a case for each of these, and writeHeader
// treats Account specially as well.
enum class Cell { Text, Number, Date, Account, PrintFlag, AcquiredAsNew, Unit };

// A column of a run's first row and the member of the record it sets.
struct HeaderColumn {
    // The caption is looked up in the grid and the member is set on the record, so both must match
    // their counterparts exactly as spelled.
    const char16_t* caption;
    const char16_t* member;
    Cell as = Cell::Text;
    int accountType = 0; // Cell::Account: the type a missing account is made with
};

// The accounts an assembly posts to, made with the types an inventory item needs.
constexpr HeaderColumn kAssemblyHeader[] = {
    {u"Purchase Cost", u"PurchaseCost", Cell::Number},
    {u"Purchase Description", u"PurchaseDesc"},
    {u"Sales Price", u"SalesPrice", Cell::Number},
    {u"Sales Description", u"SalesDesc"},
    {u"Build Point", u"BuildPoint", Cell::Number},
    {u"Income Account", u"IncomeAccountName", Cell::Account, objlib::Income},
    {u"COGS Account", u"COGSAccountName", Cell::Account, objlib::CostOfGoodsSold},
    {u"Asset Account", u"AssetAccountName", Cell::Account, objlib::OtherCurrentAsset},
    {u"Unit of Measure", u"UnitOfMeasureSetName", Cell::Unit},
};

// Nothing here makes an account, so a group's header touches no list other than the items.
constexpr HeaderColumn kGroupHeader[] = {
    {u"Description", u"Desc"},
    {u"Print Items in Group", u"IsPrintItemsInGroup", Cell::PrintFlag},
};

// Only Asset Account makes a missing account. The vendor or payee is written as plain text, and no
// vendor record is made for it here.
constexpr HeaderColumn kFixedAssetHeader[] = {
    {u"Asset Account", u"AssetAccountName", Cell::Account, objlib::FixedAsset},
    {u"Acquired as New", u"IsAcquiredAsNew", Cell::AcquiredAsNew},
    {u"Purchase Description", u"PurchaseDesc"},
    {u"Purchase Date", u"PurchaseDate", Cell::Date},
    {u"Purchase Cost", u"PurchaseCost", Cell::Number},
    {u"Vendor or Payee", u"VendorOrPayeeName"},
    {u"Sales Description", u"SalesDesc"},
    {u"Sales Date", u"SalesDate", Cell::Date},
    {u"Sales Price", u"SalesPrice", Cell::Number},
    {u"Sales Expense", u"SalesExpense", Cell::Number},
    {u"Asset Description", u"AssetDesc"},
    {u"Location", u"Location"},
    {u"PO Number", u"PONumber"},
    {u"Serial Number", u"SerialNumber"},
    {u"Warranty Expires", u"WarrantyExpiresDate", Cell::Date},
    {u"Notes", u"Notes"},
};

// "Acquired as New": blank is new; these words answer, any other leaves the flag as it is.
std::optional<bool> acquiredAsNew(const QString& cell)
{
    // Blank answers true, so an empty cell still writes the flag, unlike the other columns, where
    // an empty cell writes nothing.
    if (cell.isEmpty())
        return true;
    return core::yesNoWord(cell, true);
}

using CellValue = std::variant<std::monostate, QString, double, QDate, bool>;

// The value a column writes, or monostate for none; false with *failure when it does not convert.
bool headerValue(RunPass& pass, int row, const HeaderColumn& c, CellValue* out, RowOutcome* failure)
{
    // The caption is needed as a QString both for reading the cell and for the converters, which
    // are handed it along with the step number.
    const QString caption = QString::fromUtf16(c.caption);
    const QString text = pass.cell(row, caption);
    switch (c.as) {
    case Cell::AcquiredAsNew:
        if (const std::optional<bool> flag = acquiredAsNew(text))
            *out = *flag;
        return true;
    // This column can only turn the flag on. A "no", a blank or an unknown word writes nothing,
    // and the record keeps the flag it has.
    case Cell::PrintFlag:
        if (core::isYesWord(text))
            *out = true;
        return true;
    // A converter returning true with n still empty means there is nothing to write, so the member
    // is left alone. Only false stops the header.
    case Cell::Number: {
        std::optional<double> n;
        if (!numberCell(pass, row, caption, HeaderStep, &n, failure))
            return false;
        if (n)
            *out = *n;
        return true;
    }
    case Cell::Date: {
        std::optional<QDate> d;
        if (!dateCell(pass, row, caption, HeaderStep, &d, failure))
            return false;
        if (d)
            *out = *d;
        return true;
    }
    // Without units of measure in the company file the column is skipped even when filled. With
    // them it is handled as plain text by the code after the switch.
    case Cell::Unit:
        if (!pass.env().facts.UseUOM)
            return true;
        break;
    case Cell::Text:
    case Cell::Account: break;
    }
    // An empty text leaves *out as monostate, so updating an existing item never blanks a member
    // through an empty cell.
    if (!text.isEmpty())
        *out = text;
    return true;
}

// The first row's columns: every cell converted before anything is written or made.
template <std::size_t N>
RowOutcome writeHeader(RunPass& pass, int row, objlib::Record& rec, const HeaderColumn (&cols)[N])
{
    // Two passes keep a bad row from leaving half a header. If Purchase Cost is "12.50" and Sales
    // Price is "abc", the first pass fails at Sales Price, so the cost is not set and no income,
    // COGS or asset account has been made.
    CellValue values[N];
    RowOutcome failure;
    for (std::size_t k = 0; k < N; ++k)
        if (!headerValue(pass, row, cols[k], &values[k], &failure))
            return failure;
    for (std::size_t k = 0; k < N; ++k) {
        const CellValue& v = values[k];
        if (std::holds_alternative<std::monostate>(v))
            continue;
        // The account is made before its name is set on the record. The get cannot throw, because
        // headerValue gives an Account column either a QString or monostate, and monostate was
        // skipped above.
        if (cols[k].as == Cell::Account)
            (void)lists::WriteAccount(pass.lists(), cols[k].accountType, std::get<QString>(v));
        std::visit(
            [&](const auto& x) {
            // The compile-time test is needed because visit builds this body for every
            // alternative, including monostate, which is no value to set.
            if constexpr (!std::is_same_v<std::decay_t<decltype(x)>, std::monostate>)
                rec.set(cols[k].member, x);
            },
            v);
    }
    return RowOutcome::imported();
}

// What sets one item-structure writer apart.
struct StructureDef {
    // Compared with the ItemType of a record found under the same name; a different kind is passed
    // over and never converted.
    int kind;
    QString nameCaption, qtyCaption; // of its lines; empty for a fixed asset
    // Called only when the search found no item of that name. The record it returns is then filled
    // by header, just as a found one is.
    RecordPtr (*add)(RunPass&, int row, const QString& name);
    RowOutcome (*header)(RunPass&, int row, objlib::Record&);
};

// The one kind here that reads a further cell while being added: the parent is given at creation
// and is not in the header table, so an existing assembly keeps its parent.
RecordPtr addAssembly(RunPass& pass, int row, const QString& name)
{
    return pass.app().Items().AddAssembly(name, {}, {}, {}, pass.cell(row, QStringLiteral("Parent Item Name")));
}

RecordPtr addGroup(RunPass& pass, int, const QString& name)
{
    return pass.app().Items().AddGroup(name, {}, 0, true);
}

RecordPtr addFixedAsset(RunPass& pass, int, const QString& name)
{
    return pass.app().Items().AddFixedAsset(name);
}

// The callbacks in the specs hold references to these three definitions, so they must stay at
// namespace scope and outlive every run.
const StructureDef kAssembly{objlib::AssemblyItem, QStringLiteral("Component Item Name"),
                             QStringLiteral("Component Item Qty"), addAssembly,
                             [](RunPass& p, int r, objlib::Record& rec) { return writeHeader(p, r, rec, kAssemblyHeader); }};
const StructureDef kGroup{objlib::GroupItem, QStringLiteral("Group Line Item Name"), QStringLiteral("Group Line Item Qty"),
                          addGroup,
                          [](RunPass& p, int r, objlib::Record& rec) { return writeHeader(p, r, rec, kGroupHeader); }};
// The empty captions are what makes componentLine treat this kind as having no lines.
const StructureDef kFixedAsset{objlib::FixedAssetItem, {}, {}, addFixedAsset, [](RunPass& p, int r, objlib::Record& rec) {
                                   return writeHeader(p, r, rec, kFixedAssetHeader);
                               }};

// Finds or adds the item of a run and writes its header. An existing item of the same kind is
// updated in place, and the record stays unsaved until closeStructure.
RowOutcome openStructure(const StructureDef& def, RunPass& pass, int row, RunRecord& run)
{
    ItemManager& m = pass.app().Items();
    m.Clear();
    RecordPtr found = m.Find(run.key);
    // No record has two meanings. With an error set the search itself failed and the row is
    // refused; without one the name is free and the item is added below.
    if (!found && m.lastError().isSet())
        return RowOutcome::refused(FindStep, m, nullptr);
    if (found && found->ItemType() != def.kind)
        return RowOutcome::passedOver(QStringLiteral("Error - Already exists as type ")
                                      + pass.app().EnumToText(found->ItemType(), 6));
    run.rec = found ? found : def.add(pass, row, run.key);
    return def.header(pass, row, *run.rec);
}

// One line of an assembly or group: a line for the same item (letter case and outer blanks aside)
// takes the row's quantity.
RowOutcome componentLine(const StructureDef& def, RunPass& pass, int row, RunRecord& run)
{
    // A fixed asset has no lines, so its first row counts as imported and the others are passed
    // over. A run over rows 4 to 6 imports row 4 and reports 5 and 6, naming row 4.
    if (def.nameCaption.isEmpty()) {
        if (row == run.first)
            return RowOutcome::imported();
        return RowOutcome::passedOver(
            QStringLiteral("Not imported: only the first row of an asset is read (row %1)").arg(run.first));
    }
    const QString item = pass.cell(row, def.nameCaption);
    const QString qtyText = pass.cell(row, def.qtyCaption);
    // A row without an item or without a quantity adds no line but still counts as imported, so a
    // row may carry header columns alone.
    if (item.isEmpty() || qtyText.isEmpty())
        return RowOutcome::imported();
    const std::optional<double> qty = core::parseNumber(qtyText);
    if (!qty)
        return notConverted(LineStep, def.qtyCaption, u"a number", qtyText);
    objlib::LineList& lines = run.rec->ComponentLines();
    // Lines count from 1. The search covers lines already on a found item as well as those added
    // by earlier rows, so repeating an item replaces its quantity instead of adding to it: "Bolt"
    // 2 followed by "bolt" 5 leaves one line of 5. Lines the rows do not mention stay on the item.
    for (int k = 1; k <= lines.Count(); ++k)
        if (objlib::sameNameKey(core::trim(lines.Item(k)->text(u"ItemName")), item)) {
            lines.Item(k)->set(u"Quantity", *qty);
            return RowOutcome::imported();
        }
    lines.AddComponent(*qty, item);
    return RowOutcome::imported();
}

// Saves the header and all lines in one go. Custom fields follow only a successful save, and their
// values come from the run's last row, whereas the header came from its first.
RowOutcome closeStructure(RunPass& pass, RunRecord& run)
{
    ItemManager& m = pass.app().Items();
    if (!m.Save(run.rec))
        return RowOutcome::refused(SaveStep, m, run.rec);
    return customFieldsAfterSave(pass, run.last, run.rec->FullName());
}

// Writes the setup data only when the chkEcom option is ticked.
void startStructures(RunPass& pass)
{
    if (pass.options().chkEcom.checked)
        lists::WriteSetupData(pass.lists());
}

// The members are filled by position, so the order here must follow the declaration of
// RunWriterSpec. The lambdas capture def by reference; passing a temporary would leave them
// dangling.
RunWriterSpec structureSpec(const StructureDef& def, const char* writer, const char* prefix, const char* key)
{
    RunWriterSpec spec{{QString::fromLatin1(writer), QString::fromLatin1(prefix), {}, true},
                       QString::fromLatin1(key),
                       true,
                       false,
                       [&def](RunPass& p, int row, RunRecord& run) { return openStructure(def, p, row, run); },
                       [&def](RunPass& p, int row, RunRecord& run) { return componentLine(def, p, row, run); },
                       closeStructure,
                       startStructures};
    return spec;
}

} // namespace

const RunWriterSpec& itemAssemblySpec()
{
    // Built on the first call and kept, so callers may hold the reference for the life of the
    // program.
    static const RunWriterSpec spec = structureSpec(kAssembly, "WriteItemAssy", "Item Assembly  ", "Assembly Item Name");
    return spec;
}

const RunWriterSpec& itemGroupSpec()
{
    static const RunWriterSpec spec = structureSpec(kGroup, "WriteItemGroup", "Item Group  ", "Group Name");
    return spec;
}

const RunWriterSpec& itemFixedAssetSpec()
{
    static const RunWriterSpec spec = structureSpec(kFixedAsset, "WriteItemFixedAsset", "Item Fixed Asset  ", "Asset Name");
    return spec;
}

bool WriteItemAssy(txn::WriterEnv& env)
{
    return runRunWriter(itemAssemblySpec(), env);
}

bool WriteItemGroup(txn::WriterEnv& env)
{
    return runRunWriter(itemGroupSpec(), env);
}

bool WriteItemFixedAsset(txn::WriterEnv& env)
{
    return runRunWriter(itemFixedAssetSpec(), env);
}

} // namespace hvn::listimport
