#pragma once
// An XML part of a package read in windows of about a megabyte, so a part of any size is parsed
// without holding it whole. The bytes are turned into UTF-8 by the part's byte-order mark or
// declared encoding, and their line ends into LF, as XML reads them. A window ends only between
// two pieces of markup or text, and each window after the first begins with one opening tag for
// every element open where it starts, so a parser of whole documents takes it as it comes.
// The reading stops, saying why, at a text, tag or comment longer than any part needs, at
// elements nested deeper than any part nests them, and at a document type declaration.
#include "sources/packages/ZipPackage.h"

#include <QStringDecoder>

#include <optional>
#include <string>
#include <string_view>

namespace hvn::sources {

class XmlWindows {
public:
    static constexpr std::size_t kWindow = std::size_t(1) << 20;
    static constexpr std::size_t kMaxPiece = std::size_t(1) << 20; // one text or piece of markup
    static constexpr int kMaxDepth = 256;

    enum class Fault { None, LongText, LongMarkup, Deep, DocumentType };

    explicit XmlWindows(PartStream& in);
    // The next window; false at the end of the part or at a fault (see fault()), after the window
    // that reaches up to it.
    bool next();
    [[nodiscard]] std::string_view window() const { return m_window; }
    // The opening tags a window starts with, not part of the document.
    [[nodiscard]] int opened() const { return m_opened; }
    [[nodiscard]] std::size_t prefixSize() const { return std::size_t(m_opened) * 3; }
    // Where the window's own text begins in the part's UTF-8 text.
    [[nodiscard]] std::uint64_t offset() const { return m_offset; }
    // Elements open at the end of the window, as its tags count them.
    [[nodiscard]] int depth() const { return m_endDepth; }
    [[nodiscard]] Fault fault() const { return m_fault; }
    [[nodiscard]] std::uint64_t unpacked() const { return m_in.unpacked(); }

private:
    enum class State { Text, Tag, Comment, CData, Instruction };
    void fill();
    void detectEncoding();
    void append(const char* p, std::size_t n);
    void scan();
    bool skipTo(std::string_view end);
    void cutAt(std::size_t at);
    void hand(std::size_t end, int endDepth);

    PartStream& m_in;
    QByteArray m_raw;
    std::optional<QStringDecoder> m_decoder; // none for UTF-8
    bool m_started = false, m_eof = false, m_afterCr = false;
    std::string m_buf; // UTF-8 not yet given out
    std::size_t m_pos = 0, m_cut = 0;
    State m_state = State::Text;
    char m_quote = 0;
    bool m_closing = false;
    int m_depth = 0, m_cutDepth = 0, m_startDepth = 0, m_endDepth = 0, m_opened = 0;
    std::uint64_t m_consumed = 0, m_offset = 0;
    std::string m_window;
    Fault m_fault = Fault::None;
    bool m_over = false;
};

} // namespace hvn::sources
