/*
 * Checks the INI store and the functions that take passwords out of connect strings and command
 * lines. The store tests write through one SettingsStore, flush it, and then look at the raw file
 * or read it through a second store, so that the result comes from disk. Another test records
 * program facts twice, as two starts would. The password tests are tables of input and expected
 * text. The default-path test needs XDG_CONFIG_HOME to name a writable folder, since it creates
 * the real INI file there.
 */
#include "settings/ConnectString.h"
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace hvn::settings;

TEST(SettingsStore, LivesInTheConfigFolderUnderTheApplicationName)
{
    const QString expected = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("QWD_HVN5.ini"));
    EXPECT_EQ(SettingsStore::defaultPath(), expected);
    {
        // The store without a path uses defaultPath. It is flushed and gone before the file is
        // read as text.
        SettingsStore store;
        store.write(QStringLiteral("NoAddCust"), QStringLiteral("NoAddCust"), QStringLiteral("1"));
        ASSERT_TRUE(store.flush());
    }
    QFile f(expected);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("[NoAddCust]"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NoAddCust=1"))) << text.toStdString();
}

TEST(SettingsStore, NamesAndValuesRoundTripThroughTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("s.ini"));
    // The names and values hold characters with a meaning in Qt's INI format: a slash separates
    // groups, a percent sign starts an escape, a semicolon starts a comment, a comma splits a list
    // and a leading @ marks a typed value. The section "General" is also special there.
    const struct {
        QString section, key, value;
    } cases[] = {
        {QStringLiteral("MapFiles"), QStringLiteral("Item Receipt w/Bill"),
         QStringLiteral("/home/a/Item Receipt w Bill map.dat")},
        {QStringLiteral("AliasFiles"), QStringLiteral("Item Receipt w/Bill"), QStringLiteral("/x/alias.hva")},
        {QStringLiteral("MapFiles"), QStringLiteral("Odd\\Type"), QStringLiteral("back\\slash")},
        {QStringLiteral("MapFiles"), QStringLiteral("50%/2F"), QStringLiteral("percent")},
        {QStringLiteral("MapFiles"), QStringLiteral("/lead//double/"), QStringLiteral("slashes")},
        {QStringLiteral("ItemSettings"), QStringLiteral("QB-DiscAccount"), QStringLiteral("Discounts, Online")},
        {QStringLiteral("General"), QStringLiteral("General"), QStringLiteral("@Variant(x) \"quoted\"; semi")},
        {QStringLiteral("FilePath"), QStringLiteral("FilePath"), QStringLiteral("C:\\data\\sales é.csv")},
    };
    {
        // The whole table is written before anything is read, so two names that ended up on the
        // same key would overwrite each other and fail below.
        SettingsStore store(path);
        for (const auto& c : cases)
            store.write(c.section, c.key, c.value);
        ASSERT_TRUE(store.flush());
    }
    SettingsStore reread(path);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(reread.read(c.section, c.key), c.value);
    }
    // Keys that merely share a prefix before "/" stay apart.
    EXPECT_EQ(reread.read(QStringLiteral("MapFiles"), QStringLiteral("Item Receipt w")), QString());
    // An absent key reads as an empty string, so a caller can't tell it from a stored empty value.
    EXPECT_EQ(reread.read(QStringLiteral("Absent"), QStringLiteral("Absent")), QString());
}

TEST(SettingsStore, NameEscapingIsReversible)
{
    // A name that already holds "%2F" must come back as those three characters and not as a slash,
    // so the percent sign needs escaping too.
    for (const QString& name : {QStringLiteral("a/b"), QStringLiteral("%2F"), QStringLiteral("\\%/"), QString()}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(SettingsStore::decodeName(SettingsStore::encodeName(name)), name);
        EXPECT_FALSE(SettingsStore::encodeName(name).contains(QLatin1Char('/')));
    }
}

TEST(SettingsStore, BuildNumberAtEveryStartExeLocationOnlyOnce)
{
    QTemporaryDir dir;
    SettingsStore store(dir.filePath(QStringLiteral("s.ini")));
    recordProgramFacts(store, QStringLiteral("Version ") + versionNumberText(5, 0, 8), QStringLiteral("/opt/hvn/"));
    // The second start changes both facts. The build number is replaced, while the folder from the
    // first start stays, without its trailing slash. The version text puts minor and build side by
    // side after the point, so 5, 0, 12 gives "5.012".
    recordProgramFacts(store, QStringLiteral("Version ") + versionNumberText(5, 0, 12), QStringLiteral("/usr/local/hvn"));
    EXPECT_EQ(store.read(QStringLiteral("BuildNumber"), QStringLiteral("BuildNumber")), QStringLiteral("Version 5.012"));
    EXPECT_EQ(store.read(QStringLiteral("ExeLocation"), QStringLiteral("ExeLocation")), QStringLiteral("/opt/hvn"));
}

TEST(ConnectString, PasswordItemsAreRemoved)
{
    // Key names match in any letter case and with spaces around them. A value in braces may hold
    // semicolons, and a doubled closing brace inside it does not end it, so {ab}}cd;Zq7tail} is
    // removed as one value. Removing the last item also removes the separator before it, but a
    // semicolon that ended the input stays. Text without a password item comes back unchanged.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"DSN=x;UID=u;PWD=secret", "DSN=x;UID=u"},
        {"DSN=Sales; UID=ann; PWD=secret", "DSN=Sales; UID=ann"},
        {"DSN=Sales; PWD=secret; UID=ann", "DSN=Sales; UID=ann"},
        {"PWD=secret; DSN=Sales", "DSN=Sales"},
        {"DSN=Sales; pwd = {se;cret}; UID=ann", "DSN=Sales; UID=ann"},
        {"DRIVER={SQLite3};Database=/tmp/a.db;Password=x;", "DRIVER={SQLite3};Database=/tmp/a.db;"},
        {"DSN=x;PWD={ab}}cd;Zq7tail};UID=u", "DSN=x;UID=u"},
        {"DSN=x; Database Password=****Kp9; UID=u", "DSN=x; UID=u"},
        {"DSN=x;UID={a;b}", "DSN=x;UID={a;b}"},
        {"/home/ann/sales.csv", "/home/ann/sales.csv"},
        {"DSN=Sales; UID=ann", "DSN=Sales; UID=ann"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(withoutPassword(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(ConnectString, CommandLineKeepsEverySwitchButThePassword)
{
    // In joined text the password ends where a space and a slash start the next switch, so /HIDE
    // and /AUTORUN survive.
    EXPECT_EQ(commandLineWithoutPasswords(QStringLiteral("/TEXT_FILE=DSN=Sales; UID=ann; PWD=secret /HIDE /AUTORUN")),
              QStringLiteral("/TEXT_FILE=DSN=Sales; UID=ann /HIDE /AUTORUN"));
    EXPECT_EQ(commandLineWithoutPasswords(QStringLiteral("/TEXT_FILE=DSN=x;PWD=s;UID=u")),
              QStringLiteral("/TEXT_FILE=DSN=x;UID=u"));
    // The slash in "w/Bill" has no space before it, so it does not start a switch.
    EXPECT_EQ(commandLineWithoutPasswords(QStringLiteral("/TXN_TYPE=Item Receipt w/Bill /NOREQ")),
              QStringLiteral("/TXN_TYPE=Item Receipt w/Bill /NOREQ"));
    // From the arguments, a password holding " /" goes whole.
    EXPECT_EQ(commandLineWithoutPasswords(QStringList{u"/TEXT_FILE=DSN=x;PWD=ab /cd;UID=u"_qs, u"/HIDE"_qs}),
              QStringLiteral("/TEXT_FILE=DSN=x;UID=u /HIDE"));
}
