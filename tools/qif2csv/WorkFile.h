#pragma once
// The converter's work file: one line per register transaction, or per split line of a split
// transaction, the first line the column names, fields split by ",". A field holding a comma,
// a quote or a line break is put in double quotes with inner quotes doubled, which the
// program's delimited reader takes as one field; nothing is replaced. Amounts carry no
// grouping ("2345.00"), dates four-digit years.
//
// Amount is what the line itself books: a split's own amount, or the transaction's when it has
// no splits; Total is the transaction's whole amount, on each of its lines. So a map that binds
// Amount never counts a split transaction's money twice, whether its type groups the lines into
// one transaction or takes each line as one. The "Line ..." columns hold what one line books too
// (Line Amount is Amount, kept for the maps made with it): a split's own category and memo, or
// the transaction's own when it has no splits. A transfer ("[Savings]") is written as its
// account's name and marked in the transfer column beside it, so a map can route it.
#include "ExportText.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace hvn::qif {

struct RegisterLine {
    QString account;
    QString type; // Bank, Cash, CCard, Oth A, Oth L
    QString date; // MM/dd/yyyy
    QString num;
    QString payee;
    QString memo;
    QString category; // the transaction's, a transfer's account without brackets
    QString amount;   // what this line books: the split's, or the transaction's without splits
    QString total;    // the transaction's whole amount
    QString cleared;
    QString transfer; // kTransferMark when category is a transfer
    QString lineCategory;
    QString lineMemo;
    QString lineAmount;
    QString lineTransfer; // kTransferMark when lineCategory is a transfer
};

inline constexpr char16_t kTransferMark[] = u"Yes";

[[nodiscard]] QStringList workFileColumns();
[[nodiscard]] QStringList fieldsOf(const RegisterLine& line);
[[nodiscard]] QString csvField(const QString& text);
// One line of the work file, without its line end.
[[nodiscard]] QString workFileLine(const RegisterLine& line);
[[nodiscard]] QByteArray workFileText(const std::vector<RegisterLine>& lines);

// Hands out the next piece of the export's text; false at its end.
using PieceSource = std::function<bool(QString&)>;

// Receives each converted line as soon as it is complete.
using LineSink = std::function<void(const RegisterLine&)>;

struct Conversion {
    bool ok = false;
    QString error;                   // names the line when there is one
    QStringList notes;               // what was passed over: standard error, then the batch log and the message
    std::vector<RegisterLine> lines; // convertText only; the streaming form hands them to its sink
};

// An amount as QIF or OFX writes it ("2,345.00", "-5,000", "1.234,50" is refused) as "2345.00".
[[nodiscard]] bool plainAmount(const QString& text, QString& out);
// An OFX amount: as above, and a comma is the decimal mark when the amount has no other ("-200,00").
[[nodiscard]] bool ofxAmount(const QString& text, QString& out);

// QIF or OFX by content; anything else is refused. The lines go to the sink as they are read;
// on a refusal some may have gone already, so the caller keeps its output until ok.
[[nodiscard]] Conversion convertExport(ExportText& text, const LineSink& sink);
// The same over a whole text, the lines kept in the result.
[[nodiscard]] Conversion convertText(const QString& text);

} // namespace hvn::qif
