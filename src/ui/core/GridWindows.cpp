/*
 * Holds a fixed list of window object names and a growing one of windows noted as shown but not on
 * it; noteGridShown adds each such name once, and unlistedGridWindows hands out the growing list
 * by value.
 */
#include "ui/core/GridWindows.h"

#include <QWidget>

namespace hvn::core {
namespace {

QStringList& unlisted()
{
    static QStringList names;
    return names;
}

} // namespace

const QStringList& gridWindows()
{
    static const QStringList names{QStringLiteral("frmVizad"), QStringLiteral("frmGridZoom"), QStringLiteral("frmAliases")};
    return names;
}

QStringList unlistedGridWindows()
{
    return unlisted();
}

void noteGridShown(const QWidget* window)
{
    const QString name = window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                                        : window->objectName();
    if (!gridWindows().contains(name) && !unlisted().contains(name))
        unlisted().append(name);
}

} // namespace hvn::core
