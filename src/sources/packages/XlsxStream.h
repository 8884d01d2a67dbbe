#pragma once
// The large parts of an .xlsx package (its sheets and shared strings) parsed as they unpack, with
// liborcus's SAX parser over windows of the part, and the bounds that keep a hostile package
// from costing more than its cells could: no cell text longer than a spreadsheet allows, and no
// part unpacking to more than a fixed allowance plus an allowance for each cell it holds.
#include "sources/common/WorkbookCells.h"
#include "sources/packages/XmlWindows.h"
#include "sources/packages/ZipPackage.h"

#include <orcus/sax_parser.hpp>

#include <string>
#include <string_view>

namespace hvn::sources::xlsx {

// A spreadsheet holds at most this many characters (UTF-16 units) in a cell.
inline constexpr std::size_t kMaxCellChars = 32767;
// The text a cell may be written in: each character may be the seven bytes of "_xHHHH_".
inline constexpr std::size_t kMaxCellBytes = kMaxCellChars * 7;
// What a part may unpack to besides its cells, and what each cell that holds a value adds. Each
// row past the last adds what a row's markup takes, so a sheet formatted down to its last row is
// read past and kept as nothing, while blank cells add nothing.
inline constexpr std::uint64_t kBaseAllowance = std::uint64_t(32) << 20;
inline constexpr std::uint64_t kCellAllowance = 1024;
inline constexpr std::uint64_t kCellTextFactor = 16;
inline constexpr std::uint64_t kRowAllowance = 256;

// The characters XML cannot hold are written _xHHHH_ (a surrogate pair as two); _x005F_ escapes
// the underscore of a text that would read as an escape.
[[nodiscard]] std::string unescaped(std::string_view text);
// UTF-16 units of UTF-8 text.
[[nodiscard]] std::size_t utf16Length(std::string_view utf8);

// Counts open elements, leaving out those a window opens for its own sake; a part that ends
// before its root element closes is told apart.
struct Depth {
    int open = 0;
    int phonetic = 0; // inside a phonetic run, whose text is not the cell's
    int skip = 0;     // opening tags of the window still to come
    bool rooted = false, closed = false;
    // False for a window's own opening tag, which the handler leaves alone.
    bool start(std::string_view name)
    {
        if (skip > 0) {
            --skip;
            return false;
        }
        ++open;
        rooted = true;
        if (name == "rPh")
            phonetic = open;
        return true;
    }
    void end()
    {
        if (open == phonetic)
            phonetic = 0;
        closed = --open == 0;
    }
};

// Thrown for a part that is not well-formed; `at` is where in its UTF-8 text.
[[noreturn]] void malformed(const QString& part, std::uint64_t at, const char* what, bool cutShort);
// Thrown for what the windows stopped at; `inText` when the text is a cell's.
[[noreturn]] void stopped(const QString& part, XmlWindows::Fault fault, const QString& where, bool inText);

// A handler gives its Depth `depth`, need() (the bytes its part may unpack to so far), where()
// (the cell or string being read, for messages) and inText() (inside that cell's text); and
// reached(bytes), when it has one, is told the bytes unpacked before each window is parsed.
template <typename Handler>
void parse(const ZipPackage& package, const QString& part, Handler& handler)
{
    PartStream in = package.open(part);
    XmlWindows windows(in);
    while (!handler.depth.closed && windows.next()) {
        const std::string_view w = windows.window();
        handler.depth.skip = windows.opened();
        if constexpr (requires { handler.reached(windows.unpacked()); })
            handler.reached(windows.unpacked());
        try {
            orcus::sax_parser<Handler> parser(w.data(), w.size(), handler);
            parser.parse();
        } catch (const orcus::sax::malformed_xml_error& e) {
            const std::uint64_t at = windows.offset()
                                   + std::uint64_t(
                                         std::max<std::ptrdiff_t>(0, e.offset() - std::ptrdiff_t(windows.prefixSize())));
            malformed(part, at, e.what(),
                      e.offset() >= std::ptrdiff_t(w.size())
                          || std::string_view(e.what()).find("prematurely") != std::string_view::npos);
        }
        if (!handler.depth.closed && handler.depth.open != windows.depth())
            malformed(part, windows.offset() + w.size(), "its elements do not nest", false);
        if (windows.unpacked() > handler.need())
            throw SheetTooLarge{
                QStringLiteral("its part %1 unpacks to more than its cells could need (stopped after %2, when "
                               "its cells read so far could need %3)")
                    .arg(part, sizeText(windows.unpacked()), sizeText(handler.need()))};
    }
    if (!handler.depth.closed && windows.fault() != XmlWindows::Fault::None)
        stopped(part, windows.fault(), handler.where(part), handler.inText());
    if (!handler.depth.rooted || handler.depth.open != 0)
        throw PackageDamage{QStringLiteral("its part %1 is cut short").arg(part)};
}

} // namespace hvn::sources::xlsx
