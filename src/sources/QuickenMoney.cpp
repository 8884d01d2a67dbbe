/*
 * Turns an accounting export into a grid by having an external program rewrite it as
 * comma-separated text and passing that text to the ordinary text loader. LoadQuickenMoneyFile
 * picks the work file and messages from the file ending, clears any old work file, calls
 * runConverter, loads the result and deletes it. A converter that cannot start sets startError and
 * gets a numbered report; later failures come back only as a reason.
 */
#include "sources/QuickenMoney.h"

#include "sources/SourceFiles.h"
#include "sources/TextLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace hvn::sources {
namespace {

struct Kind {
    const char16_t* workFile;
    const char16_t* status;
    const char16_t* error;
};

constexpr Kind kQuicken{u"quicken.csv", u"Please wait. Converting Quicken format for use with HVN..",
                        u"Error converting Quicken file"};
constexpr Kind kMoney{u"money.csv", u"Please wait. Converting MS-Money format for use with HVN..",
                      u"Error converting MS-Money file"};

// Empty when the converter ran and wrote its file; otherwise why not.
QString runConverter(const QString& converter, const QString& source, const QString& work, long& startError)
{
    QProcess p;
    p.setProgram(converter);
    p.setArguments({source, work});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start();
    if (!p.waitForStarted()) {
        startError = kErrFileNotFound;
        return QStringLiteral("The converter %1 cannot be started: %2").arg(converter, p.errorString());
    }
    // When the wait runs out the child is killed, and the second wait lets it end before p is
    // destroyed. The limit of 300000 ms reads as 300 seconds in the message.
    if (!p.waitForFinished(kConverterTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("The converter did not finish within %1 seconds.").arg(kConverterTimeoutMs / 1000);
    }
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    // A crash counts as a failure whatever the exit code says. The converter's own error output is
    // preferred as the reason, with the status as fallback.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return said.isEmpty() ? QStringLiteral("The converter ended with status %1.").arg(p.exitCode()) : said;
    if (!QFileInfo(work).isFile())
        return QStringLiteral("The converter wrote no work file.");
    return {};
}

} // namespace

LoadResult LoadQuickenMoneyFile(const SourceOptions& options, const SourceContext& ctx)
{
    const bool quicken = options.fileName.right(3).toUpper() == u"QIF";
    const Kind& kind = quicken ? kQuicken : kMoney;
    const QString work = QDir(ctx.appDataFolder).filePath(QString::fromUtf16(kind.workFile));
    const QString converter = QDir(ctx.programFolder).filePath(QString::fromUtf16(kConverterName));
    ctx.setStatus(QString::fromUtf16(kind.status));
    // Without this, a work file left from an earlier run would pass the isFile check in
    // runConverter when the converter ends with 0 but writes nothing, and old data would be
    // loaded.
    if (!DeleteFile(work, ctx))
        return {};
    long startError = 0;
    const QString failed = runConverter(converter, options.fileName, work, startError);
    if (startError != 0) {
        ctx.prompter.ask(core::Message{failed + QStringLiteral("\r\r(Error #%1)").arg(startError),
                                       QStringLiteral("Error in frmVizad: Function LoadQuickenMoneyFile"),
                                       core::Icon::None, core::Buttons::Ok, std::nullopt, std::nullopt});
        return {};
    }
    if (!failed.isEmpty()) {
        (void)DeleteFile(work, ctx);
        ctx.setStatus(QStringLiteral("Idle"));
        ctx.prompter.tell(QString::fromUtf16(kind.error) + QStringLiteral("\r\n\r\n") + options.fileName
                              + QStringLiteral("\r\n") + failed,
                          {}, core::Icon::Critical);
        return {};
    }
    // The work file has a fixed shape, so a copy overrides the caller's delimiter and header
    // choice; the remaining options pass through.
    SourceOptions workOptions = options;
    workOptions.fileName = work;
    workOptions.delimiter = FieldDelimiter::Comma;
    workOptions.hasFieldNames = true;
    LoadResult loaded = LoadTextFile2a(workOptions, ctx);
    (void)DeleteFile(work, ctx);
    ctx.setStatus(QStringLiteral("Idle"));
    return loaded;
}

} // namespace hvn::sources
