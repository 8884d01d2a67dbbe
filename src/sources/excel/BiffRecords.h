#pragma once
// The record layer of an .xls workbook stream (BIFF2 to BIFF8): record types, records read one
// by one with their lengths checked, and texts that go on across CONTINUE records. What does not
// fit (a record past the stream's end, a text past its record) throws Damaged.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace hvn::sources::biff {

struct Damaged {
    QString what;
};

// Record types of BIFF5 and BIFF8, which BIFF3 and BIFF4 share where they have the record;
// BIFF2's own types follow.
namespace rec {
constexpr quint16 Bof = 0x0809, Eof = 0x000A, Continue = 0x003C, Filepass = 0x002F, Codepage = 0x0042, Datemode = 0x0022,
                  Format = 0x041E, Xf = 0x00E0, BoundSheet = 0x0085, Sst = 0x00FC, Number = 0x0203, Rk = 0x027E,
                  MulRk = 0x00BD, LabelSst = 0x00FD, Label = 0x0204, RString = 0x00D6, BoolErr = 0x0205, Formula = 0x0006,
                  String = 0x0207, Blank = 0x0201, Row = 0x0208, SharedFormula = 0x04BC, Array = 0x0221, Table = 0x0236,
                  Dimension = 0x0200, SupBook = 0x01AE, ExternSheet = 0x0017;
constexpr quint16 Bof2 = 0x0009, Bof3 = 0x0209, Bof4 = 0x0409, Format2 = 0x001E, Xf3 = 0x0243, Xf4 = 0x0443,
                  Formula3 = 0x0206, Formula4 = 0x0406, Blank2 = 0x0001, Integer2 = 0x0002, Number2 = 0x0003,
                  Label2 = 0x0004, BoolErr2 = 0x0005, String2 = 0x0007, Xf2 = 0x0043, Ixfe2 = 0x0044;
} // namespace rec

[[nodiscard]] inline bool isBof(quint16 type)
{
    return type == rec::Bof || type == rec::Bof2 || type == rec::Bof3 || type == rec::Bof4;
}

// The version a begin record gives: 2, 3 or 4 by its type, else 5 or 8 by its version field.
[[nodiscard]] int biffOf(quint16 bofType, quint16 version);

constexpr qsizetype kMaxRecord = 8224;

struct Record {
    quint16 type = 0;
    QByteArrayView data;
    qsizetype offset = 0;
    [[nodiscard]] quint8 u8(qsizetype at) const { return quint8(data[at]); }
    [[nodiscard]] quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(data.data() + at); }
    [[nodiscard]] quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(data.data() + at); }
    [[nodiscard]] double f64(qsizetype at) const
    {
        double d;
        std::memcpy(&d, data.data() + at, 8);
        return qFromLittleEndian(d);
    }
};

// The records of the workbook stream from an offset; a record that runs past the stream is damage.
class Records {
public:
    Records(const QByteArray& stream, qsizetype from) : m_s(stream), m_at(from) {}
    bool next(Record& r)
    {
        if (m_at + 4 > m_s.size())
            return false;
        r.offset = m_at;
        r.type = qFromLittleEndian<quint16>(m_s.constData() + m_at);
        const quint16 size = qFromLittleEndian<quint16>(m_s.constData() + m_at + 2);
        if (size > kMaxRecord || m_at + 4 + size > m_s.size())
            throw Damaged{QStringLiteral("a record at byte %1 of its workbook stream runs past its end").arg(m_at)};
        r.data = QByteArrayView(m_s.constData() + m_at + 4, size);
        m_at += 4 + size;
        return true;
    }
    [[nodiscard]] bool peek(quint16 type) const
    {
        return m_at + 4 <= m_s.size() && qFromLittleEndian<quint16>(m_s.constData() + m_at) == type;
    }
    [[nodiscard]] qsizetype at() const { return m_at; }
    void rewind(qsizetype to) { m_at = to; }

private:
    const QByteArray& m_s;
    qsizetype m_at;
};

// A record of at least (or, exact, of just) min bytes; else damage.
void requireSize(const Record& r, qsizetype min, bool exact = true);

// A string's bytes may go on in CONTINUE records; where its characters are cut, the next part
// starts with a byte that says whether they are one or two bytes wide.
class Pieces {
public:
    void add(QByteArrayView v) { m_parts.push_back(v); }
    quint8 u8()
    {
        settle();
        return quint8(m_parts[m_part][m_at++]);
    }
    quint16 u16() { return quint16(u8() | (u8() << 8)); }
    quint32 u32() { return quint32(u16()) | (quint32(u16()) << 16); }
    void skip(quint32 n)
    {
        for (; n > 0; --n)
            (void)u8();
    }
    // `cutOk`: a text cut short by the end of the last part keeps the characters it holds.
    QString chars(quint32 count, bool wide, bool cutOk = false);
    // A Unicode string: length of 8 or 16 bits, flags, characters, then runs and extra data.
    QString unicode(bool longLength);
    // A cell's own text, which nothing follows: a record shorter than the length it declares
    // keeps the characters it holds, as other readers show them.
    QString cellText();

private:
    [[nodiscard]] qsizetype left() const;
    void settle()
    {
        while (m_part < m_parts.size() && m_at == m_parts[m_part].size())
            next();
        if (m_part >= m_parts.size())
            throw Damaged{QStringLiteral("a text runs past its record")};
    }
    void next();
    std::vector<QByteArrayView> m_parts;
    std::size_t m_part = 0;
    qsizetype m_at = 0;
};

} // namespace hvn::sources::biff
