#pragma once
// The rule of grouped rows, stated once for every grouped type. Consecutive rows of one key are
// one transaction whose header is read from its first row; the header's columns are those the
// type's party and header steps read on that row. A later row's header cell then:
//   - blank: takes the first row's value (every step that reads it on the later row sees that);
//   - another value of a column that decides what the transaction moves or whose it is (party,
//     date, bank or A/R/A/P account, currency, rate, tax item or total, reference): refuses the
//     transaction, naming the row, the column and both values;
//   - another value of any other column (a memo, an address line, terms): is not used, and the
//     row's status says so.
// The same name in another letter case, a date or an amount in another form, is the same value.
#include <QString>
#include <QStringView>

namespace hvn::txn {

enum class GroupColumn {
    Refuses,    // another value refuses the transaction
    FirstGiven, // a reference the file may give on any row: the first given counts, another refuses
    Kept,       // another value is not used, with a remark
};

// What kind of header column a caption is.
[[nodiscard]] GroupColumn groupColumn(QStringView caption);

// Two cells of one header column say the same: equal once trimmed, ignoring letter case, or
// read as the same date, number or yes/no word.
[[nodiscard]] bool sameHeaderValue(const QString& first, const QString& later);

} // namespace hvn::txn
