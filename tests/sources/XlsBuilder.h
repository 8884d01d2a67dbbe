#pragma once
// Writes small Excel 97-2003 workbooks for the tests: a BIFF8 workbook stream of the records a
// case needs, in a compound file whose layout a case can bend (no small-stream container, chains
// that loop). Only what the cases need; every number is little-endian as the format has it.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <vector>

namespace hvn::sources::test::xls {

inline QByteArray u16(int v)
{
    QByteArray b(2, '\0');
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}
inline QByteArray u32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian<quint32>(v, b.data());
    return b;
}
inline QByteArray f64(double v)
{
    QByteArray b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}
inline QByteArray record(int type, const QByteArray& data)
{
    return u16(type) + u16(int(data.size())) + data;
}

// BIFF8 text of one-byte characters: 16-bit count, flags 0, the characters.
inline QByteArray text16(const QByteArray& latin1)
{
    return u16(int(latin1.size())) + '\0' + latin1;
}

inline QByteArray cellHead(int row, int col, int xf)
{
    return u16(row) + u16(col) + u16(xf);
}
inline QByteArray number(int row, int col, int xf, double v)
{
    return record(0x0203, cellHead(row, col, xf) + f64(v));
}
inline QByteArray boolean(int row, int col, bool v)
{
    return record(0x0205, cellHead(row, col, 0) + char(v) + '\0');
}
// A LABEL whose text declares `extra` characters more than the record holds.
inline QByteArray label(int row, int col, const QByteArray& latin1, int extra = 0)
{
    return record(0x0204, cellHead(row, col, 0) + u16(int(latin1.size()) + extra) + '\0' + latin1);
}
// A formula (the constant 1, as tokens) with a number result, or, when `text` is given, a text
// result: the marker in the result and a STRING record after it unless `withString` is false.
inline QByteArray formulaNumber(int row, int col, double result)
{
    const QByteArray tokens = QByteArray("\x1E\x01\x00", 3); // tInt 1
    return record(0x0006, cellHead(row, col, 0) + f64(result) + u16(0) + u32(0) + u16(int(tokens.size())) + tokens);
}
inline QByteArray formulaText(int row, int col, const QByteArray& text, bool withString)
{
    const QByteArray tokens = QByteArray("\x17\x01\x00", 3) + text.left(1); // tStr of one character
    const QByteArray result = QByteArray(6, '\0') + u16(0xFFFF);            // a text result follows
    QByteArray out = record(0x0006, cellHead(row, col, 0) + result + u16(0) + u32(0) + u16(int(tokens.size())) + tokens);
    if (withString)
        out += record(0x0207, text16(text));
    return out;
}

struct Sheet {
    QByteArray name;
    QByteArray cells; // cell records
};

// Globals: the 1904 flag, the number formats of the cell styles (xf 0 General, then one style
// per entry of `xfFormats`, a built-in format number), the sheets, `moreGlobals`. Then each sheet.
inline QByteArray workbookStream(const std::vector<Sheet>& sheets, const std::vector<int>& xfFormats = {},
                                 bool date1904 = false, const QByteArray& moreGlobals = {})
{
    const QByteArray bof = record(0x0809, u16(0x0600) + u16(0x0005) + QByteArray(12, '\0'));
    const QByteArray sheetBof = record(0x0809, u16(0x0600) + u16(0x0010) + QByteArray(12, '\0'));
    const QByteArray eof = record(0x000A, {});
    QByteArray globals = bof + record(0x0042, u16(1200)) + record(0x0022, u16(date1904 ? 1 : 0));
    const QByteArray xfTail(16, '\0');
    globals += record(0x00E0, u16(0) + u16(0) + xfTail);
    for (const int id : xfFormats)
        globals += record(0x00E0, u16(0) + u16(id) + xfTail);
    std::vector<qsizetype> offsetAt;
    for (const Sheet& s : sheets) {
        offsetAt.push_back(globals.size() + 4);
        globals += record(0x0085, u32(0) + u16(0) + char(s.name.size()) + '\0' + s.name);
    }
    globals += moreGlobals + eof;
    QByteArray out = globals;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        qToLittleEndian<quint32>(quint32(out.size()), out.data() + offsetAt[i]);
        // The used range, which spreadsheet programs expect before the cells; readers go by the cells.
        const QByteArray dimension = record(0x0200, u32(0) + u32(65536) + u16(0) + u16(256) + u16(0));
        out += sheetBof + dimension + sheets[i].cells + eof;
    }
    return out;
}

// An Excel 5.0/95 (BIFF5) workbook stream whose one-byte texts are in `codepage`: one sheet of
// that name (bytes in the code page) holding a LABEL for each text of `rows`.
inline QByteArray biff5Stream(int codepage, const QByteArray& sheetName, const std::vector<std::vector<QByteArray>>& rows)
{
    const QByteArray bof = record(0x0809, u16(0x0500) + u16(0x0005) + QByteArray(4, '\0'));
    const QByteArray sheetBof = record(0x0809, u16(0x0500) + u16(0x0010) + QByteArray(4, '\0'));
    const QByteArray eof = record(0x000A, {});
    QByteArray globals = bof + record(0x0042, u16(codepage)) + record(0x00E0, u16(0) + u16(0) + QByteArray(12, '\0'));
    const qsizetype offsetAt = globals.size() + 4;
    globals += record(0x0085, u32(0) + u16(0) + char(sheetName.size()) + sheetName) + eof;
    QByteArray cells;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            cells += record(0x0204, cellHead(int(r), int(c), 0) + u16(int(rows[r][c].size())) + rows[r][c]);
    QByteArray out = globals;
    qToLittleEndian<quint32>(quint32(out.size()), out.data() + offsetAt);
    return out + sheetBof + cells + eof;
}

inline constexpr quint32 kFree = 0xFFFFFFFF, kEnd = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD;

struct Layout {
    quint32 rootStart = kEnd;                        // the root entry's start (no small-stream container either way)
    bool loopStream = false;                         // the workbook stream's last sector leads back to its first
    bool loopDirectory = false;                      // the directory's sector leads to itself
    qsizetype padTo = 4096;                          // the stream is padded with zeros to this many bytes at least
    quint32 declaredSize = 0;                        // the workbook stream's size in the directory, when not 0
    quint32 fatListed = 0;                           // when more than the FAT's sectors: the FAT's first sector listed
                                                     // again up to this many entries, the rest in DIFAT sectors
    QString streamName = QStringLiteral("Workbook"); // "Book" for Excel 5.0/95, "EncryptedPackage"...
};

// A compound file of 512-byte sectors: the workbook stream from sector 0 (padded so that it
// lives in whole sectors, never in the small-stream container), the directory, then the FAT.
inline QByteArray compoundFile(QByteArray stream, const Layout& layout = {})
{
    const qsizetype size = stream.size();
    stream.append(QByteArray(std::max<qsizetype>(0, layout.padTo - stream.size()), '\0'));
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const quint32 n = quint32(stream.size() / 512);
    const quint32 dir = n;
    quint32 fats = 1;
    while (fats * 128 < n + 1 + fats)
        ++fats;
    std::vector<quint32> fat(fats * 128, kFree);
    for (quint32 i = 0; i + 1 < n; ++i)
        fat[i] = i + 1;
    fat[n - 1] = layout.loopStream ? 0 : kEnd;
    fat[dir] = layout.loopDirectory ? dir : kEnd;
    for (quint32 f = 0; f < fats; ++f)
        fat[dir + 1 + f] = kFatSector;

    auto entry = [](const QString& name, int type, quint32 start, quint32 sz, quint32 child) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name[i].unicode(), e.data() + 2 * i);
        qToLittleEndian<quint16>(quint16(2 * (name.size() + 1)), e.data() + 64);
        e[66] = char(type);
        e[67] = 1; // black
        qToLittleEndian<quint32>(kFree, e.data() + 68);
        qToLittleEndian<quint32>(kFree, e.data() + 72);
        qToLittleEndian<quint32>(child, e.data() + 76);
        qToLittleEndian<quint32>(start, e.data() + 116);
        qToLittleEndian<quint32>(sz, e.data() + 120);
        return e;
    };
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, layout.rootStart, 0, 1)
                         + entry(layout.streamName, 2, 0,
                                 layout.declaredSize ? layout.declaredSize : quint32(std::max<qsizetype>(size, 4096)), kFree)
                         + QByteArray(256, '\0');

    // The FAT's sectors, then as many copies of its first as asked, 109 in the header and 127 in
    // each DIFAT sector after the FAT.
    std::vector<quint32> listed;
    for (quint32 f = 0; f < std::max(fats, layout.fatListed); ++f)
        listed.push_back(dir + 1 + (f < fats ? f : 0));
    QByteArray difat;
    const quint32 firstDifat = dir + 1 + fats;
    for (std::size_t at = 109, k = 0; at < listed.size(); at += 127, ++k) {
        for (std::size_t i = at; i < at + 127; ++i)
            difat += u32(i < listed.size() ? listed[i] : kFree);
        difat += u32(at + 127 < listed.size() ? firstDifat + quint32(k) + 1 : kEnd);
    }

    QByteArray header(512, '\0');
    std::memcpy(header.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    qToLittleEndian<quint16>(0x3E, header.data() + 0x18);
    qToLittleEndian<quint16>(3, header.data() + 0x1A);
    qToLittleEndian<quint16>(0xFFFE, header.data() + 0x1C);
    qToLittleEndian<quint16>(9, header.data() + 0x1E);
    qToLittleEndian<quint16>(6, header.data() + 0x20);
    qToLittleEndian<quint32>(quint32(listed.size()), header.data() + 0x2C);
    qToLittleEndian<quint32>(dir, header.data() + 0x30);
    qToLittleEndian<quint32>(4096, header.data() + 0x38);
    qToLittleEndian<quint32>(kEnd, header.data() + 0x3C);
    qToLittleEndian<quint32>(difat.isEmpty() ? kEnd : firstDifat, header.data() + 0x44);
    qToLittleEndian<quint32>(quint32(difat.size() / 512), header.data() + 0x48);
    for (std::size_t i = 0; i < 109; ++i)
        qToLittleEndian<quint32>(i < listed.size() ? listed[i] : kFree, header.data() + 0x4C + 4 * i);

    QByteArray fatBytes;
    for (const quint32 v : fat)
        fatBytes += u32(v);
    return header + stream + directory + fatBytes + difat;
}

} // namespace hvn::sources::test::xls
