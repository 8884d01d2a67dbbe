#pragma once
#include "core/Grid.h"
#include "core/Prompter.h"
#include "sources/common/SourceOptions.h"
#include "sources/common/WorkbookCells.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace hvn::sources::test {

inline QString fixture(const char* name)
{
    return QStringLiteral(HVN_SOURCE_DIR "/tests/sources/fixtures/") + QString::fromUtf8(name);
}

// A sheet's cells as the texts of its rows that hold any.
inline std::vector<QStringList> rowsOf(const SheetCells& cells)
{
    std::vector<QStringList> out;
    for (std::size_t i = 0; i < cells.rows().size(); ++i)
        out.push_back(cells.texts(i));
    return out;
}

inline QByteArray bytesOfFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// No office suite on the path while it lives: what reads, the program read itself.
struct WithoutOfficeSuite {
    QByteArray saved = qgetenv("PATH");
    WithoutOfficeSuite() { qputenv("PATH", "/nonexistent"); }
    ~WithoutOfficeSuite() { qputenv("PATH", saved); }
    WithoutOfficeSuite(const WithoutOfficeSuite&) = delete;
    WithoutOfficeSuite& operator=(const WithoutOfficeSuite&) = delete;
};

// A file of these bytes in the folder.
inline QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A context whose boxes are scripted and whose status texts are kept.
struct Env {
    core::ScriptedPrompter prompter;
    QStringList statuses;
    SourceContext ctx{prompter, QStringLiteral("Test Title"), [this](const QString& s) { statuses.append(s); }, {}, {}};
};

inline QStringList rowOf(const core::Grid& g, int row)
{
    return g.rowTexts(row);
}

inline QStringList keysOf(const core::Grid& g)
{
    QStringList keys;
    for (int c = 0; c < g.cols(); ++c)
        keys.append(g.colKey(c));
    return keys;
}

} // namespace hvn::sources::test
