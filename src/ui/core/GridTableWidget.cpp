/*
 * Shows a Grid in a Qt table and writes edits and row selection back to it. The model fetches the
 * grid through a callback and maps between table rows and grid rows, since the header row and
 * hidden rows are not table rows. After the grid is changed from outside, reload must be called,
 * or the views keep showing the old state. A cell editor still open holds text the grid does not
 * have yet, so the window is hooked to commit it when a button is pressed or the window closes.
 */
#include "ui/core/GridTableWidget.h"
#include "ui/core/GridWindows.h"

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVariant>
#include <algorithm>

namespace hvn::core {
namespace {

// A colour of 0 means none is set; the invalid QVariant makes the view use its own palette.
QVariant colour(Rgb c)
{
    return c ? QVariant(QColor::fromRgba(c)) : QVariant();
}

// Columns with a drop-down list (the tax codes of fg3) are edited by picking an entry; a value
// not in the list stays offered, so opening the editor changes nothing by itself.
class ComboListDelegate final : public QStyledItemDelegate {
public:
    ComboListDelegate(GridTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QStringList entries = m_model->grid().colComboList(index.column());
        if (entries.isEmpty())
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        box->addItems(entries);
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QString current = index.data(Qt::EditRole).toString();
        if (box->findText(current) < 0)
            box->insertItem(0, current);
        box->setCurrentIndex(box->findText(current));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor))
            model->setData(index, box->currentText(), Qt::EditRole);
        else
            QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    GridTableModel* m_model;
};

} // namespace

void GridTableModel::reload()
{
    beginResetModel();
    // shownRows notices only another grid or another row count. Hiding a row changes neither, so
    // the cached list is dropped here.
    m_shownOf = nullptr;
    endResetModel();
}

// Grid rows on show, in ascending order and without header row 0. With 5 rows and row 2 hidden the
// list is 1, 3, 4. It is rebuilt on demand, also when the row count has changed.
const std::vector<int>& GridTableModel::shownRows() const
{
    const Grid& g = m_source();
    if (m_shownOf == &g && m_shownOfRows == g.rows())
        return m_shown;
    m_shown.clear();
    m_shown.reserve(std::size_t(std::max(g.rows() - 1, 0)));
    for (int r = 1; r < g.rows(); ++r)
        if (!g.rowHidden(r))
            m_shown.push_back(r);
    m_shownOf = &g;
    m_shownOfRows = g.rows();
    return m_shown;
}

// In that example table row 1 gives grid row 3; a table row outside the list gives -1.
int GridTableModel::gridRow(int tableRow) const
{
    const std::vector<int>& shown = shownRows();
    return tableRow >= 0 && std::size_t(tableRow) < shown.size() ? shown[std::size_t(tableRow)] : -1;
}

// The reverse lookup: grid row 3 gives table row 1, while hidden row 2 gives -1. The binary search
// depends on the ascending order of shownRows.
int GridTableModel::tableRow(int gridRow) const
{
    const std::vector<int>& shown = shownRows();
    const auto at = std::lower_bound(shown.begin(), shown.end(), gridRow);
    return at != shown.end() && *at == gridRow ? int(at - shown.begin()) : -1;
}

int GridTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shownRows().size());
}

int GridTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_source().cols();
}

QVariant GridTableModel::headerData(int section, Qt::Orientation o, int role) const
{
    const Grid& g = m_source();
    // When the grid's row 0 is hidden the header has no texts or styles from the grid.
    if (o != Qt::Horizontal || g.rowHidden(0) || section >= g.cols())
        return {};
    switch (role) {
    case Qt::DisplayRole: return g.text(0, section);
    // The red header of a required field of fg3.
    case Qt::ForegroundRole: return colour(g.style(0, section).fore);
    case Qt::FontRole:
        if (g.style(0, section).bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

QVariant GridTableModel::data(const QModelIndex& index, int role) const
{
    const Grid& g = m_source();
    const int r = gridRow(index.row());
    if (r < 0)
        return {};
    const CellStyle s = g.style(r, index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return g.text(r, index.column());
    case Qt::ForegroundRole: return colour(s.fore);
    case Qt::BackgroundRole: return colour(s.back);
    case Qt::FontRole:
        if (s.bold || g.rowBold(r)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default: return {};
    }
}

Qt::ItemFlags GridTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Fixed columns are the leftmost ones and stay read-only even in an editable table.
    if (m_editable && index.isValid() && index.column() >= m_source().fixedCols())
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int r = gridRow(index.row());
    // The flags are tested here too, because setData can be called without the view having opened
    // an editor.
    if (role != Qt::EditRole || r < 0 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    m_source().setText(r, index.column(), value.toString());
    emit dataChanged(index, index);
    return true;
}

bool EditingTableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool open = QTableView::edit(index, trigger, event);
    if (open) {
        // Kept as a persistent index, which follows its cell when rows move and turns invalid on a
        // model reset.
        m_editing = index;
        // Repeated for each editor opened, so buttons added to the window since the last one are
        // hooked too.
        commitBeforeButtons(window());
    }
    return open;
}

void EditingTableView::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    if (editTriggers() != QAbstractItemView::NoEditTriggers)
        noteGridShown(window());
}

void EditingTableView::commitOpenEditor()
{
    QWidget* editor = m_editing.isValid() ? indexWidget(m_editing) : nullptr;
    if (!editor)
        return;
    // The data is committed before the editor closes, as closing alone would discard what was
    // typed.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    m_editing = QPersistentModelIndex();
}

void EditingTableView::showFromStart()
{
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

GridTableWidget::GridTableWidget(GridTableModel::Source source, bool editable, QWidget* parent)
    : EditingTableView(parent), m_model(new GridTableModel(std::move(source), this))
{
    m_model->setEditable(editable);
    setModel(m_model);
    verticalHeader()->setVisible(false);
    if (!editable) {
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        return;
    }
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setItemDelegate(new ComboListDelegate(m_model, this));
    // Connected after setModel, because that call gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { keepSelection(); });
}

// Copies the view's selection into the grid as grid row numbers, sorted because selectedRows
// promises no order.
void GridTableWidget::keepSelection()
{
    std::vector<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        if (const int r = m_model->gridRow(i.row()); r > 0)
            rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    m_model->grid().setSelectedRows(std::move(rows));
}

// The last column stands for the whole table in the editable test, since the first ones may be
// fixed. For a read-only model the grid's selection is left alone, so the caller clears it, as
// AliasWindow::showState does.
void GridTableWidget::reload()
{
    m_model->reload();
    // The reset dropped the view's selection; the grid's goes with it.
    if (m_model->flags(m_model->index(0, m_model->columnCount() - 1)) & Qt::ItemIsEditable)
        m_model->grid().setSelectedRows({});
    resizeColumnsToContents();
}

void GridTableWidget::scrollToGridRow(int gridRow)
{
    const int row = m_model->tableRow(gridRow);
    // A hidden or unknown row has no table row, and the view stays where it is.
    if (row >= 0)
        scrollTo(m_model->index(row, 0), QAbstractItemView::PositionAtTop);
}

namespace {

constexpr char kCommitsFirst[] = "hvnCommitsFirst";
// A window whose closing commits already (its committer is a plain QObject, which findChild cannot tell).
constexpr char kClosingCommits[] = "hvnClosingCommits";

// The close box and Alt+F4 close the window without a button.
class CloseCommitter final : public QObject {
public:
    explicit CloseCommitter(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            commitOpenEditors(static_cast<QWidget*>(watched));
        // The event is only watched; returning false lets the window handle the close as usual.
        return false;
    }
};

} // namespace

void commitOpenEditors(QWidget* window)
{
    for (EditingTableView* view : window->findChildren<EditingTableView*>())
        view->commitOpenEditor();
}

// May be called any number of times for a window: properties mark the window and each button
// already hooked, so nothing is connected twice.
void commitBeforeButtons(QWidget* window)
{
    if (!window->property(kClosingCommits).toBool()) {
        window->setProperty(kClosingCommits, true);
        new CloseCommitter(window);
    }
    // Pressed comes before clicked whether the button is clicked, keyed or pressed by its Alt key.
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (b->property(kCommitsFirst).toBool())
            continue;
        b->setProperty(kCommitsFirst, true);
        // With the window as context object, Qt drops the connection when the window is destroyed,
        // so the captured pointer is not used after that.
        QObject::connect(b, &QAbstractButton::pressed, window, [window] { commitOpenEditors(window); });
    }
}

} // namespace hvn::core
