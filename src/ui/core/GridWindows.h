#pragma once
// The windows that show an editable grid, and the one way their grids hand over what is typed.
// A button's Alt key, Enter on a default button or the close box leave the focus in a cell's
// editor, where a mouse click would have taken it away and so written the text into the grid.
#include <QStringList>

class QWidget;

namespace hvn::core {

// The program's windows with an editable grid, by object name. The window tests press every
// button of each; a window missing here is named by unlistedGridWindows().
[[nodiscard]] const QStringList& gridWindows();
// Windows (by object name, else class) that showed an editable grid without being listed.
[[nodiscard]] QStringList unlistedGridWindows();
void noteGridShown(const QWidget* window);

// Every open cell editor of the window's grids written into its grid and closed.
void commitOpenEditors(QWidget* window);
// From now on every button of the window, and its closing, first commits the open editors.
// Buttons added later are taken in at the next call.
void commitBeforeButtons(QWidget* window);

} // namespace hvn::core
