/*
 * Lets the user link import file columns or typed values to the rows of a MappingGrid, which holds
 * all the mapping data. MappingTableModel presents that grid live, without a copy, and passes
 * edits to pickSource and typeValue; SourceColumnDelegate supplies the drop-down for the source
 * column. The page's buttons change the MappingGrid directly, behind the model's back, so each
 * handler must call refresh afterwards, which resets the model and then fits the caption and
 * column widths to the new contents.
 */
#include "ui/mapping/MappingPage.h"
#include "mapping/MappingGrid.h"
#include "app/Program.h"
#include "ui/core/GridTableWidget.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace hvn::mapping {

// Data rows of fg2 as table rows; its row 0 becomes the header.
class MappingTableModel final : public QAbstractTableModel {
public:
    explicit MappingTableModel(MappingGrid& mapping, QObject* parent) : QAbstractTableModel(parent), m_mapping(mapping) {}

    void reload()
    {
        // The grid has already changed by the time this runs; the empty reset only makes the view
        // drop what it knew and ask for row count and cells again.
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // Grid row 0 is the header and is not counted: 12 grid rows give 11 table rows, and an
        // empty grid gives 0 instead of -1.
        return parent.isValid() ? 0 : std::max(m_mapping.grid().rows() - 1, 0);
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kMappingCols; }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return m_mapping.grid().text(0, section);
        if (role == Qt::FontRole && m_mapping.grid().style(0, section).bold) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // Table row 0 is grid row 1. The same shift by one is made in flags and setData, and the
        // three must stay in step.
        const int r = index.row() + 1, c = index.column();
        const core::CellStyle s = m_mapping.grid().style(r, c);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole: return m_mapping.grid().text(r, c);
        // A colour value of 0 means the cell has none of its own and the view's palette applies.
        // Opaque black is 0xFF000000, not 0, so it is still painted.
        case Qt::ForegroundRole: return s.fore ? QVariant(QColor::fromRgba(s.fore)) : QVariant();
        case Qt::BackgroundRole: return s.back ? QVariant(QColor::fromRgba(s.back)) : QVariant();
        // Gives the delegate the row's current source as a number, from which it preselects the
        // drop-down entry.
        case Qt::UserRole: return m_mapping.sourceColumnOf(r);
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        Qt::ItemFlags f = QAbstractTableModel::flags(index);
        const int c = index.column();
        // beforeEdit is asked whenever the view wants a cell's flags, not only when an edit
        // starts, so it has to stay quick and must not change the mapping.
        if ((c == kSourceCol || c == kValueCol) && m_mapping.beforeEdit(index.row() + 1, c))
            f |= Qt::ItemIsEditable;
        return f;
    }

    // The source column receives the drop-down entry's position, never its text.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        const int r = index.row() + 1;
        const bool done = index.column() == kSourceCol ? m_mapping.pickSource(r, value.toInt())
                        : index.column() == kValueCol  ? m_mapping.typeValue(r, value.toString())
                                                       : false;
        // The whole row is announced, not just the edited cell, so that other texts or colours in
        // it that follow from the edit are redrawn too. Other rows are not announced.
        if (done)
            emit dataChanged(this->index(index.row(), 0), this->index(index.row(), kMappingCols - 1));
        return done;
    }

private:
    MappingGrid& m_mapping;
};

namespace {

// Edits the source column by position. UserRole brings the current position in and EditRole takes
// the picked one out, so the entries' order must match the numbers that sourceColumnOf and
// pickSource use.
class SourceColumnDelegate final : public QStyledItemDelegate {
public:
    SourceColumnDelegate(MappingGrid& mapping, QObject* parent) : QStyledItemDelegate(parent), m_mapping(mapping) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        // The entries are fetched anew for each editor, so a list that changed since the last edit
        // shows up without any notice to the delegate.
        box->addItems(m_mapping.sourceEntries());
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // A negative source position falls back to the first entry, so the box never opens with
        // nothing chosen.
        static_cast<QComboBox*>(editor)->setCurrentIndex(std::max(index.data(Qt::UserRole).toInt(), 0));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // The inherited version would hand over the box's text, which setData's toInt would read
        // as 0 for a name such as "Customer". Picking the third entry sends 2.
        model->setData(index, static_cast<QComboBox*>(editor)->currentIndex(), Qt::EditRole);
    }

private:
    MappingGrid& m_mapping;
};

QLabel* redLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    return l;
}

QPushButton* button(const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setToolTip(tip);
    return b;
}

const QString kMapFilter = QStringLiteral("Map Files (*.dat)");

} // namespace

MappingPage::MappingPage(MappingGrid& mapping, app::Program& program, QWidget* parent)
    : QWidget(parent), m_mapping(mapping), m_program(program)
{
    auto* intro = new QLabel(
        QStringLiteral("Map the fields in your file to the QuickBooks fields: Select the row of the field you want to "
                       "map and choose the matching QuickBooks field from the drop-down list. Repeat this for all the "
                       "fields you want to map to QuickBooks. Clicking the Next button saves the current map, "
                       "overwriting any existing map."),
        this);
    intro->setWordWrap(true);
    m_currentMap = redLabel(QStringLiteral("Current Map:"), this);
    m_model = new MappingTableModel(m_mapping, this);
    m_view = new core::EditingTableView(this);
    m_view->setObjectName(QStringLiteral("fg2"));
    m_view->setModel(m_model);
    // The view does not take ownership of a column delegate; having the view as its parent is what
    // frees it.
    m_view->setItemDelegateForColumn(kSourceCol, new SourceColumnDelegate(m_mapping, m_view));
    // Hidden only in the view: the model keeps the column, so table and grid column numbers stay
    // the same. It must follow setModel, since before that the view has no columns to hide.
    m_view->setColumnHidden(kLengthCol, true);
    m_view->verticalHeader()->hide();
    // Editing starts as soon as a cell becomes current, with no double click needed; the model's
    // flags decide which cells really open.
    m_view->setEditTriggers(QAbstractItemView::AllEditTriggers);

    auto* match = button(QStringLiteral("Field &Match"), QStringLiteral("Attempts to match fields by name"), this);
    auto* load = button(QStringLiteral("&Load Map"), QStringLiteral("Load a saved map file"), this);
    auto* save = button(QStringLiteral("Save As"), QStringLiteral("Saves the current map file"), this);
    // Alt+C is the wizard's Cancel, below every page.
    auto* clear = button(QStringLiteral("Clea&r Map"), QStringLiteral("Clears all mapped fields"), this);
    match->setObjectName(QStringLiteral("cmdMatchFields"));
    load->setObjectName(QStringLiteral("cmdLoadMap"));
    save->setObjectName(QStringLiteral("cmdSaveMap"));
    clear->setObjectName(QStringLiteral("cmdClearMap"));
    connect(match, &QPushButton::clicked, this, &MappingPage::cmdMatchFieldsClick);
    connect(load, &QPushButton::clicked, this, &MappingPage::cmdLoadMapClick);
    connect(save, &QPushButton::clicked, this, &MappingPage::cmdSaveMapClick);
    connect(clear, &QPushButton::clicked, this, &MappingPage::cmdClearMapClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(redLabel(QStringLiteral("Fields marked in red are required"), this));
    buttons->addStretch();
    for (QPushButton* b : {match, load, save, clear})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(m_currentMap);
    layout->addWidget(m_view, 1);
    layout->addLayout(buttons);
}

void MappingPage::refresh()
{
    // The reset comes first because the widths below are measured from the cells' new contents.
    m_model->reload();
    m_currentMap->setText(m_mapping.currentMapCaption());
    m_view->resizeColumnToContents(kFieldCol);
    m_view->setColumnWidth(kFieldCol, m_view->columnWidth(kFieldCol) + 10);
    // The source and value columns share what is left, so their captions show whole.
    const int rest = m_view->viewport()->width() - m_view->columnWidth(kFieldCol);
    // With a viewport of 600 and a field column of 200, each column gets 200. If a caption needs
    // 230, that column gets 230 and the table scrolls sideways; the caption's need also holds when
    // nothing is left to share.
    for (int c = kFieldCol + 1; c <= kFieldCol + 2; ++c)
        m_view->setColumnWidth(c, std::max(rest / 2, m_view->horizontalHeader()->sectionSizeHint(c)));
    // Another import type's fields start at the top, where its required (red) rows are.
    if (m_mapping.importType() != m_shownType) {
        // Remembered so that a later refresh for the same import type, such as after Field Match,
        // does not send the user back to the top.
        m_shownType = m_mapping.importType();
        m_view->scrollToTop();
    }
}

void MappingPage::cmdMatchFieldsClick()
{
    m_mapping.matchFields();
    refresh();
}

void MappingPage::cmdClearMapClick()
{
    m_mapping.clearMap();
    refresh();
}

void MappingPage::cmdLoadMapClick()
{
    const QString browse = m_program.switches.value(QStringLiteral("BROWSE_PATH")).value_or(QString());
    // A switch that is absent, empty or does not name an existing folder gives an empty start, and
    // the dialog then chooses the folder itself.
    const QString start = !browse.isEmpty() && QFileInfo(browse).isDir() ? browse : QString();
    const QString file = QFileDialog::getOpenFileName(this, {}, start, kMapFilter);
    // An empty name means the dialog was cancelled; the current map stays as it is.
    if (file.isEmpty())
        return;
    m_mapping.loadSavedMap(file);
    refresh();
}

void MappingPage::cmdSaveMapClick()
{
    // Each pass opens a fresh dialog. Declining the overwrite question leads to another pass,
    // while cancelling the dialog ends the loop with nothing saved.
    for (;;) {
        // The name is used exactly as typed: no default suffix, our own overwrite question.
        QFileDialog dialog(this, {}, {}, kMapFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // value(0) yields an empty string for an empty selection, where indexing the list would be
        // invalid, so that case ends like a cancel.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().value(0).isEmpty()) {
            emit statusText(QStringLiteral("Idle"));
            return;
        }
        const QString file = dialog.selectedFiles().value(0);
        if (!m_mapping.confirmOverwrite(file))
            continue;
        m_mapping.saveMapAs(file);
        // Saving under another name can change the current map's caption, which refresh reads
        // again.
        refresh();
        return;
    }
}

} // namespace hvn::mapping
