#pragma once
// What the lines of a transaction ask of stock, read once for the moves of a write, a save's
// refusals and the rebuild: which kinds move stock and how, each line's items (a group's inventory members, a
// quantity in the item's base unit, a purchase's amount without its tax) and its serial or lot
// number. Private to the stock ledger's files.
#include "objlib/store/Db.h"
#include "objlib/records/Record.h"
#include "objlib/stock/StockCost.h"
#include <vector>

namespace hvn::objlib {
class LineItems;
}

namespace hvn::objlib::Stock {

// How the lines of a kind move stock: the direction of their quantity, the rule that values
// them, and whether they count as bringing a serial or lot number in.
struct KindMove {
    const char16_t* kind;
    int direction;
    Rule rule;
    bool receives;
};

[[nodiscard]] const KindMove* moveOf(QStringView kind);
// The same, by the transaction kind's own entry: a save asks for one kind several times over.
[[nodiscard]] const KindMove* moveOf(const Record& rec);
// The name of the line list that moves stock in a kind.
[[nodiscard]] const QString& linesOf(const KindMove& m);

// An inventory part or assembly: the item types that keep stock.
[[nodiscard]] bool isStock(qint64 type);

// What a line needs of an item record, taken at once: the record a lookup hands out is the
// cache's, for reading now.
struct ItemFacts {
    qint64 id = 0;
    qint64 type = 0;
    QString name;
    double purchaseCost = 0;
    QString unitSet;
    std::vector<std::pair<QString, double>> members; // a group's items and quantities
};

// The facts of an inventory part, assembly or group of that name; nothing for any other item.
[[nodiscard]] std::optional<ItemFacts> itemFacts(Db& db, const QString& name);
// The same, of an item found already.
[[nodiscard]] std::optional<ItemFacts> factsOf(const Record* item);
// How many of the item's base unit one of the unit is; nothing for a unit not in its set.
[[nodiscard]] std::optional<double> unitRatio(Db& db, const ItemFacts& item, const QString& unit);

// What one line asks of one item.
struct Intent {
    int index = 0; // 1-based, in its list
    int part = 0;  // 0 the line's own item, n its group's n-th member
    qint64 item = 0;
    QString itemName;
    double purchaseCost = 0;
    Input in;
    QChar numberKind; // 'S' serial, 'L' lot, null for none
    QString number;
    bool receives = false;
    // A purchase's: the rate to the home currency and the rates of the tax its amount includes,
    // which its value was worked from.
    double rate = 1;
    std::optional<std::pair<double, double>> taxRates;
    // The unit a line of its own item gave and how many base units one of it was at the save;
    // no ratio for a unit not in the item's set (which a save refuses).
    QString unit;
    std::optional<double> unitRatio;
};

// What each line of the record that moves stock asks of which item, in line order; each line's
// item found through `items`.
[[nodiscard]] std::vector<Intent> intentsOf(Db& db, const Record& rec, LineItems& items);

// The id of a stored line, from its TxnLineID.
[[nodiscard]] qint64 lineRow(const Line& line);
// What each stock line's move was worked from, kept on the line so the books check reads what was
// saved: the unit it gave with its ratio (StockUnit, StockUnitRatio), and on a purchase its stock
// value (StockValue, StockRate, StockTaxRate, StockTax2Rate; a group's member values in its parts).
void keepBasis(Record& rec, const std::vector<Intent>& intents);
// What the line moved, on the line itself.
void putMoved(Line& line, const KindMove& m, const Intent& it, const Moved& moved);
// The serial or lot number of a line's own item moved by dq; nothing to do for a line without one.
[[nodiscard]] bool moveNumber(Db& db, const Intent& it, double dq);

} // namespace hvn::objlib::Stock
