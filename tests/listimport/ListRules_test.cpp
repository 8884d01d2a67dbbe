// The words and rules the list imports share, one table each.
#include "listimport/ListRules.h"
#include "support/QStringPrint.h"

#include <gtest/gtest.h>

namespace hvn::listimport::test {

namespace {

// Checks three text rules directly, without a company file: the words for active, the words for
// account types and the merging of a note. The two word lookups answer nullopt for a blank or
// unknown word, so a caller can tell "no answer" from a real value.
TEST(ListRules, IsActiveWords)
{
    const std::vector<std::pair<QString, std::optional<bool>>> cases = {
        {u"YES"_qs, true},         {u" t "_qs, true},           {u"Active"_qs, true},    {u"y"_qs, true},
        {u"no"_qs, false},         {u" False "_qs, false},      {u"inactive"_qs, false}, {u"F"_qs, false},
        {QString(), std::nullopt}, {u"maybe"_qs, std::nullopt}, {u"1"_qs, std::nullopt},
    };
    for (const auto& [cell, expected] : cases) {
        SCOPED_TRACE(cell.toStdString());
        EXPECT_EQ(activeWord(cell), expected);
    }
}

TEST(ListRules, AccountTypeWords)
{
    EXPECT_EQ(accountTypeCode(u"  bank "_qs), 3);
    EXPECT_EQ(accountTypeCode(u"Long Term Liability"_qs), 10);
    EXPECT_EQ(accountTypeCode(u"OTHER INCOME"_qs), 15);
    EXPECT_EQ(accountTypeCode(u"Savings"_qs), std::nullopt);
    EXPECT_EQ(accountTypeCode(QString()), std::nullopt);
}

TEST(ListRules, NotesPutTheNewestFirstAndNeverTwice)
{
    struct Case {
        QString present, cell, expected;
    };
    const QString gap = QStringLiteral("\r\n\r\n");
    // The cell is compared with the whole first note, not with its opening letters: "Next" with
    // cell "N" gives "N", a blank line, "Next", while notes that already begin with the note "N"
    // stay unchanged. An empty cell adds nothing.
    for (const Case& c : {Case{QString(), u"N"_qs, u"N"_qs}, Case{u"O"_qs, u"N"_qs, u"N"_qs + gap + u"O"_qs},
                          Case{u"N"_qs, u"N"_qs, u"N"_qs}, Case{u"N"_qs + gap + u"O"_qs, u"N"_qs, u"N"_qs + gap + u"O"_qs},
                          Case{u"Next"_qs, u"N"_qs, u"N"_qs + gap + u"Next"_qs}, Case{u"O"_qs, QString(), u"O"_qs}}) {
        SCOPED_TRACE((c.present + u'|' + c.cell).toStdString());
        EXPECT_EQ(notesAfter(c.present, c.cell), c.expected);
    }
}

} // namespace
} // namespace hvn::listimport::test
