#pragma once
// Wizard page 2: the mapping grid with its four buttons. A view over MappingGrid; every rule
// lives there.
#include <QWidget>

class QLabel;

namespace hvn::core {
class EditingTableView;
}

namespace hvn::app {
struct Program;
}

namespace hvn::mapping {

class MappingGrid;
class MappingTableModel;

class MappingPage final : public QWidget {
    Q_OBJECT
public:
    MappingPage(MappingGrid& mapping, app::Program& program, QWidget* parent = nullptr);

    // Shows the grid and the current map again after the core changed them (a build).
    void refresh();

signals:
    void statusText(const QString& text);

private:
    void cmdMatchFieldsClick();
    void cmdClearMapClick();
    void cmdLoadMapClick();
    void cmdSaveMapClick();

    MappingGrid& m_mapping;
    app::Program& m_program;
    MappingTableModel* m_model = nullptr;
    QLabel* m_currentMap = nullptr;
    core::EditingTableView* m_view = nullptr;
    QString m_shownType;
};

} // namespace hvn::mapping
