#pragma once
// The converter's work file: one register line per record, the first line the column names,
// fields split by ",". A field holding a comma, a quote or a line break is put in double
// quotes with inner quotes doubled, which the program's delimited reader takes as one field;
// nothing is replaced. Amounts carry no grouping ("2345.00"), dates four-digit years.
#include <QString>
#include <QStringList>
#include <vector>

namespace hvn::qif {

struct RegisterLine {
    QString account;
    QString type;     // Bank, Cash, CCard, Oth A, Oth L
    QString date;     // MM/dd/yyyy
    QString num;
    QString payee;
    QString memo;
    QString category;
    QString amount;
    QString cleared;
    QString splitCategory;
    QString splitMemo;
    QString splitAmount;
};

[[nodiscard]] QStringList workFileColumns();
[[nodiscard]] QString csvField(const QString& text);
[[nodiscard]] QByteArray workFileText(const std::vector<RegisterLine>& lines);

struct Conversion {
    bool ok = false;
    QString error;    // names the line when there is one
    QStringList notes; // what was passed over, said on standard error
    std::vector<RegisterLine> lines;
};

// An amount as QIF or OFX writes it ("2,345.00", "-5,000", "1.234,50" is refused) as "2345.00".
[[nodiscard]] bool plainAmount(const QString& text, QString& out);

// QIF or OFX by content; anything else is refused.
[[nodiscard]] Conversion convertText(const QString& text);

} // namespace hvn::qif
