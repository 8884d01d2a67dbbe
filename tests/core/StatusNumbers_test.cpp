// Statuses kept as their words and numbers: each reads back as given, one text one number.
#include "core/StatusNumbers.h"

#include <gtest/gtest.h>

#include <vector>

namespace hvn::core {
namespace {

TEST(StatusNumbers, EachStatusReadsBackAsGivenAndOneTextKeepsOneNumber)
{
    // Long enough to be split into words and numbers, as a remark naming its rows is.
    const QString tail = QStringLiteral(", which row 12 of this transaction, its first row, takes from row 3");
    // Many texts differ only in a number or its spelling and still need entries of their own: rows
    // 1, 2 and 60, or 007 with its leading zeros. 12345678901234567890 does not fit in 32 bits.
    // The \x1f literal is split because the 5 would otherwise join the hex escape.
    const std::vector<QString> given{
        QStringLiteral("Imported"),
        QStringLiteral("Imported - Memo \"line 1\" on row 6 not used: the transaction keeps \"line 0\" of row 5"),
        QStringLiteral("Imported - Memo \"line 2\" on row 7 not used: the transaction keeps \"line 0\" of row 5"),
        QStringLiteral("Imported - Memo \"line 1\" on row 60 not used: the transaction keeps \"line 0\" of row 5"),
        QStringLiteral("Not imported: row 0 of 007 failed"),
        QStringLiteral("Not imported: row 00 of 7 failed"),
        QStringLiteral("Amount 12345678901234567890 too large"),
        QStringLiteral("Amount 4294967295 and 999999999 and 0"),
        QStringLiteral("9"),
        QStringLiteral("a\x1f"
                       "5"),
        QStringLiteral("a5"),
        QStringLiteral("\u0663 digits of another script 3"),
        QString(),
    };
    std::vector<QString> statuses;
    // The empty text goes in once, without the tail, so 12 texts taken twice and the empty one
    // make 25 distinct statuses.
    for (const QString& s : given) {
        statuses.push_back(s);
        if (!s.isEmpty())
            statuses.push_back(s + tail);
    }
    // All texts are numbered before any is read back, so a later entry that disturbed an earlier
    // one would show.
    StatusNumbers numbers;
    std::vector<quint32> numbered;
    for (const QString& s : statuses)
        numbered.push_back(numbers.numberOf(s));
    ASSERT_EQ(numbers.count(), quint32(statuses.size()));
    for (std::size_t i = 0; i < statuses.size(); ++i) {
        SCOPED_TRACE(statuses[i].toStdString());
        EXPECT_EQ(numbered[i], quint32(i + 1));
        EXPECT_EQ(numbers.text(numbered[i]), statuses[i]);
        EXPECT_EQ(numbers.numberOf(QString(statuses[i])), numbered[i]);
        EXPECT_EQ(numbers.find(statuses[i]), std::optional<quint32>(numbered[i]));
        EXPECT_EQ(numbers.isEmpty(numbered[i]), statuses[i].isEmpty());
    }
    // Numbering starts at 1, and 0 reads as the empty text. The empty status has a number of its
    // own as well, and isEmpty must hold for both.
    EXPECT_EQ(numbers.text(0), QString());
    EXPECT_TRUE(numbers.isEmpty(0));
    EXPECT_EQ(numbers.find(QStringLiteral("Imported - Memo \"line 1\" on row 8 not used") + tail), std::nullopt);
    numbers.clear();
    EXPECT_EQ(numbers.count(), 0u);
    EXPECT_EQ(numbers.find(QStringLiteral("Imported")), std::nullopt);
}

} // namespace
} // namespace hvn::core
