// qif2csv: turns a Quicken export (QIF) or a Money/bank statement (OFX) into the wizard's
// comma-separated work file.
//   qif2csv EXPORT WORKFILE
// Exit 0 with the work file written; otherwise a message on standard error, exit 1 (2 for a
// wrong call), and no work file. Notes on what was passed over go to standard error on
// success too, one a line. The export is read and the work file written a piece at a time.
#include "ExportText.h"
#include "WorkFile.h"

#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

void say(const QString& path, const QString& message)
{
    std::fprintf(stderr, "qif2csv: %s: %s\n", path.toLocal8Bit().constData(), message.toLocal8Bit().constData());
}

int fail(const QString& path, const QString& message, int code = 1)
{
    say(path, message);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // No application object: it would warn on standard error, where the notes go, of a locale
    // the C library lacks (the dates' order is read from the locale's name alone).
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.size() != 2) {
        std::fputs("usage: qif2csv EXPORT.qif|EXPORT.ofx WORKFILE.csv\n", stderr);
        return 2;
    }
    const QString& in = args[0];
    const QString& out = args[1];
    QFile::remove(out);
    hvn::qif::ExportText text;
    QString error;
    if (!hvn::qif::ExportText::open(in, text, error))
        return fail(in, error);
    // Written beside the target and renamed over it only when the whole export converted.
    QSaveFile target(out);
    if (!target.open(QIODevice::WriteOnly))
        return fail(out, target.errorString());
    QByteArray block = (hvn::qif::workFileColumns().join(u',') + QStringLiteral("\r\n")).toUtf8();
    bool written = true;
    const auto flush = [&] {
        written = written && target.write(block) == block.size();
        block.clear();
    };
    const hvn::qif::Conversion c = hvn::qif::convertExport(text, [&](const hvn::qif::RegisterLine& l) {
        block += hvn::qif::workFileLine(l).toUtf8();
        block += "\r\n";
        if (block.size() >= 64 * 1024)
            flush();
    });
    if (!c.ok) {
        target.cancelWriting();
        return fail(in, c.error);
    }
    flush();
    if (!written || !target.commit())
        return fail(out, target.errorString());
    for (const QString& note : c.notes)
        say(in, note);
    return 0;
}
