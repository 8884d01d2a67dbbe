/*
 * Splits a list into name slices and feeds the records of each to a callback. The slices are built
 * once; queryByRanges walks them in order, and keeps decides which slice a name on a boundary
 * belongs to.
 */
#include "session/NameRanges.h"
#include "objlib/CompanyFile.h"
#include "objlib/ListManager.h"
#include "objlib/records/NameKey.h"

namespace hvn::session {

namespace {

QString letter(int i)
{
    return QString(QChar(u'A' + i));
}

std::vector<NameRange> build()
{
    std::vector<NameRange> v;
    v.push_back({QString(), letter(0), letter(0), QString()});
    for (int i = 0; i < 24; ++i) // A to B ... X to Y
        v.push_back({letter(i), letter(i + 1), letter(i + 1), letter(i) + QStringLiteral(" to ") + letter(i + 1)});
    // The 24 letter pairs end with X to Y at i = 23, so the open last slice has to begin at Y.
    v.push_back({letter(24), QString(), QString(), QStringLiteral("Y to Z")});
    return v;
}

} // namespace

const std::vector<NameRange>& nameRanges()
{
    static const std::vector<NameRange> ranges = build();
    return ranges;
}

bool keeps(const NameRange& range, const QString& fullName)
{
    // The test below is strict: the slice A to B drops the name "B", and B to C, whose limit is C,
    // keeps it.
    if (range.below.isEmpty())
        return true;
    // The company file orders names by their folded text, byte by byte in UTF-8.
    return objlib::foldKey(fullName).toUtf8() < objlib::foldKey(range.below).toUtf8();
}

bool queryByRanges(objlib::ListManager& manager, qint64 typeCode, const std::function<void(const NameRange&)>& announce,
                   const std::function<void(const objlib::Record&)>& visit)
{
    bool first = true;
    for (const NameRange& range : nameRanges()) {
        manager.Clear();
        if (!first && announce)
            announce(range);
        first = false;
        // A failure stops the walk, but the records of earlier slices have already gone to visit,
        // so the caller may hold part of the list.
        if (!manager.QueryRange(range.from, range.to, 0, {}, typeCode, 0))
            return false;
        const int n = manager.Count();
        for (int i = 1; i <= n; ++i) {
            const objlib::RecordPtr r = manager.Item(i);
            if (r && keeps(range, r->FullName()))
                visit(*r);
        }
    }
    return true;
}

} // namespace hvn::session
