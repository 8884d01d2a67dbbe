#pragma once
// The code pages an Excel 2-95 workbook (BIFF2 to BIFF5) may declare for its one-byte texts:
// Windows, DOS and Mac pages, the East Asian double-byte pages and UTF-8. A page none of the
// converters here can decode is refused by its name, never guessed as Windows-1252.
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <memory>

namespace hvn::sources {

class CodePageDecoder {
public:
    // The workbook default: Windows-1252, or UTF-8 where the bytes are valid UTF-8.
    CodePageDecoder() = default;
    // The decoder for a declared code page; false with the page's name in `caption` when none
    // here can decode it.
    [[nodiscard]] static bool forPage(int codepage, CodePageDecoder& decoder, QString& caption);
    [[nodiscard]] QString decode(QByteArrayView bytes) const;

private:
    std::shared_ptr<QStringDecoder> m_decoder; // none: the default
    bool m_icelandic = false;                  // Mac Roman with the Icelandic letters
};

} // namespace hvn::sources
