#include "sources/text/QuickenMoney.h"

#include "sources/common/SourceFiles.h"
#include "sources/text/TextLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace hvn::sources {
namespace {

struct Kind {
    const char16_t* workFile; // the pattern of its name in the run's private folder
    const char16_t* status;
    const char16_t* error;
};

constexpr Kind kQuicken{u"quicken-XXXXXX.csv", u"Please wait. Converting Quicken format for use with HVN..",
                        u"Error converting Quicken file"};
constexpr Kind kMoney{u"money-XXXXXX.csv", u"Please wait. Converting MS-Money format for use with HVN..",
                      u"Error converting MS-Money file"};

// Empty when the converter ran and wrote its file; otherwise why not. notes: what it said it
// passed over, and how it read the dates.
QString runConverter(const QString& converter, const QString& source, const QString& work, long& startError, QString& notes)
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
    if (!p.waitForFinished(kConverterTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QStringLiteral("The converter did not finish within %1 seconds.").arg(kConverterTimeoutMs / 1000);
    }
    const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return said.isEmpty() ? QStringLiteral("The converter ended with status %1.").arg(p.exitCode()) : said;
    if (!QFileInfo(work).isFile())
        return QStringLiteral("The converter wrote no work file.");
    // "qif2csv: EXPORT: what": the export is named once, in the message.
    const QString prefix = QStringLiteral("qif2csv: ") + source + QStringLiteral(": ");
    QStringList lines = said.split(u'\n', Qt::SkipEmptyParts);
    for (QString& l : lines)
        if (l.startsWith(prefix))
            l.remove(0, prefix.size());
    notes = lines.join(QStringLiteral("\r\n"));
    return {};
}

// A work file of this run's own: a name from the system's temporary-file call in a folder only
// this user reads, so two runs at once never read each other's rows.
QString privateWorkFile(const QTemporaryDir& folder, const Kind& kind)
{
    QTemporaryFile f(folder.filePath(QString::fromUtf16(kind.workFile)));
    f.setAutoRemove(false);
    return f.open() ? f.fileName() : QString();
}

} // namespace

LoadResult LoadQuickenMoneyFile(const SourceOptions& options, const SourceContext& ctx)
{
    const bool quicken = options.fileName.right(3).toUpper() == u"QIF";
    const Kind& kind = quicken ? kQuicken : kMoney;
    const QString converter = QDir(ctx.programFolder).filePath(QString::fromUtf16(kConverterName));
    ctx.setStatus(QString::fromUtf16(kind.status));
    const QTemporaryDir folder(QDir(ctx.appDataFolder).filePath(QStringLiteral("qif2csv-XXXXXX")));
    const QString work = folder.isValid() ? privateWorkFile(folder, kind) : QString();
    if (work.isEmpty()) {
        ctx.setStatus(QStringLiteral("Idle"));
        ctx.prompter.tell(
            QString::fromUtf16(kind.error) + QStringLiteral("\r\n\r\n") + options.fileName
                + QStringLiteral("\r\nNo work file can be made in %1: %2").arg(ctx.appDataFolder, folder.errorString()),
            {}, core::Icon::Critical);
        return {};
    }
    long startError = 0;
    QString notes;
    const QString failed = runConverter(converter, options.fileName, work, startError, notes);
    if (startError != 0) {
        ctx.prompter.ask(core::Message{failed + QStringLiteral("\r\r(Error #%1)").arg(startError),
                                       QStringLiteral("Error in frmVizad: Function LoadQuickenMoneyFile"), core::Icon::None,
                                       core::Buttons::Ok, std::nullopt, std::nullopt});
        return {};
    }
    if (!failed.isEmpty()) {
        ctx.setStatus(QStringLiteral("Idle"));
        ctx.prompter.tell(QString::fromUtf16(kind.error) + QStringLiteral("\r\n\r\n") + options.fileName
                              + QStringLiteral("\r\n") + failed,
                          {}, core::Icon::Critical);
        return {};
    }
    SourceOptions workOptions = options;
    workOptions.fileName = work;
    workOptions.delimiter = FieldDelimiter::Comma;
    workOptions.hasFieldNames = true;
    LoadResult loaded = LoadTextFile2a(workOptions, ctx);
    ctx.setStatus(QStringLiteral("Idle"));
    // Records passed over head the notes; a note on how the dates were read alone has its own head.
    const char16_t* head = notes.contains(QStringLiteral(" passed over")) ? kNotAllConverted : kHowConverted;
    if (loaded.status == LoadStatus::Loaded && !notes.isEmpty())
        ctx.prompter.tell(QString::fromUtf16(head).arg(options.fileName) + QStringLiteral("\r\n") + notes, {},
                          core::Icon::Information);
    return loaded;
}

} // namespace hvn::sources
