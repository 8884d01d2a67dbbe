// The Quicken/Money converter over fuzzed exports: it refuses with a reason or writes a work
// file that the program's delimited reader splits back into exactly the fields converted.
#include "FuzzCheck.h"

#include "WorkFile.h"
#include "core/TextFile.h"
#include "sources/text/DelimitedReader.h"

using namespace hvn;
using hvn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The whole export goes through in memory, so only the conversion rules are exercised here,
    // not the reading of a file in pieces.
    const qif::Conversion c = qif::convertText(core::decodeText(fuzz::bytesOf(data, size)));
    if (!c.ok) {
        require(!c.error.isEmpty(), "a refusal says why");
        return 0;
    }
    const QString work = QString::fromUtf8(qif::workFileText(c.lines));
    sources::DelimitedRecords records;
    sources::DelimitedError error;
    require(sources::readDelimited(work, sources::DelimitedFormat{QLatin1Char(','), 0}, records, error),
            "the work file splits");
    // Checked ahead of the loop, which takes records[i + 1] for line i; record 0 holds the column
    // names.
    require(records.records.size() == c.lines.size() + 1, "one record per register line under the column names");
    const QStringList columns = qif::workFileColumns();
    require(records.records.front() == std::vector<QString>(columns.begin(), columns.end()), "the column names");
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
        const QStringList fields = qif::fieldsOf(c.lines[i]);
        require(records.records[i + 1] == std::vector<QString>(fields.begin(), fields.end()),
                "each register line reads back field for field");
    }
    // An amount that is already plain must come through plainAmount unchanged. Empty is allowed
    // because a QIF split with an "S" line but no "$" line is written with no amount.
    for (const qif::RegisterLine& l : c.lines) {
        QString plain;
        require(l.amount.isEmpty() || (qif::plainAmount(l.amount, plain) && plain == l.amount), "amounts are plain");
    }
    return 0;
}
