/*
 * Tests reading, writing and choosing alias files. Some tests compare real files in a temporary
 * folder, byte by byte or cell by cell, and others parse text held in memory. Together they pin
 * down the written format, the encodings and line ends accepted on reading, how irregular bodies
 * are treated, and the order in which a path is chosen.
 */
#include "aliases/AliasFile.h"
#include "core/TextFile.h"
#include "settings/SettingsStore.h"
#include "support/QStringPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::aliases {
namespace {

// GoogleTest makes a new fixture for each test, so each has its own temporary folder, which is
// deleted with the fixture. Files cannot leak from one test into another.
class AliasFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void writeBytes(const QString& p, const QByteArray& bytes)
    {
        // Opened without the Text flag, so line ends reach the disk exactly as given. A failed
        // ASSERT here leaves only this helper, not the calling test.
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static core::Grid sample()
    {
        core::Grid g = emptyAliasGrid();
        g.addRow({QStringLiteral("1"), QStringLiteral("SHELL OIL"), QStringLiteral("Shell"), QStringLiteral("Fuel")});
        // The outer spaces and the colon are there to show that cells are neither trimmed nor
        // split.
        g.addRow({QStringLiteral("2"), QStringLiteral("  bank fee "), QStringLiteral("Bank: Main"),
                  QStringLiteral("Bank Charges")});
        return g;
    }
    QTemporaryDir m_dir;
};

TEST_F(AliasFileTest, WrittenWithMarkerAndCrLfAndReadBackWhole)
{
    const core::Grid g = sample();
    const QString p = path("Check alias.hva");
    ASSERT_TRUE(writeAliasFile(p, g));
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so a lost tab, a bare line feed or a trimmed space fails the
    // test, even if the reader would accept it.
    EXPECT_EQ(f.readAll(), QByteArray("[HVN 5.0 Alias File]\r\nID\tKeywords\tPayee\tAccount\r\n"
                                      "1\tSHELL OIL\tShell\tFuel\r\n2\t  bank fee \tBank: Main\tBank Charges\r\n"));
    const std::optional<core::Grid> back = readAliasFile(p);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rows(), g.rows());
    for (int r = 0; r < g.rows(); ++r)
        EXPECT_EQ(back->rowTexts(r), g.rowTexts(r)) << "row " << r;
    EXPECT_TRUE(back->rowBold(0));
    EXPECT_EQ(back->colIndex(QStringLiteral("Payee")), 2);
}

TEST_F(AliasFileTest, ReadsLfOnlyBomAndWindows1252Files)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString payee;
    };
    // In the last case the byte E9 is followed by a space, which is not valid UTF-8, so the text
    // can only come out right when read as Windows-1252: E9 is é and 80 is the euro sign.
    const std::vector<Case> cases = {
        {"lf", "[HVN 5.0 Alias File]\nID\tKeywords\tPayee\tAccount\n1\tCAFE\tCafe Roma\tMeals\n",
         QStringLiteral("Cafe Roma")},
        {"bom", "\xEF\xBB\xBF[HVN 5.0 Alias File]\r\nID\tKeywords\tPayee\tAccount\r\n1\tCAFE\tCaf\xC3\xA9\tMeals\r\n",
         QStringLiteral("Caf\u00E9")},
        {"1252", "[HVN 5.0 Alias File]\r\nID\tKeywords\tPayee\tAccount\r\n1\tCAFE\tCaf\xE9 \x80\tMeals\r\n",
         QStringLiteral("Caf\u00E9 \u20AC")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = path(c.name);
        writeBytes(p, c.bytes);
        const std::optional<core::Grid> g = readAliasFile(p);
        ASSERT_TRUE(g);
        // The heading and one alias: the line end after the last row must not add an empty one.
        ASSERT_EQ(g->rows(), 2);
        EXPECT_EQ(g->text(0, 1), QStringLiteral("Keywords"));
        EXPECT_EQ(g->text(1, 2), c.payee);
        EXPECT_EQ(g->text(1, 3), QStringLiteral("Meals"));
    }
}

TEST_F(AliasFileTest, BodyRules)
{
    // A blank line in the middle keeps the aliases after it.
    std::optional<core::Grid> g = parseAliasText(QStringLiteral(
        "[HVN 5.0 Alias File]\r\nID\tKeywords\tPayee\tAccount\r\n1\tA\tPa\tAa\r\n   \r\n2\tB\tPb\tAb\r\n\r\n"));
    ASSERT_TRUE(g);
    // The heading and two aliases; neither the line of spaces nor the empty line at the end counts
    // as a row.
    ASSERT_EQ(g->rows(), 3);
    EXPECT_EQ(g->text(2, 1), QStringLiteral("B"));

    // Two cells: empty payee and account; a fifth cell is dropped; other header texts kept.
    g = parseAliasText(QStringLiteral("[HVN 5.0 Alias File]\r\nNo\tWords\tWho\tWhere\r\n1\tX\r\n2\tY\tP\tA\tExtra\r\n"));
    ASSERT_TRUE(g);
    EXPECT_EQ(g->rowTexts(0),
              (QStringList{QStringLiteral("No"), QStringLiteral("Words"), QStringLiteral("Who"), QStringLiteral("Where")}));
    EXPECT_EQ(g->cell(1, QStringLiteral("Payee")), QString());
    EXPECT_EQ(g->rowTexts(2),
              (QStringList{QStringLiteral("2"), QStringLiteral("Y"), QStringLiteral("P"), QStringLiteral("A")}));

    // The marker elsewhere is accepted; the body is then taken from the 23rd character.
    g = parseAliasText(QStringLiteral("xx[HVN 5.0 Alias File]\r\nID\tKeywords\tPayee\tAccount\r\n1\tK\tP\tA\r\n"));
    ASSERT_TRUE(g);
    // The marker has 20 characters and its line end 2, hence the 23rd. With "xx" in front, the
    // body begins at the marker's own line end, and that empty line must not be taken for the
    // heading, or K would not be in row 1.
    EXPECT_EQ(g->text(1, 1), QStringLiteral("K"));

    // No marker (also: the wrong case) and an unreadable file are invalid.
    EXPECT_FALSE(parseAliasText(QStringLiteral("[hvn 5.0 alias file]\r\nID\tKeywords\tPayee\tAccount\r\n")));
    EXPECT_FALSE(readAliasFile(path("missing.hva")));

    // Only the marker: the header row alone.
    g = parseAliasText(kAliasMarker + QStringLiteral("\r\n"));
    ASSERT_TRUE(g);
    // A file without aliases is valid and still gets its headings, unlike a file without the
    // marker, which gives no grid.
    EXPECT_EQ(g->rows(), 1);
    EXPECT_EQ(g->text(0, 0), QStringLiteral("ID"));
}

TEST_F(AliasFileTest, WriteWithoutAFileIsRefusedByName)
{
    QString error;
    EXPECT_FALSE(writeAliasFile(QString(), sample(), &error));
    // Only the presence of a message is checked, so its wording can change freely.
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(AliasFileTest, ChoosingTheFileAtOpening)
{
    const QString existing = path("given.hva");
    writeBytes(existing, "[HVN 5.0 Alias File]\r\n");
    const QString data = m_dir.path();
    // The default name is the type followed by " alias.hva", inside the data folder.
    const QString def = QDir(data).filePath(QStringLiteral("Check alias.hva"));

    // The existing file given first wins over the stored path.
    EXPECT_EQ(chooseAliasFile(existing, QStringLiteral("/x/stored.hva"), data, QStringLiteral("Check")).path, existing);
    // A switch naming a missing file is as if absent; a stored path wins over the default even
    // when its file is gone, and is then not read.
    AliasFileChoice c = chooseAliasFile(path("gone.hva"), QStringLiteral("/x/stored.hva"), data, QStringLiteral("Check"));
    EXPECT_EQ(c.path, QStringLiteral("/x/stored.hva"));
    EXPECT_FALSE(c.read);
    c = chooseAliasFile(std::nullopt, QString(), data, QStringLiteral("Check"));
    EXPECT_EQ(c.path, def);
    // Nothing has created the default file in this folder, so the path is offered but not marked
    // for reading.
    EXPECT_FALSE(c.read);
    // A type with "/" makes no folder of it.
    EXPECT_EQ(defaultAliasFile(data, QStringLiteral("A/B")), QDir(data).filePath(QStringLiteral("A B alias.hva")));

    settings::SettingsStore store(path("settings.ini"));
    storeAliasFile(store, QStringLiteral("Bill"), existing);
    EXPECT_EQ(storedAliasFile(store, QStringLiteral("Bill")), existing);
    // Paths are stored per type: the one saved for Bill must not turn up for Check.
    EXPECT_EQ(storedAliasFile(store, QStringLiteral("Check")), QString());
}

} // namespace
} // namespace hvn::aliases
