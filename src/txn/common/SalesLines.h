#pragma once
// The item line of one row of a sales transaction. Every row adds one line (a blank item gives
// a description-only line); a writer's line step is a table of the column steps it takes, in
// its order, followed by the numbered item columns of the e-commerce layout.
#include "txn/common/WriterFrame.h"

#include <span>

namespace hvn::txn {

// One line step at work.
struct LineWork {
    WriterPass& pass;
    TxnDraft& draft;
    objlib::Line& line;
    int row;
    int step = 0;

    [[nodiscard]] QString cell(core::Literal16 caption) const { return pass.cell(row, caption); }
    [[nodiscard]] QString itemName() const;
    // The item behind the line, when it names one that exists.
    [[nodiscard]] objlib::RecordPtr item() const;
    [[nodiscard]] qint64 itemKind() const;
    LineResult set(objlib::MemberName member, const objlib::Value& v) const;
    [[nodiscard]] LineResult mismatch(const QString& caption, const QString& text) const;
};

using LineColumn = LineResult (*)(LineWork&);

struct LineStep {
    int step;
    LineColumn column;
};

// Adds the row's line, runs the steps on it, then the numbered item columns when the file has
// the e-commerce layout.
[[nodiscard]] LineResult runLineSteps(WriterPass& pass, TxnDraft& draft, int row, std::span<const LineStep> steps);

// The line step of a writer: its table run over every row.
[[nodiscard]] RowStep lineTable(std::span<const LineStep> steps);

// "Item": made by the item writer, with the price the row gives a new item.
[[nodiscard]] LineResult itemColumn(LineWork& w);
// The invoice's "Item": with the item-account option, made with the row's "Item Account".
[[nodiscard]] LineResult itemOrAccountColumn(LineWork& w);
// "Quantity": a zero is sent as -1 and then 0.
[[nodiscard]] LineResult quantityColumn(LineWork& w);
// The same rule for a quantity under another caption.
[[nodiscard]] LineResult quantityFrom(LineWork& w, core::Literal16 caption);
// A rate of -1 first, then the rate: the package then takes the rate as given.
[[nodiscard]] LineResult setRateTwice(const LineWork& w, double rate);
[[nodiscard]] LineResult descriptionColumn(LineWork& w);
// "Amount" with the use-amount option, else "Price" with or without customer price levels.
[[nodiscard]] LineResult priceOrAmountColumn(LineWork& w);
[[nodiscard]] LineResult lineClassColumn(LineWork& w);
[[nodiscard]] LineResult serviceDateColumn(LineWork& w);
// "Other1" and "Other2", SDK 6 and later.
[[nodiscard]] LineResult otherColumns(LineWork& w);
// "Unit of Measure" by unit name, else by abbreviation; the line gets the unit's name.
[[nodiscard]] LineResult unitColumn(LineWork& w);
// "Inventory Site" and "Serial/Lot Number", on inventory parts and assemblies.
[[nodiscard]] LineResult siteAndSerialColumns(LineWork& w);
// The same where the serial or lot numbers are those of the side given (sales or purchases);
// the site on parts alone unless siteOnAssemblies.
[[nodiscard]] LineResult siteAndSerialOf(LineWork& w, bool serialLot, bool siteOnAssemblies);
// "Sales Tax Code": the tax code in CA, UK and AU editions, the sales-tax code elsewhere.
[[nodiscard]] LineResult taxCodeColumn(LineWork& w);

} // namespace hvn::txn
