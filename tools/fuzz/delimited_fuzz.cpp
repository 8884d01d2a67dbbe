// The delimited-text loaders over a file of fuzzed bytes, and the two splitters (over UTF-8 and
// over UTF-16) against each other. The first byte picks separator and header option.
#include "FuzzCheck.h"

#include "core/Prompter.h"
#include "core/TextFile.h"
#include "sources/text/DelimitedReader.h"
#include "sources/text/TextLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

using namespace hvn;
using hvn::fuzz::require;

namespace {

// One file rewritten for every input; in memory when the system offers a folder for it.
QString sourceFile()
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/hvn-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/hvn-fuzz-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("source.txt"));
    return path;
}

void loadFile(const QByteArray& bytes, std::uint8_t mode)
{
    QFile f(sourceFile());
    require(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size(), "write source");
    f.close();
    sources::SourceOptions options;
    options.fileName = sourceFile();
    options.hasFieldNames = (mode & 0x10) != 0;
    options.delimiter = sources::kDelimiterItems[(mode >> 5) % sources::kDelimiterItems.size()].value;
    core::ScriptedPrompter prompter;
    const sources::SourceContext ctx{prompter, QStringLiteral("fuzz"), {}, {}, {}};
    const sources::LoadResult r = options.hasFieldNames ? sources::LoadTextFile2a(options, ctx)
                                                        : sources::LoadTextFile1a(options, ctx);
    const bool loaded = r.status == sources::LoadStatus::Loaded;
    // A load either gives a grid or says why, never both and never neither.
    require(loaded == prompter.asked().empty(), "a load is loaded or reported");
    if (loaded && r.grid.rows() > 0)
        require(r.grid.cols() >= 1, "a loaded grid has the record-number column");
}

// Both splitters must cut the same text into the same records.
void compareSplitters(const QByteArray& bytes, std::uint8_t mode)
{
    static constexpr std::array<char16_t, 6> kSeparators{u',', u'\t', u'|', u';', u' ', 0};
    const QChar sep(kSeparators[mode % kSeparators.size()]);
    const QByteArray utf8 = core::decodeTextToUtf8(bytes);
    core::Grid grid;
    sources::DelimitedError e8;
    const bool ok8 = sources::readDelimitedRows(std::string_view(utf8.constData(), std::size_t(utf8.size())), {sep, 0}, grid,
                                                e8);
    sources::DelimitedRecords records;
    sources::DelimitedError e16;
    const bool ok16 = sources::readDelimited(core::decodeText(bytes), {sep, 0}, records, e16);
    if (!ok8 && e8.tooLarge)
        return; // a record wider than a grid may be, which the splitter of decoded text keeps
    require(ok8 == ok16, "both splitters succeed or fail");
    if (!ok8) {
        require(e8.line == e16.line && e8.line >= 1, "both name the same line");
        return;
    }
    require(grid.rows() == int(records.records.size()), "same number of records");
    // The grid leaves out trailing empty fields, and a blank record's fields past its width.
    require(grid.cols() <= records.width, "no wider");
    for (int r = 0; r < grid.rows(); ++r) {
        const auto& rec = records.records[std::size_t(r)];
        for (int c = 0; c < records.width; ++c) {
            const QString cell = std::size_t(c) < rec.size() ? rec[std::size_t(c)] : QString();
            const QString held = grid.text(r, c);
            require(held == cell || (held.isEmpty() && cell.trimmed().isEmpty() && cell.count(u' ') == cell.size()),
                    "same cell text");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes = fuzz::bytesOf(data + 1, size - 1);
    compareSplitters(bytes, data[0]);
    loadFile(bytes, data[0]);
    return 0;
}
