#pragma once
// The rule of grouped rows, stated once for every grouped type (the rows of a file that make one
// transaction; an item group is another thing, objlib/records/GroupParts.h). Consecutive rows of
// one key are one transaction whose header is read from its first row; the header's columns are
// those the type declares (WriterFrame.h, headerColumns: its key, its party, its header table's
// captions and the columns its steps read there). Every other column is each row's own, also
// where a header step reads it on the first row too (the customer's "Sales Tax Code"). A later
// row's header cell then:
//   - blank: takes the first row's value (every step that reads it on the later row sees that);
//   - another value of a column that decides what the transaction moves or whose it is (party,
//     date, bank or A/R/A/P account, currency, rate, tax item or total, the grouping reference):
//     refuses the transaction, naming the row, the column and both values. A first row that left
//     such a cell blank stands for what the transaction took instead (ImpliedValues.h: the
//     customer's own tax item, the A/R or A/P account the file books it in, the currency of its
//     party or account), and a later row naming that record in any case agrees;
//   - another value of any other column (a memo, an address line, terms): is not used, and the
//     row's status says so.
// The same name in another letter case, a date or an amount in another form, is the same value.
#include "txn/common/When.h"

#include <QString>
#include <QStringView>

namespace hvn::txn {

// What another value of a header column on a later row does; a column a type does not declare is
// each row's own, never inherited and never compared.
enum class GroupedRowColumn {
    Refuses,    // another value refuses the transaction
    FirstGiven, // a reference the file may give on any row: the first given counts, another refuses
    Kept,       // another value is not used, with a remark
    Key,        // the grouping reference: another value is another transaction, or refuses
    Party,      // the payee: another value is another transaction
};

// A header column of a type, and what another value on a later row does.
struct HeaderColumn {
    QString caption;
    GroupedRowColumn kind = GroupedRowColumn::Kept;
    // A column read only in some companies (a currency) is no header column of the others.
    When when = When::Always;

    friend bool operator==(const HeaderColumn&, const HeaderColumn&) = default;
};

// What kind of header column a caption is, once a type declares it one.
[[nodiscard]] GroupedRowColumn headerColumn(QStringView caption);

// Two cells of one header column say the same: equal once trimmed, ignoring letter case, or
// read as the same date, number or yes/no word.
[[nodiscard]] bool sameHeaderValue(const QString& first, const QString& later);

} // namespace hvn::txn
