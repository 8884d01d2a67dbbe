#pragma once
// The compound file that holds an Excel 97-2003 workbook: its streams by name. Only reading, and
// only what a workbook needs: the sector tables, the directory and one stream's bytes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace hvn::sources {

[[nodiscard]] bool isCompoundFile(const QByteArray& file);

struct CompoundStream {
    bool found = false;
    QByteArray bytes;
    QString damage;            // what is wrong with the file when its tables or the stream do not hold together
    qsizetype sectorsRead = 0; // sectors and small sectors the chain walks took, never more than the file holds
};

// The first stream whose name is one of `names` (letter case aside).
[[nodiscard]] CompoundStream compoundStream(const QByteArray& file, const QStringList& names);

} // namespace hvn::sources
