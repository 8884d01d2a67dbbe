/*
 * Reads a source in pieces of 256 KB as UTF-8, describes a file by size and date, and deletes work
 * files. The caller of SourcePieces repeats next() until End or Failed; the first piece decides
 * between a wide encoding and UTF-8, and bytes that prove not to be UTF-8 bring a Restart. What a
 * piece cuts in two is carried in the object to the next call, so calls depend on the ones before
 * them.
 */
#include "sources/common/SourceFiles.h"

#include "core/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <array>
#include <cerrno>
#include <filesystem>
#include <algorithm>
#include <system_error>
#include <utility>

namespace hvn::sources {
namespace {

QString fileError(const QString& reason, const QString& path)
{
    return reason + QStringLiteral(": ") + path;
}

} // namespace

SourcePieces::SourcePieces(const QString& path) : m_path(path), m_file(path) {}

// Fills the two public fields and returns Failed, so that next() can report and leave in one
// statement.
SourcePieces::Next SourcePieces::fail(long number, const QString& reason)
{
    errorNumber = number;
    description = fileError(reason, m_path);
    return Next::Failed;
}

namespace {

// Where the last whole UTF-8 character of `bytes` ends: a lead byte whose sequence runs past the
// end is left for the next piece.
qsizetype wholeCharacters(QByteArrayView bytes)
{
    // Looks back over at most four bytes for the last lead byte. A piece ending in E2 82 finds E2
    // at back 2; its sequence needs 3 bytes, so the end moves to n - 2. Four continuation bytes in
    // a row leave the piece whole, for the validity check to judge.
    const qsizetype n = bytes.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(4, n); ++back) {
        const auto b = static_cast<unsigned char>(bytes[n - back]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return length > back ? n - back : n;
    }
    return n;
}

// The byte-order marks of wide texts; UTF-32 LE's begins as UTF-16 LE's, so it comes first.
struct WideMark {
    QByteArrayView bytes;
    int unit;
    bool bigEndian;
};
const std::array<WideMark, 4> kWideMarks{{
    {QByteArrayView("\xFF\xFE\x00\x00", 4), 4, false},
    {QByteArrayView("\x00\x00\xFE\xFF", 4), 4, true},
    {QByteArrayView("\xFF\xFE", 2), 2, false},
    {QByteArrayView("\xFE\xFF", 2), 2, true},
}};

} // namespace

QByteArray SourcePieces::wideToUtf8(QByteArray raw, bool atEnd)
{
    constexpr char32_t kReplacement = 0xFFFD;
    raw.prepend(std::exchange(m_carry, {}));
    // Five bytes of UTF-16 give whole = 4, and the fifth byte waits in m_carry for the next piece.
    const qsizetype whole = raw.size() - raw.size() % m_unit;
    m_carry = raw.sliced(whole);
    QString text;
    text.reserve(whole / 2 + 2);
    const auto append = [&](char32_t c) { text.append(QStringView(QChar::fromUcs4(c))); };
    const auto* bytes = reinterpret_cast<const uchar*>(raw.constData());
    for (qsizetype at = 0; at < whole; at += m_unit) {
        char32_t c = m_unit == 2
                       ? char32_t(m_bigEndian ? qFromBigEndian<quint16>(bytes + at) : qFromLittleEndian<quint16>(bytes + at))
                       : char32_t(m_bigEndian ? qFromBigEndian<quint32>(bytes + at)
                                              : qFromLittleEndian<quint32>(bytes + at));
        // m_high outlives the call, so a pair split between pieces still joins: D83D at the end of
        // one and DE00 at the start of the next give U+1F600. If no low surrogate follows, the
        // stored half becomes U+FFFD and the current unit is still handled below.
        if (m_high) {
            const char16_t high = std::exchange(m_high, 0);
            if (QChar::isLowSurrogate(c)) {
                append(QChar::surrogateToUcs4(high, char16_t(c)));
                continue;
            }
            append(kReplacement);
        }
        if (m_unit == 2 && QChar::isHighSurrogate(c)) {
            m_high = char16_t(c);
            continue;
        }
        append(c > 0x10FFFF || QChar::isSurrogate(c) ? kReplacement : c);
    }
    // Nothing can follow to complete a waiting surrogate or a partial unit, so each becomes one
    // U+FFFD.
    if (atEnd) {
        if (std::exchange(m_high, 0))
            append(kReplacement);
        if (!std::exchange(m_carry, {}).isEmpty())
            append(kReplacement);
    }
    return text.toUtf8();
}

SourcePieces::Next SourcePieces::next(QByteArray& utf8)
{
    constexpr qsizetype kPiece = qsizetype(256) << 10;
    // The file is opened at the first call rather than in the constructor, so that a failure can
    // come back as Failed with its reason.
    if (!m_opened) {
        const QFileInfo info(m_path);
        if (!info.exists() || info.isDir())
            return fail(kErrFileNotFound, QStringLiteral("File not found"));
        if (!m_file.open(QIODevice::ReadOnly))
            return fail(info.isReadable() ? kErrFileAccess : kErrPermissionDenied, m_file.errorString());
        m_opened = true;
    }
    QByteArray raw = m_file.read(kPiece);
    if (m_file.error() != QFileDevice::NoError)
        return fail(kErrFileAccess, m_file.errorString());
    // A restart sets m_first again, so a UTF-8 mark is dropped from the Windows-1252 reading too
    // instead of showing up as three characters.
    if (std::exchange(m_first, false)) {
        if (const auto mark = std::find_if(kWideMarks.begin(), kWideMarks.end(),
                                           [&](const WideMark& m) { return raw.startsWith(m.bytes); });
            mark != kWideMarks.end()) {
            m_unit = mark->unit;
            m_bigEndian = mark->bigEndian;
            raw.remove(0, mark->bytes.size());
        } else if (raw.startsWith("\xEF\xBB\xBF")) {
            raw.remove(0, 3);
        }
    }
    if (m_unit) {
        // A leftover unit or surrogate at the end of the file keeps this from being End: one more
        // piece is made to give out its U+FFFD.
        if (raw.isEmpty() && m_file.atEnd() && m_carry.isEmpty() && !m_high)
            return Next::End;
        utf8 = wideToUtf8(std::move(raw), m_file.atEnd());
        return Next::Text;
    }
    if (raw.isEmpty() && m_file.atEnd()) {
        if (!m_utf8 || m_carry.isEmpty())
            return Next::End;
        raw = std::exchange(m_carry, {}); // a character cut short: no UTF-8
    } else if (!m_utf8) {
        utf8 = core::decodeCp1252(raw).toUtf8();
        return Next::Text;
    } else {
        raw.prepend(std::exchange(m_carry, {}));
        // At the end of the file nothing is held back, so a character cut short there fails the
        // validity check and leads to the restart.
        const qsizetype whole = m_file.atEnd() ? raw.size() : wholeCharacters(raw);
        m_carry = raw.sliced(whole);
        raw.truncate(whole);
        if (QByteArrayView(raw).isValidUtf8()) {
            utf8 = std::move(raw);
            return Next::Text;
        }
    }
    // The pieces handed out so far were read as UTF-8, so the caller must discard them on Restart.
    // With m_utf8 false this point is not reached again, and a source restarts at most once.
    m_utf8 = false;
    m_first = true;
    m_carry.clear();
    if (!m_file.seek(0))
        return fail(kErrFileAccess, m_file.errorString());
    return Next::Restart;
}

QString getFileSizeDate(const QString& path, const SourceContext& ctx)
{
    const QFileInfo info(path);
    // A folder fails here as well, since isFile() holds only for files.
    if (!info.isFile()) {
        ctx.prompter.ask(core::errorReport(QStringLiteral("Error in frmVizad: Function getFileSizeDate"), 1,
                                           fileError(QStringLiteral("File not found"), path), kErrFileNotFound));
        return {};
    }
    // fileRecord splits this text at its TABs, so the separator must stay one that neither part
    // contains.
    return QString::number(info.size()) + QLatin1Char('\t')
         + info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool DeleteFile(const QString& path, const SourceContext& ctx)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return true;
    std::error_code ec;
    // The error_code form reports a failure instead of throwing. A file that vanished since the
    // check above is no error, and the result is still true.
    std::filesystem::remove(std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
    if (!ec)
        return true;
    const bool denied = ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted
                     || ec == std::errc::read_only_file_system;
    const long number = denied ? kErrPermissionDenied : kErrFileAccess;
    const QString reason = denied ? QStringLiteral("Permission denied") : QStringLiteral("Path/File access error");
    ctx.prompter.ask(core::Message{fileError(reason, path) + QStringLiteral("\r\r(Error #%1)").arg(number),
                                   QStringLiteral("Error in modMain: Function DeleteFile"), core::Icon::None,
                                   core::Buttons::Ok, core::Answer::Ok, core::Answer::Ok});
    return false;
}

} // namespace hvn::sources
