/*
 * Checks how a command line of /NAME=value arguments is read and then queried. The parse helper
 * turns plain strings into the list that Switches::parse takes, and the cases look names up in
 * other letter cases, read values back and test prefixes. They cover slashes inside values,
 * repeated switches, values spread over arguments and bare switches, and the last case puts the
 * table of known switches through the same parser.
 */
#include "app/Switches.h"

#include <gtest/gtest.h>

using hvn::app::Switches;

namespace {
Switches parse(std::initializer_list<const char*> args)
{
    QStringList l;
    for (const char* a : args)
        l.append(QString::fromUtf8(a));
    return Switches::parse(l);
}
} // namespace

TEST(Switches, LinuxPathsKeepTheirSlashes)
{
    const auto s = parse(
        {"/AUTORUN", "/TEXT_FILE=/home/u/x.csv", "/LOG_FILE=/var/log/", "/MAP_FILE= /home/hide/server/noreq.dat "});
    EXPECT_EQ(s.value(QStringLiteral("TEXT_FILE")), QStringLiteral("/home/u/x.csv"));
    EXPECT_EQ(s.value(QStringLiteral("log_file")), QStringLiteral("/var/log/"));
    EXPECT_EQ(s.value(QStringLiteral("MAP_FILE")), QStringLiteral("/home/hide/server/noreq.dat"));
    // A path holding a switch's name turns nothing on.
    for (const char* key : {"HIDE", "SERVER", "NOREQ", "U", "HOME"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(s.has(QString::fromUtf8(key)));
    }
    EXPECT_FALSE(s.hasPrefix(QStringLiteral("SERVER")));
    EXPECT_TRUE(s.has(QStringLiteral("autorun")));
}

TEST(Switches, LastWinsAndValuesContinueOverBlanks)
{
    const auto s = parse({"/TXN_TYPE=Bill", "/TXN_TYPE=Item", "Receipt", "w/Bill", "/NOREQ"});
    // The second /TXN_TYPE drops Bill, and the arguments without a leading slash are joined to
    // Item by blanks; w/Bill continues the value because its slash is not the first character.
    EXPECT_EQ(s.value(QStringLiteral("TXN_TYPE")), QStringLiteral("Item Receipt w/Bill"));
    // value returns an optional: the bare NOREQ holds an empty string, while ABSENT holds nothing.
    EXPECT_EQ(s.value(QStringLiteral("NOREQ")), QString());
    EXPECT_FALSE(s.hasValue(QStringLiteral("NOREQ")));
    EXPECT_FALSE(s.value(QStringLiteral("ABSENT")).has_value());
    EXPECT_EQ(s.commandLine(), QStringLiteral("/TXN_TYPE=Bill /TXN_TYPE=Item Receipt w/Bill /NOREQ"));
}

TEST(Switches, ExactTestsCountCase)
{
    const auto s = parse({"/billcolrow=5", "/SMALL_QUERY"});
    EXPECT_TRUE(s.has(QStringLiteral("BILLCOLROW")));
    EXPECT_FALSE(s.hasExact(QStringLiteral("BILLCOLROW")));
    EXPECT_TRUE(s.hasExact(QStringLiteral("SMALL_QUERY")));
    EXPECT_FALSE(parse({"/small_query"}).hasExact(QStringLiteral("SMALL_QUERY")));
    EXPECT_TRUE(s.hasValue(QStringLiteral("BILLCOLROW")));
}

TEST(Switches, NumericOneAndServerPrefix)
{
    struct Case {
        const char* arg;
        bool one;
    };
    // The value is compared as a number, so " 01" counts as one, while 2, yes and a bare switch do
    // not.
    const Case cases[] = {{"/POBILL=1", true},
                          {"/POBILL= 01", true},
                          {"/POBILL=2", false},
                          {"/POBILL=yes", false},
                          {"/POBILL", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arg);
        EXPECT_EQ(parse({c.arg}).isOne(QStringLiteral("POBILL")), c.one);
    }
    EXPECT_TRUE(parse({"/server"}).hasPrefix(QStringLiteral("SERVER")));
    EXPECT_TRUE(parse({"/SERVERX"}).hasPrefix(QStringLiteral("SERVER")));
}

TEST(Switches, EveryKnownKeyParsesInItsForm)
{
    for (const auto& k : hvn::app::knownSwitches()) {
        const QString key = QString::fromLatin1(k.key);
        SCOPED_TRACE(k.key);
        // The value opens with a slash and holds a blank; neither may end it or start another
        // switch.
        const QString arg = QLatin1Char('/') + key + QStringLiteral("=/tmp/a b");
        const auto s = Switches::parse({arg});
        EXPECT_TRUE(s.hasExact(key));
        EXPECT_EQ(s.value(key.toLower()), QStringLiteral("/tmp/a b"));
        EXPECT_TRUE(hvn::app::isKnownSwitch(key.toLower()));
    }
    EXPECT_FALSE(hvn::app::isKnownSwitch(QStringLiteral("FOO")));
}
