#pragma once
// A zip package written by a test: parts stored or deflated, with zip64 sizes when asked, and
// parts of any unpacked size made of one block repeated (packed once, so a gigabyte part costs
// a megabyte and no time). Enough of a workbook around a sheet to make an .xlsx of it.
#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstdint>
#include <string>
#include <vector>
#include <zlib.h>

namespace hvn::test {

class ZipWriter {
public:
    bool zip64 = false; // every size and offset through the zip64 extra field

    void add(const QByteArray& name, const QByteArray& data, bool deflate = true)
    {
        if (!deflate) {
            addPacked(name, 0, data,
                      std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()))),
                      std::uint64_t(data.size()));
            return;
        }
        addRepeated(name, data, {}, 0, {});
    }

    // `head`, then `fill` `count` times, then `tail`, deflated.
    void addRepeated(const QByteArray& name, const QByteArray& head, const QByteArray& fill, std::uint64_t count,
                     const QByteArray& tail)
    {
        QByteArray packed;
        std::uint32_t crc = 0;
        std::uint64_t size = 0;
        const auto piece = [&](const QByteArray& b, std::uint64_t times) {
            if (b.isEmpty() || !times)
                return;
            // A full flush ends the block and forgets the history, so the packed bytes of a
            // piece are the same each time it comes.
            QByteArray once = deflated(b, Z_FULL_FLUSH);
            const std::uint32_t c = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.constData()), uInt(b.size())));
            for (std::uint64_t i = 0; i < times; ++i) {
                packed += once;
                crc = std::uint32_t(crc32_combine(crc, c, z_off_t(b.size())));
            }
            size += std::uint64_t(b.size()) * times;
        };
        piece(head, 1);
        piece(fill, count);
        piece(tail, 1);
        packed += QByteArray("\x01\x00\x00\xff\xff", 5); // the last block, empty
        addPacked(name, 8, packed, crc, size);
    }

    [[nodiscard]] QByteArray bytes() const
    {
        QByteArray out = m_local, directory;
        for (const Entry& e : m_entries) {
            QByteArray extra;
            if (zip64)
                extra = le16(1) + le16(24) + le64(e.size) + le64(std::uint64_t(e.packed.size())) + le64(e.offset);
            directory += le32(0x02014b50) + le16(45) + le16(45) + le16(0) + le16(e.method) + le32(0) + le32(e.crc)
                       + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(e.packed.size()))
                       + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(e.size)) + le16(std::uint16_t(e.name.size()))
                       + le16(std::uint16_t(extra.size())) + le16(0) + le16(0) + le16(0) + le32(0)
                       + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(e.offset)) + e.name + extra;
        }
        const std::uint64_t at = std::uint64_t(out.size()), n = m_entries.size();
        out += directory;
        if (zip64) {
            const std::uint64_t record = std::uint64_t(out.size());
            out += le32(0x06064b50) + le64(44) + le16(45) + le16(45) + le32(0) + le32(0) + le64(n) + le64(n)
                 + le64(std::uint64_t(directory.size())) + le64(at);
            out += le32(0x07064b50) + le32(0) + le64(record) + le32(1);
        }
        out += le32(0x06054b50) + le16(0) + le16(0) + le16(std::uint16_t(n)) + le16(std::uint16_t(n))
             + le32(std::uint32_t(directory.size())) + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(at)) + le16(0);
        return out;
    }

private:
    struct Entry {
        QByteArray name;
        std::uint16_t method;
        QByteArray packed;
        std::uint32_t crc;
        std::uint64_t size, offset;
    };

    static QByteArray deflated(const QByteArray& b, int flush)
    {
        z_stream z{};
        deflateInit2(&z, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
        QByteArray out(qsizetype(deflateBound(&z, uLong(b.size())) + 64), '\0');
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(b.constData()));
        z.avail_in = uInt(b.size());
        z.next_out = reinterpret_cast<Bytef*>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, flush);
        out.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        return out;
    }

    void addPacked(const QByteArray& name, std::uint16_t method, const QByteArray& packed, std::uint32_t crc,
                   std::uint64_t size)
    {
        const std::uint64_t offset = std::uint64_t(m_local.size());
        const QByteArray extra = zip64 ? le16(1) + le16(16) + le64(size) + le64(std::uint64_t(packed.size())) : QByteArray();
        m_local += le32(0x04034b50) + le16(45) + le16(0) + le16(method) + le32(0) + le32(crc)
                 + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(packed.size())) + le32(zip64 ? 0xFFFFFFFFu : std::uint32_t(size))
                 + le16(std::uint16_t(name.size())) + le16(std::uint16_t(extra.size())) + name + extra + packed;
        m_entries.push_back(Entry{name, method, packed, crc, size, offset});
    }

    template <typename T>
    static QByteArray le(T v)
    {
        QByteArray b(sizeof(T), '\0');
        qToLittleEndian(v, b.data());
        return b;
    }
    static QByteArray le16(std::uint16_t v) { return le(v); }
    static QByteArray le32(std::uint32_t v) { return le(v); }
    static QByteArray le64(std::uint64_t v) { return le(v); }

    QByteArray m_local;
    std::vector<Entry> m_entries;
};

// An .xlsx of one sheet "Sheet1" whose part holds `sheet` (the part's XML, or its head with
// `fill` repeated `count` times and `tail`), with a shared strings part when `strings` is given.
struct XlsxParts {
    QByteArray sheet{};
    QByteArray fill{};
    std::uint64_t count = 0;
    QByteArray tail{};
    QByteArray strings{};
    bool zip64 = false;
    bool stored = false;
    QByteArray sheetAgain{}; // a second entry of the sheet's part name, holding this
};

inline QByteArray xlsxOf(const XlsxParts& p)
{
    const QByteArray rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    ZipWriter zip;
    zip.zip64 = p.zip64;
    zip.add(
        "_rels/.rels",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\""
            + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
        !p.stored);
    zip.add(
        "xl/workbook.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\""
            + rel.chopped(1) + "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
        !p.stored);
    QByteArray rels
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\""
        + rel + "worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    if (!p.strings.isEmpty())
        rels += "<Relationship Id=\"rId2\" Type=\"" + rel + "sharedStrings\" Target=\"sharedStrings.xml\"/>";
    zip.add("xl/_rels/workbook.xml.rels", rels + "</Relationships>", !p.stored);
    if (!p.strings.isEmpty())
        zip.add("xl/sharedStrings.xml", p.strings, !p.stored);
    if (p.count)
        zip.addRepeated("xl/worksheets/sheet1.xml", p.sheet, p.fill, p.count, p.tail);
    else
        zip.add("xl/worksheets/sheet1.xml", p.sheet + p.tail, !p.stored);
    if (!p.sheetAgain.isEmpty())
        zip.add("xl/worksheets/sheet1.xml", p.sheetAgain, !p.stored);
    return zip.bytes();
}

} // namespace hvn::test
