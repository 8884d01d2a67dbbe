#include "core/Grid.h"
#include "core/Text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

namespace hvn::core {
namespace {

using gridrow::kAscii;
using gridrow::kCountMask;
using gridrow::kHead;
using gridrow::kUtf16;
using gridrow::kWideEnds;
using gridrow::RowView;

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
        : m_count(count), m_total(total), m_wide(total > 0xFFFF),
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
    [[nodiscard]] std::unique_ptr<unsigned char[]> done(bool utf16)
    {
        const std::uint32_t head = m_count | (m_wide ? kWideEnds : 0) | (utf16 ? kUtf16 : 0)
            | (!utf16 && allAscii(text(), m_total) ? kAscii : 0);
        std::memcpy(m_block.get(), &head, kHead);
        return std::move(m_block);
    }

private:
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
    unsigned char* const text = block.text();
    std::uint32_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::string_view cell = cellAt(i);
        if (!cell.empty()) // an empty view may hold no pointer at all
            std::memcpy(text + at, cell.data(), cell.size());
        at += std::uint32_t(cell.size());
        block.setEnd(i, at);
    }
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

// A value's UTF-8 in buf: ASCII narrowed as it is copied, anything else through the encoder.
std::string_view utf8Into(const QString& value, QVarLengthArray<char, 256>& buf)
{
    const QStringView v(value);
    buf.resize(v.size() * 3); // a UTF-16 unit takes at most three bytes
    const char16_t* const p = v.utf16();
    qsizetype k = 0;
    while (k < v.size() && p[k] < 0x80) {
        buf[k] = char(p[k]);
        ++k;
    }
    if (k == v.size())
        return {buf.constData(), std::size_t(k)};
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    const char* const end = encoder.appendToBuffer(buf.data(), v);
    return {buf.constData(), std::size_t(end - buf.constData())};
}

} // namespace

Grid::PackedRow::PackedRow(const PackedRow& other)
{
    *this = other;
}

Grid::PackedRow& Grid::PackedRow::operator=(const PackedRow& other)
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
    return *this;
}

Grid::PackedRow Grid::PackedRow::fromUtf8(std::string_view utf8, std::span<const std::uint32_t> ends)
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

Grid::PackedRow Grid::PackedRow::fromTexts(std::span<const QString> values)
{
    // The cells are encoded back to back into one buffer, most rows without an allocation;
    // ASCII cells are narrowed as they are copied, the others go through the encoder.
    qsizetype room = 0;
    for (const QString& v : values)
        room += v.size();
    QVarLengthArray<char, 1024> utf8(room * 3); // a UTF-16 unit takes at most three bytes
    QVarLengthArray<std::uint32_t, 64> ends(qsizetype(values.size()));
    char* const start = utf8.data();
    char* at = start;
    std::optional<QStringEncoder> encoder;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const QStringView v(values[i]);
        const char16_t* const p = v.utf16();
        const qsizetype n = v.size();
        qsizetype k = 0;
        while (k < n && p[k] < 0x80) {
            at[k] = char(p[k]);
            ++k;
        }
        if (k == n) {
            at += n;
        } else {
            if (hasLoneSurrogate(values[i])) // UTF-8 cannot carry it: the row is kept as UTF-16
                return PackedRow(packRow(std::uint32_t(values.size()), true,
                                         [&](std::uint32_t c) { return utf16Bytes(values[c]); }));
            if (!encoder)
                encoder.emplace(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
            at = encoder->appendToBuffer(at, values[i]);
        }
        ends[qsizetype(i)] = std::uint32_t(at - start);
    }
    return fromUtf8(std::string_view(start, std::size_t(at - start)), std::span(ends.constData(), std::size_t(ends.size())));
}

Grid::PackedRow Grid::PackedRow::fromCells(std::span<const std::string_view> utf8)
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
    unsigned char* const text = block.text();
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view cell = utf8[i];
        if (!cell.empty()) // an empty view may hold no pointer at all
            std::memcpy(text + at, cell.data(), cell.size());
        at += std::uint32_t(cell.size());
        block.setEnd(std::uint32_t(i), at);
    }
    return PackedRow(block.done(false));
}

int Grid::PackedRow::cells() const { return int(RowView(m_block.get()).count()); }

QString Grid::PackedRow::text(int col) const
{
    const RowView row(m_block.get());
    const std::string_view cell = row.cell(std::uint32_t(col));
    if (cell.empty())
        return {};
    if (row.ascii())
        return QString::fromLatin1(cell.data(), qsizetype(cell.size()));
    if (row.utf16())
        return QString(reinterpret_cast<const QChar*>(cell.data()), qsizetype(cell.size() / 2));
    // fromUtf8 drops a leading byte-order mark, which inside a cell is text.
    if (cell.starts_with("\xEF\xBB\xBF")) {
        QStringDecoder keepMark(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                          QStringDecoder::Flag::ConvertInitialBom);
        return keepMark.decode(QByteArrayView(cell.data(), qsizetype(cell.size())));
    }
    return QString::fromUtf8(cell.data(), qsizetype(cell.size()));
}

bool Grid::PackedRow::asciiText(int col, std::string_view& bytes) const
{
    const RowView row(m_block.get());
    bytes = row.cell(std::uint32_t(col));
    return bytes.empty() || row.ascii();
}

bool Grid::PackedRow::asciiCells(std::span<std::string_view> cells) const
{
    const RowView row(m_block.get());
    if (row.count() && !row.ascii())
        return false;
    const auto n = std::uint32_t(std::min<std::size_t>(cells.size(), row.count()));
    // A row of no cells may have no block: its text is then nowhere, not an offset from null.
    const auto* const text = n ? reinterpret_cast<const char*>(row.text()) : nullptr;
    std::uint32_t from = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t to = row.end(i);
        cells[i] = std::string_view(text + from, to - from);
        from = to;
    }
    std::fill(cells.begin() + n, cells.end(), std::string_view());
    return true;
}

bool Grid::PackedRow::holds(int col, const QString& value) const
{
    const RowView row(m_block.get());
    const std::string_view cell = row.cell(std::uint32_t(col));
    if (cell.empty() || value.isEmpty())
        return cell.empty() && value.isEmpty();
    if (row.ascii())
        return QLatin1StringView(cell.data(), qsizetype(cell.size())) == value;
    return text(col) == value;
}

int Grid::PackedRow::nextFilled(int col) const
{
    const RowView row(m_block.get());
    auto c = std::uint32_t(std::max(col, 0));
    const std::uint32_t count = row.count();
    if (c >= count)
        return -1;
    // A cell holds text when its end passes the one before it.
    for (std::uint32_t before = c ? row.end(c - 1) : 0; c < count; ++c) {
        const std::uint32_t end = row.end(c);
        if (end != before)
            return int(c);
        before = end;
    }
    return -1;
}

void Grid::PackedRow::setText(int col, const QString& value)
{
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
    *this = fromUtf8(std::string_view(text.constData(), std::size_t(text.size())), std::span(ends.constData(), std::size_t(n)));
}

void Grid::PackedRow::truncate(int col)
{
    const RowView row(m_block.get());
    if (std::uint32_t(std::max(col, 0)) < row.count())
        m_block = packRow(std::uint32_t(std::max(col, 0)), row.utf16(), [&](std::uint32_t i) { return row.cell(i); });
}

void Grid::PackedRow::toUtf16()
{
    std::vector<QString> texts;
    for (int c = 0; c < cells(); ++c)
        texts.push_back(text(c));
    m_block = packRow(std::uint32_t(texts.size()), true, [&](std::uint32_t i) { return utf16Bytes(texts[i]); });
}

void Grid::resize(int rows, int cols)
{
    rows = std::max(rows, 0);
    cols = std::max(cols, 0);
    if (cols < m_cols)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first & 0xFFFFFFFFu) >= cols ? m_styles.erase(it) : std::next(it);
    if (rows < m_rows)
        for (auto it = m_styles.begin(); it != m_styles.end();)
            it = int(it->first >> 32) >= rows ? m_styles.erase(it) : std::next(it);
    m_cells.resize(rows);
    if (cols < m_cols)
        for (auto& r : m_cells)
            r.truncate(cols);
    m_rowInfo.resize(rows);
    if (cols < m_cols)
        for (RowInfo& ri : m_rowInfo)
        {
            std::erase_if(ri.whole, [cols](const auto& w) { return w.first >= cols; });
            std::erase_if(ri.missed, [cols](const auto& w) { return w.first >= cols; });
        }
    m_colKeys.resize(cols);
    m_combo.resize(cols);
    m_rows = rows;
    const bool keysChanged = cols != m_cols;
    m_cols = cols;
    std::erase_if(m_selected, [rows](int r) { return r >= rows; });
    // The keys belong to the columns: a change of rows alone leaves the index as it is.
    if (keysChanged)
        rebuildKeyIndex();
}

QString Grid::text(int row, int col) const
{
    return inRange(row, col) ? m_cells[row].text(col) : QString();
}

int Grid::nextFilled(int row, int col) const
{
    if (row < 0 || row >= m_rows || col >= m_cols)
        return m_cols;
    const int c = m_cells[row].nextFilled(col);
    return c < 0 ? m_cols : std::min(c, m_cols);
}

bool Grid::asciiText(int row, int col, std::string_view& bytes) const
{
    if (!inRange(row, col)) {
        bytes = {};
        return true;
    }
    return m_cells[row].asciiText(col, bytes);
}

bool Grid::asciiCells(int row, std::span<std::string_view> cells) const
{
    const std::size_t n = std::min<std::size_t>(cells.size(), std::size_t(m_cols));
    const bool inGrid = row >= 0 && row < m_rows;
    if (inGrid && !m_cells[row].asciiCells(cells.first(n)))
        return false;
    std::fill(cells.begin() + (inGrid ? n : 0), cells.end(), std::string_view());
    return true;
}

QString Grid::trimmedFilled(int row, int col) const
{
    if (std::string_view bytes; m_cells[row].asciiText(col, bytes)) {
        if (bytes.empty())
            return {};
        // A cell of blanks alone takes the general road below: trim says what it reads as.
        if (const std::string_view t = trim(bytes); !t.empty())
            return QString::fromLatin1(t.data(), qsizetype(t.size()));
    }
    return trim(text(row, col));
}

std::vector<bool> Grid::filledColumns(int fromRow) const
{
    // A cell holds text when its end passes the one before it: each row's ends are read in turn.
    std::vector<char> any(std::size_t(m_cols), 0);
    for (int r = std::max(fromRow, 0); r < m_rows; ++r) {
        const RowView row(m_cells[std::size_t(r)].block());
        const std::uint32_t n = std::min(row.count(), std::uint32_t(m_cols));
        std::uint32_t from = 0;
        for (std::uint32_t c = 0; c < n; ++c) {
            const std::uint32_t to = row.end(c);
            any[c] |= char(to != from);
            from = to;
        }
    }
    return std::vector<bool>(any.begin(), any.end());
}

void Grid::setText(int row, int col, const QString& value)
{
    if (!inRange(row, col))
        return;
    // The text the cell holds already (a date validation writes back in its own form): nothing
    // to store, and no cut text to forget.
    if (m_rowInfo[row].whole.empty() && m_cells[row].holds(col, value))
        return;
    if (!m_rowInfo[row].missed.empty() && m_cells[row].text(col) != value)
        std::erase_if(m_rowInfo[row].missed, [col](const auto& w) { return w.first == col; });
    m_cells[row].setText(col, value);
    forgetWhole(row, col);
}

void Grid::setRefused(int row, int col, const QString& why)
{
    if (inRange(row, col) && !why.isEmpty())
        m_rowInfo[row].missed.emplace_back(col, why);
}

QString Grid::rowRefused(int row) const
{
    if (row < 0 || row >= m_rows || m_rowInfo[row].missed.empty())
        return {};
    return m_rowInfo[row].missed.front().second;
}

void Grid::forgetWhole(int row, int col)
{
    if (!m_rowInfo[row].whole.empty())
        std::erase_if(m_rowInfo[row].whole, [col](const auto& w) { return w.first == col; });
}

void Grid::setWholeText(int row, int col, const QString& whole)
{
    if (!inRange(row, col))
        return;
    forgetWhole(row, col);
    if (whole != m_cells[row].text(col))
        m_rowInfo[row].whole.emplace_back(col, whole);
}

QString Grid::wholeText(int row, int col) const
{
    if (!inRange(row, col))
        return {};
    for (const auto& [c, w] : m_rowInfo[row].whole)
        if (c == col)
            return w;
    return m_cells[row].text(col);
}

QStringList Grid::rowTexts(int row) const
{
    QStringList out;
    if (row < 0 || row >= m_rows)
        return out;
    out.reserve(m_cols);
    for (int c = 0; c < m_cols; ++c)
        out.append(m_cells[row].text(c));
    return out;
}

void Grid::setRowTexts(int row, const QStringList& values)
{
    if (row < 0 || row >= m_rows)
        return;
    // A refusal goes with a cell given another value; a row written back as it was keeps it.
    std::erase_if(m_rowInfo[row].missed,
                  [&](const auto& w) { return values.value(w.first) != m_cells[row].text(w.first); });
    m_cells[row] = PackedRow::fromTexts(std::span(values.constData(), std::min<qsizetype>(values.size(), m_cols)));
    m_rowInfo[row].whole.clear();
}

void Grid::setRowUtf8(int row, std::span<const std::string_view> cells)
{
    if (row < 0 || row >= m_rows)
        return;
    cells = cells.first(std::min(cells.size(), std::size_t(m_cols)));
    std::erase_if(m_rowInfo[row].missed, [&](const auto& w) {
        const std::string_view given = std::size_t(w.first) < cells.size() ? cells[std::size_t(w.first)] : std::string_view();
        return QString::fromUtf8(given.data(), qsizetype(given.size())) != m_cells[row].text(w.first);
    });
    m_cells[row] = PackedRow::fromCells(cells);
    m_rowInfo[row].whole.clear();
}

int Grid::addRow(const QStringList& values)
{
    insertRow(m_rows, values);
    return m_rows - 1;
}

void Grid::insertRow(int row, const QStringList& values)
{
    row = std::clamp(row, 0, m_rows);
    m_cells.insert(m_cells.begin() + row,
                   PackedRow::fromTexts(std::span(values.constData(), std::min<qsizetype>(values.size(), m_cols))));
    m_rowInfo.insert(m_rowInfo.begin() + row, RowInfo{});
    ++m_rows;
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> moved;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            moved[styleKey(r >= row ? r + 1 : r, c)] = s;
        }
        m_styles.swap(moved);
    }
    for (int& r : m_selected)
        if (r >= row)
            ++r;
}

void Grid::removeRow(int row)
{
    if (row < 0 || row >= m_rows)
        return;
    m_cells.erase(m_cells.begin() + row);
    m_rowInfo.erase(m_rowInfo.begin() + row);
    --m_rows;
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> moved;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            if (r != row)
                moved[styleKey(r > row ? r - 1 : r, c)] = s;
        }
        m_styles.swap(moved);
    }
    std::erase(m_selected, row);
    for (int& r : m_selected)
        if (r > row)
            --r;
}

Grid Grid::fromRows(std::vector<std::vector<QString>> rows)
{
    Grid g;
    std::size_t cols = 0;
    for (const auto& r : rows)
        cols = std::max(cols, r.size());
    g.m_cells.reserve(rows.size());
    for (auto& r : rows) {
        g.m_cells.push_back(PackedRow::fromTexts(r));
        r = {};
    }
    g.m_rows = int(rows.size());
    g.m_cols = int(cols);
    g.m_rowInfo.resize(g.m_rows);
    g.m_colKeys.resize(cols);
    g.m_combo.resize(cols);
    return g;
}

int Grid::appendRowUtf8(std::string_view utf8, std::span<const std::uint32_t> ends)
{
    if (int(ends.size()) > m_cols)
        resize(m_rows, int(ends.size()));
    m_cells.push_back(PackedRow::fromUtf8(utf8, ends));
    m_rowInfo.emplace_back();
    return m_rows++;
}

void Grid::removeRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= m_rows; });
    if (rows.empty())
        return;
    const auto removed = [&rows](int r) { return std::binary_search(rows.begin(), rows.end(), r); };
    // Where a kept row lands: its index less the removed rows above it.
    const auto moved = [&rows](int r) { return r - int(std::lower_bound(rows.begin(), rows.end(), r) - rows.begin()); };
    int w = 0;
    for (int r = 0; r < m_rows; ++r) {
        if (removed(r))
            continue;
        if (w != r) {
            m_cells[w] = std::move(m_cells[r]);
            m_rowInfo[w] = m_rowInfo[r];
        }
        ++w;
    }
    m_cells.resize(w);
    m_rowInfo.resize(w);
    m_rows = w;
    if (!m_styles.empty()) {
        std::unordered_map<std::uint64_t, CellStyle> kept;
        for (const auto& [k, s] : m_styles) {
            const int r = int(k >> 32), c = int(k & 0xFFFFFFFFu);
            if (!removed(r))
                kept[styleKey(moved(r), c)] = s;
        }
        m_styles.swap(kept);
    }
    std::erase_if(m_selected, removed);
    for (int& r : m_selected)
        r = moved(r);
}

void Grid::setColKey(int col, const QString& key)
{
    if (col < 0 || col >= m_cols)
        return;
    const QString old = std::exchange(m_colKeys[col], key);
    if (old == key)
        return;
    forgetKeyHits();
    // Only the two keys involved change, so naming every column of a wide file stays linear.
    if (!old.isEmpty()) {
        const auto it = m_keyIndex.find(old);
        if (it != m_keyIndex.end() && it->second == col) {
            m_keyIndex.erase(it);
            for (int c = col + 1; c < m_cols; ++c)
                if (m_colKeys[c] == old) {
                    m_keyIndex[old] = c;
                    break;
                }
        }
    }
    if (!key.isEmpty()) {
        const auto [it, inserted] = m_keyIndex.try_emplace(key, col);
        if (!inserted && it->second > col)
            it->second = col;
    }
}

QString Grid::colKey(int col) const
{
    return (col >= 0 && col < m_cols) ? m_colKeys[col] : QString();
}

int Grid::colIndex(const QString& key) const
{
    if (key.isEmpty())
        return -1;
    // A slot from the length and three letters: cheaper than hashing the whole caption.
    const QChar* k = key.constData();
    const auto n = std::size_t(key.size());
    const std::size_t slot = (n * 131 + std::size_t(k[0].unicode()) * 31 + std::size_t(k[n / 2].unicode()) * 7
                              + std::size_t(k[n - 1].unicode())) % m_keyHits.size();
    KeyHit& hit = m_keyHits[slot];
    if (hit.key == key)
        return hit.col;
    const auto it = m_keyIndex.find(key);
    const int col = it == m_keyIndex.end() ? -1 : it->second;
    hit = KeyHit{key, col};
    return col;
}

QString Grid::cell(int row, const QString& key) const { return text(row, colIndex(key)); }

bool Grid::setCell(int row, const QString& key, const QString& value)
{
    const int c = colIndex(key);
    if (c < 0 || row < 0 || row >= m_rows)
        return false;
    setText(row, c, value);
    return true;
}

void Grid::rebuildKeyIndex()
{
    forgetKeyHits();
    m_keyIndex.clear();
    for (int c = m_cols - 1; c >= 0; --c)
        if (!m_colKeys[c].isEmpty())
            m_keyIndex[m_colKeys[c]] = c;
}

CellStyle Grid::storedStyle(int row, int col) const
{
    const auto it = m_styles.find(styleKey(row, col));
    return it == m_styles.end() ? CellStyle{} : it->second;
}

void Grid::storeStyle(int row, int col, const CellStyle& s)
{
    if (!inRange(row, col))
        return;
    if (s != CellStyle{})
        m_styles[styleKey(row, col)] = s;
    else if (!m_styles.empty()) // clearing every cell of a grid without styles costs no lookup
        m_styles.erase(styleKey(row, col));
}

void Grid::setForeColor(int row, int col, Rgb c)
{
    CellStyle s = style(row, col);
    s.fore = c;
    setStyle(row, col, s);
}

void Grid::setBackColor(int row, int col, Rgb c)
{
    CellStyle s = style(row, col);
    s.back = c;
    setStyle(row, col, s);
}

bool Grid::hasStylesAfter(int row) const
{
    return std::any_of(m_styles.begin(), m_styles.end(), [row](const auto& s) { return int(s.first >> 32) > row; });
}

void Grid::clearStyles()
{
    m_styles.clear();
    for (auto& ri : m_rowInfo)
        ri.bold = false;
}

bool Grid::rowBold(int row) const { return row >= 0 && row < m_rows && m_rowInfo[row].bold; }
void Grid::setRowBold(int row, bool bold)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].bold = bold;
}
bool Grid::rowGenerated(int row) const { return row >= 0 && row < m_rows && m_rowInfo[row].generated; }
void Grid::setRowGenerated(int row, bool generated)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].generated = generated;
}

bool Grid::rowHidden(int row) const { return row >= 0 && row < m_rows && m_rowInfo[row].hidden; }
void Grid::setRowHidden(int row, bool hidden)
{
    if (row >= 0 && row < m_rows)
        m_rowInfo[row].hidden = hidden;
}

void Grid::setColComboList(int col, const QStringList& entries)
{
    if (col >= 0 && col < m_cols)
        m_combo[col] = entries;
}

QStringList Grid::colComboList(int col) const
{
    return (col >= 0 && col < m_cols) ? m_combo[col] : QStringList();
}

void Grid::setSelectedRows(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [this](int r) { return r < 0 || r >= m_rows; });
    m_selected = std::move(rows);
}

} // namespace hvn::core
