#pragma once
// Shows a headless grid (fg1, fg3, the missing-list report) in a table view: row 0 is the
// header, the other rows are the table's rows, with the grid's colours and bold cells. Cells
// right of the grid's fixed columns are edited in place; a column with a drop-down list is
// edited by picking from it.
#include "core/Grid.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

namespace hvn::core {

class GridTableModel final : public QAbstractTableModel {
public:
    using Source = std::function<Grid&()>;
    GridTableModel(Source source, QObject* parent) : QAbstractTableModel(parent), m_source(std::move(source)) {}
    void reload();
    void setEditable(bool on) { m_editable = on; }
    // The grid row a table row shows (hidden rows are skipped), and back; -1 when none.
    [[nodiscard]] int gridRow(int tableRow) const;
    [[nodiscard]] int tableRow(int gridRow) const;
    [[nodiscard]] Grid& grid() const { return m_source(); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    // The grid rows the table shows, in order. The view asks for the row count and a row's
    // cells for every cell it measures or paints; counted afresh each time, a grid of 20,000
    // rows took seconds to show. Made again on reload and when the grid's length changes.
    const std::vector<int>& shownRows() const;

    Source m_source;
    bool m_editable = false;
    mutable std::vector<int> m_shown;
    mutable const Grid* m_shownOf = nullptr;
    mutable int m_shownOfRows = -1;
};

// The view of every editable grid the program shows. A button pressed by its Alt key, or a page
// left by Enter, keeps the focus in the cell's editor: once an editor opens, every button of the
// window and its closing first write the editor's text into the grid (commitBeforeButtons).
class EditingTableView : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    // The open editor's text into the model, the editor closed; nothing when none is open.
    void commitOpenEditor();
    // Back to the first row and column.
    void showFromStart();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QPersistentModelIndex m_editing;
};

class GridTableWidget final : public EditingTableView {
public:
    // Read-only unless editable: then cells are edited in place and whole rows are selected,
    // list style, the selection kept in the grid.
    GridTableWidget(GridTableModel::Source source, bool editable = false, QWidget* parent = nullptr);
    void reload();
    // Brings a grid row to the top of the view.
    void scrollToGridRow(int gridRow);
    [[nodiscard]] GridTableModel* gridModel() const { return m_model; }

private:
    void keepSelection();

    GridTableModel* m_model;
};

// A button's Alt key, Enter on a default button or the close box leave the focus in a cell's
// editor, where a mouse click would have taken it away and so written the text into the grid.
// Every open cell editor of the window's grids written into its grid and closed.
void commitOpenEditors(QWidget* window);
// From now on every button of the window, and its closing, first commits the open editors.
// Buttons added later are taken in at the next call.
void commitBeforeButtons(QWidget* window);

} // namespace hvn::core
