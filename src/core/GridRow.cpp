#include "core/GridRow.h"
#include "core/Utf8.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace hvn::core::gridrow {
namespace {

bool allAscii(const unsigned char* p, std::size_t n)
{
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= p[i];
    return any < 0x80;
}

// A row block being made: the ends of its cells are set one by one and its text written at
// text(); done() writes the head, which says whether the text is all ASCII.
class NewBlock {
public:
    NewBlock(std::uint32_t count, std::uint32_t total)
        : m_count(count),
          m_total(total),
          m_wide(total > 0xFFFF),
          m_block(std::make_unique_for_overwrite<unsigned char[]>(kHead + count * width() + total))
    {
    }
    [[nodiscard]] unsigned char* text() const { return m_block.get() + kHead + m_count * width(); }
    void setEnd(std::uint32_t i, std::uint32_t end)
    {
        unsigned char* const at = m_block.get() + kHead + i * width();
        if (m_wide) {
            std::memcpy(at, &end, 4);
        } else {
            const auto e = std::uint16_t(end);
            std::memcpy(at, &e, 2);
        }
    }
    // Cells [0, count) as cellAt(i) gives them, their text back to back and their ends written
    // at the block's one width.
    template <typename CellAt>
    void fill(CellAt cellAt)
    {
        if (m_wide)
            fillAs<std::uint32_t>(cellAt);
        else
            fillAs<std::uint16_t>(cellAt);
    }
    [[nodiscard]] std::unique_ptr<unsigned char[]> done(bool utf16)
    {
        const std::uint32_t head = m_count | (m_wide ? kWideEnds : 0) | (utf16 ? kUtf16 : 0)
                                 | (!utf16 && allAscii(text(), m_total) ? kAscii : 0);
        std::memcpy(m_block.get(), &head, kHead);
        return std::move(m_block);
    }

private:
    template <typename End, typename CellAt>
    void fillAs(CellAt& cellAt)
    {
        unsigned char* const ends = m_block.get() + kHead;
        unsigned char* const out = text();
        std::uint32_t at = 0;
        for (std::uint32_t i = 0; i < m_count; ++i) {
            const std::string_view cell = cellAt(i);
            if (!cell.empty()) // an empty view may hold no pointer at all
                std::memcpy(out + at, cell.data(), cell.size());
            at += std::uint32_t(cell.size());
            const auto end = End(at);
            std::memcpy(ends + i * sizeof(End), &end, sizeof(End));
        }
    }
    [[nodiscard]] std::size_t width() const { return m_wide ? 4 : 2; }
    std::uint32_t m_count;
    std::uint32_t m_total;
    bool m_wide;
    std::unique_ptr<unsigned char[]> m_block;
};

// A block holding cells [0, n) as cellAt(i) gives them; trailing empty cells are left out and
// a row of nothing but empty cells needs no block at all.
template <typename CellAt>
std::unique_ptr<unsigned char[]> packRow(std::uint32_t n, bool utf16, CellAt cellAt)
{
    std::size_t total = 0;
    std::uint32_t count = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::size_t size = cellAt(i).size();
        total += size;
        if (size)
            count = i + 1;
    }
    if (count == 0)
        return nullptr;
    NewBlock block(count, std::uint32_t(total));
    block.fill(cellAt);
    return block.done(utf16);
}

bool hasLoneSurrogate(const QString& s)
{
    if (s.isEmpty()) // most cells of a mapped row
        return false;
    const auto* p = reinterpret_cast<const char16_t*>(s.utf16());
    const char16_t* const end = p + s.size();
    for (; p != end; ++p) {
        if (QChar::isHighSurrogate(*p) && p + 1 != end && QChar::isLowSurrogate(p[1]))
            ++p;
        else if (QChar::isSurrogate(*p))
            return true;
    }
    return false;
}

std::string_view utf16Bytes(const QString& s)
{
    return {reinterpret_cast<const char*>(s.utf16()), std::size_t(s.size()) * 2};
}

// A value's UTF-8 in buf.
std::string_view utf8Into(const QString& value, QVarLengthArray<char, 256>& buf)
{
    buf.resize(utf8Room(value.size()));
    return {buf.constData(), std::size_t(putUtf8(buf.data(), value) - buf.constData())};
}

} // namespace

PackedRow::PackedRow(const PackedRow& other)
{
    *this = other;
}

PackedRow& PackedRow::operator=(const PackedRow& other)
{
    if (this == &other)
        return *this;
    const std::size_t size = RowView(other.m_block.get()).bytes();
    std::unique_ptr<unsigned char[]> copy;
    if (size) {
        copy = std::make_unique_for_overwrite<unsigned char[]>(size);
        std::memcpy(copy.get(), other.m_block.get(), size);
    }
    m_block = std::move(copy);
    m_cited = other.m_cited ? std::make_unique<Cited>(*other.m_cited) : nullptr;
    return *this;
}

void PackedRow::cite(std::uint32_t col, const QByteArray& text)
{
    if (!m_cited)
        m_cited = std::make_unique<Cited>();
    m_cited->emplace_back(col, text);
}

void PackedRow::moveCitations(std::uint32_t by)
{
    if (m_cited)
        for (auto& cited : *m_cited)
            cited.first += by;
}

void PackedRow::uncite(int col)
{
    if (!m_cited)
        return;
    std::erase_if(*m_cited, [col](const auto& c) { return int(c.first) >= col; });
    if (m_cited->empty())
        m_cited.reset();
}

PackedRow PackedRow::fromUtf8(std::string_view utf8, std::span<const std::uint32_t> ends)
{
    // The cells already lie back to back as a block holds them: the text goes in with one copy
    // and the ends as they are, less the trailing empty cells.
    std::size_t count = ends.size();
    while (count && ends[count - 1] == (count > 1 ? ends[count - 2] : 0))
        --count;
    if (count == 0)
        return {};
    const std::uint32_t total = ends[count - 1];
    NewBlock block(std::uint32_t(count), total);
    std::memcpy(block.text(), utf8.data(), total);
    for (std::size_t i = 0; i < count; ++i)
        block.setEnd(std::uint32_t(i), ends[i]);
    return PackedRow(block.done(false));
}

PackedRow PackedRow::fromTexts(std::span<const QString> values)
{
    // The cells are encoded back to back into one buffer, most rows without an allocation.
    qsizetype room = 0;
    for (const QString& v : values)
        room += v.size();
    QVarLengthArray<char, 1024> utf8(utf8Room(room));
    QVarLengthArray<std::uint32_t, 64> ends(qsizetype(values.size()));
    char* const start = utf8.data();
    char* at = start;
    for (std::size_t i = 0; i < values.size(); ++i) {
        char* const end = putUtf8(at, values[i]);
        // Only a cell of more bytes than units holds other text than ASCII, and may hold a lone
        // surrogate, which UTF-8 cannot carry: the row is then kept as UTF-16.
        if (end - at != values[i].size() && hasLoneSurrogate(values[i]))
            return PackedRow(
                packRow(std::uint32_t(values.size()), true, [&](std::uint32_t c) { return utf16Bytes(values[c]); }));
        at = end;
        ends[qsizetype(i)] = std::uint32_t(at - start);
    }
    return fromUtf8(std::string_view(start, std::size_t(at - start)), std::span(ends.constData(), std::size_t(ends.size())));
}

PackedRow PackedRow::fromCells(std::span<const std::string_view> utf8)
{
    // packRow's block, made with the trailing empty cells found from the end.
    std::size_t count = utf8.size();
    while (count && utf8[count - 1].empty())
        --count;
    if (count == 0)
        return {};
    std::size_t total = 0;
    for (std::size_t i = 0; i < count; ++i)
        total += utf8[i].size();
    NewBlock block{std::uint32_t(count), std::uint32_t(total)};
    block.fill([utf8](std::uint32_t i) { return utf8[i]; });
    return PackedRow(block.done(false));
}

int PackedRow::cells() const
{
    std::uint32_t n = RowView(m_block.get()).count();
    if (m_cited)
        for (const auto& cited : *m_cited)
            n = std::max(n, cited.first + 1);
    return int(n);
}

QString PackedRow::text(int col) const
{
    if (const QByteArray* cited = citation(col))
        return utf8Text(std::string_view(cited->constData(), std::size_t(cited->size())));
    const RowView row(m_block.get());
    const std::string_view cell = row.cell(std::uint32_t(col));
    if (cell.empty())
        return {};
    if (row.ascii())
        return QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    if (row.utf16())
        return QString(reinterpret_cast<const QChar*>(cell.data()), qsizetype(cell.size() / 2));
    return utf8Text(cell);
}

QString PackedRow::utf8Text(std::string_view cell)
{
    // fromUtf8 drops a leading byte-order mark, which inside a cell is text.
    if (cell.starts_with("\xEF\xBB\xBF")) {
        QStringDecoder keepMark(QStringDecoder::Utf8,
                                QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return keepMark.decode(QByteArrayView(cell.data(), qsizetype(cell.size())));
    }
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

bool PackedRow::asciiText(int col, std::string_view& bytes) const
{
    if (citation(col)) {
        bytes = {};
        return false;
    }
    const RowView row(m_block.get());
    bytes = row.cell(std::uint32_t(col));
    return bytes.empty() || row.ascii();
}

bool PackedRow::asciiCells(std::span<std::string_view> cells) const
{
    const RowView row(m_block.get());
    if ((row.count() && !row.ascii()) || m_cited)
        return false;
    const auto n = std::uint32_t(std::min<std::size_t>(cells.size(), row.count()));
    // A row of no cells may have no block: its text is then nowhere, not an offset from null.
    const auto* const text = n ? reinterpret_cast<const char*>(row.text()) : nullptr;
    row.forEachCell(n, [&cells, text](std::uint32_t i, std::uint32_t from, std::uint32_t to) {
        cells[i] = std::string_view(text + from, to - from);
    });
    std::fill(cells.begin() + n, cells.end(), std::string_view());
    return true;
}

bool PackedRow::holds(int col, const QString& value) const
{
    if (citation(col))
        return text(col) == value;
    const RowView row(m_block.get());
    const std::string_view cell = row.cell(std::uint32_t(col));
    if (cell.empty() || value.isEmpty())
        return cell.empty() && value.isEmpty();
    if (row.ascii())
        return QLatin1StringView(cell.data(), qsizetype(cell.size())) == value;
    return text(col) == value;
}

int PackedRow::nextFilled(int col) const
{
    const RowView row(m_block.get());
    auto c = std::uint32_t(std::max(col, 0));
    int found = -1;
    if (m_cited)
        for (const auto& cited : *m_cited)
            if (cited.first >= c && (found < 0 || cited.first < std::uint32_t(found)))
                found = int(cited.first);
    // A cell holds text when its end passes the one before it.
    const std::uint32_t count = std::min(row.count(), found < 0 ? row.count() : std::uint32_t(found));
    for (std::uint32_t before = c && c < count ? row.end(c - 1) : 0; c < count; ++c) {
        const std::uint32_t end = row.end(c);
        if (end != before)
            return int(c);
        before = end;
    }
    return found;
}

void PackedRow::setText(int col, const QString& value)
{
    if (citation(col)) {
        std::erase_if(*m_cited, [col](const auto& c) { return int(c.first) == col; });
        if (m_cited->empty())
            m_cited.reset();
    }
    if (hasLoneSurrogate(value) && !RowView(m_block.get()).utf16()) {
        toUtf16();
        // A row of no text has no block to keep the form in: the cell makes the first one.
        if (!m_block) {
            const auto c = std::uint32_t(col);
            m_block = packRow(c + 1, true, [&](std::uint32_t i) { return i == c ? utf16Bytes(value) : std::string_view(); });
            return;
        }
    }
    const RowView row(m_block.get());
    QVarLengthArray<char, 256> utf8;
    const std::string_view cell = row.utf16() ? utf16Bytes(value) : utf8Into(value, utf8);
    const auto c = std::uint32_t(col);
    const std::uint32_t count = row.count();
    if (c >= count && cell.empty())
        return;
    const std::string_view old = row.cell(c);
    if (c < count && old.size() == cell.size()) {
        // Same length (a renumbered record, say): overwrite in place.
        const auto at = old.data() - reinterpret_cast<const char*>(m_block.get());
        if (!cell.empty())
            std::memcpy(m_block.get() + at, cell.data(), cell.size());
        if (row.ascii() && !allAscii(reinterpret_cast<const unsigned char*>(cell.data()), cell.size())) {
            std::uint32_t head;
            std::memcpy(&head, m_block.get(), kHead);
            head &= ~kAscii;
            std::memcpy(m_block.get(), &head, kHead);
        }
        return;
    }
    if (row.utf16()) {
        m_block = packRow(std::max(count, c + 1), true, [&](std::uint32_t i) { return i == c ? cell : row.cell(i); });
        return;
    }
    // The text before the cell, the cell, the text after it; the ends after the cell move by
    // the change in its length.
    const std::uint32_t total = count ? row.end(count - 1) : 0;
    const std::uint32_t from = c < count ? (c ? row.end(c - 1) : 0) : total;
    const auto oldSize = std::uint32_t(old.size());
    const auto newSize = std::uint32_t(cell.size());
    const std::uint32_t n = std::max(count, c + 1);
    QVarLengthArray<std::uint32_t, 64> ends(n);
    for (std::uint32_t i = 0; i < n; ++i)
        ends[i] = i < c ? (i < count ? row.end(i) : total) : i == c ? from + newSize : row.end(i) - oldSize + newSize;
    QVarLengthArray<char, 1024> text(qsizetype(total - oldSize + newSize));
    // A row without a block has no text before or after the cell, and no text to point into.
    if (total) {
        const auto* const was = reinterpret_cast<const char*>(row.text());
        std::memcpy(text.data(), was, from);
        std::memcpy(text.data() + from + newSize, was + from + oldSize, total - from - oldSize);
    }
    if (newSize)
        std::memcpy(text.data() + from, cell.data(), newSize);
    m_block = fromUtf8(std::string_view(text.constData(), std::size_t(text.size())),
                       std::span(ends.constData(), std::size_t(n)))
                  .m_block;
}

void PackedRow::truncate(int col)
{
    uncite(std::max(col, 0));
    const RowView row(m_block.get());
    if (std::uint32_t(std::max(col, 0)) < row.count())
        m_block = packRow(std::uint32_t(std::max(col, 0)), row.utf16(), [&](std::uint32_t i) { return row.cell(i); });
}

void PackedRow::toUtf16()
{
    std::vector<QString> texts;
    for (int c = 0; c < cells(); ++c)
        texts.push_back(text(c));
    m_block = packRow(std::uint32_t(texts.size()), true, [&](std::uint32_t i) { return utf16Bytes(texts[i]); });
}


} // namespace hvn::core::gridrow
