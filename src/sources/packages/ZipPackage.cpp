/*
 * Reads the zip directory once, in the constructor, and unpacks single parts from it on demand.
 * readDirectory() finds the end record from the back of the file, then walks the entries in order,
 * reading their fields through Fields and testing declared sizes with checkSizes(). open() follows
 * an entry's offset to the part's own header and gives a PartStream a view of the packed bytes.
 * readInto() copies or inflates that view piece by piece, keeping a running size and checksum.
 * Neither class copies the file, so the bytes given to the constructor must outlive both and stay
 * unchanged.
 */
#include "sources/packages/ZipPackage.h"
#include "sources/common/WorkbookCells.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <climits>
#include <zlib.h>

namespace hvn::sources {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kZip64Locator = 0x07064b50;
constexpr std::uint32_t kZip64End = 0x06064b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::uint32_t kLocalHeader = 0x04034b50;
constexpr std::uint32_t kMore32 = 0xFFFFFFFFu; // the real value is in the zip64 extra field
constexpr std::uint16_t kZip64Extra = 0x0001;

[[noreturn]] void directoryDamage(const QString& why)
{
    throw PackageDamage{QStringLiteral("its zip directory cannot be read (%1)").arg(why)};
}

// Little-endian fields at offsets checked against the file's size.
class Fields {
public:
    explicit Fields(const QByteArray& b) : m_b(b) {}
    [[nodiscard]] bool fits(std::uint64_t at, std::uint64_t n) const
    {
        // Written as a subtraction because at + n could wrap: at 2^64 - 4 with n = 8 the sum would
        // be 4 and pass.
        return at <= std::uint64_t(m_b.size()) && n <= std::uint64_t(m_b.size()) - at;
    }
    template <typename T>
    [[nodiscard]] T get(std::uint64_t at) const
    {
        if (!fits(at, sizeof(T)))
            directoryDamage(QStringLiteral("it points past the end of the file"));
        return qFromLittleEndian<T>(m_b.constData() + at);
    }
    [[nodiscard]] std::uint16_t u16(std::uint64_t at) const { return get<std::uint16_t>(at); }
    [[nodiscard]] std::uint32_t u32(std::uint64_t at) const { return get<std::uint32_t>(at); }
    [[nodiscard]] std::uint64_t u64(std::uint64_t at) const { return get<std::uint64_t>(at); }

private:
    const QByteArray& m_b;
};

// Sizes a part declares: packed more than the file holds, or unpacking to more than deflate's
// 1,032 to 1 allows, is damage, not a size to trust.
void checkSizes(std::uint16_t method, std::uint64_t packed, std::uint64_t size, std::uint64_t fileSize)
{
    if (packed > fileSize)
        throw PackageDamage{QStringLiteral("a part declares more bytes than the file holds (it is cut short)")};
    // 1,000 deflated bytes may declare up to 1,032,000 + 65,536 = 1,097,536. packed is already
    // held to the file's size here, which keeps the product far from overflow.
    if (method == 0 ? size > packed : size > packed * 1032 + 65536)
        throw PackageDamage{QStringLiteral("a part declares a size its packed bytes cannot hold")};
}

// The zip64 extra field holds, in this order, each of size, packed size and header offset whose
// 32-bit field says it is there.
void readZip64(const Fields& f, std::uint64_t extra, std::uint64_t length, const std::array<std::uint64_t*, 3>& wanted)
{
    for (std::uint64_t at = extra; at + 4 <= extra + length;) {
        const std::uint16_t id = f.u16(at);
        const std::uint64_t n = f.u16(at + 2);
        if (id == kZip64Extra) {
            std::uint64_t p = at + 4;
            // A value whose 32-bit field is in use takes no room here: with size and offset marked
            // but not packed size, size is at p and offset at p + 8. A null pointer stands for a
            // value the header does not have.
            for (std::uint64_t* const w : wanted)
                if (w && *w == kMore32) {
                    if (p + 8 > at + 4 + n)
                        directoryDamage(QStringLiteral("a zip64 field is too short"));
                    *w = f.u64(p);
                    p += 8;
                }
            return;
        }
        at += 4 + n;
    }
}

} // namespace

ZipPackage::ZipPackage(const QByteArray& bytes) : m_bytes(bytes)
{
    readDirectory();
}

void ZipPackage::readDirectory()
{
    const Fields f(m_bytes);
    const qsizetype size = m_bytes.size();
    qsizetype end = -1;
    // The end record is 22 bytes plus a comment of up to 65,535, so the search goes back that far
    // and takes the signature nearest the file's end. A file under 22 bytes skips the loop and is
    // refused below.
    for (qsizetype at = size - 22; at >= 0 && at >= size - 22 - 65535 && end < 0; --at)
        if (qFromLittleEndian<quint32>(m_bytes.constData() + at) == kEndOfDirectory)
            end = at;
    if (end < 0)
        directoryDamage(QStringLiteral("the file has no end of directory; it is cut short or no zip file"));
    std::uint64_t count = f.u16(end + 10);
    std::uint64_t at = f.u32(end + 16);
    // The locator is the 20 bytes right before the end record; when it is there, the zip64 count
    // and offset replace the short ones.
    if (end >= 20 && f.u32(end - 20) == kZip64Locator) {
        const std::uint64_t z = f.u64(end - 20 + 8);
        if (f.u32(z) != kZip64End)
            directoryDamage(QStringLiteral("its zip64 end of directory is not where it is said to be"));
        count = f.u64(z + 32);
        at = f.u64(z + 48);
    }
    // An entry takes at least 46 bytes, so a file of 4,600 bytes can list 100 at most; this bounds
    // the loop before it starts.
    if (count > std::uint64_t(size) / 46)
        directoryDamage(QStringLiteral("it counts more entries than the file can hold"));
    for (std::uint64_t i = 0; i < count; ++i) {
        if (f.u32(at) != kDirectoryEntry)
            directoryDamage(QStringLiteral("entry %1 is not where it should be").arg(i + 1));
        Entry e;
        e.flags = f.u16(at + 8);
        e.method = f.u16(at + 10);
        e.crc = f.u32(at + 16);
        e.packed = f.u32(at + 20);
        e.size = f.u32(at + 24);
        const std::uint64_t nameLength = f.u16(at + 28), extraLength = f.u16(at + 30), commentLength = f.u16(at + 32);
        e.local = f.u32(at + 42);
        if (!f.fits(at + 46, nameLength + extraLength + commentLength))
            directoryDamage(QStringLiteral("entry %1 runs past the end of the file").arg(i + 1));
        // Has to come before the size check, which would otherwise judge the 0xFFFFFFFF marker as
        // a size.
        readZip64(f, at + 46 + nameLength, extraLength, {&e.size, &e.packed, &e.local});
        checkSizes(std::uint16_t(e.method), e.packed, e.size, std::uint64_t(size));
        // The part's own header, unless its sizes follow its data.
        if (f.fits(e.local, 30) && f.u32(e.local) == kLocalHeader && !(f.u16(e.local + 6) & 8)) {
            // These sizes are checked and dropped; the entry keeps the directory's. A header that
            // is not at e.local is passed over here and reported by open() when the part is asked
            // for.
            std::uint64_t packed = f.u32(e.local + 18), unpacked = f.u32(e.local + 22);
            const std::uint64_t localName = f.u16(e.local + 26);
            if (f.fits(e.local + 30, localName + f.u16(e.local + 28)))
                readZip64(f, e.local + 30 + localName, f.u16(e.local + 28), {&unpacked, &packed, nullptr});
            checkSizes(f.u16(e.local + 8), packed, unpacked, std::uint64_t(size));
        }
        const QByteArray name = m_bytes.mid(qsizetype(at + 46), qsizetype(nameLength));
        // Part names are alike regardless of letter case; a second entry of one name could be
        // read in place of the first by another program.
        if (!m_entries.emplace(QString::fromUtf8(name).toLower(), e).second)
            throw PackageDamage{QStringLiteral("it names its part %1 twice").arg(QString::fromUtf8(name))};
        at += 46 + nameLength + extraLength + commentLength;
    }
}

PartStream ZipPackage::open(const QString& part) const
{
    const auto it = m_entries.find(part.toLower());
    if (it == m_entries.end())
        throw PackageDamage{QStringLiteral("its part %1 is missing").arg(part)};
    const Entry& e = it->second;
    const Fields f(m_bytes);
    if (!f.fits(e.local, 30) || f.u32(e.local) != kLocalHeader)
        throw PackageDamage{
            QStringLiteral("its part %1 cannot be unpacked (its header is not where the directory says)").arg(part)};
    // The local header's name and extra lengths may differ from the directory's, so the start of
    // the data is worked out from the header itself.
    const std::uint64_t data = e.local + 30 + f.u16(e.local + 26) + f.u16(e.local + 28);
    if (!f.fits(data, e.packed))
        throw PackageDamage{QStringLiteral("a part declares more bytes than the file holds (it is cut short)")};
    if (e.flags & 1)
        throw PackageDamage{QStringLiteral("its part %1 is encrypted").arg(part)};
    if (e.method != 0 && e.method != Z_DEFLATED)
        throw PackageDamage{
            QStringLiteral("its part %1 is packed by a method this reader does not know (%2)").arg(part).arg(e.method)};
    return PartStream(part, QByteArrayView(m_bytes).sliced(qsizetype(data), qsizetype(e.packed)), e.method, e.size, e.crc);
}

QByteArray ZipPackage::readAll(const QString& part, qsizetype limit) const
{
    PartStream in = open(part);
    QByteArray out;
    // The limit is tested after each piece of up to 64 KiB, so out passes it by at most 65,536
    // bytes before the reading stops.
    while (in.readInto(out, 1 << 16))
        if (out.size() > limit)
            throw SheetTooLarge{
                QStringLiteral("its part %1 unpacks to more than %2, more than such a part ever holds "
                               "(stopped after %3, from %4)")
                    .arg(part, sizeText(std::uint64_t(limit)), sizeText(std::uint64_t(out.size())), sizeText(packed(part)))};
    return out;
}

PartStream::PartStream(QString name, QByteArrayView packed, int method, std::uint64_t size, std::uint32_t crc)
    : m_name(std::move(name)), m_packed(packed), m_size(size), m_crc(crc), m_sum(std::uint32_t(crc32(0, nullptr, 0)))
{
    if (method == 0)
        return;
    m_z = std::make_unique<z_stream>();
    // Negative window bits mean raw deflate, without the zlib header and trailer that zip files
    // leave out. make_unique zeroes the struct, which makes zlib use its default allocator.
    if (inflateInit2(m_z.get(), -MAX_WBITS) != Z_OK)
        throw std::bad_alloc();
}

// Defined here, where z_stream is a complete type. zlib's state points back to its z_stream, so
// that lives on the heap and keeps its address in a move; the source is left with a null m_z and
// ends nothing.
PartStream::PartStream(PartStream&&) noexcept = default;

PartStream::~PartStream()
{
    if (m_z)
        inflateEnd(m_z.get());
}

// cap must be at least 1 and fit zlib's 32-bit counts. Callers should read until false: when the
// last byte just fills cap, the end of a deflated part may be seen, and its checksum compared,
// only in the next call. On a throw, bytes already appended stay in out.
bool PartStream::readInto(QByteArray& out, qsizetype cap)
{
    const qsizetype was = out.size();
    // inflate() may take input without giving output, so the loop goes on until bytes arrive or
    // the part ends; an empty part still passes through the checks once.
    while (!m_done && out.size() == was) {
        if (!m_z) {
            const qsizetype n = qsizetype(std::min<std::uint64_t>(std::uint64_t(cap), m_packed.size() - m_in));
            out.append(m_packed.sliced(qsizetype(m_in), n));
            m_in += std::uint64_t(n);
            m_done = m_in == std::uint64_t(m_packed.size());
        } else {
            out.resize(was + cap);
            const std::uint64_t left = std::uint64_t(m_packed.size()) - m_in;
            m_z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(m_packed.data() + m_in));
            m_z->avail_in = uInt(std::min<std::uint64_t>(left, UINT_MAX));
            m_z->next_out = reinterpret_cast<Bytef*>(out.data() + was);
            m_z->avail_out = uInt(cap);
            const int rc = inflate(m_z.get(), Z_NO_FLUSH);
            m_in += m_z->next_in - reinterpret_cast<const Bytef*>(m_packed.data() + m_in);
            out.resize(was + (cap - qsizetype(m_z->avail_out)));
            // Z_BUF_ERROR means no progress was possible: with all input used the data is cut
            // short, otherwise the reading goes on.
            if (rc == Z_STREAM_END)
                m_done = true;
            else if (rc == Z_BUF_ERROR && m_in == std::uint64_t(m_packed.size()))
                throw PackageDamage{QStringLiteral("its part %1 is cut short").arg(m_name)};
            else if (rc != Z_OK && rc != Z_BUF_ERROR)
                throw PackageDamage{QStringLiteral("its part %1 cannot be unpacked").arg(m_name)};
        }
        const qsizetype got = out.size() - was;
        m_sum = std::uint32_t(crc32(m_sum, reinterpret_cast<const Bytef*>(out.constData() + was), uInt(got)));
        m_out += std::uint64_t(got);
        if (m_out > partAllowance(std::uint64_t(m_packed.size())))
            throw SheetTooLarge{
                QStringLiteral("its part %1 unpacks to more than %2 times what it packs to (stopped after %3 of "
                               "the %4 it declares, from %5)")
                    .arg(m_name)
                    .arg(kPartRatio)
                    .arg(sizeText(m_out), sizeText(m_size), sizeText(std::uint64_t(m_packed.size())))};
        // Too many bytes are an error at once, too few only when the part has ended.
        if (m_out > m_size || (m_done && m_out != m_size))
            throw PackageDamage{QStringLiteral("its part %1 unpacks to another size than it declares").arg(m_name)};
        if (m_done && m_sum != m_crc)
            throw PackageDamage{QStringLiteral("its part %1 fails its checksum").arg(m_name)};
    }
    return out.size() > was;
}

} // namespace hvn::sources
