/*
 * Checks text handling from single words up to whole files: trimming, progress lines, name
 * comparison, decoding of bytes, prompts answered without a user, and the masking of passwords.
 * Most tests walk a table of inputs with their expected results, and SCOPED_TRACE names the row
 * that failed. The two decoders are tied together: the UTF-8 one must give the same text as the
 * QString one, so expected texts need stating for one of them only. No test leaves state for
 * another, so they can run in any order.
 */
#include "core/Prompter.h"
#include "core/NameFold.h"
#include "core/Text.h"
#include "core/TextFile.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <gtest/gtest.h>
#include <vector>

using namespace hvn::core;

TEST(Text, TrimTakesBlanksOnly)
{
    EXPECT_EQ(trim(QStringLiteral("  a b  ")), QStringLiteral("a b"));
    // Tabs are not blanks to trim, unlike QString::trimmed(), which would take them off.
    EXPECT_EQ(trim(QStringLiteral("\ta\t")), QStringLiteral("\ta\t"));
    EXPECT_EQ(trim(QStringLiteral("   ")), QString());
}

TEST(Text, ProgressLines)
{
    EXPECT_EQ(progressText(QStringLiteral("Processing "), 12, 400), QStringLiteral("Processing 12 of 400"));
    EXPECT_EQ(progressText(QStringLiteral("Validating "), 1, 1), QStringLiteral("Validating 1 of 1"));
    EXPECT_EQ(progressText(QStringLiteral("\u00c9tape "), 0, 2147483647), QStringLiteral("\u00c9tape 0 of 2147483647"));
    // The smallest int is written as a subtraction because 2147483648 does not fit in an int
    // before the minus is applied. Its digits must come out without overflow when the sign is
    // split off.
    EXPECT_EQ(progressText(QString(), -2147483647 - 1, -7), QStringLiteral("-2147483648 of -7"));
    EXPECT_EQ(numberedText(u"#", 12), QStringLiteral("#12"));
    EXPECT_EQ(numberedText(u"", -2147483647 - 1), QStringLiteral("-2147483648"));
    // This is 2^53 + 1, which a double cannot hold. A detour through double would end in 992
    // instead of 993.
    EXPECT_EQ(numberedText(u"TX", 9007199254740993), QStringLiteral("TX9007199254740993"));

    // Written over a line of its own, a pass's line is the same text and takes no new memory
    // once the line is long enough; a copy shown elsewhere keeps what it showed.
    QString line;
    // One line is reused through all rows, and the texts both grow and shrink, so characters left
    // from a longer text would show in the next one.
    const struct {
        const char16_t* prefix;
        int row, count;
    } cases[] = {{u"Processing ", 12, 400}, {u"Étape ", 0, 2147483647}, {u"", -2147483647 - 1, -7}, {u"Validating ", 1, 1}};
    for (const auto& c : cases) {
        const QString prefix = QString::fromUtf16(c.prefix);
        progressText(line, prefix, c.row, c.count);
        EXPECT_EQ(line, progressText(prefix, c.row, c.count));
    }
    // This text has 20 characters and the next has 21, the same length as the longest line written
    // above, so the step from 99 to 100 should need no new buffer.
    progressText(line, QStringLiteral("Processing "), 99, 400);
    // constData() does not detach the string, so taking the address leaves the buffer as it is.
    const QChar* const at = line.constData();
    progressText(line, QStringLiteral("Processing "), 100, 400);
    EXPECT_EQ(line.constData(), at);
    // The copy shares its buffer with line under Qt's implicit sharing. The next write must detach
    // first, or the shown text would change to 101 as well.
    const QString shown = line;
    progressText(line, QStringLiteral("Processing "), 101, 400);
    EXPECT_EQ(shown, QStringLiteral("Processing 100 of 400"));
    EXPECT_EQ(line, QStringLiteral("Processing 101 of 400"));
}

TEST(Text, YesWordsAndNames)
{
    for (const char* yes : {"YES", "y", " True ", "t"})
        EXPECT_TRUE(isYesWord(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"no", "", "1", "ok"})
        EXPECT_FALSE(isYesWord(QString::fromUtf8(no))) << no;
    // With true as the second argument numbers count as words too: -1 is a yes here and 0 is a no
    // below. Without it, the "1" above is not a yes.
    EXPECT_TRUE(isYesWord(QStringLiteral("-1"), true));
    // yesNoWord has a third result: a text that is neither yes nor no gives std::nullopt, which
    // callers can tell from a plain no.
    for (const char* neither : {"", "   ", "ok"})
        EXPECT_EQ(yesNoWord(QString::fromUtf8(neither), true), std::nullopt) << neither;
    EXPECT_EQ(yesNoWord(QStringLiteral(" 0 "), true), false);
    EXPECT_TRUE(sameNameKey(trim(QStringLiteral(" Ärzte GmbH")), trim(QStringLiteral("ärzte gmbh "))));
    EXPECT_EQ(fileNameSafe(QStringLiteral("Item Receipt w/Bill")), QStringLiteral("Item Receipt w Bill"));
    // The last four characters stay visible, so 16 digits become 12 stars and 1111. A text of
    // three characters has nothing before its last four and comes back whole.
    EXPECT_EQ(maskSecret(QStringLiteral("4111111111111111")), QStringLiteral("************1111"));
    EXPECT_EQ(maskSecret(QStringLiteral("123")), QStringLiteral("123"));
}

TEST(Text, SameUpperIsEqualityOfTheUpperCasedTexts)
{
    const struct {
        const char16_t* a;
        const char16_t* b;
    } cases[] = {
        {u"Vendor 001", u"VENDOR 001"},
        {u"Vendor 001", u"Vendor 002"},
        {u"Vendor 001", u"Vendor 0010"},
        {u"", u""},
        {u"", u"a"},
        {u"a@[`{", u"A@[`{"},
        {u"a", u"\u00e1"},
        {u"stra\u00dfe", u"STRASSE"},
        {u"stra\u00dfe x", u"STRASSE Y"},
        {u"\u0131", u"I"},
        {u"\u017f", u"s"},
        {u"\u00e9t\u00e9", u"\u00c9T\u00c9"},
        {u"abc\u00e9", u"ABC"},
        {u"Ab\U0001F600", u"aB\U0001F600"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        // The expected answer is computed with toUpper(), so the table follows the Unicode data of
        // the Qt in use. Both argument orders are tried, since the longer or the non-ASCII text
        // may be on either side.
        const bool expected = a.toUpper() == b.toUpper();
        EXPECT_EQ(sameUpper(a, b), expected) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(sameUpper(b, a), expected) << b.toStdString() << " / " << a.toStdString();
    }
    // The cases hold both answers, and the texts past ASCII that upper-case alike.
    EXPECT_TRUE(sameUpper(u"stra\u00dfe", u"STRASSE"));
    EXPECT_TRUE(sameUpper(u"\u0131", u"I"));
    EXPECT_FALSE(sameUpper(u"Vendor 001", u"Vendor 0010"));
}

// A name the fold calls caseless is looked up by its exact text alone: each of its characters
// must then be the one spelling of its fold, the Kelvin sign's "k" and long s's "s" among those
// that are not.
TEST(NameFold, ACaselessCharacterIsTheOneSpellingOfItsFold)
{
    const auto text = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    // Leaves out only the surrogates D800 to DFFF, which are no characters on their own. Code
    // points without an assigned character are still walked.
    const auto assigned = [](char32_t c) { return c < 0xD800 || c > 0xDFFF; };
    // Counts how many single characters share each fold. The count must be complete before the
    // second loop starts, because a later character can fold to the same text as an earlier one.
    QHash<QString, int> spellings;
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (assigned(c))
            ++spellings[foldKey(text(c))];
    int caselessOnes = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!assigned(c) || !caseless(text(c)))
            continue;
        ++caselessOnes;
        // The two checks belong together: the character is its own fold, and a count of 1 then
        // means that no other character folds to it. ASSERT stops at the first failure, which
        // avoids a flood of messages from more than a million steps.
        ASSERT_EQ(foldKey(text(c)), text(c)) << "U+" << std::hex << unsigned(c);
        ASSERT_EQ(spellings.value(text(c)), 1) << "U+" << std::hex << unsigned(c);
    }
    // Guards against an empty success: if caseless always said false, the loop would check
    // nothing. It walks 1,112,064 code points, so nearly all of them must be caseless.
    EXPECT_GT(caselessOnes, 1000000);
    // The lower-case k1 is refused too. It is already folded, but K1 is another spelling of the
    // same name.
    for (const char16_t* name : {u"\u212A1", u"\u017F1", u"k1", u"\u03C2"})
        EXPECT_FALSE(caseless(QString::fromUtf16(name)));
    EXPECT_TRUE(caseless(QStringLiteral("#12-7")));
}

TEST(TextFile, DecodesUtf8Bom1252AndEveryLineEnd)
{
    EXPECT_EQ(decodeText(QByteArray("\xEF\xBB\xBFna\xC3\xAFve")), QStringLiteral("na\u00EFve"));
    // A lone \xE9 is not valid UTF-8, so the bytes are read as Windows-1252, where \x80 is the
    // euro sign, \x96 a dash and \x93 an opening quote.
    EXPECT_EQ(decodeText(QByteArray("caf\xE9 \x80 \x96 \x93")), QStringLiteral("caf\u00E9 \u20AC \u2013 \u201C"));
    EXPECT_EQ(splitLines(QStringLiteral("a\r\nb\nc\rd")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
    // An empty line in the middle is kept, but a line end at the close of the text starts no
    // further, empty line.
    EXPECT_EQ(splitLines(QStringLiteral("a\r\n\r\nb\r\n")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
}

TEST(TextFile, Utf8DecodingGivesTheSameTextAsDecodeText)
{
    // The rows are well-formed UTF-8, byte sequences that UTF-8 forbids, and wide text with its
    // mark. Literals holding a NUL pass their length, since QByteArray would otherwise stop at the
    // first NUL. No expected text is given: the rows only require that both decoders agree.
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
        QByteArray("\xFF\xFE\xFF\xFE"
                   "a\0",
                   6),
        // Kept from fuzzing: UTF-16 with unpaired surrogates and an odd last byte.
        QByteArray("\xFF\xFE\x31~\xEF\xBB\xBF\x4E,\0\xD8\xD8\0\xDC\x34\xD8\x31", 17),
        QByteArray("\xFE\xFF\xDC\0\0A\xD8\0", 8),
    };
    for (const QByteArray& bytes : cases) {
        // The trace shows hex because many rows hold bytes that do not print.
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(decodeTextToUtf8(bytes), decodeText(bytes).toUtf8());
    }
}

TEST(TextFile, WideByteOrderMarksAreReadAsTheirEncoding)
{
    const QString text = QStringLiteral("Caf\u00E9,\U0001F600\r\nB,2\r\n");
    // The UTF-32LE mark FF FE 00 00 begins with the UTF-16LE mark FF FE. The longer one has to be
    // tried first, or UTF-32 text would be taken for UTF-16 with NULs in it.
    const std::vector<QStringConverter::Encoding> encodings{QStringConverter::Utf16LE, QStringConverter::Utf16BE,
                                                            QStringConverter::Utf32LE, QStringConverter::Utf32BE};
    for (const auto e : encodings) {
        SCOPED_TRACE(int(e));
        // An encoder keeps state and writes its mark only at the start, so each encoding gets a
        // new one.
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
    // Six bytes are the mark and two UTF-16 units. In the row of the kept pair, 3D D8 00 DE is
    // D83D DE00 in little-endian order, which is U+1F600. The last literal is split so that the
    // letter a does not join the hex escape before it.
    const std::vector<Case> cases{
        {"lone high", QByteArray("\xFF\xFE\x00\xD8x\0", 6), QString(bad) + QLatin1Char('x')},
        {"lone low", QByteArray("\xFF\xFEx\0\x00\xDC", 6), QLatin1Char('x') + QString(bad)},
        {"high at the end", QByteArray("\xFE\xFF\0x\xD8\x00", 6), QLatin1Char('x') + QString(bad)},
        {"pair kept", QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6), QStringLiteral("\U0001F600")},
        {"second mark kept",
         QByteArray("\xFF\xFE\xFF\xFE"
                    "a\0",
                    6),
         QStringLiteral("\uFEFFa")},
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
    // Only the final \x02 makes this fail: \x89 is past ASCII, and the line ends and \x1A are
    // allowed.
    EXPECT_FALSE(looksLikeText("\x89PNG\r\n\x1A\n\x02"));
    EXPECT_FALSE(looksLikeText("esc \x1B[0m"));
    // Each byte at each place of a longer text, the words read eight bytes at once and the tail
    // alone, beside bytes just above the controls and past ASCII.
    for (int b = 0; b < 256; ++b)
        for (int at = 0; at < 21; ++at) {
            // 21 bytes are two words of eight and a tail of five, so the changed byte visits every
            // place in both. The text is built anew each time, so that only one byte differs from
            // the base.
            QByteArray text = QByteArray("text ~ \x7F\x80\xFF and a longer line").left(21);
            ASSERT_EQ(text.size(), 21);
            text[at] = char(b);
            // The rule in plain form: bytes below 0x20 are controls, except 9 to 13 and 0x1A. b
            // stays an int here because char(b) can be negative from 128 up.
            const bool control = b < 0x20 && !(b >= '\t' && b <= '\r') && b != 0x1A;
            EXPECT_EQ(looksLikeText(text), !control) << "byte " << b << " at " << at;
        }
}

TEST(TextFile, WriteAppendAndReportFailures)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.txt"));
    ASSERT_TRUE(writeTextFile(path, QStringLiteral("one\r\n")));
    ASSERT_TRUE(appendTextFile(path, QStringLiteral("two\r\n")));
    EXPECT_EQ(readTextFile(path).text, QStringLiteral("one\r\ntwo\r\n"));
    QString error;
    // The directory does not exist, and the write must fail rather than create it. The error has
    // to name the path.
    EXPECT_FALSE(writeTextFile(dir.filePath(QStringLiteral("missing/x.txt")), QStringLiteral("z"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/x.txt")));
    // A full disk fails at the flush, not at the write. Only an append goes to the device: a
    // replacing write renames a new file over its target.
    if (QFileInfo(QStringLiteral("/dev/full")).exists() && !QFileInfo(QStringLiteral("/dev/full")).isFile()) {
        // The check above skips this where /dev/full is absent or an ordinary file. The append
        // must report the failed flush and not return success after buffering.
        EXPECT_FALSE(appendTextFile(QStringLiteral("/dev/full"), QStringLiteral("x"), &error));
    }
    // Reading takes no error pointer as writing does: the result carries both ok and the error
    // text.
    const auto r = readTextFile(dir.filePath(QStringLiteral("nope.txt")));
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("nope.txt")));
}

TEST(Prompter, UnattendedAnswersNeverWait)
{
    BatchPrompter batch(QStringLiteral("App"));
    QStringList logged;
    batch.setSink([&](const QString& l) { logged.append(l); });
    // The last two values differ on purpose: No, then Yes. The unattended prompter must take the
    // last one.
    EXPECT_EQ(batch.ask(Message{QStringLiteral("Ignore future error messages for this import?"),
                                {},
                                Icon::Question,
                                Buttons::YesNo,
                                Answer::No,
                                Answer::Yes}),
              Answer::Yes);
    // With no answers named in the message, Retry/Cancel comes out as Cancel. An unattended Retry
    // could repeat the same failure without end.
    EXPECT_EQ(
        batch.ask(Message{QStringLiteral("Retry?"), QStringLiteral("T"), Icon::Critical, Buttons::RetryCancel, {}, {}}),
        Answer::Cancel);
    // A message without a title is logged under the name given to the constructor, while one with
    // a title uses its own.
    EXPECT_EQ(logged, (QStringList{QStringLiteral("App: Ignore future error messages for this import?"),
                                   QStringLiteral("T: Retry?")}));

    ScriptedPrompter scripted;
    // Queued answers are used up in order. Only one is pushed, so the second question below falls
    // back to the default.
    scripted.push(Answer::No);
    EXPECT_FALSE(scripted.confirm(QStringLiteral("Go?")));
    EXPECT_TRUE(scripted.confirm(QStringLiteral("Again?"))); // queue empty: the default
    EXPECT_EQ(scripted.texts(), (QStringList{QStringLiteral("Go?"), QStringLiteral("Again?")}));
}

TEST(Prompter, StandardErrorReport)
{
    const Message m = errorReport(QStringLiteral("Error in frmVizad: Sub Init"), 12, QStringLiteral("Overflow"), 6);
    // The two parts are divided by two bare carriage returns, with no line feed.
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
    // The mask covers the whole value: in {a;b}c the semicolon inside the braces does not end it,
    // and neither does the closing brace. Within a message nothing marks where the password stops,
    // so ": Orders" is masked with it. The key keeps its own spelling.
    const std::vector<Case> cases = {
        {"the last item", QStringLiteral("DSN=Sales;UID=ann;PWD=s3cret"), QStringLiteral("DSN=Sales;UID=ann;PWD=****")},
        {"an item in the middle, blanks kept", QStringLiteral("DSN=Sales; PWD=two words; UID=ann"),
         QStringLiteral("DSN=Sales; PWD=****; UID=ann")},
        {"a value in braces with a semicolon", QStringLiteral("DSN=S;password={a;b}c;X=1"),
         QStringLiteral("DSN=S;password=****;X=1")},
        {"inside a message", QStringLiteral("Error - XL_SHEET names no table of DSN=S;Pwd=x: Orders"),
         QStringLiteral("Error - XL_SHEET names no table of DSN=S;Pwd=****")},
        // Masking twice changes nothing: the masked value runs to the line's end as before.
        {"masked already", QStringLiteral("DSN=S;PWD=****"), QStringLiteral("DSN=S;PWD=****")},
        {"no connect string", QStringLiteral("The total is 5 = 2 + 3"), QStringLiteral("The total is 5 = 2 + 3")},
        {"a word that only ends in PWD", QStringLiteral("XPWD=1"), QStringLiteral("XPWD=1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(maskPasswords(c.text), c.masked);
        // Masking must be repeatable, as a text may pass through it more than once.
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
    // In {ab}}cd;Zq7tail} the doubled brace is a literal one, so the value ends at the last brace
    // and UID=u survives. An unclosed brace has no such end, and everything after it is masked. An
    // empty password gets the same four stars, so its emptiness does not show. DB_PWD counts as a
    // password key, although XPWD in the test above does not.
    const std::vector<Case> cases = {
        {"a doubled brace, then a ';' inside the braces", QStringLiteral("DSN=S;PWD={ab}}cd;Zq7tail};UID=u"),
         QStringLiteral("DSN=S;PWD=****;UID=u"), QStringLiteral("Zq7tail")},
        {"the braces last, a message after the line end", QStringLiteral("DSN=S;PWD={ab}}cd;Zq7tail}\r\nnext line"),
         QStringLiteral("DSN=S;PWD=****\r\nnext line"), QStringLiteral("Zq7tail")},
        {"a password that begins as if masked", QStringLiteral("DSN=S;PWD=****Kp9x;UID=u"),
         QStringLiteral("DSN=S;PWD=****;UID=u"), QStringLiteral("Kp9x")},
        {"blanks around the sign", QStringLiteral("DSN=S; Pwd = W4rd ; UID=u"), QStringLiteral("DSN=S; Pwd = ****; UID=u"),
         QStringLiteral("W4rd")},
        {"braces over two lines", QStringLiteral("DSN=S;PWD={Lm3\nNq8};UID=u"), QStringLiteral("DSN=S;PWD=****;UID=u"),
         QStringLiteral("Nq8")},
        {"an unclosed brace", QStringLiteral("DSN=S;PWD={Rt5;UID=u"), QStringLiteral("DSN=S;PWD=****"),
         QStringLiteral("Rt5")},
        {"other keys naming a password", QStringLiteral("DRIVER={x};Database Password=Vb6;DB_PWD=Hj2;PASSWD=Gf1"),
         QStringLiteral("DRIVER={x};Database Password=****;DB_PWD=****;PASSWD=****"), QStringLiteral("Vb6")},
        {"an empty password", QStringLiteral("DSN=S;PWD=;UID=u"), QStringLiteral("DSN=S;PWD=****;UID=u"),
         QStringLiteral("PWD=;")},
        {"inside a message, after a blank", QStringLiteral("Cannot connect to DSN=S PWD=Yt7z: refused"),
         QStringLiteral("Cannot connect to DSN=S PWD=****"), QStringLiteral("Yt7z")},
        {"in quotes", QStringLiteral("the source \"DSN=S;PWD={Qw2}}}\" failed"),
         QStringLiteral("the source \"DSN=S;PWD=****"), QStringLiteral("Qw2")},
        // ODBC reads a line break as part of a value: a connect string given whole is masked to its ";".
        {"a line break, given whole", QStringLiteral("DSN=S;PWD=Zq7line\nZq7after;UID=u"),
         QStringLiteral("DSN=S;PWD=****;UID=u"), QStringLiteral("Zq7after")},
        {"a line break, given whole, last", QStringLiteral("dsn=S;UID=u;Pwd=Zq7line\r\nZq7after"),
         QStringLiteral("dsn=S;UID=u;Pwd=****"), QStringLiteral("Zq7after")},
        {"the password first, then a line break and an '='", QStringLiteral("PWD=Zq7line\nZq7after=1;DSN=S"),
         QStringLiteral("PWD=****;DSN=S"), QStringLiteral("Zq7after")},
        {"a line break inside a message, up to the ';'",
         QStringLiteral("Cannot connect to DSN=S;PWD=Zq7line\r\nZq7after;UID=u"),
         QStringLiteral("Cannot connect to DSN=S;PWD=****;UID=u"), QStringLiteral("Zq7after")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = maskPasswords(c.text);
        EXPECT_EQ(got, c.masked);
        // Checked apart from the full comparison, so a row whose expected text itself kept the
        // secret would still fail.
        EXPECT_FALSE(got.contains(c.secret)) << got.toStdString();
    }
}
