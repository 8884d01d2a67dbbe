#pragma once
// A mapped-data grid as the merge leaves it, built by hand for the writer tests.
#include "core/Grid.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace hvn::test {

// Row 0 the captions (also the column keys), then one row per list of cells.
inline core::Grid mappedGrid(const QStringList& captions, const std::vector<QStringList>& rows)
{
    core::Grid g(1, int(captions.size()));
    for (int c = 0; c < captions.size(); ++c) {
        g.setText(0, c, captions[c]);
        g.setColKey(c, captions[c]);
    }
    for (const QStringList& r : rows)
        g.addRow(r);
    return g;
}

// A plain comma-separated fixture whose first line holds the captions (no quoted commas).
inline core::Grid csvGrid(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\n"), Qt::SkipEmptyParts);
    for (QString& l : lines)
        l.remove(u'\r');
    const QStringList captions = lines.takeFirst().split(u',');
    std::vector<QStringList> rows;
    for (const QString& l : lines)
        rows.push_back(l.split(u','));
    return mappedGrid(captions, rows);
}

} // namespace hvn::test
