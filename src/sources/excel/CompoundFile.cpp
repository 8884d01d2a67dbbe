/*
 * Finds a named stream in a compound file and returns its bytes, following chains of sector
 * numbers through the file's tables. The Reader constructor works in a fixed order: header sizes,
 * sector table, directory, then the small-stream container and its table, each step needing the
 * ones before it. Streams below the header's cutoff come from that container, larger ones straight
 * from the file's sectors. Damage is thrown as Broken inside and handed to the caller of
 * compoundStream as text.
 */
#include "sources/excel/CompoundFile.h"

#include <QtEndian>
#include <algorithm>
#include <vector>

namespace hvn::sources {
namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
// Negative, so it cannot be mistaken for a size from a directory entry, which is unsigned.
constexpr qint64 kWholeChain = -1;
constexpr char kSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

struct Broken {
    QString what;
};

class Reader {
public:
    Reader(const QByteArray& file, qsizetype& sectorsRead) : m_file(file), m_sectorsRead(sectorsRead)
    {
        if (file.size() < 512)
            throw Broken{QStringLiteral("its header is cut short")};
        const int shift = u16(0x1E);
        m_miniShift = u16(0x20);
        // Shifts of 9 and 12 mean sectors of 512 and 4096 bytes; 6 means small sectors of 64
        // bytes.
        if ((shift != 9 && shift != 12) || m_miniShift != 6)
            throw Broken{QStringLiteral("its header gives sizes no workbook has")};
        m_sector = 1u << shift;
        m_miniCutoff = u32(0x38);
        // Needs m_sector, and must come before readFat, which already marks the table's own
        // sectors here.
        m_visited.assign(std::size_t(sectorCount()), false);
        readFat();
        m_directory = chain(u32(0x30), kWholeChain);
        if (m_directory.size() < 128)
            throw Broken{QStringLiteral("it has no directory")};
        // A root of size 0 has no small-stream container, whatever its start says.
        const Entry root = entry(0);
        m_miniStream = chain(root.start, root.size);
        const QByteArray miniFat = m_miniStream.isEmpty() ? QByteArray() : chain(u32(0x3C), kWholeChain);
        for (qsizetype i = 0; i + 4 <= miniFat.size(); i += 4)
            m_miniFat.push_back(qFromLittleEndian<quint32>(miniFat.constData() + i));
    }

    struct Entry {
        QString name;
        int type = 0; // 2 stream, 5 root
        quint32 start = 0;
        quint32 size = 0;
    };

    [[nodiscard]] qsizetype entries() const { return m_directory.size() / 128; }
    [[nodiscard]] Entry entry(qsizetype i) const
    {
        const char* e = m_directory.constData() + i * 128;
        Entry out;
        // The stored length is in bytes and includes the closing zero: "Book" has 10, and 10 / 2 -
        // 1 gives 4 characters. The cap keeps the read inside the 64-byte name field.
        const int nameBytes = std::min<int>(qFromLittleEndian<quint16>(e + 64), 64);
        out.name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), std::max(0, nameBytes / 2 - 1));
        out.type = static_cast<unsigned char>(e[66]);
        out.start = qFromLittleEndian<quint32>(e + 116);
        out.size = qFromLittleEndian<quint32>(e + 120);
        return out;
    }
    // A stream of cutoff size or more can be read once per Reader, since its sectors stay marked
    // as visited and a second walk would be reported as a loop.
    [[nodiscard]] QByteArray stream(const Entry& e)
    {
        if (e.size >= m_miniCutoff)
            return chain(e.start, e.size);
        return miniChain(e.start, e.size);
    }

private:
    [[nodiscard]] quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(m_file.constData() + at); }
    [[nodiscard]] quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(m_file.constData() + at); }
    // Sectors after the header, which fills the first sector.
    [[nodiscard]] qsizetype sectorCount() const
    {
        // Rounds up so that a partly filled last sector counts: 1300 bytes with 512-byte sectors
        // give 1299 / 512 = 2.
        return std::max<qsizetype>(0, (m_file.size() - m_sector + m_sector - 1) / m_sector);
    }

    // Bytes of sector s, `want` of them at most; a sector past the end of the file is damage.
    [[nodiscard]] QByteArrayView sector(quint32 s, qsizetype want) const
    {
        // Sector 0 lies right after the header, hence the +1: with 512-byte sectors it starts at
        // byte 512.
        const qsizetype at = (qsizetype(s) + 1) * m_sector;
        if (s >= kEndOfChain - 16 || at + want > m_file.size())
            throw Broken{QStringLiteral("a sector lies past the end of the file (it is cut short)")};
        return QByteArrayView(m_file.constData() + at, want);
    }

    void readFat()
    {
        std::vector<quint32> fatSectors;
        const quint32 fatCount = u32(0x2C);
        // The header itself has room for 109 table sector numbers; the rest are in the linked
        // sectors read below.
        for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(0x4C + 4 * i));
        quint32 difat = u32(0x44);
        for (qsizetype guard = 0; fatSectors.size() < fatCount && difat < kEndOfChain - 16; ++guard) {
            if (guard > sectorCount())
                throw Broken{QStringLiteral("its sector tables loop")};
            const QByteArrayView s = sector(difat, m_sector);
            // The last number in such a sector links to the next one, which leaves 127 entries in
            // a sector of 512 bytes.
            const quint32 per = m_sector / 4 - 1;
            for (quint32 i = 0; i < per && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(qFromLittleEndian<quint32>(s.data() + 4 * i));
            difat = qFromLittleEndian<quint32>(s.data() + 4 * per);
        }
        if (fatSectors.size() < fatCount || qsizetype(fatCount) > sectorCount())
            throw Broken{QStringLiteral("its sector tables are incomplete")};
        // A table sector listed twice would make the table longer than the file.
        for (const quint32 fs : fatSectors) {
            if (fs < m_visited.size() && m_visited[fs])
                throw Broken{QStringLiteral("its sector tables loop (sector %1 is listed twice)").arg(fs)};
            // Marking them in the map chain() uses also keeps a stream from running through a
            // table sector. Numbers beyond the map are passed over here, and sector() rejects them
            // in the next loop.
            if (fs < m_visited.size())
                m_visited[fs] = true;
        }
        for (const quint32 fs : fatSectors) {
            const QByteArrayView s = sector(fs, m_sector);
            for (quint32 i = 0; i < m_sector / 4; ++i)
                m_fat.push_back(qFromLittleEndian<quint32>(s.data() + 4 * i));
        }
    }

    // The sectors of a chain back to back, `size` bytes of it or kWholeChain. No chain is longer
    // than the file and no sector belongs to two chains or comes twice in one: a looping or
    // crossed chain is damage found after at most one walk over the file's sectors.
    [[nodiscard]] QByteArray chain(quint32 start, qint64 size)
    {
        if (size > m_file.size())
            throw Broken{QStringLiteral("a stream is longer than the whole file (it is cut short)")};
        QByteArray out;
        quint32 s = start;
        // A whole chain runs to its end mark, while a sized one stops once it has its bytes and
        // ignores later links. Size 0 therefore gives an empty result without looking at start.
        while (size == kWholeChain ? s != kEndOfChain : out.size() < size) {
            // Also catches marker values met before enough bytes are read, as they are far larger
            // than either table.
            if (s >= m_fat.size() || s >= m_visited.size())
                throw Broken{QStringLiteral("a sector chain is broken")};
            if (m_visited[s])
                throw Broken{QStringLiteral("its sector chains loop (sector %1 is reached twice)").arg(s)};
            m_visited[s] = true;
            ++m_sectorsRead;
            // Asks for just the bytes still needed: 5000 bytes in 512-byte sectors take nine full
            // ones and 392 bytes of the tenth. A file that ends inside that last sector can thus
            // still be read.
            const qsizetype want = size == kWholeChain ? m_sector : std::min<qsizetype>(m_sector, size - out.size());
            out.append(sector(s, want));
            s = m_fat[s];
        }
        return out;
    }

    [[nodiscard]] QByteArray miniChain(quint32 start, quint32 size)
    {
        QByteArray out;
        const qsizetype unit = qsizetype(1) << m_miniShift;
        // Only whole 64-byte units count, so a chain that reaches a partial one at the end is
        // reported as broken and the append stays inside the container. The map is local, because
        // small sectors are numbered apart from the file's sectors.
        std::vector<bool> visited(std::size_t(m_miniStream.size() / unit), false);
        quint32 s = start;
        while (quint32(out.size()) < size) {
            if (s >= m_miniFat.size() || s >= visited.size())
                throw Broken{QStringLiteral("a small stream's chain is broken")};
            if (visited[s])
                throw Broken{QStringLiteral("its small-stream chains loop (small sector %1 is reached twice)").arg(s)};
            visited[s] = true;
            ++m_sectorsRead;
            out.append(m_miniStream.constData() + qsizetype(s) * unit, std::min<qsizetype>(unit, size - out.size()));
            s = m_miniFat[s];
        }
        return out;
    }

    // Held by reference, so the file's bytes must outlive the Reader.
    const QByteArray& m_file;
    quint32 m_sector = 512;
    int m_miniShift = 6;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    QByteArray m_directory;
    QByteArray m_miniStream;
    std::vector<bool> m_visited; // sectors a chain has reached
    // Refers to the caller's counter, so the count reached is kept even when reading, or the
    // constructor itself, throws.
    qsizetype& m_sectorsRead;
};

} // namespace

bool isCompoundFile(const QByteArray& file)
{
    // The length is given because the literal also holds a closing zero that is not part of the
    // signature.
    return file.startsWith(QByteArrayView(kSignature, 8));
}

CompoundStream compoundStream(const QByteArray& file, const QStringList& names)
{
    CompoundStream out;
    if (!isCompoundFile(file))
        return out;
    try {
        Reader r(file, out.sectorsRead);
        // Names form the outer loop, so an earlier name wins over a later one whatever their order
        // in the directory.
        for (const QString& wanted : names)
            for (qsizetype i = 0; i < r.entries(); ++i) {
                const Reader::Entry e = r.entry(i);
                if (e.type == 2 && e.name.compare(wanted, Qt::CaseInsensitive) == 0) {
                    // Set before found, so a stream whose chain breaks leaves found false and the
                    // reason in damage.
                    out.bytes = r.stream(e);
                    out.found = true;
                    return out;
                }
            }
    } catch (const Broken& b) {
        out.damage = b.what;
    }
    return out;
}

} // namespace hvn::sources
