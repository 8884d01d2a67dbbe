#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace hvn::app {
struct Edition;
}

namespace hvn::shell {

using app::Edition;

// frmSplash: white, centred, no frame buttons; the progress bar hides until start-up shows it.
class SplashWindow final : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(const Edition& edition, QWidget* parent = nullptr);
    QProgressBar* progressBar() const { return m_bar; }
    void advance(int by);
    QString processingText() const;

private:
    QLabel* m_processing;
    QProgressBar* m_bar;
};

} // namespace hvn::shell
