#pragma once
// A mapped-data grid as the merge leaves it, built by hand for the writer tests.
#include "core/Grid.h"

#include <QStringList>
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

} // namespace hvn::test
