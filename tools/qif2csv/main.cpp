// qif2csv: turns a Quicken export (QIF) or a Money/bank statement (OFX) into the wizard's
// comma-separated work file.
//   qif2csv EXPORT WORKFILE
// Exit 0 with the work file written; otherwise a message on standard error, exit 1 (2 for a
// wrong call), and no work file.
#include "WorkFile.h"
#include "core/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace {

int fail(const QString& path, const QString& message, int code = 1)
{
    std::fprintf(stderr, "qif2csv: %s: %s\n", path.toLocal8Bit().constData(), message.toLocal8Bit().constData());
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fputs("usage: qif2csv EXPORT.qif|EXPORT.ofx WORKFILE.csv\n", stderr);
        return 2;
    }
    const QString& in = args[0];
    const QString& out = args[1];
    QFile::remove(out);
    QFile file(in);
    if (!file.open(QIODevice::ReadOnly))
        return fail(in, file.errorString());
    const hvn::qif::Conversion c = hvn::qif::convertText(hvn::core::decodeText(file.readAll()));
    if (!c.ok)
        return fail(in, c.error);
    for (const QString& note : c.notes)
        std::fprintf(stderr, "qif2csv: %s: %s\n", in.toLocal8Bit().constData(), note.toLocal8Bit().constData());
    QSaveFile target(out);
    if (!target.open(QIODevice::WriteOnly) || target.write(hvn::qif::workFileText(c.lines)) < 0 || !target.commit())
        return fail(out, target.errorString());
    return 0;
}
