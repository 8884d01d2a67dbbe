#pragma once
// How the grid keeps a row: one block holding its cell count, the end of each cell, then the
// cells back to back. Readers that only test or copy a row's cells walk its block through a
// RowView; the grid holds each row as a PackedRow.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>
#include <string_view>

namespace hvn::core {

namespace gridrow {

// A row block: a 32-bit head (cell count and two flags), each cell's end as 16 bits (32 when
// the text passes 64 KiB), then the text.
constexpr std::uint32_t kWideEnds = 1u << 31;
constexpr std::uint32_t kUtf16 = 1u << 30;
// Every byte of the text is ASCII: a cell reads as Latin-1, and readers may test its bytes.
constexpr std::uint32_t kAscii = 1u << 29;
constexpr std::uint32_t kCountMask = kAscii - 1;
constexpr std::size_t kHead = sizeof(std::uint32_t);

class RowView {
public:
    explicit RowView(const unsigned char* block) : m_block(block)
    {
        if (block)
            std::memcpy(&m_head, block, kHead);
    }
    [[nodiscard]] std::uint32_t count() const { return m_head & kCountMask; }
    [[nodiscard]] bool utf16() const { return m_head & kUtf16; }
    [[nodiscard]] bool ascii() const { return m_head & kAscii; }
    [[nodiscard]] std::size_t endWidth() const { return (m_head & kWideEnds) ? 4 : 2; }
    [[nodiscard]] std::uint32_t end(std::uint32_t i) const
    {
        const unsigned char* at = m_block + kHead + i * endWidth();
        if (m_head & kWideEnds) {
            std::uint32_t e;
            std::memcpy(&e, at, 4);
            return e;
        }
        std::uint16_t e;
        std::memcpy(&e, at, 2);
        return e;
    }
    // f(i, from, to) for each cell i < n (no further than count()) in order, its text running
    // from `from` to `to` in text(): the ends read along the row at their one width.
    template <typename F>
    void forEachCell(std::uint32_t n, F&& f) const
    {
        n = n < count() ? n : count();
        if (m_head & kWideEnds)
            walk<std::uint32_t>(n, f);
        else
            walk<std::uint16_t>(n, f);
    }
    [[nodiscard]] const unsigned char* text() const { return m_block + kHead + count() * endWidth(); }
    [[nodiscard]] std::string_view cell(std::uint32_t i) const
    {
        if (i >= count())
            return {};
        const std::uint32_t from = i ? end(i - 1) : 0;
        return {reinterpret_cast<const char*>(text()) + from, end(i) - from};
    }
    [[nodiscard]] std::size_t bytes() const { return count() ? std::size_t(text() - m_block) + end(count() - 1) : 0; }

private:
    template <typename End, typename F>
    void walk(std::uint32_t n, F& f) const
    {
        const unsigned char* const ends = m_block + kHead;
        std::uint32_t from = 0;
        for (std::uint32_t i = 0; i < n; ++i) {
            End to;
            std::memcpy(&to, ends + i * sizeof(End), sizeof(End));
            f(i, from, std::uint32_t(to));
            from = to;
        }
    }
    const unsigned char* m_block;
    std::uint32_t m_head = 0;
};

// One row in a single block: its cell count, the end of each cell, then the cells back to
// back as UTF-8 (as UTF-16 when a cell holds a lone surrogate, which UTF-8 cannot carry).
// Cells past the count are empty, so widening the grid touches no row. A cell may instead cite
// a text kept elsewhere (a workbook's shared string, cited by many cells): the row keeps a
// reference to that one copy, and its block holds the cell as empty.
class PackedRow {
public:
    PackedRow() = default;
    PackedRow(const PackedRow& other);
    PackedRow(PackedRow&&) noexcept = default;
    PackedRow& operator=(const PackedRow& other);
    PackedRow& operator=(PackedRow&&) noexcept = default;
    ~PackedRow() = default;

    [[nodiscard]] static PackedRow fromUtf8(std::string_view utf8, std::span<const std::uint32_t> ends);
    [[nodiscard]] static PackedRow fromTexts(std::span<const QString> values);
    [[nodiscard]] static PackedRow fromCells(std::span<const std::string_view> utf8);
    // A cited text, UTF-8, by column.
    using Cited = std::vector<std::pair<std::uint32_t, QByteArray>>;
    // Cites `text` in the cell at `col` (empty in the block); col past every other citation.
    void cite(std::uint32_t col, const QByteArray& text);
    // The citations, each column moved right by `by` (a grid's record-number column).
    void moveCitations(std::uint32_t by);
    [[nodiscard]] const Cited* cited() const { return m_cited.get(); }
    [[nodiscard]] int cells() const;
    [[nodiscard]] const unsigned char* block() const { return m_block.get(); }
    [[nodiscard]] QString text(int col) const;
    [[nodiscard]] bool isEmpty(int col) const
    {
        const RowView row(m_block.get());
        const auto c = std::uint32_t(col);
        return (c >= row.count() || row.end(c) == (c ? row.end(c - 1) : 0)) && !citation(col);
    }
    [[nodiscard]] bool asciiText(int col, std::string_view& bytes) const;
    [[nodiscard]] bool asciiCells(std::span<std::string_view> cells) const;
    // Whether the cell's text is value.
    [[nodiscard]] bool holds(int col, const QString& value) const;
    [[nodiscard]] int nextFilled(int col) const;
    void setText(int col, const QString& value);
    // Drops the cells from col on.
    void truncate(int col);

private:
    explicit PackedRow(std::unique_ptr<unsigned char[]> block) : m_block(std::move(block)) {}
    void toUtf16();
    [[nodiscard]] const QByteArray* citation(int col) const
    {
        if (!m_cited)
            return nullptr;
        for (const auto& [c, text] : *m_cited)
            if (int(c) == col)
                return &text;
        return nullptr;
    }
    // Drops the citations from col on.
    void uncite(int col);
    [[nodiscard]] static QString utf8Text(std::string_view cell);
    std::unique_ptr<unsigned char[]> m_block;
    std::unique_ptr<Cited> m_cited; // most rows cite nothing
};

} // namespace gridrow
} // namespace hvn::core
