// The program's one UTF-8 writer: plain ASCII narrowed as it is copied, the rest through the
// encoder, a lone surrogate as U+FFFD wherever it stands.
#include "core/Utf8.h"

#include <QStringEncoder>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hvn::core {
namespace {

QString units(std::initializer_list<char16_t> u)
{
    return QString(reinterpret_cast<const QChar*>(std::data(u)), qsizetype(u.size()));
}

// The ASCII run the inline path copies, then whatever follows it, against the encoder alone on
// the same text, and against the bytes expected.
TEST(Utf8, AsciiNarrowedAsTheEncoderWritesItLoneSurrogatesAsReplacement)
{
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const std::string longAscii(300, 'w');
    const std::vector<Case> cases{
        {"empty", QString(), QByteArray()},
        {"ascii", units({u'a', u'\t', u'~', u'\x7f'}), QByteArray("a\t~\x7f")},
        {"long ascii", QString::fromLatin1(longAscii), QByteArray::fromStdString(longAscii)},
        {"latin-1 after ascii", units({u'c', u'a', u'f', 0xE9}), QByteArray("caf\xC3\xA9")},
        {"other text first", units({0x20AC, u'5'}),
         QByteArray("\xE2\x82\xAC"
                    "5")},
        {"a surrogate pair", units({u'x', 0xD83D, 0xDE00}), QByteArray("x\xF0\x9F\x98\x80")},
        {"a lone high surrogate inside", units({u'a', 0xD800, u'b'}),
         QByteArray("a\xEF\xBF\xBD"
                    "b")},
        {"a lone low surrogate first", units({0xDC00, u'x'}),
         QByteArray("\xEF\xBF\xBD"
                    "x")},
        {"a lone high surrogate last", units({u'a', 0xDBFF}), QByteArray("a\xEF\xBF\xBD")},
        {"low before high", units({0xDC00, 0xD800}), QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD")},
        {"a byte-order mark", units({0xFEFF, u'a'}),
         QByteArray("\xEF\xBB\xBF"
                    "a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8(c.text).toHex(' '), c.bytes.toHex(' '));
        QStringEncoder general(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
        EXPECT_EQ(utf8(c.text), QByteArray(general.encode(c.text)));
        // Appended after what a buffer holds, and written at a given place with its room.
        QByteArray out("head");
        appendUtf8(out, c.text);
        EXPECT_EQ(out, "head" + c.bytes);
        std::vector<char> room(std::size_t(utf8Room(c.text.size())) + 1, '#');
        const char* const end = putUtf8(room.data(), c.text);
        EXPECT_EQ(QByteArray(room.data(), end - room.data()), c.bytes);
        EXPECT_EQ(room.back(), '#');
    }
}

} // namespace
} // namespace hvn::core
