/*
 * Checks record lengths and decodes texts that may be spread over several byte ranges. Pieces
 * keeps one read position across the parts added to it, and its methods move it forward, so fields
 * must be read in stored order. Bytes that do not fit throw Damaged, except where a cell's text
 * may end early.
 */
#include "sources/excel/BiffRecords.h"

#include <algorithm>

namespace hvn::sources::biff {

int biffOf(quint16 bofType, quint16 version)
{
    switch (bofType) {
    case rec::Bof2: return 2;
    case rec::Bof3: return 3;
    case rec::Bof4: return 4;
    // A version field other than 0x0500 is read as BIFF8.
    default: return version == 0x0500 ? 5 : 8;
    }
}

void requireSize(const Record& r, qsizetype min, bool exact)
{
    if (exact ? r.data.size() != min : r.data.size() < min)
        throw Damaged{QStringLiteral("a record at byte %1 of its workbook stream has the wrong length").arg(r.offset)};
}

QString Pieces::chars(quint32 count, bool wide, bool cutOk)
{
    QString out;
    // The count comes from the file, so the memory set aside for it is capped.
    out.reserve(std::min<quint32>(count, kMaxRecord));
    while (count > 0) {
        if (m_at == m_parts[m_part].size()) {
            if (cutOk && m_part + 1 >= m_parts.size())
                break;
            next();
            // The part's first byte sets the width anew, so a text can change between one and two
            // bytes per character midway; read as a character, it would shift the rest.
            wide = (u8() & 1) != 0;
            continue;
        }
        const qsizetype width = wide ? 2 : 1;
        // Counts whole characters: 10 wide ones with 7 bytes left take 3, and the odd byte then
        // gives 0 in the next round, which is damage or, with cutOk in the last part, the end.
        const qsizetype take = std::min<qsizetype>(count, (m_parts[m_part].size() - m_at) / width);
        if (take == 0) {
            if (cutOk && m_part + 1 >= m_parts.size())
                break;
            throw Damaged{QStringLiteral("a text is cut in the middle of a character")};
        }
        const char* p = m_parts[m_part].data() + m_at;
        for (qsizetype i = 0; i < take; ++i)
            out.append(wide ? QChar(char16_t(qFromLittleEndian<quint16>(p + 2 * i))) : QChar(char16_t(quint8(p[i]))));
        m_at += take * width;
        count -= quint32(take);
    }
    return out;
}

QString Pieces::unicode(bool longLength)
{
    const quint32 count = longLength ? u16() : u8();
    const quint8 flags = u8();
    const quint32 runs = (flags & 0x08) ? u16() : 0;
    const quint32 extra = (flags & 0x04) ? u32() : 0;
    QString out = chars(count, (flags & 0x01) != 0);
    // Formatting runs take 4 bytes each; they and the extra data are stepped over so that the next
    // read starts behind this string.
    skip(4 * runs);
    skip(extra);
    return out;
}

QString Pieces::cellText()
{
    const quint32 count = u16();
    if (left() < 1)
        return {};
    const quint8 flags = u8();
    const qsizetype header = ((flags & 0x08) ? 2 : 0) + ((flags & 0x04) ? 4 : 0);
    // Checked before the skip, which would throw where a short cell is to give an empty text.
    if (left() < header)
        return {};
    skip(quint32(header));
    return chars(count, (flags & 0x01) != 0, true);
}

qsizetype Pieces::left() const
{
    qsizetype n = m_parts[m_part].size() - m_at;
    for (std::size_t i = m_part + 1; i < m_parts.size(); ++i)
        n += m_parts[i].size();
    return n;
}

void Pieces::next()
{
    if (++m_part >= m_parts.size())
        throw Damaged{QStringLiteral("a text runs past its record")};
    m_at = 0;
}

} // namespace hvn::sources::biff
