#pragma once
// The windows that show an editable grid (their grids hand over what is typed through
// commitBeforeButtons, GridTableWidget.h).
#include <QStringList>

class QWidget;

namespace hvn::core {

// The program's windows with an editable grid, by object name. The window tests press every
// button of each; a window missing here is named by unlistedGridWindows().
[[nodiscard]] const QStringList& gridWindows();
// Windows (by object name, else class) that showed an editable grid without being listed.
[[nodiscard]] QStringList unlistedGridWindows();
void noteGridShown(const QWidget* window);

} // namespace hvn::core
