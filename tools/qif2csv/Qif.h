#pragma once
// QIF registers (bank, cash, credit card, other asset and liability accounts), with split
// lines: a transaction with splits gives one work-file line per split, each with the split's
// own category, memo and amount beside the transaction's fields. Sections that are no register
// (categories, classes, memorised transactions, investments, prices) are passed over and
// named in the notes. The text is read a line at a time.
#include "WorkFile.h"

#include <QDate>
#include <QLocale>

namespace hvn::qif {

// The order of day and month in the export's slashed dates ("1/2/24"), and what the notes say of it.
struct DateOrder {
    bool dayFirst = false;
    QString why;  // why this order, added to a date that does not read in it
    QString note; // for the converter's notes, when some date reads otherwise in the other order
                  // and the order is not month first by the export's dates in a month-first locale
};

// What the export's dates say of their order: the first date that cannot be month first (a day
// above 12 in the first place), the first that cannot be day first, the first that reads both ways.
struct DateEvidence {
    int dayFirstLine = 0, monthFirstLine = 0, ambiguousLine = 0;
    QString dayFirstDate, monthFirstDate, ambiguousDate;
    void note(const QString& text, int line);
    // Day first throughout when some date cannot be month first, month first when some date
    // cannot be day first, else the locale's order.
    [[nodiscard]] DateOrder order(bool localeDayFirst, const QString& localeName) const;
};

// The user's locale for dates: LC_ALL, else LC_TIME, else LANG ("en_GB.UTF-8" is en_GB).
[[nodiscard]] QLocale dateLocale();
// The locale's name as the notes give it; an unknown one is named as the variable gives it too.
[[nodiscard]] QString dateLocaleName(const QLocale& locale);
// Whether the locale writes the day before the month; the C locale does not.
[[nodiscard]] bool localeReadsDayFirst(const QLocale& locale);

// A first reading of the export, for its dates alone.
[[nodiscard]] DateEvidence scanQifDates(const PieceSource& pieces);
[[nodiscard]] Conversion convertQif(const PieceSource& pieces, const LineSink& sink, const DateOrder& order = {});

// No line of an export is longer: a longer one is damage, refused before it fills the memory.
inline constexpr qsizetype kMaxLineLength = 1 << 20;

// A QIF date as MM/dd/yyyy: "6/17/97", "8/ 1/97", "1/ 2'03", "12/25/2001", "12-25-01" month first
// unless dayFirst ("22/12/2017"); ISO "2022-09-23" and dotted "13.01.2024" (day first, as the
// exports that write it are) whatever the order. Empty when it is no date.
[[nodiscard]] QDate qifQDate(const QString& text, bool dayFirst = false);
[[nodiscard]] QString qifDate(const QString& text, bool dayFirst = false);

// A category as the work file writes it: a transfer "[Savings]" as "Savings", marked.
struct Category {
    QString name;
    bool transfer = false;
};
[[nodiscard]] Category qifCategory(const QString& text);

} // namespace hvn::qif
