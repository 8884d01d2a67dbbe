#pragma once
#include <QMainWindow>

namespace hvn::shell {

struct Program;

// frmVizad. The wizard's pages arrive with their subsystems; until then the window carries
// the edition's title and the "Idle" status.
class MainWindow final : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Program& program, QWidget* parent = nullptr);

private:
    Program& m_program;
};

} // namespace hvn::shell
