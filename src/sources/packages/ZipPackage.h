#pragma once
// The zip package of an Excel 2007 workbook, read from the file's bytes: its directory (zip64
// sizes included) and each part as a stream of unpacked bytes, so no part is ever held whole.
// Part names compare without letter case, as the package format says. What is wrong with the
// package is thrown as PackageDamage, whose text says what it is; a part unpacking to more than its
// packed bytes allow (partAllowance) as SheetTooLarge.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

typedef struct z_stream_s z_stream;

namespace hvn::sources {

struct PackageDamage {
    QString what;
};

class ZipPackage;

// One part's bytes in pieces, as they unpack. The whole part is checked against its size and
// checksum when its end is read.
class PartStream {
public:
    PartStream(PartStream&&) noexcept;
    ~PartStream();
    // The next piece (at most `cap` bytes) appended to `out`; false at the end of the part.
    bool readInto(QByteArray& out, qsizetype cap);
    [[nodiscard]] std::uint64_t unpacked() const { return m_out; }
    [[nodiscard]] const QString& name() const { return m_name; }

private:
    friend class ZipPackage;
    PartStream(QString name, QByteArrayView packed, int method, std::uint64_t size, std::uint32_t crc);
    QString m_name;
    QByteArrayView m_packed;
    std::uint64_t m_size;
    std::uint32_t m_crc;
    std::uint32_t m_sum;
    std::uint64_t m_out = 0;
    std::uint64_t m_in = 0;
    std::unique_ptr<z_stream> m_z; // null for a stored part
    bool m_done = false;
};

class ZipPackage {
public:
    explicit ZipPackage(const QByteArray& bytes);
    [[nodiscard]] bool has(const QString& part) const { return m_entries.count(part.toLower()) > 0; }
    // A part that is not there is damage.
    [[nodiscard]] PartStream open(const QString& part) const;
    // What a part declares it unpacks to; 0 for a part that is not there.
    [[nodiscard]] std::uint64_t size(const QString& part) const
    {
        const auto it = m_entries.find(part.toLower());
        return it == m_entries.end() ? 0 : it->second.size;
    }
    // What a part packs to in the file; 0 for a part that is not there.
    [[nodiscard]] std::uint64_t packed(const QString& part) const
    {
        const auto it = m_entries.find(part.toLower());
        return it == m_entries.end() ? 0 : it->second.packed;
    }
    // A small part whole; one that unpacks past `limit` bytes is too large (SheetTooLarge).
    [[nodiscard]] QByteArray readAll(const QString& part, qsizetype limit) const;

private:
    struct Entry {
        int method = 0;
        std::uint16_t flags = 0;
        std::uint32_t crc = 0;
        std::uint64_t packed = 0, size = 0, local = 0;
    };
    void readDirectory();
    const QByteArray& m_bytes;
    std::map<QString, Entry> m_entries; // lower-case name -> entry
};

} // namespace hvn::sources
