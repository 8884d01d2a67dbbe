// The fields.hvn reader over fuzzed text, then the lookups the mapping grid makes.
#include "FuzzCheck.h"

#include "core/TextFile.h"
#include "mapping/FieldLengths.h"

using namespace hvn;
using hvn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = core::decodeText(fuzz::bytesOf(data, size));
    mapping::FieldLengthTable table;
    const mapping::FieldLengthReadResult r = table.parse(text);
    require(r.ok() == r.reports.empty(), "a refused line is reported");
    require(!r.mustEndProgram(), "text never counts as a missing file");
    // The first rows are enough for the lookups; every row for the rest.
    std::size_t looked = 0;
    for (const mapping::FieldLengthRow& row : table.rows()) {
        require(!row.importType.isEmpty(), "every stored row has an import type");
        require(mapping::parseLengthCode(row.code).has_value(), "every stored code is valid");
        if (++looked > 20)
            continue;
        const mapping::TypeFieldLengths type = table.forType(row.importType);
        require(type.code(row.importType, row.field) == table.code(row.importType, row.field),
                "the type's rows answer as the table does");
    }
    return 0;
}
