#pragma once
// The frame's table of a sales kind whose header and lines are tables of the shared steps.
#include "txn/common/SalesHeader.h"
#include "txn/common/SalesLines.h"

namespace hvn::txn {

inline WriterSpec salesSpec(const QString& writerName, const QString& txnKind, const QString& errorPrefix,
                            std::span<const HeaderStep> header, std::span<const LineStep> lines)
{
    WriterSpec s;
    s.writerName = writerName;
    s.txnKind = txnKind;
    s.errorPrefix = errorPrefix;
    setHeader(s, header);
    s.line = lineTable(lines);
    s.honoursAutoAssign = true;
    return s;
}

} // namespace hvn::txn
