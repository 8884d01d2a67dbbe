/*
 * Builds price levels from runs of rows through three callbacks. openLevel finds or adds the
 * record, fillLevel puts one row's price or percentage on it, and closeLevel makes the only save.
 * The RunRecord carries the state between them: the level itself and, for per-item levels, an
 * index of its prices kept in scratch. Input that cannot be used is turned away before the level's
 * prices or percentage are changed.
 */
#include "listimport/PriceLevels.h"

#include "core/Numbers.h"
#include "lists/Items.h"
#include "listimport/ListRules.h"
#include "objlib/AppObject.h"
#include "objlib/records/NameKey.h"

#include <QHash>
#include <deque>

namespace hvn::listimport {

using objlib::RecordPtr;

namespace {

enum Step { FindStep = 2, KindStep = 3, FillStep = 4, SaveStep = 6 };

// Matched letter for letter against the Type cell and against the kind stored on a level.
const QString kPerItem = QStringLiteral("PerItem");
const QString kFixedPercentage = QStringLiteral("FixedPercentage");

// The bases of an adjusted price, as the company file codes them.
struct Base {
    const char16_t* word;
    int code;
};
// No base has code 0, which leaves 0 free to mean that the cell named none.
constexpr Base kBases[] = {{u"CurrentCustomPrice", 1}, {u"StandardPrice", 2}, {u"Cost", 3}};

// The level of the run's name, or a new one of the kind its first row names.
RowOutcome openLevel(RunPass& pass, int row, RunRecord& run)
{
    objlib::PriceLevelManager& m = pass.app().PriceLevels();
    m.Clear();
    run.rec = m.Find(run.key);
    // A level already on file keeps its kind; the Type cell is not read for it.
    if (run.rec)
        return RowOutcome::imported();
    // Find gives null both for a missing level and for a failed lookup, and only the error tells
    // them apart. Without this test a failed lookup would lead to adding a level.
    if (m.lastError().isSet())
        return RowOutcome::refused(FindStep, m, nullptr);
    run.rec = pass.app().Company().PriceLevels().Add(run.key, true, {}, 0);
    const QString kind = pass.cell(row, QStringLiteral("Type"));
    if (kind == kPerItem || kind == kFixedPercentage) {
        run.rec->set(u"PriceLevelType", kind);
        return RowOutcome::imported();
    }
    pass.ask(QStringLiteral("Invalid Price Level Type (") + pass.env().fg3.cell(row, QStringLiteral("Type"))
             + QStringLiteral(") . Valid Price Level Types are PerItem or FixedPercentage. "));
    return RowOutcome::passedOver(QStringLiteral("Invalid Price Level Type"));
}

// The level's prices by upper-cased item name (the comparison the replacing uses), each name's
// entries in the order of the list, so a row finds its item without walking the level.
struct PriceIndex {
    // The record the index was built from, compared with the run's record to see whether the index
    // still applies.
    const objlib::Record* level = nullptr;
    // Pointers to lines owned by the level, so a line removed from the list must leave its queue
    // as well.
    QHash<QString, std::deque<const objlib::Line*>> byItem;
};

PriceIndex& priceIndex(RunRecord& run, objlib::LineList& prices)
{
    // Null when scratch is empty or holds another type, which is how the first per-item row comes
    // to build the index.
    auto* index = std::any_cast<PriceIndex>(&run.scratch);
    if (index && index->level == run.rec.get())
        return *index;
    // The index is moved into scratch first and then fetched again, so that the filling below
    // works on the stored object.
    run.scratch = PriceIndex{run.rec.get(), {}};
    index = std::any_cast<PriceIndex>(&run.scratch);
    for (int k = 1; k <= prices.Count(); ++k)
        index->byItem[objlib::foldKey(prices.Item(k)->text(u"ItemName"))].push_back(prices.Item(k));
    return *index;
}

// The place of a line in the list, from 1.
int placeOf(const objlib::LineList& prices, const objlib::Line* line)
{
    // Remove wants a place, and places shift with each removal, so the index keeps pointers and
    // the place is looked up only when needed.
    for (int k = 1; k <= prices.Count(); ++k)
        if (prices.Item(k) == line)
            return k;
    return 0;
}

// One row's price for its item; an entry for the same item (letter case aside) is replaced.
RowOutcome perItemPrice(RunPass& pass, int row, RunRecord& run)
{
    objlib::Record& level = *run.rec;
    const QString item = pass.cell(row, QStringLiteral("Item"));
    const QString priceText = pass.cell(row, QStringLiteral("Custom Price"));
    // A row without an item or a price changes nothing and still counts as imported.
    if (item.isEmpty() || priceText.isEmpty())
        return RowOutcome::imported();
    const std::optional<double> price = core::parseNumber(priceText);
    if (!price)
        return notConverted(FillStep, QStringLiteral("Custom Price"), u"a number", priceText);
    // "Cost" gives code 3 and a blank cell gives 0. "cost" also gives 0 but is not blank, so it is
    // refused below.
    const QString base = pass.cell(row, QStringLiteral("Adjust Relative To"));
    int code = 0;
    for (const Base& b : kBases)
        if (base == QStringView(b.word))
            code = b.code;
    // A base that is none of the words adds nothing, so the item's price on the level stays.
    if (!base.isEmpty() && code == 0) {
        pass.ask(QStringLiteral("Invalid Adjust Relative To (") + base
                 + QStringLiteral(") . Valid values are CurrentCustomPrice, StandardPrice or Cost. "));
        return RowOutcome::passedOver(QStringLiteral("Invalid Adjust Relative To"));
    }
    objlib::LineList& prices = level.PriceLevelItems();
    PriceIndex& index = priceIndex(run, prices);
    const QString key = objlib::foldKey(item);
    const auto found = index.byItem.find(key);
    const bool match = found != index.byItem.end() && !found->empty();
    // Only an item that has no price on this level yet is checked against the item list.
    if (!match && !lists::CheckItem(pass.lists(), item)) {
        pass.ask(QStringLiteral("Invalid Item (") + item + QStringLiteral(") "));
        return RowOutcome::passedOver(QStringLiteral("Item does not exist"));
    }
    if (match) {
        // The place must be found while the line is still in the list, and the queue drops its
        // pointer right after, before anything can follow it.
        prices.Remove(placeOf(prices, found->front()));
        found->pop_front();
    }
    // A price of 12.5 without a base is passed as (12.5, 0, 0), a fixed price. With "Cost" it is
    // passed as (0, 12.5, 3), an adjustment to that base.
    const objlib::Line& added = code == 0 ? prices.AddPriceLevelItem(item, *price, 0, 0)
                                          : prices.AddPriceLevelItem(item, 0, *price, code);
    // The new line joins the back of the queue. If an item had two entries, its first row replaces
    // the older first one and its second row the other, not the line just added.
    index.byItem[key].push_back(&added);
    return RowOutcome::imported();
}

// The kind comes from the record, so the Type cells of later rows have no effect.
RowOutcome fillLevel(RunPass& pass, int row, RunRecord& run)
{
    if (run.rec->text(u"PriceLevelType") == kPerItem)
        return perItemPrice(pass, row, run);
    const QString percent = pass.cell(row, QStringLiteral("Fixed Percentage"));
    if (percent.isEmpty())
        return RowOutcome::imported();
    const std::optional<double> value = core::parseNumber(percent);
    if (!value)
        return notConverted(FillStep, QStringLiteral("Fixed Percentage"), u"a number", percent);
    // Each row with a percentage overwrites the one before, so the last one given in the run is
    // saved.
    run.rec->set(u"FixedPercentage", *value);
    return RowOutcome::imported();
}

RowOutcome closeLevel(RunPass& pass, RunRecord& run)
{
    // Is Active is taken from row run.last alone, just before the save so that it is stored with
    // the prices.
    if (const std::optional<bool> active = activeWord(pass.cell(run.last, QStringLiteral("Is Active"))))
        run.rec->setIsActive(*active);
    objlib::PriceLevelManager& m = pass.app().PriceLevels();
    if (!m.Save(run.rec))
        return RowOutcome::refused(SaveStep, m, run.rec);
    return RowOutcome::imported();
}

} // namespace

QStringList priceLevelTypeWords()
{
    // Returns the same constants openLevel tests against, so the words listed and the words
    // accepted stay alike.
    return {kFixedPercentage, kPerItem};
}

const RunWriterSpec& priceLevelListSpec()
{
    static const RunWriterSpec spec{{QStringLiteral("WritePriceLevelList"), QStringLiteral("Price Levels "), {}, false},
                                    QStringLiteral("Name"),
                                    false,
                                    true,
                                    openLevel,
                                    fillLevel,
                                    closeLevel,
                                    {}};
    return spec;
}

bool WritePriceLevelList(txn::WriterEnv& env)
{
    return runRunWriter(priceLevelListSpec(), env);
}

} // namespace hvn::listimport
