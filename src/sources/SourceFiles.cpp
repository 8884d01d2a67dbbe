/*
 * Reads source files whole into memory as UTF-8 or UTF-16, and describes or deletes files for the
 * loaders. readSourceUtf8 does the reading and readSourceText only converts its result, so both
 * refuse the same files with the same error numbers. Those two hand errors back in their result
 * and show nothing, whereas getFileSizeDate and DeleteFile report through the prompter themselves.
 */
#include "sources/SourceFiles.h"

#include "core/TextFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace hvn::sources {
namespace {

QString fileError(const QString& reason, const QString& path)
{
    return reason + QStringLiteral(": ") + path;
}

} // namespace

SourceBytes readSourceUtf8(const QString& path)
{
    SourceBytes r;
    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) {
        r.errorNumber = kErrFileNotFound;
        r.description = fileError(QStringLiteral("File not found"), path);
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // A failed open is split by the file's permissions: 70 when it is not readable, 75 for
        // another cause.
        r.errorNumber = info.isReadable() ? kErrFileAccess : kErrPermissionDenied;
        r.description = fileError(f.errorString(), path);
        return r;
    }
    QByteArray bytes;
    qsizetype line = 1, lineStart = 0;
    bool afterCr = false;
    constexpr qsizetype kPiece = qsizetype(1) << 20;
    while (!f.atEnd()) {
        const qsizetype from = bytes.size();
        bytes += f.read(kPiece);
        // Tested before the size check below, since a failed read may add no bytes and would then
        // pass for the end of the file.
        if (f.error() != QFileDevice::NoError) {
            r.errorNumber = kErrFileAccess;
            r.description = fileError(f.errorString(), path);
            return r;
        }
        if (bytes.size() == from)
            break;
        // CR LF, CR and LF each end a line.
        for (qsizetype i = from; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c == '\n' || c == '\r') {
                line += c == '\r' || !afterCr;
                lineStart = i + 1;
            }
            afterCr = c == '\r';
        }
        // Measures the line still open at the end of the piece. With full pieces of 1 MB, a file
        // without line ends passes at 4194304 bytes after the fourth and is refused at 5242880
        // after the fifth.
        if (bytes.size() - lineStart > kMaxLineBytes) {
            r.errorNumber = kErrBadFileFormat;
            r.description = QStringLiteral("%1, line %2: a line of more than %3 MB, which no file of rows holds")
                                .arg(path)
                                .arg(line)
                                .arg(kMaxLineMb);
            return r;
        }
    }
    f.close();
    r.utf8 = core::decodeTextToUtf8(std::move(bytes));
    r.ok = true;
    return r;
}

SourceText readSourceText(const QString& path)
{
    SourceBytes bytes = readSourceUtf8(path);
    SourceText r{bytes.ok, QString(), bytes.errorNumber, std::move(bytes.description)};
    // exchange moves the UTF-8 bytes into a temporary that dies with this statement, so they are
    // freed as soon as the UTF-16 text exists.
    if (r.ok)
        r.text = QString::fromUtf8(std::exchange(bytes.utf8, QByteArray()));
    return r;
}

QString getFileSizeDate(const QString& path, const SourceContext& ctx)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        ctx.prompter.ask(core::errorReport(QStringLiteral("Error in frmVizad: Function getFileSizeDate"), 1,
                                           fileError(QStringLiteral("File not found"), path), kErrFileNotFound));
        return {};
    }
    return QString::number(info.size()) + QLatin1Char('\t')
        + info.lastModified().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

bool DeleteFile(const QString& path, const SourceContext& ctx)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile())
        return true;
    std::error_code ec;
    // This overload does not throw. The test is on ec, not on the return value, so a file that
    // vanished after the isFile check still counts as deleted.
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
