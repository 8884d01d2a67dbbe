/*
 * Turns a path and its size-and-date text into a comparable record, and asks before the file of
 * the last import is loaded again. Both the record to store and the one to compare go through
 * fileRecord, so the two are split alike.
 */
#include "sources/common/SameFile.h"

#include "sources/common/SourceFiles.h"

namespace hvn::sources {

LastFileImported fileRecord(const QString& path, const QString& sizeDate)
{
    // Without a separator both searches give -1, and mid(0) keeps the whole path as the name.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    const qsizetype firstTab = sizeDate.indexOf(QLatin1Char('\t'));
    const qsizetype lastTab = sizeDate.lastIndexOf(QLatin1Char('\t'));
    // Text without a TAB, such as the empty text of a failed lookup, lands unsplit in both size
    // and date.
    return LastFileImported{path.mid(slash + 1), firstTab < 0 ? sizeDate : sizeDate.left(firstTab),
                            sizeDate.mid(lastTab + 1)};
}

LastFileImported recordAfterImport(const QString& path, const SourceContext& ctx)
{
    return fileRecord(path, getFileSizeDate(path, ctx));
}

bool confirmSameFile(const SourceOptions& options, const LastFileImported& stored, const SourceContext& ctx)
{
    if (options.kind != SourceKind::File)
        return true;
    const LastFileImported now = fileRecord(options.fileName, getFileSizeDate(options.fileName, ctx));
    if (now != stored)
        return true;
    const core::Message question{
        QStringLiteral("This file appears to be the same file used for the last import. Do you want to import it again?"),
        ctx.msgBoxTitle,
        core::Icon::Question,
        core::Buttons::OkCancel,
        core::Answer::Cancel,
        core::Answer::Ok};
    return ctx.prompter.ask(question) == core::Answer::Ok;
}

} // namespace hvn::sources
