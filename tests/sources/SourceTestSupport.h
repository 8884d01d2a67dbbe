#pragma once
#include "core/Grid.h"
#include "core/Prompter.h"
#include "sources/SourceOptions.h"

#include <QString>
#include <QStringList>

namespace hvn::sources::test {

inline QString fixture(const char* name)
{
    return QStringLiteral(HVN_SOURCE_DIR "/tests/sources/fixtures/") + QString::fromUtf8(name);
}

// A context whose boxes are scripted and whose status texts are kept.
struct Env {
    core::ScriptedPrompter prompter;
    QStringList statuses;
    SourceContext ctx{prompter, QStringLiteral("Test Title"), [this](const QString& s) { statuses.append(s); }, {}, {}};
};

inline QStringList rowOf(const core::Grid& g, int row) { return g.rowTexts(row); }

inline QStringList keysOf(const core::Grid& g)
{
    QStringList keys;
    for (int c = 0; c < g.cols(); ++c)
        keys.append(g.colKey(c));
    return keys;
}

} // namespace hvn::sources::test
