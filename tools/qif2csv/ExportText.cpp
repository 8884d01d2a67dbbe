/*
 * Turns the bytes of an export into checked text, one piece at a time. open() settles the encoding
 * first: a wide byte-order mark sends the whole file through fromString(), and anything else is
 * read once by isValidUtf8() and then again, piece by piece, by a FileReader. next() takes a piece
 * from m_read and passes it through check(), which counts lines across pieces; rewind() starts
 * over through m_rewind. The two closures share their state by shared_ptr, so copies of an
 * ExportText share one reading position. Once m_error is set, next() and rewind() both return
 * false.
 */
#include "ExportText.h"

#include "core/TextFile.h"

namespace hvn::qif {
namespace {

constexpr qint64 kPieceBytes = 64 * 1024;

// How many bytes at the end of bytes begin a UTF-8 sequence that the next piece completes.
qsizetype unfinishedTail(QByteArrayView bytes)
{
    // A sequence has at most four bytes, so an unfinished one shows its lead within the last
    // three. For a piece ending in E2 82, back 1 is a continuation byte and back 2 is the lead E2,
    // which needs 3, so 2 bytes are held over.
    for (qsizetype back = 1; back <= 3 && back <= bytes.size(); ++back) {
        const auto b = static_cast<unsigned char>(bytes[bytes.size() - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte: look further back for its lead
        const qsizetype need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return need > back ? back : 0;
    }
    return 0;
}

// Reads the open file in pieces; carry holds the bytes of a sequence split between pieces.
struct FileReader {
    std::shared_ptr<QFile> file;
    bool utf8 = true;
    QByteArray carry;

    bool operator()(QString& piece, QString& error)
    {
        QByteArray bytes = carry + file->read(kPieceBytes);
        carry.clear();
        // Tested before the empty check, or a failed read would pass for the end of the file.
        if (file->error() != QFileDevice::NoError) {
            error = file->errorString();
            return false;
        }
        if (bytes.isEmpty())
            return false;
        // One byte is one character here, so a piece may be cut anywhere and nothing is carried.
        if (!utf8) {
            piece = core::decodeCp1252(bytes);
            return true;
        }
        // At the end no further bytes can complete a sequence, so the tail stays in the last piece
        // instead of being lost in carry.
        const qsizetype tail = file->atEnd() ? 0 : unfinishedTail(bytes);
        carry = bytes.right(tail);
        bytes.chop(tail);
        piece = QString::fromUtf8(bytes);
        return true;
    }
};

// Stops at the first invalid piece and leaves the file position moved. False means either not
// UTF-8 or a failed read; only error tells the two apart.
bool isValidUtf8(QFile& file, QString& error)
{
    QByteArray carry;
    bool valid = true;
    while (valid && !file.atEnd()) {
        QByteArray bytes = carry + file.read(kPieceBytes);
        if (file.error() != QFileDevice::NoError) {
            error = file.errorString();
            return false;
        }
        const qsizetype tail = file.atEnd() ? 0 : unfinishedTail(bytes);
        carry = bytes.right(tail);
        valid = QByteArrayView(bytes).chopped(tail).isValidUtf8();
    }
    return valid && carry.isEmpty();
}

// The UTF-32 little-endian mark FF FE 00 00 is caught by the first test. The last mark needs its
// explicit length because it starts with NUL bytes.
bool hasWideBom(QByteArrayView head)
{
    return head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF") || head.startsWith(QByteArrayView("\0\0\xFE\xFF", 4));
}

// A character no text holds; TAB, the line ends, VT, FF and the old end-of-file mark do.
bool forbidden(char16_t c)
{
    return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A;
}

} // namespace

ExportText ExportText::fromString(QString text)
{
    ExportText t;
    auto done = std::make_shared<bool>(false);
    t.m_read = [text = std::move(text), done](QString& piece, QString&) {
        if (*done || text.isEmpty())
            return false;
        *done = true;
        piece = text;
        return true;
    };
    t.m_rewind = [done] {
        *done = false;
        return true;
    };
    return t;
}

bool ExportText::open(const QString& path, ExportText& out, QString& error)
{
    auto file = std::make_shared<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        error = file->errorString();
        return false;
    }
    // peek() leaves the position at 0, so both ways of reading below begin at the first byte.
    const QByteArray head = file->peek(4);
    if (hasWideBom(head)) {
        const QByteArray all = file->readAll();
        if (file->error() != QFileDevice::NoError) {
            error = file->errorString();
            return false;
        }
        out = fromString(core::decodeText(all));
        return true;
    }
    auto reader = std::make_shared<FileReader>(FileReader{file, isValidUtf8(*file, error), {}});
    const qint64 start = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // error must be empty when open() is called: any text in it is taken here as a failed first
    // pass.
    if (!error.isEmpty() || !file->seek(start)) {
        if (error.isEmpty())
            error = file->errorString();
        return false;
    }
    out = ExportText();
    out.m_read = [reader](QString& piece, QString& why) { return (*reader)(piece, why); };
    out.m_rewind = [reader, start] {
        // The carried bytes belong to the old position and would otherwise be put before the first
        // piece.
        reader->carry.clear();
        return reader->file->seek(start);
    };
    return true;
}

bool ExportText::rewind()
{
    if (!m_error.isEmpty() || !m_rewind || !m_rewind())
        return false;
    m_line = 1;
    m_afterCr = false;
    return true;
}

bool ExportText::next(QString& piece)
{
    if (!m_error.isEmpty() || !m_read)
        return false;
    if (!m_read(piece, m_error))
        return false;
    return check(piece);
}

bool ExportText::check(const QString& piece)
{
    for (const QChar ch : piece) {
        const char16_t c = ch.unicode();
        if (c == u'\n') {
            // The CR of a CR LF has already counted the line. m_afterCr outlives the call, so a
            // pair split between two pieces still counts once.
            if (!m_afterCr)
                ++m_line;
        } else if (c == u'\r') {
            ++m_line;
        } else if (forbidden(c)) {
            const QString what = c == 0 ? QStringLiteral("a NUL byte")
                                        : QStringLiteral("the control character 0x%1").arg(int(c), 2, 16, QLatin1Char('0'));
            m_error
                = QStringLiteral("line %1: the text holds %2, which no Quicken or Money export holds").arg(m_line).arg(what);
            return false;
        }
        m_afterCr = c == u'\r';
    }
    return true;
}

} // namespace hvn::qif
