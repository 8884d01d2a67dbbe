#include "sources/text/CodePages.h"

#include "core/TextFile.h"

#include <array>

namespace hvn::sources {
namespace {

enum class Page { Default, Named, Icelandic, Refused };

struct CodePage {
    int number;
    Page kind;
    const char* decoder; // the converter's name for it
    const char* caption;
};

// Excel writes the Mac pages under their Windows numbers (and Mac Roman as 32768 too). The Mac
// East Asian pages are the Shift-JIS, Big5, EUC-KR and GB2312 encodings of their character sets.
// Mac Icelandic is not among the converter's pages: it is Mac Roman with six letters changed.
constexpr std::array kPages{
    CodePage{367, Page::Default, nullptr, "US-ASCII"},
    CodePage{1252, Page::Default, nullptr, "Windows Latin 1"},
    CodePage{32769, Page::Default, nullptr, "Windows Latin 1"},
    CodePage{10000, Page::Named, "macintosh", "Mac Roman"},
    CodePage{32768, Page::Named, "macintosh", "Mac Roman"},
    CodePage{10001, Page::Named, "Shift_JIS", "Mac Japanese"},
    CodePage{10002, Page::Named, "Big5", "Mac Chinese Traditional"},
    CodePage{10003, Page::Named, "EUC-KR", "Mac Korean"},
    CodePage{10004, Page::Named, "x-mac-arabic", "Mac Arabic"},
    CodePage{10005, Page::Named, "x-mac-hebrew", "Mac Hebrew"},
    CodePage{10006, Page::Named, "x-mac-greek", "Mac Greek"},
    CodePage{10007, Page::Named, "x-mac-cyrillic", "Mac Cyrillic"},
    CodePage{10008, Page::Named, "GB2312", "Mac Chinese Simplified"},
    CodePage{10010, Page::Named, "x-mac-romanian", "Mac Romanian"},
    CodePage{10017, Page::Named, "x-mac-ukrainian", "Mac Ukrainian"},
    CodePage{10021, Page::Named, "x-mac-thai", "Mac Thai"},
    CodePage{10029, Page::Named, "x-mac-centraleurroman", "Mac Central European"},
    CodePage{10079, Page::Icelandic, "macintosh", "Mac Icelandic"},
    CodePage{10081, Page::Named, "x-mac-turkish", "Mac Turkish"},
    CodePage{10082, Page::Named, "x-mac-croatian", "Mac Croatian"},
    // A one-byte text cannot be in a page of two-byte units.
    CodePage{1200, Page::Refused, nullptr, "UTF-16"},
    CodePage{1361, Page::Named, "johab", "Korean Johab"},
    CodePage{65000, Page::Named, "UTF-7", "UTF-7"},
    CodePage{65001, Page::Named, "UTF-8", "UTF-8"},
};

// Where Mac Icelandic differs from Mac Roman.
struct Letter {
    unsigned char byte;
    char16_t letter;
};
constexpr std::array kIcelandic{Letter{0xA0, u'\u00DD'}, Letter{0xDC, u'\u00D0'}, Letter{0xDD, u'\u00F0'},
                                Letter{0xDE, u'\u00DE'}, Letter{0xDF, u'\u00FE'}, Letter{0xE0, u'\u00FD'}};

} // namespace

bool CodePageDecoder::forPage(int codepage, CodePageDecoder& decoder, QString& caption)
{
    QByteArray name = "CP" + QByteArray::number(codepage);
    caption = QStringLiteral("code page %1").arg(codepage);
    Page kind = Page::Named;
    for (const CodePage& p : kPages)
        if (p.number == codepage) {
            kind = p.kind;
            name = p.decoder;
            caption = QStringLiteral("%1 (code page %2)").arg(QLatin1String(p.caption)).arg(codepage);
        }
    decoder = CodePageDecoder();
    if (kind == Page::Default || kind == Page::Refused)
        return kind == Page::Default;
    auto d = std::make_shared<QStringDecoder>(name.constData(), QStringDecoder::Flag::Stateless);
    if (!d->isValid())
        return false;
    decoder.m_decoder = std::move(d);
    decoder.m_icelandic = kind == Page::Icelandic;
    return true;
}

QString CodePageDecoder::decode(QByteArrayView bytes) const
{
    if (!m_decoder)
        return core::decodeText(bytes.toByteArray());
    QString text = m_decoder->decode(bytes);
    if (m_icelandic && text.size() == bytes.size())
        for (qsizetype i = 0; i < bytes.size(); ++i)
            for (const Letter& l : kIcelandic)
                if (quint8(bytes[i]) == l.byte)
                    text[i] = QChar(l.letter);
    return text;
}

} // namespace hvn::sources
