#include "shell/MainWindow.h"
#include "shell/Program.h"

#include <QStatusBar>

namespace hvn::shell {

MainWindow::MainWindow(Program& program, QWidget* parent)
    : QMainWindow(parent), m_program(program)
{
    setWindowTitle(m_program.edition.applicationTitle);
    statusBar()->showMessage(QStringLiteral("Idle"));
    resize(800, 600);
}

} // namespace hvn::shell
