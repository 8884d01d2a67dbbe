/*
 * Turns the unpacked bytes of a PartStream into UTF-8 with LF line ends and gives them out in
 * windows cut between pieces of markup. next() takes turns between scan(), which walks m_buf as a
 * state machine and notes the last possible cut, and fill(), which reads and decodes another
 * chunk. Once the cut is far enough in, or a fault or the part's end is met, hand() moves text
 * from the front of m_buf into m_window. m_pos and m_cut are offsets into m_buf, so whatever
 * erases its front must shift both.
 */
#include "sources/packages/XmlWindows.h"

#include <QRegularExpression>
#include <cstring>

namespace hvn::sources {
namespace {

constexpr qsizetype kRawChunk = qsizetype(1) << 18;

bool startsWith(const QByteArray& b, std::initializer_list<unsigned char> bytes)
{
    if (b.size() < qsizetype(bytes.size()))
        return false;
    qsizetype i = 0;
    for (const unsigned char c : bytes)
        if (static_cast<unsigned char>(b[i++]) != c)
            return false;
    return true;
}

} // namespace

XmlWindows::XmlWindows(PartStream& in) : m_in(in) {}

// The encoding from the byte-order mark, the layout of "<?" or the declaration; UTF-8 otherwise.
void XmlWindows::detectEncoding()
{
    if (startsWith(m_raw, {0xEF, 0xBB, 0xBF})) {
        // UTF-8 text gets no decoder, so nothing later would take the mark out of the text.
        m_raw.remove(0, 3);
        return;
    }
    if (startsWith(m_raw, {0xFF, 0xFE}) || startsWith(m_raw, {'<', 0, '?', 0})) {
        m_decoder.emplace(QStringConverter::Utf16LE);
        return;
    }
    if (startsWith(m_raw, {0xFE, 0xFF}) || startsWith(m_raw, {0, '<', 0, '?'})) {
        m_decoder.emplace(QStringConverter::Utf16BE);
        return;
    }
    if (!m_raw.startsWith("<?xml"))
        return;
    const qsizetype end = m_raw.indexOf("?>");
    static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"']([^\"']*)[\"']"));
    // Latin-1 gives every byte a character, so bytes outside ASCII do no harm here; without a "?>"
    // only the first 200 bytes are searched.
    const QRegularExpressionMatch m = declared.match(QString::fromLatin1(m_raw.left(end < 0 ? 200 : end)));
    if (!m.hasMatch())
        return;
    const QString name = m.captured(1);
    const std::optional<QStringConverter::Encoding> e = QStringConverter::encodingForName(name.toLatin1().constData());
    if (!e)
        throw PackageDamage{QStringLiteral("its part %1 is written in the encoding \"%2\", which this reader does not know")
                                .arg(m_in.name(), name)};
    if (*e != QStringConverter::Utf8)
        m_decoder.emplace(*e);
}

// Line ends as XML reads them: CR LF and a lone CR are LF, also across two pieces.
void XmlWindows::append(const char* p, std::size_t n)
{
    // The CR that ended the last piece was already written as LF, so an LF that opens this one is
    // its second half and is dropped.
    if (m_afterCr && n && *p == '\n')
        ++p, --n;
    m_afterCr = false;
    while (n) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', n));
        if (!cr) {
            m_buf.append(p, n);
            return;
        }
        m_buf.append(p, std::size_t(cr - p));
        m_buf.push_back('\n');
        n -= std::size_t(cr - p) + 1;
        p = cr + 1;
        if (!n)
            m_afterCr = true;
        else if (*p == '\n')
            ++p, --n;
    }
}

void XmlWindows::fill()
{
    m_raw.clear();
    if (!m_in.readInto(m_raw, kRawChunk)) {
        m_eof = true;
        // Decoding errors surface only at the part's end, so windows may have been handed out
        // before this throws.
        if (m_decoder && m_decoder->hasError())
            throw PackageDamage{QStringLiteral("its part %1 holds bytes its encoding does not allow").arg(m_in.name())};
        return;
    }
    if (!m_started) {
        // Enough of the part to see its declaration.
        while (m_raw.size() < 512 && m_in.readInto(m_raw, kRawChunk)) {}
        // A mark or declaration counts only at the start of the part, so detection runs once,
        // before any text is appended.
        m_started = true;
        detectEncoding();
    }
    if (!m_decoder) {
        append(m_raw.constData(), std::size_t(m_raw.size()));
        return;
    }
    // The decoder keeps a character split between two chunks, so each chunk goes through it once
    // and in order.
    const QString text = m_decoder->decode(m_raw);
    const QByteArray utf8 = text.toUtf8();
    append(utf8.constData(), std::size_t(utf8.size()));
}

void XmlWindows::cutAt(std::size_t at)
{
    // Cut and depth are saved together because hand() opens the next window with as many tags as
    // were open at the cut.
    m_cut = at;
    m_cutDepth = m_depth;
}

// Moves m_pos to just after `end`, or as near to the buffer's end as `end` could still begin.
bool XmlWindows::skipTo(std::string_view end)
{
    const std::size_t at = std::string_view(m_buf).find(end, m_pos);
    if (at == std::string_view::npos) {
        // With 100 bytes buffered and a three-byte end mark, m_pos becomes 98. The inner min keeps
        // a shorter buffer from wrapping below zero, and the max keeps m_pos from stepping back
        // into a comment's opening mark, whose own dashes could pass for the end's.
        m_pos = std::max(m_pos, m_buf.size() - std::min(m_buf.size(), end.size() - 1));
        return false;
    }
    m_pos = at + end.size();
    m_state = State::Text;
    cutAt(m_pos);
    return true;
}

// Walks the text as far as it goes, keeping the last place a window may end and the depth there.
void XmlWindows::scan()
{
    const std::size_t n = m_buf.size();
    while (m_pos < n && m_fault == Fault::None) {
        const char* b = m_buf.data();
        switch (m_state) {
        case State::Text: {
            const void* lt = std::memchr(b + m_pos, '<', n - m_pos);
            if (!lt) {
                m_pos = n;
                break;
            }
            m_pos = std::size_t(static_cast<const char*>(lt) - b);
            cutAt(m_pos);
            const std::string_view s(b + m_pos, n - m_pos);
            // Nine bytes is the length of "<![CDATA[", the longest opening told apart below; m_pos
            // stays on the '<', so it is looked at again with more text.
            if (s.size() < 9 && !m_eof)
                return; // too little to tell what begins here
            if (s.starts_with("<!--")) {
                m_state = State::Comment, m_pos += 4;
            } else if (s.starts_with("<![CDATA[")) {
                m_state = State::CData, m_pos += 9;
            } else if (s.starts_with("<!")) {
                m_fault = Fault::DocumentType;
            } else if (s.starts_with("<?")) {
                m_state = State::Instruction, m_pos += 2;
            } else {
                m_closing = s.starts_with("</");
                m_state = State::Tag, m_quote = 0, m_pos += m_closing ? 2 : 1;
            }
            break;
        }
        case State::Tag:
            for (; m_pos < n; ++m_pos) {
                const char c = b[m_pos];
                if (m_quote) {
                    if (c == m_quote)
                        m_quote = 0;
                } else if (c == '"' || c == '\'') {
                    m_quote = c;
                } else if (c == '>') {
                    if (m_closing)
                        m_depth = std::max(0, m_depth - 1);
                    else if (b[m_pos - 1] != '/' && ++m_depth > kMaxDepth) {
                        m_fault = Fault::Deep;
                        break;
                    }
                    m_state = State::Text;
                    cutAt(++m_pos);
                    break;
                }
            }
            break;
        case State::Comment: skipTo("-->"); break;
        case State::CData: skipTo("]]>"); break;
        case State::Instruction: skipTo("?>"); break;
        }
        // A finished piece has moved m_cut up with it, so the distance measures only a piece still
        // open.
        if (m_fault == Fault::None && m_pos - m_cut > kMaxPiece)
            m_fault = m_state == State::Text ? Fault::LongText : Fault::LongMarkup;
    }
}

void XmlWindows::hand(std::size_t end, int endDepth)
{
    m_opened = m_startDepth;
    m_window.clear();
    // After a cut at depth 2 the window begins "<w><w>"; prefixSize() relies on these three bytes
    // per tag.
    for (int i = 0; i < m_opened; ++i)
        m_window.append("<w>");
    m_window.append(m_buf, 0, end);
    m_offset = m_consumed;
    m_consumed += end;
    m_buf.erase(0, end);
    // At the part's end the whole buffer goes, past m_cut, so the shift stops at zero.
    m_pos -= std::min(m_pos, end);
    m_cut -= std::min(m_cut, end);
    m_startDepth = m_endDepth = endDepth;
}

bool XmlWindows::next()
{
    if (m_over)
        return false;
    for (;;) {
        scan();
        if (m_fault != Fault::None) {
            // Complete text before the fault still goes out once; m_over makes the next call
            // return false.
            m_over = true;
            if (m_cut == 0)
                return false;
            hand(m_cut, m_cutDepth);
            return true;
        }
        if (m_cut >= kWindow) {
            hand(m_cut, m_cutDepth);
            return true;
        }
        // Looked at after scan(), which has to run again with m_eof set to settle a '<' it held
        // back for more text.
        if (m_eof) {
            m_over = true;
            if (m_buf.empty())
                return false;
            hand(m_buf.size(), m_depth);
            return true;
        }
        fill();
    }
}

} // namespace hvn::sources
