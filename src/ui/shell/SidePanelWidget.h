#pragma once
// The side panel of pages 0 and 5: the edition's product name in two lines over its picture.
#include <QWidget>

class QLabel;

namespace hvn::shell {

struct WindowDress;

class SidePanelWidget final : public QWidget {
    Q_OBJECT
public:
    explicit SidePanelWidget(QWidget* parent = nullptr);
    void refresh(const WindowDress& dress);

private:
    QLabel* m_line1;
    QLabel* m_line2;
    QLabel* m_picture;
};

} // namespace hvn::shell
