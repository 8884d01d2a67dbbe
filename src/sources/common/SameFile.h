#pragma once
// The same-file record: name, size and modification time of the file of the last finished
// import, kept by the settings store (section "LastFileImported") and passed in and out here
// as plain values. Loading a file that matches it asks whether to import it again.
#include "sources/common/SourceOptions.h"

#include <QString>

namespace hvn::sources {

struct LastFileImported {
    QString name; // "FileName": the source name after its last folder separator
    QString size; // "FileSize"
    QString date; // "FileDateTime"
    bool operator==(const LastFileImported&) const = default;
};

// The record of a file from its getFileSizeDate text.
[[nodiscard]] LastFileImported fileRecord(const QString& path, const QString& sizeDate);

// The record to store at the end of an import of a file source.
[[nodiscard]] LastFileImported recordAfterImport(const QString& path, const SourceContext& ctx);

// Before a file source is loaded: when the file matches the stored record (exactly, wherever
// it lies), asks whether to import it again. True: go on with the load.
[[nodiscard]] bool confirmSameFile(const SourceOptions& options, const LastFileImported& stored, const SourceContext& ctx);

} // namespace hvn::sources
