#include "core/Prompter.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <vector>

using namespace hvn::core;

TEST(Text, TrimTakesBlanksOnly)
{
    EXPECT_EQ(trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    EXPECT_EQ(trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
    EXPECT_EQ(trim(QStringLiteral("   ")), QString());
}

TEST(Text, YesWordsAndNames)
{
    for (const char* yes : {"YES", "y", " True ", "t"})
        EXPECT_TRUE(isYesWord(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"no", "", "1", "ok"})
        EXPECT_FALSE(isYesWord(QString::fromUtf8(no))) << no;
    EXPECT_TRUE(isYesWord(QStringLiteral("-1"), true));
    EXPECT_TRUE(sameName(QStringLiteral(" Ärzte GmbH"), QStringLiteral("ärzte gmbh ")));
    EXPECT_EQ(fileNameSafe(QStringLiteral("Item Receipt w/Bill")), QStringLiteral("Item Receipt w Bill"));
    EXPECT_EQ(maskSecret(QStringLiteral("4111111111111111")), QStringLiteral("************1111"));
    EXPECT_EQ(maskSecret(QStringLiteral("123")), QStringLiteral("123"));
}

TEST(TextFile, DecodesUtf8Bom1252AndEveryLineEnd)
{
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBFna\xC3\xAFve")), QStringLiteral("na\u00EFve"));
    EXPECT_EQ(decodeText(QByteArray("caf\xE9 \x80 \x96 \x93")), QStringLiteral("caf\u00E9 \u20AC \u2013 \u201C"));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")), (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(TextFile, Utf8DecodingGivesTheSameTextAsDecodeText)
{
    const std::vector<QByteArray> cases{
        QByteArray(),
        QByteArray("\xEF\xBB\xBF"),
        QByteArray("\xEF\xBB\xBFna\xC3\xAFve"),
        QByteArray("plain,ascii\r\n"),
        QByteArray("\xF0\x9F\x98\x80 \xE4\xB8\xAD \xEF\xBF\xBE"),
        QByteArray("caf\xE9 \x80 \x81 \x96 \x93 \x9F \xFF"),
        QByteArray("overlong \xC0\x80"),
        QByteArray("surrogate \xED\xA0\x80"),
        QByteArray("past U+10FFFF \xF4\x90\x80\x80"),
        QByteArray("cut short \xC3"),
        QByteArray("\x80 lone continuation"),
        QByteArray("nul\0inside", 10),
        // Kept from fuzzing: only the first mark is dropped, a second one is text.
        QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFna\xC3\xAF\n\xEF\xBB\xBF"),
        QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6),
        // Kept from fuzzing: UTF-16 with unpaired surrogates and an odd last byte.
        QByteArray("\xFF\xFE\x31~\xEF\xBB\xBF\x4E,\0\xD8\xD8\0\xDC\x34\xD8\x31", 17),
        QByteArray("\xFE\xFF\xDC\0\0A\xD8\0", 8),
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(decodeTextToUtf8(bytes), decodeText(bytes).toUtf8());
    }
}

TEST(TextFile, WideByteOrderMarksAreReadAsTheirEncoding)
{
    const QString text = QStringLiteral("Caf\u00E9,\U0001F600\r\nB,2\r\n");
    const std::vector<QStringConverter::Encoding> encodings{QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                            QStringConverter::Utf32LE, QStringConverter::Utf32BE};
    for (const auto e : encodings) {
        SCOPED_TRACE(int(e));
        QStringEncoder enc(e, QStringEncoder::Flag::WriteBom);
        const QByteArray bytes = enc.encode(text);
        EXPECT_EQ(decodeText(bytes), text);
        EXPECT_EQ(decodeTextToUtf8(bytes), text.toUtf8());
        EXPECT_TRUE(looksLikeText(decodeTextToUtf8(bytes)));
    }
    // Without its mark a UTF-16 file is full of NULs: not text.
    QStringEncoder bare(QStringConverter::Utf16LE);
    EXPECT_FALSE(looksLikeText(decodeTextToUtf8(bare.encode(text))));
}

TEST(TextFile, UnpairedSurrogatesOfWideTextBecomeReplacementCharacters)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
    };
    const QChar bad(QChar::ReplacementCharacter);
    const std::vector<Case> cases{
        {"lone high", QByteArray("\xFF\xFE\x00\xD8x\0", 6), QString(bad) + QLatin1Char('x')},
        {"lone low", QByteArray("\xFF\xFEx\0\x00\xDC", 6), QLatin1Char('x') + QString(bad)},
        {"high at the end", QByteArray("\xFE\xFF\0x\xD8\x00", 6), QLatin1Char('x') + QString(bad)},
        {"pair kept", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), QStringLiteral("\U0001F600")},
        {"second mark kept", QByteArray("\xFF\xFE\xFF\xFE" "a\0", 6), QStringLiteral("\uFEFFa")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeText(c.bytes), c.text);
        EXPECT_EQ(decodeTextToUtf8(c.bytes), c.text.toUtf8());
    }
}

TEST(TextFile, TextHoldsNoControlsButLineEndsTabsAndTheEndMark)
{
    EXPECT_TRUE(looksLikeText("a\tb\r\nc\fd\ve\x1A"));
    EXPECT_TRUE(looksLikeText(QByteArrayView()));
    EXPECT_FALSE(looksLikeText(QByteArrayView("a\0b", 3)));
    EXPECT_FALSE(looksLikeText("\x89PNG\r\n\x1A\n\x02"));
    EXPECT_FALSE(looksLikeText("esc \x1B[0m"));
}

TEST(TextFile, WriteAppendAndReportFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("one\r\n")));
    ASSERT_TRUE(appendTextFile(path, QStringLiteral("two\r\n")));
    EXPECT_EQ(readTextFile(path).text, QStringLiteral("one\r\ntwo\r\n"));
    QString error;
    EXPECT_FALSE(writeTextFile(dir.filePath(QStringLiteral("missing/x.txt")), QStringLiteral("z"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/x.txt")));
    // A full disk fails at the flush, not at the write. Only an append goes to the device: a
    // replacing write renames a new file over its target.
    if (QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile()) {
        EXPECT_FALSE(appendTextFile(QStringLiteral("/dev/full"), QStringLiteral("x"), &error));
    }
    const auto r = readTextFile(dir.filePath(QStringLiteral("nope.txt")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("nope.txt")));
}

TEST(Prompter, UnattendedAnswersNeverWait)
{
    BatchPrompter batch(QStringLiteral("App"));
    QStringList logged;
    batch.setSink([&](const QString& l) { logged.append(l); });
    EXPECT_EQ(batch.ask(Message{QStringLiteral("Ignore future error messages for this import?"), {}, Icon::Question,
                                Buttons::YesNo, Answer::No, Answer::Yes}),
              Answer::Yes);
    EXPECT_EQ(batch.ask(Message{QStringLiteral("Retry?"), QStringLiteral("T"), Icon::Critical, Buttons::RetryCancel, {}, {}}),
              Answer::Cancel);
    EXPECT_EQ(logged, (QStringList{QStringLiteral("App: Ignore future error messages for this import?"), QStringLiteral("T: Retry?")}));

    ScriptedPrompter scripted;
    scripted.push(Answer::No);
    EXPECT_FALSE(scripted.confirm(QStringLiteral("Go?")));
    EXPECT_TRUE(scripted.confirm(QStringLiteral("Again?"))); // queue empty: the default
    EXPECT_EQ(scripted.texts(), (QStringList{QStringLiteral("Go?"), QStringLiteral("Again?")}));
}

TEST(Prompter, StandardErrorReport)
{
    const Message m = errorReport(QStringLiteral("Error in frmVizad: Sub Init"), 12, QStringLiteral("Overflow"), 6);
    EXPECT_EQ(m.text, QStringLiteral("Line: 12 Overflow\r\r(Error #6)"));
    EXPECT_EQ(m.title, QStringLiteral("Error in frmVizad: Sub Init"));
    EXPECT_EQ(m.icon, Icon::None);
    EXPECT_EQ(m.buttons, Buttons::Ok);
}

// A connect string's password is masked wherever the text shows it; other texts stay as they are.
TEST(Text, PasswordsOfConnectStringsAreMasked)
{
    struct Case {
        const char* name;
        QString text, masked;
    };
    const std::vector<Case> cases = {
        {"the last item", u"DSN=Sales;UID=ann;PWD=s3cret"_qs, u"DSN=Sales;UID=ann;PWD=****"_qs},
        {"an item in the middle, blanks kept", u"DSN=Sales; PWD=two words; UID=ann"_qs, u"DSN=Sales; PWD=****; UID=ann"_qs},
        {"a value in braces with a semicolon", u"DSN=S;password={a;b}c;X=1"_qs, u"DSN=S;password=****;X=1"_qs},
        {"inside a message", u"Error - XL_SHEET names no table of DSN=S;Pwd=x: Orders"_qs,
         u"Error - XL_SHEET names no table of DSN=S;Pwd=****"_qs},
        // Masking twice changes nothing: the masked value runs to the line's end as before.
        {"masked already", u"DSN=S;PWD=****"_qs, u"DSN=S;PWD=****"_qs},
        {"no connect string", u"The total is 5 = 2 + 3"_qs, u"The total is 5 = 2 + 3"_qs},
        {"a word that only ends in PWD", u"XPWD=1"_qs, u"XPWD=1"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskPasswords(c.text), c.masked);
        EXPECT_EQ(maskPasswords(c.masked), c.masked);
    }
}

// Spellings of a connect string as ODBC reads them: no character of the password is shown,
// whatever the value holds, and what follows it is kept.
TEST(Text, NoSpellingOfAPasswordEscapesTheMask)
{
    struct Case {
        const char* name;
        QString text, masked, secret;
    };
    const std::vector<Case> cases = {
        {"a doubled brace, then a ';' inside the braces", u"DSN=S;PWD={ab}}cd;Zq7tail};UID=u"_qs,
         u"DSN=S;PWD=****;UID=u"_qs, u"Zq7tail"_qs},
        {"the braces last, a message after the line end", u"DSN=S;PWD={ab}}cd;Zq7tail}\r\nnext line"_qs,
         u"DSN=S;PWD=****\r\nnext line"_qs, u"Zq7tail"_qs},
        {"a password that begins as if masked", u"DSN=S;PWD=****Kp9x;UID=u"_qs, u"DSN=S;PWD=****;UID=u"_qs, u"Kp9x"_qs},
        {"blanks around the sign", u"DSN=S; Pwd = W4rd ; UID=u"_qs, u"DSN=S; Pwd = ****; UID=u"_qs, u"W4rd"_qs},
        {"braces over two lines", u"DSN=S;PWD={Lm3\nNq8};UID=u"_qs, u"DSN=S;PWD=****;UID=u"_qs, u"Nq8"_qs},
        {"an unclosed brace", u"DSN=S;PWD={Rt5;UID=u"_qs, u"DSN=S;PWD=****"_qs, u"Rt5"_qs},
        {"other keys naming a password", u"DRIVER={x};Database Password=Vb6;DB_PWD=Hj2;PASSWD=Gf1"_qs,
         u"DRIVER={x};Database Password=****;DB_PWD=****;PASSWD=****"_qs, u"Vb6"_qs},
        {"an empty password", u"DSN=S;PWD=;UID=u"_qs, u"DSN=S;PWD=****;UID=u"_qs, u"PWD=;"_qs},
        {"inside a message, after a blank", u"Cannot connect to DSN=S PWD=Yt7z: refused"_qs,
         u"Cannot connect to DSN=S PWD=****"_qs, u"Yt7z"_qs},
        {"in quotes", u"the source \"DSN=S;PWD={Qw2}}}\" failed"_qs, u"the source \"DSN=S;PWD=****"_qs, u"Qw2"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = maskPasswords(c.text);
        EXPECT_EQ(got, c.masked);
        EXPECT_FALSE(got.contains(c.secret)) << got.toStdString();
    }
}
